/*
 * Keeps the model's scan list in step with the helper through three ways in: a start, a full
 * listing and one poll loop per job. Replies about a single job pass through upsertPhysicalScan,
 * which merges them and sets off what a change of state calls for. Status, cancel and resume calls
 * share scanJobCall, whose aboutJob check turns a refusal or a reply about another job into an
 * error before anything is merged. A model can change during any wait, so the start checks its
 * selection again right before it builds the request.
 */
#include "app/work/jobs/physical_scans.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/base/core/localization.h"
#include "app/records/first_run/disk_access.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/model/app_model.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

using ScanReply = HelperOutcome<hp::HelperPhysicalScanStatusResponse>;

QString text(const std::string& value) { return QString::fromStdString(value); }

// Any state outside these three counts as still running, an unfamiliar one included, so such a job
// goes on being polled.
bool scanEnded(const std::string& state) { return state == "completed" || state == "cancelled" || state == "failed"; }

// The result points into the model's device list. Use or copy it before the next wait, during
// which the list may be replaced.
const PhysicalDeviceDescriptor* listedDevice(const AppModel& model, const std::optional<QString>& identity) {
  if (!identity) return nullptr;
  for (const PhysicalDeviceDescriptor& device : model.physicalDevices())
    if (text(device.identitySha256) == *identity) return &device;
  return nullptr;
}

// A kept preflight that lets the scan start on the disk `identity`: the helper unmounts a
// mounted disk itself.
bool preflightUsable(const AppModel& model, const QString& identity) {
  const auto& preflight = model.physicalDevicePreflight();
  return preflight && text(preflight->requestedIdentitySha256) == identity &&
         (preflight->status == kPreflightReady || preflight->status == kPreflightVolumesMounted);
}

// The selected disk, listed, with a usable preflight: what the start needs right before it asks.
bool selectionStillHolds(const AppModel& model) {
  const std::optional<QString> identity = model.selectedPhysicalDeviceIdentity();
  // The order matters: listedDevice gives null when nothing is selected, so `identity` is
  // dereferenced only when it holds a value.
  return listedDevice(model, identity) != nullptr && preflightUsable(model, *identity);
}

// A reply about another job than the one asked for is as unsafe as a malformed one: merged, it
// would show one job's state under another's name. A refusal (the helper does not know the job,
// or will not cancel or resume it) names no disk and no state of the job: merged, it would turn
// the job into a failed scan of no disk.
ScanReply aboutJob(ScanReply reply, const QString& jobId) {
  if (!reply.ok()) return reply;
  const hp::HelperPhysicalScanStatusResponse& status = reply.value();
  // Tested before the job id, so a refusal is reported as one even if the id in it differs from
  // the one asked for.
  if (status.state == "failed" && status.errorCode == hp::jobOperationRefusedCode)
    return PrivilegedHelperClientError::physicalScanRefused(*status.errorCode);
  if (text(status.jobId) != jobId)
    return PrivilegedHelperClientError::of(PrivilegedHelperClientError::Case::unsafePhysicalScanResponse);
  return reply;
}

Task<ScanReply> scanJobCall(AppModel& model, QString jobId, hp::Operation operation) {
  const std::string job = jobId.toStdString();
  // The id is captured as a copy for the worker. Any operation other than cancel or resume falls
  // through to a plain status query, which changes nothing in the job.
  auto ask = [job, operation](PrivilegedHelperClient& client) -> ScanReply {
    switch (operation) {
      case hp::Operation::cancelPhysicalScan:
        return client.cancelPhysicalScan(job);
      case hp::Operation::resumePhysicalScan:
        return client.resumePhysicalScan(job);
      default:
        return client.physicalScanStatus(job);
    }
  };
  auto call = helperTask(jobWorkflowParts(model).helperClient, ask);
  ScanReply reply = co_await std::move(call);
  co_return aboutJob(std::move(reply), jobId);
}

// One job's loop: a query one interval after the previous reply. A sleep cut short by a newer
// loop still ends in one query, whose reply is merged.
Task<void> pollScan(AppModel& model, QString jobId) {
  const CancellationToken token = co_await current_token();
  for (;;) {
    if (token.cancelled()) co_return;
    (void)co_await sleep_for(physicalJobPollInterval);
    const ScanReply reply = co_await scanJobCall(model, jobId, hp::Operation::physicalScanStatus);
    if (!reply.ok()) {
      // The mark stays until upsertPhysicalScan merges a reply for this job. The loop ends here
      // and does not retry, so following the job again takes a new startPhysicalScanPolling.
      model.edit<AppModel::Property::helperJobsOutOfReach>([&](model_rows::Texts& ids) { ids.insert(jobId); });
      model.setGlobalError(localized("Fysieke scanstatus kon niet worden vernieuwd: %@", reply.error().description()));
      co_return;
    }
    upsertPhysicalScan(model, reply.value());
    // The end is judged after the merge, so the final state reaches the model before the loop
    // stops. A replaced loop leaves here too, after its last reply.
    if (scanEnded(reply.value().state) || token.cancelled()) co_return;
  }
}

}  // namespace

