#include "app/work/first_run/first_run_operations.h"

#include <utility>

#include "app/base/core/reveal.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"

namespace app {

namespace {

using Status = PrivilegedHelperRegistrationStatus;

Task<RegistrationResult<Status>> registerOnWorker(std::shared_ptr<const PrivilegedHelperService> service) {
  const CancellationToken token = co_await current_token();
  auto work = [service]() { return service->registerHelper(); };
  co_return co_await on_worker(work, token);
}

}  // namespace

Task<void> askForApproval(AppModel& model) {
  const CancellationToken token = co_await current_token();
  std::function<void()> call = jobWorkflowParts(model).approve;
  if (!call) co_return;
  co_await on_worker(call, token);
}

namespace {

// Once the helper is ready: no disk access is missing any more, and the disks are listed again.
Task<void> afterReady(AppModel& model) {
  if (model.helperSetupStep() != HelperSetupStep::ready) co_return;
  model.setNeedsFullDiskAccess(false);
  co_await model.perform(&AppModel::Operations::refreshPhysicalDevices);
}

// Reads the state again after a failed registration or replacement. The refresh clears the issue
// of a state it finds readable, so the failure's text is stored after it, where the user sees it.
Task<void> refreshAfterFailure(AppModel& model, QString issue) {
  co_await refreshPrivilegedHelperState(model);
  model.setPrivilegedHelperIssue(std::move(issue));
}

}  // namespace

Task<void> setUpPrivilegedHelper(AppModel& model) {
  if (model.isRegisteringPrivilegedHelper() || !model.installLocation().allowsHelperSetup()) co_return;
  model.setIsRegisteringPrivilegedHelper(true);
  co_await refreshPrivilegedHelperState(model);
  switch (model.helperSetupStep()) {
    case HelperSetupStep::install: {
      const RegistrationResult<Status> registered = co_await registerOnWorker(jobWorkflowParts(model).registration);
      if (registered.ok()) {
        model.setHelperGeneration(model.helperGeneration() + 1);
        co_await refreshPrivilegedHelperState(model);
        if (registered.value() == Status::requiresApproval) {
          co_await askForApproval(model);
        }
      } else {
        co_await refreshAfterFailure(model, registered.error().message());
        if (model.helperSetupStep() == HelperSetupStep::approve) {
          co_await askForApproval(model);
        }
      }
      break;
    }
    case HelperSetupStep::approve:
      co_await askForApproval(model);
      break;
    case HelperSetupStep::update:
    case HelperSetupStep::unavailable:
      co_await reregisterHelperForSetup(model);
      break;
    case HelperSetupStep::checking:
    case HelperSetupStep::moveApplication:
    case HelperSetupStep::ready:
      break;
  }
  co_await afterReady(model);
  model.setIsRegisteringPrivilegedHelper(false);
}

Task<void> reregisterHelperForSetup(AppModel& model) {
  const auto& replace = model.operations().replaceHelper;
  Q_ASSERT_X(bool(replace), "reregisterHelperForSetup", "the replaceHelper slot is empty");
  const RegistrationResult<Status> replaced = co_await replace(model);
  if (replaced.ok()) {
    if (replaced.value() == Status::requiresApproval) {
      co_await askForApproval(model);
    }
    co_return;
  }
  co_await refreshAfterFailure(model, replaced.error().message());
}

Task<void> recheckHelperWhileWaiting(AppModel& model) {
  if (model.helperSetupStep() == HelperSetupStep::ready || model.isRegisteringPrivilegedHelper()) co_return;
  const HelperSetupStep before = model.helperSetupStep();
  // While the helper waits to be installed, the issue is why the last registration failed: the
  // refresh clears the issue of every state it can read, and the user would lose that word.
  const std::optional<QString> failure =
      before == HelperSetupStep::install ? model.privilegedHelperIssue() : std::nullopt;
  co_await refreshPrivilegedHelperState(model);
  if (failure && model.helperSetupStep() == HelperSetupStep::install) model.setPrivilegedHelperIssue(failure);
  // Allowed by the user, or registered by an administrator in a terminal: either way the
  // helper now starts.
  if ((before == HelperSetupStep::approve || before == HelperSetupStep::install) &&
      model.helperSetupStep() == HelperSetupStep::unavailable)
    model.setHelperAllowedAt(model.scheduler().wallNow());
  co_await afterReady(model);
}

bool meansDiskAccessDenied(const std::optional<QString>& code) {
  return code && meansDiskAccessDenied(std::optional<std::string>(code->toStdString()));
}

Task<bool> revealFullDiskAccessItems(AppModel& model) {
  const CancellationToken token = co_await current_token();
  // The bundle the application runs from, not the model's: a test model's engine bundle is a
  // scratch tree, while the programs the user must look at are the running ones.
  (void)model;
  const std::filesystem::path bundle = MainBundle::current().folder;
  auto show = [bundle]() { return showInFileManager(bundle); };
  co_return co_await on_worker(show, token);
}

}  // namespace app
