/*
 * Keeps the model's picture of the attached disks in step with what the engine reports. A refresh
 * runs the inventory on a worker, checks it, reads the link speeds, settles the selection and
 * waits for the chosen disk's protection before it words the result. A choice by hand starts its
 * follow-up tasks without waiting for them, and a preflight may go on from the engine to the
 * helper. All results meet in the model, which can change during each co_await, so the order of
 * reads and writes around those points matters.
 */
#include "app/work/jobs/physical_devices.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/core/localization.h"
#include "app/clients/engine/engine_command.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// Engine records hold UTF-8 std::string and the model holds QString; identities are compared only
// after this conversion.
QString text(const std::string& value) { return QString::fromStdString(value); }

// Runs one engine command to its end on a worker (no time-out of its own) through the client's
// command operation, which reads its document (a document that cannot be read is invalidJSON).
template <typename R>
Task<EngineResult<R>> engineDocument(AppModel& model, EngineCommand command) {
  // The caller's own token goes to the worker, so cancelling the awaiting task also reaches the
  // run. The closure holds its own copies of the engine pointer and the command, which keeps both
  // alive for as long as the worker needs them.
  const CancellationToken token = co_await current_token();
  std::shared_ptr<EngineClient> engine = model.sharedEngine();
  auto run = [engine, command]() -> EngineResult<R> { return engine->decode<R>(command); };
  co_return co_await on_worker(run, token);
}

// The known link speeds of `devices`, by identity, read on a worker.
Task<model_rows::Connections> linkSpeedsOf(std::shared_ptr<const LinkSpeedSource> source,
                                           std::vector<PhysicalDeviceDescriptor> devices) {
  // A disk whose speed cannot be read simply has no entry, and without a source the map is empty;
  // neither counts as a failure of the discovery.
  const CancellationToken token = co_await current_token();
  auto read = [source, devices]() {
    model_rows::Connections connections;
    if (!source) return connections;
    for (const PhysicalDeviceDescriptor& device : devices)
      if (auto connection = DriveConnection::read(device.deviceIdentifier, *source))
        connections[text(device.identitySha256)] = *connection;
    return connections;
  };
  co_return co_await on_worker(read, token);
}

bool listed(const std::vector<PhysicalDeviceDescriptor>& devices, const QString& identity) {
  return std::any_of(devices.begin(), devices.end(),
                     [&](const PhysicalDeviceDescriptor& device) { return text(device.identitySha256) == identity; });
}

// The pointer aims into `devices` and is valid only while that vector is neither changed nor
// destroyed; null when the identity is not listed.
const PhysicalDeviceDescriptor* find(const std::vector<PhysicalDeviceDescriptor>& devices, const QString& identity) {
  for (const PhysicalDeviceDescriptor& device : devices)
    if (text(device.identitySha256) == identity) return &device;
  return nullptr;
}

// Starts the protection as a task of its own, for callers that are not coroutines; the refresh
// awaits the same slot instead.
void startProtection(AppModel& model, const PhysicalDeviceDescriptor& device) {
  const auto& protect = model.operations().protectSource;
  Q_ASSERT_X(bool(protect), "physical devices", "the protectSource slot is empty");
  (void)start(&model, model.scheduler(), protect(model, device));
}

// The end of a failed discovery: the detail and its user default, the alert when none is up.
void discoveryFailed(AppModel& model, const QString& description) {
  model.setPhysicalDeviceDiscoveryDetail(localized("Detectie mislukt: %@", description));
  model.setPhysicalDeviceDiscoveryFailed(true);
  model.settings().setText(QString::fromLatin1(lastPhysicalDeviceDiscoveryKey), model.physicalDeviceDiscoveryDetail());
  const QString message = localized("Schijfdetectie is mislukt: %@", description);
  // The message is kept apart from the alert, so that the next refresh can tell by comparison
  // whether the alert showing is its own.
  model.setPhysicalDeviceDiscoveryError(message);
  if (!model.globalError()) model.setGlobalError(message);
  model.setIsDiscoveringPhysicalDevices(false);
}

QString singularDetail() { return localized("Detectie geslaagd: %@ externe fysieke schijf gevonden.", QString("1")); }

QString unsafeContract() {
  return AppModelError{AppModelError::Case::unsafePhysicalDeviceDiscoveryContract, {}}.errorDescription();
}

// Replaces whatever alert is up, unlike a failed discovery, which leaves an earlier alert
// standing.
void preflightFailed(AppModel& model, const QString& description) {
  model.setGlobalError(localized("Schijfcontrole is mislukt: %@", description));
}

}  // namespace

