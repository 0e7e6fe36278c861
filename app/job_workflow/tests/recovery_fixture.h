// A model for the recovery steps' tests: an engine bundle (the stand-in or the real engine, with
// the validator's double), the installed RAW SDK's version as the test sets it, and runners that
// drive an operation to its end on the GUI thread.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/core/settings_store.h"
#include "app/core/task.h"
#include "app/model/app_model.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

namespace app_test {

struct RecoveryFixture {
  explicit RecoveryFixture(const std::filesystem::path& engine = engineStandin())
      : bundle(engineBundle(scratch.path() / "bundle", "Resources", engine)) {
    app::AppModel::Services services{settings, scheduler, app::MainBundle::of(bundle.tree.executable)};
    services.installedRuntimeVersion = [this] { return runtime; };
    model = std::make_unique<app::AppModel>(services);
  }

  // Runs `task` with the model as receiver until it ends.
  void run(app::Task<void> task) {
    const app::TaskHandle handle = app::start(model.get(), scheduler, std::move(task));
    drive(handle);
  }
  void drive(const app::TaskHandle& handle) {
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < 50'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (const auto wake = scheduler.nextWake()) scheduler.advanceTo(*wake);
    }
    ASSERT_TRUE(handle.finished()) << "the operation did not end within 50 s";
    ASSERT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  }

  // The engine stand-in's answers, one line per step: "verb<TAB>step<TAB>argument".
  void engineSays(const std::string& lines) const { bundle.scenario(lines); }

  std::string error() const { return model->globalError().value_or(QString()).toStdString(); }
  std::string notice() const { return model->notice().value_or(QString()).toStdString(); }

  test_support::ScratchDir scratch;
  EngineBundle bundle;
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  // Read by the engine client on its workers: set it before an operation runs.
  std::optional<std::string> runtime = std::string("5.1");
  std::unique_ptr<app::AppModel> model;
};

}  // namespace app_test
