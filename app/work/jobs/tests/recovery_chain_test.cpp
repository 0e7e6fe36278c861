// The recovery of a diagnosed recording with the real engine of a test bundle, the validator's
// double answering as the installed SDK's validator: a job on a generated camera card, its
// diagnosis, the four steps one by one (the engineering steps' view showing their real
// reports), then the whole restore of a second job. As root, the whole restore once more
// through the real 5.1 validator on the installed stand-in SDK.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/clients/engine/phase_labels.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/views/jobs/recovery_steps_view.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/work/jobs/recovery_workflow.h"
#include "app/work/jobs/tests/recovery_fixture.h"
#include "common/sha256.h"
#include "support/camera_card.h"
#include "support/external_tool.h"
#include "support/helper_report.h"
#include "support/installed_sdk.h"
#include "support/movie_builder.h"
#include "support/program_process.h"
#include "build_paths.h"

namespace {
namespace recovery_chain_cases {

namespace fs = std::filesystem;
using app::RecoveryWorkflowPhase;
using app_test::describe;
using app_test::onWorker;
using app_test::writeBytes;

struct RealChain : app_test::RecoveryFixture {
  // `withDouble`: the bundle's validator is the double, answered from scenarios beside the BRAW.
  explicit RealChain(bool withDouble = true) : RecoveryFixture(app_test::realEngine()) {
    card = helper_test::writeCard(scratch, helper_test::recordings());
    workspace = scratch.path() / "workspace";
    fs::create_directories(workspace);
    const fs::path profile = scratch.path() / "profile.braw";
    const auto clip = movie_builder::braw_movie(movie_builder::reference_clip({}));
    writeBytes(profile, std::string(clip.bytes.begin(), clip.bytes.end()));
    model->setReferenceURL(QUrl::fromLocalFile(QString::fromStdString(profile.string())));
    if (!withDouble) return;
    // The validator's double answers for the new BRAW from the scenario beside it: the SDK
    // validation's plain reports once the BRAW is kept, the preview's pictures once it passed.
    model->subscribe({app::AppModel::Property::synthesisReports}, model.get(), [this] { answerValidation(); });
    model->subscribe({app::AppModel::Property::sdkValidationReports}, model.get(), [this] { answerPreview(); });
  }

  // A diagnosed job of the card, listed and selected.
  app::LocalJobStatusReport diagnosedJob() {
    app::EngineClient& client = model->engine();
    const auto created = onWorker([&] { return client.createJob(workspace, card, app::JobSourceKind::forensicImage); });
    EXPECT_TRUE(created.ok()) << describe(created.error());
    const auto ran = onWorker([&] { return client.run(created->jobDirectory); });
    EXPECT_TRUE(ran.ok()) << describe(ran.error());
    const app::LocalJobStatusReport job = *ran;
    model->edit<app::AppModel::Property::jobs>([&](auto& jobs) { jobs.push_back(job); });
    model->setSelection(app::AppModelSelection::job(QString::fromStdString(job.snapshot.jobId)));
    return job;
  }

  // The recording 64 pictures wide, which the reference clip matches.
  int wideGroup(const app::LocalJobStatusReport& job) const {
    const auto& summary = model->diagnosisSummaries().at(QString::fromStdString(job.snapshot.jobId));
    for (const auto& group : summary.catalog.groups)
      if (group.profile.width == 64 && group.selectionEligible) return int(group.groupId);
    ADD_FAILURE() << "no eligible group 64 pictures wide";
    return -1;
  }

  void answerValidation() {
    for (const auto& [id, report] : model->synthesisReports())
      validatorAnswers(report, test_support::HelperReport(report.synthesis.videoFrames));
  }
  void answerPreview() {
    for (const auto& [id, report] : model->synthesisReports()) validatorRenders(report);
  }

  std::set<std::string> outputs(const app::LocalJobStatusReport& job) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(job.outputsDirectory)) names.insert(entry.path().filename());
    return names;
  }

  std::string status(const app::LocalJobStatusReport& job) const {
    return app::workflowStatus(*model, job).message.toStdString();
  }

  fs::path card, workspace;
};

size_t countEnding(const std::set<std::string>& names, const std::string& end) {
  size_t count = 0;
  for (const auto& name : names) count += name.size() >= end.size() && name.ends_with(end);
  return count;
}