Task<void> refreshPhysicalDevices(AppModel& model) {
  // One discovery at a time. The flag is raised before the first co_await, so a second call on the
  // GUI thread finds it set and returns at once; each exit after that has to lower it again.
  if (model.isDiscoveringPhysicalDevices()) co_return;
  model.setIsDiscoveringPhysicalDevices(true);
  // Takes down only the alert that an earlier discovery put up; an alert from elsewhere differs
  // and stays. This must come before the stored error is cleared, or there is nothing left to
  // compare with.
  if (model.globalError() == model.physicalDeviceDiscoveryError()) model.setGlobalError(std::nullopt);
  model.setPhysicalDeviceDiscoveryError(std::nullopt);

  // Named before the co_await: g++ 12 destroys a temporary argument of an awaited call twice.
  const EngineCommand listing(engine_commands::PhysicalDevices{});
  EngineResult<PhysicalDeviceInventory> run = co_await engineDocument<PhysicalDeviceInventory>(model, listing);
  if (!run.ok()) {
    discoveryFailed(model, run.error().description());
    co_return;
  }
  PhysicalDeviceInventory inventory = std::move(run).value();
  if (!acceptsInventory(inventory)) {
    discoveryFailed(model, unsafeContract());
    co_return;
  }

  // Compares the old list with the new one, so it has to run before the list is replaced. A disk
  // counts as fallen away only if it was listed, is now missing, and was neither marked ejected
  // nor is being ejected at this moment.
  const std::optional<QString> selected = model.selectedPhysicalDeviceIdentity();
  if (selected && listed(model.physicalDevices(), *selected) && !listed(inventory.devices, *selected) &&
      !model.ejectedSourceIdentities().contains(*selected) && !model.simpleEjecting())
    noteSourceFellAway(model, *selected, model.scheduler().wallNow());
  model.setPhysicalDevices(inventory.devices);

  const JobWorkflowParts parts = jobWorkflowParts(model);
  model_rows::Connections connections = co_await linkSpeedsOf(parts.linkSpeeds, inventory.devices);
  model.setDriveConnections(std::move(connections));

  // An ejected mark lasts only while the disk stays listed. Once a refresh no longer finds the
  // disk the mark goes, so a later refresh that finds it attached again treats it like any other
  // disk. The fall-away check above still needs the mark, hence this order.
  model.edit<AppModel::Property::ejectedSourceIdentities>([&](model_rows::Texts& ejected) {
    std::erase_if(ejected, [&](const QString& identity) { return !listed(inventory.devices, identity); });
  });

  // The selection stays while its disk is listed; a single disk the user never released is
  // chosen for them.
  std::optional<QString> chosen;
  // Read again rather than reusing `selected`: the user may have picked another disk while the
  // link speeds were being read.
  const std::optional<QString> before = model.selectedPhysicalDeviceIdentity();
  if (before && listed(inventory.devices, *before)) {
    chosen = before;
  } else if (inventory.devices.size() == 1 &&
             !model.releasedSourceIdentities().contains(text(inventory.devices.front().identitySha256))) {
    chosen = text(inventory.devices.front().identitySha256);
  }
  // Also true when the selected disk has gone and nothing replaces it: the selection becomes none,
  // and the preflight and source that belonged to it are dropped too.
  if (chosen != before) {
    model.setSelectedPhysicalDeviceIdentity(chosen);
    model.setPhysicalDevicePreflight(std::nullopt);
    model.setSourceURL(std::nullopt);
  }
  if (chosen && !model.ejectedSourceIdentities().contains(*chosen))
    if (const PhysicalDeviceDescriptor* device = find(inventory.devices, *chosen)) {
      const auto& protect = model.operations().protectSource;
      Q_ASSERT_X(bool(protect), "refreshPhysicalDevices", "the protectSource slot is empty");
      // A copy in this coroutine's frame, which lives until the awaited protection has ended.
      const PhysicalDeviceDescriptor protectedDevice = *device;
      co_await protect(model, protectedDevice);
    }

  const int64_t count = inventory.deviceCount;
  QString detail;
  if (count == 1 && !inventory.devices.empty()) {
    const PhysicalDeviceDescriptor& only = inventory.devices.front();
    const QString name = text(only.mediaName);
    if (chosen == text(only.identitySha256)) {
      model.setNotice(
          localized("%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.", name));
    } else {
      model.setNotice(localized(
          "%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.", name));
    }
    detail = singularDetail();
  } else if (count == 0) {
    model.setNotice(std::nullopt);
    detail = localized("Detectie geslaagd: %@ externe fysieke schijven gevonden.", QString("0"));
  } else {
    const QString number = QString::number(count);
    model.setNotice(localized(
        "%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.",
        number));
    // A count of 1 gets here only when the device list is empty, so there is no name to show; the
    // detail line still uses the singular.
    detail = count == 1 ? singularDetail()
                        : localized("Detectie geslaagd: %@ externe fysieke schijven gevonden.", number);
  }
  model.setPhysicalDeviceDiscoveryDetail(detail);
  model.setPhysicalDeviceDiscoveryFailed(false);
  model.settings().setText(QString::fromLatin1(lastPhysicalDeviceDiscoveryKey), detail);
  // Lowered last, so that the guard also covers the waits for the link speeds and the protection.
  model.setIsDiscoveringPhysicalDevices(false);
}

