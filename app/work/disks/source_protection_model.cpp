/*
 * Sends source-protection requests to the helper and writes the replies into the model's rows. The
 * disk operations build a request, pass it through sendRequest and let the reply's protected disks
 * replace the model's whole list; a failed call leaves that list as it was. The connect window is
 * kept by a loop that reaches the helper through the model's request function instead. Loops of
 * several callers are chained through the run handle stored on the model. Both paths write the
 * same protected list, so a window renewal can replace what a disk operation set, and the other
 * way round.
 */
#include "app/work/disks/source_protection_model.h"

#include <algorithm>
#include <utility>

#include "app/base/core/localization.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/model/app_model.h"

namespace app {

namespace {

using Action = hp::HelperSourceProtectionRequest::Action;
using Reply = HelperOutcome<hp::HelperSourceProtectionResponse>;

Task<Reply> sendRequest(PrivilegedHelperClient::Options options, hp::HelperSourceProtectionRequest request) {
  auto send = [request](PrivilegedHelperClient& client) { return client.sourceProtection(request); };
  auto task = helperTask(std::move(options), send);
  Reply reply = co_await std::move(task);
  // The client leaves window volumes to their users: names that are no kernel volume name
  // never reach the model's lists (they are shown and sent back to the helper).
  if (reply && reply.value().windowVolumes) {
    // One bad name turns the whole reply into a failure, so callers also drop the protected disks
    // and the error code that came with it.
    for (const auto& volume : *reply.value().windowVolumes)
      if (!hp::HelperSourceProtectionRequest::validVolumeName(volume))
        co_return HelperClientFailure(PrivilegedHelperClientError::of(PrivilegedHelperClientError::Case::unsafePhysicalScanResponse));
  }
  co_return reply;
}

// Carries the disk's identity together with its size. The two empty arguments are the window
// seconds and the volume name, which the connect-window and free-volume requests fill instead.
hp::HelperSourceProtectionRequest deviceRequest(Action action, const PhysicalDeviceDescriptor& device) {
  return hp::HelperSourceProtectionRequest::make(action, device.identitySha256, device.sizeBytes, std::nullopt,
                                                 std::nullopt);
}

std::set<QString> identitiesOf(const hp::HelperSourceProtectionResponse& reply) {
  std::set<QString> identities;
  for (const auto& source : reply.protectedSources) identities.insert(QString::fromStdString(source.identity));
  return identities;
}

QStringList volumesOf(const std::vector<std::string>& volumes) {
  QStringList list;
  for (const auto& volume : volumes) list.append(QString::fromStdString(volume));
  return list;
}

QString protectionFailedText() {
  return localized("De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.");
}

// The message a protect reply's error code gives; nothing without a code.
std::optional<QString> protectionMessage(const std::optional<std::string>& errorCode) {
  if (!errorCode) return std::nullopt;
  if (*errorCode == hp::volumeBusyCode)
    return localized(
        "Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en "
        "vensters van deze schijf en kies Vernieuw.");
  if (*errorCode == hp::noVolumeIdentityCode)
    return localized(
        "Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest "
        "hem rechtstreeks.");
  // An error code without a text of its own gives the same general message as a call that failed.
  return protectionFailedText();
}

// One connect-window request through `request`, or the standard one when it is empty.
Task<std::optional<ConnectWindowAnswer>> askConnectWindow(AppModel& model, int64_t seconds) {
  // Read from the model at each request, so a request function installed while the loop runs is
  // used from the next request on.
  ConnectWindowRequest request = model.connectWindowRequest();
  if (!request) request = standardConnectWindowRequest();
  auto asked = request(model, seconds);
  co_return co_await std::move(asked);
}

Task<std::optional<ConnectWindowAnswer>> requestConnectWindow(PrivilegedHelperClient::Options options,
                                                              int64_t seconds) {
  const auto request = hp::HelperSourceProtectionRequest::make(Action::connectWindow, std::nullopt, std::nullopt,
                                                               seconds, std::nullopt);
  const Reply reply = co_await sendRequest(std::move(options), request);
  if (!reply || reply.value().errorCode) co_return std::nullopt;
  // Closing needs no end time: the window is shut.
  if (seconds != 0 && !reply.value().connectWindowUntil) co_return std::nullopt;
  // A reply without a volume list counts as an empty one, so the loop then clears the model's row
  // instead of keeping old names.
  co_return ConnectWindowAnswer(identitiesOf(reply.value()),
                                volumesOf(reply.value().windowVolumes.value_or(std::vector<std::string>{})));
}

// Bootstrapping need not have finished: having begun is enough once the helper is verified.
bool modelReady(const AppModel& model) {
  return (model.bootstrapCompleted() || model.isBootstrapping()) && helperConnectionVerified(model);
}

Task<void> connectWindowLoop(AppModel& model) {
  const CancellationToken token = co_await current_token();
  Scheduler& scheduler = co_await current_scheduler();
  int loopGeneration = model.helperGeneration();
  auto lastRequest = scheduler.now();
  bool requested = false;
  model.setConnectWindowKept(true);
  while (!token.cancelled()) {
    const auto step = std::min(model.connectWindowPollInterval(), model.connectWindowWaitInterval());
    if (!modelReady(model)) {
      // `requested` keeps its value here, so a window asked for earlier is still closed on cancel.
      // Marking the window closed also makes the request stale, so a returning helper is asked at
      // once, whatever the renewal time says.
      model.setConnectWindowOpen(false);
      const bool slept = co_await sleep_for(step);
      (void)slept;
      continue;
    }
    // Tested once per wait phase, so renewals fall on phase ends. With a 3 s poll interval, a 5 s
    // renewal and instant replies, a request sent at 0 s is still fresh at 3 s and is repeated at
    // 6 s.
    const bool fresh = model.connectWindowOpen() && loopGeneration == model.helperGeneration() &&
                       scheduler.now() - lastRequest < model.connectWindowRenewal();
    if (!fresh) {
      // Generation and time are taken before the await. A helper replaced while the request is
      // under way then no longer matches, which skips the wait phase and asks the new one; the
      // renewal time counts from sending, not from the reply.
      loopGeneration = model.helperGeneration();
      lastRequest = scheduler.now();
      const std::optional<ConnectWindowAnswer> answer = co_await askConnectWindow(model, connectWindowSeconds);
      if (answer) {
        model.setProtectedSourceIdentities(answer->protectedIdentities);
        model.setReadOnlyWindowVolumes(answer->readOnlyVolumes);
        model.setConnectWindowOpen(true);
      } else {
        // A closed window is not fresh, so a refused request is repeated after one wait phase
        // without waiting for the renewal time.
        model.setConnectWindowOpen(false);
      }
      model.setConnectWindowAskedOf(loopGeneration);
      requested = true;
    }
    // The wait phase: ends early when the helper is replaced or registered meanwhile.
    const auto waitStart = scheduler.now();
    // Readiness is not looked at here, so a helper that falls away shows as closed only when the
    // phase ends. The last step may overrun: a 100 ms phase in 30 ms steps takes 120 ms.
    while (!token.cancelled() && loopGeneration == model.helperGeneration() &&
           scheduler.now() - waitStart < model.connectWindowPollInterval()) {
      const auto waitStep = std::min(model.connectWindowPollInterval(), model.connectWindowWaitInterval());
      const bool slept = co_await sleep_for(waitStep);
      (void)slept;
    }
  }
  if (requested) {
    // Closing is asked even after a refused request: the helper may have opened it anyway.
    const std::optional<ConnectWindowAnswer> closed = co_await askConnectWindow(model, 0);
    (void)closed;
  }
  model.setConnectWindowOpen(false);
  model.setConnectWindowKept(false);
  model.setConnectWindowAskedOf(std::nullopt);
  // The protected identities stay, because protection outlasts the window; the volume names belong
  // to the window and go with it.
  model.setReadOnlyWindowVolumes({});
}

// Waits for the loop before it (without cancelling it), then runs its own unless cancelled
// meanwhile.
Task<void> chainedConnectWindowLoop(AppModel& model, TaskHandle previous) {
  co_await previous;
  const CancellationToken token = co_await current_token();
  // Cancelled while still queued: no request is sent, and the rows stay as the previous loop left
  // them.
  if (token.cancelled()) co_return;
  co_await connectWindowLoop(model);
}

}  // namespace

bool helperConnectionVerified(const AppModel& model) {
  const auto& state = model.privilegedHelperState();
  return state && state->connectionVerified;
}

Task<void> protectSource(AppModel& model, PhysicalDeviceDescriptor device, PrivilegedHelperClient::Options options) {
  if (!helperConnectionVerified(model)) {
    model.setSourceProtectionMessage(std::nullopt);
    co_return;
  }
  auto request = deviceRequest(Action::protect, device);
  const Reply reply = co_await sendRequest(std::move(options), std::move(request));
  if (!reply) {
    model.setSourceProtectionMessage(protectionFailedText());
    co_return;
  }
  model.setProtectedSourceIdentities(identitiesOf(reply.value()));
  // Without an error code this is empty and clears the message of an earlier attempt.
  model.setSourceProtectionMessage(protectionMessage(reply.value().errorCode));
}

Task<void> releaseSourceProtection(AppModel& model, PhysicalDeviceDescriptor device,
                                   PrivilegedHelperClient::Options options) {
  auto request = deviceRequest(Action::release, device);
  const Reply reply = co_await sendRequest(std::move(options), std::move(request));
  // Without a reply the disk stays listed as protected and is not noted as released.
  if (!reply) co_return;
  // A release the helper refuses (not protected) still leaves the disk unprotected.
  model.setProtectedSourceIdentities(identitiesOf(reply.value()));
  model.setSourceProtectionMessage(std::nullopt);
  QString identity = QString::fromStdString(device.identitySha256);
  co_await noteSourceReleased(model, std::move(identity));
}

Task<bool> suspendSourceProtectionForEject(AppModel& model, PhysicalDeviceDescriptor device,
                                           PrivilegedHelperClient::Options options) {
  auto request = deviceRequest(Action::suspendForEject, device);
  const Reply reply = co_await sendRequest(std::move(options), std::move(request));
  if (!reply) co_return false;
  model.setProtectedSourceIdentities(identitiesOf(reply.value()));
  // The list was just replaced from this reply, so the count tests what the helper now reports. An
  // open eject window is not enough if this disk is missing from it.
  co_return !reply.value().errorCode && reply.value().ejectWindowUntil &&
      model.protectedSourceIdentities().count(QString::fromStdString(device.identitySha256)) == 1;
}

Task<void> freeReadOnlyVolume(AppModel& model, QString volume, PrivilegedHelperClient::Options options) {
  const auto request = hp::HelperSourceProtectionRequest::make(Action::freeWindowVolume, std::nullopt, std::nullopt,
                                                               std::nullopt, volume.toStdString());
  const Reply reply = co_await sendRequest(std::move(options), request);
  if (!reply) co_return;
  if (reply.value().windowVolumes) {
    model.setReadOnlyWindowVolumes(volumesOf(*reply.value().windowVolumes));
  } else {
    // Without a list in the reply, just the named volume is struck from the model's own.
    QStringList volumes = model.readOnlyWindowVolumes();
    volumes.removeAll(volume);
    model.setReadOnlyWindowVolumes(std::move(volumes));
  }
}

Task<void> noteSourceReleased(AppModel& model, QString identity) {
  // Recorded before the selection is compared, so releasing a disk that is not selected is
  // remembered too.
  model.edit<AppModelProperty::releasedSourceIdentities>([&](auto& released) { released.insert(identity); });
  if (model.selectedPhysicalDeviceIdentity() != identity) co_return;
  // Awaited while the selection is still set; the rows that name the disk are cleared afterwards.
  co_await model.perform(&AppModel::Operations::simpleResetDiskSession);
  model.setSelectedPhysicalDeviceIdentity(std::nullopt);
  model.setPhysicalDevicePreflight(std::nullopt);
  model.setSourceURL(std::nullopt);
}

// The function keeps its own copy of `options` and hands a copy to each call, since one loop calls
// it many times.
ConnectWindowRequest standardConnectWindowRequest(PrivilegedHelperClient::Options options) {
  return [options](AppModel&, int64_t seconds) { return requestConnectWindow(options, seconds); };
}

Task<void> keepConnectWindowOpen(AppModel& model) {
  const CancellationToken token = co_await current_token();
  Scheduler& scheduler = co_await current_scheduler();
  // The stored run is read before setConnectWindowRun replaces it; the other way round the loop
  // would wait for itself. A third caller thus waits for the second, which waits for the first.
  Task<void> loop = chainedConnectWindowLoop(model, model.connectWindowRun());
  // The loop's token is a child of the caller's: cancelling the caller ends this loop only.
  const TaskHandle run = start(&model, scheduler, std::move(loop), token);
  model.setConnectWindowRun(run);
  co_await run;
}

}  // namespace app
