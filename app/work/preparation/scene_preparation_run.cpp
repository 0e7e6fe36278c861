#include "app/work/preparation/scene_preparation_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "app/base/core/localization.h"
#include "app/records/first_run/blackmagic_runtime.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/sessions/session_reset.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/templates/reference_learning.h"
#include "app/records/previews/decode_clip.h"
#include "app/work/scene/detached_steps.h"
#include "app/work/scene/group_fragments.h"
#include "app/work/scene/preparation_rules.h"
#include "app/records/scene/decode_contract.h"
#include "app/records/scene/preparation_order.h"
#include "app/records/scene/preparation_texts.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/records/scene/scene_pictures.h"
#include "app/work/scene/scene_analysis.h"
#include "app/work/search/search_parts.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Step = common::Result<void, GroupExtractionFailure>;
using Event = PreparationMilestone::Event;

const QString kRunParts = QStringLiteral("dovrin.preparationRun");

constexpr int kLoadingPasses = 50;
constexpr std::chrono::milliseconds kLoadingPause{100};
// The longest stretch of the group loop's own work on the GUI thread before it lets the event
// loop serve the window (measured on the real clock: it is about the thread, not the run).
constexpr std::chrono::milliseconds kLongestTurn{5};
constexpr const char* kIssuesName = "issues.json";
constexpr const char* kPreparedName = "prepared";

QString stillLoadingMessage() {
  return localized(
      "De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.");
}
QString incompleteGroupsMessage() {
  return localized(
      "Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; "
      "een nieuwe scan is niet nodig.");
}

GroupExtractionFailure cancellation() { return ExtractionCancelled{}; }

bool lostSource(const GroupExtractionFailure& failure) {
  if (failure.as<SourceDisconnected>()) return true;
  const StorageFailure* storage = failure.as<StorageFailure>();
  return storage && storage->sourceDisconnected();
}

bool cancelledFailure(const GroupExtractionFailure& failure) {
  if (failure.cancelled()) return true;
  const StorageFailure* storage = failure.as<StorageFailure>();
  return storage && storage->cancelled();
}

GroupExtractionFailure fromFragments(const FragmentFailure& failure) {
  return SimplePreviewError(failure.description());
}

// What the run holds from its start to its end.
struct RunState {
  std::string scanID;
  helper_protocol::HelperPhysicalScanStatusResponse job;
  std::string sourceHash;
  PhysicalDeviceDescriptor device;
  std::filesystem::path workspace;
  std::filesystem::path root;
  std::vector<Group> groups;           // by id
  std::map<int64_t, size_t> placeByID;  // into groups
  int64_t totalGroups = 0;
  std::vector<QUrl> candidates;
  PreparationPlan runPlan;
  std::optional<std::string> contract;
  std::shared_ptr<SceneLabels> labels = std::make_shared<SceneLabels>();
  // The issues this run last wrote as issues.json: the same lines are not flushed to disk again
  // after every prepared group.
  std::optional<QStringList> issuesWritten;
  // The application's build for the groups' timing lines, read once (on a worker) per run.
  std::string build;
};

