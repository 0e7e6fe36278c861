/*
 * Turns the choices of the user and the guided flow into starts, cancellations and restarts of one
 * preparation task, with a saved plan as the record of what is wanted. A control builds a changed
 * plan, has it written on a worker and published on the GUI thread, and only then lets the task
 * follow it. Fresh starts share one gate, startSceneAnalysis, which holds the guards; a restart
 * goes round it because it must first wait for the run it replaces. Coroutines share state through
 * the model's progress, so they look at it again after a suspension that may have outdated it.
 */
#include "app/work/scene/scene_analysis.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/records/scene/preparation_order.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/wizard/wizard.h"
#include "common/result.h"

namespace app {

namespace {

// How plan saves keep their call order: each takes a number on the GUI thread; the worker
// skips a write overtaken by a later one, and the GUI thread publishes only a result newer
// than the last one it published.
struct PlanSaveOrder {
  // Held during the whole file write, so comparing numbers and writing are one step and two
  // workers cannot interleave.
  std::mutex lock;
  uint64_t written = 0;    // under the lock
  // Raised before it is used, so the first save is number 1 and a 0 in the other two counters
  // means none yet.
  uint64_t issued = 0;     // GUI thread only
  uint64_t published = 0;  // GUI thread only
};

// The order is shared rather than owned outright: a worker still writing keeps it alive even when
// the model goes first.
struct ControlParts {
  std::shared_ptr<PlanSaveOrder> planSaves = std::make_shared<PlanSaveOrder>();
};

const QString kControlParts = QStringLiteral("dovrin.sceneAnalysisControls");

// Gives the model's one save order; `shared`, when passed, also receives the owning pointer that a
// worker's closure needs.
PlanSaveOrder& planSaves(AppModel& model, std::shared_ptr<PlanSaveOrder>* shared = nullptr) {
  const ControlParts& parts =
      model_parts::installed<ControlParts>(model, kControlParts, [](AppModel&) { return ControlParts{}; });
  if (shared != nullptr) *shared = parts.planSaves;
  return *parts.planSaves;
}

QString pausedMessage() {
  return localized("Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.");
}

// The current scan when it has completed; null otherwise.
const ScanStatus* completedScan(const AppModel& model) {
  // The pointer belongs to the model, so callers here take what they need from it before they
  // suspend.
  const ScanStatus* scan = simpleScanJob(model);
  if (scan == nullptr || scan->state != "completed") return nullptr;
  return scan;
}

const QString kScenePreparationParts = QStringLiteral("dovrin.scenePreparation");

// The body of a preparation task: the run of `scanID`.
Task<void> preparationBody(AppModel& model, std::string scanID) {
  // A copy, not a reference: the callable, with whatever it captured, must outlive the run it
  // makes, even when other parts are installed meanwhile.
  const auto prepare = scenePreparationParts(model).prepareSceneFragments;
  if (!prepare) co_return;
  auto run = prepare(model, scanID);
  co_await std::move(run);
}

// A restart: waits for the cancelled run to end (its end step saves the progress first), then
// runs the plan's scan unless this task was cancelled meanwhile.
Task<void> restartedPreparation(AppModel& model, TaskHandle cancelled, std::string scanID) {
  // The wait has to come first: a run returns at once while another is active, so starting before
  // the old one has ended would prepare nothing.
  co_await cancelled;
  // This task is the one the model holds during the wait, so a pause in that time cancels it here
  // and the new run never begins.
  const CancellationToken token = co_await current_token();
  if (token.cancelled()) co_return;
  auto run = preparationBody(model, scanID);
  co_await std::move(run);
}

// Three outcomes: not written means overtaken; written with a failure means this save had its turn
// but did not succeed; written without one means the plan is on disk.
struct PlanWrite {
  bool written = false;  // false: overtaken by a later save, nothing written
  std::optional<std::string> failure;
};

}  // namespace

// Walks from the top down, making one level at a time. For a/b/c where a exists, a is passed over
// with its mode untouched, and b and c are made.
common::Status makePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path built;
  for (const auto& part : folder) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) == 0) continue;
    // Kept at once, because the stat below may overwrite errno.
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::stat(built.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    // EEXIST at this point means the name is taken by something other than a folder, such as a
    // plain file, which ENOTDIR says more clearly.
    return common::Error::from_errno(error == EEXIST ? ENOTDIR : error, "cannot create the folder " + built.string());
  }
  return common::Status();
}

