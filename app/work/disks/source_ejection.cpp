/*
 * Ejects the wizard's chosen disk after stopping the app's own reads and confirming which device
 * it is. simpleEjectSource ends the previews and hands over to ejectSteps, which stops the scan,
 * suspends protection if it was on, makes the helper let go, compares the helper's device name
 * with a fresh engine inventory and only then calls the disk tool. The first step to fail ends the
 * sequence with its text; simpleEjectSource then protects the disk again if it was protected and
 * shows that text. The model's simpleEjecting flag spans the run and keeps a second one out.
 */
#include "app/work/disks/source_ejection.h"

#include <optional>
#include <string>
#include <utility>

#include "app/base/core/localization.h"
#include "app/clients/engine/engine_command.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/disks/source_protection_model.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/sessions/session_saving.h"
#include "app/clients/disks/disk_control.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

namespace hp = helper_protocol;

// Installing and looking up the parts must use this same key, or an installed replacement is not
// found.
const QString kPartsName = QStringLiteral("app.sourceEjectionParts");

// A failed step: the whole text `globalError` shows.
using Failure = std::optional<QString>;

QString text(const std::string& value) { return QString::fromStdString(value); }

// The states in which a scan still reads the disk (or is winding down) and is waited for.
bool scanStillReading(const std::string& state) {
  return state == "preparing" || state == "running" || state == "cancelling";
}

// The result points into the model's job list, so don't keep it across a co_await; stopScan looks
// the job up again after each sleep.
const ScanStatus* scanJob(const AppModel& model, const std::string& jobId) {
  for (const ScanStatus& job : model.physicalScanJobs())
    if (job.jobId == jobId) return &job;
  return nullptr;
}

// Puts the code behind the sentence, as in "… opnieuw. [protection_suspend_failed]".
QString withCode(const QString& sentence, const QString& code) {
  return sentence + QStringLiteral(" [") + code + QStringLiteral("]");
}

QString cancelledText() { return localized("Geannuleerd"); }

// Whether the engine's fresh inventory says that `helperDisk` is still the disk being ejected.
bool confirmedByInventory(const PhysicalDeviceInventory& inventory, const PhysicalDeviceDescriptor& disk,
                          const std::string& helperDisk) {
  if (inventory.schemaVersion != 1) return false;
  // An inventory counts as evidence only if it reports that it was read-only, opened no source and
  // started no scan.
  if (!inventory.safety.discoveryIsReadOnly || inventory.safety.sourceOpened || inventory.safety.scanStarted)
    return false;
  const PhysicalDeviceDescriptor* match = nullptr;
  // The walk goes on after a match, because a later disk with the same identity must turn the
  // answer into false.
  for (const PhysicalDeviceDescriptor& listed : inventory.devices) {
    if (listed.identitySha256 != disk.identitySha256) continue;
    if (match != nullptr) return false;  // two disks answer to one identity: neither is sure
    match = &listed;
  }
  // Identity alone is not enough: if the helper held "sdb" and the inventory now lists that
  // identity as "sdc", the answer is false and nothing is ejected.
  return match != nullptr && match->deviceIdentifier == helperDisk && match->sizeBytes == disk.sizeBytes;
}

// Cancels the wizard's scan when it still reads and waits, a step at a time, for it to end.
Task<Failure> stopScan(AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  if (scan == nullptr || !scanStillReading(scan->state)) co_return std::nullopt;
  // Copied because `scan` points into the model's list, which can change during the awaits below.
  const std::string jobId = scan->jobId;
  // Its own failure lands in globalError; the eject goes on.
  co_await cancelPhysicalScan(model, text(jobId));
  // When the waits run out the result is still "no failure": the eject moves on to the helper's
  // release, which can refuse by itself.
  for (int wait = 0; wait < ejectScanWaits; ++wait) {
    const ScanStatus* job = scanJob(model, jobId);
    if (job == nullptr || !scanStillReading(job->state)) break;
    const bool slept = co_await sleep_for(ejectScanWaitStep);
    if (!slept) co_return cancelledText();
  }
  co_return std::nullopt;
}

