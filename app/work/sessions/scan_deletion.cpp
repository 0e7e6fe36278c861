/*
 * Carries a scan's deletion through in a fixed order: the helper's stored data first, the prepared
 * fragments folder second, the model last. Until the helper confirms the deletion, the one thing
 * written to the model is a notice, so a failed or refused call leaves the scan listed and
 * selected. Session work goes through the model's operation slots, which reset the wizard and load
 * whatever record fits once the scan is gone.
 */
#include "app/work/sessions/scan_deletion.h"

#include <algorithm>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/clients/fragments/fragment_files.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "platform/secure_removal.h"

namespace app {

namespace fs = std::filesystem;
namespace hp = helper_protocol;

bool canDeleteScan(AppModel& model, const hp::HelperPhysicalScanStatusResponse& scan) {
  // Any other state passes this line, so a scan that ended in failure can be deleted as well as a
  // completed one.
  if (scan.state == "preparing" || scan.state == "running" || scan.state == "cancelling") return false;
  if (model.sceneAnalysis().running()) return false;
  if (model.fragmentExport().running()) return false;
  if (!model.simplePreviewTask().empty()) return false;
  if (model.simplePreviewingGroupId()) return false;
  return !model.simpleRestoring();
}

Task<void> deleteScan(AppModel& model, hp::HelperPhysicalScanStatusResponse scan) {
  if (!canDeleteScan(model, scan)) co_return;
  const std::string jobId = scan.jobId;
  auto ask = [jobId](PrivilegedHelperClient& client) { return client.deletePhysicalScan(jobId); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, ask);
  HelperOutcome<hp::HelperScanDeletionResponse> reply = co_await std::move(call);
  if (!reply.ok()) {
    model.setNotice(localized("Deze scan kon niet worden verwijderd: %@", reply.error().description()));
    co_return;
  }
  if (!reply->deleted) {
    model.setNotice(localized("Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt."));
    co_return;
  }

  // The helper's data is gone, so the deletion holds even when this folder cannot go. The job id
  // passed the client's check (a lower-case UUID), so the folder is one of the Fragments folder.
  const auto& storageRoot = model.fragmentSelection().storageRoot;
  const fs::path fragments = storageRoot ? storageRoot(jobId) : FragmentFiles::catalogRoot(jobId);
  auto remove = [fragments] { (void)platform::SecureRemoval::removeTree(fragments.string()); };
  const CancellationToken token = co_await current_token();
  co_await on_worker(remove, token);

  const QString job = QString::fromStdString(jobId);
  // The reset comes while the job is still selected and listed, because it queues a save of the
  // session being left, and that save looks up the current scan for its path and owner.
  if (model.selectedPhysicalScanJobId() == job) {
    co_await model.operations().simpleResetDiskSession(model);
    model.setSelectedPhysicalScanJobId(std::nullopt);
  }
  model.edit<AppModelProperty::physicalScanJobs>([&](auto& jobs) {
    std::erase_if(jobs, [&](const hp::HelperPhysicalScanStatusResponse& entry) { return entry.jobId == jobId; });
  });
  // A reply that names no freed size is told as 0 bytes.
  model.setNotice(localized("Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.",
                            byteCountText(reply->freedBytes.value_or(0))));
  co_await model.operations().simpleLoadSession(model);
}

}  // namespace app
