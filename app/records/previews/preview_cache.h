// The preview cache: sets of up to nine small pictures of a found recording kept on disk, so a
// preview made once can be shown again without another extraction, rebuild and decode. One
// folder per entry under the cache root ("preview-cache-v1" in the workspace), named by a
// 64-digit key, holding "sample-<i>.png" and a "manifest.json" that binds them by SHA-256.
// Loading trusts nothing on disk: names, links, sizes, digests and picture sizes are all
// checked, and anything unexpected makes the entry count as absent. An entry comes into being
// by one move of a complete staging folder (".preview-" plus a UUID); after every save the
// cache is trimmed to 128 MiB, oldest entries first. Blocking: on a worker.
#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/previews/preview_write_error.h"
#include "common/result.h"

namespace app {

struct PreviewCache {
  static constexpr uint64_t manifestLimit = 16'384;     // a manifest is smaller
  static constexpr uint64_t pictureLimit = 8'388'608;   // a picture file is at most this
  static constexpr int pictureSideLimit = 960;
  static constexpr size_t maximumPictures = 9;
  static constexpr uint64_t trimLimit = 134'217'728;  // 128 MiB

  // "manifest.json" of an entry, compact JSON with its members in this order.
  struct Manifest {
    int64_t schemaVersion = 1;
    std::string key;
    std::string templateSha256;
    std::string framePackSha256;
    std::vector<std::string> images;  // the SHA-256 of each picture file, in picture order
    std::string text() const;
  };

  // The SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
  static std::string key(const QString& text);
  // Exactly 64 characters of 0-9 and a-f.
  static bool validKey(std::string_view key);

  // Writes `images` (1 to 9 pictures of 1 to 960 pixels each way) as the entry `key` in one move,
  // replacing an entry of that key, and trims the cache keeping it. Bad arguments fail with
  // invalidFileName before anything is created; a PNG that cannot be finished with unknown.
  static PreviewWriteResult<void> save(const std::filesystem::path& root, std::string_view key,
                                       const std::vector<QImage>& images, std::string_view templateHash,
                                       std::string_view framePackHash);

  // Removes entries (folders named by 64 hexadecimal digits of either case; links, files and
  // other names are left and not counted), oldest modification first, until the entries hold
  // 128 MiB or less, never the entry `keeping`; without a key to keep, every entry. An entry
  // that is gone before it is looked at or removed counts as removed. Stops at its first failure.
  static common::Status trim(const std::filesystem::path& root, std::optional<std::string_view> keeping);

  // The entry's pictures in order; nothing when the key is not valid or the entry is missing
  // or not trustworthy. Fails only when a listed picture file's attributes or bytes cannot be
  // read (a missing one included).
  static common::Result<std::optional<std::vector<QImage>>> load(const std::filesystem::path& root,
                                                                 std::string_view key);
};

}  // namespace app
