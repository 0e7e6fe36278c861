// The guided restore's two runs and what they share. The restore bar's run (simpleBringBack)
// restores the selected named files, carved files and prepared fragments of the chosen disk,
// with scene preparation paused meanwhile; the results page's run (restoreSelectedVideosSimple)
// restores the selected found recordings (each read exactly through the helper and rebuilt)
// together with the selected files. Both check the selection, the destination, the helper and
// the free space first, and only one run of either kind writes at a time: a run is marked as
// starting before its first wait, so a second press during the checks finds it. Neither fails
// outward: every outcome lands in the model. On the GUI thread.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "app/clients/storage/storage_checks.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// What the runs reach outside the model. A running application uses the system's; a test
// installs its own.
struct SimpleRestoreRunParts {
  // The check of the destination, the workspace and the room (simplePreflightStorage).
  std::function<Task<StorageResult<void>>(AppModel&, std::filesystem::path destination,
                                          std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups,
                                          std::optional<std::set<int64_t>> fileIds,
                                          std::optional<std::set<int64_t>> carveIds,
                                          std::vector<uint64_t> rebuiltFrameBytes)>
      storagePreflight;

  static SimpleRestoreRunParts system();
};
void installSimpleRestoreRunParts(AppModel& model, SimpleRestoreRunParts parts);
const SimpleRestoreRunParts& simpleRestoreRunParts(AppModel& model);

// Whether a selected catalog file may be restored: extractable, not a deleted file whose space
// is allocated again (unless its recording still checks complete), and not an AppleDouble
// companion ("._") of a deleted entry or without a matching signature.
bool simpleRestoreAdmits(const CatalogFileEntry& file);

// The bytes each fragment's rebuild is expected to take: its frames times the scan's average
// validated bytes per frame (the quotient truncated first), negative counts as 0, every sum and
// product saturating; none when the groups hold no frames or no validated bytes.
std::vector<uint64_t> simpleFragmentByteEstimates(
    const std::vector<const helper_protocol::HelperPhysicalScanGroupSummary*>& groups,
    const std::vector<int64_t>& fragmentFrames);

// The restore bar's run.
Task<void> simpleBringBack(AppModel& model);

// Pauses scene preparation for a restore when it runs, waiting for its task to end; whether it
// ran (to hand to simpleResumeReading when the restore ends).
Task<bool> simplePauseReadingForExport(AppModel& model);
// After a restore that paused it: scene preparation of the current completed scan resumes with
// its plan made active.
Task<void> simpleResumeReading(AppModel& model, bool paused);

// The results page's title.
QString simpleBroughtBackTitle(AppModel& model);

// The results page's run of the selected recordings and files.
Task<void> restoreSelectedVideosSimple(AppModel& model);

// Tries again every recording whose result is not restored: exactly those become the chosen
// recordings, then the results page's run restores them.
Task<void> simpleRetryUnfinished(AppModel& model);

}  // namespace app
