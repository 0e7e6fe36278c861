// The four recovery steps against the engine stand-in: what each refuses before it runs, what
// it refuses of a run's report (one fact wrong per row), the SDK's runtime, and a run that
// leaves no report. A refused or failed step keeps no report and leaves its marker unset.
#include <gtest/gtest.h>

#include <QUrl>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include "app/base/core/localization.h"
#include "app/records/engine/engine_document.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/clients/engine/tests/run_samples.h"
#include "app/clients/engine/tests/samples.h"
#include "app/records/first_run/blackmagic_runtime.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/work/jobs/tests/recovery_fixture.h"
#include "common/sha256.h"
#include "support/document_edit.h"

namespace {
namespace job_workflow_recovery_steps_cases {

namespace fs = std::filesystem;
using app_test::Path;
using app_test::readBytes;
using app_test::withMemberText;
using app_test::writeBytes;

// Turns a sample document into its record. A document that does not decode is a recorded failure
// rather than a stop, and the empty R returned in its place keeps the caller from reading a result
// that holds no value.
template <typename R>
R decoded(const std::string& text) {
  auto r = app::decodeEngineDocument<R>(text);
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? *r : R{};
}

// Expected messages are looked up by the same Dutch key instead of being spelled out as final
// text, so the comparisons follow whatever the lookup yields.
std::string tr(const char* key) { return app::localized(key).toStdString(); }

// The key under which the helpers below store their reports. It has to be the id in the sample job
// status: the extraction test expects the same j1 after --job-id, and a report filed under another
// key would not be found by the step.
const QString kId = "j1";
using Step = app::Task<void> (*)(app::AppModel&, app::LocalJobStatusReport);

// One completed job with its folder, its reference clip and all three acknowledgements in place,
// but no report yet. The with... methods put in the model what earlier steps would have left, so
// each step can be tested without running those before it.
struct Steps : app_test::RecoveryFixture {
  Steps() {
    outputs = scratch.path() / "outputs";
    fs::create_directories(outputs);
    job = decoded<app::LocalJobStatusReport>(app_test::kJobStatus);
    // The sample's own output folder is replaced by a real one in the scratch area, because the
    // steps check files that the tests put there.
    job.outputsDirectory = outputs.string();
    // A fixed operation id makes the names of a run's files known beforehand, such as
    // recovery-run-j1-op-video-only-braw.json and customer-preview-group-2-op.
    app::recoveryStepParts(*model).operationIds = [] { return std::string("op"); };
    const fs::path reference = scratch.path() / "profile.braw";
    // The content is no real clip. What counts is its digest, which the synthesis test expects
    // after --healthy-profile-sha256.
    writeBytes(reference, "reference clip");
    model->setReferenceURL(QUrl::fromLocalFile(QString::fromStdString(reference.string())));
    // All three confirmations start as given, so a test about a missing one withdraws just that
    // one and nothing else stands in the way.
    model->setExtractionAcknowledged(true);
    model->setSynthesisAcknowledged(true);
    model->setSdkValidationAcknowledged(true);
    argsFile = scratch.path() / "args.txt";
  }
  // The diagnosis with its one group (3) chosen, its flags as given.
  void withDiagnosis(const std::string& document = app_test::kDiagnosis) {
    // The sample is decoded anew for each call, so a test can pass a copy with one flag changed,
    // for instance selection_eligible set to false.
    model->edit<app::AppModel::Property::diagnosisSummaries>(
        [&](auto& all) { all[kId] = decoded<app::DiagnosisReportSummary>(document); });
    model->edit<app::AppModel::Property::selectedRecoveryGroups>([](auto& all) { all[kId] = 3; });
  }
  // What a finished extraction leaves behind is two things: the report under the job's id, and the
  // digest of the report file under that file's path. A synthesis needs both, since it hands the
  // digest to the engine.
  void withExtraction() {
    const auto report = decoded<app::ExtractionRunReport>(app_test::kExtractionRun);
    model->edit<app::AppModel::Property::extractionReports>([&](auto& all) { all[kId] = report; });
    // Sixty-four times the letter a has the length of a SHA-256 in hex and is easy to recognise:
    // the synthesis test looks for it after --extraction-manifest-sha256.
    app::recoveryStepParts(*model).reportDigests[report.output.reportPath] = std::string(64, 'a');
  }
  // As with the extraction, report and digest go together. The digest is made of the letter b
  // here, so an argument filled from the wrong report would show.
  void withSynthesis() {
    const auto report = decoded<app::SynthesisRunReport>(app_test::kSynthesisRun);
    model->edit<app::AppModel::Property::synthesisReports>([&](auto& all) { all[kId] = report; });
    app::recoveryStepParts(*model).reportDigests[report.reportPath] = std::string(64, 'b');
  }
  // The document is a parameter because the preview's preconditions depend on single facts in it,
  // such as passed or the safety flags.
  void withValidation(const std::string& document) {
    model->edit<app::AppModel::Property::sdkValidationReports>(
        [&](auto& all) { all[kId] = decoded<app::SdkValidationRunReport>(document); });
  }
  // Stands for a preview made from an earlier BRAW. Tests set it to see whether a step drops it or
  // leaves it alone.
  void withPreview() {
    model->edit<app::AppModel::Property::watermarkedPreviewReports>(
        [](auto& all) { all[kId] = decoded<app::WatermarkedPreviewReport>(app_test::kPreview); });
  }
  // The stand-in's answers; every run's arguments land in argsFile.
  void answers(const std::string& steps) {
    // Arguments left from an earlier run would make engineRan() true before the step has started.
    fs::remove(argsFile);
    engineSays("*\targs\t" + argsFile.string() + "\n" + steps);
  }
  bool engineRan() const { return fs::exists(argsFile); }
  std::string arguments() const { return readBytes(argsFile); }
  // The parameter hides the fixture's run(), hence the this->. The job is handed over by value, so
  // a test has to change s.job before calling step().
  void step(Step run) { this->run(run(*model, job)); }