// The helper lets go of its own reads; the kernel name of the whole disk it held, or the failure.
Task<common::Result<std::string, QString>> releaseHelperReads(AppModel& model, const PhysicalDeviceDescriptor& disk) {
  const PrivilegedHelperClient::Options options = jobWorkflowParts(model).helperClient;
  const std::string identity = disk.identitySha256;
  const uint64_t size = disk.sizeBytes;
  auto release = [identity, size](PrivilegedHelperClient& client) { return client.releaseSource(identity, size); };
  auto call = helperTask(options, release);
  const HelperOutcome<hp::HelperSourceReleaseResponse> reply = co_await std::move(call);
  if (!reply.ok()) co_return reply.error().description();
  const hp::HelperSourceReleaseResponse& released = reply.value();
  // A release without a device name counts as refused too, since the inventory check and the disk
  // tool both need that name.
  if (!released.released || !released.deviceIdentifier) {
    const QString code = text(released.errorCode.value_or(std::string(hp::releaseRefusedCode)));
    co_return withCode(
        localized("De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw."),
        code);
  }
  co_return *released.deviceIdentifier;
}

Task<EngineResult<PhysicalDeviceInventory>> engineInventory(AppModel& model) {
  const CancellationToken token = co_await current_token();
  // The work holds its own share of the engine, so the engine stays alive while the worker uses it
  // and the model is not touched from there.
  std::shared_ptr<EngineClient> engine = model.sharedEngine();
  const EngineCommand command(engine_commands::PhysicalDevices{});
  auto run = [engine, command]() -> EngineResult<PhysicalDeviceInventory> {
    return engine->decode<PhysicalDeviceInventory>(command);
  };
  co_return co_await on_worker(run, token);
}

Task<DiskControl::Outcome> ejectWithDiskTool(AppModel& model, QString helperDisk) {
  const CancellationToken token = co_await current_token();
  const std::shared_ptr<const DiskControl> disks = sourceEjectionParts(model).diskControl;
  // Missing disk control is given as a refusal, so the caller handles it like any other failed
  // eject.
  if (!disks) co_return DiskControl::Refusal{QStringLiteral("diskutil_start_failed")};
  auto eject = [disks, helperDisk] { return disks->run(QStringLiteral("eject"), helperDisk); };
  co_return co_await on_worker(eject, token);
}

// The eject from the scan on, up to the disk tool: nothing when the disk is off, else the failure.
Task<Failure> ejectSteps(AppModel& model, PhysicalDeviceDescriptor disk, bool wasProtected) {
  // Cancellation is checked between steps, so a cancelled eject stops before the next one begins.
  // There is no check after the disk tool: once the disk is off, the run counts as a success.
  const CancellationToken token = co_await current_token();
  const Failure scanStopped = co_await stopScan(model);
  if (scanStopped) co_return scanStopped;
  if (token.cancelled()) co_return cancelledText();

  if (wasProtected) {
    model.setSimpleEjectStatus(localized("Keeping the disk protected while it ejects…"));
    const PrivilegedHelperClient::Options options = jobWorkflowParts(model).helperClient;
    // Comes before the helper's release and the eject; if it fails, neither is tried.
    const bool suspended = co_await suspendSourceProtectionForEject(model, disk, options);
    if (!suspended)
      co_return withCode(localized("Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen "
                                   "beschermd; probeer opnieuw."),
                         QStringLiteral("protection_suspend_failed"));
  }

  model.setSimpleEjectStatus(localized("Waiting for disk reads to stop…"));
  const common::Result<std::string, QString> released = co_await releaseHelperReads(model, disk);
  if (!released.ok()) co_return released.error();
  const std::string helperDisk = released.value();
  if (token.cancelled()) co_return cancelledText();

  const EngineResult<PhysicalDeviceInventory> inventory = co_await engineInventory(model);
  if (!inventory.ok()) co_return inventory.error().description();
  // A device name can pass to another disk, so it is confirmed here, after the helper has let go
  // and before the name reaches the disk tool.
  if (!confirmedByInventory(inventory.value(), disk, helperDisk))
    co_return DiskControl::ejectFailureMessage({QStringLiteral("identity_not_reconfirmed")});
  if (token.cancelled()) co_return cancelledText();

  model.setSimpleEjectStatus(localized("Ejecting disk…"));
  const DiskControl::Outcome ejected = co_await ejectWithDiskTool(model, text(helperDisk));
  if (!ejected.ok()) co_return DiskControl::ejectFailureMessage(ejected.error());
  co_return std::nullopt;
}