// The installed parts with every empty one filled by the application's own.
PreparationRunParts filled(PreparationRunParts parts) {
  if (!parts.installedRuntimeVersion) parts.installedRuntimeVersion = EngineClient::defaultInstalledVersion;
  if (!parts.validateDestination) {
    parts.validateDestination = [](AppModel& model, std::filesystem::path folder, bool writes) {
      return simpleValidateDestination(model, std::move(folder), writes);
    };
  }
  if (!parts.loadGroupPages) parts.loadGroupPages = [](AppModel& model) { return simpleLoadGroupPages(model); };
  if (!parts.learnReferenceProfiles) {
    parts.learnReferenceProfiles = [](AppModel& model, std::vector<Group> groups,
                                      PhysicalDeviceDescriptor device) -> Task<std::set<std::string>> {
      auto learning = learnMissingReferenceProfiles(model, std::move(groups), std::move(device));
      const std::set<ProfileGeometry> learned = co_await std::move(learning);
      co_return learnedGeometryTexts(learned);
    };
  }
  if (!parts.templateCandidates) {
    parts.templateCandidates = [](AppModel& model, PhysicalDeviceDescriptor) -> Task<std::vector<QUrl>> {
      co_return model.simpleTemplateCandidates().value_or(std::vector<QUrl>());
    };
  }
  if (!parts.verifyEngine) {
    parts.verifyEngine = [](AppModel& model) -> Task<EngineResult<void>> {
      const CancellationToken token = co_await current_token();
      auto verify = [engine = model.sharedEngine()]() -> EngineResult<void> {
        EngineResult<EngineDescriptor> found = engine->descriptor();
        if (!found.ok()) return std::move(found).error();
        return EngineResult<void>();
      };
      co_return co_await on_worker(verify, token);
    };
  }
  if (!parts.sdkFrameCheck) {
    parts.sdkFrameCheck = [](AppModel& model, std::filesystem::path clip) -> Task<EngineResult<SdkHelperFrameResult>> {
      const CancellationToken token = co_await current_token();
      auto check = [engine = model.sharedEngine(), clip](const CancellationToken& t) {
        return engine->sdkFrameCheck(clip, 0, std::nullopt, t);
      };
      co_return co_await on_worker(check, token);
    };
  }
  if (!parts.overview) {
    parts.overview = [](AppModel& model, RecordingOverview::OverviewRequest request,
                        RecordingOverview::TemplateLookup templates, RecordingOverview::OverviewCheck check) {
      return RecordingOverview::prepareRecordingSamples(model, std::move(request), std::move(templates),
                                                        std::move(check), RecordingOverview::OverviewSteps::system());
    };
  }
  if (!parts.groupStage) parts.groupStage = decodeAndMakeFragmentFiles;
  if (!parts.fragmentFiles) parts.fragmentFiles = makeFragmentFiles;
  if (!parts.reloadSelection) {
    parts.reloadSelection = [](AppModel& model, std::string scanID, std::string identity) {
      return model.fragmentSelection().load(std::move(scanID), std::move(identity));
    };
  }
  return parts;
}

Step checked(const PreparationRun& run, const CancellationToken& token) {
  if (!run.check(token)) return cancellation();
  return Step();
}

// Phase 3: the pauses while the scan's results still load, then the group pages.
Task<Step> waitForResults(AppModel& model, PreparationRun& run, const PreparationRunParts& parts) {
  const CancellationToken token = co_await current_token();
  for (int pass = 0; pass < kLoadingPasses; ++pass) {
    if (!model.simpleSessionLoading() && !model.simpleLoadingGroups()) break;
    const bool slept = co_await sleep_for(kLoadingPause);
    if (!slept || !run.check(token)) co_return cancellation();
  }
  if (model.simpleSessionLoading() || model.simpleLoadingGroups())
    co_return GroupExtractionFailure(SimplePreviewError(stillLoadingMessage()));
  auto loading = parts.loadGroupPages(model);
  co_await std::move(loading);
  co_return checked(run, token);
}

// The recordings a run makes ready: those of two frames or more that are not still on the disk
// as whole files (those are copied back as they are, never prepared). `leftOut` ascending.
int64_t groupsToPrepare(const std::vector<Group>& groups, const std::vector<int64_t>& leftOut) {
  int64_t total = 0;
  for (const Group& group : groups)
    if (group.frameCount > 1 && !std::binary_search(leftOut.begin(), leftOut.end(), group.groupId)) ++total;
  return total;
}

