// Saving the diagnostic report for support: a save dialog, the folder kept off the source disk,
// what the helper knows gathered on workers (its diagnostics on one fresh client, the details of
// the current scan and of at most 8 of its extractions on a second), the helper's last crashes,
// the document assembled from the model after every query returned, written as a new file, and
// the folder shown in the file manager. Nothing but that file is written; the model changes only
// by globalError, on a failure that ends the export.
#pragma once

#include <QJsonObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/reveal.h"
#include "app/base/core/task.h"
#include "app/records/helper/helper_crash_diagnostic.h"
#include "app/clients/helper/helper_diagnostics.h"
#include "app/clients/storage/storage_checks.h"
#include "common/result.h"

namespace app {

class AppModel;

// What the export reaches outside the model; a test installs its own before it runs one. The
// save dialog is the new-job form's chooser (new_job_form.h).
struct DiagnosticsExportParts {
  // Shows a folder in the file manager (blocks: called on a worker); false when it could not.
  ShowInFileManager reveal;
  // The helper's last crash records.
  std::function<std::vector<HelperCrashDiagnostic>()> recentCrashes;
  // The disks behind a path (called on a worker).
  std::function<StorageResult<std::set<std::string>>(const std::filesystem::path&)> backingDisks;
  // The bundle's information (its version keys).
  QJsonObject information;
  QString operatingSystem;

  static DiagnosticsExportParts system();
};

void installDiagnosticsExportParts(AppModel& model, DiagnosticsExportParts parts);

// "Reelkeep-diagnostics-" + the first 8 upper-case hex digits of a new random UUID + ".json".
QString proposedDiagnosticsFileName();

// Shows the save dialog titled "Diagnostiek bewaren"; a cancelled dialog does nothing. The
// handle of the export started, if any.
TaskHandle exportSimpleDiagnostics(AppModel& model);
// The export to `file` as the dialog chose it.
Task<void> exportSimpleDiagnosticsTo(AppModel& model, std::filesystem::path file);

// The detail queries' part of the report: the scan's fresh status, the extractions' (at most
// 8 of the candidates, in their order) and the failures in order. Blocking.
struct DiagnosticDetails {
  std::optional<helper_protocol::HelperPhysicalScanStatusResponse> scan;
  std::vector<helper_protocol::HelperPhysicalExtractionStatusResponse> extractions;
  std::vector<std::string> errors;
};
DiagnosticDetails queryDiagnosticDetails(HelperDiagnosticsReading& client, const std::string& scanJobId,
                                         const HelperDiagnosticsCommand::Report& collected,
                                         const std::set<int64_t>& wantedGroups);

// Creates `file` new (never over anything, a link included), writes `bytes` and flushes them to
// the disk. On any failure the file this call made (checked by its device and inode) is removed
// again and the failure is the system's description of what failed first.
common::Status writeNewDiagnosticsFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace app
