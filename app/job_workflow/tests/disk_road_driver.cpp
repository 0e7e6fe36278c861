// The application's side of the disk road, for the test that runs it against the real helper
// and the real engine: installed as a test bundle's application, it reads the helper's state,
// discovers the disks, has the selected one protected and preflights it, through the model's
// own operations, and prints what the model then holds, one "key value" line each.
#include <QCoreApplication>
#include <QJsonObject>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "app/core/settings_store.h"
#include "app/core/task.h"
#include "app/helper_client/helper_tasks.h"
#include "app/job_workflow/helper_state.h"
#include "app/job_workflow/job_workflow_parts.h"
#include "app/job_workflow/physical_devices.h"
#include "app/model/app_model.h"
#include "helper-protocol/helper_json.h"
#include "platform/helper_registration.h"

namespace {

namespace hp = helper_protocol;

void say(const char* key, const std::string& value) { std::printf("%s %s\n", key, value.c_str()); }
void say(const char* key, const std::optional<QString>& value) {
  say(key, value ? value->toStdString() : std::string("(none)"));
}

app::Task<void> protect(app::AppModel& model, app::PhysicalDeviceDescriptor device) {
  const hp::HelperSourceProtectionRequest request = hp::HelperSourceProtectionRequest::make(
      hp::HelperSourceProtectionRequest::Action::protect, device.identitySha256, device.sizeBytes, std::nullopt,
      std::nullopt);
  auto call = [request](app::PrivilegedHelperClient& client) { return client.sourceProtection(request); };
  auto task = app::helperTask(app::jobWorkflowParts(model).helperClient, call);
  const auto reply = co_await std::move(task);
  say("protect", reply.ok() ? hp::HelperJSON::encode(reply.value()).value() : reply.error().description().toStdString());
}

app::Task<void> road(app::AppModel& model) {
  co_await app::refreshPrivilegedHelperState(model);
  say("ready", std::string(app::helperReadyForDiskWork(model.privilegedHelperState()) ? "yes" : "no"));
  say("issue", model.privilegedHelperIssue());
  co_await app::refreshPhysicalDevices(model);
  say("devices", std::to_string(model.physicalDevices().size()));
  say("selected", model.selectedPhysicalDeviceIdentity());
  say("discovery_notice", model.notice());
  say("detail", model.physicalDeviceDiscoveryDetail().toStdString());
  co_await app::preflightSelectedPhysicalDevice(model);
  say("preflight", model.physicalDevicePreflight() ? model.physicalDevicePreflight()->status : "(none)");
  say("preflight_notice", model.notice());
  say("error", model.globalError());
  QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  app::MemorySettingsStore settings;
  app::AppModel model({settings, app::systemScheduler(), app::MainBundle::current()});
  // The helper runs in the test's namespace without systemd: its registration reads enabled.
  auto registration = std::make_shared<platform::RecordedHelperRegistration>(
      std::deque<platform::HelperRegistrationState>{platform::HelperRegistrationState::enabled});
  app::JobWorkflowParts parts = app::JobWorkflowParts::system();
  parts.registration = std::make_shared<const app::PrivilegedHelperService>(
      app::PrivilegedHelperService({registration, QJsonObject{}, {}, {}, {}}));
  // A test program is no protected bundle: it never registers a helper.
  model.setInstallLocation({app::InstallLocation::Place::development, false});
  app::installJobWorkflowParts(model, std::move(parts));
  auto nothing = [](app::AppModel&) -> app::Task<void> { co_return; };
  model.operations().refreshPhysicalScanJobs = nothing;
  model.operations().simpleResetDiskSession = nothing;
  model.operations().simpleLoadSession = nothing;
  model.operations().protectSource = protect;
  (void)app::start(&model, app::systemScheduler(), road(model));
  return application.exec();
}