// Phase 4: the group set, sorted, complete and distinct, and its totals.
Step takeGroups(AppModel& model, PreparationRun& run, RunState& state) {
  const auto& listed = simpleGroups(model);
  state.groups.clear();
  state.groups.reserve(listed.size());
  for (const Group* group : listed) state.groups.push_back(*group);
  std::stable_sort(state.groups.begin(), state.groups.end(),
                   [](const Group& a, const Group& b) { return a.groupId < b.groupId; });
  const auto sameID = [](const Group& a, const Group& b) { return a.groupId == b.groupId; };
  const bool repeated = std::adjacent_find(state.groups.begin(), state.groups.end(), sameID) != state.groups.end();
  if (!state.job.groupCount || *state.job.groupCount != static_cast<int64_t>(state.groups.size()) || repeated)
    return GroupExtractionFailure(SimplePreviewError(incompleteGroupsMessage()));
  state.placeByID.clear();
  int64_t frames = 0;
  const auto& stillOnDisk = model.simpleCachedRecordingsStillOnDisk();
  state.totalGroups = groupsToPrepare(state.groups, std::vector<int64_t>(stillOnDisk.begin(), stillOnDisk.end()));
  for (size_t i = 0; i < state.groups.size(); ++i) {
    const Group& group = state.groups[i];
    state.placeByID.emplace(group.groupId, i);
    // A count no scan can hold stays at the largest total rather than wrapping.
    const int64_t count = std::max<int64_t>(group.frameCount, 0);
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    frames = count > most - frames ? most : frames + count;
  }
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  progress.setTotalGroups(state.totalGroups);
  progress.setTotalFrames(frames);
  run.setRecordings(state.totalGroups);
  return Step();
}

// What phase 9 reads and adopts on workers.
struct SavedWork {
  SceneLabels labels;
  std::map<int64_t, PreparedGroupRecord> records;
  bool preparedFolderExists = false;
};

