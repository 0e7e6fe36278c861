/*
 * Exercises a preparation run step by step against a real application model and a scratch folder.
 * One fixture supplies a model whose disk, scan and preview generation match the run, a clock
 * moved by hand and a log of reloads. A second fixture adds a group of pending frames and a
 * scripted decoder, to follow how a window with changed source blocks is split and its frames
 * refused. Results are checked in memory and in the files written.
 */
#include "app/scene_preparation/preparation_run.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/settings_store.h"
#include "app/model/app_model.h"
#include "app/scene_preparation/records/scene_analysis_io.h"
#include "app/scene_preparation/records/scene_analysis_progress.h"
#include "support/fragment_builders.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using app::FrameRange;
using app::PreparationRun;
using app::PreparedGroupRecord;
using app::SceneAnalysisProgress;
using Event = app::PreparationMilestone::Event;
using namespace std::chrono_literals;

const std::string kDisk(64, 'a');
const std::string kOtherDisk(64, 'b');
const std::string kScan = "0000002a-0000-4000-8000-000000000000";

// A completed scan of kDisk. Only the id varies, so a test can swap the scan while everything else
// stays equal.
helper_protocol::HelperPhysicalScanStatusResponse scan(const std::string& id) {
  helper_protocol::HelperPhysicalScanStatusResponse s;
  s.jobId = id;
  s.physicalDeviceIdentitySha256 = kDisk;
  s.state = "completed";
  s.phase = "completed";
  s.createdAtUnixSeconds = 1'767'225'600;
  s.sourceSha256 = std::string(64, 'c');
  return s;
}

app::PhysicalDeviceDescriptor device(const std::string& identity) {
  app::PhysicalDeviceDescriptor d;
  d.identitySha256 = identity;
  return d;
}

// A group whose frames were all decoded. The number of fragments is what the tests vary, since it
// decides whether a catalog is written or deleted.
PreparedGroupRecord record(int64_t group, std::vector<app::RecoveryFragment> fragments = {}) {
  PreparedGroupRecord r;
  r.scanID = kScan;
  r.groupID = group;
  r.frameCount = 400;
  r.decodedFrames = 400;
  r.decodeContract = "decode-v3";
  r.fragments = std::move(fragments);
  return r;
}

std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct RunSteps : ::testing::Test {
  test_support::ScratchDir scratch;
  // Declared before the model and `root`, because members are initialised in order and the data
  // folder has to point into the scratch folder by then.
  ScopedEnvironment data{"XDG_DATA_HOME", scratch.path().string()};
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  fs::path root = *SceneAnalysisProgress::catalogRoot(kScan);
  std::vector<std::string> reloads;

  // Sets the very disk, scan and generation that makeRun() puts into its start values, so a fresh
  // run passes its check. Tests also call it again to undo a change.
  void SetUp() override {
    model.setPhysicalDevices({device(kDisk), device(kOtherDisk)});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
    model.setPhysicalScanJobs({scan(kScan)});
    model.setSimplePreviewGeneration(3);
    fs::create_directories(root);
  }

  // The start values are fixed, not read from the model, so a later change to the model makes the
  // two differ.
  std::unique_ptr<PreparationRun> makeRun() {
    PreparationRun::Start start;
    start.scanID = kScan;
    start.device = device(kDisk);
    start.previewGeneration = 3;
    start.root = root;
    start.recordings = 2;
    return std::make_unique<PreparationRun>(
        model, start, [this](app::AppModel&, std::string scanID, std::string identity) -> app::Task<void> {
          // Records a reload instead of doing one. The entry is the scan id, a slash and the first
          // four characters of the disk identity, which is "aaaa" for kDisk.
          reloads.push_back(scanID + "/" + identity.substr(0, 4));
          co_return;
        });
  }

  // Runs a task to its end and hands back its value. The local `out` is written by the wrapping
  // coroutine, so it must outlive the task; waiting before the return ensures that.
  template <typename T>
  T result(app::Task<T> task) {
    std::optional<T> out;
    const app::TaskHandle handle = app::start(&model, scheduler, into(std::move(task), out));
    wait(handle);
    return std::move(*out);
  }
  void run(app::Task<void> task) { wait(app::start(&model, scheduler, std::move(task))); }
  // Processes Qt events until the task ends. The 20 seconds are real time, a guard against
  // hanging, and do not move the manual scheduler's clock.
  void wait(const app::TaskHandle& handle) {
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(handle.finished());
    ASSERT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  }
  // Adapts a task with a value to the Task<void> that start() is given here, by storing the value
  // through the reference.
  template <typename T>
  static app::Task<void> into(app::Task<T> task, std::optional<T>& out) {
    out = co_await std::move(task);
  }
};

