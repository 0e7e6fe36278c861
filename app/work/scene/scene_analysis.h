// Scene preparation's controls: how the user and the guided flow start, pause, continue and
// retry the preparation of a scan, choose the recordings to prepare, and how a preparation that
// lost its source disk waits for it. Free functions on the model, on the GUI thread; they read
// and write the model's `sceneAnalysis` progress and keep the scan's preparation plan in its
// Fragments folder. The plan's file work and the inventory of disks run on workers; their
// results are applied on the GUI thread in the order the operations were called.
//
// The preparation run itself is `ScenePreparationParts::prepareSceneFragments`: the
// controls start it as a task held in `simpleAutomaticPreviewTask`, and cancel that task to
// pause it. Every operation that needs a scan takes the wizard's current scan
// (`simpleScanJob`) and acts only when its state is exactly "completed"; every guard that fails
// ends the operation without a word.
#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/model/app_model_rows.h"
#include "app/records/scene/preparation_plan.h"
#include "app/work/previews/simple_preview_template.h"
#include "app/work/extraction/group_extraction.h"
#include "common/result.h"

namespace app {

class AppModel;

// The intact reference recordings that fit a group, best first; or why the search failed.
using TemplateSearchResult = common::Result<std::vector<SimplePreviewTemplate>, GroupExtractionFailure>;

// What scene preparation reaches outside its own steps. `prepareSceneFragments` is the
// preparation run of a scan, the model's `prepareSceneFragments(scanID)`: it returns at once
// while another run is active, marks itself running before its first suspension and ends with
// the run's end step. The controls start it; the run's template step asks the other two. The
// application's wiring fills them, tests put scripts in their place. Riding on the model (not
// one of its operation slots, whose change would touch everything that includes the model).
struct ScenePreparationParts {
  std::function<Task<void>(AppModel&, std::string scanID)> prepareSceneFragments;
  // The search for intact reference recordings among `candidates` that fit a group's geometry,
  // best first, at most `limit`, possibly none. Empty: no candidate ever fits.
  std::function<Task<TemplateSearchResult>(AppModel&, helper_protocol::HelperPhysicalScanGroupSummary group,
                                           std::vector<QUrl> candidates, int64_t limit)>
      matchingTemplates;
  // The guidance shown when no reference fits a frame size, worded by whether the disk's own
  // whole clips of that size were learned from and whether long clips lacked room. Empty: the
  // plain sentence that no intact recording of that size was found.
  std::function<QString(int64_t width, int64_t height, bool learnedFromDisk,
                        std::optional<ReferenceClipRoom> longClipsWithoutRoom)>
      missingReferenceMessage;
};
// Gives the model its parts (replacing earlier ones); they live as long as the model.
void installScenePreparationParts(AppModel& model, ScenePreparationParts parts);
// The parts installed on the model; empty ones (no run starts) until some are installed.
const ScenePreparationParts& scenePreparationParts(AppModel& model);

// Makes `folder` and its missing parents, each 0700 (their owner alone may enter). Whatever
// already stands there must be a folder. Blocking.
common::Status makePrivateFolders(const std::filesystem::path& folder);

// How often the wait for a lost source disk asks the engine's inventory, and how long it lets a
// returned disk settle before preparation starts again.
inline constexpr std::chrono::seconds sourcePollInterval{10};
inline constexpr std::chrono::seconds sourceSettleTime{5};

// The one guarded start of a preparation run for the current scan: out of a wait for the
// source it first stops waiting; then nothing while a fragment export, a run, the guided
// preview queue or a restore is busy, or without a completed scan. Otherwise the run is started
// as a new task held in `simpleAutomaticPreviewTask` (a task held before is dropped, not
// cancelled); the run itself returns at once when another one is already running.
void startSceneAnalysis(AppModel& model);

// Stops waiting for the source disk: the waiting task is cancelled and forgotten, and the
// paused message shows. Starts nothing.
void stopWaitingForSource(AppModel& model);

// What the run does when its source disk went away: shows that it waits, sets
// `waitingForSource` and keeps a new waiting task (resumeWhenSourceReturns for `scanID`) as the
// progress's `resumeTask`, replacing the reference to an older one without cancelling it.
void waitForSourceToReturn(AppModel& model, const std::string& scanID);

// Writes `plan` as preparation-plan.json in its scan's Fragments folder (made 0700 with its
// parents) on a worker, then publishes it as the progress's plan: true. A folder or file that
// cannot be written shows "Je keuze kon niet worden bewaard: …" and leaves the published plan:
// false. Saves are applied in call order; one overtaken by a later save publishes nothing.
Task<bool> savePreparationPlan(AppModel& model, PreparationPlan plan);

// Saves `plan`, then makes the run follow it: an inactive plan cancels the preparation task;
// an active one starts a run when none runs, and restarts a running one only when it works
// on a group outside the chosen ones while a chosen group is still unprepared (the restart
// waits for the cancelled run to end first). Otherwise the run reads the saved plan between
// groups itself.
Task<void> applyPreparationPlan(AppModel& model, PreparationPlan plan);

// The plan of the current scan as the controls build on it: the published plan when it is the
// scan's, else the default plan (mode "all", nothing chosen, active).
PreparationPlan basePreparationPlan(const AppModel& model, const std::string& scanID);

// Stores the current scan's plan inactive (mode kept) and, once stored, cancels the
// preparation task. A plan that cannot be stored cancels nothing.
Task<void> pausePreparation(AppModel& model);
// Stores the plan with mode "all", active (the chosen recordings still come first), and
// applies it.
Task<void> prepareAllRecordings(AppModel& model);
// Stores the plan active with its mode kept, and applies it.
Task<void> continuePreparation(AppModel& model);
// While no run is going on: forgets the prepared records of groups with failed frames (their
// files are deleted on a worker; a failed deletion is ignored), then continues. Records with
// only frames whose source changed stay.
Task<void> retryRecordingsNeedingAttention(AppModel& model);

// When the wizard opens: starts preparation when the published plan is active and of the
// current scan, nothing runs or waits, and either groups remain in the plan's order or a group
// of more than one frame still lacks overview pictures. The order is worked out on a worker.
Task<void> resumePlannedPreparation(AppModel& model);

// The waiting task's body: every sourcePollInterval asks the engine's inventory for the chosen
// disk (a failed inventory or no match costs one more pass; there is no limit); once it is
// listed, refreshes the disks, waits sourceSettleTime and, still waiting and with `scanID`
// still the current scan, stops waiting and starts preparation. Ends when its task is cancelled
// or the waiting was stopped.
Task<void> resumeWhenSourceReturns(AppModel& model, std::string scanID);

}  // namespace app
