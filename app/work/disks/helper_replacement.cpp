/*
 * Swaps the registered helper for a newly registered one while a mount guard is held.
 * replaceHelper fills in the missing steps and awaits them one after another; registering and
 * releasing run on a worker, while the waits poll the model between short sleeps on the task's
 * scheduler. The helper generation ties the parts together: it is raised after registering, and
 * the wait for the connect window ends when the model names that same number as last asked. A
 * registration error travels as a value, so it does not skip the release.
 */
#include "app/work/disks/helper_replacement.h"

#include <utility>

#include "app/work/disks/source_protection_model.h"
#include "app/model/app_model.h"

namespace app {

namespace {

using Registration = RegistrationResult<PrivilegedHelperRegistrationStatus>;

// `service` is called inside the work, so the service object is made and used on the worker.
Task<Registration> reregisterOnWorker(std::function<PrivilegedHelperService()> service) {
  const CancellationToken token = co_await current_token();
  auto work = [service]() { return service().reregister(); };
  co_return co_await on_worker(work, token);
}

// `guard` is borrowed and used from the worker, so it must outlive that call.
Task<void> releaseOnWorker(platform::MountGuard* guard) {
  const CancellationToken token = co_await current_token();
  // The names the guard kept are its own business: the model has no use for them.
  auto work = [guard]() { (void)guard->release(); };
  co_await on_worker(work, token);
}

// Sleeps one step; a sleep cut short by cancellation is ignored, as the wait stays bounded.
Task<void> step(std::chrono::milliseconds length) {
  const bool slept = co_await sleep_for(length);
  (void)slept;
}

}  // namespace

HelperReplacement standardHelperReplacement(std::function<PrivilegedHelperService()> service,
                                            platform::MountGuard* guard) {
  if (!service) service = [] { return PrivilegedHelperService::system(); };
  if (!guard) guard = &platform::MountGuard::shared();
  HelperReplacement steps;
  steps.hold = [service, guard] {
    // The guard is held only in a build that may register a helper; the release step runs in
    // either case.
    if (service().registrationPermittedByBuild()) guard->hold(mountGuardHoldLimit);
  };
  steps.reregister = [service] { return reregisterOnWorker(service); };
  steps.readState = [](AppModel& model) { return standardReadState(model); };
  steps.release = [guard] { return releaseOnWorker(guard); };
  return steps;
}

Task<void> standardReadState(AppModel& model) {
  Scheduler& scheduler = co_await current_scheduler();
  const auto start = scheduler.now();
  while (model.isRefreshingPrivilegedHelper() && scheduler.now() - start < helperStateRefreshWait) {
    co_await step(helperReplacementStep);
  }
  co_await model.perform(&AppModel::Operations::refreshPrivilegedHelperState);
}

Task<void> connectWindowOfNewHelper(AppModel& model) {
  if (!model.connectWindowKept()) co_return;
  if (!helperConnectionVerified(model)) co_return;
  Scheduler& scheduler = co_await current_scheduler();
  const auto start = scheduler.now();
  // With the generation raised from 4 to 5, a loop that last asked generation 4 keeps this waiting
  // until it has asked generation 5.
  while (model.connectWindowAskedOf() != model.helperGeneration() &&
         scheduler.now() - start < model.connectWindowHoldLimit()) {
    co_await step(helperReplacementStep);
  }
}

Task<RegistrationResult<PrivilegedHelperRegistrationStatus>> replaceHelper(AppModel& model) {
  // The steps are taken once: a step replaced during the run does not change this run.
  HelperReplacement steps = model.helperReplacement();
  // The standard set is built only when a step is empty, so a run with all four replaced never
  // asks for the shared guard.
  const HelperReplacement standard =
      (steps.hold && steps.reregister && steps.readState && steps.release) ? HelperReplacement{}
                                                                           : standardHelperReplacement();
  if (!steps.hold) steps.hold = standard.hold;
  if (!steps.reregister) steps.reregister = standard.reregister;
  if (!steps.readState) steps.readState = standard.readState;
  if (!steps.release) steps.release = standard.release;

  steps.hold();
  auto reregistering = steps.reregister();
  Registration outcome = co_await std::move(reregistering);
  // Raised before the wait below: with the old number still in place, that wait would take the
  // loop's earlier request for the new one and end at once.
  model.setHelperGeneration(model.helperGeneration() + 1);
  auto reading = steps.readState(model);
  co_await std::move(reading);
  co_await connectWindowOfNewHelper(model);
  auto releasing = steps.release();
  co_await std::move(releasing);
  co_return outcome;
}

}  // namespace app