SavedWork readSavedWork(const std::filesystem::path& root, const std::string& scanID,
                        const std::optional<std::string>& contract) {
  SavedWork out;
  const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (rootFd >= 0) {
    out.labels = SceneLabels::load(rootFd);
    struct stat status {};
    out.preparedFolderExists = ::fstatat(rootFd, kPreparedName, &status, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(rootFd);
  }
  std::optional<std::string_view> wanted;
  if (contract) wanted = *contract;
  out.records = PreparedGroupRecord::loadAll(root, scanID, wanted);
  return out;
}

// The scenes of adopted fragments taught from their stills under their groups' settings, then
// saved as scenes.json (a failed picture, print or save is passed over).
SceneLabels teachAdoptedScenes(SceneLabels labels, const std::map<int64_t, PreparedGroupRecord>& records,
                               const std::map<int64_t, std::string>& settingsByGroup,
                               const std::filesystem::path& root) {
  for (const auto& [groupID, record] : records) {
    const auto settings = settingsByGroup.find(groupID);
    if (settings == settingsByGroup.end()) continue;
    for (const RecoveryFragment& fragment : record.fragments) {
      if (std::find(labels.labels.begin(), labels.labels.end(), fragment.scene) != labels.labels.end()) continue;
      // The still's name comes from the catalog: only a plain name inside the folder is read.
      if (fragment.thumbnailFile.empty() || fragment.thumbnailFile.find('/') != std::string::npos ||
          fragment.thumbnailFile == "." || fragment.thumbnailFile == "..")
        continue;
      const auto picture = SceneAnalysisIO::image((root / fragment.thumbnailFile).string());
      if (!picture.ok()) continue;
      const auto print = SceneAnalysisIO::feature(*picture);
      if (!print.ok()) continue;
      labels.add(*print, settings->second, fragment.scene);
    }
  }
  const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (rootFd >= 0) {
    const SceneLabels::DocumentWriter write = [&root](int, const std::string& name, const std::string& text) {
      return SceneAnalysisIO::saveProduced(root / name,
                                           [&text](const json::DocumentWriter::Sink& sink) { return sink(text); });
    };
    (void)labels.save(rootFd, write);
    ::close(rootFd);
  }
  return labels;
}

// Phases 3 to 10, after the progress and the folder were claimed.
Task<Step> startSteps(AppModel& model, PreparationRun& run, RunState& state, const PreparationRunParts& parts) {
  const CancellationToken token = co_await current_token();
  SceneAnalysisProgress& progress = model.sceneAnalysis();

  // The destinations, and the folder.
  auto workspaceCheck = parts.validateDestination(model, state.workspace, true);
  StorageResult<void> workspaceValid = co_await std::move(workspaceCheck);
  if (!workspaceValid.ok()) co_return GroupExtractionFailure(std::move(workspaceValid).error());
  auto rootCheck = parts.validateDestination(model, state.root, true);
  StorageResult<void> rootValid = co_await std::move(rootCheck);
  if (!rootValid.ok()) co_return GroupExtractionFailure(std::move(rootValid).error());
  auto makeRoot = [root = state.root] { return makePrivateFolders(root); };
  const common::Status made = co_await on_worker(makeRoot, token);
  if (!made.ok()) co_return GroupExtractionFailure(made.error());

  auto waiting = waitForResults(model, run, parts);
  Step loaded = co_await std::move(waiting);
  if (!loaded.ok()) co_return loaded;
  Step grouped = takeGroups(model, run, state);
  if (!grouped.ok()) co_return grouped;

  // Reference profiles, template candidates, the engine.
  auto learning = parts.learnReferenceProfiles(model, state.groups, state.device);
  std::set<std::string> learned = co_await std::move(learning);
  if (!run.check(token)) co_return cancellation();
  auto finding = parts.templateCandidates(model, state.device);
  state.candidates = co_await std::move(finding);
  if (!run.check(token)) co_return cancellation();
  run.setTemplateSources(state.candidates, std::move(learned));
  auto verifying = parts.verifyEngine(model);
  EngineResult<void> verified = co_await std::move(verifying);
  if (!verified.ok()) co_return GroupExtractionFailure(StorageFailure(std::move(verified).error()));

  // The overview between its two milestones.
  run.restartClock();
  co_await run.milestone(Event::preparationStarted);
  auto loadSamples = [root = state.root, scanID = state.scanID] {
    return std::make_pair(RecordingSamples::loadAll(root, scanID), StageTimingLog::build());
  };
  std::pair<std::map<int64_t, RecordingSamples>, std::string> samples = co_await on_worker(loadSamples, token);
  state.build = std::move(samples.second);
  progress.setSamples(std::move(samples.first));
  RecordingOverview::OverviewRequest request;
  request.groups = state.groups;
  request.job = state.job;
  request.device = state.device;
  request.workspace = state.workspace;
  request.root = state.root;
  PreparationRun* const runPointer = &run;
  const RecordingOverview::TemplateLookup templates = [runPointer](Group group) {
    return runPointer->templateFor(std::move(group));
  };
  const RecordingOverview::OverviewCheck stillWanted = [runPointer, token] { return runPointer->check(token); };
  auto overview = parts.overview(model, std::move(request), templates, stillWanted);
  Step overviewed = co_await std::move(overview);
  if (!overviewed.ok()) co_return overviewed;
  co_await run.milestone(Event::overviewComplete);

  // The plan.
  auto loadPlan = [root = state.root, scanID = state.scanID]() -> std::pair<PreparationPlan, bool> {
    std::optional<PreparationPlan> saved = PreparationPlan::load(root, scanID);
    if (saved) return {std::move(*saved), false};
    PreparationPlan fresh;
    fresh.scanID = scanID;
    // A plan that cannot be written (a folder in its place, a full disk) is made again next time.
    (void)SceneAnalysisIO::save(fresh, root / PreparationPlan::fileName);
    return {std::move(fresh), true};
  };
  std::pair<PreparationPlan, bool> plan = co_await on_worker(loadPlan, token);
  state.runPlan = plan.first;
  progress.setPlan(std::move(plan.first));

  // The decode contract.
  if (!state.candidates.empty()) {
    auto sdkCheck = parts.sdkFrameCheck(model, state.candidates.front().toLocalFile().toStdString());
    EngineResult<SdkHelperFrameResult> frame = co_await std::move(sdkCheck);
    if (frame.ok()) state.contract = SceneDecodeContract::identity(frame->runtimeSdkVersion);
  }
  if (!run.check(token)) co_return cancellation();

  // Saved work, and an older catalog adopted.
  auto readSaved = [root = state.root, scanID = state.scanID, contract = state.contract] {
    return readSavedWork(root, scanID, contract);
  };
  SavedWork saved = co_await on_worker(readSaved, token);
  *state.labels = std::move(saved.labels);
  if (state.contract && !saved.preparedFolderExists) {
    auto reading = readOlderCatalog(state.root, state.scanID, state.device.identitySha256);
    FragmentResult<FragmentCatalog> older = co_await std::move(reading);
    if (older.ok()) {
      auto adopting = adoptOlderCatalog(std::move(*older), state.root, *state.contract);
      saved.records = co_await std::move(adopting);
      std::map<int64_t, std::string> settingsByGroup;
      for (const auto& [groupID, record] : saved.records) {
        const auto place = state.placeByID.find(groupID);
        if (place != state.placeByID.end())
          settingsByGroup.emplace(groupID, preparation_rules::settingsText(state.groups[place->second]));
      }
      auto teach = [labels = *state.labels, records = saved.records, settingsByGroup, root = state.root] {
        return teachAdoptedScenes(labels, records, settingsByGroup, root);
      };
      *state.labels = co_await on_worker(teach, token);
    }
  }
  const auto completed = static_cast<int64_t>(saved.records.size());
  run.setPrepared(saved.records);
  progress.setPrepared(std::move(saved.records));
  progress.setCompletedGroups(completed);

  auto publishing = run.publishCatalog();
  PreparationRun::Publishing published = co_await std::move(publishing);
  if (!published.ok()) co_return fromFragments(published.error());
  co_return Step();
}

// The issues as issues.json, on a worker, unless this run already wrote exactly these.
Task<common::Status> saveIssues(const QStringList& issues, RunState& state) {
  const CancellationToken token = co_await current_token();
  if (state.issuesWritten == issues) co_return common::Status();
  const std::filesystem::path root = state.root;
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(issues.size()));
  for (const QString& line : issues) lines.push_back(line.toStdString());
  auto write = [lines = std::move(lines), file = root / kIssuesName] { return SceneAnalysisIO::save(lines, file); };
  const common::Status written = co_await on_worker(write, token);
  if (written.ok()) state.issuesWritten = issues;
  co_return written;
}