TEST(RecoveryChainTest, StepByStepThenTheWholeRestoreOfASecondJob) {
  RealChain f;
  const app::LocalJobStatusReport job = f.diagnosedJob();
  ASSERT_TRUE(job.snapshot.result.has_value());
  const QString id = QString::fromStdString(job.snapshot.jobId);
  EXPECT_EQ(app::workflowStatus(*f.model, job).phase, RecoveryWorkflowPhase::scanning);

  f.run(app::loadDiagnosisSummary(*f.model, job));
  ASSERT_EQ(f.error(), "");
  ASSERT_TRUE(f.model->selectedRecoveryGroups().contains(id));
  EXPECT_EQ(f.status(job), app::localized("Kies een gevonden videogroep en start het herstel.").toStdString());
  EXPECT_EQ(app::workflowStatus(*f.model, job).phase, RecoveryWorkflowPhase::review);
  const int group = f.wideGroup(job);
  app::selectRecoveryGroup(*f.model, group, job);

  f.model->setExtractionAcknowledged(true);
  f.run(app::extractSelectedGroup(*f.model, job));
  ASSERT_EQ(f.error(), "");
  EXPECT_EQ(f.notice(), app::localized("Groep %@ is als exact framepakket geëxtraheerd.", QString::number(group)).toStdString());
  EXPECT_EQ(app::workflowStatus(*f.model, job).phase, RecoveryWorkflowPhase::rebuilding);

  f.model->setSynthesisAcknowledged(true);
  f.run(app::synthesizeSelectedGroup(*f.model, job));
  ASSERT_EQ(f.error(), "");
  EXPECT_EQ(app::workflowStatus(*f.model, job).phase, RecoveryWorkflowPhase::sdkValidation);

  f.model->setSdkValidationAcknowledged(true);
  f.run(app::validateSynthesizedBrawWithSdk(*f.model, job));
  ASSERT_EQ(f.error(), "");
  EXPECT_EQ(f.notice(), app::localized("De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.").toStdString());
  EXPECT_EQ(f.model->sdkValidationReports().at(id).execution.expectedSdkVersion, "5.1");

  // The engineering steps show what the real runs reported: each step's result block, the frame
  // pack's digest, one row per frame the SDK checked, and reveals of the files as they stand.
  {
    std::vector<fs::path> revealed;
    app::RecoveryStepsView steps(*f.model, job, job.snapshot.result->sha256,
                                 [&](const fs::path& path) { revealed.push_back(path); });
    EXPECT_FALSE(steps.extractionResult().isHidden());
    EXPECT_FALSE(steps.synthesisResult().isHidden());
    EXPECT_FALSE(steps.sdkResult().isHidden());
    EXPECT_FALSE(steps.sdkPassedLabel().isHidden());
    EXPECT_TRUE(steps.sdkFailedLabel().isHidden());
    EXPECT_EQ(steps.extractionSha256().text().toStdString(), f.model->extractionReports().at(id).output.sha256);
    EXPECT_EQ(steps.frameRows().size(), f.model->sdkValidationReports().at(id).frameResults.size());
    steps.revealRestoredBraw().click();
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], fs::path(f.model->synthesisReports().at(id).synthesis.output));
  }

  f.run(app::renderWatermarkedPreview(*f.model, job));
  ASSERT_EQ(f.error(), "");
  const auto status = app::workflowStatus(*f.model, job);
  EXPECT_EQ(status.phase, RecoveryWorkflowPhase::restored);
  EXPECT_EQ(status.sdkValidationPassed, true);
  EXPECT_EQ(status.restoredVideoPath, QString::fromStdString(f.model->synthesisReports().at(id).synthesis.output));
  ASSERT_TRUE(fs::is_regular_file(status.restoredVideoPath->toStdString()));

  // The frame pack, the BRAW, three run reports beside the diagnosis and the preview folder.
  const std::set<std::string> made = f.outputs(job);
  EXPECT_EQ(countEnding(made, "-extraction.frames.bin"), 1u);
  EXPECT_EQ(countEnding(made, "-video-only-braw.braw"), 1u);
  EXPECT_EQ(countEnding(made, "-extraction.json") + countEnding(made, "-video-only-braw.json") +
                countEnding(made, "-sdk-validation.json"),
            3u);
  EXPECT_EQ(std::count_if(made.begin(), made.end(),
                          [&](const std::string& name) {
                            return name.starts_with("customer-preview-group-" + std::to_string(group) + "-");
                          }),
            1);

  // The SDK step run again adds a report of its own and drops the preview.
  f.answerValidation();
  f.run(app::validateSynthesizedBrawWithSdk(*f.model, job));
  ASSERT_EQ(f.error(), "");
  EXPECT_EQ(countEnding(f.outputs(job), "-sdk-validation.json"), 2u);
  EXPECT_FALSE(f.model->watermarkedPreviewReports().contains(id));

  // Another group returns the job to its review.
  const auto& groups = f.model->diagnosisSummaries().at(id).catalog.groups;
  const auto other = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.groupId != group; });
  ASSERT_NE(other, groups.end());
  app::selectRecoveryGroup(*f.model, int(other->groupId), job);
  EXPECT_EQ(app::workflowStatus(*f.model, job).phase, RecoveryWorkflowPhase::review);

  // The whole restore of a second job, its phases seen as they pass.
  const app::LocalJobStatusReport second = f.diagnosedJob();
  f.run(app::loadDiagnosisSummary(*f.model, second));
  app::selectRecoveryGroup(*f.model, f.wideGroup(second), second);
  f.model->setExtractionAcknowledged(false);
  std::vector<std::string> phases;
  f.model->subscribe({app::AppModel::Property::workflowPhases}, f.model.get(),
                     [&] { phases.push_back(f.status(second)); });
  f.run(app::restoreSelectedVideo(*f.model, second));
  EXPECT_EQ(f.error(), "");
  EXPECT_EQ(f.notice(), app::localized("Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.").toStdString());
  using Phase = RecoveryWorkflowPhase;
  const auto phaseLabel = [](Phase phase) { return app::label(phase).toStdString(); };
  EXPECT_EQ(phases, (std::vector<std::string>{
                        phaseLabel(Phase::extracting), phaseLabel(Phase::rebuilding), phaseLabel(Phase::sdkValidation),
                        phaseLabel(Phase::previewRendering),
                        app::localized("De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.").toStdString()}));
  EXPECT_EQ(app::workflowStatus(*f.model, second).phase, RecoveryWorkflowPhase::restored);
  EXPECT_TRUE(f.model->extractionAcknowledged());
  EXPECT_FALSE(f.model->restoringJobId().has_value());
}

