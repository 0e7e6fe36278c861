/*
 * Builds the engine commands that lead from a finished diagnosis to a watermarked preview, runs
 * them on workers and files the accepted reports in the model. A step tests and marks the model,
 * then awaits a run function, which calls the engine, judges the report and answers with either a
 * kept report or a text. The steps feed one another through the model's report tables: synthesis
 * reads the extraction report, validation the synthesis report, and the preview both the synthesis
 * and validation reports. Digests of extraction and synthesis report files travel beside those
 * tables in RecoveryStepParts, keyed by path.
 */
#include "app/work/jobs/recovery_steps.h"

#include <QUuid>

#include <algorithm>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/model/model_parts.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using engine_commands::RunNames;

QString text(const std::string& value) { return QString::fromStdString(value); }

QString failure(AppModelError::Case kind) { return AppModelError{kind, {}}.errorDescription(); }

// The alert of an engine client failure; nothing for a cancelled run, which is not a failure.
QString describe(const EngineFailure& error) { return error.cancelled() ? QString() : error.description(); }

// Steps call this after their busy test, so a call turned away leaves the messages of the running
// step alone. It comes before the preconditions, so an alert seen afterwards belongs to this
// attempt.
void clearMessages(AppModel& model) {
  model.setGlobalError(std::nullopt);
  model.setNotice(std::nullopt);
}

void fail(AppModel& model, AppModelError::Case kind) { model.setGlobalError(failure(kind)); }

// A step's end with an outcome's text: the alert, unless the run was cancelled.
void failWith(AppModel& model, const QString& message) {
  // An empty text is how describe() and runPreview spell a cancelled run; passing it on would set
  // an alert with no words in it.
  if (!message.isEmpty()) model.setGlobalError(message);
}

const QString kPartsName = QStringLiteral("dovrin.recoveryStepParts");

// Runs `fn(engine)` on a worker with the task's token.
template <typename R, typename F>
Task<R> onEngine(std::shared_ptr<EngineClient> engine, F fn) {
  const CancellationToken token = co_await current_token();
  auto work = [engine, fn]() -> R { return fn(*engine); };
  co_return co_await on_worker(work, token);
}

// The SHA-256 of a report file, read on a worker.
Task<common::Result<std::string>> digestOf(std::string path) {
  const CancellationToken token = co_await current_token();
  auto hash = [path]() { return EngineClient::sha256(path); };
  co_return co_await on_worker(hash, token);
}

// A report that passed its rule, with its file's digest; the digest's read error otherwise.
template <typename Report>
Task<RunOutcome<Report>> keptWithDigest(Report report, std::string reportPath) {
  // Passing the rule is not enough to keep a report here: the digest goes into the next run's
  // command, so a report file that cannot be read turns the whole outcome into the read error's
  // text and the report is dropped.
  common::Result<std::string> digest = co_await digestOf(reportPath);
  if (!digest.ok()) co_return EngineFailure(std::move(digest).error()).description();
  co_return KeptRun<Report>{std::move(report), std::move(digest).value()};
}

}  // namespace

std::string newOperationId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Path, size and SHA-256 of the source are copied from the job's request, not measured again, so
// the command describes the file as the diagnosis job was given it. The group id is a parameter
// because extractSelectedGroup has already checked it against the summary's catalog.
engine_commands::ExecuteExtraction extractionCommand(const LocalJobStatusReport& job,
                                                     const DiagnosisReportSummary& summary, int64_t groupId,
                                                     const std::string& operationId) {
  engine_commands::ExecuteExtraction command;
  command.source = job.request.source.canonicalPath;
  command.diagnosisReport = job.snapshot.result ? job.snapshot.result->canonicalPath : std::string();
  command.outputRoot = job.outputsDirectory;
  command.expectedGroupId = groupId;
  command.sourceKind = job.request.sourceKind;
  command.names = RunNames{job.snapshot.jobId, operationId, extractionRole};
  command.sourceSha256 = job.request.source.sha256;
  command.sourceSizeBytes = job.request.source.sizeBytes;
  command.embeddedCatalogSha256 = summary.catalogIdentity.sha256;
  return command;
}