void installScenePreparationParts(AppModel& model, ScenePreparationParts parts) {
  model_parts::install(model, kScenePreparationParts, std::move(parts));
}

const ScenePreparationParts& scenePreparationParts(AppModel& model) {
  return model_parts::installed<ScenePreparationParts>(model, kScenePreparationParts,
                                                       [](AppModel&) { return ScenePreparationParts{}; });
}

void startSceneAnalysis(AppModel& model) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // Comes before the guards, so a start that is refused further down has still ended the wait.
  if (progress.waitingForSource()) stopWaitingForSource(model);
  if (model.fragmentExport().running()) return;
  if (progress.running()) return;
  if (!model.simplePreviewTask().empty()) return;
  if (model.simpleRestoring()) return;
  const ScanStatus* scan = completedScan(model);
  if (scan == nullptr) return;
  const std::string scanID = scan->jobId;
  model.setSimpleAutomaticPreviewTask(start(&model, model.scheduler(), preparationBody(model, scanID)));
}

void stopWaitingForSource(AppModel& model) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // The waiting task looks at this flag as well as at its token, so either one ends it at its next
  // check.
  progress.setWaitingForSource(false);
  const TaskHandle waiting = std::exchange(progress.resumeTask, TaskHandle());
  waiting.cancel();
  progress.setMessage(pausedMessage());
}

void waitForSourceToReturn(AppModel& model, const std::string& scanID) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  progress.setMessage(localized(
      "Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. "
      "Het voorbereiden gaat vanzelf verder als de schijf terug is."));
  // Must be set before the task starts: its loop runs only while the flag is up.
  progress.setWaitingForSource(true);
  progress.resumeTask = start(&model, model.scheduler(), resumeWhenSourceReturns(model, scanID));
}

// Hands out a copy to change freely. A plan published for another scan is passed over, so its
// chosen recordings never reach this one.
PreparationPlan basePreparationPlan(const AppModel& model, const std::string& scanID) {
  const std::optional<PreparationPlan>& published = model.sceneAnalysis().plan();
  if (published && published->scanID == scanID) return *published;
  PreparationPlan plan;
  plan.scanID = scanID;
  return plan;
}

Task<bool> savePreparationPlan(AppModel& model, PreparationPlan plan) {
  const std::optional<std::filesystem::path> root = SceneAnalysisProgress::catalogRoot(plan.scanID);
  std::shared_ptr<PlanSaveOrder> order;
  // Taken before this body first suspends, so the numbers follow the order in which saves begin,
  // whichever worker runs first.
  const uint64_t number = ++planSaves(model, &order).issued;
  const CancellationToken token = co_await current_token();
  auto work = [root, plan, order, number]() -> PlanWrite {
    const std::lock_guard held(order->lock);
    // With saves 1 and 2 under way and 2 first at the lock, `written` is 2 when 1 arrives; 1 stops
    // here and the newer file stays.
    if (number < order->written) return {};
    // Raised before the write is tried, so a save that fails still bars older ones from writing
    // after it.
    order->written = number;
    if (!root) return {true, "the scan's identifier is not a folder name"};
    if (const common::Status made = makePrivateFolders(*root); !made.ok()) return {true, made.error().text()};
    const common::Status saved = SceneAnalysisIO::save(plan, *root / PreparationPlan::fileName);
    if (!saved.ok()) return {true, saved.error().text()};
    return {true, std::nullopt};
  };
  const PlanWrite outcome = co_await on_worker(work, token);
  // Back on the GUI thread: only the newest save so far speaks.
  if (!outcome.written || number <= order->published) co_return false;
  // Counts for failures too. If 1 and 2 both wrote but 2 resumes here first, `published` becomes 2
  // and the late 1 returns false without touching plan or message.
  order->published = number;
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  if (outcome.failure) {
    progress.setMessage(localized("Je keuze kon niet worden bewaard: %@", QString::fromStdString(*outcome.failure)));
    co_return false;
  }
  progress.setPlan(std::move(plan));
  co_return true;
}