// The progress documents, analysis.json and the catalog, when they are due: at most about once
// a second, at once for the run's first fragment that can be chosen (`firstFragment`); the run
// publishes what is left on every way out. A crash therefore loses at most about a second of what the window
// and the catalog showed, never a prepared group: each group's prepared record is written by
// its own work before the group closes, and a resumed run starts from those records.
Task<Step> publishProgress(AppModel& model, PreparationRun& run, RunState& state, bool firstFragment) {
  if (!run.publicationDue(firstFragment)) co_return Step();
  model.sceneAnalysis().save(state.root);
  auto publishing = run.publishCatalog();
  PreparationRun::Publishing published = co_await std::move(publishing);
  if (!published.ok()) co_return fromFragments(published.error());
  co_return Step();
}

// The closing of a prepared group: stored and counted, its outcome, the issues saved and the
// progress published when due. A failure of the last two ends the run.
Task<Step> closePreparedGroup(AppModel& model, PreparationRun& run, RunState& state,
                              PreparationGroupScope& scope, PreparedGroupRecord record) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  const bool firstFragment = !run.firstFragmentPublished() && !record.fragments.empty();
  run.setPreparedGroup(record);
  progress.setPreparedGroup(record.groupID, std::move(record));
  progress.setCompletedGroups(static_cast<int64_t>(run.prepared().size()));
  if (scope.timings.outcome == StageTimings::runningOutcome)
    scope.timings.finish("prepared", model.scheduler().wallNow(), model.scheduler().now());
  auto writing = saveIssues(progress.issues(), state);
  const common::Status written = co_await std::move(writing);
  if (!written.ok()) co_return GroupExtractionFailure(written.error());
  auto publishing = publishProgress(model, run, state, firstFragment);
  co_return co_await std::move(publishing);
}

