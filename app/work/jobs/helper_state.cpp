/*
 * Runs the blocking registration calls on workers and writes what they found into the model once
 * the coroutine resumes. A refresh reads the registration first, adds a handshake only when the
 * status is enabled, and stores both as one state. User registration and the scan gate both go
 * through that refresh, and readiness is judged on the stored state, not on a call's return value.
 * The model's busy flags keep operations from overlapping, and the gate waits on the refresh flag
 * before it decides whether to pass, register, replace or refuse.
 */
#include "app/work/jobs/helper_state.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/base/core/localization.h"
#include "app/records/first_run/helper_setup_step.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "helper-protocol/constants.h"

namespace app {

namespace {

using Status = PrivilegedHelperRegistrationStatus;

// How often the scan gate looks whether a refresh in flight has ended.
constexpr std::chrono::milliseconds kRefreshLook{20};

// The service's four answers, gathered in one trip to a worker so that the stored state comes from
// a single reading and the GUI thread never blocks on them.
struct RegistrationReading {
  Status status = Status::notFound;
  bool permittedByBuild = false;
  bool administratorPrompt = true;
  QString registrationCommand;

  // The state the model stores: this reading with what the handshake gave, if it ran.
  PrivilegedHelperState state(Status registration, bool verified,
                              std::optional<helper_protocol::HelperStatusResponse> reply, bool updateRequired) const {
    return PrivilegedHelperState{registration, permittedByBuild, verified, std::move(reply), updateRequired,
                                 administratorPrompt, registrationCommand};
  }
};

// The lambda holds its own shared_ptr, so the service outlives the worker's call even if other
// parts are installed on the model meanwhile. The three helpers below rely on the same kind of
// capture.
Task<RegistrationReading> readRegistration(std::shared_ptr<const PrivilegedHelperService> service) {
  const CancellationToken token = co_await current_token();
  auto read = [service]() {
    return RegistrationReading{service->registrationStatus(), service->registrationPermittedByBuild(),
                               service->administratorPromptAvailable(), service->registrationCommand()};
  };
  co_return co_await on_worker(read, token);
}

// Asks the service directly because the gate may have no stored state to take the answer from.
Task<bool> permittedByBuild(std::shared_ptr<const PrivilegedHelperService> service) {
  const CancellationToken token = co_await current_token();
  auto read = [service]() { return service->registrationPermittedByBuild(); };
  co_return co_await on_worker(read, token);
}

Task<RegistrationResult<Status>> registerOnWorker(std::shared_ptr<const PrivilegedHelperService> service) {
  const CancellationToken token = co_await current_token();
  auto work = [service]() { return service->registerHelper(); };
  co_return co_await on_worker(work, token);
}

// An empty call is allowed and does nothing. No result comes back: the gate refuses after an
// approval either way, and a later attempt reads the new status.
Task<void> approve(std::function<void()> call) {
  const CancellationToken token = co_await current_token();
  if (!call) co_return;
  co_await on_worker(call, token);
}

// The helper needs another build's replacement: what the first-run step calls `update`.
bool helperOfAnotherBuild(AppModel& model) {
  // No state, or a helper that is already ready, counts as no other build, whatever the update
  // flags say. Otherwise one of the two flags is enough; a refresh sets both alike.
  const auto& state = model.privilegedHelperState();
  if (!state || helperReadyForDiskWork(state)) return false;
  if (!model.installLocation().allowsHelperSetup()) return false;
  return model.privilegedHelperRequiresUpdate() || state->updateRequired;
}

// The gate's refresh: waits for one in flight to end instead of starting another; false when
// the gate was cancelled meanwhile.
Task<bool> refreshedForGate(AppModel& model) {
  // True means only that a refresh has ended, not that it succeeded, so callers must still look at
  // the stored state.
  if (!model.isRefreshingPrivilegedHelper()) {
    co_await refreshPrivilegedHelperState(model);
    co_return true;
  }
  // Looks every 20 ms: a refresh that ends 50 ms from now is noticed at the third look, after
  // about 60 ms.
  for (;;) {
    const bool slept = co_await sleep_for(kRefreshLook);
    if (!slept) co_return false;
    if (!model.isRefreshingPrivilegedHelper()) co_return true;
  }
}

HelperGateFailure refusal(AppModelError::Case kind) { return HelperGateFailure{AppModelError{kind, {}}}; }

}  // namespace

bool helperReadyForDiskWork(const std::optional<PrivilegedHelperState>& state) { return helperAnswersThisBuild(state); }

QString HelperGateFailure::description() const {
  // The variant has just two alternatives, so once the first is ruled out the std::get below
  // cannot throw.
  if (const auto* own = std::get_if<AppModelError>(&failure)) return own->errorDescription();
  return std::get<PrivilegedHelperRegistrationError>(failure).message();
}

Task<void> refreshPrivilegedHelperState(AppModel& model) {
  // Test and set happen on the GUI thread with no wait between them, so two callers cannot both
  // get through.
  if (model.isRefreshingPrivilegedHelper()) co_return;
  model.setIsRefreshingPrivilegedHelper(true);
  // A copy, not the reference: the parts are used across waits, during which others may be
  // installed on the model.
  const JobWorkflowParts parts = jobWorkflowParts(model);
  const RegistrationReading reading = co_await readRegistration(parts.registration);
  // Without an enabled registration there is no handshake. The update flag and the issue are
  // cleared so that an earlier handshake's failure does not linger beside the new status.
  if (reading.status != Status::enabled) {
    model.setPrivilegedHelperRequiresUpdate(false);
    model.setPrivilegedHelperIssue(std::nullopt);
    model.setPrivilegedHelperState(reading.state(reading.status, false, std::nullopt, false));
    model.setIsRefreshingPrivilegedHelper(false);
    co_return;
  }
  auto handshake = [](PrivilegedHelperClient& client) { return client.status(); };
  auto call = helperTask(parts.helperClient, handshake);
  const HelperOutcome<hp::HelperStatusResponse> reply = co_await std::move(call);
  if (reply.ok()) {
    model.setPrivilegedHelperRequiresUpdate(false);
    model.setPrivilegedHelperIssue(std::nullopt);
    model.setPrivilegedHelperState(reading.state(Status::enabled, true, reply.value(), false));
    // Runs after the state is stored but before the flag is cleared, so a gate waiting on this
    // refresh also waits for the scan list.
    co_await model.perform(&AppModel::Operations::refreshPhysicalScanJobs);
  } else {
    // This one error marks a helper of another build. Any other failure leaves the state enabled
    // but unverified, with the flag false and the reason in the issue.
    const bool anotherBuild = reply.error().is(PrivilegedHelperClientError::Case::helperUpdateRequired);
    model.setPrivilegedHelperRequiresUpdate(anotherBuild);
    model.setPrivilegedHelperIssue(reply.error().description());
    model.setPrivilegedHelperState(reading.state(Status::enabled, false, std::nullopt, anotherBuild));
  }
  model.setIsRefreshingPrivilegedHelper(false);
}

Task<void> registerPrivilegedHelper(AppModel& model) {
  if (model.isRegisteringPrivilegedHelper()) co_return;
  const JobWorkflowParts parts = jobWorkflowParts(model);
  // Leaves before the flag is set, so this way out has nothing to clear.
  if (!model.installLocation().allowsHelperSetup()) co_return;
  model.setIsRegisteringPrivilegedHelper(true);
  const RegistrationResult<Status> registered = co_await registerOnWorker(parts.registration);
  if (!registered.ok()) {
    model.setGlobalError(registered.error().message());
    // Refreshed after a failure too, so the stored state shows what the attempt left behind.
    co_await refreshPrivilegedHelperState(model);
  } else {
    model.setHelperGeneration(model.helperGeneration() + 1);
    co_await refreshPrivilegedHelperState(model);
    // The notice follows what the registration returned. A handshake that failed in the refresh
    // above is reported separately, through privilegedHelperIssue.
    switch (registered.value()) {
      case Status::enabled:
        model.setNotice(localized("De systeemhelper is geregistreerd en ingeschakeld."));
        break;
      case Status::requiresApproval:
        model.setNotice(localized(
            "De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’."));
        break;
      case Status::notRegistered:
      case Status::notFound:
        model.setNotice(localized("De systeemhelper kon nog niet worden geactiveerd."));
        break;
    }
  }
  model.setIsRegisteringPrivilegedHelper(false);
}

Task<void> replaceHelperOfAnotherBuild(AppModel& model) {
  if (model.helperReplacedByItself()) co_return;
  if (!helperOfAnotherBuild(model)) co_return;
  // The dereference relies on the check above, which is false when there is no state.
  if (!model.privilegedHelperState()->registrationPermittedByBuild) co_return;
  // Set before the hook is awaited, so a second call arriving while the hook runs returns at the
  // first line.
  model.setHelperReplacedByItself(true);
  const model_rows::ModelHook hook = model.helperUpdate();
  if (!hook) co_return;
  co_await hook(model);
}

Task<std::optional<HelperGateFailure>> ensurePrivilegedHelperForPhysicalScan(AppModel& model) {
  using Case = AppModelError::Case;
  const bool looked = co_await refreshedForGate(model);
  if (!looked) co_return refusal(Case::physicalDeviceHelperUnavailable);
  if (helperReadyForDiskWork(model.privilegedHelperState())) co_return std::nullopt;
  const JobWorkflowParts parts = jobWorkflowParts(model);
  const bool permitted = co_await permittedByBuild(parts.registration);
  if (!permitted || !model.installLocation().allowsHelperSetup())
    co_return refusal(Case::physicalDeviceHelperUnavailable);
  model.setHelperGeneration(model.helperGeneration() + 1);

  const auto& state = model.privilegedHelperState();
  // Copied out because the waits below may replace the stored state. A missing state counts as
  // notFound and so ends at the registration at the bottom.
  const Status status = state ? state->registrationStatus : Status::notFound;
  // The gate refuses even after asking for approval; the user starts the scan again once the
  // helper is on.
  if (status == Status::requiresApproval) {
    co_await approve(parts.approve);
    co_return refusal(Case::physicalDeviceHelperApprovalRequired);
  }
  if (status == Status::enabled) {
    // A second look before the heavier replacement: a helper that failed the first handshake but
    // answers now passes without being replaced.
    const bool again = co_await refreshedForGate(model);
    if (!again) co_return refusal(Case::physicalDeviceHelperUnavailable);
    if (helperReadyForDiskWork(model.privilegedHelperState())) co_return std::nullopt;
    const auto& replace = model.operations().replaceHelper;
    Q_ASSERT_X(bool(replace), "ensurePrivilegedHelperForPhysicalScan", "the replaceHelper slot is empty");
    const RegistrationResult<Status> replaced = co_await replace(model);
    if (!replaced.ok()) co_return HelperGateFailure{replaced.error()};
    if (replaced.value() == Status::requiresApproval) {
      co_await approve(parts.approve);
      co_return refusal(Case::physicalDeviceHelperApprovalRequired);
    }
    // There is no refresh here, so this judges the state as the replacement left it in the model.
    if (helperReadyForDiskWork(model.privilegedHelperState())) co_return std::nullopt;
    co_return refusal(Case::physicalDeviceHelperUnavailable);
  }
  // No state, not registered, or not found: register.
  const RegistrationResult<Status> registered = co_await registerOnWorker(parts.registration);
  if (!registered.ok()) {
    co_await approve(parts.approve);
    co_return refusal(Case::physicalDeviceHelperApprovalRequired);
  }
  // Refreshed before the outcome is judged, so the model shows the new registration even when the
  // gate goes on to refuse.
  co_await refreshPrivilegedHelperState(model);
  if (registered.value() == Status::requiresApproval) {
    co_await approve(parts.approve);
    co_return refusal(Case::physicalDeviceHelperApprovalRequired);
  }
  if (helperReadyForDiskWork(model.privilegedHelperState())) co_return std::nullopt;
  co_return refusal(Case::physicalDeviceHelperUnavailable);
}

}  // namespace app
