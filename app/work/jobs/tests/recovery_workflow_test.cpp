// The recovery workflow of a job without the engine's runs: where it stands, the diagnosis it
// loads and the group it chooses, and the whole restore over reports already kept.
#include <gtest/gtest.h>

#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/base/core/localization.h"
#include "app/records/engine/engine_document.h"
#include "app/clients/engine/phase_labels.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/clients/engine/tests/run_samples.h"
#include "app/clients/engine/tests/samples.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/work/jobs/recovery_workflow.h"
#include "app/work/jobs/tests/recovery_fixture.h"
#include "app/model/app_model_error.h"
#include "common/sha256.h"
#include "support/document_edit.h"
#include "support/stall_probe.h"

namespace {
namespace recovery_workflow_cases {

namespace fs = std::filesystem;
using app::RecoveryWorkflowPhase;
using app_test::withMemberText;
using Phase = RecoveryWorkflowPhase;

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value. On a
// text that does not decode, the test is marked failed and goes on with a default-made R. The
// error text is only asked for when the check fails, since gtest evaluates what is streamed after
// it only then.
template <typename R>
R decoded(const std::string& text) {
  auto r = app::decodeEngineDocument<R>(text);
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? *r : R{};
}

// Decodes a fresh report on each call, so a test can change its own copy without touching the one
// another check uses.
app::LocalJobStatusReport job() { return decoded<app::LocalJobStatusReport>(app_test::kJobStatus); }
// The reports below are put into the model under this id, so it has to be the id of the job in
// kJobStatus. Otherwise the status would not find them.
const QString kId = "j1";

// Expected texts pass through app::localized too, so a check compares with the translation in
// force and not with the Dutch key itself.
std::string tr(const char* key) { return app::localized(key).toStdString(); }

// The with… methods write decoded reports straight into the model, without a load or an engine
// run. Each leaves the other reports alone, so a test can build combinations step by step, even a
// validation whose synthesis is missing.
struct Workflow : app_test::RecoveryFixture {
  // Writes the chosen group directly and not through selectRecoveryGroup, which drops the job's
  // reports when the group changes. That way it does not matter whether this comes before or after
  // the other with… calls.
  void withDiagnosis(int group = 2) {
    model->edit<app::AppModel::Property::diagnosisSummaries>(
        [](auto& all) { all[kId] = decoded<app::DiagnosisReportSummary>(app_test::kDiagnosis); });
    model->edit<app::AppModel::Property::selectedRecoveryGroups>([&](auto& all) { all[kId] = group; });
  }
  void withExtraction() {
    model->edit<app::AppModel::Property::extractionReports>(
        [](auto& all) { all[kId] = decoded<app::ExtractionRunReport>(app_test::kExtractionRun); });
  }
  void withSynthesis() {
    model->edit<app::AppModel::Property::synthesisReports>(
        [](auto& all) { all[kId] = decoded<app::SynthesisRunReport>(app_test::kSynthesisRun); });
  }
  // Rewrites only the passed member, so both outcomes come from a report that is otherwise the
  // same.
  void withValidation(bool passed) {
    model->edit<app::AppModel::Property::sdkValidationReports>([&](auto& all) {
      all[kId] = decoded<app::SdkValidationRunReport>(
          withMemberText(app_test::kSdkValidationRun, {"passed"}, passed ? "true" : "false"));
    });
  }
  void withPreview() {
    model->edit<app::AppModel::Property::watermarkedPreviewReports>(
        [](auto& all) { all[kId] = decoded<app::WatermarkedPreviewReport>(app_test::kPreview); });
  }
  // The status is worked out from the model anew on each call. The default job() is a temporary
  // that lives until the end of the calling expression, long enough for workflowStatus to read it.
  app::RecoveryWorkflowStatus status(const app::LocalJobStatusReport& of = job()) const {
    return app::workflowStatus(*model, of);
  }
};

TEST(RecoveryWorkflowTest, TheStatusFollowsTheFirstRuleThatApplies) {
  // The path stated by the synthesis report. It is expected only where that report is kept and the
  // validation passed.
  const std::string video = "/work/out/recovery-run-job-synthesize-braw.braw";
  struct Row {
    const char* name;
    // A function and not a ready model, because each row is applied to a Workflow of its own.
    std::function<void(Workflow&)> state;
    Phase phase;
    std::string message;
    // Empty means the status must offer no file. That covers failed frames too, although the
    // synthesis report with its path is kept there.
    std::optional<std::string> video;
    // Three outcomes: passed, failed, and empty for no verdict yet.
    std::optional<bool> passed;
  };
  // Ordered from the rule that wins over the others down to the fallback. Several rows keep
  // reports of weaker rules as well: extraction plus synthesis has to give sdkValidation and not
  // rebuilding, and diagnosis plus extraction has to give rebuilding and not review.
  const std::vector<Row> rows = {
      {"a restore runs, whatever is kept",
       [](Workflow& w) {
         // These reports would by themselves give restored, as the next row shows. The phase set
         // after them must win, and it also hides the video path and the verdict.
         w.withDiagnosis(), w.withExtraction(), w.withSynthesis(), w.withValidation(true), w.withPreview();
         w.model->setWorkflowPhases({{kId, Phase::rebuilding}});
       },
       Phase::rebuilding, app::label(Phase::rebuilding).toStdString(), std::nullopt, std::nullopt},
      {"passed with a preview",
       [](Workflow& w) { w.withSynthesis(), w.withValidation(true), w.withPreview(); }, Phase::restored,
       tr("De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar."), video, true},
      {"passed without a preview", [](Workflow& w) { w.withSynthesis(), w.withValidation(true); }, Phase::restored,
       tr("De nieuwe BRAW is structureel én met de officiële SDK gevalideerd."), video, true},
      {"passed, the synthesis no longer known", [](Workflow& w) { w.withValidation(true); }, Phase::restored,
       tr("De nieuwe BRAW is structureel én met de officiële SDK gevalideerd."), std::nullopt, true},
      {"failed frames", [](Workflow& w) { w.withSynthesis(), w.withValidation(false), w.withPreview(); },
       Phase::validationFailed, tr("Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt."),
       std::nullopt, false},
      {"synthesized", [](Workflow& w) { w.withExtraction(), w.withSynthesis(); }, Phase::sdkValidation,
       tr("De nieuwe BRAW wacht op de officiële SDK-eindcontrole."), std::nullopt, std::nullopt},
      {"extracted", [](Workflow& w) { w.withDiagnosis(), w.withExtraction(); }, Phase::rebuilding,
       tr("Gevalideerde frames zijn verzameld; containeropbouw volgt."), std::nullopt, std::nullopt},
      {"diagnosed", [](Workflow& w) { w.withDiagnosis(); }, Phase::review,
       tr("Kies een gevonden videogroep en start het herstel."), std::nullopt, std::nullopt},
      {"completed, nothing loaded", [](Workflow&) {}, Phase::scanning,
       app::label(app::LocalJobPhase::finished).toStdString(), std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new model per row, so no report of an earlier row can decide a later one.
    Workflow w;
    row.state(w);
    const app::RecoveryWorkflowStatus status = w.status();
    EXPECT_EQ(status.phase, row.phase);
    EXPECT_EQ(status.message.toStdString(), row.message);
    EXPECT_EQ(status.restoredVideoPath.has_value(), row.video.has_value());
    // A failed EXPECT does not stop the test, so the path is only read when both sides have one. A
    // mismatch in presence has been recorded just above.
    if (row.video && status.restoredVideoPath) {
      EXPECT_EQ(status.restoredVideoPath->toStdString(), *row.video);
    }
    // Compares two optionals, so a missing verdict does not count as a failed one.
    EXPECT_EQ(status.sdkValidationPassed, row.passed);
  }

  // A job that ended badly: the engine's own words untranslated, else the fixed line; a running
  // job shows its phase; a loaded diagnosis comes first whatever the state.
  Workflow w;
  app::LocalJobStatusReport failed = job();
  failed.snapshot.state = app::LocalJobState::failed;
  // The expected message below is the text of this error, taken over as it stands and not looked
  // up as a key.
  failed.snapshot.error = decoded<app::LocalJobError>(app_test::kJobError);
  EXPECT_EQ(w.status(failed).phase, Phase::failed);
  EXPECT_EQ(w.status(failed).message.toStdString(), "the source changed");
  app::LocalJobStatusReport cancelled = job();
  cancelled.snapshot.state = app::LocalJobState::cancelled;
  EXPECT_EQ(w.status(cancelled).message.toStdString(), tr("De scan is niet voltooid."));
  app::LocalJobStatusReport running = job();
  running.snapshot.state = app::LocalJobState::running;
  running.snapshot.progress.phase = app::LocalJobPhase::created;
  EXPECT_EQ(w.status(running).phase, Phase::scanning);
  EXPECT_EQ(w.status(running).message, app::label(app::LocalJobPhase::created));
  // The same failed report that gave Phase::failed above must now give review, so the loaded
  // diagnosis is looked at before the job's state.
  w.withDiagnosis();
  EXPECT_EQ(w.status(failed).phase, Phase::review);
}

// The diagnosis is read once per job and checked against the job's record of it; the default
// group is the engine's first pick, else the first eligible group, else none.
TEST(RecoveryWorkflowTest, LoadsTheDiagnosisOnceAndChoosesTheDefaultGroup) {
  // Writes `document` to disk but gives the job the size and digest of `recorded`. Passing the
  // same text twice makes a report that matches its record; two different texts make a mismatch.
  // The Workflow is handed back so that its model can be inspected after the load.
  const auto loadWith = [](const std::string& document, const std::string& recorded) {
    auto w = std::make_unique<Workflow>();
    const fs::path file = w->scratch.path() / "diagnosis.json";
    app_test::writeBytes(file, document);
    app::LocalJobStatusReport of = job();
    of.snapshot.result->canonicalPath = file.string();
    of.snapshot.result->sizeBytes = recorded.size();
    of.snapshot.result->sha256 = common::sha256_hex(recorded);
    w->run(app::loadDiagnosisSummary(*w->model, of));
    return w;
  };
  const std::string base = app_test::kDiagnosis;
  // With the engine's list of picks empty, the load has to fall back on the groups in the catalog.
  const std::string noPick = withMemberText(base, {"selection", "selected_group_ids"}, "[]");
  struct Pick {
    std::string document;
    std::optional<int> group;
  };
  // From [7, 4] the choice is 7, the first in the list and not the lowest. Without picks it is 3,
  // the eligible group at index 0. Once that group is made ineligible, no other is left and no
  // choice is stored.
  for (const Pick& pick : std::vector<Pick>{
           {withMemberText(base, {"selection", "selected_group_ids"}, "[7, 4]"), 7},
           {noPick, 3},
           {withMemberText(noPick, {"catalog", "groups", "0", "selection_eligible"}, "false"), std::nullopt}}) {
    const auto w = loadWith(pick.document, pick.document);
    EXPECT_EQ(w->error(), "");
    EXPECT_TRUE(w->model->diagnosisSummaries().contains(kId));
    const auto& chosen = w->model->selectedRecoveryGroups();
    // A missing entry is turned into an empty optional, because at() would throw for a job without
    // a choice.
    EXPECT_EQ(chosen.contains(kId) ? std::optional<int>(chosen.at(kId)) : std::nullopt, pick.group);
  }

  // Refused: another size, another digest, not a diagnosis. The alert names the cause; nothing
  // is kept and the status stays with the job's phase.
  const std::string prefix = app::localized("Diagnoserapport kon niet veilig worden geladen: %@", QString()).toStdString();
  // Each pair fails at a different check. The added space makes the recorded size one byte too
  // large. Changing ee00 to ef00 keeps the length, so only the digest differs. The {} matches its
  // own size and digest and fails as a diagnosis. The replace needs ee00 to occur in the sample,
  // or it throws.
  for (const auto& [document, recorded] : std::vector<std::pair<std::string, std::string>>{
           {base, base + " "}, {base, std::string(base).replace(base.find("ee00"), 4, "ef00")}, {"{}", "{}"}}) {
    const auto w = loadWith(document, recorded);
    // The prefix was built with an empty cause, so a longer message shows that a cause was filled
    // in.
    EXPECT_TRUE(w->error().starts_with(prefix) && w->error().size() > prefix.size()) << w->error();
    EXPECT_TRUE(w->model->diagnosisSummaries().empty());
    EXPECT_EQ(w->status().phase, Phase::scanning);
  }

  {  // Past the engine's ceiling by the job's record: refused before a byte is read.
    Workflow big;
    app::LocalJobStatusReport of = job();
    of.snapshot.result->canonicalPath = (big.scratch.path() / "missing.json").string();
    // One byte over the limit.
    of.snapshot.result->sizeBytes = app::diagnosisReportLimit + 1;
    big.run(app::loadDiagnosisSummary(*big.model, of));
    EXPECT_TRUE(big.error().starts_with(prefix) && big.error().size() > prefix.size()) << big.error();
    EXPECT_TRUE(big.model->diagnosisSummaries().empty());
  }

  // Loaded once: the file is not read again and the user's choice stays.
  const auto w = loadWith(base, base);
  // Group 9 is not what the default would give, so a second load that chose again would show up
  // below.
  app::selectRecoveryGroup(*w->model, 9, job());
  app::LocalJobStatusReport again = job();
  // Nothing can be read from this path, so the empty error afterwards shows that the second call
  // did not try.
  again.snapshot.result->canonicalPath = "/nonexistent/diagnosis.json";
  w->run(app::loadDiagnosisSummary(*w->model, again));
  EXPECT_EQ(w->error(), "");
  EXPECT_EQ(w->model->selectedRecoveryGroups().at(kId), 9);
}

TEST(RecoveryWorkflowTest, ChoosingAnotherGroupDropsTheJobsReports) {
  Workflow w;
  w.withDiagnosis(2), w.withExtraction(), w.withSynthesis(), w.withValidation(true), w.withPreview();
  // Choosing the group already chosen is no change: the reports stay and the status is still
  // restored.
  app::selectRecoveryGroup(*w.model, 2, job());
  EXPECT_EQ(w.status().phase, Phase::restored);
  app::selectRecoveryGroup(*w.model, 3, job());
  EXPECT_EQ(w.model->selectedRecoveryGroups().at(kId), 3);
  // All four kinds of report after the diagnosis must go together. One left behind would still
  // steer the status, for instance to restored on a validation that belongs to group 2. The
  // diagnosis itself stays, which brings the status back to review.
  EXPECT_TRUE(w.model->extractionReports().empty() && w.model->synthesisReports().empty() &&
              w.model->sdkValidationReports().empty() && w.model->watermarkedPreviewReports().empty());
  EXPECT_EQ(w.status().phase, Phase::review);
}

// The whole restore over kept reports: what it refuses before it starts, and how it ends when no
// step is left to run or the SDK refused the file (the engine stand-in runs nothing here).
TEST(RecoveryWorkflowTest, TheWholeRestoreStartsWhereItStoppedAndNeverReleasesARefusedFile) {
  const std::string noGroup = tr("Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.");
  const std::string noReference = tr("Kies een gezond, compatibel BRAW-profiel voor containersynthese.");
  struct Row {
    const char* name;
    std::function<void(Workflow&, app::LocalJobStatusReport&)> state;
    std::string error, notice;
    Phase after;
  };
  // A restore without a reference is refused, so every row but "no reference" sets one.
  const auto reference = [](Workflow& w) { w.model->setReferenceURL(QUrl::fromLocalFile("/work/profile.braw")); };
  // The restore skips steps whose report is kept and runs the first one missing. With only a
  // diagnosis it stops at collectFrames, and with an extraction as well it gets to buildContainer.
  // In both cases the error names the step that left no report, and the status falls back to what
  // the kept reports say.
  const std::vector<Row> rows = {
      {"not completed",
       [&](Workflow& w, auto& j) { reference(w), w.withDiagnosis(), j.snapshot.state = app::LocalJobState::paused; },
       noGroup, "", Phase::review},
      {"no diagnosis", [&](Workflow& w, auto&) { reference(w); }, noGroup, "", Phase::scanning},
      {"no group", [&](Workflow& w, auto&) { reference(w), w.withDiagnosis(), w.model->setSelectedRecoveryGroups({}); },
       noGroup, "", Phase::review},
      {"no reference", [&](Workflow& w, auto&) { w.withDiagnosis(); }, noReference, "",
       Phase::review},
      {"the extraction leaves no report", [&](Workflow& w, auto&) { reference(w), w.withDiagnosis(); },
       app::AppModelError::automaticRestorePhaseFailed(app::localized(app::AutomaticRestoreSteps::collectFrames))
           .errorDescription()
           .toStdString(),
       "", Phase::review},
      {"started at the synthesis, which leaves none",
       [&](Workflow& w, auto&) { reference(w), w.withDiagnosis(), w.withExtraction(); },
       app::AppModelError::automaticRestorePhaseFailed(app::localized(app::AutomaticRestoreSteps::buildContainer))
           .errorDescription()
           .toStdString(),
       "", Phase::rebuilding},
      {"all four kept",
       [&](Workflow& w, auto&) {
         // With nothing left to run, the restore still ends as a completed one, with the notice
         // and no error.
         reference(w), w.withDiagnosis(), w.withExtraction(), w.withSynthesis(), w.withValidation(true),
             w.withPreview();
       },
       "", tr("Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar."), Phase::restored},
      {"the SDK refused the file",
       [&](Workflow& w, auto&) {
         // No preview is kept here, yet the restore must end with the refusal and not go on to
         // make one.
         reference(w), w.withDiagnosis(), w.withExtraction(), w.withSynthesis(), w.withValidation(false);
       },
       tr("De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde."), "",
       Phase::validationFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Workflow w;
    app::LocalJobStatusReport of = job();
    row.state(w, of);
    // An old notice is put in first, so the empty notice expected in most rows shows that it is
    // cleared, also when the restore is refused before it starts.
    w.model->setNotice(QString("earlier"));
    w.run(app::restoreSelectedVideo(*w.model, of));
    EXPECT_EQ(w.error(), row.error);
    EXPECT_EQ(w.notice(), row.notice);
    // Both marks of a running restore must be gone however it ended. A job id left behind would
    // block the next restore, and a phase left behind would outrank the reports in the status.
    EXPECT_FALSE(w.model->restoringJobId().has_value());
    EXPECT_TRUE(w.model->workflowPhases().empty());
    // Asks with the same edited report the restore was given, so the paused job is judged as
    // paused.
    EXPECT_EQ(w.status(of).phase, row.after);
    // A refusal before the start leaves the acknowledgements as they were.
    EXPECT_EQ(w.model->extractionAcknowledged(), row.error != noGroup && row.error != noReference);
  }

  // One restore at a time in the whole model: another job's restore changes nothing.
  Workflow w;
  w.model->setRestoringJobId(QString("other"));
  // Put in beforehand so that the check below notices both a new error and a cleared one.
  w.model->setGlobalError(QString("kept"));
  // Diagnosis, group and reference are in place, so only the other job's restore stands in the
  // way.
  w.withDiagnosis();
  reference(w);
  w.run(app::restoreSelectedVideo(*w.model, job()));
  EXPECT_EQ(w.error(), "kept");
  EXPECT_FALSE(w.model->extractionAcknowledged());
}

}  // namespace recovery_workflow_cases
}  // namespace

namespace {
namespace recovery_workflow_cases {

// Picture access that takes its time, as twelve large pictures on a slow disk would, and
// answers every picture with the digest the report states.
class SlowPictures final : public app::PreviewPictureAccess {
 public:
  // Blocks the calling thread for two seconds. If the restore called this on the window's thread,
  // the probe would see a gap of that length.
  common::Result<Folder> openFolder(const std::string& path) override {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return Folder{path, nullptr};
  }
  common::Result<std::string> canonicalPicture(const std::string& path) override { return path; }
  // The digest is 64 times c, the same text that replaces @SHA@ in the preview report further
  // down, so the two agree.
  Digest digest(const Folder&, const std::string&, const app::CancellationToken&) override {
    return Digest{std::string(64, 'c'), false, std::nullopt, false};
  }
};

// Every engine run of a whole restore takes two seconds and so does the preview's check; the
// window is served all the while.
TEST(RecoveryWorkflowTest, TheWholeRestoreNeverHoldsUpTheWindow) {
  Workflow w;
  const fs::path outputs = w.scratch.path() / "outputs";
  // The directory has to exist before fs::canonical is called on it below, since that throws for a
  // missing path.
  fs::create_directories(outputs);
  app::LocalJobStatusReport of = job();
  of.outputsDirectory = outputs.string();
  // The extraction, synthesis and preview reports below are rewritten to state group 3 too, so
  // they match the choice made here.
  w.withDiagnosis(3);
  const fs::path reference = w.scratch.path() / "profile.braw";
  app_test::writeBytes(reference, "reference");
  w.model->setReferenceURL(QUrl::fromLocalFile(QString::fromStdString(reference.string())));
  // A fixed operation id makes the name of the synthesis report predictable: job j1 and operation
  // op give recovery-run-j1-op-video-only-braw.json.
  app::recoveryStepParts(*w.model).operationIds = [] { return std::string("op"); };
  app::recoveryStepParts(*w.model).pictures = std::make_shared<SlowPictures>();

  const fs::path manifest = outputs / "manifest.json";
  app_test::writeBytes(manifest, "manifest");
  std::string extraction = withMemberText(app_test::kExtractionRun, {"selected_group", "group_id"}, "3");
  extraction = withMemberText(extraction, {"output", "report_path"}, "\"" + manifest.string() + "\"");
  // Only the directory is resolved, because the report file does not exist yet. This removes links
  // from the scratch path, so the name written here is the resolved one.
  const fs::path synthesis = fs::canonical(outputs) / "recovery-run-j1-op-video-only-braw.json";
  // The report states its own location, so the path inside it, the file on disk and the path the
  // engine prints are all the same.
  app_test::writeBytes(synthesis, withMemberText(withMemberText(app_test::kSynthesisRun, {"execution", "group_id"}, "3"),
                                                 {"report_path"}, "\"" + synthesis.string() + "\""));
  std::string preview = withMemberText(app_test::kPreview, {"group_id"}, "3");
  // Replaces one marker per round until none is found. It ends because the text put in contains no
  // marker itself.
  for (size_t at; (at = preview.find("@DIR@")) != std::string::npos;) preview.replace(at, 5, "/work/preview");
  for (size_t at; (at = preview.find("@SHA@")) != std::string::npos;) preview.replace(at, 5, std::string(64, 'c'));
  // The first entry makes each engine command wait 2000 ms. The synthesis prints only the path of
  // its report, which was written to disk above, while the other three print the report itself. In
  // the synthesis entry the escaped \\n stays inside the field, and the real line break after it
  // ends the entry.
  w.engineSays("*\tsleep\t2000\n"
               "execute-extraction\tprint-out\t" + app_test::scenarioField(extraction) + "\n" +
               "execute-synthesis\tprint-out\tReport: " + synthesis.string() + "\\n\n" +
               "execute-sdk-validation\tprint-out\t" + app_test::scenarioField(app_test::kSdkValidationRun) + "\n" +
               "render-watermarked-preview\tprint-out\t" + app_test::scenarioField(preview) + "\n");

  // Made before the restore starts, so its longest gap covers the whole run.
  app_test::StallProbe probe;
  w.run(app::restoreSelectedVideo(*w.model, of));
  EXPECT_EQ(w.error(), "");
  EXPECT_EQ(w.notice(), tr("Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar."));
  EXPECT_EQ(w.status(of).phase, Phase::restored);
  // The restore as a whole takes many seconds, but that is allowed. What counts is the longest
  // single stretch in which the window was not served.
  EXPECT_LT(probe.longestGap(), app_test::testStallLimit);
}

}  // namespace recovery_workflow_cases
}  // namespace