  fs::path outputs, argsFile;
  app::LocalJobStatusReport job;
};

// True when none of the four steps is marked as running. A marker left behind by a refused or
// failed step would block later ones, for any job, as the busy test below shows.
bool noMarker(const app::AppModel& m) {
  return !m.extractingJobId() && !m.synthesizingJobId() && !m.sdkValidatingJobId() && !m.previewRenderingJobId();
}

// Every run is named anew: a lower-case UUID in its canonical form.
TEST(RecoveryStepsTest, OperationIdsAreNewLowerCaseUuids) {
  const std::string first = app::newOperationId(), second = app::newOperationId();
  EXPECT_NE(first, second);
  for (const std::string& id : {first, second}) {
    // Stops the test at a wrong length. The 36 characters are 32 hex digits and four dashes in
    // groups of 8, 4, 4, 4 and 12, which puts the dashes at 8, 13, 18 and 23.
    ASSERT_EQ(id.size(), 36u) << id;
    for (size_t i = 0; i < id.size(); ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      // The conditional binds more loosely than &&, so both digit tests belong to its second
      // branch. isxdigit also accepts A to F, which is why upper case is ruled out separately; its
      // argument is cast because a negative char is not allowed there.
      EXPECT_TRUE(dash ? id[i] == '-' : std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(id[i]))
          << id;
    }
  }
}

// Each row spoils the state in one way and expects the message of the first rule that fails. Rows
// that break two rules at once fix the order: a synthesis with neither acknowledgement nor frames
// must ask for the acknowledgement.
TEST(RecoveryStepsTest, PreconditionsAreTestedInOrderBeforeAnyRun) {
  const std::string noGroup = tr("Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.");
  const std::string base = app_test::kDiagnosis;
  const Path group = {"catalog", "groups", "0"};
  // Gives the sample diagnosis with one member of its only group replaced. The value is raw JSON
  // text, so false stands without quotes, while a string would need its own.
  const auto flag = [&](const char* name, const char* value) {
    Path path = group;
    path.push_back(name);
    return withMemberText(base, path, value);
  };
  // The state is a function run on a fresh fixture instead of a finished one, so rows share
  // nothing and may change the job as well as the model.
  struct Row {
    const char* name;
    Step step;
    std::function<void(Steps&)> state;
    std::string error;
  };
  const std::string safetyUnsafe = tr("De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.");
  const std::string previewFirst =
      tr("Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft "
         "doorstaan.");
  // The first seven rows expect the same message, since a paused job, an absent result and an
  // unusable group all leave nothing to extract. In the row for a group not listed, group 4 is
  // selected while the catalog holds only group 3.
  const std::vector<Row> rows = {
      {"job not completed", &app::extractSelectedGroup,
       [](Steps& s) { s.withDiagnosis(), s.job.snapshot.state = app::LocalJobState::paused; }, noGroup},
      {"no result", &app::extractSelectedGroup, [](Steps& s) { s.withDiagnosis(), s.job.snapshot.result.reset(); },
       noGroup},
      {"no diagnosis", &app::extractSelectedGroup, [](Steps&) {}, noGroup},
      {"group not listed", &app::extractSelectedGroup,
       [](Steps& s) { s.withDiagnosis(), s.model->setSelectedRecoveryGroups({{kId, 4}}); }, noGroup},
      {"group not eligible", &app::extractSelectedGroup,
       [&](Steps& s) { s.withDiagnosis(flag("selection_eligible", "false")); }, noGroup},
      {"overlaps its next group", &app::extractSelectedGroup,
       [&](Steps& s) { s.withDiagnosis(flag("overlaps_next_group", "true")); }, noGroup},
      {"overlaps its previous group, no acknowledgement", &app::extractSelectedGroup,
       [&](Steps& s) {
         // Two rules are broken here. That the message about the group appears, and not the one
         // about the acknowledgement, shows that the group is judged first.
         s.withDiagnosis(flag("overlaps_previous_group", "true")), s.model->setExtractionAcknowledged(false);
       },
       noGroup},
      {"extraction not acknowledged", &app::extractSelectedGroup,
       [](Steps& s) { s.withDiagnosis(), s.model->setExtractionAcknowledged(false); },
       tr("Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.")},
      {"synthesis: neither acknowledgement nor frames", &app::synthesizeSelectedGroup,
       [](Steps& s) { s.model->setSynthesisAcknowledged(false); },
       tr("Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.")},
      {"synthesis: no frames", &app::synthesizeSelectedGroup, [](Steps&) {},
       tr("Maak eerst het exact gevalideerde framepakket voor deze groep.")},
      {"synthesis: no reference", &app::synthesizeSelectedGroup,
       [](Steps& s) { s.withExtraction(), s.model->setReferenceURL(std::nullopt); },
       tr("Kies een gezond, compatibel BRAW-profiel voor containersynthese.")},
      {"validation: not acknowledged", &app::validateSynthesizedBrawWithSdk,
       [](Steps& s) { s.model->setSdkValidationAcknowledged(false); },
       tr("Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.")},
      {"validation: no BRAW", &app::validateSynthesizedBrawWithSdk, [](Steps& s) { s.withExtraction(); },
       tr("Bouw en valideer eerst de video-only BRAW-container.")},
      {"preview: no validation", &app::renderWatermarkedPreview, [](Steps& s) { s.withSynthesis(); }, previewFirst},
      {"preview: frames failed", &app::renderWatermarkedPreview,
       [](Steps& s) {
         // The BRAW is present, so the failed verdict is the one reason left for the refusal.
         s.withSynthesis(), s.withValidation(withMemberText(app_test::kSdkValidationRun, {"passed"}, "false"));
       },
       previewFirst},
      {"preview: no synthesis", &app::renderWatermarkedPreview,
       [](Steps& s) { s.withValidation(app_test::kSdkValidationRun); }, previewFirst},
      {"preview: validation wrote previews", &app::renderWatermarkedPreview,
       [](Steps& s) {
         // The validation did pass here, so the step gets beyond its demand for a passed check and
         // refuses on the safety fact, with a different message from the rows above.
         s.withSynthesis(),
             s.withValidation(withMemberText(app_test::kSdkValidationRun, {"safety", "preview_files_created"}, "true"));
       },
       safetyUnsafe},
      {"preview: another validator", &app::renderWatermarkedPreview,
       [](Steps& s) {
         // Same route as the row above, with the validator's digest as the fact that does not
         // hold.
         s.withSynthesis(), s.withValidation(withMemberText(app_test::kSdkValidationRun,
                                                              {"safety", "sdk_helper_sha256_match"}, "false"));
       },
       safetyUnsafe},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Steps s;
    // Should a step reach the engine after all, the run fails, and the file of arguments gives it
    // away.
    s.answers("*\texit\t9\n");
    row.state(s);
    // An older notice must be gone after a refusal, or it would stand beside the new error as if
    // it belonged to it.
    s.model->setNotice(QString("earlier"));
    s.step(row.step);
    EXPECT_EQ(s.error(), row.error);
    EXPECT_EQ(s.notice(), "");
    EXPECT_FALSE(s.engineRan());
    EXPECT_TRUE(noMarker(*s.model));
  }
}

// A step whose busy set holds a job returns at once: nothing runs and no message changes.
TEST(RecoveryStepsTest, ABusyStepReturnsUnseen) {
  using Setter = void (app::AppModel::*)(std::optional<QString>);
  // Pairs a step with one marker that must hold it back. The marker is a pointer to the model's
  // setter, so one loop serves all four.
  struct Row {
    Step step;
    Setter marker;
  };
  // Synthesis, validation and preview each give way to three markers: their own and those of two
  // other steps. Extraction has one row, for its own; the case after the loop shows that a running
  // preview does not hold it back.
  const std::vector<Row> rows = {
      {&app::extractSelectedGroup, &app::AppModel::setExtractingJobId},
      {&app::synthesizeSelectedGroup, &app::AppModel::setSynthesizingJobId},
      {&app::synthesizeSelectedGroup, &app::AppModel::setExtractingJobId},
      {&app::synthesizeSelectedGroup, &app::AppModel::setSdkValidatingJobId},
      {&app::validateSynthesizedBrawWithSdk, &app::AppModel::setSdkValidatingJobId},
      {&app::validateSynthesizedBrawWithSdk, &app::AppModel::setSynthesizingJobId},
      {&app::validateSynthesizedBrawWithSdk, &app::AppModel::setExtractingJobId},
      {&app::renderWatermarkedPreview, &app::AppModel::setPreviewRenderingJobId},
      {&app::renderWatermarkedPreview, &app::AppModel::setSdkValidatingJobId},
      {&app::renderWatermarkedPreview, &app::AppModel::setSynthesizingJobId},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    Steps s;
    s.answers("*\texit\t9\n");
    (s.model.get()->*rows[i].marker)(QString("other"));
    // The job has no diagnosis and no reports, so a step that went past its busy check would
    // replace this text with the message of a precondition. The engine not running would not tell
    // the two apart. The marker names another job, so the check covers the whole model.
    s.model->setGlobalError(QString("kept"));
    s.step(rows[i].step);
    EXPECT_EQ(s.error(), "kept");
    EXPECT_FALSE(s.engineRan());
  }
  // An extraction may run beside a preview: its busy set is its own marker alone.
  Steps s;
  // The run may fail, since the test asks only whether the engine was reached. The diagnosis is
  // needed to get that far.
  s.answers("*\texit\t9\n");
  s.withDiagnosis();
  s.model->setPreviewRenderingJobId(QString("other"));
  s.step(&app::extractSelectedGroup);
  EXPECT_TRUE(s.engineRan());
}

// Each report is kept only when every fact of its rule holds; a report refused, or a run that
// leaves none, changes no stored report.
TEST(RecoveryStepsTest, RunReportsAreKeptOnlyWhenTheirRulesPass) {
  const std::string extractionUnsafe = tr(app::extractionResultUnsafeText);
  const std::string synthesisUnsafe = tr(app::synthesisResultUnsafeText);
  const std::string validationUnsafe = tr(app::sdkValidationResultUnsafeText);

  // Extraction: the stand-in prints the report; the report file it names is hashed on acceptance.
  for (const auto& [edit, value] : std::vector<std::pair<Path, std::string>>{
           {{"selected_group", "group_id"}, "2"},
           {{"safety", "source_writes_performed"}, "true"},
           {{"safety", "recovered_playable_media_created"}, "true"},
           {{"limitations"}, "[]"}}) {
    SCOPED_TRACE(edit.back());
    Steps s;
    s.withDiagnosis();
    const fs::path reportFile = s.outputs / "extraction.json";
    writeBytes(reportFile, "the manifest");
    // The order of the edits matters: the group is first set to the selected 3, and the row's own
    // edit comes last. In the first row the 2 thus overrides the 3 and the report is refused for
    // the wrong group.
    std::string report = withMemberText(app_test::kExtractionRun, {"selected_group", "group_id"}, "3");
    report = withMemberText(report, {"output", "report_path"}, "\"" + reportFile.string() + "\"");
    s.answers("execute-extraction\tprint-out\t" + app_test::scenarioField(withMemberText(report, edit, value)) + "\n");
    s.step(&app::extractSelectedGroup);
    EXPECT_TRUE(noMarker(*s.model));
    if (edit.back() == "limitations") {  // outside the rule: kept, with its file's digest
      EXPECT_EQ(s.error(), "");
      EXPECT_EQ(s.notice(), app::localized("Groep %@ is als exact framepakket geëxtraheerd.", QString("3")).toStdString());
      EXPECT_TRUE(s.model->extractionReports().contains(kId));
      // The digest is taken from the file's bytes and not from the printed report. It is stored by
      // the file's path, where a later synthesis looks for it.
      EXPECT_EQ(app::recoveryStepParts(*s.model).reportDigests.at(reportFile.string()),
                common::sha256_hex(std::string("the manifest")));
      // The command line the engine was given.
      const std::string args = s.arguments();
      // Each string is a stretch of arguments that must stand together in this order, while the
      // stretches themselves may come in any order. This keeps the test from fixing the whole
      // command line.
      for (const std::string& expected :
           {"execute-extraction\n/cards/a.img\n/work/jobs/j1/outputs/r.json\n" + s.outputs.string() + "\n",
            std::string("--expected-group-id\n3\n--source-kind\nforensic-image\n--job-id\nj1\n--operation-id\nop\n"
                        "--output-role\nextraction\n"),
            "--source-sha256\nbb" + std::string(62, '0') + "\n--source-size-bytes\n16777216\n",
            "--embedded-catalog-sha256\nee" + std::string(62, '0') + "\n"})
        EXPECT_NE(args.find(expected), std::string::npos) << expected << " in\n" << args;
    } else {
      EXPECT_EQ(s.error(), extractionUnsafe);
      EXPECT_TRUE(s.model->extractionReports().empty());
    }
  }

  // Synthesis: the report is read from the file its text names.
  const std::vector<std::pair<Path, std::string>> synthesisRows = {
      {{"execution", "group_id"}, "3"},
      {{"safety", "audio_track_omitted"}, "false"},
      {{"safety", "recording_identity_neutralized"}, "false"},
      {{"safety", "input_writes_performed"}, "true"},
      {{"post_validation", "complete_atom_tree"}, "false"},
      {{"post_validation", "audio_track_count"}, "1"},
      {{"post_validation", "index_and_validated_candidates_exactly_agree"}, "false"},
      {{"post_validation", "playable_container_structurally_supported"}, "false"},
      {{"limitations"}, "[\"kept\"]"}};
  for (const auto& [edit, value] : synthesisRows) {
    SCOPED_TRACE(edit.back());
    Steps s;
    // The extraction report with its digest is enough for a synthesis; no diagnosis is set and no
    // group is selected in this test.
    s.withExtraction();
    // A preview from before is put in place so that its removal can be seen. It must go when the
    // new report is kept and stay when that is refused.
    s.withPreview();
    // The name is built from the job's id and the fixed operation id. The folder is resolved
    // first, so the report names its file by the real path even when the scratch area is reached
    // through a link.
    const fs::path report = fs::canonical(s.outputs) / "recovery-run-j1-op-video-only-braw.json";
    const std::string named = withMemberText(app_test::kSynthesisRun, {"report_path"}, "\"" + report.string() + "\"");
    writeBytes(report, withMemberText(named, edit, value));
    // Here the engine prints a line of text that names the report, not the report itself, which
    // matches the --format text it is given. The escaped line break is part of the printed text,
    // the real one ends the scenario's line.
    s.answers("execute-synthesis\tprint-out\tReport: " + report.string() + "\\n\n");
    s.step(&app::synthesizeSelectedGroup);
    EXPECT_TRUE(noMarker(*s.model));
    const bool kept = edit.back() == "limitations";
    EXPECT_EQ(s.error(), kept ? "" : synthesisUnsafe);
    EXPECT_EQ(s.model->synthesisReports().contains(kId), kept);
    // A new BRAW drops the preview of the one before.
    EXPECT_EQ(s.model->watermarkedPreviewReports().contains(kId), !kept);
    if (kept) {
      // The digest covers the file as written, including the row's edit, so it is computed from
      // the file and not from the sample.
      EXPECT_EQ(app::recoveryStepParts(*s.model).reportDigests.at(report.string()), common::sha256_hex(readBytes(report)));
      const std::string args = s.arguments();
      EXPECT_NE(args.find("--extraction-manifest-sha256\n" + std::string(64, 'a') + "\n"), std::string::npos) << args;
      EXPECT_NE(args.find("--healthy-profile-sha256\n" + common::sha256_hex(std::string("reference clip"))),
                std::string::npos);
      EXPECT_NE(args.find("--acknowledge-video-only-output\n--format\ntext"), std::string::npos) << args;
    }
  }

  // SDK validation: refused on any safety fact; a failed verdict is kept all the same.
  const std::vector<std::pair<Path, std::string>> validationRows = {
      {{"safety", "sdk_helper_sha256_match"}, "false"},
      {{"safety", "synthesis_report_chain_validated"}, "false"},
      {{"safety", "preview_files_created"}, "true"},
      {{"safety", "input_writes_performed"}, "true"},
      {{"structural_preflight", "complete_atom_tree"}, "false"},
      {{"structural_preflight", "index_and_validated_candidates_exactly_agree"}, "false"},
      {{"passed"}, "false"}};
  for (const auto& [edit, value] : validationRows) {
    SCOPED_TRACE(edit.back());
    Steps s;
    s.withSynthesis();
    s.withPreview();
    s.answers("execute-sdk-validation\tprint-out\t" +
                                            app_test::scenarioField(withMemberText(app_test::kSdkValidationRun, edit, value)) + "\n");
    s.step(&app::validateSynthesizedBrawWithSdk);
    EXPECT_TRUE(noMarker(*s.model));
    // A failed verdict differs from a broken safety fact: the report can be relied on and only its
    // outcome is negative. It is stored without an error, and the notice tells of the failed
    // frame.
    const bool kept = edit.back() == "passed";
    EXPECT_EQ(s.error(), kept ? "" : validationUnsafe);
    EXPECT_EQ(s.model->sdkValidationReports().contains(kId), kept);
    // A kept report removes the older preview even when its verdict is negative; a refused one
    // leaves it in place.
    EXPECT_EQ(s.model->watermarkedPreviewReports().contains(kId), !kept);
    if (kept) {
      EXPECT_EQ(s.notice(), tr("SDK-validatie is afgerond, maar minimaal één controleframe faalde."));
    }
  }

  // A run that ends without a report: the engine's failure is the alert; what was kept stays.
  Steps s;
  // A validation is stored beforehand, so the check at the end can show that a crashed run neither
  // removes nor alters it.
  s.withSynthesis();
  s.withValidation(app_test::kSdkValidationRun);
  s.answers("*\tprint-err\tthe validator crashed\n*\texit\t3\n");
  s.step(&app::validateSynthesizedBrawWithSdk);
  EXPECT_NE(s.error(), "");
  EXPECT_TRUE(noMarker(*s.model));
  EXPECT_EQ(s.model->sdkValidationReports().at(kId), decoded<app::SdkValidationRunReport>(app_test::kSdkValidationRun));
}

// A step's report belongs to the group chosen when it started: another group chosen while it
// runs drops the old group's reports, and the step's report, arriving after, is not kept in
// their place (nor announced). Choosing the same group again changes nothing.
TEST(RecoveryStepsTest, AReportIsKeptOnlyForTheGroupItsStepRanFor) {
  // The kept function looks into the one map its step writes to, so the same loop can judge all
  // four steps.
  struct Row {
    const char* name;
    std::function<void(Steps&)> prepare;  // what the step needs, and the engine's good answer
    Step step;
    std::function<bool(const app::AppModel&)> kept;
  };
  // Builds a run that would be accepted: the report is for the selected group 3 and names a file
  // that exists. If it is dropped, the change of group is the only reason.
  const auto extraction = [](Steps& s) {
    s.withDiagnosis();
    const fs::path reportFile = s.outputs / "extraction.json";
    writeBytes(reportFile, "the manifest");
    std::string report = withMemberText(app_test::kExtractionRun, {"selected_group", "group_id"}, "3");
    report = withMemberText(report, {"output", "report_path"}, "\"" + reportFile.string() + "\"");
    s.answers("execute-extraction\tprint-out\t" + app_test::scenarioField(report) + "\n");
  };
  const auto synthesis = [](Steps& s) {
    s.withDiagnosis();
    s.withExtraction();
    const fs::path report = fs::canonical(s.outputs) / "recovery-run-j1-op-video-only-braw.json";
    writeBytes(report, withMemberText(app_test::kSynthesisRun, {"report_path"}, "\"" + report.string() + "\""));
    s.answers("execute-synthesis\tprint-out\tReport: " + report.string() + "\\n\n");
  };
  const auto validation = [](Steps& s) {
    s.withDiagnosis();
    s.withSynthesis();
    s.answers("execute-sdk-validation\tprint-out\t" + app_test::scenarioField(app_test::kSdkValidationRun) + "\n");
  };
  const auto preview = [](Steps& s) {
    s.withDiagnosis();
    s.withSynthesis();
    s.withValidation(app_test::kSdkValidationRun);
    // The 2 comes from the stored sample reports, not from the selection, which is 3 here. The
    // folder must bear exactly this name to be the one the step asked for.
    const fs::path folder = fs::canonical(s.outputs) / "customer-preview-group-2-op";
    fs::create_directory(folder);
    // The content is five bytes long to agree with the size_bytes of 5 stated below, and its
    // digest replaces the placeholder.
    writeBytes(folder / "preview-000-frame-0.png", "bytes");
    std::string report = withMemberText(app_test::kPreview, {"frames"}, R"([{"sequence_index": 0,
        "source_frame_index": 0, "path": "@DIR@/preview-000-frame-0.png", "size_bytes": 5, "sha256": "@SHA@",
        "sdk_decoded": true, "sdk_processed": true, "watermark_burned_in": true}])");
    // Each pass replaces the first placeholder left, five characters long, and the loop ends when
    // find meets none. It would not end if the text put in contained the placeholder itself.
    for (size_t at; (at = report.find("@DIR@")) != std::string::npos;) report.replace(at, 5, folder.string());
    for (size_t at; (at = report.find("@SHA@")) != std::string::npos;)
      report.replace(at, 5, common::sha256_hex(std::string("bytes")));
    s.answers("render-watermarked-preview\tprint-out\t" + app_test::scenarioField(report) + "\n");
  };
  const std::vector<Row> rows = {
      {"extraction", extraction, &app::extractSelectedGroup,
       [](const app::AppModel& m) { return m.extractionReports().contains(kId); }},
      {"synthesis", synthesis, &app::synthesizeSelectedGroup,
       [](const app::AppModel& m) { return m.synthesisReports().contains(kId); }},
      {"sdk validation", validation, &app::validateSynthesizedBrawWithSdk,
       [](const app::AppModel& m) { return m.sdkValidationReports().contains(kId); }},
      {"preview", preview, &app::renderWatermarkedPreview,
       [](const app::AppModel& m) { return m.watermarkedPreviewReports().contains(kId); }},
  };
  for (const Row& row : rows) {
    // Group 3 is the one already chosen, so choosing it again must leave the report alone. Group 9
    // is a change, after which the report must be dropped.
    for (const int chosenMeanwhile : {3, 9}) {
      SCOPED_TRACE(std::string(row.name) + ", group " + std::to_string(chosenMeanwhile) + " chosen while it runs");
      Steps s;
      row.prepare(s);
      // The step runs up to the engine and waits there; the choice is made while it waits.
      const app::TaskHandle handle = app::start(s.model.get(), s.scheduler, row.step(*s.model, s.job));
      // If the step had already ended, the choice below would come after its report was stored,
      // and the test would no longer show what it is meant to.
      ASSERT_FALSE(handle.finished());
      app::selectRecoveryGroup(*s.model, chosenMeanwhile, s.job);
      s.drive(handle);
      EXPECT_TRUE(s.engineRan());
      EXPECT_TRUE(noMarker(*s.model));
      // A report that came too late is dropped without a word: there is no error, and for another
      // group no notice either.
      EXPECT_EQ(s.error(), "");
      EXPECT_EQ(s.model->selectedRecoveryGroups().at(kId), chosenMeanwhile);
      const bool same = chosenMeanwhile == 3;
      EXPECT_EQ(row.kept(*s.model), same);
      EXPECT_EQ(s.notice().empty(), !same) << s.notice();
    }
  }
}

