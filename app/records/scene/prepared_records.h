// What scene preparation keeps of each finished group, and the fragment catalog made from it.
//
// PreparedGroupRecord: one file per group, <root>/prepared/group-<n>.json, holding the
// group's frame counts, the decode contract it was prepared under and its fragments. The
// records make preparation resumable, and catalog.json is assembled from them. A record file
// is taken only when it is a regular file (not a link) of at most maximumBytes, named
// "group-<digits>.json" after the group it holds, and valid for the scan; anything else is
// left out silently.
//
// PreparedCatalog: the operations on records and catalogs: turning a catalog published before
// records existed into records, assembling the catalog to publish, removing a group's fragment
// files that its new preparation no longer has, and the first frame of a fragment id.
//
// Values and stateless operations; any thread.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "app/records/scene/scene_records.h"
#include "common/json_record.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app {

// Why a record was not saved: the record broke its rules (`kind`, invalidCatalog), or, without
// a kind, the file system's error in `cause`.
using PreparedRecordFailure = FragmentFailure;

struct PreparedGroupRecord {
  static constexpr uint64_t maximumBytes = 8'388'608;
  static constexpr int64_t currentDamageSchema = 4;
  static constexpr int64_t currentAnalysisRules = 3;

  int64_t schemaVersion = 1;
  std::string scanID;
  int64_t groupID = 0;
  int64_t frameCount = 0;
  int64_t decodedFrames = 0;
  int64_t failedFrames = 0;
  int64_t changedFrames = 0;  // left out because the source changed since the scan
  std::string decodeContract;
  std::vector<RecoveryFragment> fragments;  // at most fragment_limits::maximumFragments
  std::optional<int64_t> damageSchema;
  std::optional<int64_t> analysisRules;
  std::optional<int64_t> framesNotShown;  // decoded frames no fragment shows

  // root/"prepared"/"group-<groupID>.json".
  static std::filesystem::path url(const std::filesystem::path& root, int64_t groupID);

  // Schema 1 and the scan `scanID`; counts not below 0 whose sum stays within frameCount;
  // framesNotShown within decodedFrames; at most 10,000 fragments with distinct ids, each
  // beginning "g<groupID>-f" and each valid itself. invalidCatalog when any fails.
  FragmentCheck validate(std::string_view scanID) const;

  // Validates against its own scan (nothing is written for an invalid record), creates
  // root/"prepared" (0700) and saves the file atomically.
  common::Result<void, PreparedRecordFailure> save(
      const std::filesystem::path& root, platform::FileSystem& fileSystem = platform::linux_file_system()) const;

  // Every acceptable record of the scan in root/"prepared", by group. With a contract, only
  // records prepared under it by the current preparation (damage schema 4, analysis rules 3).
  // Of two names of one group ("group-7.json", "group-07.json") the later by name wins.
  static std::map<int64_t, PreparedGroupRecord> loadAll(const std::filesystem::path& root, std::string_view scanID,
                                                        std::optional<std::string_view> contract);

  friend bool operator==(const PreparedGroupRecord&, const PreparedGroupRecord&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PreparedGroupRecord>) {
  using R = json::declared<PreparedGroupRecord, N>;
  return json::record<R>("PreparedGroupRecord", json::omittable("analysisRules", &R::analysisRules),
                         json::required("changedFrames", &R::changedFrames),
                         json::omittable("damageSchema", &R::damageSchema),
                         json::required("decodeContract", &R::decodeContract),
                         json::required("decodedFrames", &R::decodedFrames),
                         json::required("failedFrames", &R::failedFrames), json::required("fragments", &R::fragments),
                         json::required("frameCount", &R::frameCount),
                         json::omittable("framesNotShown", &R::framesNotShown),
                         json::required("groupID", &R::groupID), json::required("scanID", &R::scanID),
                         json::required("schemaVersion", &R::schemaVersion))
      .objects_only();
}

struct PreparedCatalog {
  // The catalog's own ceilings: what the selection reads back.
  static constexpr uint64_t maximumCatalogBytes = 8'388'608;

  // Records for the groups of `catalog`, made from the checkpoints saved under `contract`
  // (SceneAnalysisIO::savedCheckpoints) and saved; a group is left out when its id is not of
  // preparation's form, its checkpoint is missing, incomplete, of another contract or has a
  // frame that failed for another reason than a changed source, or its record cannot be saved.
  // Fragments are ordered by first frame and retitled "Opname <n> · deel <k>".
  static std::map<int64_t, PreparedGroupRecord> adoptCatalog(
      const FragmentCatalog& catalog, const std::filesystem::path& root, std::string_view contract,
      const std::map<int64_t, SceneGroupCheckpoint>& checkpoints,
      platform::FileSystem& fileSystem = platform::linux_file_system());

  // The catalog to publish: the fragments of at least one second, by ascending group, each
  // record's in its own order; nothing when none qualifies. The catalog keeps the first 10,000
  // of them, and only as many as keep its text within maximumCatalogBytes, so that it always
  // reads back; the records keep all theirs. `recordings` is the number of the scan's groups
  // preparation covers; the coverage sentence counts every record given.
  static std::optional<FragmentCatalog> assemble(const std::map<int64_t, PreparedGroupRecord>& records,
                                                 std::string_view scanID, std::string_view sourceIdentity,
                                                 int64_t recordings);

  // Removes root's files of the group's fragments ("<id>.mp4", ".jpg", ".plan.json",
  // ".assets.json") whose id is not in `keeping`. Nothing else is touched; failures are skipped.
  static void removeStaleFragments(const std::filesystem::path& root, int64_t groupID,
                                   const std::set<std::string, std::less<>>& keeping);

  // The stored title of a group's fragment `number` (from 1): "Opname <group> · deel <number>" in every
  // interface language; shown translated (shown_names.h).
  static QString fragmentTitle(int64_t groupID, int64_t number);

  // The first frame of a fragment id "g<n>-f<first>-<last>", or INT64_MAX when it has none.
  static int64_t firstFrame(std::string_view id);
};

}  // namespace app

JSON_RECORD_EXTERN(app::PreparedGroupRecord)
