// A model for the recovery steps' tests: the job workflow's fixture (an engine bundle with the
// stand-in or the real engine and the validator's double, runners that drive an operation to its
// end) whose model reads the installed RAW SDK's version from the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/records/engine/recovery_runs.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "support/helper_report.h"

namespace app_test {

struct RecoveryFixture : WorkflowFixture {
  explicit RecoveryFixture(const std::filesystem::path& engine = engineStandin()) : WorkflowFixture(setupWith(engine)) {
    app::AppModel::Services services{settings, scheduler, app::MainBundle::of(bundle.tree.executable)};
    services.installedRuntimeVersion = [this] { return runtime; };
    model = std::make_unique<app::AppModel>(services);
  }

  std::string error() const { return model->globalError().value_or(QString()).toStdString(); }
  std::string notice() const { return model->notice().value_or(QString()).toStdString(); }

  // The validator's double answers for the BRAW `synthesis` made from the scenario beside it:
  // the SDK validation's plain reports, `answer` for each frame checked; or the preview's
  // pictures, each a small solid picture.
  void validatorAnswers(const app::SynthesisRunReport& synthesis, const test_support::HelperReport& answer) const {
    const std::filesystem::path plain = scratch.path() / "plain.json";
    write(plain, answer.text());
    write(synthesis.synthesis.output + ".scenario", "print " + plain.string() + "\n");
  }
  void validatorRenders(const app::SynthesisRunReport& synthesis) const {
    const std::filesystem::path rendered = scratch.path() / "rendered.json";
    const std::filesystem::path picture = scratch.path() / "frame.ppm";
    write(rendered, test_support::HelperReport(synthesis.synthesis.videoFrames).rendered().text());
    std::string ppm = "P6\n64 40\n255\n";
    for (int i = 0; i < 64 * 40; ++i) ppm += {char(40 + i % 160), char(90), char(200 - i % 150)};
    write(picture, ppm);
    write(synthesis.synthesis.output + ".scenario", "copy " + picture.string() + "\nprint " + rendered.string() + "\n");
  }

  // Read by the engine client on its workers: set it before an operation runs.
  std::optional<std::string> runtime = std::string("5.1");

 private:
  static void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  static WorkflowSetup setupWith(const std::filesystem::path& engine) {
    WorkflowSetup setup;
    setup.engine = engine;
    return setup;
  }
};

}  // namespace app_test