// The SDK validation runs only with a runtime a validator is built for, and passes that
// validator, its digest and its version.
TEST(RecoveryStepsTest, TheSdkValidationFollowsTheInstalledRuntime) {
  struct Row {
    std::optional<std::string> runtime;
    bool runs;
  };
  // No runtime and a version without a validator both stop the step before the engine; the two
  // versions that have a validator in the bundle let it run.
  for (const Row& row : std::vector<Row>{{std::nullopt, false}, {"7.0", false}, {"5.1", true}, {"6.0", true}}) {
    SCOPED_TRACE(row.runtime.value_or("none"));
    Steps s;
    s.runtime = row.runtime;
    s.withSynthesis();
    s.answers("execute-sdk-validation\tprint-out\t" + app_test::scenarioField(app_test::kSdkValidationRun) + "\n");
    s.step(&app::validateSynthesizedBrawWithSdk);
    EXPECT_EQ(s.engineRan(), row.runs);
    EXPECT_TRUE(noMarker(*s.model));
    if (!row.runs) {
      // The expected text comes from the same status and explanation functions, so the row checks
      // that the step passes the explanation on, not its wording. It must exist before it is read.
      const auto explanation = app::BlackmagicRuntime::explanation(app::BlackmagicRuntime::statusOf(row.runtime));
      ASSERT_TRUE(explanation.has_value());
      EXPECT_EQ(s.error(), explanation->toStdString());
      EXPECT_TRUE(s.model->sdkValidationReports().empty());
      continue;
    }
    EXPECT_EQ(s.error(), "");
    const std::string validator = s.bundle.validator(*row.runtime).string();
    const std::string args = s.arguments();
    // The digest is computed here from the validator's file in the bundle, and the letters b are
    // the ones withSynthesis() stored, so each value is traced to its own source.
    for (const std::string& expected :
         {"\n" + validator + "\n", "--sdk-helper-sha256\n" + common::sha256_hex(readBytes(validator)) + "\n",
          "--expected-sdk-version\n" + *row.runtime + "\n", std::string("--maximum-frame-checks\n3\n"),
          "--synthesis-report-sha256\n" + std::string(64, 'b') + "\n", std::string("--output-role\nsdk-validation\n"),
          std::string("--acknowledge-sdk-representative-validation\n")})
      EXPECT_NE(args.find(expected), std::string::npos) << expected << " in\n" << args;
  }
}

}  // namespace job_workflow_recovery_steps_cases
}  // namespace

