// A model for the recovery steps' tests: the job workflow's fixture (an engine bundle with the
// stand-in or the real engine and the validator's double, runners that drive an operation to its
// end) whose model reads the installed RAW SDK's version from the test.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/job_workflow/tests/workflow_fixture.h"

namespace app_test {

struct RecoveryFixture : WorkflowFixture {
  explicit RecoveryFixture(const std::filesystem::path& engine = engineStandin()) : WorkflowFixture(setupWith(engine)) {
    app::AppModel::Services services{settings, scheduler, app::MainBundle::of(bundle.tree.executable)};
    services.installedRuntimeVersion = [this] { return runtime; };
    model = std::make_unique<app::AppModel>(services);
  }

  std::string error() const { return model->globalError().value_or(QString()).toStdString(); }
  std::string notice() const { return model->notice().value_or(QString()).toStdString(); }

  // Read by the engine client on its workers: set it before an operation runs.
  std::optional<std::string> runtime = std::string("5.1");

 private:
  static WorkflowSetup setupWith(const std::filesystem::path& engine) {
    WorkflowSetup setup;
    setup.engine = engine;
    return setup;
  }
};

}  // namespace app_test
