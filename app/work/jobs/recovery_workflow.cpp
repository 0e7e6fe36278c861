/*
 * Carries a diagnosis job from its loaded summary to a finished restore and works out the status
 * shown for it. loadDiagnosisSummary fills in the summary and a first group choice,
 * selectRecoveryGroup changes that choice and drops the reports built on the old one, and
 * restoreSelectedVideo runs the four recovery steps in turn. The steps return nothing, so the
 * model's report tables are the shared state: the chain learns from them whether a step succeeded,
 * and workflowStatus reads the same tables to tell how far a job has come.
 */
#include "app/work/jobs/recovery_workflow.h"

#include <array>
#include <memory>
#include <utility>

#include "app/base/core/localization.h"
#include "app/clients/engine/phase_labels.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"

namespace app {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

template <typename Map>
const typename Map::mapped_type* entry(const Map& map, const QString& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

Task<EngineResult<DiagnosisReportSummary>> readDiagnosis(std::shared_ptr<EngineClient> engine,
                                                         LocalJobResultArtifact artifact) {
  const CancellationToken token = co_await current_token();
  auto read = [engine, artifact]() { return engine->diagnosisSummary(artifact); };
  co_return co_await on_worker(read, token);
}

// The group chosen when the user has chosen none: the engine's first pick, else the first
// eligible group of the catalog (overlaps are the extraction's to refuse).
std::optional<int> defaultGroup(const DiagnosisReportSummary& summary) {
  // Selected ids {3, 1} give 3. With none selected and a catalog of group 1, not eligible, and
  // group 2, eligible, the loop gives 2. The ids are narrowed to int, the type the model's choice
  // table holds.
  if (!summary.selection.selectedGroupIds.empty()) return int(summary.selection.selectedGroupIds.front());
  for (const DiagnosisGroup& group : summary.catalog.groups)
    if (group.selectionEligible) return int(group.groupId);
  return std::nullopt;
}

bool endedBadly(LocalJobState state) { return state == LocalJobState::cancelled || state == LocalJobState::failed; }

// One link of the whole restore's chain.
struct ChainStep {
  Task<void> (*run)(AppModel&, LocalJobStatusReport);
  RecoveryWorkflowPhase phase;
  const char* name;  // the key of the step's name in the stop message
  bool (*done)(const AppModel&, const QString&);
};

// The order is binding, since a step needs the report of the one before it. Done means that a
// report exists, not that it is favourable: a validation report with passed false counts too,
// which is why restoreSelectedVideo tests the verdict separately before the preview.
const std::array<ChainStep, 4> kChain = {{
    {&extractSelectedGroup, RecoveryWorkflowPhase::extracting, AutomaticRestoreSteps::collectFrames,
     [](const AppModel& m, const QString& id) { return m.extractionReports().contains(id); }},
    {&synthesizeSelectedGroup, RecoveryWorkflowPhase::rebuilding, AutomaticRestoreSteps::buildContainer,
     [](const AppModel& m, const QString& id) { return m.synthesisReports().contains(id); }},
    {&validateSynthesizedBrawWithSdk, RecoveryWorkflowPhase::sdkValidation, AutomaticRestoreSteps::sdkValidation,
     [](const AppModel& m, const QString& id) { return m.sdkValidationReports().contains(id); }},
    {&renderWatermarkedPreview, RecoveryWorkflowPhase::previewRendering, AutomaticRestoreSteps::watermarkedPreview,
     [](const AppModel& m, const QString& id) { return m.watermarkedPreviewReports().contains(id); }},
}};

}  // namespace

Task<void> loadDiagnosisSummary(AppModel& model, LocalJobStatusReport job) {
  const QString id = text(job.snapshot.jobId);
  if (model.diagnosisSummaries().contains(id)) co_return;
  if (!job.snapshot.result) co_return;
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  const LocalJobResultArtifact artifact = *job.snapshot.result;
  EngineResult<DiagnosisReportSummary> read = co_await readDiagnosis(engine, artifact);
  if (!read.ok()) {
    if (!read.error().cancelled())
      model.setGlobalError(localized("Diagnoserapport kon niet veilig worden geladen: %@", read.error().description()));
    co_return;
  }
  DiagnosisReportSummary summary = std::move(read).value();
  // Worked out before the summary is moved into the model. Without an eligible group there is no
  // choice, and restoreSelectedVideo then answers with the noEligibleRecoveryGroup alert.
  const std::optional<int> chosen = defaultGroup(summary);
  model.edit<AppModel::Property::diagnosisSummaries>(
      [&](model_rows::TextToDiagnosis& summaries) { summaries[id] = std::move(summary); });
  if (model.selectedRecoveryGroups().contains(id)) co_return;
  if (chosen) {
    model.edit<AppModel::Property::selectedRecoveryGroups>([&](model_rows::TextToInt& groups) { groups[id] = *chosen; });
  }
}

void selectRecoveryGroup(AppModel& model, int groupId, const LocalJobStatusReport& job) {
  const QString id = text(job.snapshot.jobId);
  // Choosing the same group again must not cost its reports, so it returns before the erasures. A
  // real change also reaches a step still running: on its return choiceOf finds another group and
  // the step drops its outcome.
  if (const int* current = entry(model.selectedRecoveryGroups(), id); current && *current == groupId) return;
  model.edit<AppModel::Property::selectedRecoveryGroups>([&](model_rows::TextToInt& groups) { groups[id] = groupId; });
  model.edit<AppModel::Property::extractionReports>([&](auto& reports) { reports.erase(id); });
  model.edit<AppModel::Property::synthesisReports>([&](auto& reports) { reports.erase(id); });
  model.edit<AppModel::Property::sdkValidationReports>([&](auto& reports) { reports.erase(id); });
  model.edit<AppModel::Property::watermarkedPreviewReports>([&](auto& reports) { reports.erase(id); });
}

RecoveryWorkflowStatus workflowStatus(const AppModel& model, const LocalJobStatusReport& job) {
  const QString id = text(job.snapshot.jobId);
  // The chain's running step comes before the stored reports. Below, the tests go from the latest
  // step back to the scan, so the furthest report decides: with synthesis and extraction both
  // stored, the status is sdkValidation.
  if (const RecoveryWorkflowPhase* running = entry(model.workflowPhases(), id))
    return {*running, label(*running), std::nullopt, std::nullopt};
  const SdkValidationRunReport* validation = entry(model.sdkValidationReports(), id);
  if (validation && validation->passed) {
    std::optional<QString> video;
    if (const SynthesisRunReport* synthesis = entry(model.synthesisReports(), id))
      video = text(synthesis->synthesis.output);
    if (model.watermarkedPreviewReports().contains(id))
      return {RecoveryWorkflowPhase::restored,
              localized("De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar."), video, true};
    return {RecoveryWorkflowPhase::restored,
            localized("De nieuwe BRAW is structureel én met de officiële SDK gevalideerd."), video, true};
  }
  if (validation)
    return {RecoveryWorkflowPhase::validationFailed,
            localized("Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt."), std::nullopt, false};
  if (model.synthesisReports().contains(id))
    return {RecoveryWorkflowPhase::sdkValidation, localized("De nieuwe BRAW wacht op de officiële SDK-eindcontrole."),
            std::nullopt, std::nullopt};
  if (model.extractionReports().contains(id))
    return {RecoveryWorkflowPhase::rebuilding, localized("Gevalideerde frames zijn verzameld; containeropbouw volgt."),
            std::nullopt, std::nullopt};
  if (model.diagnosisSummaries().contains(id))
    return {RecoveryWorkflowPhase::review, localized("Kies een gevonden videogroep en start het herstel."),
            std::nullopt, std::nullopt};
  if (endedBadly(job.snapshot.state)) {
    // The engine's own words, as it wrote them.
    if (job.snapshot.error)
      return {RecoveryWorkflowPhase::failed, text(job.snapshot.error->message), std::nullopt, std::nullopt};
    return {RecoveryWorkflowPhase::failed, localized("De scan is niet voltooid."), std::nullopt, std::nullopt};
  }
  // Also reached by a completed job whose summary has not been loaded yet: it shows as scanning,
  // with the label of its last progress phase.
  return {RecoveryWorkflowPhase::scanning, label(job.snapshot.progress.phase), std::nullopt, std::nullopt};
}

Task<void> restoreSelectedVideo(AppModel& model, LocalJobStatusReport job) {
  if (model.restoringJobId()) co_return;
  model.setGlobalError(std::nullopt);
  model.setNotice(std::nullopt);
  const QString id = text(job.snapshot.jobId);
  if (job.snapshot.state != LocalJobState::completed || !model.diagnosisSummaries().contains(id) ||
      !model.selectedRecoveryGroups().contains(id)) {
    model.setGlobalError(AppModelError{AppModelError::Case::noEligibleRecoveryGroup, {}}.errorDescription());
    co_return;
  }
  // Tested up front although the synthesis step tests it as well; otherwise the chain could run a
  // whole extraction before stopping for the lack of a reference.
  if (!model.referenceURL()) {
    model.setGlobalError(AppModelError{AppModelError::Case::healthyProfileMissing, {}}.errorDescription());
    co_return;
  }
  model.setRestoringJobId(id);
  // The first three steps refuse to run without their acknowledgements, so the chain gives them
  // before it starts; they stay set after it ends.
  if (!model.extractionAcknowledged()) model.setExtractionAcknowledged(true);
  if (!model.synthesisAcknowledged()) model.setSynthesisAcknowledged(true);
  if (!model.sdkValidationAcknowledged()) model.setSdkValidationAcknowledged(true);

  std::optional<AppModelError> stop;
  for (const ChainStep& step : kChain) {
    if (step.phase == RecoveryWorkflowPhase::previewRendering) {
      // A file the SDK refused is never released, whenever that verdict came.
      const SdkValidationRunReport* validation = entry(model.sdkValidationReports(), id);
      if (validation && !validation->passed) {
        stop = AppModelError{AppModelError::Case::automaticRestoreValidationFailed, {}};
        break;
      }
    }
    // Lets a restore resume: with extraction and synthesis reports stored, the chain begins at
    // validation.
    if (step.done(model, id)) continue;
    model.edit<AppModel::Property::workflowPhases>([&](model_rows::TextToPhase& phases) { phases[id] = step.phase; });
    co_await step.run(model, job);
    // A missing report is the sign of failure, whatever the cause: a refused precondition, another
    // step being busy, a cancelled run or a changed group choice.
    if (!step.done(model, id)) {
      stop = AppModelError::automaticRestorePhaseFailed(localized(step.name));
      break;
    }
  }
  model.setRestoringJobId(std::nullopt);
  model.edit<AppModel::Property::workflowPhases>([&](model_rows::TextToPhase& phases) { phases.erase(id); });
  // Raised after the marker and the phase are cleared. It replaces the alert the failing step set
  // itself, so the user sees which step stopped the chain; a cancelled step, silent on its own,
  // gets this alert as well.
  if (stop) {
    model.setGlobalError(stop->errorDescription());
    co_return;
  }
  // Takes the place of the notice left by the last step that ran.
  if (model.watermarkedPreviewReports().contains(id))
    model.setNotice(localized("Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar."));
}

}  // namespace app