TEST_F(RunSteps, TheRunStopsWhenItsScanDiskOrPreviewGenerationMovesOn) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"another disk chosen", [&] { model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kOtherDisk)); }},
      {"no disk chosen", [&] { model.setSelectedPhysicalDeviceIdentity(std::nullopt); }},
      {"a newer preview generation", [&] { model.setSimplePreviewGeneration(4); }},
      {"another scan", [&] { model.setPhysicalScanJobs({scan("0000002b-0000-4000-8000-000000000000")}); }},
      {"no scan", [&] { model.setPhysicalScanJobs({}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the matching state, as the previous case has left its change in the model.
    SetUp();
    const auto run = makeRun();
    const app::CancellationToken token;
    // Passing before the change proves that the change itself is what makes the next check fail.
    EXPECT_TRUE(run->check(token));
    c.change();
    EXPECT_FALSE(run->check(token));
  }
  SetUp();
  const auto run = makeRun();
  // Here the model still matches the run, so the cancelled token is the only reason left to stop.
  app::CancellationToken cancelled;
  cancelled.cancel();
  EXPECT_FALSE(run->check(cancelled));
}

TEST_F(RunSteps, TheEndStepClearsTheRunAndSavesTheProgress) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // Puts the progress in the middle of a run, so that the idle values expected below can only come
  // from end().
  progress.setScanID(kScan);
  progress.setRunning(true);
  progress.setPhase(SceneAnalysisProgress::Phase::preparing);
  progress.setCurrentGroupID(7);
  progress.setCompletedGroups(1);
  progress.setTotalGroups(2);
  makeRun()->end();
  EXPECT_FALSE(progress.running());
  EXPECT_EQ(progress.phase(), SceneAnalysisProgress::Phase::idle);
  EXPECT_EQ(progress.currentGroupID(), std::nullopt);
  QElapsedTimer clock;
  clock.start();
  // The file may appear after end() has returned, so events are processed until it exists or ten
  // seconds of real time have passed.
  while (!fs::exists(root / "analysis.json") && clock.elapsed() < 10'000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(fs::exists(root / "analysis.json"));
}

TEST_F(RunSteps, MilestonesAndGroupTimingsGoToTheTimingLog) {
  const auto run = makeRun();
  // One prepared group with two fragments: together with the two recordings from makeRun(), this
  // gives the fragments 2, groups 2 and groupsDone 1 expected below.
  run->setPreparedGroup(record(1, {validFragment("g1-f0-119"), validFragment("g1-f200-319")}));
  // The run was created at the start of the manual clock's span, so this step alone accounts for
  // the 2.5 seconds in the milestone.
  scheduler.advance(2500ms);
  this->run(run->milestone(Event::overviewComplete));
  // No outcome is set on these timings before they are closed, which is the case logged as
  // "ended_early". Their start is the current manual time, so the next advance gives exactly 4
  // seconds.
  app::StageTimings unfinished("prepare_group", 2, 400, "unknown", scheduler.wallNow(), scheduler.now());
  scheduler.advance(4s);
  this->run(run->closeGroupTiming(unfinished, 3));
  const auto written = lines(root / "timings.jsonl");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NE(written[0].find(R"("event":"overview_complete")"), std::string::npos) << written[0];
  // The three fields are matched as one piece of text, so their order and spacing in the log line
  // are tested too.
  EXPECT_NE(written[0].find(R"("fragments":2,"groups":2,"groupsDone":1)"), std::string::npos) << written[0];
  EXPECT_NE(written[0].find(R"("secondsSinceStart":2.5)"), std::string::npos) << written[0];
  EXPECT_NE(written[1].find(R"("outcome":"ended_early")"), std::string::npos) << written[1];
  EXPECT_NE(written[1].find(R"("fragments":3)"), std::string::npos) << written[1];
  EXPECT_NE(written[1].find(R"("wallSeconds":4)"), std::string::npos) << written[1];
}

TEST_F(RunSteps, PublishingWritesDeletesOrLeavesTheCatalog) {
  const auto run = makeRun();
  // The steps below build on each other: one run and one reload log are used throughout, so the
  // expected reload counts are running totals.
  const fs::path catalog = root / "catalog.json";
  // No record: nothing happens, an old catalog stays.
  std::ofstream(catalog) << "{}";
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(fs::exists(catalog));
  EXPECT_TRUE(reloads.empty());

  // Records but no fragment: the old catalog goes and the selection reloads.
  run->setPreparedGroup(record(1));
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_FALSE(fs::exists(catalog));
  EXPECT_EQ(reloads.size(), 1u);
  EXPECT_TRUE(result(run->publishCatalog()).ok()) << "no catalog to delete is no failure";
  // Nothing was deleted this time, so the selection is not reloaded and the total stays at 1.
  EXPECT_EQ(reloads.size(), 1u);

  // Fragments: the catalog is written and loaded; the first such publish is a milestone, once.
  run->setPreparedGroup(record(2, {validFragment("g2-f0-119")}));
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(fs::exists(catalog));
  // Both publishes reload, also the second one with unchanged fragments: 1 + 2 = 3.
  EXPECT_EQ(reloads.size(), 3u);
  EXPECT_EQ(reloads.back(), kScan + "/aaaa");
  const auto written = lines(root / "timings.jsonl");
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [](const std::string& l) { return l.find("first_selectable_fragment") != std::string::npos; }),
            1);

  // A catalog.json that cannot be replaced is the failure; the old one stays.
  fs::remove(catalog);
  // A directory that is not empty cannot simply be replaced by a file, which forces the failure.
  // The file inside shows afterwards that nothing was cleared away.
  fs::create_directory(catalog);
  std::ofstream(catalog / "keep") << "x";
  EXPECT_FALSE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(fs::exists(catalog / "keep"));
}

