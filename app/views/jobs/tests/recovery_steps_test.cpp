// The engineering recovery steps offscreen, over model states and reports built here: each step
// button against the enabling table (running runs of this job and of others, acknowledgements,
// the missing group or reference), the toggles bound both ways, the result blocks opening one
// inside the other with their values and reveals, and a new group choice closing them again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QTextEdit>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/views/jobs/file_selection_row.h"
#include "app/views/jobs/recovery_steps_view.h"
#include "app/views/jobs/reference_audio_summary.h"
#include "app/work/jobs/recovery_workflow.h"
#include "app/model/app_model.h"
#include "diagnosis_summaries.h"

namespace app_test {
namespace {
namespace job_views_recovery_steps_cases {

using app::localized;
using app::StepBlock;

// The key of this job in the model's maps, and it must equal the id of the job that Steps builds.
// The model's setters take whole maps, so a test hides this job's entry by setting one that holds
// only job-b.
const QString kJob = QStringLiteral("job-a");

// The group id and the size are what the tests vary; the paths are fixed because the reveal test
// compares them literally.
app::ExtractionRunReport extractionReport(int64_t group) {
  app::ExtractionRunReport report;
  report.selectedGroup.groupId = group;
  report.output.path = "/gone/job-a/frames.pack";
  report.output.sizeBytes = 48'000'000;
  report.output.sha256 = "aa11";
  report.output.reportPath = "/gone/job-a/extraction.json";
  return report;
}

// The group comes from the execution part here, while the extraction report keeps it under its
// selected group.
app::SynthesisRunReport synthesisReport(int64_t group) {
  app::SynthesisRunReport report;
  report.execution.groupId = group;
  report.synthesis.output = "/gone/job-a/restored.braw";
  report.synthesis.outputBytes = 52'000'000;
  report.synthesis.outputSha256 = "bb22";
  report.synthesis.videoFrames = 24;
  report.reportPath = "/gone/job-a/synthesis.json";
  return report;
}

app::SdkFrameValidationResult frame(int64_t position, bool decoded, bool processed) {
  app::SdkFrameValidationResult result;
  result.referenceFrame = position;
  result.decoded = decoded;
  result.processed = processed;
  return result;
}

// The passed flag is independent of the frame results: frame 11 is decoded but not processed in
// both variants. The passed and failed labels can thus be tested apart from the rows.
app::SdkValidationRunReport validationReport(bool passed) {
  app::SdkValidationRunReport report;
  report.passed = passed;
  report.execution.expectedSdkVersion = "4.6.0";
  report.execution.actualFrameChecks = 3;
  report.execution.selectedFrameIndices = {0, 11, 23};
  report.frameResults = {frame(0, true, true), frame(11, true, false), frame(23, true, true)};
  report.reportPath = "/gone/job-a/sdk-validation.json";
  return report;
}

// The text is taken by value so that the coroutine owns it; the list is a reference and must
// outlive the run. The tests read the list straight after a click, so the entry has to be there by
// then.
app::Task<void> recordRun(std::vector<std::string>& started, std::string run) {
  started.push_back(std::move(run));
  co_return;
}

// One view over its own model, with actions that only write down what was started. The callbacks
// hold this object's address, so it must stay where it was built.
struct Steps {
  Steps() {
    app::RecoveryStepActions actions;
    // Makes one action per step. The name is a string literal, so keeping its pointer is fine, and
    // the job id in the entry comes from the job the view passes in: a click on the first button
    // gives extract job-a.
    const auto record = [this](const char* name) {
      return [this, name](app::AppModel&, app::LocalJobStatusReport job) {
        return recordRun(started, std::string(name) + " " + job.snapshot.jobId);
      };
    };
    actions.extract = record("extract");
    actions.synthesize = record("synthesize");
    actions.validate = record("validate");
    // Choosing a reference has no job, since the reference clip is set for the whole model.
    actions.chooseReference = [this](app::AppModel&) { started.push_back("choose-reference"); };
    view = std::make_unique<app::RecoveryStepsView>(
        model, job, "c0ffee", [this](const std::filesystem::path& item) { revealed.push_back(item); }, actions);
    view->resize(720, 1600);
    // Needed for the visibility checks: a child of a window that was not shown reports itself as
    // not visible, whatever its own state.
    view->show();
  }