Task<void> startSelectedPhysicalScan(AppModel& model, std::optional<QString> extendScanJobId) {
  if (model.isStartingPhysicalScan()) co_return;
  const std::optional<QString> identity = model.selectedPhysicalDeviceIdentity();
  if (listedDevice(model, identity) == nullptr) {
    model.setGlobalError(localized("Kies eerst de fysieke schijf die je wilt scannen."));
    co_return;
  }
  if (!preflightUsable(model, *identity)) {
    co_await preflightSelectedPhysicalDevice(model);
    // The preflight reports through the model, not through a return value, so the same test is
    // made again, for the disk chosen at the start.
    if (!preflightUsable(model, *identity)) {
      // An error already showing is kept, since it may tell more than this general text.
      if (!model.globalError())
        model.setGlobalError(localized("De automatische veiligheidscontrole van de schijf is niet geslaagd."));
      co_return;
    }
  }
  const std::optional<HelperGateFailure> gate = co_await ensurePrivilegedHelperForPhysicalScan(model);
  if (gate) {
    model.setGlobalError(gate->description());
    co_return;
  }
  // The preflight and the helper gate both wait, and meanwhile the user may have chosen another
  // disk or the list may have changed. The test reads the current selection, not the `identity`
  // taken at the top.
  if (!selectionStillHolds(model)) {
    model.setGlobalError(localized("Controleer de geselecteerde fysieke schijf vlak vóór de scan."));
    co_return;
  }

  model.setIsStartingPhysicalScan(true);
  model.setGlobalError(std::nullopt);
  model.setGlobalErrorOffersRemovableVolumeSettings(false);
  // Copied, because the request outlives this step. The lookup cannot give null:
  // selectionStillHolds has just found the device and nothing has waited since.
  const PhysicalDeviceDescriptor device = *listedDevice(model, model.selectedPhysicalDeviceIdentity());
  std::optional<std::string> extend;
  if (extendScanJobId) extend = extendScanJobId->toStdString();
  const hp::HelperPhysicalScanStartRequest request = hp::HelperPhysicalScanStartRequest::make(
      device.identitySha256, device.sizeBytes, device.logicalSectorSizeBytes, true, true, true, extend);
  auto begin = [request](PrivilegedHelperClient& client) { return client.startPhysicalScan(request); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, begin);
  const ScanReply reply = co_await std::move(call);
  if (reply.ok()) {
    const QString jobId = text(reply.value().jobId);
    // Merged before it is selected, so the selection refers to a job that is already in the list.
    // Polling begins last, on a job the model knows.
    upsertPhysicalScan(model, reply.value());
    model.setSelectedPhysicalScanJobId(jobId);
    model.setNotice(localized(
        "De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde "
        "systeemopslag."));
    startPhysicalScanPolling(model, jobId);
  } else if (reply.error().is(PrivilegedHelperClientError::Case::physicalScanRefused) &&
             meansDiskAccessDenied(reply.error().clientError()->payload())) {
    // Lack of disk access brings back the access step and the disk picker; globalError stays empty
    // in this case.
    model.setNeedsFullDiskAccess(true);
    model.setFullDiskAccessDone(false);
    model.setSimpleShowDiskPicker(true);
  } else {
    model.setGlobalError(localized("De fysieke scan kon niet starten: %@", reply.error().description()));
  }
  // No branch since the flag was set returns early, so each outcome of the start comes past this
  // line.
  model.setIsStartingPhysicalScan(false);
}