// A group of 200 frames nothing of which is recorded yet, decoded by a script that fails every
// range reaching frames 150 to 199 with a changed source block.
struct Window : RunSteps {
  app::PreparationWindowGroup group;
  // The ranges handed to the decoder, in order of the calls; the upper bound is exclusive.
  std::vector<std::pair<int64_t, int64_t>> attempts;

  void SetUp() override {
    RunSteps::SetUp();
    group.folder = root / "group-1";
    fs::create_directories(group.folder);
    group.checkpoint.scanID = kScan;
    group.checkpoint.groupID = 1;
    group.checkpoint.expectedFrames = 200;
    // Frames leave this set as the decoder records them, so what remains is what still needs a
    // result.
    for (int64_t n = 0; n < 200; ++n) group.pendingFrames.insert(n);
  }

  app::DecodeWindow decoder() {
    return [this](FrameRange range, bool whole) -> app::Task<app::ChunkStepResult> {
      attempts.emplace_back(range.lower, range.upper);
      // A whole-group request succeeds at once and records nothing; that test looks only at the
      // attempts.
      if (whole) co_return app::ChunkStepResult();
      // With an exclusive upper bound, {100, 150} ends at frame 149 and decodes, while {100, 200}
      // reaches the bad frames and fails before recording any.
      if (range.upper > 150) co_return app::GroupExtractionFailure(app::SourceBlocksChanged{});
      // Decoded: recorded in order.
      for (int64_t n = range.lower; n < range.upper; ++n) {
        app::SceneFrame frame;
        frame.index = n;
        frame.failure = "decode_failed";
        // Appending requires the frames in order, so this also checks that the lower half of a
        // split is decoded before the upper half.
        EXPECT_TRUE(group.checkpoint.append(frame).ok());
        group.pendingFrames.erase(n);
      }
      co_return app::ChunkStepResult();
    };
  }
};

