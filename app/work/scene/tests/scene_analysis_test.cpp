/*
 * Drives the controls around preparing a scan (start, pause, continue, retry, resume and waiting
 * for a disk) against a model whose long run is replaced by a script. A control reaches the script
 * through the installed parts; the script then holds the run open until a test opens the gate or
 * the run's token is cancelled. Time stands on a manual scheduler that moves when a test waits for
 * a condition, so hours or polling steps cost no real time. Results are read from the shared
 * progress object, from counters in the fixture and from the plans and records stored in a scratch
 * data folder.
 */
#include "app/work/scene/scene_analysis.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "support/scoped_environment.h"

namespace app_test {
namespace {
namespace scene_analysis_cases {

namespace fs = std::filesystem;
using app::PreparationPlan;
using app::PreparedGroupRecord;
using app::SceneAnalysisProgress;
using Phase = SceneAnalysisProgress::Phase;
using Mode = PreparationPlan::Mode;
using namespace std::chrono_literals;

// The same value goes into the descriptor, the scan and the helper's device list, so that all
// three speak of one disk. Change it in one place only and the wait for the disk no longer finds a
// match.
const std::string kDisk(64, 'a');
const std::string kScan = "0000002a-0000-4000-8000-000000000000";
const std::string kOtherScan = "0000002b-0000-4000-8000-000000000000";

QString q(const char* text) { return QString::fromUtf8(text); }
// Compared whole with the progress message, so a change in the app's wording has to be made here
// too.
const QString kPaused = q("Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.");

helper_protocol::HelperPhysicalScanGroupSummary group(int64_t id, int64_t frames) {
  helper_protocol::HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.width = 3840;
  g.height = 2160;
  g.sliceColumns = 4;
  g.sliceRows = 2;
  g.frameCount = frames;
  return g;
}

helper_protocol::HelperPhysicalScanStatusResponse scan(const std::string& id, const std::string& state,
                                                       std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups) {
  helper_protocol::HelperPhysicalScanStatusResponse s;
  s.jobId = id;
  s.physicalDeviceIdentitySha256 = kDisk;
  s.state = state;
  s.phase = state;
  s.createdAtUnixSeconds = 1'767'225'600;
  s.sourceSha256 = std::string(64, 'c');
  // The count has to be taken before the next line moves the vector away.
  s.groupCount = static_cast<int64_t>(groups.size());
  s.groups = std::move(groups);
  return s;
}

app::PhysicalDeviceDescriptor disk() {
  app::PhysicalDeviceDescriptor d;
  d.identitySha256 = kDisk;
  d.mediaName = "Camera Card";
  return d;
}

PreparedGroupRecord record(int64_t group, int64_t failed = 0, int64_t changed = 0) {
  PreparedGroupRecord r;
  r.scanID = kScan;
  r.groupID = group;
  r.frameCount = 100;
  r.failedFrames = failed;
  r.changedFrames = changed;
  // The three counts add up to 100 frames: record(1, 3) has 97 decoded, record(3, 0, 5) has 95.
  r.decodedFrames = 100 - failed - changed;
  r.decodeContract = "decode-v3";
  return r;
}

// The count and the list follow the same flag, so the answer agrees with itself in both forms. The
// text holds no tab or line break, because callers place it in a script line whose fields are
// divided by tabs.
std::string devicesJson(bool withDisk) {
  const std::string device =
      R"({"identity_schema":1,"identity_sha256":")" + kDisk +
      R"(","identity_strength":"media_model_and_geometry_only","device_identifier":"sdb","block_device_path":"/dev/sdb",)"
      R"("raw_device_path":"/dev/sdb","media_name":"Camera Card","io_registry_entry_name":"Card","bus_protocol":"USB",)"
      R"("device_tree_path":"/sys/block/sdb","content":"FDisk_partition_scheme","size_bytes":16777216,)"
      R"("logical_sector_size_bytes":512,"whole_disk":true,"internal":false,"external_physical":true,)"
      R"("mounted_volume_count":0,"all_volumes_unmounted":true,"ready_for_privileged_read_only_open":true,)"
      R"("volumes":[],"warnings":[]})";
  return R"({"schema_version":1,"platform":"linux","supported":true,"device_count":)" +
         std::string(withDisk ? "1" : "0") + R"(,"devices":[)" + (withDisk ? device : "") +
         R"(],"safety":{"discovery_is_read_only":true,"source_opened":false,"volumes_unmounted":false,)"
         R"("scan_started":false,"privileged_helper_required_for_scan":true}})";
}

// Stands in for work that stays busy: the manual clock does not get an hour further while a test
// holds this task.
app::Task<void> sleepAnHour() { co_await app::sleep_for(std::chrono::hours(1)); }

// A model whose wizard shows a completed scan of the chosen disk, with the preparation run
// replaced by a script: it sets `running`, waits on a gate and ends as the run's end step does.
struct Controls : ::testing::Test {
  // Has to stay the first member: the environment entry, the model reference and the progress
  // reference below are all initialised from it, in this order.
  WorkflowFixture f;
  ScopedEnvironment data{"XDG_DATA_HOME", f.scratch.path().string()};
  app::AppModel& model = *f.model;
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  std::vector<std::string> runs;     // the scans runs were asked for
  int prepared = 0;                  // runs that got past the running guard
  // While false, a run that passed the guard keeps waiting, which lets a test act in the middle of
  // it.
  bool gateOpen = false;
  int refreshes = 0;