// A group's failure: its outcome, then either the issue line with the issues saved and the
// progress published when due (the run goes on) or the error passed on to end the run.
Task<Step> recordGroupFailure(AppModel& model, PreparationRun& run, RunState& state,
                              PreparationGroupScope& scope, int64_t groupID, GroupExtractionFailure failure) {
  const CancellationToken token = co_await current_token();
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // A lost disk names the outcome even in a stopped run; a stopped run never waits for it.
  const bool lost = lostSource(failure);
  const bool stopped = token.cancelled() || cancelledFailure(failure);
  const char* outcome = lost ? "source_disconnected" : stopped ? "stopped" : "failed";
  scope.timings.finish(outcome, model.scheduler().wallNow(), model.scheduler().now());
  if (stopped) co_return cancellation();
  if (lost) co_return failure;
  QStringList issues = progress.issues();
  issues << localized("Opname %@: %@", groupID, failure.description());
  progress.setIssues(std::move(issues));
  progress.setGroupFailure(groupID, failure.description());
  // A blocked preparation ends the run; its issue reaches analysis.json at the run's end.
  if (failure.as<ScenePreparationBlocked>()) co_return failure;
  auto writing = saveIssues(progress.issues(), state);
  const common::Status written = co_await std::move(writing);
  if (!written.ok()) co_return GroupExtractionFailure(written.error());
  auto publishing = publishProgress(model, run, state, false);
  co_return co_await std::move(publishing);
}

// The final message of a finished run.
QString finalMessage(const SceneAnalysisProgress& progress, const PreparationRun& run, const RunState& state) {
  const PreparationPlan& plan = progress.plan() ? *progress.plan() : state.runPlan;
  if (!plan.active)
    return localized("Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.");
  if (progress.plan() && progress.plan()->mode == PreparationPlan::Mode::selected &&
      static_cast<int64_t>(run.prepared().size()) < state.totalGroups)
    return localized("Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.");
  if (run.fragmentCount() == 0)
    return localized("Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.");
  if (progress.issues().isEmpty()) return localized("Je delen zijn klaar. Kies de momenten die je wilt bewaren.");
  return localized(
      "De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.");
}

// The end of a run that failed: waiting for the disk, paused, or the error shown.
void endWithFailure(AppModel& model, const CancellationToken& token, const std::string& scanID,
                    const GroupExtractionFailure& failure) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  if (lostSource(failure)) {
    waitForSourceToReturn(model, scanID);
  } else if (token.cancelled() || cancelledFailure(failure)) {
    progress.setMessage(
        localized("Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat."));
  } else {
    progress.setMessage(failure.description());
  }
}

// The group loop; ends with the failure that ended the run, or without one when no group is left.
Task<Step> groupLoop(AppModel& model, PreparationRun& run, RunState& state, const PreparationRunParts& parts) {
  const CancellationToken token = co_await current_token();
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  std::set<int64_t> attempted;
  // The ids with a prepared record, ascending, kept beside the run's table as groups are
  // prepared: the order is worked out from them before every group.
  std::vector<int64_t> prepared;
  prepared.reserve(run.prepared().size());
  for (const auto& entry : run.prepared()) prepared.push_back(entry.first);
  std::vector<int64_t> leavingOut;
  // What every group's work is given, made once: the scan's job holds the whole group list.
  PreparationGroupWork work;
  work.job = state.job;
  work.device = state.device;
  work.sourceHash = state.sourceHash;
  work.root = state.root;
  work.workspace = state.workspace;
  work.runContract = state.contract;
  work.labels = state.labels;
  std::optional<PreparationGroupScope> scope;
  std::optional<GroupExtractionFailure> ending;
  auto turnStart = std::chrono::steady_clock::now();
  const auto nothing = [] {};
  for (;;) {
    // Groups that end at once (prepared before, failing at once, or quick) wait for no worker,
    // and the run would keep the GUI thread from one to the next: a round trip to a worker hands
    // the window's events their turn every few milliseconds.
    if (std::chrono::steady_clock::now() - turnStart >= kLongestTurn) {
      co_await on_worker(nothing, token);
      turnStart = std::chrono::steady_clock::now();
    }
    if (scope) {
      run.closeGroupTiming(scope->timings, static_cast<int64_t>(scope->fragments.size()));
      scope.reset();
    }
    if (ending) co_return *ending;
    if (!run.check(token)) co_return cancellation();
    const PreparationPlan& plan = progress.plan() ? *progress.plan() : state.runPlan;
    if (!plan.active) co_return Step();
    const auto& stillOnDisk = model.simpleCachedRecordingsStillOnDisk();
    leavingOut.assign(stillOnDisk.begin(), stillOnDisk.end());
    // The names read meanwhile may have found more recordings whole on the disk: the count of
    // what is made ready leaves them out as the order does.
    if (const int64_t total = groupsToPrepare(state.groups, leavingOut); total != state.totalGroups) {
      state.totalGroups = total;
      progress.setTotalGroups(total);
      run.setRecordings(total);
    }
    const std::vector<int64_t> order = preparationOrder(plan, state.groups, prepared, leavingOut);
    const std::optional<int64_t> next = preparation_rules::nextGroup(order, attempted);
    if (!next) co_return Step();
    const auto place = state.placeByID.find(*next);
    if (place == state.placeByID.end()) co_return Step();
    attempted.insert(*next);
    const Group& group = state.groups[place->second];

    // The group's start.
    progress.setPhase(SceneAnalysisProgress::Phase::preparing);
    progress.setCurrentGroupID(group.groupId);
    progress.setCurrentFramesTotal(group.frameCount);
    progress.setCurrentFramesDone(0);
    progress.setMessage(localized(preparation_texts::preparingGroup, group.groupId));
    scope.emplace(PreparationGroupScope{
        StageTimings(std::string(StageTimings::prepareGroupKind), group.groupId, group.frameCount, state.build,
                     model.scheduler().wallNow(), model.scheduler().now()),
        {},
        model.scheduler().now()});
    Step outcome = checked(run, token);
    if (outcome.ok()) {
      scope->stepStart = model.scheduler().now();
      work.group = group;
      auto working = parts.groupStage(model, run, work, *scope);
      PreparedGroupResult done = co_await std::move(working);
      if (done.ok()) {
        const auto at = std::lower_bound(prepared.begin(), prepared.end(), done->groupID);
        if (at == prepared.end() || *at != done->groupID) prepared.insert(at, done->groupID);
        auto closing = closePreparedGroup(model, run, state, *scope, std::move(*done));
        Step closed = co_await std::move(closing);
        if (!closed.ok()) ending = std::move(closed).error();
        continue;
      }
      outcome = std::move(done).error();
    }
    auto recording = recordGroupFailure(model, run, state, *scope, group.groupId, std::move(outcome).error());
    Step recorded = co_await std::move(recording);
    if (!recorded.ok()) ending = std::move(recorded).error();
  }
}

}  // namespace