Task<void> applyPreparationPlan(AppModel& model, PreparationPlan plan) {
  auto saving = savePreparationPlan(model, plan);
  const bool saved = co_await std::move(saving);
  if (!saved) co_return;
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // The held task may also be a restart still waiting for its predecessor; cancelling it stops
  // that as well.
  if (!plan.active) {
    model.simpleAutomaticPreviewTask().cancel();
    co_return;
  }
  if (!progress.running()) {
    startSceneAnalysis(model);
    co_return;
  }
  const SceneAnalysisProgress::PreparedMap& prepared = progress.prepared();
  // With 4 and 9 chosen, 4 prepared and the run busy on 7, 9 is missing and 7 is not chosen, so
  // the run restarts. Were it busy on 9, it would be left to finish.
  bool chosenUnprepared = false;
  for (const int64_t id : plan.selected)
    if (!prepared.contains(id)) chosenUnprepared = true;
  const std::optional<int64_t> current = progress.currentGroupID();
  const bool currentChosen =
      current && std::find(plan.selected.begin(), plan.selected.end(), *current) != plan.selected.end();
  if (!chosenUnprepared || progress.phase() != SceneAnalysisProgress::Phase::preparing || !current || currentChosen)
    co_return;
  // Kept in a handle of its own, since the model's slot is about to hold the restart, which needs
  // the old run to wait for.
  const TaskHandle running = model.simpleAutomaticPreviewTask();
  running.cancel();
  model.setSimpleAutomaticPreviewTask(
      start(&model, model.scheduler(), restartedPreparation(model, running, plan.scanID)));
}

namespace {

// The current completed scan's base plan with `mode` (when given) and `active` set; nothing
// without a completed scan.
std::optional<PreparationPlan> changedBasePlan(const AppModel& model, std::optional<PreparationPlan::Mode> mode,
                                               bool active) {
  const ScanStatus* scan = completedScan(model);
  if (scan == nullptr) return std::nullopt;
  PreparationPlan plan = basePreparationPlan(model, scan->jobId);
  if (mode) plan.mode = *mode;
  plan.active = active;
  return plan;
}

}  // namespace

Task<void> pausePreparation(AppModel& model) {
  const std::optional<PreparationPlan> plan = changedBasePlan(model, std::nullopt, false);
  if (!plan) co_return;
  auto saving = savePreparationPlan(model, *plan);
  const bool saved = co_await std::move(saving);
  // Cancels only after the pause is stored. If a later continue overtakes this save, `saved` is
  // false and the run goes on, as the last choice wants.
  if (saved) model.simpleAutomaticPreviewTask().cancel();
}

Task<void> prepareAllRecordings(AppModel& model) {
  const std::optional<PreparationPlan> plan = changedBasePlan(model, PreparationPlan::Mode::all, true);
  if (!plan) co_return;
  auto applying = applyPreparationPlan(model, *plan);
  co_await std::move(applying);
}

Task<void> continuePreparation(AppModel& model) {
  const std::optional<PreparationPlan> plan = changedBasePlan(model, std::nullopt, true);
  if (!plan) co_return;
  auto applying = applyPreparationPlan(model, *plan);
  co_await std::move(applying);
}

Task<void> retryRecordingsNeedingAttention(AppModel& model) {
  const ScanStatus* scan = completedScan(model);
  if (scan == nullptr) co_return;
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  if (progress.running()) co_return;
  const std::string scanID = basePreparationPlan(model, scan->jobId).scanID;
  const std::optional<std::filesystem::path> root = SceneAnalysisProgress::catalogRoot(scanID);
  std::vector<int64_t> failed;
  for (const auto& [group, record] : progress.prepared())
    if (record.failedFrames >= 1) failed.push_back(group);
  if (!failed.empty()) {
    // The table is replaced as a whole before files are touched, so these groups count as
    // unprepared from now on.
    SceneAnalysisProgress::PreparedMap kept = progress.prepared();
    for (const int64_t group : failed) kept.erase(group);
    progress.setPrepared(std::move(kept));
  }
  if (root && !failed.empty()) {
    const CancellationToken token = co_await current_token();
    auto removal = [folder = *root, failed] {
      for (const int64_t group : failed) (void)::unlink(PreparedGroupRecord::url(folder, group).c_str());
    };
    // Awaited before continuing, so the removal cannot hit a record file written by the run that
    // starts next.
    co_await on_worker(removal, token);
  }
  auto continuing = continuePreparation(model);
  co_await std::move(continuing);
}

