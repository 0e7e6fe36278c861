// The guided restore of the named files and the nameless (carved) files the user selected: the
// privileged helper reads them from the protected disk in batches the system disk has room for,
// each batch is copied to "<destination>/Reelkeep - <disk>/Bestanden" or ".../Zonder
// mapvermelding" with a receipt per file, damaged recordings are rebuilt beside their copies
// and played through, and the folder the helper handed over is emptied. One run, two variants.
//
// Never fails: every problem becomes a line of the summary's failures. A stop request takes
// effect at the next batch; so does a cancellation of the task, which also ends the run, with
// its line once and the selection kept. Between batches the files of a clean batch leave the
// selection and the recovery session is saved. On the GUI thread; the helper, the disk, the
// copy and the emptying on workers.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/core/task_token.h"
#include "app/records/engine/physical_devices.h"
#include "app/work/export/rebuild_stage.h"
#include "app/records/sessions/carve_report_model.h"

namespace app {

class AppModel;

// How long the restore waits between two questions about a running helper extraction.
inline constexpr std::chrono::seconds simpleFileRestorePollInterval{1};

// What the restore reaches outside the model; a running application uses the system's, a test
// installs its own before it runs a restore.
struct SimpleFileRestoreParts {
  // The folder whose volume receives the helper's batches, and how its free bytes are read
  // (called on a worker).
  std::filesystem::path stagingVolume;
  std::function<std::optional<uint64_t>(const std::filesystem::path&)> freeBytes;
  // Whether `artifact` is exactly the folder the helper hands this user for `extractionId`;
  // only such a folder is emptied.
  std::function<bool(const std::string& artifact, const std::string& extractionId)> artifactMatches;
  // Empties a handed-over folder (called on a worker; the outcome is not looked at).
  std::function<bool(const std::filesystem::path&)> emptyArtifact;
  // The export's rebuilds and playback check for one batch (the engine client's of the model
  // and PlaybackCheck by default); called on the GUI thread, used on the copy's worker.
  std::function<OriginalFileExport::Rebuilds(AppModel&, std::vector<std::filesystem::path> references,
                                             const CancellationToken&)>
      rebuilds;

  static SimpleFileRestoreParts system();
};
void installSimpleFileRestoreParts(AppModel& model, SimpleFileRestoreParts parts);
const SimpleFileRestoreParts& simpleFileRestoreParts(AppModel& model);

// The selected named files of the completed catalog (narrowed to `only` when given) restored
// below `destination` in the folder of `device`.
Task<SimpleFileRestoreSummary> simpleRestoreSelectedFiles(AppModel& model, std::filesystem::path destination,
                                                          PhysicalDeviceDescriptor device,
                                                          std::optional<std::set<int>> only);
// The same for the selected carved files of the completed carve pass.
Task<SimpleFileRestoreSummary> simpleRestoreSelectedCarves(AppModel& model, std::filesystem::path destination,
                                                           PhysicalDeviceDescriptor device,
                                                           std::optional<std::set<int>> only);

// The movies and camera-raw files of the user's healthy-recordings folder that the rebuilds
// compare against: none without a folder, or when the folder lies on the chosen source disk.
Task<std::vector<std::filesystem::path>> simpleReferenceRecordings(AppModel& model);

// The line for a file the staging volume has no room for: `bytes` plus the headroom needed,
// `freeBytes` there (0 when unreadable), both capped at the largest signed 64-bit value.
QString simpleStagingRoomText(const QString& name, uint64_t bytes, std::optional<uint64_t> freeBytes);

}  // namespace app