TEST_F(Window, ChangedSourceBlocksAreNarrowedDownTo64FramesAndRefused) {
  const app::ChunkStepResult done = result(app::prepareWindow(FrameRange{0, 200}, group, decoder()));
  ASSERT_TRUE(done.ok());
  // The failing 200 frames are halved, and so is the failing half of 100. The range {150, 200}
  // fails as well, but its 50 frames are not above 64, so it is refused instead of being split
  // further.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 200}, {0, 100}, {100, 200}, {100, 150}, {150, 200}};
  EXPECT_EQ(attempts, expected);
  ASSERT_EQ(group.checkpoint.frameCount(), 200u);
  // The last frame before the bad range keeps the decoder's own failure, so the refusal has not
  // spread into its neighbour.
  EXPECT_EQ(group.checkpoint.frame(149).failure, "decode_failed");
  // The first and last frame of the refused range, to catch an error of one at either end.
  for (size_t n : {150u, 199u}) {
    const app::SceneFrame frame = group.checkpoint.frame(n);
    EXPECT_EQ(frame.index, static_cast<int64_t>(n));
    EXPECT_EQ(frame.failure, app::sourceChangedFailure);
    EXPECT_EQ(frame.image, std::nullopt);
  }
  // Saved: the file reads back with the changed frames.
  const int folder = ::open(group.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Reads from the folder rather than from `group`, so the result shows what was really saved.
  const auto saved = app::SceneAnalysisIO::loadCheckpoint(folder);
  ::close(folder);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->frameCount(), 200u);
  EXPECT_EQ(saved->frame(170).failure, app::sourceChangedFailure);

  // A whole-group pack is decoded as it stands.
  attempts.clear();
  // With this flag the full range is tried once and not split, even though it reaches the frames
  // that fail otherwise.
  group.wholeGroupPack = true;
  EXPECT_TRUE(result(app::prepareWindow(FrameRange{0, 200}, group, decoder())).ok());
  EXPECT_EQ(attempts, (std::vector<std::pair<int64_t, int64_t>>{{0, 200}}));
}

TEST_F(Window, RefusedFramesReplaceRecordedOnesAndAGapIsRefused) {
  // Frames 0..9 recorded with a picture failure; 4 and 5 are pending again and refused.
  for (int64_t n = 0; n < 10; ++n) {
    app::SceneFrame frame;
    frame.index = n;
    frame.failure = "decode_failed";
    ASSERT_TRUE(group.checkpoint.append(frame).ok());
  }
  // Frames 4 and 5 already have a place and must be replaced there, while 10 and 11 extend the
  // checkpoint from 10 frames to 12.
  group.pendingFrames = {4, 5, 10, 11};
  ASSERT_TRUE(result(app::refuseChangedFrames(FrameRange{0, 12}, group)).ok());
  ASSERT_EQ(group.checkpoint.frameCount(), 12u);
  for (size_t n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    // Frames that were not pending must keep their earlier failure, although they lie inside the
    // refused range.
    const bool refused = n == 4 || n == 5 || n >= 10;
    EXPECT_EQ(group.checkpoint.frame(n).index, static_cast<int64_t>(n));
    EXPECT_EQ(group.checkpoint.frame(n).failure, refused ? app::sourceChangedFailure : "decode_failed");
  }
  // A pending frame beyond the next place would break "frame i at place i": nothing is written.
  group.pendingFrames = {20};
  const fs::path file = group.folder / app::SceneAnalysisIO::checkpointName;
  // The time of the last save is kept, so that a write during the failing call below would show
  // even if the contents stayed the same.
  const auto before = fs::last_write_time(file);
  // The next free place is 12, so recording frame 20 would leave 12 to 19 without a result. The
  // call has to fail with both the checkpoint in memory and the file unchanged.
  EXPECT_FALSE(result(app::refuseChangedFrames(FrameRange{12, 30}, group)).ok());
  EXPECT_EQ(group.checkpoint.frameCount(), 12u);
  EXPECT_EQ(fs::last_write_time(file), before);
}

}  // namespace
}  // namespace app_test