  // Opens every result block. Steps 2 and 3 show their buttons only once the report of the step
  // before them is there.
  void allReports() {
    model.setExtractionReports({{kJob, extractionReport(1)}});
    model.setSynthesisReports({{kJob, synthesisReport(1)}});
    model.setSdkValidationReports({{kJob, validationReport(true)}});
  }
  // Everything the three buttons need: a chosen group, the reference, the acknowledgements.
  void ready() {
    // The map is replaced as a whole, keyed by job id.
    model.setSelectedRecoveryGroups({{kJob, 1}});
    model.setReferenceURL(QUrl::fromLocalFile(QStringLiteral("/clips/healthy.braw")));
    model.setExtractionAcknowledged(true);
    model.setSynthesisAcknowledged(true);
    model.setSdkValidationAcknowledged(true);
  }

  // The order matters. The model's initialiser uses the settings and the scheduler, so they come
  // first. The view comes last and is therefore destroyed first, while the model, the job and the
  // lists its callbacks write to still exist.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  app::LocalJobStatusReport job = diagnosis::finishedJob("job-a");
  std::vector<std::string> started;
  std::vector<std::filesystem::path> revealed;
  std::unique_ptr<app::RecoveryStepsView> view;
};

TEST(RecoveryStepsView, StepButtonsFollowTheEnablingTable) {
  struct Case {
    const char* what;
    // Applied to a fully ready state, so each row shows the effect of one departure from it.
    std::function<void(app::AppModel&)> change;
    bool extract, synthesize, validate;           // enabled
    bool extracting, synthesizing, validating;    // this job's running indicator
  };
  // A running extraction, of whichever job, blocks all three steps; a running synthesis or
  // validation blocks both of those but leaves extraction free. A missing acknowledgement blocks
  // its own step alone, a missing group only the extraction, and a missing reference only the
  // synthesis. The indicator columns are true only when the running job is the one shown.
  const Case cases[] = {
      {"ready", [](app::AppModel&) {}, true, true, true, false, false, false},
      {"this job extracts", [](app::AppModel& m) { m.setExtractingJobId(kJob); }, false, false, false, true, false,
       false},
      {"another job extracts", [](app::AppModel& m) { m.setExtractingJobId(QStringLiteral("job-b")); }, false, false,
       false, false, false, false},
      {"this job synthesizes", [](app::AppModel& m) { m.setSynthesizingJobId(kJob); }, true, false, false, false, true,
       false},
      {"another job synthesizes", [](app::AppModel& m) { m.setSynthesizingJobId(QStringLiteral("job-b")); }, true,
       false, false, false, false, false},
      // The synthesis waits for a running SDK validation too; an extraction does not.
      {"this job validates", [](app::AppModel& m) { m.setSdkValidatingJobId(kJob); }, true, false, false, false, false,
       true},
      {"another job validates", [](app::AppModel& m) { m.setSdkValidatingJobId(QStringLiteral("job-b")); }, true,
       false, false, false, false, false},
      {"extraction not acknowledged", [](app::AppModel& m) { m.setExtractionAcknowledged(false); }, false, true, true,
       false, false, false},
      {"synthesis not acknowledged", [](app::AppModel& m) { m.setSynthesisAcknowledged(false); }, true, false, true,
       false, false, false},
      {"SDK validation not acknowledged", [](app::AppModel& m) { m.setSdkValidationAcknowledged(false); }, true, true,
       false, false, false, false},
      {"no group chosen for this job",
       [](app::AppModel& m) { m.setSelectedRecoveryGroups({{QStringLiteral("job-b"), 1}}); }, false, true, true, false,
       false, false},
      {"no reference clip", [](app::AppModel& m) { m.setReferenceURL(std::nullopt); }, true, false, true, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new model and view for each row, so no change carries over into the next.
    Steps steps;
    steps.allReports();
    steps.ready();
    // Comes after the ready state, which would otherwise overwrite it. The view must follow the
    // model at once, as nothing is waited for before the checks.
    c.change(steps.model);
    app::RecoveryStepsView& v = *steps.view;
    EXPECT_EQ(v.extractButton().isEnabled(), c.extract);
    EXPECT_EQ(v.synthesizeButton().isEnabled(), c.synthesize);
    EXPECT_EQ(v.validateButton().isEnabled(), c.validate);
    // The workflow's own answer must agree with the button, or a step could be offered that the
    // workflow refuses. Only the extraction asks for the job, because the group is chosen per job
    // while the other conditions belong to the model.
    EXPECT_EQ(app::extractionBlock(steps.model, kJob) == StepBlock::none, c.extract);
    EXPECT_EQ(app::synthesisBlock(steps.model) == StepBlock::none, c.synthesize);
    EXPECT_EQ(app::sdkValidationBlock(steps.model) == StepBlock::none, c.validate);
    // The indicator takes the label's place only for this job's run.
    const std::pair<QPushButton*, QProgressBar*> buttons[] = {{&v.extractButton(), &v.extractProgress()},
                                                              {&v.synthesizeButton(), &v.synthesizeProgress()},
                                                              {&v.validateButton(), &v.validateProgress()}};
    // In the same order as the buttons above and the titles below, since one loop index reads all
    // three.
    const bool running[] = {c.extracting, c.synthesizing, c.validating};
    const QString titles[] = {localized("Extraheer gekozen groep"), localized("Bouw video-only BRAW"),
                              localized("Valideer met officiële SDK")};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(buttons[i].second->isVisible(), running[i]) << i;
      // With another job running the button is disabled but keeps its title; only this job's run
      // empties it.
      EXPECT_EQ(buttons[i].first->text(), running[i] ? QString() : titles[i]) << i;
    }
  }

  // Each enabled button starts its operation with the shown job; the reference row its choice.
  Steps steps;
  steps.allReports();
  steps.ready();
  // The recording actions mark no job as running, so one click does not disable the next button.
  steps.view->extractButton().click();
  steps.view->synthesizeButton().click();
  steps.view->validateButton().click();
  steps.view->referenceRow().chooseButton()->click();
  EXPECT_EQ(steps.started,
            (std::vector<std::string>{"extract job-a", "synthesize job-a", "validate job-a", "choose-reference"}));
  // A disabled one starts nothing.
  steps.started.clear();
  // One running extraction is enough to disable both buttons clicked below, and Qt ignores a click
  // on a disabled button.
  steps.model.setExtractingJobId(QStringLiteral("job-b"));
  steps.view->extractButton().click();
  steps.view->validateButton().click();
  EXPECT_TRUE(steps.started.empty());
}

TEST(RecoveryStepsView, TogglesAreBoundBothWaysToTheModelWideAcknowledgements) {
  Steps steps;
  steps.allReports();
  app::RecoveryStepsView& v = *steps.view;
  // A check box with the getter and the setter of the model value it is bound to, so one loop can
  // test both directions.
  struct Toggle {
    QCheckBox* box;
    std::function<bool()> read;
    std::function<void(bool)> write;
  };
  app::AppModel& m = steps.model;
  const Toggle toggles[] = {
      {&v.extractionToggle(), [&] { return m.extractionAcknowledged(); }, [&](bool on) { m.setExtractionAcknowledged(on); }},
      {&v.synthesisToggle(), [&] { return m.synthesisAcknowledged(); }, [&](bool on) { m.setSynthesisAcknowledged(on); }},
      {&v.sdkValidationToggle(), [&] { return m.sdkValidationAcknowledged(); },
       [&](bool on) { m.setSdkValidationAcknowledged(on); }},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.box->objectName().toStdString());
    EXPECT_FALSE(t.box->isChecked());
    // From the view to the model; the writes that follow go the other way.
    t.box->click();
    EXPECT_TRUE(t.read());
    // Cleared first, because the click left the value true and writing true again would prove
    // nothing. The loop ends with all three given, which the second view below depends on.
    t.write(false);
    EXPECT_FALSE(t.box->isChecked());
    t.write(true);
    EXPECT_TRUE(t.box->isChecked());
  }
  // The acknowledgements belong to the model, not the job: another job's steps show them given.
  app::RecoveryStepsView other(steps.model, diagnosis::finishedJob("job-b"), "c0ffee", app::Reveal());
  EXPECT_TRUE(other.extractionToggle().isChecked());
  EXPECT_TRUE(other.synthesisToggle().isChecked());
  EXPECT_TRUE(other.sdkValidationToggle().isChecked());
}

TEST(RecoveryStepsView, ResultBlocksOpenOneInsideTheOtherAndRevealWhatTheReportsName) {
  Steps steps;
  app::RecoveryStepsView& v = *steps.view;
  // Nothing done: the header, the toggle and step 1 only.
  EXPECT_EQ(v.chosenGroup().text(), localized("Geen"));
  EXPECT_EQ(v.catalogSha256().text(), QStringLiteral("c0ffee"));
  // Neither a group nor the acknowledgement is there yet.
  EXPECT_FALSE(v.extractButton().isEnabled());
  EXPECT_FALSE(v.extractionResult().isVisible());
  EXPECT_FALSE(v.synthesizeButton().isVisible());
  EXPECT_FALSE(v.validateButton().isVisible());
  steps.model.setSelectedRecoveryGroups({{kJob, 7}});
  EXPECT_EQ(v.chosenGroup().text(), QStringLiteral("#7"));

  // Step 1's report: its block and step 2, the reference required and empty.
  app::ExtractionRunReport extraction = extractionReport(7);
  // One more than a signed 64-bit number can hold. The row must read as the largest signed value,
  // 9223372036854775807, and not as a negative size.
  extraction.output.sizeBytes = uint64_t(1) << 63;
  steps.model.setExtractionReports({{kJob, extraction}});
  EXPECT_TRUE(v.extractionResult().isVisible());
  EXPECT_EQ(v.extractionGroup().text(), QStringLiteral("#7"));
  EXPECT_EQ(v.extractionBytes().text(), app::byteCountText(uint64_t(std::numeric_limits<int64_t>::max())));
  EXPECT_EQ(v.extractionSha256().text(), QStringLiteral("aa11"));
  EXPECT_TRUE(v.synthesizeButton().isVisible());
  EXPECT_FALSE(v.synthesisResult().isVisible());
  ASSERT_NE(v.referenceRow().requiredMark(), nullptr);
  EXPECT_EQ(v.referenceRow().path(), std::nullopt);
  // With the acknowledgement given, the reference is the last thing the synthesis lacks, so
  // setting it below must be what enables the button.
  steps.model.setSynthesisAcknowledged(true);
  EXPECT_FALSE(v.synthesizeButton().isEnabled());
  steps.model.setReferenceURL(QUrl::fromLocalFile(QStringLiteral("/clips/healthy.braw")));
  // The row gives the local path, not the file URL that the model holds.
  EXPECT_EQ(v.referenceRow().path(), QStringLiteral("/clips/healthy.braw"));
  EXPECT_TRUE(v.synthesizeButton().isEnabled());
  // The reference clip's audio verdict sits right below the reference's row.
  QLayout* block = v.extractionResult().layout();
  // A layout finds only its direct items, so both widgets must sit in the result block's own
  // layout and not in a nested one.
  EXPECT_EQ(block->indexOf(&v.referenceAudio()), block->indexOf(&v.referenceRow()) + 1);

  // Step 2's report: its rows, the note by whether the SDK decode was tried, and step 3.
  app::SynthesisRunReport synthesis = synthesisReport(7);
  // The largest unsigned value is held to the same signed limit as the extraction's size.
  synthesis.synthesis.outputBytes = std::numeric_limits<uint64_t>::max();
  steps.model.setSynthesisReports({{kJob, synthesis}});
  EXPECT_TRUE(v.synthesisResult().isVisible());
  const QString synthesisRows[] = {QStringLiteral("#7"), QStringLiteral("24"),
                                   app::byteCountText(uint64_t(std::numeric_limits<int64_t>::max())),
                                   QStringLiteral("bb22"), localized("Bewust weggelaten")};
  // The rows have a fixed order: group, video frames, size, hash and a closing text for which the
  // report built here sets nothing.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(v.synthesisValue(row).text(), synthesisRows[row]) << row;
  EXPECT_EQ(v.synthesisNote().text(), localized("Container, index en frames zijn gevalideerd; officiële SDK-decode "
                                                "volgt nog als aparte controle."));
  // Only this flag changes between the two reports, so the note depends on the decode having been
  // tried, not on how it ended. The view must also take in a second report for the same job.
  synthesis.postValidation.officialSdkDecodeAttempted = true;
  steps.model.setSynthesisReports({{kJob, synthesis}});
  EXPECT_EQ(v.synthesisNote().text(), localized("Officiële SDK-validatie is uitgevoerd."));
  EXPECT_TRUE(v.validateButton().isVisible());
  EXPECT_FALSE(v.sdkResult().isVisible());

  // Step 3's report: a failed check keeps every row; "Frame N" rows in report order.
  steps.model.setSdkValidationReports({{kJob, validationReport(false)}});
  EXPECT_TRUE(v.sdkResult().isVisible());
  EXPECT_TRUE(v.sdkFailedLabel().isVisible());
  EXPECT_FALSE(v.sdkPassedLabel().isVisible());
  // The three values are the expected SDK version, the number of frame checks and the chosen
  // positions joined with commas.
  EXPECT_EQ(v.sdkValue(0).text(), QStringLiteral("4.6.0"));
  EXPECT_EQ(v.sdkValue(1).text(), QStringLiteral("3"));
  EXPECT_EQ(v.sdkValue(2).text(), QStringLiteral("0, 11, 23"));
  // Stops the test here on another count, since the loop below indexes three rows.
  ASSERT_EQ(v.frameRows().size(), 3u);
  // A row counts as passed only when the frame was both decoded and processed. Frame 11 was
  // decoded only, so it reads as failed.
  const char* frameValues[] = {"decode + verwerking geslaagd", "gefaald", "decode + verwerking geslaagd"};
  // The number is the frame's position in the reference, not the row's place in the list.
  const char* frameLabels[] = {"Frame 0", "Frame 11", "Frame 23"};
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(v.frameRows()[row].first->text(), QString::fromUtf8(frameLabels[row]));
    EXPECT_EQ(v.frameRows()[row].second->text(), localized(frameValues[row]));
  }
  // The same report announced again (each restore step writes the rows) keeps its rows.
  const QLabel* firstRow = v.frameRows()[0].first;
  steps.model.setSdkValidationReports({{kJob, validationReport(false)}});
  // Compares addresses, because equal texts would not show whether the labels were kept or built
  // again.
  EXPECT_EQ(v.frameRows()[0].first, firstRow);

