// The checks the guided restore runs on the model before it writes: every folder it writes into
// (the destination, the workspace, the staging folder) lies on none of the source's disks and,
// where files are written, on a writable volume; and the room the restore needs is free on each
// volume, counted once where two folders share their disks. Free functions on the model, on the
// GUI thread; the engine preflight, sysfs, the mount table and statvfs are read on workers.
// Nothing is written; every failure is one StorageFailure whose description is the sentence.
#pragma once

#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/base/core/task.h"
#include "app/clients/storage/storage_checks.h"
#include "helper-protocol/scan_messages.h"
#include "platform/disk_descriptions.h"

namespace app {

class AppModel;

// Where the staging folder lies: where the helper delivers what it extracts.
inline constexpr const char* stagingFolder = "/var/tmp";
// How long an engine preflight of the source stays good for the next check, while the source's
// medium and the mount table are unchanged.
inline constexpr std::chrono::milliseconds preflightReuse{2'000};

// What the storage checks reach outside the model. A running application uses the system's; a
// test installs its own on the model before it runs a check.
struct StorageCheckParts {
  using Validator = std::function<Task<StorageResult<void>>(AppModel&, std::filesystem::path folder,
                                                              QString sourceIdentity, bool writes)>;
  // Asked instead of the checks below when set; never set in the application.
  Validator validator;
  // The source's medium ("8:16/42"), so that a swapped or re-attached disk is preflighted again.
  std::shared_ptr<const platform::DiskDescriptions> disks;
  // The mount table (compared between checks; also the table backingDisks reads) and the trees.
  std::shared_ptr<const platform::MountTable> mounts;
  std::filesystem::path sysRoot = "/sys";
  std::filesystem::path devRoot = "/dev";
  std::filesystem::path staging = stagingFolder;

  static StorageCheckParts system();
};

// Gives the model its parts (replacing earlier ones and forgetting a kept preflight).
void installStorageCheckParts(AppModel& model, StorageCheckParts parts);

// Returns normally when `folder` may be used: the source still confirmed by the engine's
// preflight (reused under preflightReuse), the nearest existing folder not read-only when
// `writes`, and none of its disks the source's ("Kies een map op een andere schijf."). A memory
// file system passes only as `memory` says (the staging folder).
Task<StorageResult<void>> simpleValidateStorageTarget(AppModel& model, std::filesystem::path folder,
                                                      QString sourceIdentity, bool writes, MemoryVolume memory);
inline Task<StorageResult<void>> simpleValidateStorageTarget(AppModel& model, std::filesystem::path folder,
                                                             QString sourceIdentity, bool writes) {
  return simpleValidateStorageTarget(model, std::move(folder), std::move(sourceIdentity), writes,
                                     MemoryVolume::refused);
}

// The same against the disk chosen in the wizard; without one sourceNotConfirmedMessage, and a
// cancellation when the chosen disk changed meanwhile.
Task<StorageResult<void>> simpleValidateDestination(AppModel& model, std::filesystem::path folder, bool writes,
                                                    MemoryVolume memory);
inline Task<StorageResult<void>> simpleValidateDestination(AppModel& model, std::filesystem::path folder, bool writes) {
  return simpleValidateDestination(model, std::move(folder), writes, MemoryVolume::refused);
}

// Validates the destination, the workspace and the staging folder, estimates the room the
// restore of `groups`, the selected files (narrowed by `fileIds` and `carveIds` when given) and
// the recordings of `rebuiltFrameBytes` needs, and compares it with each volume's free room.
Task<StorageResult<void>> simplePreflightStorage(AppModel& model, std::filesystem::path destination,
                                                 std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups,
                                                 std::optional<std::set<int64_t>> fileIds,
                                                 std::optional<std::set<int64_t>> carveIds,
                                                 std::vector<uint64_t> rebuiltFrameBytes);

}  // namespace app
