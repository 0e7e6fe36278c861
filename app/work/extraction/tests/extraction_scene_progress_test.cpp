/*
 * Drives the scene progress hook that a model uses by default and reads back what scene
 * preparation's progress then holds. The line and units appear only for the scan that progress
 * belongs to and only while it runs, whereas the end of an extraction clears the units in either
 * state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/base/core/settings_store.h"
#include "app/model/app_model.h"
#include "app/work/extraction/group_extraction.h"

namespace app_test {
namespace {
namespace extraction_scene_progress_cases {

using app::SceneAnalysisProgress;

const std::string kScan = "0000002a-0000-4000-8000-000000000000";
const QString kScanId = QString::fromStdString(kScan);

struct ExtractionInSceneProgress : ::testing::Test {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  SceneAnalysisProgress& progress = model.sceneAnalysis();

  // A null line stands for the end of the extraction. Total and unit are passed even then, so
  // cleared values prove that the hook drops what it is given.
  void show(const QString& scan, const char* line, std::optional<uint64_t> done) {
    const std::optional<QString> message = line ? std::optional(QString::fromUtf8(line)) : std::nullopt;
    app::simpleExtractionParts(model).sceneProgress(model, scan, message, done, 400, QStringLiteral("frames"));
  }
};

TEST_F(ExtractionInSceneProgress, ARunOfTheScanShowsTheLineAndUnitsAndTheEndClearsTheUnitsOnly) {
  progress.setScanID(kScan);
  progress.setRunning(true);
  show(kScanId, "Opname 7: lezen", 120);
  EXPECT_EQ(progress.message(), QStringLiteral("Opname 7: lezen"));
  EXPECT_EQ(progress.phaseCompleted(), 120u);
  EXPECT_EQ(progress.phaseTotal(), 400u);
  EXPECT_EQ(progress.phaseUnit(), QStringLiteral("frames"));

  // Another scan's extraction changes nothing.
  show(QStringLiteral("0000002b-0000-4000-8000-000000000000"), "Opname 9: lezen", 5);
  EXPECT_EQ(progress.phaseCompleted(), 120u);

  // The end clears the units of this scan, running or not; the line stays.
  progress.setRunning(false);
  // The 130 must be dropped, not stored in place of the 120.
  show(kScanId, nullptr, 130);
  EXPECT_EQ(progress.message(), QStringLiteral("Opname 7: lezen"));
  EXPECT_EQ(progress.phaseCompleted(), std::nullopt);
  EXPECT_EQ(progress.phaseTotal(), std::nullopt);
  EXPECT_EQ(progress.phaseUnit(), std::nullopt);

  // Without a run (a guided preview's extraction) the line is not shown.
  show(kScanId, "Opname 8: lezen", 10);
  // Still the line of recording 7: with running off, the update for recording 8 is ignored whole,
  // units included.
  EXPECT_EQ(progress.message(), QStringLiteral("Opname 7: lezen"));
  EXPECT_EQ(progress.phaseCompleted(), std::nullopt);
}

}  // namespace extraction_scene_progress_cases
}  // namespace
}  // namespace app_test