  void SetUp() override {
    model.setPhysicalDevices({disk()});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
    // The frame counts differ on purpose: group 2 with its single frame is the one that must not
    // count as work left.
    showScan(kScan, "completed", {group(1, 100), group(2, 1), group(3, 50), group(7, 20)});
    app::ScenePreparationParts parts;
    parts.prepareSceneFragments = [this](app::AppModel& m, std::string scanID) {
      return scriptedRun(m, std::move(scanID));
    };
    app::installScenePreparationParts(model, std::move(parts));
    // This lambda is itself a coroutine and reads the captured fixture through the stored closure,
    // so the closure has to stay in place until the task has run.
    model.operations().refreshPhysicalDevices = [this](app::AppModel&) -> app::Task<void> {
      ++refreshes;
      co_return;
    };
  }

  app::Task<void> scriptedRun(app::AppModel& m, std::string scanID) {
    // Noted before the guard, so a request that is turned away because a run goes on still shows
    // up here, though not in the prepared count.
    runs.push_back(scanID);
    SceneAnalysisProgress& p = m.sceneAnalysis();
    if (p.running()) co_return;
    p.setRunning(true);
    p.setScanID(scanID);
    p.setPhase(Phase::preparing);
    ++prepared;
    const app::CancellationToken token = co_await app::current_token();
    // An open gate and a cancelled token both lead out of the loop to the resets below, so a
    // paused run also leaves the progress idle. The sleep is scheduler time, so polling costs next
    // to nothing.
    while (!gateOpen && !token.cancelled()) {
      co_await app::sleep_for(100ms);
    }
    p.setRunning(false);
    p.setPhase(Phase::idle);
    p.setCurrentGroupID(std::nullopt);
  }

  void showScan(const std::string& id, const std::string& state,
                std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups) {
    // Replaces the whole job list, so showing the same scan ID again with another state changes
    // the scan instead of adding one.
    model.setPhysicalScanJobs({scan(id, state, std::move(groups))});
    model.setSelectedPhysicalScanJobId(QString::fromStdString(id));
  }

  fs::path root() const { return *SceneAnalysisProgress::catalogRoot(kScan); }