void installPreparationRunParts(AppModel& model, PreparationRunParts parts) {
  model_parts::install(model, kRunParts, std::move(parts));
}

const PreparationRunParts& preparationRunParts(AppModel& model) {
  return model_parts::installed<PreparationRunParts>(model, kRunParts,
                                                     [](AppModel&) { return filled(PreparationRunParts{}); });
}

Task<void> prepareSceneFragments(AppModel& model, std::string scanID) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // The guards, in order; none touches anything.
  if (progress.running()) co_return;
  const ScanStatus* scan = simpleScanJob(model);
  if (scan == nullptr || scan->jobId != scanID || scan->state != "completed" || !scan->sourceSha256) co_return;
  const PhysicalDeviceDescriptor* device = simpleSelectedDevice(model);
  if (device == nullptr || !model.workspaceURL()) co_return;
  const std::optional<std::filesystem::path> root = SceneAnalysisProgress::catalogRoot(scanID);
  if (!root) co_return;
  const PreparationRunParts parts = filled(preparationRunParts(model));
  if (model.bootstrapCompleted()) {
    const BlackmagicRuntime::Status runtime = BlackmagicRuntime::statusOf(parts.installedRuntimeVersion());
    if (const std::optional<QString> explanation = BlackmagicRuntime::explanation(runtime)) {
      progress.setMessage(*explanation);
      co_return;
    }
  }
  RunState state;
  state.scanID = scanID;
  state.job = *scan;
  state.sourceHash = *scan->sourceSha256;
  state.device = *device;
  state.workspace = model.workspaceURL()->toLocalFile().toStdString();
  state.root = *root;

  // Claimed before the first wait.
  PreparationRun::Start start;
  start.scanID = scanID;
  start.device = state.device;
  start.previewGeneration = model.simplePreviewGeneration();
  start.root = state.root;
  progress.setRunning(true);
  progress.setScanID(scanID);
  progress.setIssues({});
  progress.clearGroupFailures();
  progress.setAttemptedFrames(0);
  progress.setRoot(state.root);
  PreparationRun run(model, start, parts.reloadSelection);

  const CancellationToken token = co_await current_token();
  auto starting = startSteps(model, run, state, parts);
  Step started = co_await std::move(starting);
  std::optional<GroupExtractionFailure> failure;
  if (started.ok()) {
    auto looping = groupLoop(model, run, state, parts);
    Step looped = co_await std::move(looping);
    if (!looped.ok()) failure = std::move(looped).error();
  } else {
    failure = std::move(started).error();
  }
  // What was prepared since the last publish is published on every way out; a run that is no
  // longer wanted leaves the selection alone. A failure here ends a run that had none.
  if (run.publicationPending()) {
    auto publishing = run.publishCatalog(run.check(token));
    PreparationRun::Publishing published = co_await std::move(publishing);
    if (!published.ok() && !failure) failure = fromFragments(published.error());
  }
  auto written = run.timingsWritten();
  co_await std::move(written);
  if (failure) {
    endWithFailure(model, token, scanID, *failure);
  } else {
    co_await run.milestone(Event::preparationFinished);
    progress.setMessage(finalMessage(progress, run, state));
  }
  run.end();
}

