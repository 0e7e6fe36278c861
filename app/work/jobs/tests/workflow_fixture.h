// A model with the job workflow's parts made for tests: an engine bundle whose engine is the
// stand-in (its scenario says what each engine run prints), the recorded registration layer,
// a scripted helper behind the real client, recorded link speeds, and the model's operation
// slots filled with recorders.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/clients/helper/privileged_helper_service.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "platform/helper_registration.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"

namespace app_test {

// How the registration layer answers, whether the build may register, and the engine.
struct WorkflowSetup {
  std::deque<platform::HelperRegistrationState> statuses{platform::HelperRegistrationState::enabled};
  std::deque<common::Status> registrations;
  bool permitted = true;
  std::filesystem::path engine = engineStandin();
  std::map<std::string, uint64_t> linkSpeeds;
  // The RAW SDK the machine is taken to hold (the engine client picks its validator by it).
  app::EngineClient::InstalledVersionProvider installedRuntimeVersion = app::EngineClient::defaultInstalledVersion;
};

struct WorkflowFixture {
  using Setup = WorkflowSetup;

  explicit WorkflowFixture(Setup setup = Setup{}, ScriptedHelper::Script script = ScriptedHelper::table(
                                                      {{helper_protocol::Operation::status, acceptedStatusJson()}}))
      : bundle(engineBundle(scratch.path() / "bundle", "Resources", setup.engine)),
        helper(std::make_unique<ScriptedHelper>(scratch.file("helper.sock"), std::move(script))),
        registration(std::make_shared<platform::RecordedHelperRegistration>(std::move(setup.statuses),
                                                                            std::move(setup.registrations))),
        speeds(std::make_shared<app::RecordedLinkSpeeds>(setup.linkSpeeds)) {
    const QJsonObject information{{"DovrinHelperRegistrationPermitted", setup.permitted}};
    app::PrivilegedHelperService service({registration, information, {}, {}, {}});
    model = std::make_unique<app::AppModel>(
        app::AppModel::Services{settings, scheduler, app::MainBundle::of(bundle.tree.executable),
                                app::Localization::shared(), setup.installedRuntimeVersion});
    app::JobWorkflowParts parts;
    parts.registration = std::make_shared<const app::PrivilegedHelperService>(std::move(service));
    parts.helperClient = scriptedClientOptions(scratch.file("helper.sock"));
    parts.linkSpeeds = speeds;
    parts.approve = [this] { ++approvals; };
    // A protected bundle under the install prefix, unless a test moves it.
    model->setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
    app::installJobWorkflowParts(*model, std::move(parts));
    auto& ops = model->operations();
    ops.refreshPhysicalScanJobs = [this](app::AppModel&) -> app::Task<void> {
      ++scanListRefreshes;
      co_return;
    };
    ops.simpleResetDiskSession = [this](app::AppModel&) -> app::Task<void> {
      ++sessionResets;
      co_return;
    };
    ops.simpleLoadSession = [this](app::AppModel&) -> app::Task<void> {
      ++sessionLoads;
      co_return;
    };
    ops.protectSource = [this](app::AppModel&, app::PhysicalDeviceDescriptor device) -> app::Task<void> {
      protectedDisks.push_back(device.identitySha256);
      co_return;
    };
    ops.replaceHelper = [this](app::AppModel&) -> app::Task<app::RegistrationResult<app::PrivilegedHelperRegistrationStatus>> {
      ++replacements;
      co_return replacement;
    };
  }

  // Runs `task` with the model as receiver until it ends, moving the manual clock to each
  // wake it asks for. The deadline only ends a run that hangs: on a machine busy with other
  // tests, two hundred engine children one after another take well over 20 s.
  void run(app::Task<void> task) {
    const app::TaskHandle handle = app::start(model.get(), scheduler, std::move(task));
    drive(handle);
  }
  void drive(const app::TaskHandle& handle) {
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < 90'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (const auto wake = scheduler.nextWake()) scheduler.advanceTo(*wake);
    }
    ASSERT_TRUE(handle.finished()) << "the operation did not end within 90 s";
    ASSERT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  }
  template <typename T>
  T result(app::Task<T> task) {
    std::optional<T> out;
    run(into(std::move(task), out));
    return std::move(*out);
  }
  template <typename T>
  static app::Task<void> into(app::Task<T> task, std::optional<T>& out) {
    out = co_await std::move(task);
  }

  // The engine stand-in's answers, one line per step: "verb<TAB>step<TAB>argument".
  void engineSays(const std::string& lines) const { bundle.scenario(lines); }

  test_support::ScratchDir scratch;
  EngineBundle bundle;
  std::unique_ptr<ScriptedHelper> helper;
  std::shared_ptr<platform::RecordedHelperRegistration> registration;
  std::shared_ptr<app::RecordedLinkSpeeds> speeds;
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  std::unique_ptr<app::AppModel> model;

  std::atomic<int> approvals{0};
  int scanListRefreshes = 0;
  int sessionResets = 0;
  int sessionLoads = 0;
  int replacements = 0;
  app::RegistrationResult<app::PrivilegedHelperRegistrationStatus> replacement =
      app::PrivilegedHelperRegistrationStatus::enabled;
  std::vector<std::string> protectedDisks;
};

}  // namespace app_test