  // A passed report without frame results or positions: the label, three rows, no frame row.
  app::SdkValidationRunReport empty = validationReport(true);
  // Both lists go, but the flag stays true: the verdict must not need any rows, and the positions
  // become an empty text.
  empty.frameResults.clear();
  empty.execution.selectedFrameIndices.clear();
  steps.model.setSdkValidationReports({{kJob, empty}});
  EXPECT_TRUE(v.sdkPassedLabel().isVisible());
  EXPECT_FALSE(v.sdkFailedLabel().isVisible());
  EXPECT_EQ(v.sdkValue(2).text(), QString());
  EXPECT_TRUE(v.frameRows().empty());
  EXPECT_TRUE(v.revealSdkReport().isVisible());

  // Every reveal asks for the report's path although nothing is there.
  for (QPushButton* button : {&v.revealFramePack(), &v.revealExtractionReport(), &v.revealRestoredBraw(),
                              &v.revealSynthesisReport(), &v.revealSdkReport()})
    button->click();
  // In click order: for extraction and synthesis first the product, then its report; the
  // validation has only a report.
  EXPECT_EQ(steps.revealed,
            (std::vector<std::filesystem::path>{"/gone/job-a/frames.pack", "/gone/job-a/extraction.json",
                                                "/gone/job-a/restored.braw", "/gone/job-a/synthesis.json",
                                                "/gone/job-a/sdk-validation.json"}));

