#include "app/work/sessions/session_reset.h"

#include <algorithm>
#include <unordered_set>

#include "app/base/core/free_on_worker.h"
#include "app/base/core/localization.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/clients/helper/privileged_helper_client_error.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/work/sessions/session_loading.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/wizard/catalog_refresh.h"
#include "app/work/search/search_parts.h"
#include "app/work/wizard/wizard.h"
#include "helper-protocol/scan_messages.h"

namespace app {

void simpleResetDiskSession(AppModel& model) {
  model.setSimplePreferOriginalFiles(false);
  model.fragmentSelection().reset();
  // The previews of the old state stop before the save, so the record keeps them as stopped.
  // The preview queue's stop (filled in by its owner) changes the statuses at once; without it
  // the preview tasks are at least told to end.
  if (const auto cancelPreview = simpleSearchParts(model).cancelPreview) {
    (void)start(&model, model.scheduler(), cancelPreview(model));
  } else {
    model.simplePreviewTask().cancel();
    model.simpleAutomaticPreviewTask().cancel();
  }
  simpleSaveSession(model);
  model.setSimplePreviewGeneration(model.simplePreviewGeneration() + 1);
  model.simpleCatalogPollTask().cancel();
  model.simpleCarvePollTask().cancel();
  simpleClearPreviews(model);
  model.setSimpleResults({});
  model.setSimpleCompletedOutputs({});
  model.setSimpleRestoreOutcomeHistory({});
  // The card's lists (a million groups, millions of files) are freed off the GUI thread.
  replaceFreeingOld<AppModelProperty::simpleAllGroups>(model, model_rows::Groups{});
  model.setSimpleSelectedGroupIds({});
  model.setSimpleSelectedFileIds({});
  model.setSimpleSelectedCarveIds({});
  replaceFreeingOld<AppModelProperty::simpleCatalogFiles>(model, model_rows::CatalogFiles{});
  setSimpleCachedCatalogMatches(model, {});
  model.setSimpleCachedRecordingsStillOnDisk({});
  replaceFreeingOld<AppModelProperty::simpleCarveFiles>(model, model_rows::CarveFiles{});
  model.setSimpleReadFailureCodes({});
  model.setSimpleGroupsJobId(std::nullopt);
  model.setSimpleLoadingGroups(false);
  model.setSimpleInspectGroupId(std::nullopt);
  model.setSimpleLoadedSessionKey(std::nullopt);
  model.setSimpleSessionLoading(false);
  model.setSimpleCatalog(std::nullopt);
  model.setSimpleCatalogMatchKey(std::nullopt);
  model.setSimpleCarve(std::nullopt);
  model.setSimpleCatalogIssue(std::nullopt);
  model.setSimpleCarveIssue(std::nullopt);
  model.setSimpleFileRestoreSummary(std::nullopt);
  model.setSimpleOnlyPreviewed(false);
  model.setSimpleSearch(QString());
  model.setSimpleDetail(QString());
}

Task<void> simpleLoadGroupPages(AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan || scan->state != "completed" || model.simpleLoadingGroups()) co_return;
  const std::string jobId = scan->jobId;
  const QString job = QString::fromStdString(jobId);
  if (model.simpleGroupsJobId() == job) co_return;

  model.setSimpleLoadingGroups(true);
  const auto identity = model.selectedPhysicalDeviceIdentity();
  const int generation = model.simplePreviewGeneration();
  const int64_t pages = helper_protocol::scanGroupPagesToLoad(scan->groupCount.value_or(0));
  // Room for every page at once (the page count is bounded by the protocol), so that appending
  // a page never moves the groups listed so far: moving a million of them stalls the GUI thread.
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> first;
  first.reserve(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(scan->groupCount.value_or(0), 0),
                                                      pages * static_cast<int64_t>(helper_protocol::scan_limits::groupsPerPage))));
  const size_t room = first.capacity();
  if (scan->groups) first.assign(scan->groups->begin(), scan->groups->end());
  model.setSimpleAllGroups(std::move(first));
  model.setSimpleGroupsJobId(job);
  // Sized for every page as well: growing past a million ids rehashes them all in one turn of
  // the GUI thread.
  std::unordered_set<int64_t> listed;
  listed.reserve(room);
  for (const auto& group : model.simpleAllGroups()) listed.insert(group.groupId);

  const CancellationToken token = co_await current_token();
  const PrivilegedHelperClient::Options helper = jobWorkflowParts(model).helperClient;
  std::optional<QString> failure;
  for (int64_t page = 1; page < pages; ++page) {
    if (token.cancelled()) {
      failure = localized("Geannuleerd");
      break;
    }
    auto fetch = [jobId, page](PrivilegedHelperClient& client) { return client.physicalScanGroups(jobId, page); };
    auto call = helperTask(helper, fetch);
    auto groups = co_await std::move(call);
    const ScanStatus* now = simpleScanJob(model);
    if (model.selectedPhysicalDeviceIdentity() != identity || !now || now->jobId != jobId) break;
    if (!groups) {
      failure = groups.error().description();
      break;
    }
    bool repeated = false;
    for (const auto& group : *groups) repeated = !listed.insert(group.groupId).second || repeated;
    if (repeated) {
      failure = PrivilegedHelperClientError::of(PrivilegedHelperClientError::Case::unsafePhysicalScanResponse)
                    .errorDescription();
      break;
    }
    model.edit<AppModelProperty::simpleAllGroups>(
        [&](auto& all) { all.insert(all.end(), groups->begin(), groups->end()); });
  }
  // A million ids' nodes take as long to free as to rehash.
  freeOnWorker(std::move(listed));
  const bool sameState = model.selectedPhysicalDeviceIdentity() == identity && model.simplePreviewGeneration() == generation;
  const ScanStatus* current = simpleScanJob(model);
  if (failure && sameState && current && current->jobId == jobId) {
    model.setSimpleGroupsJobId(std::nullopt);
    model.setGlobalError(localized("Niet alle vondsten konden worden geladen: %@", *failure));
  }
  if (sameState) model.setSimpleLoadingGroups(false);
}

namespace {
Task<void> resetOperation(AppModel& model) {
  simpleResetDiskSession(model);
  co_return;
}
}  // namespace

void installSessionOperations(AppModel& model) {
  model.operations().simpleResetDiskSession = resetOperation;
  model.operations().simpleLoadSession = simpleLoadSession;
  // A new search saves the session it leaves.
  SimpleSearchParts search = simpleSearchParts(model);
  search.saveSession = [](AppModel& target) -> Task<void> {
    simpleSaveSession(target);
    co_return;
  };
  installSimpleSearchParts(model, std::move(search));
}

}  // namespace app