namespace {
namespace job_workflow_recovery_steps_cases {

// The preview is rendered into a new folder named for the group, and kept only when its pictures
// are the ones it states, inside that folder, 1 to 12 of them.
TEST(RecoveryStepsTest, APreviewIsKeptOnlyWithItsOwnPictures) {
  const std::string frame = R"({"sequence_index": 0, "source_frame_index": 0, "path": "@DIR@/preview-000-frame-0.png",
      "size_bytes": 5, "sha256": "@SHA@", "sdk_decoded": true, "sdk_processed": true, "watermark_burned_in": true})";
  // Repeats one and the same frame, so the twelve entries all name one file and only their number
  // varies. For two frames the result is the frame, a comma and the frame again, between brackets.
  const auto frames = [&](int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + frame;
    return list + "]";
  };
  const std::string refused = tr("De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.");
  // The change is applied after picture and report agree. An empty error means the preview is
  // kept; the word unreadable is a mark for the loop below, not a message.
  struct Row {
    const char* name;
    std::string frames;
    std::function<void(const fs::path& folder)> change;
    std::string error;
  };
  const auto nothing = [](const fs::path&) {};
  // Twelve and thirteen lie on either side of the upper limit, one and none on either side of the
  // lower. The changed picture holds "other", which has five bytes like "bytes", so its size still
  // fits and the digest alone gives it away.
  const std::vector<Row> rows = {
      {"one picture", frames(1), nothing, ""},
      {"twelve pictures", frames(12), nothing, ""},
      {"no picture", frames(0), nothing, refused},
      {"thirteen pictures", frames(13), nothing, refused},
      {"a picture changed", frames(1), [](const fs::path& folder) { writeBytes(folder / "preview-000-frame-0.png", "other"); },
       refused},
      {"a picture linked out of its folder", frames(1),
       [](const fs::path& folder) {
         // The picture keeps its name, size and content, as the link leads to the same bytes. The
         // one thing wrong is that the file really lies outside the preview's folder.
         fs::rename(folder / "preview-000-frame-0.png", folder.parent_path() / "outside.png");
         fs::create_symlink(folder.parent_path() / "outside.png", folder / "preview-000-frame-0.png");
       },
       refused},
      {"a picture missing", frames(1), [](const fs::path& folder) { fs::remove(folder / "preview-000-frame-0.png"); },
       "unreadable"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Steps s;
    s.withSynthesis();
    s.withValidation(app_test::kSdkValidationRun);
    const fs::path folder = fs::canonical(s.outputs) / "customer-preview-group-2-op";
    fs::create_directory(folder);
    writeBytes(folder / "preview-000-frame-0.png", "bytes");
    std::string preview = withMemberText(app_test::kPreview, {"frames"}, row.frames);
    for (size_t at; (at = preview.find("@DIR@")) != std::string::npos;) preview.replace(at, 5, folder.string());
    for (size_t at; (at = preview.find("@SHA@")) != std::string::npos;)
      preview.replace(at, 5, common::sha256_hex(std::string("bytes")));
    // This has to come after the digest was filled in, or the report would describe the changed
    // picture and be right about it.
    row.change(folder);
    s.answers("render-watermarked-preview\tprint-out\t" + app_test::scenarioField(preview) + "\n");
    s.step(&app::renderWatermarkedPreview);
    EXPECT_TRUE(noMarker(*s.model));
    // The engine is given the folder as the job states it, without links resolved, whereas the
    // report above names the resolved path. Both must lead to the same folder for the preview to
    // be kept.
    EXPECT_NE(s.arguments().find("\n" + (s.outputs / "customer-preview-group-2-op").string() + "\n"), std::string::npos)
        << s.arguments();
    if (row.error.empty()) {
      EXPECT_EQ(s.error(), "");
      const auto count = QString::number(s.model->watermarkedPreviewReports().at(kId).frames.size());
      EXPECT_EQ(s.notice(), app::localized("Watermerkpreview met %@ verspreide beelden is klaar.", count).toStdString());
    } else {
      // A missing picture fails on another path than a wrong one. The test asks for some error
      // other than the refusal and leaves its wording open.
      if (row.error == "unreadable") {
        EXPECT_NE(s.error(), "");
        EXPECT_NE(s.error(), refused);
      } else {
        EXPECT_EQ(s.error(), row.error);
      }
      EXPECT_TRUE(s.model->watermarkedPreviewReports().empty());
    }
  }
}

}  // namespace job_workflow_recovery_steps_cases
}  // namespace

