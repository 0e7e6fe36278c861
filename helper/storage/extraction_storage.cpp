/*
 * Creates, measures, removes and hands over extraction folders, and sweeps out those the retention
 * policy gives up. The sweep reads each owner's folder into a list of entries, lets the policy
 * choose among them and sends every chosen path through the same checked removal that direct
 * callers use. Folders are opened once and their entries reached through the open descriptor, so a
 * path replaced in between does not redirect the work. Failures while measuring or sweeping end in
 * a zero or a skipped owner, whereas creation and hand-over report theirs to the caller.
 */
#include "helper/storage/extraction_storage.h"

#include <errno.h>
#include <fcntl.h>

#include <vector>

#include "helper/storage/folder_descriptors.h"
#include "helper/runtime/saturating.h"
#include "platform/secure_removal.h"

namespace helper {

namespace {

// Sizes the regular files among the first maximumMeasuredPaths entries below the open folder
// `top`; 0 when a folder cannot be listed.
uint64_t measure(platform::UniqueFd top) {
  return measureTree(std::move(top), TreeMeasure{.maximumEntries = ExtractionStorage::maximumMeasuredPaths});
}

// Accepts decimal digits only and rejects empty text. The range is checked after each digit, so
// the 64-bit value cannot overflow however long the name is: 4294967295 passes, while 4294967296
// fails at its last digit.
bool parseUserId(std::string_view digits, uint32_t& out) {
  if (digits.empty()) return false;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return false;
  }
  out = static_cast<uint32_t>(value);
  return true;
}

// Drops the fraction, so an entry can seem up to a second older than it is.
Date wholeSeconds(const struct timespec& time) {
  return Date{} + std::chrono::seconds(time.tv_sec);
}

}  // namespace

// settings_ is declared first and so is initialised first; the other two members read the owner
// from it because the parameter has already been moved from.
ExtractionStorage::ExtractionStorage(Settings settings)
    : settings_(std::move(settings)),
      folders_(settings_.storageOwner),
      handOver_(settings_.storageOwner) {
  if (!settings_.logger) settings_.logger = &platform::standard_error_logger();
  if (!settings_.clock) settings_.clock = [] { return std::chrono::system_clock::now(); };
}

Outcome<std::string> ExtractionStorage::createSecureExtractionDirectory(uint32_t ownerUserId,
                                                                        std::string_view id) const {
  return folders_.createJobDirectory(settings_.base, ownerUserId, id,
                                     HelperFailure::extractionStorageInvalid);
}

uint64_t ExtractionStorage::directoryBytes(const std::string& path) {
  return measure(openFolderAt(AT_FDCWD, path));
}

uint64_t ExtractionStorage::removeExtractionDirectory(const std::string& path,
                                                      uint32_t ownerUserId) const {
  const std::string ownerPath = settings_.base + "/" + std::to_string(ownerUserId);
  // The slash has to follow the owner id directly: with owner 1000, a path below base/10001 shares
  // the prefix but has '1' in that place. The length check comes first, so that index exists and
  // the name is not empty.
  if (path.size() <= ownerPath.size() + 1 || path.compare(0, ownerPath.size(), ownerPath) != 0 ||
      path[ownerPath.size()] != '/')
    return 0;
  const std::string name = path.substr(ownerPath.size() + 1);
  if (!ExtractionStoragePolicy::isExtractionName(name)) return 0;
  const platform::UniqueFd ownerFd = openFolderAt(AT_FDCWD, ownerPath);
  if (!ownerFd.valid()) return 0;
  const auto st = lookAt(ownerFd.get(), name);
  if (!st || !S_ISDIR(st->st_mode)) return 0;

  // Measured before the removal, as there is nothing left to measure afterwards.
  const uint64_t measured = measure(openFolderAt(ownerFd.get(), name));
  // A partial removal counts as 0 bytes, so the freed total covers only folders that are gone
  // entirely.
  if (!platform::SecureRemoval::removeEntry(ownerFd.get(), name).complete) {
    settings_.logger->log(platform::LogLevel::error, helperLogCategory,
                          "Extraction storage could not be removed completely");
    return 0;
  }
  return measured;
}

void ExtractionStorage::sweepStorageLocked(
    std::optional<uint32_t> ownerUserId,
    const std::function<std::set<std::string, std::less<>>()>& activeIds,
    const std::function<void(const std::string&)>& forgetExtraction) const {
  FolderStream base(openFolderAt(AT_FDCWD, settings_.base));
  if (!base.valid()) return;  // no base: nothing has been stored yet
  std::vector<std::string> ownerNames;
  if (ownerUserId) {
    ownerNames.push_back(std::to_string(*ownerUserId));
  } else {
    // Without a given owner, every all-digit name under the base is a candidate; other entries are
    // passed over.
    bool failed = false;
    while (auto name = base.next(failed)) {
      if (!name->empty() && name->find_first_not_of("0123456789") == std::string_view::npos)
        ownerNames.emplace_back(*name);
    }
    // The base could not be read to its end, so the sweep stops before removing anything.
    if (failed) return;
  }
  // One snapshot of the active ids serves all owners of this sweep.
  const auto active = activeIds();

  for (const std::string& ownerName : ownerNames) {
    uint32_t uid = 0;
    // A name can be all digits and still be too large for a user id.
    if (!parseUserId(ownerName, uid)) continue;
    FolderStream owner(openFolderAt(base.fd(), ownerName));
    struct stat ownerStat {};
    if (!owner.valid() || ::fstat(owner.fd(), &ownerStat) != 0 ||
        !isKeptFolder(ownerStat, settings_.storageOwner))
      continue;

    std::vector<ExtractionStoragePolicy::Entry> entries;
    bool failed = false;
    while (auto next = owner.next(failed)) {
      if (!ExtractionStoragePolicy::isExtractionName(*next)) continue;
      const std::string name(*next);
      const auto st = lookAt(owner.fd(), name);
      if (!st || !S_ISDIR(st->st_mode)) continue;
      // Ownership by the storage owner is what marks an entry as unreleased for the policy.
      entries.push_back({name, st->st_uid == settings_.storageOwner,
                         measure(openFolderAt(owner.fd(), name)), wholeSeconds(st->st_mtim)});
    }
    // An incomplete listing spares this owner's folders; the other owners are still swept.
    if (failed) continue;

    const auto ids = ExtractionStoragePolicy::removals(entries, active, settings_.clock());
    if (ids.empty()) continue;
    uint64_t freed = 0;
    for (const std::string& id : ids) {
      // The sum stops at the maximum instead of wrapping round to a small number.
      freed = saturatingAdd(
          freed, removeExtractionDirectory(settings_.base + "/" + std::to_string(uid) + "/" + id, uid));
      forgetExtraction(id);
    }
    settings_.logger->log(platform::LogLevel::notice, helperLogCategory,
                          "Extraction storage swept: " + std::to_string(ids.size()) + " removed, " +
                              std::to_string(freed) + " bytes freed");
  }
}

Checked ExtractionStorage::releaseArtifact(const ExtractionArtifact& artifact) const {
  std::vector<std::string> files;
  // A shared catalog stays out of the list, since handing it over would give one user a file that
  // other extractions rely on.
  if (artifact.catalog) files.push_back(*artifact.catalog);
  files.push_back(artifact.output);
  files.push_back(artifact.report);
  files.push_back(artifact.console);
  if (lookAt(AT_FDCWD, artifact.sound)) files.push_back(artifact.sound);
  return handOver_.releaseFiles(files, artifact.folder, artifact.ownerUserId,
                                HelperFailure::extractionStorageInvalid);
}

}  // namespace helper
