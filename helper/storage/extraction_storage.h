// The folders of physical extractions, from creation to removal: creating one, measuring it,
// removing it, the retention sweep that applies ExtractionStoragePolicy, and the hand-over of a
// finished extraction to the calling user.
//
// Layout: base (0755) / user id in decimal (0711) / extraction id, a lower-case UUID (0700,
// owned by the storage owner until it is handed over; then the user's, 0500, files 0400). A
// folder still owned by the storage owner is unreleased. The base, the storage owner (root in
// production), the clock and the logger are handed in, so tests run in scratch folders.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "helper/runtime/failure.h"
#include "helper/storage/hand_over.h"
#include "helper/storage/storage_folders.h"
#include "helper/storage/storage_policy.h"
#include "platform/logger.h"

namespace helper {

// The category of the helper's own log lines.
inline constexpr std::string_view helperLogCategory = "privileged-helper";

// The result files of one finished extraction, as its job names them: all inside `folder`.
struct ExtractionArtifact {
  std::string folder;
  uint32_t ownerUserId = 0;
  std::optional<std::string> catalog;  // absent when the scan's shared catalog was used
  std::string output;
  std::string report;
  std::string console;
  std::string sound;  // handed over only when something exists at its path
};

class ExtractionStorage {
 public:
  struct Settings {
    std::string base;           // the extractions root
    uint32_t storageOwner = 0;  // owner of every folder the helper keeps
    std::function<Date()> clock;
    platform::Logger* logger = nullptr;
  };

  explicit ExtractionStorage(Settings settings);

  const std::string& base() const { return settings_.base; }

  // Checks the base (created 0755 when missing) and the owner folder (created 0711), creates
  // the extraction folder 0700 (refusing anything already there) and checks it; returns its
  // path. Fails with extractionStorageInvalid.
  Outcome<std::string> createSecureExtractionDirectory(uint32_t ownerUserId, std::string_view id) const;

  // The sum of the sizes of the regular files among the first maximumMeasuredPaths entries below
  // the folder `path` (walked depth first without following links; links, folders and special
  // files count 0); 0 when the folder or a folder below it cannot be listed. Never fails.
  static constexpr uint64_t maximumMeasuredPaths = 10'000;
  static uint64_t directoryBytes(const std::string& path);

  // Removes the extraction folder `path`, which must be base / ownerUserId / a lower-case UUID
  // and a folder (else nothing happens). Returns its measured size when the removal is complete,
  // else 0 (and logs an error). Never fails.
  uint64_t removeExtractionDirectory(const std::string& path, uint32_t ownerUserId) const;

  // The retention sweep, for one owner folder or (no id) for every owner folder under the base.
  // `activeIds` is asked once for the ids that must stay (jobs still preparing, running or
  // cancelling, or whose engine still runs); `forgetExtraction` is told every id selected for
  // removal, removed or not. The caller holds the coordinator's storage lock. Never fails.
  void sweepStorageLocked(std::optional<uint32_t> ownerUserId,
                          const std::function<std::set<std::string, std::less<>>()>& activeIds,
                          const std::function<void(const std::string&)>& forgetExtraction) const;

  // Hands the artifact's files (catalog when not shared, output, report, console, then sound
  // when present) and its folder to its owner. Fails with extractionStorageInvalid.
  Checked releaseArtifact(const ExtractionArtifact& artifact) const;

 private:
  Settings settings_;
  StorageFolders folders_;
  HandOver handOver_;
};

}  // namespace helper