void selectPhysicalDevice(AppModel& model, const PhysicalDeviceDescriptor& device) {
  if (model.fragmentExport().running() || model.sceneAnalysis().running() || model.simpleRestoring() ||
      model.simplePreviewingGroupId())
    return;
  const QString identity = text(device.identitySha256);
  // Compared before the new identity is stored; choosing the disk that is already selected keeps
  // its session and skips the reset.
  if (model.selectedPhysicalDeviceIdentity() != identity)
    (void)start(&model, model.scheduler(), model.perform(&AppModel::Operations::simpleResetDiskSession));
  model.setSelectedPhysicalDeviceIdentity(identity);
  // An explicit choice overrides both marks: without the ejected mark a refresh protects the disk
  // again, and without the released mark it may pick the disk by itself when it is the only one.
  model.edit<AppModel::Property::ejectedSourceIdentities>([&](model_rows::Texts& ids) { ids.erase(identity); });
  model.edit<AppModel::Property::releasedSourceIdentities>([&](model_rows::Texts& ids) { ids.erase(identity); });
  startProtection(model, device);
  (void)start(&model, model.scheduler(), model.perform(&AppModel::Operations::simpleLoadSession));
  model.setPhysicalDevicePreflight(std::nullopt);
  model.setSourceURL(std::nullopt);
  model.setNotice(localized("%@ geselecteerd op basis van een stabiele schijfidentiteit.", text(device.mediaName)));
}

Task<EngineResult<PhysicalDevicePreflight>> physicalDevicePreflight(AppModel& model, QString identity) {
  // A named local for the same reason as the listing command in the refresh.
  const EngineCommand preflight(engine_commands::PhysicalDevicePreflight{identity.toStdString()});
  co_return co_await engineDocument<PhysicalDevicePreflight>(model, preflight);
}

Task<void> preflightSelectedPhysicalDevice(AppModel& model) {
  const std::optional<QString> selected = model.selectedPhysicalDeviceIdentity();
  if (!selected) {
    model.setGlobalError(localized("Kies eerst een fysieke schijf."));
    co_return;
  }
  EngineResult<PhysicalDevicePreflight> run = co_await physicalDevicePreflight(model, *selected);
  if (!run.ok()) {
    preflightFailed(model, run.error().description());
    co_return;
  }
  const PhysicalDevicePreflight report = std::move(run).value();
  // Nothing from the report reaches the model until it passes this check.
  if (!acceptsPreflight(report)) {
    preflightFailed(model, unsafeContract());
    co_return;
  }
  model.setPhysicalDevicePreflight(report);
  // Refreshes the matching list entry with the newer descriptor; a disk that is not in the list is
  // not added.
  if (report.device && listed(model.physicalDevices(), text(report.device->identitySha256))) {
    model.edit<AppModel::Property::physicalDevices>([&](model_rows::Devices& devices) {
      for (PhysicalDeviceDescriptor& device : devices)
        if (device.identitySha256 == report.device->identitySha256) device = *report.device;
    });
  }

  const auto& state = model.privilegedHelperState();
  // Without a known helper state this is false, and the preflight ends with the engine's answer
  // alone.
  const bool helperMayOpen = state && state->canVerifyPhysicalReadOnlyOpen();
  const bool ready = report.status == kPreflightReady;
  if (ready && report.device && helperMayOpen) {
    // The request carries the identity, size and sector size from the report just accepted, not
    // from the older list entry.
    const hp::HelperReadOnlyOpenRequest request = hp::HelperReadOnlyOpenRequest::make(
        report.device->identitySha256, report.device->sizeBytes, report.device->logicalSectorSizeBytes, true);
    auto open = [request](PrivilegedHelperClient& client) { return client.verifyReadOnlyOpen(request); };
    auto call = helperTask(jobWorkflowParts(model).helperClient, open);
    const HelperOutcome<hp::HelperReadOnlyOpenResponse> reply = co_await std::move(call);
    if (!reply.ok()) {
      preflightFailed(model, reply.error().description());
      co_return;
    }
    // Both halves must hold: a reply that confirms the open but also reports source writes is
    // refused just like one that confirms nothing.
    if (!reply.value().readOnlyOpenVerified || reply.value().sourceWritesPerformed) {
      preflightFailed(model,
                      PrivilegedHelperClientError::of(PrivilegedHelperClientError::Case::unsafeReadOnlyOpenResponse)
                          .errorDescription());
      co_return;
    }
  }

  // Each helper failure has returned by now, so the same three conditions here mean that the
  // read-only open was confirmed. A ready disk without a usable helper falls to the next, weaker
  // notice.
  if (ready && report.device && helperMayOpen) {
    model.setNotice(localized(
        "De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul "
        "mediabytes gelezen en nul bronwrites uitgevoerd."));
  } else if (ready) {
    model.setNotice(localized("Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan."));
  } else if (report.status == kPreflightVolumesMounted) {
    model.setNotice(
        localized("Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan."));
  } else if (report.status == kPreflightDeviceNotPresent) {
    model.setNotice(localized("De geselecteerde schijf is niet meer aangesloten."));
  } else {
    model.setNotice(localized("De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen."));
  }
}

}  // namespace app