namespace {
namespace job_workflow_recovery_steps_cases {

// The preview has no runtime check of its own: it passes the validator the installed runtime
// selects, the newest when none or another is installed.
TEST(RecoveryStepsTest, ThePreviewRunsWhateverTheRuntime) {
  // The validation step refuses the first two runtimes, but here both lead to the 6.0 validator.
  // With 5.1 installed its own validator is passed, which shows that 6.0 is a fallback and not a
  // fixed choice.
  for (const auto& [runtime, validator] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::nullopt, "6.0"}, {"7.0", "6.0"}, {"5.1", "5.1"}}) {
    SCOPED_TRACE(runtime.value_or("none"));
    Steps s;
    s.runtime = runtime;
    s.withSynthesis();
    s.withValidation(app_test::kSdkValidationRun);
    // The arguments are recorded even though the run fails, and they are what this test is about.
    // No pictures are needed, and the failure must leave an error and no preview.
    s.answers("*\texit\t3\n");
    s.step(&app::renderWatermarkedPreview);
    EXPECT_NE(s.arguments().find("\n" + s.bundle.validator(validator).string() + "\n"), std::string::npos)
        << s.arguments();
    EXPECT_NE(s.error(), "");
    EXPECT_TRUE(s.model->watermarkedPreviewReports().empty());
  }
}

}  // namespace job_workflow_recovery_steps_cases
}  // namespace
