/*
 * Keeps one record of prepared fragments per group on disk and builds the scan's catalog from such
 * records. Saving validates a record before writing it, and loading validates again after
 * decoding, so both directions apply the same rules. An existing catalog can be split into records
 * with the help of the groups' checkpoints, and assembling goes the other way, within limits on
 * count and bytes. Fragment ids tie these steps together: the group and first frame spelled in
 * them decide grouping, order and which leftover files are removed.
 */
#include "app/records/scene/prepared_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/records/fragments/shown_names.h"
#include "app/records/scene/bounded_document.h"
#include "app/records/scene/scene_analysis_io.h"
#include "common/bounded.h"
#include "common/json.h"
#include "platform/folder_descriptors.h"
#include "platform/unique_fd.h"

JSON_RECORD_INSTANTIATE(app::PreparedGroupRecord)

namespace app {

namespace {

constexpr const char* kPreparedFolder = "prepared";
constexpr std::string_view kSourceChanged = "source_changed_since_scan";

FragmentCheck invalid() { return common::Result<void, FragmentError>(FragmentError::invalidCatalog); }

// The three numbers of a fragment id "g<group>-f<first>-<last>", as written; nothing when the id
// is not of that form.
struct IdParts {
  // The three parts are views into the id that was parsed, so they must not outlive its text.
  std::string_view group;
  std::string_view first;
  std::string_view last;
};

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "g7-f120-431" gives "7", "120" and "431". The last part runs to the end of the id, so a further
// dash or an ending left on it fails the digit check.
std::optional<IdParts> idParts(std::string_view id) {
  if (!id.starts_with('g')) return std::nullopt;
  id.remove_prefix(1);
  const size_t dashF = id.find("-f");
  if (dashF == std::string_view::npos) return std::nullopt;
  IdParts parts{id.substr(0, dashF), {}, {}};
  id.remove_prefix(dashF + 2);
  const size_t dash = id.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  parts.first = id.substr(0, dash);
  parts.last = id.substr(dash + 1);
  if (!allDigits(parts.group) || !allDigits(parts.first) || !allDigits(parts.last)) return std::nullopt;
  return parts;
}

// The group an id names, or -1.
int64_t groupOfId(std::string_view id) {
  // Since digits cannot spell a negative number, -1 cannot clash with a group that an id names. A
  // group number too large for 64 bits ends up as -1 as well.
  const auto parts = idParts(id);
  if (!parts) return -1;
  return decimalName(parts->group).value_or(-1);
}

// At least one second, exactly: frameCount / (rateNumerator / rateDenominator) >= 1.
bool lastsASecond(const RecoveryFragment& f) {
  if (f.rateNumerator <= 0) return false;
  // Multiplying avoids rounding, and 128 bits keep the product from overflowing. At 30000/1001, 30
  // frames give 30030 and pass, while 29 give 29029 and do not.
  return static_cast<__int128>(f.frameCount) * f.rateDenominator >= f.rateNumerator;
}

platform::UniqueFd openFolder(const std::filesystem::path& path) {
  return platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

std::filesystem::path PreparedGroupRecord::url(const std::filesystem::path& root, int64_t groupID) {
  return root / kPreparedFolder / ("group-" + std::to_string(groupID) + ".json");
}

FragmentCheck PreparedGroupRecord::validate(std::string_view expectedScanID) const {
  if (schemaVersion != 1 || scanID != expectedScanID) return invalid();
  // Negative counts are refused first, because the sums below cast them to unsigned.
  if (groupID < 0 || frameCount < 0 || decodedFrames < 0 || failedFrames < 0 || changedFrames < 0) return invalid();
  const auto handled = bounded::checked_add(static_cast<uint64_t>(decodedFrames), static_cast<uint64_t>(failedFrames));
  const auto all = handled ? bounded::checked_add(*handled, static_cast<uint64_t>(changedFrames)) : std::nullopt;
  // The three kinds of handled frames may fall short of the frame count but not exceed it: with
  // 100 frames, 90 decoded, 4 failed and 6 changed just fit.
  if (!all || *all > static_cast<uint64_t>(frameCount)) return invalid();
  if (framesNotShown && (*framesNotShown < 0 || *framesNotShown > decodedFrames)) return invalid();
  if (fragments.size() > fragment_limits::maximumFragments) return invalid();
  // The set holds views of the ids inside `fragments`, which stays unchanged while it is in use.
  std::unordered_set<std::string_view> ids;
  ids.reserve(fragments.size());
  for (const RecoveryFragment& f : fragments)
    if (!ids.insert(f.id).second) return invalid();
  // The "-f" belongs to the prefix: with "g7" alone, group 7 would also accept the ids of group
  // 70.
  const std::string prefix = "g" + std::to_string(groupID) + "-f";
  for (const RecoveryFragment& f : fragments)
    if (!f.id.starts_with(prefix)) return invalid();
  for (const RecoveryFragment& f : fragments) TRY(f.validate());
  return {};
}

common::Result<void, PreparedRecordFailure> PreparedGroupRecord::save(const std::filesystem::path& root,
                                                                      platform::FileSystem& fileSystem) const {
  // The record is checked against its own scan id, so that comparison cannot fail here; the other
  // rules still stop a bad record before a folder is created.
  TRY(validate(scanID));
  std::error_code made;
  std::filesystem::create_directories(root, made);
  if (made) return common::Error::from_errno(made.value(), "cannot create the folder " + json::lossy_utf8(root.string()));
  const platform::UniqueFd rootFd = openFolder(root);
  if (!rootFd.valid())
    return common::Error::from_errno(errno, "cannot open the folder " + json::lossy_utf8(root.string()));
  // EEXIST is accepted because an earlier save may have made the folder. It does not tell what
  // kind of entry is there, so that is checked next.
  if (::mkdirat(rootFd.get(), kPreparedFolder, 0700) != 0 && errno != EEXIST)
    return common::Error::from_errno(errno, "cannot create the folder " + json::lossy_utf8((root / kPreparedFolder).string()));
  // Records are written into a folder of ours, never through a link to somewhere else.
  const auto status = platform::lookAt(rootFd.get(), kPreparedFolder);
  if (!status || !S_ISDIR(status->st_mode))
    return common::Error("cannot save the record in " + json::lossy_utf8((root / kPreparedFolder).string()) +
                             ": it is not a folder",
                         common::ErrorKind::wrong_type);
  TRY(SceneAnalysisIO::save(*this, url(root, groupID), fileSystem));
  return {};
}

std::map<int64_t, PreparedGroupRecord> PreparedGroupRecord::loadAll(const std::filesystem::path& root,
                                                                    std::string_view scanID,
                                                                    std::optional<std::string_view> contract) {
  std::map<int64_t, PreparedGroupRecord> out;
  forEachGroupDocument(root, kPreparedFolder, maximumBytes, [&](int64_t group, const std::string& text) {
    auto record = readDocument<PreparedGroupRecord>(text);
    // The group inside the record must match the one in the file name, so a record copied to
    // another group's name is not taken.
    if (!record.ok() || record->groupID != group) return;
    // Without a contract the damage schema and analysis rules go unchecked too, so a caller that
    // passes none also gets records made under other rules.
    if (contract && (record->decodeContract != *contract || record->damageSchema != currentDamageSchema ||
                     record->analysisRules != currentAnalysisRules))
      return;
    if (!record->validate(scanID).ok()) return;
    // Two names can spell one group. "group-07.json" sorts before "group-7.json", so when both are
    // valid the latter is read last and replaces the former.
    out.insert_or_assign(group, std::move(record).value());
  });
  return out;
}

std::map<int64_t, PreparedGroupRecord> PreparedCatalog::adoptCatalog(
    const FragmentCatalog& catalog, const std::filesystem::path& root, std::string_view contract,
    const std::map<int64_t, SceneGroupCheckpoint>& checkpoints, platform::FileSystem& fileSystem) {
  // Fragments whose id cannot be read gather under -1 and are skipped as a whole below.
  std::map<int64_t, std::vector<RecoveryFragment>> byGroup;
  for (const RecoveryFragment& f : catalog.fragments) byGroup[groupOfId(f.id)].push_back(f);

  std::map<int64_t, PreparedGroupRecord> out;
  SceneFrame frame;  // its texts' room reused from frame to frame
  for (auto& [group, fragments] : byGroup) {
    if (group < 0) continue;
    const auto found = checkpoints.find(group);
    if (found == checkpoints.end()) continue;
    const SceneGroupCheckpoint& checkpoint = found->second;
    // The checkpoint must hold exactly the frames it expects, decoded under the wanted contract.
    // The negative test comes first because the comparison casts to unsigned.
    if (checkpoint.expectedFrames < 0 || static_cast<uint64_t>(checkpoint.expectedFrames) != checkpoint.frameCount() ||
        checkpoint.decoderHash != contract)
      continue;
    int64_t decoded = 0;
    int64_t changed = 0;
    bool failed = false;
    for (size_t i = 0; i < checkpoint.frameCount() && !failed; ++i) {
      checkpoint.frame(i, frame);
      if (frame.image) ++decoded;
      if (frame.failure) {
        // A source that changed since the scan is counted and tolerated; another failure rules out
        // the whole group, which then gets no record here.
        if (*frame.failure == kSourceChanged) ++changed;
        else failed = true;
      }
    }
    if (failed) continue;

    // Sorted by the number of the first frame, not by the id's text, which would put "f1000"
    // before "f90". The titles are numbered from 1 in this order, so the sort has to come first.
    std::stable_sort(fragments.begin(), fragments.end(), [](const RecoveryFragment& a, const RecoveryFragment& b) {
      return firstFrame(a.id) < firstFrame(b.id);
    });
    for (size_t k = 0; k < fragments.size(); ++k)
      fragments[k].title = fragmentTitle(group, static_cast<int64_t>(k + 1)).toStdString();

    PreparedGroupRecord record;
    record.scanID = catalog.scanID;
    record.groupID = group;
    record.frameCount = checkpoint.expectedFrames;
    record.decodedFrames = decoded;
    record.changedFrames = changed;
    record.decodeContract = std::string(contract);
    record.fragments = std::move(fragments);
    // A record that could not be saved is left out of the result, so what is returned has also
    // been written. The move waits until the save is done.
    if (record.save(root, fileSystem).ok()) out.emplace(group, std::move(record));
  }
  return out;
}

std::optional<FragmentCatalog> PreparedCatalog::assemble(const std::map<int64_t, PreparedGroupRecord>& records,
                                                         std::string_view scanID, std::string_view sourceIdentity,
                                                         int64_t recordings) {
  std::vector<const PreparedGroupRecord*> ordered;
  ordered.reserve(records.size());
  for (const auto& entry : records) ordered.push_back(&entry.second);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const PreparedGroupRecord* a, const PreparedGroupRecord* b) { return a->groupID < b->groupID; });