// The expected group comes from the extraction report, not from the model's present choice, so the
// run stays tied to the frames it is given. referenceSha256 may be left empty when the command
// goes to runSynthesis, which hashes the reference and overwrites the field.
engine_commands::ExecuteSynthesis synthesisCommand(const ExtractionRunReport& extraction, const fs::path& reference,
                                                   const fs::path& outputRoot, const RunNames& names,
                                                   const std::string& manifestSha256,
                                                   const std::string& referenceSha256) {
  engine_commands::ExecuteSynthesis command;
  command.framePack = extraction.output.path;
  command.extractionManifest = extraction.output.reportPath;
  command.healthyProfile = reference;
  command.outputRoot = outputRoot;
  command.expectedGroupId = extraction.selectedGroup.groupId;
  command.names = names;
  command.extractionManifestSha256 = manifestSha256;
  command.healthyProfileSha256 = referenceSha256;
  return command;
}

// Source means the synthesized BRAW in this command, not the clip the job started from: its digest
// and size are those the synthesis report states for its output. The report file itself is pinned
// separately by synthesisReportSha256.
engine_commands::ExecuteSdkValidation sdkValidationCommand(const SynthesisRunReport& synthesis,
                                                           const std::string& synthesisReportSha256,
                                                           const fs::path& outputRoot, const RunNames& names) {
  engine_commands::ExecuteSdkValidation command;
  command.synthesizedBraw = synthesis.synthesis.output;
  command.synthesisReport = synthesis.reportPath;
  command.outputRoot = outputRoot;
  command.names = names;
  command.sourceSha256 = synthesis.synthesis.outputSha256;
  command.sourceSizeBytes = synthesis.synthesis.outputBytes;
  command.synthesisReportSha256 = synthesisReportSha256;
  command.maximumFrameChecks = sdkFrameChecks;
  return command;
}

engine_commands::RenderWatermarkedPreview previewCommand(const SynthesisRunReport& synthesis,
                                                         const SdkValidationRunReport& validation,
                                                         const fs::path& outputRoot, const std::string& uuid) {
  engine_commands::RenderWatermarkedPreview command;
  command.synthesizedBraw = synthesis.synthesis.output;
  command.synthesisReport = synthesis.reportPath;
  command.sdkValidationReport = validation.reportPath;
  // Group 4 with the operation id 7c1e would give outputRoot/customer-preview-group-4-7c1e. This
  // command is given no RunNames, so the id in the folder name is what keeps two previews of the
  // same group apart.
  command.outputDirectory = outputRoot / ("customer-preview-group-" + std::to_string(synthesis.execution.groupId) +
                                          "-" + uuid);
  command.maximumFrames = previewFrameCount;
  command.maximumOutputBytes = previewOutputLimit;
  return command;
}

Task<RunOutcome<ExtractionRunReport>> runExtraction(std::shared_ptr<EngineClient> engine,
                                                    engine_commands::ExecuteExtraction command) {
  auto run = [command](EngineClient& client) { return client.extractGroup(command); };
  EngineResult<ExtractionRunReport> ran = co_await onEngine<EngineResult<ExtractionRunReport>>(engine, run);
  if (!ran.ok()) co_return describe(ran.error());
  ExtractionRunReport report = std::move(ran).value();
  if (const RunReportRejection refused = acceptExtractionRun(report, command.expectedGroupId))
    co_return localized(*refused);
  // Copied out first: in a single call with std::move(report) the order in which the arguments are
  // made is unspecified, so the path could be read from a report already moved from.
  const std::string reportPath = report.output.reportPath;
  co_return co_await keptWithDigest(std::move(report), reportPath);
}

Task<RunOutcome<SynthesisRunReport>> runSynthesis(std::shared_ptr<EngineClient> engine,
                                                  engine_commands::ExecuteSynthesis command) {
  // The reference is hashed just before the run, so the engine refuses a clip changed since.
  const std::string referencePath = command.healthyProfile.string();
  common::Result<std::string> reference = co_await digestOf(referencePath);
  if (!reference.ok()) co_return EngineFailure(std::move(reference).error()).description();
  // Whatever digest the caller put in the command is replaced here. It has to happen before the
  // lambda below, which copies the command as it stands at that moment.
  command.healthyProfileSha256 = std::move(reference).value();
  auto run = [command](EngineClient& client) { return client.synthesizeGroupVideoOnly(command); };
  EngineResult<SynthesisRunOutcome> ran = co_await onEngine<EngineResult<SynthesisRunOutcome>>(engine, run);
  if (!ran.ok()) co_return describe(ran.error());
  SynthesisRunOutcome outcome = std::move(ran).value();
  if (const RunReportRejection refused = acceptSynthesisRun(outcome.report, command.expectedGroupId))
    co_return localized(*refused);
  // The digest is of the file read; it is handed on only for the path the report names when
  // that is the same file (otherwise the next step hashes the named file afresh).
  std::string digest = outcome.reportPath == fs::path(outcome.report.reportPath) ? outcome.reportSha256 : "";
  // The digest may be empty at this point. keepDigest then stores nothing, and keptDigest hashes
  // the report file when the validation step asks for it.
  co_return KeptRun<SynthesisRunReport>{std::move(outcome.report), std::move(digest)};
}

