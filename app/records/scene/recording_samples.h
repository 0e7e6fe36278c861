// The overview samples of one recording group: which sample pictures belong to the group, the
// SHA-256 of each and, where pictures are missing, a text for the user saying why. One small
// file per group, <root>/overview/group-<n>.json, beside the pictures.
//
// The record sits with scene preparation's records because the preparation progress holds the
// samples of every group; the overview that makes them builds on both.
//
// A value; any thread. loadAll reads files: call it off the interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "common/json_record.h"
#include "platform/file_system.h"

namespace app {

struct RecordingSamples {
  static constexpr uint64_t maximumBytes = 65'536;
  static constexpr size_t maximumImages = 9;
  static constexpr int64_t maximumFailureCharacters = 600;  // user-perceived characters

  struct Image {
    std::string file;    // "group-<groupID>-<position>.jpg" inside the overview folder
    std::string sha256;  // 64 lower-case hexadecimal digits
    friend bool operator==(const Image&, const Image&) = default;
  };

  int64_t schemaVersion = 1;
  std::string scanID;
  int64_t groupID = 0;
  std::vector<Image> images;      // in display order
  std::optional<std::string> failure;  // why pictures are missing, in Dutch

  // The first broken rule, in this order, gives invalidCatalog: schema 1; the exact scan; a
  // group not below 0; at most 9 images; a failure of at most 600 characters; each image named
  // for its own position and its hash 64 lower-case hexadecimal digits.
  FragmentCheck validate(std::string_view expectedScanID) const;

  // root/"overview", where the records and the pictures of a scan's groups stand.
  static std::filesystem::path overviewFolder(const std::filesystem::path& root);
  // root/"overview"/"group-<groupID>.json".
  static std::filesystem::path url(const std::filesystem::path& root, int64_t groupID);
  // The picture files, one per image and in their order, inside the overview folder. Reads
  // and checks nothing.
  std::vector<std::filesystem::path> urls(const std::filesystem::path& root) const;

  // Validates against its own scan (nothing is created for an invalid record), creates the
  // overview folder and the missing folders above it (0700; an existing one is taken as it is)
  // and writes the record atomically: compact, keys in byte order, no "failure" while absent.
  // The earlier record of the group stays whole when the write fails.
  common::Result<void, FragmentFailure> save(const std::filesystem::path& root,
                                             platform::FileSystem& fileSystem = platform::linux_file_system()) const;

  // Every valid record of the scan in root/"overview", by group, from the files
  // "group-<digits>.json" naming the group they hold (the later by name wins of two names of one
  // group); a file that is a link, too large, unreadable or invalid gives no entry. Never fails.
  static std::map<int64_t, RecordingSamples> loadAll(const std::filesystem::path& root, std::string_view scanID);

  friend bool operator==(const RecordingSamples&, const RecordingSamples&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<RecordingSamples::Image>) {
  using R = json::declared<RecordingSamples::Image, N>;
  return json::record<R>("RecordingSamples.Image", json::required("file", &R::file),
                         json::required("sha256", &R::sha256))
      .objects_only();
}

template <int N = 0>
constexpr auto json_record(json::tag<RecordingSamples>) {
  using R = json::declared<RecordingSamples, N>;
  return json::record<R>("RecordingSamples", json::omittable("failure", &R::failure),
                         json::required("groupID", &R::groupID), json::required("images", &R::images),
                         json::required("scanID", &R::scanID), json::required("schemaVersion", &R::schemaVersion))
      .objects_only();
}

}  // namespace app

JSON_RECORD_EXTERN(app::RecordingSamples)