  FragmentCatalog catalog;
  catalog.schemaVersion = fragment_limits::schemaVersion;
  catalog.scanID = std::string(scanID);
  catalog.sourceIdentity = std::string(sourceIdentity);
  // This counts all records passed in, including those that add no fragment to the catalog below.
  catalog.coverageDescription = std::to_string(records.size()) + " of " + std::to_string(recordings) +
                                " recordings prepared. Possible fragments in source order; original timing and audio "
                                "are not verified.";
  // The catalog's text is its text without fragments plus each fragment's text and a comma
  // between two: counted as they are taken, so the catalog never outgrows what is read back.
  uint64_t bytes = documentText(catalog).size();
  // A lambda, so that one return leaves both loops. The first fragment that breaks a limit ends
  // the filling, even if a later one would fit, and so no gap appears in the source order.
  const auto take = [&] {
    for (const PreparedGroupRecord* record : ordered) {
      for (const RecoveryFragment& f : record->fragments) {
        if (!lastsASecond(f)) continue;
        if (catalog.fragments.size() >= fragment_limits::maximumFragments) return;
        // The first fragment adds no comma and later ones add one: texts of 300 and 200 bytes add
        // 300 + 201.
        const uint64_t more = documentText(f).size() + (catalog.fragments.empty() ? 0 : 1);
        if (bytes + more > maximumCatalogBytes) return;
        bytes += more;
        catalog.fragments.push_back(f);
      }
    }
  };
  take();
  // Records without a fragment of at least a second give no catalog at all, rather than an empty
  // one.
  if (catalog.fragments.empty()) return std::nullopt;
  return catalog;
}

void PreparedCatalog::removeStaleFragments(const std::filesystem::path& root, int64_t groupID,
                                           const std::set<std::string, std::less<>>& keeping) {
  platform::UniqueFd rootFd = openFolder(root);
  if (!rootFd.valid()) return;
  const int rootDescriptor = rootFd.get();
  // The order of removal does not matter, so the names are taken as listed, and removed only
  // once the whole listing has been read.
  platform::FolderStream listing(platform::UniqueFd(::openat(rootDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
  if (!listing.valid()) return;
  static constexpr std::string_view kEndings[] = {".mp4", ".jpg", ".plan.json", ".assets.json"};
  std::vector<std::string> stale;
  bool failed = false;
  while (const auto name = listing.next(failed)) {
    for (std::string_view ending : kEndings) {
      if (!name->ends_with(ending)) continue;
      // "g7-f0-49.plan.json" gives the id "g7-f0-49". A name that does not parse as an id after
      // its ending is cut off stays in place.
      const std::string_view id = name->substr(0, name->size() - ending.size());
      const auto parts = idParts(id);
      // Groups are compared as numbers, and a number that overflows gives no value and so matches
      // no group.
      if (parts && decimalName(parts->group) == groupID && !keeping.contains(id)) stale.emplace_back(*name);
      break;
    }
  }
  // When the listing breaks off nothing is removed, not even the stale names already found.
  if (failed) return;
  // Results are ignored, so a file that cannot be removed does not keep the rest from going. With
  // flag 0 a folder bearing such a name is not removed.
  for (const std::string& name : stale) (void)::unlinkat(rootDescriptor, name.c_str(), 0);
}

QString PreparedCatalog::fragmentTitle(int64_t groupID, int64_t number) {
  return QString::fromStdString(storedFragmentTitle(groupID, number));
}

int64_t PreparedCatalog::firstFrame(std::string_view id) {
  const auto parts = idParts(id);
  // An id that cannot be read gets the largest value, which sorts it behind the readable ones.
  if (!parts) return std::numeric_limits<int64_t>::max();
  return decimalName(parts->first).value_or(std::numeric_limits<int64_t>::max());
}

}  // namespace app