// The whole restore with the real validator in the bundle, the stand-in SDK installed under /opt.
void restoreThroughTheRealValidator() {
  RealChain f(false);
  const fs::path validator = f.bundle.validator("5.1");
  fs::copy_file(DOVRIN_FRAMEVERIFY_5_1, validator, fs::copy_options::overwrite_existing);
  fs::permissions(validator, fs::perms(0755));
  writeBytes(f.bundle.manifest(), app_test::sha256sums(f.bundle.programs, {"dovrin", "dovrin-frameverify-5.1",
                                                                           "dovrin-frameverify-6.0"}));
  const std::string validatorSha256 = common::sha256_hex(test_support::read_file(validator.string()));

  const app::LocalJobStatusReport job = f.diagnosedJob();
  const QString id = QString::fromStdString(job.snapshot.jobId);
  f.run(app::loadDiagnosisSummary(*f.model, job));
  ASSERT_EQ(f.error(), "");
  app::selectRecoveryGroup(*f.model, f.wideGroup(job), job);
  f.run(app::restoreSelectedVideo(*f.model, job));
  ASSERT_EQ(f.error(), "");
  EXPECT_EQ(f.notice(), app::localized("Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.").toStdString());
  const auto status = app::workflowStatus(*f.model, job);
  EXPECT_EQ(status.phase, RecoveryWorkflowPhase::restored);
  EXPECT_EQ(status.sdkValidationPassed, true);

  // The validator's verdict: three frames decoded by the 5.1 SDK, the validator named by its digest.
  const app::SdkValidationRunReport& sdk = f.model->sdkValidationReports().at(id);
  EXPECT_TRUE(sdk.passed);
  EXPECT_TRUE(sdk.safety.sdkHelperSha256Match);
  EXPECT_EQ(sdk.execution.expectedSdkVersion, "5.1");
  ASSERT_EQ(sdk.frameResults.size(), 3u);
  for (const auto& frame : sdk.frameResults) EXPECT_EQ(frame.runtimeSdkVersion, "5.1");

  // The preview: every picture decoded through the validator, written and named by its digest.
  const app::WatermarkedPreviewReport& preview = f.model->watermarkedPreviewReports().at(id);
  EXPECT_EQ(preview.validationChain.sdkHelperSha256, validatorSha256);
  EXPECT_EQ(preview.validationChain.sdkVersion, "5.1");
  ASSERT_FALSE(preview.frames.empty());
  for (const auto& frame : preview.frames) {
    SCOPED_TRACE(frame.path);
    EXPECT_TRUE(frame.sdkDecoded);
    EXPECT_EQ(fs::path(frame.path).parent_path(), fs::path(preview.outputDirectory));
    EXPECT_EQ(common::sha256_hex(test_support::read_file(frame.path)), frame.sha256);
  }
}

TEST(RecoveryChainTest, TheRealValidatorJudgesAndPicturesTheRestoredBraw) {
  if (const auto skipped = app_test::withInstalledStandInSdk(restoreThroughTheRealValidator)) GTEST_SKIP() << *skipped;
}

}  // namespace recovery_chain_cases
}  // namespace