Task<void> resumePlannedPreparation(AppModel& model) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // Asked before and after the worker's count. It does not test that the scan is completed;
  // startSceneAnalysis does.
  const auto ready = [&model, &progress]() -> std::optional<PreparationPlan> {
    const std::optional<PreparationPlan>& plan = progress.plan();
    if (!plan || !plan->active || progress.running() || progress.waitingForSource()) return std::nullopt;
    const ScanStatus* scan = simpleScanJob(model);
    if (scan == nullptr || scan->jobId != plan->scanID) return std::nullopt;
    return plan;
  };
  const std::optional<PreparationPlan> plan = ready();
  if (!plan) co_return;

  // What the order needs of the groups (id and frame count) goes to a worker as one small flat
  // list; the samples and the prepared table are shared, not copied, and walked there. So the
  // GUI thread spends next to nothing on a scan of 100,000 groups.
  const auto& listed = simpleGroups(model);
  std::vector<std::pair<int64_t, int64_t>> groups;
  groups.reserve(listed.size());
  for (const auto* group : listed) groups.emplace_back(group->groupId, group->frameCount);
  const std::shared_ptr<const SceneAnalysisProgress::SamplesMap> samples = progress.samplesSnapshot();
  const std::shared_ptr<const SceneAnalysisProgress::PreparedMap> prepared = progress.preparedSnapshot();
  const auto& stillOnDisk = model.simpleCachedRecordingsStillOnDisk();
  std::vector<int64_t> leavingOut(stillOnDisk.begin(), stillOnDisk.end());
  const CancellationToken token = co_await current_token();
  auto work = [plan = *plan, groups = std::move(groups), samples, prepared,
               leavingOut = std::move(leavingOut)]() -> bool {
    // A group of more than one frame without overview pictures still needs its overview.
    for (const auto& [id, frames] : groups) {
      // A single frame needs no overview, so its lack of pictures is no reason to start.
      if (frames <= 1) continue;
      const auto found = samples->find(id);
      if (found == samples->end() || found->second.images.empty()) return true;
    }
    // Only the id and frame count are filled in, so preparationOrder can rely on no other field
    // here.
    std::vector<helper_protocol::HelperPhysicalScanGroupSummary> summaries(groups.size());
    for (size_t k = 0; k < groups.size(); ++k) {
      summaries[k].groupId = groups[k].first;
      summaries[k].frameCount = groups[k].second;
    }
    std::vector<int64_t> done;
    done.reserve(prepared->size());
    for (const auto& entry : *prepared) done.push_back(entry.first);
    return !preparationOrder(plan, summaries, done, leavingOut).empty();
  };
  const bool workLeft = co_await on_worker(work, token);
  // The state may have moved on while the worker counted.
  const std::optional<PreparationPlan> still = ready();
  // `ready` would also accept a plan of a newly chosen scan, but the count was made for the old
  // one; hence the comparison of scans.
  if (!workLeft || !still || still->scanID != plan->scanID) co_return;
  startSceneAnalysis(model);
}

Task<void> resumeWhenSourceReturns(AppModel& model, std::string scanID) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  const CancellationToken token = co_await current_token();
  while (!token.cancelled() && progress.waitingForSource()) {
    co_await sleep_for(sourcePollInterval);
    if (token.cancelled() || !progress.waitingForSource()) co_return;
    // Shared ownership keeps the engine alive while the worker asks it, even if the model lets go
    // of it.
    const std::shared_ptr<EngineClient> engine = model.sharedEngine();
    auto inventory = [engine] { return engine->physicalDevices(); };
    const EngineResult<PhysicalDeviceInventory> listed = co_await on_worker(inventory, token);
    // An inventory that is not a read-only discovery of schema 1 proves nothing.
    if (!listed.ok() || !acceptsInventory(*listed)) continue;
    // Read afresh on each pass, so a disk chosen during the wait is the one looked for. With none
    // chosen, nothing matches and the polling goes on.
    const std::optional<QString> chosen = model.selectedPhysicalDeviceIdentity();
    bool found = false;
    for (const PhysicalDeviceDescriptor& device : listed->devices)
      if (chosen && QString::fromStdString(device.identitySha256) == *chosen) found = true;
    if (!found) continue;
    auto refresh = model.perform(&AppModel::Operations::refreshPhysicalDevices);
    co_await std::move(refresh);
    // A disk back 3 seconds after a poll is noticed about 7 seconds later and preparation starts 5
    // after that, plus the time the inventory and refresh take.
    co_await sleep_for(sourceSettleTime);
    if (token.cancelled() || !progress.waitingForSource()) co_return;
    const ScanStatus* scan = simpleScanJob(model);
    if (scan == nullptr || scan->jobId != scanID) co_return;
    // Lowered first: otherwise startSceneAnalysis would stop the wait itself, cancelling this very
    // task and showing the paused message.
    progress.setWaitingForSource(false);
    startSceneAnalysis(model);
    co_return;
  }
}

}  // namespace app
