/*
 * Answers whether work is going on that must not be cut short, and passes on the changes that can
 * alter that answer. The predicate returns at the first sign of work, from plain flags through job
 * lists to markers of single operations. The change hook listens to the same sources, so a source
 * added to the predicate needs its row in the header's list or a connection of its own here.
 */
#include "app/work/first_run/work_in_progress.h"

#include <initializer_list>
#include <string>

#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// A live state alone is not enough: a "running" job whose id is in the out-of-reach list counts as
// idle, so it cannot block the callers.
bool helperJobRuns(const std::string& state, const std::string& id, const AppModel& model) {
  const bool live = state == "preparing" || state == "running" || state == "cancelling";
  return live && !model.helperJobsOutOfReach().contains(QString::fromStdString(id));
}

}  // namespace

bool workInProgress(AppModel& model) {
  if (model.simpleRestoring()) return true;
  if (model.fragmentExport().running()) return true;
  if (model.sceneAnalysis().running()) return true;
  if (model.isStartingPhysicalScan()) return true;
  if (model.simpleEjecting()) return true;
  if (!model.simplePreviewTask().empty()) return true;
  if (model.simplePreviewingGroupId()) return true;
  if (simpleSearchRunning(model) || simpleCatalogRunning(model) || simpleCarveRunning(model)) return true;
  for (const auto& scan : model.physicalScanJobs()) {
    if (helperJobRuns(scan.state, scan.jobId, model)) return true;
  }
  for (const auto& extraction : model.physicalExtractions()) {
    if (helperJobRuns(extraction.state, extraction.extractionId, model)) return true;
  }
  if (model.isCreating()) return true;
  if (model.isProfilingReferenceAudio()) return true;
  if (!model.runTasks().empty()) return true;
  // The marker counts by being set, so one holding an empty string still means work.
  for (const std::optional<QString>* marker :
       {&model.restoringPhysicalExtractionId(), &model.restoringJobId(), &model.extractingJobId(),
        &model.synthesizingJobId(), &model.sdkValidatingJobId(), &model.previewRenderingJobId()}) {
    if (marker->has_value()) return true;
  }
  return false;
}

// The first two connections take copies of the callback; only the last may move it.
void onWorkInProgressChange(AppModel& model, QObject* context, std::function<void()> onChange) {
  QObject::connect(&model.fragmentExport(), &FragmentExportProgress::runningChanged, context, onChange);
  QObject::connect(&model.sceneAnalysis(), &SceneAnalysisProgress::runningChanged, context, onChange);
  QObject::connect(&model, &AppModel::changed, context, [onChange = std::move(onChange)](AppModelProperty property) {
    for (const AppModelProperty row : workInProgressRows) {
      if (row == property) {
        onChange();
        return;
      }
    }
  });
}

}  // namespace app