// Both outcomes of simpleEjectSource end here; without it the flag would stay set and every later
// eject would return at once.
void ended(AppModel& model) {
  model.setSimpleEjecting(false);
  model.setSimpleEjectStatus(std::nullopt);
}

}  // namespace

SourceEjectionParts SourceEjectionParts::system() {
  SourceEjectionParts parts;
  parts.diskControl = std::make_shared<const DiskControl>(DiskControl::system());
  return parts;
}

void installSourceEjectionParts(AppModel& model, SourceEjectionParts parts) {
  model_parts::install(model, kPartsName, std::move(parts));
}

// The function passed along makes the system's parts, the default when none were installed for
// this model.
const SourceEjectionParts& sourceEjectionParts(AppModel& model) {
  return model_parts::installed<SourceEjectionParts>(model, kPartsName,
                                                     [](AppModel&) { return SourceEjectionParts::system(); });
}

Task<void> simpleEjectSource(AppModel& model) {
  if (model.fragmentExport().running() || model.simpleEjecting() || model.simpleRestoring()) co_return;
  const PhysicalDeviceDescriptor* chosen = simpleSelectedDevice(model);
  if (chosen == nullptr) co_return;
  // Taken once: the eject goes on with this disk even when the list changes meanwhile.
  const PhysicalDeviceDescriptor disk = *chosen;
  const QString identity = text(disk.identitySha256);

  // No co_await lies between the check of this flag and setting it, so a second call on the same
  // thread cannot slip in between.
  model.setSimpleEjecting(true);
  model.setSimpleEjectStatus(localized("Stopping disk activity…"));
  simpleSaveSession(model);

  // Both handles are taken before the cancel, so the awaits below wait for the tasks that were
  // running, whatever the cancel does to the model's handles.
  const TaskHandle automaticPreview = model.simpleAutomaticPreviewTask();
  const TaskHandle preview = model.simplePreviewTask();
  simpleCancelPreview(model);
  co_await preview;
  co_await automaticPreview;

  // Remembered now because ejectSteps suspends the protection; the failure path and the closing
  // notice both need the state from before.
  const bool wasProtected = model.protectedSourceIdentities().contains(identity);
  const Failure failure = co_await ejectSteps(model, disk, wasProtected);
  if (failure) {
    // Protection is asked for again after any failure, even one before the suspension, such as a
    // cancelled wait for the scan. The error is set afterwards, so its text is the last one
    // written.
    if (wasProtected) {
      const PrivilegedHelperClient::Options options = jobWorkflowParts(model).helperClient;
      co_await protectSource(model, disk, options);
    }
    model.setGlobalError(*failure);
    ended(model);
    co_return;
  }

  // Recorded before the refresh, so the identity is already marked as ejected when the new disk
  // list comes in.
  model.edit<AppModel::Property::ejectedSourceIdentities>([&](model_rows::Texts& ejected) { ejected.insert(identity); });
  co_await refreshPhysicalDevices(model);
  // The name comes from the copy made at the start, as the refreshed list may no longer hold the
  // disk.
  const QString name = text(disk.mediaName);
  model.setNotice(wasProtected ? localized("%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde "
                                           "voorbeelden blijven behouden. De schijf blijft beschermd en opent de "
                                           "volgende keer weer alleen-lezen.",
                                           name)
                               : localized("%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde "
                                           "voorbeelden blijven behouden.",
                                           name));
  ended(model);
}

}  // namespace app