Task<RunOutcome<SdkValidationRunReport>> runSdkValidation(std::shared_ptr<EngineClient> engine,
                                                          engine_commands::ExecuteSdkValidation command) {
  auto status = [](EngineClient& client) { return client.runtimeStatus(); };
  const BlackmagicRuntime::Status runtime = co_await onEngine<BlackmagicRuntime::Status>(engine, status);
  if (const std::optional<QString> explanation = BlackmagicRuntime::explanation(runtime))
    co_return EngineClientError::blackmagicRuntimeUnavailable(*explanation).description();
  auto run = [command](EngineClient& client) { return client.validateGroupWithSdk(command); };
  EngineResult<SdkValidationRunReport> ran = co_await onEngine<EngineResult<SdkValidationRunReport>>(engine, run);
  if (!ran.ok()) co_return describe(ran.error());
  SdkValidationRunReport report = std::move(ran).value();
  if (const RunReportRejection refused = acceptSdkValidationRun(report, 0)) co_return localized(*refused);
  // No digest is taken, because previewCommand passes on the validation report's path alone. The
  // passed flag is not tested here either; validateSynthesizedBrawWithSdk reads it and words its
  // notice by it.
  co_return KeptRun<SdkValidationRunReport>{std::move(report), {}};
}

Task<RunOutcome<WatermarkedPreviewReport>> runPreview(std::shared_ptr<EngineClient> engine,
                                                      engine_commands::RenderWatermarkedPreview command,
                                                      PreviewExpectation expected,
                                                      std::shared_ptr<PreviewPictureAccess> access) {
  auto run = [command](EngineClient& client) { return client.renderWatermarkedPreview(command); };
  EngineResult<WatermarkedPreviewReport> ran =
      co_await onEngine<EngineResult<WatermarkedPreviewReport>>(engine, run);
  if (!ran.ok()) co_return describe(ran.error());
  WatermarkedPreviewReport report = std::move(ran).value();
  // Up to twelve pictures of at most 64 MiB in all are read: on a worker, never here.
  const PreviewVerdict verdict = co_await acceptPreviewTask(report, expected, access);
  // Two of the four endings need care: unreadable shows the read error when there is one and the
  // refusal's text when there is none, while cancelled leaves the switch for the empty text below,
  // which raises no alert.
  switch (verdict.outcome) {
    case PreviewVerdict::Outcome::accepted:
      co_return KeptRun<WatermarkedPreviewReport>{std::move(report), {}};
    case PreviewVerdict::Outcome::refused:
      co_return failure(AppModelError::Case::previewResultUnsafe);
    case PreviewVerdict::Outcome::unreadable:
      co_return verdict.readError ? EngineFailure(*verdict.readError).description()
                                  : failure(AppModelError::Case::previewResultUnsafe);
    case PreviewVerdict::Outcome::cancelled:
      break;
  }
  co_return QString();
}

// The builder sets only the picture access, whose default is a null pointer; the digest map starts
// empty and operationIds keeps its default, newOperationId. The steps take ids and pictures from
// here, so replacing a field changes what their next run uses.
RecoveryStepParts& recoveryStepParts(AppModel& model) {
  return model_parts::installed<RecoveryStepParts>(model, kPartsName, [](AppModel&) {
    RecoveryStepParts parts;
    parts.pictures = pictureFileAccess();
    return parts;
  });
}