  // Runs the events and the manual clock until `done` holds or `limit` of scheduler time passed.
  bool until(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    QElapsedTimer clock;
    clock.start();
    // Two limits apply: this one in scheduler time, and 20 seconds of real time in the loop, which
    // ends a wait whose work never settles.
    const auto end = f.scheduler.now() + limit;
    while (!done()) {
      if (clock.elapsed() > 20'000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // The clock may move only after the queued work has settled; otherwise it could jump ahead
      // of work that was still about to set its own timer.
      if (!app::task_detail::workSettled()) continue;
      // The events just handled may have met the condition. Moving the clock first would wake
      // sleepers that the caller still expects to find asleep.
      if (done()) break;
      const auto wake = f.scheduler.nextWake();
      // Without a wake inside the limit nothing more can happen. With a limit of 60 seconds and a
      // lone sleeper due in 3600, this returns at once and leaves the clock where it is.
      if (!wake || *wake > end) return done();
      f.scheduler.advanceTo(*wake);
    }
    return true;
  }
  // A fatal assertion leaves just this helper, so the calling test goes on after it. A task that
  // was cancelled or that failed counts as an error here, even though it finished.
  void run(app::Task<void> task) {
    const app::TaskHandle handle = app::start(&model, f.scheduler, std::move(task));
    ASSERT_TRUE(until([&] { return handle.finished(); })) << "the operation did not end";
    ASSERT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  }
  bool save(PreparationPlan plan) {
    // Stays empty if the task ends without delivering an answer, and that then reads as not saved.
    std::optional<bool> saved;
    run(WorkflowFixture::into(app::savePreparationPlan(model, std::move(plan)), saved));
    return saved.value_or(false);
  }
  void finishRun() {
    gateOpen = true;
    // Both conditions are needed: the script clears the running flag before its task has ended,
    // and a start in between could still meet the old task. The gate closes again afterwards so
    // that the next run waits too.
    ASSERT_TRUE(until([&] { return !progress.running() && model.simpleAutomaticPreviewTask().finished(); }));
    gateOpen = false;
  }
  // Read back from the folder and not from the progress object, so it shows what was really
  // stored.
  std::optional<PreparationPlan> storedPlan() const { return PreparationPlan::load(root(), kScan); }
  static PreparationPlan plan(Mode mode, std::vector<int64_t> selected, bool active) {
    PreparationPlan p;
    p.scanID = kScan;
    p.mode = mode;
    p.selected = std::move(selected);
    p.active = active;
    return p;
  }
};

TEST_F(Controls, StartRunsOneRunAndRefusesWhileOtherWorkIsBusy) {
  // Two starts in a row: two tasks, one run.
  app::startSceneAnalysis(model);
  const app::TaskHandle first = model.simpleAutomaticPreviewTask();
  app::startSceneAnalysis(model);
  EXPECT_EQ(model.simpleAutomaticPreviewTask(), first) << "the guard stops a second start while one runs";
  // Nothing has moved the scheduler yet, so this also requires that a start carries the run up to
  // its first wait before it returns.
  EXPECT_EQ(prepared, 1);
  finishRun();

  // Each case makes one kind of work busy and then takes it back, so the next case meets a model
  // where nothing else stands in the way.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
  };
  const app::TaskHandle busy = app::start(&model, f.scheduler, sleepAnHour());
  const std::vector<Case> cases = {
      {"a fragment export", [&] { model.fragmentExport().setRunning(true); },
       [&] { model.fragmentExport().setRunning(false); }},
      {"the guided preview queue", [&] { model.setSimplePreviewTask(busy); },
       [&] { model.setSimplePreviewTask({}); }},
      {"a restore", [&] { model.setSimpleRestoring(true); }, [&] { model.setSimpleRestoring(false); }},
      {"a scan still running", [&] { showScan(kScan, "running", {}); },
       [&] { showScan(kScan, "completed", {group(1, 100)}); }},
      {"no scan", [&] { model.setPhysicalScanJobs({}); }, [&] { showScan(kScan, "completed", {group(1, 100)}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const size_t before = runs.size();
    app::startSceneAnalysis(model);
    // The list of requests is compared, not the prepared count, because the script's own guard
    // could hide a request that should not have been made.
    EXPECT_EQ(runs.size(), before);
    c.undo();
  }
  busy.cancel();

  // Out of a wait for the source: the waiting stops (the paused message shows), then a run starts.
  app::waitForSourceToReturn(model, kScan);
  // Copied because the start below empties the member, while the token of the old wait still has
  // to be checked.
  const app::TaskHandle waiting = progress.resumeTask;
  ASSERT_FALSE(waiting.empty());
  app::startSceneAnalysis(model);
  EXPECT_FALSE(progress.waitingForSource());
  EXPECT_TRUE(progress.resumeTask.empty());
  EXPECT_TRUE(waiting.token().cancelled());
  EXPECT_EQ(progress.message(), kPaused);
  EXPECT_TRUE(progress.running());
  finishRun();
}

TEST_F(Controls, SavedPlansArePublishedAndAFolderThatCannotBeMadeShowsTheFailure) {
  // Group 7 stands before group 3 to show that the chosen order survives: a list sorted to 3, 7
  // would not be equal.
  const PreparationPlan chosen = plan(Mode::selected, {7, 3}, true);
  EXPECT_TRUE(save(chosen));
  EXPECT_EQ(progress.plan(), chosen);
  EXPECT_EQ(storedPlan(), chosen);
  // The folder is open to its owner alone, mode 0700. The mask leaves out special bits such as
  // set-group-ID.
  EXPECT_EQ(fs::status(root()).permissions() & fs::perms::all, fs::perms::owner_all);

  // The scan's folder is a file: nothing is stored, the published plan stays, the run is not
  // touched.
  const PreparationPlan other = plan(Mode::all, {}, true);
  PreparationPlan elsewhere = other;
  elsewhere.scanID = kOtherScan;
  const fs::path blocked = *SceneAnalysisProgress::catalogRoot(kOtherScan);
  // Only the parent is made, so the file written next takes the very name the scan's folder would
  // need.
  fs::create_directories(blocked.parent_path());
  std::ofstream(blocked) << "not a folder";
  app::startSceneAnalysis(model);
  ASSERT_TRUE(progress.running());
  // The helper demands a completed task, so the failed save has to come back as a message and not
  // as a failure of the task.
  run(app::applyPreparationPlan(model, elsewhere));
  EXPECT_EQ(progress.plan(), chosen);
  EXPECT_TRUE(progress.message().startsWith(q("Je keuze kon niet worden bewaard: ")))
      << progress.message().toStdString();
  EXPECT_FALSE(model.simpleAutomaticPreviewTask().token().cancelled());
  finishRun();
}

TEST_F(Controls, PauseContinueAndPrepareAllStoreThePlanAndFollowIt) {
  // No plan stored: pause stores the default plan inactive and cancels the run.
  app::startSceneAnalysis(model);
  const app::TaskHandle first = model.simpleAutomaticPreviewTask();
  run(app::pausePreparation(model));
  EXPECT_EQ(storedPlan(), plan(Mode::all, {}, false));
  EXPECT_TRUE(first.token().cancelled());
  // Cancelling is a request; the script sees it at its next check, so the end has to be waited
  // for.
  ASSERT_TRUE(until([&] { return first.finished(); }));
  EXPECT_FALSE(progress.running());

  // Continue stores it active again, and the run starts again.
  run(app::continuePreparation(model));
  EXPECT_EQ(storedPlan(), plan(Mode::all, {}, true));
  EXPECT_TRUE(progress.running());
  EXPECT_EQ(prepared, 2);
  finishRun();

  // Prepare all on a plan of chosen recordings keeps them first.
  ASSERT_TRUE(save(plan(Mode::selected, {7, 3}, false)));
  run(app::prepareAllRecordings(model));
  EXPECT_EQ(storedPlan(), plan(Mode::all, {7, 3}, true));
  EXPECT_EQ(prepared, 3);
  finishRun();

  // Without a completed scan nothing is stored.
  showScan(kScan, "running", {});
  run(app::pausePreparation(model));
  // Equal to the plan stored before: a pause that had gone through would have left it inactive.
  EXPECT_EQ(storedPlan(), plan(Mode::all, {7, 3}, true));
}

TEST_F(Controls, ANewPlanRestartsARunOnlyWhenItWorksOutsideTheChosenGroups) {
  struct Case {
    const char* name;
    Phase phase;
    std::optional<int64_t> current;
    std::vector<int64_t> selected;
    std::vector<int64_t> preparedGroups;
    bool restarts;
  };
  // Only the first row restarts, and each later row changes one thing in it: the current group,
  // the prepared groups, the phase, a missing current group or an empty choice.
  const std::vector<Case> cases = {
      {"outside the chosen, one unprepared", Phase::preparing, 1, {7, 3}, {}, true},
      {"on a chosen group", Phase::preparing, 7, {7, 3}, {}, false},
      {"every chosen group prepared", Phase::preparing, 1, {7, 3}, {7, 3}, false},
      {"in the overview", Phase::overview, 1, {7, 3}, {}, false},
      {"no current group", Phase::preparing, std::nullopt, {7, 3}, {}, false},
      {"all with nothing chosen", Phase::preparing, 1, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::startSceneAnalysis(model);
    const app::TaskHandle first = model.simpleAutomaticPreviewTask();
    // The script sets just the preparing phase and names no group, so the position of the run is
    // put in by hand after the start.
    progress.setPhase(c.phase);
    progress.setCurrentGroupID(c.current);
    SceneAnalysisProgress::PreparedMap done;
    for (int64_t id : c.preparedGroups) done[id] = record(id);
    progress.setPrepared(done);
    const int before = prepared;
    run(app::applyPreparationPlan(model, plan(c.selected.empty() ? Mode::all : Mode::selected, c.selected, true)));
    EXPECT_EQ(first.token().cancelled(), c.restarts);
    if (c.restarts) {
      // The new run begins only after the cancelled one ended.
      ASSERT_TRUE(until([&] { return prepared == before + 1; }));
      EXPECT_TRUE(first.finished());
      EXPECT_NE(model.simpleAutomaticPreviewTask(), first);
    }
    finishRun();
    // Counted again after the end, so a late restart would show. The first case goes from 1 to 2;
    // the second starts its own run, making 3, and has to stay there.
    EXPECT_EQ(prepared, before + (c.restarts ? 1 : 0));
  }
}

TEST_F(Controls, RetryForgetsFailedGroupsOnlyWhenNoRunGoesOn) {
  // Group 1 has failed frames, group 3 has frames whose source changed, and group 7 has neither; a
  // retry may drop the first alone.
  SceneAnalysisProgress::PreparedMap done = {{1, record(1, 3)}, {3, record(3, 0, 5)}, {7, record(7)}};
  fs::create_directories(root());
  // Stored as well as published, because a retry has to remove the record from both places.
  for (const auto& [id, r] : done) ASSERT_TRUE(r.save(root()).ok());
  progress.setPrepared(done);

  // While a run goes on: nothing at all.
  app::startSceneAnalysis(model);
  run(app::retryRecordingsNeedingAttention(model));
  EXPECT_EQ(progress.prepared().size(), 3u);
  EXPECT_TRUE(fs::exists(PreparedGroupRecord::url(root(), 1)));
  EXPECT_EQ(prepared, 1);
  finishRun();

  run(app::retryRecordingsNeedingAttention(model));
  EXPECT_FALSE(progress.prepared().contains(1));
  EXPECT_TRUE(progress.prepared().contains(3)) << "frames whose source changed are not retried";
  EXPECT_FALSE(fs::exists(PreparedGroupRecord::url(root(), 1)));
  EXPECT_TRUE(fs::exists(PreparedGroupRecord::url(root(), 3)));
  EXPECT_EQ(storedPlan(), plan(Mode::all, {}, true));
  EXPECT_EQ(prepared, 2);
  finishRun();
}

TEST_F(Controls, PlannedPreparationResumesWhileWorkIsLeft) {
  struct Case {
    const char* name;
    std::optional<PreparationPlan> plan;
    std::vector<int64_t> preparedGroups;
    std::vector<int64_t> withSamples;
    bool starts;
  };
  // The groups of the shown scan with more than one frame, which are the ones that can leave work.
  const std::vector<int64_t> allSampled = {1, 3, 7};
  // In the third row groups 3 and 7 remain. In the fifth all are prepared but group 7 lacks
  // samples, which is enough to start. In the last, groups 1 and 3 are unprepared but outside the
  // choice, so they do not matter.
  const std::vector<Case> cases = {
      {"no plan", std::nullopt, {}, allSampled, false},
      {"an inactive plan", plan(Mode::all, {}, false), {}, allSampled, false},
      {"groups left", plan(Mode::all, {}, true), {1}, allSampled, true},
      {"nothing left", plan(Mode::all, {}, true), {1, 3, 7}, allSampled, false},
      // Group 2 has one frame: it never counts.
      {"nothing left but a group without samples", plan(Mode::all, {}, true), {1, 3, 7}, {1, 3}, true},
      {"chosen ones all done", plan(Mode::selected, {7}, true), {7}, allSampled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress.setPlan(c.plan);
    SceneAnalysisProgress::PreparedMap done;
    for (int64_t id : c.preparedGroups) done[id] = record(id);
    progress.setPrepared(done);
    SceneAnalysisProgress::SamplesMap samples;
    for (int64_t id : c.withSamples) {
      app::RecordingSamples s;
      s.scanID = kScan;
      s.groupID = id;
      s.images.push_back({"group-" + std::to_string(id) + "-0.jpg", std::string(64, 'a')});
      samples[id] = s;
    }
    progress.setSamples(samples);
    const int before = prepared;
    run(app::resumePlannedPreparation(model));
    EXPECT_EQ(prepared, before + (c.starts ? 1 : 0));
    if (c.starts) finishRun();
  }
  // A plan of another scan never resumes.
  PreparationPlan other = plan(Mode::all, {}, true);
  other.scanID = kOtherScan;
  progress.setPlan(other);
  // With nothing prepared and an active plan there would be work to do, so the scan ID is the one
  // thing that holds the run back.
  progress.setPrepared({});
  const int before = prepared;
  run(app::resumePlannedPreparation(model));
  EXPECT_EQ(prepared, before);
}

TEST_F(Controls, AReturningDiskRestartsPreparationOnce) {
  // The disk is missing, the inventory fails, then the disk is back: three passes, one start.
  const fs::path calls = f.scratch.file("inventory-calls");
  // Each answer is preceded by a step that adds a line to the calls file, so the passes can be
  // counted whatever the answer is.
  const auto says = [&](const std::string& answer) {
    f.engineSays("physical-devices\targs-append\t" + calls.string() + "\n" + answer);
  };
  const auto inventories = [&] {
    std::ifstream in(calls);
    // One line break stands for one pass. Before the first pass the file does not exist, and
    // reading it gives 0.
    return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
  };
  says("physical-devices\tprint-out\t" + devicesJson(false) + "\n");
  app::waitForSourceToReturn(model, kScan);
  EXPECT_TRUE(progress.waitingForSource());
  ASSERT_TRUE(until([&] { return inventories() == 1; }));
  // A failing inventory must count as not knowing, so the wait goes on instead of ending or
  // refreshing the devices.
  says("physical-devices\tprint-err\tno sysfs\nphysical-devices\texit\t3\n");
  ASSERT_TRUE(until([&] { return inventories() == 2; }));
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(progress.waitingForSource());
  says("physical-devices\tprint-out\t" + devicesJson(true) + "\n");
  ASSERT_TRUE(until([&] { return progress.resumeTask.finished(); }));
  EXPECT_EQ(inventories(), 3);
  // Of the three passes only the one that found the disk may refresh the device list.
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(progress.waitingForSource());
  EXPECT_EQ(prepared, 1);
  finishRun();
}

TEST_F(Controls, TheWaitEndsWithoutAStartForAScanNoLongerShownOrWhenStopped) {
  // The disk is there from the first pass, so a missing start cannot be put down to a missing
  // disk.
  f.engineSays("physical-devices\tprint-out\t" + devicesJson(true) + "\n");
  app::waitForSourceToReturn(model, kOtherScan);
  ASSERT_TRUE(until([&] { return progress.resumeTask.finished(); }, 60s));
  EXPECT_TRUE(progress.waitingForSource()) << "the flag stays for a scan no longer shown";
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(prepared, 0);

  app::waitForSourceToReturn(model, kScan);
  const app::TaskHandle waiting = progress.resumeTask;
  app::stopWaitingForSource(model);
  ASSERT_TRUE(until([&] { return waiting.finished(); }, 60s));
  EXPECT_FALSE(progress.waitingForSource());
  EXPECT_EQ(progress.message(), kPaused);
  // The engine still reports the disk, so an unchanged count shows that the stop came before the
  // second wait acted on it.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(prepared, 0);
}

}  // namespace scene_analysis_cases
}  // namespace
}  // namespace app_test