Task<void> refreshPhysicalScanJobs(AppModel& model) {
  const auto& state = model.privilegedHelperState();
  if (!state || !state->connectionVerified) co_return;
  const bool turn = co_await enterHelperListing(model);
  if (!turn) co_return;
  auto list = [](PrivilegedHelperClient& client) { return client.listPhysicalScans(); };
  auto call = helperTask(jobWorkflowParts(model).helperClient, list);
  const HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> listed = co_await std::move(call);
  // The turn is given back before the outcome is looked at, so a failed listing cannot hold up the
  // next one.
  leaveHelperListing(model);
  if (!listed.ok()) {
    model.setGlobalError(localized("Fysieke scanstatus kon niet worden gelezen: %@", listed.error().description()));
    co_return;
  }
  const std::vector<hp::HelperPhysicalScanStatusResponse>& jobs = listed.value();
  // Replaces the list without upsertPhysicalScan, so a job listed as failed or completed sets off
  // neither the disconnect record nor the wizard's finish.
  model.setPhysicalScanJobs(jobs);
  for (const auto& job : jobs)
    if (!scanEnded(job.state)) startPhysicalScanPolling(model, text(job.jobId));
  // `jobs` refers to the reply held in this coroutine, not to the model's list, so the loop stays
  // valid when polling changes that list during the waits.
  for (const auto& job : jobs) {
    if (job.state != "completed") continue;
    co_await refreshPhysicalExtractions(model, text(job.jobId));
  }
}

void upsertPhysicalScan(AppModel& model, const hp::HelperPhysicalScanStatusResponse& status) {
  const QString jobId = text(status.jobId);
  // Stays empty for a job not listed before. An empty value equals no state name, so a job first
  // seen as failed is not taken for a disk that fell away just now.
  std::optional<std::string> before;
  model.edit<AppModel::Property::physicalScanJobs>([&](model_rows::ScanJobs& jobs) {
    auto known = std::find_if(jobs.begin(), jobs.end(), [&](const auto& job) { return job.jobId == status.jobId; });
    if (known != jobs.end()) {
      before = known->state;
      *known = status;
    } else {
      jobs.insert(jobs.begin(), status);
    }
  });
  model.edit<AppModel::Property::helperJobsOutOfReach>([&](model_rows::Texts& ids) { ids.erase(jobId); });
  const PhysicalScanActivity::Date now = model.scheduler().wallNow();
  observeScanStatus(model, status, now);

  const QString disk = text(status.physicalDeviceIdentitySha256);
  // Only the step from preparing or running to failed counts: running then failed is recorded,
  // while a second failed reply finds `before` already failed and is not. A disk in the ejected
  // set is left out.
  if (status.state == "failed" && status.errorCode == "source_disconnected" &&
      (before == "preparing" || before == "running") && !model.ejectedSourceIdentities().contains(disk))
    noteSourceFellAway(model, disk, now);

  if (status.state == "completed" && model.simpleAutomaticPreviewScanID() == jobId) {
    // Cleared before the finish is started, so a second completed reply for the same job finds no
    // match and starts nothing.
    model.setSimpleAutomaticPreviewScanID(std::nullopt);
    // Armed only by the wizard, which fills the slot.
    const auto& finish = model.operations().simpleFinishSearch;
    if (finish) model.setSimpleAutomaticPreviewTask(start(&model, model.scheduler(), finish(model, jobId)));
  }
}

void startPhysicalScanPolling(AppModel& model, const QString& jobId) {
  // pollScan does not remove its own entry, so the handle found here may belong to a loop that has
  // already ended. A loop still running is cancelled before the new one takes its place in the
  // map.
  if (const auto old = model.physicalScanPollTasks().find(jobId); old != model.physicalScanPollTasks().end())
    old->second.cancel();
  const TaskHandle loop = start(&model, model.scheduler(), pollScan(model, jobId));
  model.edit<AppModel::Property::physicalScanPollTasks>([&](model_rows::TextToTask& tasks) { tasks[jobId] = loop; });
}

Task<void> cancelPhysicalScan(AppModel& model, QString jobId) {
  const ScanReply reply = co_await scanJobCall(model, jobId, hp::Operation::cancelPhysicalScan);
  if (!reply.ok()) {
    model.setGlobalError(localized("Annuleren is mislukt: %@", reply.error().description()));
    co_return;
  }
  // Only the reply is merged; a state that is not yet final leaves the job to its poll loop.
  upsertPhysicalScan(model, reply.value());
}

Task<void> resumePhysicalScan(AppModel& model, QString jobId) {
  const ScanReply reply = co_await scanJobCall(model, jobId, hp::Operation::resumePhysicalScan);
  if (!reply.ok()) {
    model.setGlobalError(localized("Hervatten is mislukt: %@", reply.error().description()));
    co_return;
  }
  // Armed before the merge, so a reply that already says completed starts the finish at once.
  // aboutJob has made sure that the id in the reply is `jobId`.
  model.setSimpleAutomaticPreviewScanID(text(reply.value().jobId));
  upsertPhysicalScan(model, reply.value());
  // An earlier loop may have ended with the job's former end state or a failed query, so a new one
  // is started in any case.
  startPhysicalScanPolling(model, jobId);
  model.setNotice(localized("De scan is hervat vanaf het brongebonden checkpoint."));
}

}  // namespace app