namespace {

// The pointer leads into the map itself, so it holds only while that entry stays. Steps that still
// need a report after an await copy it first, since selectRecoveryGroup may erase the row in the
// meantime.
template <typename Map>
const typename Map::mapped_type* entry(const Map& map, const QString& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The chosen group of the job's diagnosis when it may be extracted: listed, eligible and
// overlapping neither neighbour.
std::optional<int64_t> extractableGroup(AppModel& model, const LocalJobStatusReport& job) {
  const QString id = text(job.snapshot.jobId);
  if (job.snapshot.state != LocalJobState::completed || !job.snapshot.result) return std::nullopt;
  const DiagnosisReportSummary* summary = entry(model.diagnosisSummaries(), id);
  const int* chosen = entry(model.selectedRecoveryGroups(), id);
  if (summary == nullptr || chosen == nullptr) return std::nullopt;
  const auto& groups = summary->catalog.groups;
  // The flags are read from the catalog, not from the engine's own selection. With group 2 chosen,
  // a listed group 2 that is eligible but has overlapsNextGroup set gives no match, and the caller
  // shows the same alert as for a group that is not listed at all.
  const bool usable = std::any_of(groups.begin(), groups.end(), [&](const DiagnosisGroup& group) {
    return group.groupId == *chosen && group.selectionEligible && !group.overlapsPreviousGroup &&
           !group.overlapsNextGroup;
  });
  if (!usable) return std::nullopt;
  return *chosen;
}

// The job's group choice as it stands. A step's report belongs to the choice it started under:
// choosing another group while the step runs drops the reports of the old one, and the step's
// own report, arriving after that, must not take their place under the new one.
std::optional<int> choiceOf(const AppModel& model, const QString& id) {
  const int* chosen = entry(model.selectedRecoveryGroups(), id);
  return chosen ? std::optional<int>(*chosen) : std::nullopt;
}

// The digest of an accepted report's file as kept when it was accepted; hashed now when the
// report came another way.
Task<common::Result<std::string>> keptDigest(AppModel& model, std::string reportPath) {
  const auto& digests = recoveryStepParts(model).reportDigests;
  // A kept digest wins over the file's present content: the next command then names the report as
  // it was when accepted, even if the file has changed since. The lookup ends before anything is
  // awaited, so no reference into the map is used after a suspension.
  if (const auto found = digests.find(reportPath); found != digests.end()) co_return found->second;
  co_return co_await digestOf(reportPath);
}

// An empty digest is not stored, because keptDigest takes whatever entry it finds as the answer
// and would pass the empty text into the next command instead of hashing the file.
void keepDigest(AppModel& model, const std::string& reportPath, const std::string& sha256) {
  if (!sha256.empty()) recoveryStepParts(model).reportDigests[reportPath] = sha256;
}

// The run an outcome kept; nothing, with the alert shown, when it kept none.
template <typename Report>
KeptRun<Report>* keptOrAlert(AppModel& model, RunOutcome<Report>& outcome) {
  if (const QString* message = std::get_if<QString>(&outcome)) {
    failWith(model, *message);
    return nullptr;
  }
  return &std::get<KeptRun<Report>>(outcome);
}

}  // namespace

Task<void> extractSelectedGroup(AppModel& model, LocalJobStatusReport job) {
  if (model.extractingJobId()) co_return;
  clearMessages(model);
  const QString id = text(job.snapshot.jobId);
  const std::optional<int64_t> group = extractableGroup(model, job);
  if (!group) {
    fail(model, AppModelError::Case::noEligibleRecoveryGroup);
    co_return;
  }
  if (!model.extractionAcknowledged()) {
    fail(model, AppModelError::Case::extractionAcknowledgementMissing);
    co_return;
  }
  // Nothing is awaited between the busy test at the top and this line, so on the GUI thread a
  // second call cannot slip in between and start the same run twice.
  model.setExtractingJobId(id);
  const std::optional<int> choice = choiceOf(model, id);
  const engine_commands::ExecuteExtraction command =
      extractionCommand(job, model.diagnosisSummaries().at(id), *group, recoveryStepParts(model).operationIds());
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  RunOutcome<ExtractionRunReport> outcome = co_await runExtraction(engine, command);
  model.setExtractingJobId(std::nullopt);
  // The marker is already reset, so leaving here does not block later steps. Started under group 2
  // with 5 chosen meanwhile, the step ends without storing, alert or notice, even if the run
  // failed; switching to 5 and back to 2 passes the test and the report is stored.
  if (choiceOf(model, id) != choice) co_return;
  KeptRun<ExtractionRunReport>* run = keptOrAlert(model, outcome);
  if (run == nullptr) co_return;
  KeptRun<ExtractionRunReport>& kept = *run;
  keepDigest(model, kept.report.output.reportPath, kept.reportSha256);
  const int64_t groupId = kept.report.selectedGroup.groupId;
  model.edit<AppModel::Property::extractionReports>(
      [&](model_rows::TextToExtraction& reports) { reports[id] = std::move(kept.report); });
  model.setNotice(localized("Groep %@ is als exact framepakket geëxtraheerd.", QString::number(groupId)));
}

Task<void> synthesizeSelectedGroup(AppModel& model, LocalJobStatusReport job) {
  if (model.synthesizingJobId() || model.extractingJobId() || model.sdkValidatingJobId()) co_return;
  clearMessages(model);
  const QString id = text(job.snapshot.jobId);
  if (!model.synthesisAcknowledged()) {
    fail(model, AppModelError::Case::synthesisAcknowledgementMissing);
    co_return;
  }
  const ExtractionRunReport* stored = entry(model.extractionReports(), id);
  if (stored == nullptr) {
    fail(model, AppModelError::Case::extractionRequiredForSynthesis);
    co_return;
  }
  if (!model.referenceURL()) {
    fail(model, AppModelError::Case::healthyProfileMissing);
    co_return;
  }
  // Set before the digest is fetched, as that may already suspend the step; from here on each way
  // out has to reset it, the failed digest included.
  model.setSynthesizingJobId(id);
  const std::optional<int> choice = choiceOf(model, id);
  // Copied, because the choice may change during the awaits below and selectRecoveryGroup then
  // erases the row that stored points to.
  const ExtractionRunReport extraction = *stored;
  const fs::path reference = model.referenceURL()->toLocalFile().toStdString();
  common::Result<std::string> manifest = co_await keptDigest(model, extraction.output.reportPath);
  if (!manifest.ok()) {
    model.setSynthesizingJobId(std::nullopt);
    failWith(model, EngineFailure(std::move(manifest).error()).description());
    co_return;
  }
  const RunNames names{job.snapshot.jobId, recoveryStepParts(model).operationIds(), synthesisRole};
  const engine_commands::ExecuteSynthesis command =
      synthesisCommand(extraction, reference, job.outputsDirectory, names, manifest.value(), {});
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  RunOutcome<SynthesisRunReport> outcome = co_await runSynthesis(engine, command);
  model.setSynthesizingJobId(std::nullopt);
  if (choiceOf(model, id) != choice) co_return;
  KeptRun<SynthesisRunReport>* run = keptOrAlert(model, outcome);
  if (run == nullptr) co_return;
  KeptRun<SynthesisRunReport>& kept = *run;
  keepDigest(model, kept.report.reportPath, kept.reportSha256);
  const int64_t groupId = kept.report.execution.groupId;
  model.edit<AppModel::Property::synthesisReports>(
      [&](model_rows::TextToSynthesis& reports) { reports[id] = std::move(kept.report); });
  // A preview kept from before shows pictures of the previous BRAW. Left in place, it would also
  // make restoreSelectedVideo skip rendering, since that step counts as done while its row exists.
  model.edit<AppModel::Property::watermarkedPreviewReports>(
      [&](model_rows::TextToPreview& reports) { reports.erase(id); });
  model.setNotice(
      localized("Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.", QString::number(groupId)));
}

Task<void> validateSynthesizedBrawWithSdk(AppModel& model, LocalJobStatusReport job) {
  if (model.sdkValidatingJobId() || model.synthesizingJobId() || model.extractingJobId()) co_return;
  clearMessages(model);
  const QString id = text(job.snapshot.jobId);
  if (!model.sdkValidationAcknowledged()) {
    fail(model, AppModelError::Case::sdkValidationAcknowledgementMissing);
    co_return;
  }
  const SynthesisRunReport* stored = entry(model.synthesisReports(), id);
  if (stored == nullptr) {
    fail(model, AppModelError::Case::synthesisRequiredForSdkValidation);
    co_return;
  }
  model.setSdkValidatingJobId(id);
  const std::optional<int> choice = choiceOf(model, id);
  const SynthesisRunReport synthesis = *stored;
  common::Result<std::string> reportDigest = co_await keptDigest(model, synthesis.reportPath);
  if (!reportDigest.ok()) {
    model.setSdkValidatingJobId(std::nullopt);
    failWith(model, EngineFailure(std::move(reportDigest).error()).description());
    co_return;
  }
  const RunNames names{job.snapshot.jobId, recoveryStepParts(model).operationIds(), sdkValidationRole};
  const engine_commands::ExecuteSdkValidation command =
      sdkValidationCommand(synthesis, reportDigest.value(), job.outputsDirectory, names);
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  RunOutcome<SdkValidationRunReport> outcome = co_await runSdkValidation(engine, command);
  model.setSdkValidatingJobId(std::nullopt);
  if (choiceOf(model, id) != choice) co_return;
  KeptRun<SdkValidationRunReport>* run = keptOrAlert(model, outcome);
  if (run == nullptr) co_return;
  KeptRun<SdkValidationRunReport>& kept = *run;
  // Read before the report is moved away. A report with passed false is stored too: workflowStatus
  // turns it into validationFailed, and renderWatermarkedPreview refuses to start on it.
  const bool passed = kept.report.passed;
  model.edit<AppModel::Property::sdkValidationReports>(
      [&](model_rows::TextToSdkValidation& reports) { reports[id] = std::move(kept.report); });
  model.edit<AppModel::Property::watermarkedPreviewReports>(
      [&](model_rows::TextToPreview& reports) { reports.erase(id); });
  // A failed check frame ends in a notice, not an alert: the run itself came through, and the
  // verdict is in the stored report.
  model.setNotice(passed ? localized("De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.")
                         : localized("SDK-validatie is afgerond, maar minimaal één controleframe faalde."));
}

Task<void> renderWatermarkedPreview(AppModel& model, LocalJobStatusReport job) {
  if (model.previewRenderingJobId() || model.sdkValidatingJobId() || model.synthesizingJobId()) co_return;
  clearMessages(model);
  const QString id = text(job.snapshot.jobId);
  const SynthesisRunReport* synthesis = entry(model.synthesisReports(), id);
  const SdkValidationRunReport* validation = entry(model.sdkValidationReports(), id);
  if (synthesis == nullptr || validation == nullptr || !validation->passed) {
    fail(model, AppModelError::Case::sdkValidationRequiredForPreview);
    co_return;
  }
  // Four flags from the validation run have to be right together: the first two false, the last
  // two true. A passed report with inputWritesPerformed set, for example, stops here with the
  // alert that runPreview uses for a refused preview, before the marker is set.
  const SdkValidationRunSafety& safety = validation->safety;
  if (safety.previewFilesCreated || safety.inputWritesPerformed || !safety.synthesisReportChainValidated ||
      !safety.sdkHelperSha256Match) {
    fail(model, AppModelError::Case::previewResultUnsafe);
    co_return;
  }
  model.setPreviewRenderingJobId(id);
  const std::optional<int> choice = choiceOf(model, id);
  // What is needed from the two rows is copied into the command and the expectation before the
  // first await, so the pointers are not used once the rows may have gone.
  const engine_commands::RenderWatermarkedPreview command =
      previewCommand(*synthesis, *validation, job.outputsDirectory, recoveryStepParts(model).operationIds());
  const PreviewExpectation expected{PreviewRoute::job, synthesis->execution.groupId,
                                    synthesis->synthesis.outputSha256};
  const std::shared_ptr<PreviewPictureAccess> pictures = recoveryStepParts(model).pictures;
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  RunOutcome<WatermarkedPreviewReport> outcome = co_await runPreview(engine, command, expected, pictures);
  model.setPreviewRenderingJobId(std::nullopt);
  if (choiceOf(model, id) != choice) co_return;
  KeptRun<WatermarkedPreviewReport>* run = keptOrAlert(model, outcome);
  if (run == nullptr) co_return;
  KeptRun<WatermarkedPreviewReport>& kept = *run;
  const qsizetype frames = qsizetype(kept.report.frames.size());
  model.edit<AppModel::Property::watermarkedPreviewReports>(
      [&](model_rows::TextToPreview& reports) { reports[id] = std::move(kept.report); });
  model.setNotice(localized("Watermerkpreview met %@ verspreide beelden is klaar.", QString::number(frames)));
}

}  // namespace app