void installSceneFragmentPreparation(AppModel& model) {
  ScenePreparationParts parts = scenePreparationParts(model);
  parts.prepareSceneFragments = [](AppModel& target, std::string scanID) {
    return prepareSceneFragments(target, std::move(scanID));
  };
  installScenePreparationParts(model, std::move(parts));
  SimpleSearchParts search = simpleSearchParts(model);
  search.prepareSceneFragments = [](AppModel& target, QString scanID) {
    return prepareSceneFragments(target, scanID.toStdString());
  };
  installSimpleSearchParts(model, std::move(search));
}

Task<PreparedGroupResult> decodeAndMakeFragmentFiles(AppModel& model, PreparationRun& run,
                                                     const PreparationGroupWork& work, PreparationGroupScope& scope) {
  const GroupDecodeParts parts = groupDecodePartsFor(model, run, work.job, work.device);
  GroupDecodeInput input;
  input.group = work.group;
  input.scanID = run.start().scanID;
  input.sourceHash = work.sourceHash;
  input.root = work.root;
  input.workspace = work.workspace;
  input.runContract = work.runContract;
  auto decoding = decodeGroupFrames(std::move(input), parts, scope.timings, scope.stepStart);
  GroupDecodeResult decoded = co_await std::move(decoding);
  if (!decoded.ok()) co_return std::move(decoded).error();
  FragmentFilesStage files = preparationRunParts(model).fragmentFiles;
  if (!files) files = makeFragmentFiles;
  auto making = files(model, run, work, scope, std::move(*decoded));
  co_return co_await std::move(making);
}

Task<PreparedGroupResult> makeFragmentFiles(AppModel& model, PreparationRun& run, const PreparationGroupWork& work,
                                            PreparationGroupScope& scope, DecodedGroup decoded) {
  const CancellationToken token = co_await current_token();
  GroupFragmentSource source;
  source.scanID = run.start().scanID;
  source.sourceHash = work.sourceHash;
  source.groupID = work.group.groupId;
  source.root = work.root;
  source.folder = std::move(decoded.folder);
  source.checkpoint = std::move(decoded.checkpoint);
  source.analysis = std::move(decoded.analysis);
  source.settings = std::move(decoded.settings);
  source.rate = RecordingRate::playing(work.group.sensorFramesPerSecond);
  PreparationRun* const runPointer = &run;
  AppModel* const modelPointer = &model;
  GroupFragmentsParts parts;
  parts.stillWanted = [runPointer, token] { return runPointer->check(token); };
  parts.showMessage = [modelPointer](QString line) { modelPointer->sceneAnalysis().setMessage(std::move(line)); };
  parts.writing.lanes = DecodeClip{}.lanes();
  auto making = makeGroupFragments(std::move(source), work.group.frameCount, std::move(decoded.contract), work.labels,
                                   std::move(parts), scope.timings, scope.stepStart, scope.fragments);
  co_return co_await std::move(making);
}

}  // namespace app
