/*
 * Drives a disk search from the wizard as coroutines over AppModel. simpleBeginScan does the
 * central work: it winds down the previous search, starts the scan job, resets the result state
 * and, unless the old list is kept, starts a catalog. simpleSearchDrive and simpleContinueSearch
 * first get the helper ready and then lead into it, or resume the stopped job. State lives in the
 * model, which can change during each co_await, so jobs and conditions are looked up again
 * afterwards.
 */
#include "app/work/search/disk_search.h"

#include <optional>
#include <utility>

#include "app/base/core/free_on_worker.h"
#include "app/work/first_run/first_run_operations.h"
#include "app/records/first_run/helper_setup_step.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/work/search/search_parts.h"
#include "app/work/search/search_passes.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

bool helperReady(const AppModel& model) { return model.helperSetupStep() == HelperSetupStep::ready; }

// A short scan may already be completed when the start returns, so that counts as started;
// "failed" and "cancelled" do not.
bool scanStartedOrDone(const std::string& state) {
  return state == "preparing" || state == "running" || state == "completed";
}

}  // namespace

Task<void> simpleSearchDrive(AppModel& model) {
  if (!helperReady(model)) {
    co_await setUpPrivilegedHelper(model);
    // Setup can end without a ready helper, so the step is read again before any scan begins.
    if (!helperReady(model)) co_return;
  }
  model.setNeedsFullDiskAccess(false);
  co_await simpleBeginScan(model, false, false);
}

Task<void> simpleBeginScan(AppModel& model, bool extendingSavedScan, bool keepingList) {
  if (model.fragmentExport().running()) co_return;
  // Decided before anything is awaited: the list stays only with a completed catalog of the
  // chosen disk.
  const auto& catalog = model.simpleCatalog();
  const std::optional<QString> chosen = model.selectedPhysicalDeviceIdentity();
  // Asking to keep the list is not enough: a catalog still running, or one of another disk, gives
  // false, and the list is then cleared below.
  const bool keepList = keepingList && catalog && catalog->state == "completed" &&
                        (chosen ? std::optional(chosen->toStdString()) : std::nullopt) ==
                            std::optional(catalog->physicalDeviceIdentitySha256);
  model.setSimpleShowDiskPicker(false);

  // Both handles are copied before the first await, so the tasks awaited below are the previous
  // search's even if the model's properties are replaced meanwhile.
  const TaskHandle preview = model.simplePreviewTask();
  const TaskHandle finishing = model.simpleAutomaticPreviewTask();
  // The previous search's finish must not go on beside the new scan: cancelled, it starts no
  // carve and no scene preparation.
  finishing.cancel();
  const auto cancelPreview = simpleSearchParts(model).cancelPreview;
  if (cancelPreview) {
    co_await cancelPreview(model);
  }
  co_await preview;
  co_await finishing;
  const auto saveSession = simpleSearchParts(model).saveSession;
  if (saveSession) {
    co_await saveSession(model);
  }

  const ScanStatus* before = simpleScanJob(model);
  // The id is copied because the job behind the pointer may be replaced while the start is
  // awaited. Comparing ids afterwards tells a new job from the old one.
  const std::optional<std::string> beforeId = before ? std::optional(before->jobId) : std::nullopt;
  std::optional<QString> extend;
  if (extendingSavedScan && beforeId) extend = QString::fromStdString(*beforeId);
  co_await startSelectedPhysicalScan(model, extend);
  model.setNotice(std::nullopt);

  const ScanStatus* scan = simpleScanJob(model);
  // If job "a" was current and is still current, no new scan began and the old results stay. A job
  // "b" that is preparing, running or completed goes on to the reset below.
  if (!scan || (beforeId && scan->jobId == *beforeId) || !scanStartedOrDone(scan->state)) co_return;
  const QString jobId = QString::fromStdString(scan->jobId);

  model.setSimpleAutomaticPreviewScanID(jobId);
  model.setSimplePreviewGeneration(model.simplePreviewGeneration() + 1);
  model.setSimpleResults({});
  simpleClearPreviews(model);
  model.setSimpleLoadedSessionKey(std::nullopt);
  model.setSimpleFileRestoreSummary(std::nullopt);
  model.setSimpleSelectedGroupIds({});
  // The old selections and carve belong to the list being dropped. The poll task is cancelled
  // before the carve it follows is cleared.
  if (!keepList) {
    model.setSimpleSelectedFileIds({});
    model.setSimpleSelectedCarveIds({});
    model.simpleCarvePollTask().cancel();
    model.setSimpleCarve(std::nullopt);
    replaceFreeingOld<AppModelProperty::simpleCarveFiles>(model, model_rows::CarveFiles{});
    model.setSimpleCarveIssue(std::nullopt);
    co_await simpleStartCatalog(model, false);
  }

  // The scan may have completed while the catalog start was awaited. The pending id is cleared
  // before the finish starts, so this id cannot trigger a second one; the task is stored in the
  // model, where the next simpleBeginScan finds and cancels it.
  const ScanStatus* now = simpleScanJob(model);
  if (model.simpleAutomaticPreviewScanID() && now && now->state == "completed") {
    const QString finished = QString::fromStdString(now->jobId);
    model.setSimpleAutomaticPreviewScanID(std::nullopt);
    model.setSimpleAutomaticPreviewTask(start(&model, model.scheduler(), simpleFinishSearch(model, finished)));
  }
}

Task<void> simpleContinueSearch(AppModel& model) {
  if (!helperReady(model)) {
    co_await setUpPrivilegedHelper(model);
    if (!helperReady(model)) co_return;
  }
  const ScanStatus* scan = simpleScanJob(model);
  if (scan && scan->resumable && (scan->state == "cancelled" || scan->state == "failed")) {
    // Copied before the await, since resuming may replace the job that scan points to.
    const QString jobId = QString::fromStdString(scan->jobId);
    co_await resumePhysicalScan(model, jobId);
    model.setNotice(std::nullopt);
    co_return;
  }
  co_await simpleBeginScan(model, false, true);
}

Task<void> simpleReadNamesAgainIfGone(AppModel& model) {
  if (simpleStage(model) != SimpleStage::findings) co_return;
  const SimpleSearchState state = simpleSearchState(model, model.scheduler().wallNow());
  const auto* plain = std::get_if<SimpleSearchState::Plain>(&state.value);
  if (!plain || *plain != SimpleSearchState::Plain::namesMissing) co_return;
  // Names the helper or the workspace still keeps are taken back, not read from the disk again.
  const bool namesBack = co_await simpleTakeBackNames(model);
  if (namesBack) co_return;
  // Checked after the await above, because the helper, the chosen disk or a running restore may
  // have changed while the names were being looked for.
  if (!helperReady(model) || !helperReadyForDiskWork(model.privilegedHelperState())) co_return;
  if (!simpleSelectedDevice(model) || model.simpleCatalogIssue()) co_return;
  if (model.simpleRestoring() || model.simpleEjecting()) co_return;
  co_await simpleStartCatalog(model, false);
}

}  // namespace app