  // Another job's reports show nothing here.
  steps.model.setExtractionReports({{QStringLiteral("job-b"), extractionReport(1)}});
  // The new map has no entry for this job, so its block closes although the synthesis and
  // validation reports are still set.
  EXPECT_FALSE(v.extractionResult().isVisible());
}

TEST(RecoveryStepsView, AnotherGroupClosesEveryResultBlockAndTheSameGroupKeepsThem) {
  Steps steps;
  app::RecoveryStepsView& v = *steps.view;
  steps.model.setSelectedRecoveryGroups({{kJob, 1}});
  steps.allReports();
  // Group 1 is already chosen and is the one all three reports name, so nothing may be cleared.
  app::selectRecoveryGroup(steps.model, 1, steps.job);
  EXPECT_TRUE(v.sdkResult().isVisible());
  // The reports belong to group 1 and say nothing about group 4, so they must go or the view would
  // show results of the wrong group.
  app::selectRecoveryGroup(steps.model, 4, steps.job);
  EXPECT_EQ(v.chosenGroup().text(), QStringLiteral("#4"));
  EXPECT_FALSE(v.extractionResult().isVisible());
  EXPECT_FALSE(v.synthesizeButton().isVisible());
  EXPECT_FALSE(v.validateButton().isVisible());
  // Step 1 stays, ready to extract the new group.
  EXPECT_TRUE(v.extractButton().isVisible());
}

TEST(RecoveryStepsView, SitInTheSummarysClosedEngineeringDisclosureAndFollowItsReport) {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  app::DiagnosisReportSummary summary = diagnosis::threeKinds();
  // Set apart from the hash used elsewhere in these tests, so the value checked below can only
  // come from this summary.
  summary.catalogIdentity.sha256 = "feed01";
  app::DiagnosisSummaryView view(model, diagnosis::finishedJob("job-a"), summary, app::Reveal());
  EXPECT_TRUE(view.technicalContent().isAncestorOf(&view.steps()));
  // Asks whether it is hidden itself, not whether it is visible: this view is not shown, so every
  // child would be invisible anyway.
  EXPECT_TRUE(view.technicalContent().isHidden());
  EXPECT_EQ(view.steps().catalogSha256().text(), QStringLiteral("feed01"));
  summary.catalogIdentity.sha256 = "feed02";
  // The existing steps view must take over the new hash; the summary was copied or read before the
  // change, so the call is what brings it in.
  view.setSummary(summary);
  EXPECT_EQ(view.steps().catalogSha256().text(), QStringLiteral("feed02"));
}

}  // namespace job_views_recovery_steps_cases
}  // namespace
}  // namespace app_test
