/*
 * Drives prepareSceneFragments to its end on a model that shows one completed scan and compares
 * the outcome with the progress, the messages and the files in the scan's folder. The fixture
 * installs scripts for what the run reaches outside itself; they answer from its fields and write
 * down what they were asked, so a test sets fields, calls prepare() and reads the records back.
 * Waits pass on a manual clock that until() moves only when no started work is pending. Folder,
 * behaviours and records outlive a call of SetUp, so table tests reset what the next case must not
 * inherit.
 */
#include "app/work/preparation/scene_preparation_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/records/first_run/blackmagic_runtime.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/records/scene/decode_contract.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/records/scene/scene_stills.h"
#include "app/work/scene/scene_analysis.h"
#include "support/fragment_builders.h"
#include "support/picture_fixtures.h"
#include "support/scoped_environment.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace scene_preparation_run_cases {

namespace fs = std::filesystem;
using app::GroupExtractionFailure;
using app::PreparationPlan;
using app::PreparedGroupRecord;
using app::SceneAnalysisProgress;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Mode = PreparationPlan::Mode;
using namespace std::chrono_literals;

// The chosen disk and the scan both carry this identity, which ties the scan to that disk. A test
// that shows a scan of another identity has to replace the device and the selection as well.
const std::string kDisk(64, 'a');
const std::string kScan = "0000002a-0000-4000-8000-000000000000";

// The expected sentences are written out in full instead of being taken from the application, so a
// changed wording makes these tests fail.
QString q(const char* text) { return QString::fromUtf8(text); }
const QString kPaused = q("Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.");
const QString kWaiting =
    q("Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het "
      "voorbereiden gaat vanzelf verder als de schijf terug is.");
const QString kStillLoading =
    q("De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.");
const QString kIncomplete =
    q("Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; "
      "een nieuwe scan is niet nodig.");
// Not the same ending as kPaused: this one belongs to a run that found its saved plan inactive and
// still ends with "preparation_finished", while kPaused belongs to a run that was stopped and
// writes no such milestone.
const QString kPausedByPlan =
    q("Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.");
const QString kChosenDone = q("Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.");
const QString kNothingPlayable =
    q("Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.");
const QString kReady = q("Je delen zijn klaar. Kies de momenten die je wilt bewaren.");
const QString kNeedsAttention =
    q("De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.");

// The frame count decides both whether a group is prepared (more than one frame) and when, since
// the smallest goes first. The size and the 4 by 2 slices are the same for every group made here.
Group group(int64_t id, int64_t frames) {
  Group g;
  g.groupId = id;
  g.width = 3840;
  g.height = 2160;
  g.sliceColumns = 4;
  g.sliceRows = 2;
  g.frameCount = frames;
  return g;
}

// A file that does not exist gives an empty list and no failure. The tests use that: a run that
// ended before it wrote any timing line is expected to have no outcomes.
std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string text(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the scripted group stage does with a group.
struct Behaviour {
  enum class Kind { prepare, fail, waitForCancellation } kind = Kind::prepare;
  // Has to be set when the kind is fail, because the stage dereferences it without a check;
  // fails() sets the two together.
  std::optional<GroupExtractionFailure> failure;
  bool cancelRunFirst = false;  // the run's task is cancelled before the stage answers
  // Zero still yields a prepared record and a counted group, but nothing playable, so it is the
  // way to reach a run that succeeds without a fragment.
  int64_t fragments = 1;
  std::chrono::milliseconds takes{0};  // the manual clock moves on by this much in the stage
};

Behaviour fails(GroupExtractionFailure failure, bool cancelRunFirst = false) {
  Behaviour b;
  b.kind = Behaviour::Kind::fail;
  b.failure = std::move(failure);
  b.cancelRunFirst = cancelRunFirst;
  return b;
}
Behaviour prepares(int64_t fragments) {
  Behaviour b;
  b.fragments = fragments;
  return b;
}

// A completed scan of the chosen disk shown in the wizard, with every neighbour of the run a
// script: the runtime, destinations, pages, references, candidates, engine, SDK check, overview
// (a recorder) and the group stage.
struct PreparationRunTest : ::testing::Test {
  WorkflowFixture f;
  // Declared after the fixture whose scratch folder it uses and before root, as members are built
  // in this order. With root above it, the scan's folder would be worked out from the real data
  // folder of whoever runs the tests.
  ScopedEnvironment data{"XDG_DATA_HOME", f.scratch.path().string()};
  app::AppModel& model = *f.model;
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  const fs::path root = *SceneAnalysisProgress::catalogRoot(kScan);

  // This is the version judged before a run may start. sdkVersion below is what the frame check
  // reports, and the decode contract comes from that one, so the two can be set apart.
  std::optional<std::string> runtimeVersion = std::string("5.1");
  std::optional<std::string> sdkVersion = std::string("5.1");  // none: the SDK check fails
  std::vector<QUrl> candidates;
  std::optional<GroupExtractionFailure> destinationFailure;
  bool cancelAtDestination = false;
  // The records from here on grow over several runs of one test. SetUp does not empty them, so a
  // test that compares them after a second run clears them first.
  std::vector<std::vector<int64_t>> overviews;    // the groups each overview was given
  std::vector<int64_t> started;                   // groups the stage was given, in order
  // Filled together with started, so the entry at a position belongs to the group at the same
  // position there.
  std::vector<std::optional<std::string>> contracts;  // the run contract each group got
  std::map<int64_t, Behaviour> behaviours;        // by group; others are prepared
  // When false, the record is handed to the run but not written under prepared/, so a later run on
  // the same folder finds nothing for that group and takes it up again.
  bool saveRecords = true;
  int reloads = 0;
  std::vector<int> reloadsAtStart;  // publications seen as each group began
  // Assigned when app::start returns in prepare(). A script that cancels through it must therefore
  // run after the run's first suspension; before that it would reach an empty handle or the one of
  // an earlier run.
  app::TaskHandle runHandle;

  // Also called again by the table tests, to undo what the previous case did to the devices, the
  // workspace, the scan and the installed parts. It leaves the folder, the behaviours, the
  // versions, the session-loading flag and the records alone; the loops reset those themselves
  // where it matters.
  void SetUp() override {
    fs::create_directories(f.scratch.path() / "workspace");
    model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((f.scratch.path() / "workspace").string())));
    model.setPhysicalDevices({disk()});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
    // The default scan shows the order rule: group 1 has a single frame and is not prepared, group
    // 3 with 50 frames goes before group 2 with 70. The totals are then 2 groups and 1 + 70 + 50 =
    // 121 frames.
    showScan({group(1, 1), group(2, 70), group(3, 50)});
    candidates = {QUrl::fromLocalFile(QString::fromStdString((f.scratch.path() / "reference.braw").string()))};
    app::installPreparationRunParts(model, scriptedParts());
    // A refresh asked for during a run does nothing here, so it cannot replace the device list set
    // above.
    model.operations().refreshPhysicalDevices = [](app::AppModel&) -> app::Task<void> { co_return; };
  }

  static app::PhysicalDeviceDescriptor disk() {
    app::PhysicalDeviceDescriptor d;
    d.identitySha256 = kDisk;
    d.mediaName = "Camera Card";
    return d;
  }

  // Replaces the model's whole job list with this one scan and selects it. Without a groupCount
  // the count equals the groups given; another number makes the set incomplete, as 12 claimed with
  // 11 loaded.
  void showScan(std::vector<Group> groups, std::optional<int64_t> groupCount = std::nullopt,
                const std::string& scanID = kScan, const std::string& identity = kDisk) {
    helper_protocol::HelperPhysicalScanStatusResponse s;
    s.jobId = scanID;
    s.physicalDeviceIdentitySha256 = identity;
    s.state = "completed";
    s.phase = "completed";
    s.createdAtUnixSeconds = 1'767'225'600;
    s.sourceSha256 = std::string(64, 'c');
    s.groupCount = groupCount ? *groupCount : static_cast<int64_t>(groups.size());
    s.groups = std::move(groups);
    model.setPhysicalScanJobs({s});
    model.setSelectedPhysicalScanJobId(QString::fromStdString(scanID));
  }
  // Changes a copy and hands it back through the setter, so the model takes it as a new job list.
  // The selection is left as it was: a changed jobId leaves the model selecting a scan that its
  // list no longer holds.
  void editScan(const std::function<void(helper_protocol::HelperPhysicalScanStatusResponse&)>& change) {
    auto jobs = model.physicalScanJobs();
    change(jobs.front());
    model.setPhysicalScanJobs(jobs);
  }

  PreparedGroupRecord preparedRecord(const Group& g, const std::optional<std::string>& contract, int64_t fragments,
                                     const std::string& scanID = kScan) {
    PreparedGroupRecord r;
    r.scanID = scanID;
    r.groupID = g.groupId;
    // Fixed, whatever the group's own frame count. It leaves room for two of the fragments made
    // below, the second of which ends at frame 319; a test that wants more has to raise both
    // numbers.
    r.frameCount = 400;
    r.decodedFrames = 400;
    r.decodeContract = contract.value_or("decode-v3");
    // The schema and the rules are the current ones, so whether a later run counts the record
    // depends on its contract alone.
    r.damageSchema = PreparedGroupRecord::currentDamageSchema;
    r.analysisRules = PreparedGroupRecord::currentAnalysisRules;
    // Each fragment takes 120 frames and starts 200 after the one before. For group 2 that gives
    // g2-f0-119 and then g2-f200-319, so ids do not repeat within a record or between groups.
    for (int64_t k = 0; k < fragments; ++k)
      r.fragments.push_back(validFragment("g" + std::to_string(g.groupId) + "-f" + std::to_string(k * 200) + "-" +
                                          std::to_string(k * 200 + 119)));
    return r;
  }

  // The scripted work of one group. It notes the group first, so that a failing or cancelled one
  // is recorded too, then applies the cancellation and the clock step, and only then answers. The
  // order matters to tests that need a failure to arrive in a run that is already cancelled.
  app::Task<app::PreparedGroupResult> stage(app::PreparationRun& run, const app::PreparationGroupWork& work,
                                            app::PreparationGroupScope& scope) {
    started.push_back(work.group.groupId);
    contracts.push_back(work.runContract);
    const app::CancellationToken token = co_await app::current_token();
    const auto found = behaviours.find(work.group.groupId);
    const Behaviour b = found == behaviours.end() ? Behaviour{} : found->second;
    // Cancelling does not end this coroutine: it runs on to its own answer, so the run meets the
    // scripted failure and its own cancellation together and has to choose between them.
    if (b.cancelRunFirst) runHandle.cancel();
    // Moves the clock inside the stage, so the run sees this group as having lasted that long
    // although no real time passes. The publishing interval is tested this way.
    f.scheduler.advance(b.takes);
    // Taken after the clock step and before the answer, so it shows what was published for the
    // groups before this one and nothing of this one's own.
    reloadsAtStart.push_back(reloads);
    if (b.kind == Behaviour::Kind::fail) co_return *b.failure;
    if (b.kind == Behaviour::Kind::waitForCancellation) {
      // Ends when the sleep is cut short by a cancellation or when the run's own check refuses.
      // The second way is needed for a raised preview generation, which does not cancel the task.
      // The 100 ms sleeps give until() a next wake to move the clock to.
      for (;;) {
        const bool slept = co_await app::sleep_for(100ms);
        if (!slept || !run.check(token)) co_return GroupExtractionFailure(app::ExtractionCancelled{});
      }
    }
    PreparedGroupRecord record = preparedRecord(work.group, work.runContract, b.fragments, work.job.jobId);
    // The run counts the fragments for the timing line from the scope and not from the returned
    // record, so a stage has to fill both.
    scope.fragments = record.fragments;
    if (saveRecords) {
      // The worker gets its own copies of the record and the folder, and the save is awaited
      // before the answer. A run that goes on to a next group, or a second run, therefore finds
      // the file in place.
      auto save = [record, root = work.root] { return record.save(root).ok(); };
      const bool saved = co_await app::on_worker(save, token);
      EXPECT_TRUE(saved);
    }
    co_return record;
  }

  // The scripts hold the fixture and read its fields when they are called, so a test may change a
  // field after SetUp without installing the parts again. fragmentFiles stays empty here, as the
  // scripted group stage does not go on to it.
  app::PreparationRunParts scriptedParts() {
    app::PreparationRunParts p;
    p.installedRuntimeVersion = [this] { return runtimeVersion; };
    p.validateDestination = [this](app::AppModel&, fs::path, bool) -> app::Task<app::StorageResult<void>> {
      if (cancelAtDestination) {
        // After the run's first suspension, once the test holds its handle.
        const app::CancellationToken token = co_await app::current_token();
        // The work itself is of no use; the trip to a worker is what suspends the run. Once it
        // resumes, prepare() has stored the handle that is cancelled next.
        auto nothing = [] { return 0; };
        (void)co_await app::on_worker(nothing, token);
        runHandle.cancel();
      }
      // Only a lost disk and a refusal with a text are turned into storage failures. Any other
      // kind placed in destinationFailure falls through, and the destination is accepted.
      if (destinationFailure) {
        if (const auto* lost = destinationFailure->as<app::SourceDisconnected>())
          co_return app::StorageFailure(*lost);
        if (const auto* refused = destinationFailure->as<app::SimplePreviewError>())
          co_return app::StorageFailure(*refused);
      }
      co_return app::StorageResult<void>();
    };
    p.loadGroupPages = [](app::AppModel&) -> app::Task<void> { co_return; };
    p.learnReferenceProfiles = [](app::AppModel&, std::vector<Group>,
                                  app::PhysicalDeviceDescriptor) -> app::Task<std::set<std::string>> { co_return {}; };
    p.templateCandidates = [this](app::AppModel&, app::PhysicalDeviceDescriptor) -> app::Task<std::vector<QUrl>> {
      co_return candidates;
    };
    p.verifyEngine = [](app::AppModel&) -> app::Task<app::EngineResult<void>> { co_return app::EngineResult<void>(); };
    p.sdkFrameCheck = [this](app::AppModel&, fs::path) -> app::Task<app::EngineResult<app::SdkHelperFrameResult>> {
      // A failing check must not end the run: it goes on without a contract, and its groups are
      // then given none.
      if (!sdkVersion) co_return app::EngineFailure(common::Error("the validator could not open the clip"));
      app::SdkHelperFrameResult r;
      r.runtimeSdkVersion = *sdkVersion;
      co_return r;
    };
    p.overview = [this](app::AppModel&, app::RecordingOverview::OverviewRequest request,
                        app::RecordingOverview::TemplateLookup,
                        app::RecordingOverview::OverviewCheck check)
        -> app::Task<common::Result<void, GroupExtractionFailure>> {
      std::vector<int64_t> ids;
      // Noted before the check, so an overview that is refused still appears in the record. Groups
      // of one frame are among them, unlike in the group loop.
      for (const Group& g : request.groups) ids.push_back(g.groupId);
      overviews.push_back(ids);
      if (!check()) co_return GroupExtractionFailure(app::ExtractionCancelled{});
      co_return common::Result<void, GroupExtractionFailure>();
    };
    p.groupStage = [this](app::AppModel&, app::PreparationRun& run, const app::PreparationGroupWork& work,
                          app::PreparationGroupScope& scope) { return stage(run, work, scope); };
    p.reloadSelection = [this](app::AppModel&, std::string, std::string) -> app::Task<void> {
      // Counts publications that are loaded into the selection. A catalog written by a stopped run
      // is not among them, so this can be lower than the number of times catalog.json was written.
      ++reloads;
      co_return;
    };
    return p;
  }

  // Serves the events and the manual clock until `done` holds: the clock moves to the next wake
  // only once all started work has landed.
  bool until(const std::function<bool()>& done) {
    // Real time, not the manual clock: it is the limit of two minutes after which a run that hangs
    // fails its test instead of blocking the suite.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > 120'000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // The condition is asked again after the events, so the clock does not move past the moment
      // it came true. Moving it while a worker is still busy would let a wait run out before the
      // result it waits for could land.
      if (!app::task_detail::workSettled() || done()) continue;
      if (const auto wake = f.scheduler.nextWake()) f.scheduler.advanceTo(*wake);
    }
    return true;
  }
  // One run of the scan to its end, its analysis.json written.
  void prepare(const std::string& scanID = kScan) {
    runHandle = app::start(&model, f.scheduler, app::prepareSceneFragments(model, scanID));
    // The end of the task is not enough: the files are read right after this, so work that is
    // still being written has to land first.
    ASSERT_TRUE(until([&] { return runHandle.finished() && app::task_detail::workSettled(); }))
        << "the run did not end";
    // Holds for cancelled runs and lost disks too. The run turns those into a message and a state
    // and ends normally, so any other end means that an error or a cancellation got out of it.
    ASSERT_EQ(runHandle.end(), app::TaskHandle::End::completed) << runHandle.failure().value_or("");
  }

  // The timing file is appended to, so two runs in one folder show their milestones one after the
  // other. Tests that expect a single set use a fresh or emptied folder. It reads the folder of
  // kScan, not that of another scan shown.
  std::vector<std::string> milestones() const {
    std::vector<std::string> out;
    for (const std::string& line : lines(root / "timings.jsonl")) {
      for (const char* event :
           {"preparation_started", "overview_complete", "first_selectable_fragment", "preparation_finished"}) {
        if (line.find(std::string("\"event\":\"") + event + "\"") != std::string::npos) out.push_back(event);
      }
    }
    return out;
  }
  // The outcome of every "prepare_group" line, by group, in order.
  std::vector<std::string> groupOutcomes() const {
    std::vector<std::string> out;
    for (const std::string& line : lines(root / "timings.jsonl")) {
      if (line.find("\"prepare_group\"") == std::string::npos) continue;
      const size_t at = line.find("\"outcome\":\"");
      // The 11 skips the text "outcome":" and the 10 below skips "groupID":, quotes and colon
      // counted. A line with groupID 3 and outcome prepared becomes 3:prepared. Each key is
      // searched for by itself, so their order in the line does not matter.
      const size_t end = line.find('"', at + 11);
      const size_t id = line.find("\"groupID\":");
      out.push_back(line.substr(id + 10, line.find_first_of(",}", id) - id - 10) + ":" +
                    line.substr(at + 11, end - at - 11));
    }
    return out;
  }
  // Empty when analysis.json is missing or cannot be read as a receipt; a caller has to test for
  // that before it looks inside.
  std::optional<app::SceneAnalysisReceipt> receipt() const {
    const auto read = app::readDocument<app::SceneAnalysisReceipt>(text(root / "analysis.json"));
    if (!read.ok()) return std::nullopt;
    return *read;
  }
  // Holds for any ending of a claimed run whose folder exists. A run refused before it made its
  // folder has no analysis.json, so its test checks the progress by itself.
  void expectEnded() const {
    EXPECT_FALSE(progress.running());
    EXPECT_EQ(progress.phase(), SceneAnalysisProgress::Phase::idle);
    EXPECT_FALSE(progress.currentGroupID());
    const auto saved = receipt();
    ASSERT_TRUE(saved) << "analysis.json";
    EXPECT_EQ(QString::fromStdString(saved->message), progress.message());
  }
};

// The whole path with the default scan, followed by a second run over the same folder. The second
// one shows that prepared groups are recognised by their saved records and that no group is
// started again.
TEST_F(PreparationRunTest, ARunPreparesTheScanFromOverviewToFinishInPlanOrder) {
  // A plan in this scan's folder that names another scan. If the run followed it, only group 2
  // would be prepared and the expected order 3, 2 would not come about.
  PreparationPlan other;
  other.scanID = "0000002b-0000-4000-8000-000000000000";
  other.mode = Mode::selected;
  other.selected = {2};
  fs::create_directories(root);
  ASSERT_TRUE(app::SceneAnalysisIO::save(other, root / PreparationPlan::fileName).ok());

  prepare();
  EXPECT_EQ(progress.totalGroups(), 2);
  EXPECT_EQ(progress.totalFrames(), 121);
  EXPECT_EQ(overviews, (std::vector<std::vector<int64_t>>{{1, 2, 3}}));
  EXPECT_EQ(started, (std::vector<int64_t>{3, 2})) << "fewest frames first; a single frame never";
  const std::string contract = app::SceneDecodeContract::identity("5.1");
  EXPECT_EQ(contracts, (std::vector<std::optional<std::string>>{contract, contract}));
  EXPECT_EQ(progress.completedGroups(), 2);
  EXPECT_EQ(progress.message(), kReady);
  expectEnded();
  EXPECT_EQ(milestones(), (std::vector<std::string>{"preparation_started", "overview_complete",
                                                    "first_selectable_fragment", "preparation_finished"}));
  EXPECT_EQ(groupOutcomes(), (std::vector<std::string>{"3:prepared", "2:prepared"}));
  // The other scan's plan gave way to the default plan, written once.
  const auto plan = PreparationPlan::load(root, kScan);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->mode, Mode::all);
  EXPECT_TRUE(plan->active);
  EXPECT_EQ(progress.plan(), plan);
  EXPECT_TRUE(fs::exists(root / "catalog.json"));
  // Group 3 is published at once because it brings the first fragment. Group 2 follows with no
  // time passed on the manual clock, so its publication waits for the end of the run.
  EXPECT_EQ(reloads, 2);

  // A second run finds both prepared, starts no group, and counts its saved work only after
  // the two early milestones.
  started.clear();
  prepare();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(progress.message(), kReady);
  const std::vector<std::string> all = lines(root / "timings.jsonl");
  std::vector<std::string> early;
  for (const std::string& line : all)
    if (line.find("preparation_started") != std::string::npos || line.find("overview_complete") != std::string::npos)
      early.push_back(line);
  // Two milestones in each of two runs, because the second run adds its lines to the same file.
  ASSERT_EQ(early.size(), 4u);
  for (const std::string& line : early)
    EXPECT_NE(line.find(R"("fragments":0,"groups":2,"groupsDone":0)"), std::string::npos) << line;
}

// A recording whose whole file is still on the disk is copied back as it is: the run neither
// prepares it nor counts it among what it makes ready ("1 van 1 klaar", not "1 van 2").
TEST_F(PreparationRunTest, ARecordingStillOnTheDiskIsNeitherPreparedNorCounted) {
  // Of the three groups one remains: group 1 has a single frame and group 2 is taken out here,
  // which leaves group 3 as the one group of the total.
  model.setSimpleCachedRecordingsStillOnDisk({2});
  prepare();
  EXPECT_EQ(started, (std::vector<int64_t>{3}));
  EXPECT_EQ(progress.totalGroups(), 1);
  EXPECT_EQ(progress.completedGroups(), 1);
  EXPECT_EQ(progress.message(), kReady);
}

// Each guard is broken by itself on an otherwise complete model, so a case fails when its own
// guard is gone. The folder must stay unmade and the totals untouched, since both belong to a run
// that has claimed the scan.
TEST_F(PreparationRunTest, AFailedStartGuardChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"a run is active", [&] { progress.setRunning(true); }},
      {"another scan", [&] { editScan([](auto& s) { s.jobId = "0000002b-0000-4000-8000-000000000000"; }); }},
      {"not completed", [&] { editScan([](auto& s) { s.state = "running"; }); }},
      {"no source digest", [&] { editScan([](auto& s) { s.sourceSha256.reset(); }); }},
      {"no chosen disk", [&] { model.setSelectedPhysicalDeviceIdentity(std::nullopt); }},
      {"no workspace", [&] { model.setWorkspaceURL(std::nullopt); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case, so that two broken guards never hide each other.
    SetUp();
    progress.setRunning(false);
    c.arrange();
    // The wizard shows the scan's saved state as it changes; the run adds nothing to it.
    ASSERT_TRUE(until([] { return app::task_detail::workSettled(); }));
    // Read after the model has settled and just before the run, so changes caused by arranging the
    // case are not taken for changes made by the run.
    const bool wasRunning = progress.running();
    const QString message = progress.message();
    const QStringList issues = progress.issues();
    prepare();
    EXPECT_EQ(progress.running(), wasRunning);
    EXPECT_EQ(progress.message(), message);
    EXPECT_EQ(progress.issues(), issues);
    EXPECT_EQ(progress.totalGroups(), 0);
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(started.empty() && overviews.empty());
    progress.setRunning(false);
  }
}

// The cases share one model without another SetUp, so the folder, the message and the scan id are
// cleared for each. Otherwise the traces of a case that started would make a refused one look as
// if it had claimed the scan.
TEST_F(PreparationRunTest, AfterTheBootstrapOnlyASupportedRuntimeLetsTheRunStart) {
  struct Case {
    const char* name;
    bool bootstrapped;
    std::optional<std::string> version;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"another version", true, "5.9", false},
      {"none installed", true, std::nullopt, false},
      {"the newer supported one", true, "6.0", true},
      {"before the bootstrap nothing is judged", false, "5.9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    progress.setMessage({});
    progress.setScanID(std::nullopt);
    model.setBootstrapCompleted(c.bootstrapped);
    runtimeVersion = c.version;
    prepare();
    if (c.starts) {
      EXPECT_EQ(progress.message(), kReady);
      EXPECT_TRUE(fs::exists(root / "analysis.json"));
    } else {
      // The expected text comes from the application's own judgement of that version, so this test
      // is about the run showing it and not about its wording.
      const auto explanation = app::BlackmagicRuntime::explanation(app::BlackmagicRuntime::statusOf(c.version));
      ASSERT_TRUE(explanation);
      EXPECT_EQ(progress.message(), *explanation);
      EXPECT_FALSE(progress.scanID());
      EXPECT_FALSE(fs::exists(root));
    }
  }
}

// These endings come after the claim and after the folder is made, which is why the scan id is set
// and analysis.json is expected here, unlike with a broken guard.
TEST_F(PreparationRunTest, AnIncompleteGroupSetOrResultsStillLoadingEndTheRunAfterItsClaim) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString message;
  };
  const std::vector<Case> cases = {
      {"twelve claimed, eleven loaded",
       [&] {
         std::vector<Group> groups;
         // Eleven groups, while the scan says twelve. The run must compare the two numbers and not
         // settle for the groups it has.
         for (int64_t id = 1; id <= 11; ++id) groups.push_back(group(id, 60));
         showScan(groups, 12);
       },
       kIncomplete},
      {"no group count", [&] { editScan([](auto& s) { s.groupCount.reset(); }); }, kIncomplete},
      {"an id twice", [&] { showScan({group(1, 60), group(2, 60), group(2, 80)}); }, kIncomplete},
      {"a session still loading after 5 s", [&] { model.setSimpleSessionLoading(true); }, kStillLoading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fs::remove_all(root);
    // SetUp does not touch this flag, so it is cleared here for a case that follows one which set
    // it.
    model.setSimpleSessionLoading(false);
    c.arrange();
    const auto before = f.scheduler.now();
    prepare();
    EXPECT_EQ(progress.message(), c.message);
    EXPECT_EQ(progress.scanID(), kScan);
    expectEnded();
    // The mask leaves out bits other than the nine for reading, writing and executing, which a
    // file system may add to a new folder by itself.
    EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(started.empty());
    if (c.message == kStillLoading) {
      // Fifty waits of 0.1 s make 5 s on the manual clock. until() steps from wake to wake, so
      // this costs hardly any real time.
      EXPECT_GE(f.scheduler.now() - before, 5s);
    }
  }
}

TEST_F(PreparationRunTest, TheFinalMessageFollowsTheRule) {
  struct Case {
    const char* name;
    std::vector<Group> groups;
    std::optional<PreparationPlan> plan;  // saved before the run
    std::map<int64_t, Behaviour> behaviours;
    QString message;
    std::vector<int64_t> started;
  };
  // An inactive plan starts no group, and a selection of group 3 leaves group 2 out. Both runs
  // still count as finished, each with a message of its own.
  PreparationPlan paused;
  paused.scanID = kScan;
  paused.active = false;
  PreparationPlan chosen;
  chosen.scanID = kScan;
  chosen.mode = Mode::selected;
  chosen.selected = {3};
  const std::vector<Case> cases = {
      {"every group of one frame", {group(1, 1), group(2, 1)}, std::nullopt, {}, kNothingPlayable, {}},
      {"a plan found paused", {group(2, 70), group(3, 50)}, paused, {}, kPausedByPlan, {}},
      {"fewer chosen than all", {group(2, 70), group(3, 50)}, chosen, {}, kChosenDone, {3}},
      {"groups without fragments", {group(2, 70), group(3, 50)}, std::nullopt, {{2, prepares(0)}, {3, prepares(0)}},
       kNothingPlayable, {3, 2}},
      {"one failed among prepared",
       {group(2, 70), group(3, 50), group(4, 60)},
       std::nullopt,
       {{4, fails(GroupExtractionFailure(app::SimplePreviewError(q("Geen intacte opname van 3840 × 2160."))))}},
       kNeedsAttention,
       {3, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fs::remove_all(root);
    // The progress keeps the plan of the run before. It is dropped so that a case without a saved
    // plan really begins without one.
    progress.setPlan(std::nullopt);
    showScan(c.groups);
    behaviours = c.behaviours;
    started.clear();
    if (c.plan) {
      fs::create_directories(root);
      ASSERT_TRUE(app::SceneAnalysisIO::save(*c.plan, root / PreparationPlan::fileName).ok());
    }
    prepare();
    EXPECT_EQ(progress.message(), c.message);
    EXPECT_EQ(started, c.started);
    expectEnded();
    EXPECT_EQ(milestones().back(), "preparation_finished");
  }
  // The failed group's line is in the progress, analysis.json and issues.json; the others went on.
  const QString line = q("Opname 4: Geen intacte opname van 3840 × 2160.");
  // These checks read what the last case of the table left in the folder and the progress, so the
  // case with the failed group has to stay the last one.
  EXPECT_EQ(progress.issues(), QStringList{line});
  EXPECT_EQ(receipt()->issues, std::vector<std::string>{line.toStdString()});
  const auto issues = app::readDocument<std::vector<std::string>>(text(root / "issues.json"));
  ASSERT_TRUE(issues.ok());
  EXPECT_EQ(*issues, std::vector<std::string>{line.toStdString()});
  // Sorted by frames, 50, 60 and 70, the failing group stands in the middle. That shows the run
  // both reaching it and going on after it.
  EXPECT_EQ(groupOutcomes(), (std::vector<std::string>{"3:prepared", "4:failed", "2:prepared"}));
}

// The endings that do not finish the run. A lost disk makes it wait, except when it is lost inside
// a group of a run that was cancelled: there the cancellation wins. At a start step the lost disk
// wins even then, which the second and third cases set against each other.
TEST_F(PreparationRunTest, EveryOtherEndingLeavesItsMessageOutcomeAndWait) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString message;
    bool waits;
    std::vector<std::string> outcomes;
  };
  const QString blocked = q("De schijf voor het werk is vol.");
  const std::vector<Case> cases = {
      {"a lost disk in a group", [&] { behaviours[3] = fails(app::SourceDisconnected{}); }, kWaiting, true,
       {"3:source_disconnected"}},
      {"a lost disk in a group of a cancelled run", [&] { behaviours[3] = fails(app::SourceDisconnected{}, true); },
       kPaused, false, {"3:source_disconnected"}},
      {"a lost disk at a start step of a cancelled run",
       [&] {
         // The disk is lost at the destination check, before the run makes its folder. The folder
         // is made here so that the closing analysis.json has somewhere to go and the common
         // checks can read it.
         fs::create_directories(root);
         cancelAtDestination = true;
         destinationFailure = GroupExtractionFailure(app::SourceDisconnected{});
       },
       kWaiting, true, {}},
      {"a blocked preparation",
       [&] { behaviours[3] = fails(app::ScenePreparationBlocked("destination_full", blocked)); }, blocked, false,
       {"3:failed"}},
      {"the preview generation raised during a group",
       [&] {
         Behaviour b;
         b.kind = Behaviour::Kind::waitForCancellation;
         behaviours[3] = b;
         // The signal tells exactly when group 3 becomes the current one, so the generation is
         // raised while its stage is waiting. The connection is not undone, so a case placed after
         // this one would have its group 3 stopped as well.
         QObject::connect(&progress, &SceneAnalysisProgress::currentGroupIDChanged, &model, [this] {
           if (progress.currentGroupID() == 3) model.setSimplePreviewGeneration(model.simplePreviewGeneration() + 1);
         });
       },
       kPaused, false, {"3:stopped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fs::remove_all(root);
    // Left in place, the failure of group 3 from the case before would end this run too, and with
    // the wrong message.
    behaviours.clear();
    cancelAtDestination = false;
    destinationFailure.reset();
    progress.setWaitingForSource(false);
    progress.resumeTask = app::TaskHandle();
    c.arrange();
    prepare();
    EXPECT_EQ(progress.message(), c.message);
    EXPECT_EQ(progress.waitingForSource(), c.waits);
    // The task that waits for the disk must exist exactly when the run says it is waiting; without
    // it nothing would restart the run.
    EXPECT_EQ(!progress.resumeTask.empty(), c.waits);
    expectEnded();
    EXPECT_EQ(groupOutcomes(), c.outcomes);
    const std::vector<std::string> seen = milestones();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "preparation_finished"), 0);
    if (c.message == blocked) {
      // A blocked preparation shows its line in the progress, but issues.json is not written for
      // it, unlike for a single group that failed and was passed over.
      EXPECT_EQ(progress.issues(), QStringList{q("Opname 3: ") + blocked});
      EXPECT_FALSE(fs::exists(root / "issues.json"));
    }
    // A waiting task that lived on could start a run of its own in the middle of the next case, so
    // it is cancelled and its end awaited.
    progress.resumeTask.cancel();
    ASSERT_TRUE(until([&] { return progress.resumeTask.empty() || progress.resumeTask.finished(); }));
  }
}

// Refused before the run made its folder: the refusal is what the user reads, and nothing is
// written where the check refused to write.
TEST_F(PreparationRunTest, AFolderRefusedAtTheStartKeepsTheRefusalAsTheMessageAndStaysUnmade) {
  const QString refusal = q("De doelschijf kon niet veilig worden vastgesteld.");
  fs::remove_all(root);
  destinationFailure = GroupExtractionFailure(app::SimplePreviewError(refusal));
  prepare();
  EXPECT_EQ(progress.message(), refusal);
  EXPECT_FALSE(progress.running());
  // The state is checked here field by field, because the common check also wants analysis.json
  // and in this ending there is no folder to hold it.
  EXPECT_EQ(progress.phase(), SceneAnalysisProgress::Phase::idle);
  EXPECT_FALSE(fs::exists(root));
}

TEST_F(PreparationRunTest, WithoutAContractRecordsOfEveryContractCountAndAFolderPlanStays) {
  // A record of an older contract is kept when the run has none, and skipped in the order.
  fs::create_directories(root);
  // Another contract than the one that SDK 5.1 gives. A run that knows no contract cannot hold
  // that against it, so group 3 counts as prepared.
  PreparedGroupRecord older = preparedRecord(group(3, 50), std::string("decode-v3-sdk-4.0"), 1);
  ASSERT_TRUE(older.save(root).ok());
  // A folder at the place of the plan's file, so the plan can be neither read nor written there.
  // The run has to go on with the default plan in memory and leave the folder as it is.
  fs::create_directories(root / PreparationPlan::fileName);
  struct Case {
    const char* name;
    bool withCandidate;
    std::optional<std::string> sdk;
  };
  for (const Case& c : {Case{"no candidate", false, "5.1"}, Case{"the SDK check fails", true, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    candidates.clear();
    if (c.withCandidate)
      candidates = {QUrl::fromLocalFile(QString::fromStdString((f.scratch.path() / "reference.braw").string()))};
    sdkVersion = c.sdk;
    started.clear();
    contracts.clear();
    // Group 2 must not leave a record behind, as the second case expects it to be started again in
    // the same folder.
    saveRecords = false;
    prepare();
    EXPECT_EQ(started, std::vector<int64_t>{2});
    EXPECT_EQ(contracts, std::vector<std::optional<std::string>>{std::nullopt});
    // One comes from the record saved before the run and one from the group just prepared.
    EXPECT_EQ(progress.completedGroups(), 2);
    EXPECT_EQ(progress.message(), kReady);
    EXPECT_TRUE(fs::is_directory(root / PreparationPlan::fileName)) << "the folder is not written over";
    EXPECT_TRUE(progress.plan() && progress.plan()->active && progress.plan()->mode == Mode::all);
  }
}

TEST_F(PreparationRunTest, AnOlderCatalogWithoutPreparedRecordsIsAdoptedBeforeAnyGroupIsPrepared) {
  // A scan prepared by an older build: catalog.json, the group's checkpoint, no prepared/.
  const std::string scanID = FragmentFolder::scanID;
  const std::string identity = FragmentFolder::sourceIdentity();
  app::PhysicalDeviceDescriptor d = disk();
  d.identitySha256 = identity;
  model.setPhysicalDevices({d});
  model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(identity));
  // Group 5 has fewer frames than group 6 and would be the first one started. That only 6 is
  // started shows that 5 was adopted before the order was worked out.
  showScan({group(5, 50), group(6, 60)}, std::nullopt, scanID, identity);
  const fs::path older = *SceneAnalysisProgress::catalogRoot(scanID);
  FragmentFolder folder(older);
  folder.add(5);
  folder.publish();
  const std::string contract = app::SceneDecodeContract::identity("5.1");
  app::SceneGroupCheckpoint checkpoint;
  checkpoint.scanID = scanID;
  checkpoint.groupID = 5;
  checkpoint.expectedFrames = 50;
  // The contract this run will arrive at from SDK 5.1. It stands in the folder's name as well, so
  // the saved work and the run agree on it.
  checkpoint.decoderHash = contract;
  // Frames 0 to 49 make up the 50 that the checkpoint expects, so it describes a fully decoded
  // recording.
  for (int64_t i = 0; i < 50; ++i) {
    app::SceneFrame frame;
    frame.index = i;
    frame.image = "frame-" + std::to_string(i) + ".jpg";
    ASSERT_TRUE(checkpoint.append(frame).ok());
  }
  const fs::path groupFolder = older / ("group-5-" + std::string(12, 'a') + "-" + contract);
  fs::create_directories(groupFolder);
  ASSERT_TRUE(app::SceneAnalysisIO::save(checkpoint, groupFolder / app::SceneAnalysisIO::checkpointName).ok());

  prepare(scanID);
  EXPECT_EQ(started, std::vector<int64_t>{6}) << "the adopted recording is not prepared again";
  EXPECT_TRUE(fs::exists(older / "prepared" / "group-5.json"));
  EXPECT_TRUE(fs::exists(older / "scenes.json"));
  EXPECT_EQ(progress.completedGroups(), 2);
  EXPECT_EQ(progress.prepared().at(5).fragments.size(), 1u);
  EXPECT_EQ(progress.message(), kReady);
}

TEST_F(PreparationRunTest, AReturningDiskRestartsTheRunWhichSkipsWhatWasPrepared) {
  // The restart goes through the preparation that the model has installed, not through the handle
  // of this test. Without this line the returning disk would not lead to the run under test.
  app::installSceneFragmentPreparation(model);
  behaviours[2] = fails(app::SourceDisconnected{});
  prepare();
  ASSERT_TRUE(progress.waitingForSource());
  EXPECT_EQ(started, (std::vector<int64_t>{3, 2}));

  // From here on the scripted stage prepares group 2, as a disk that is back would allow.
  behaviours.clear();
  const std::string device =
      R"({"identity_schema":1,"identity_sha256":")" + kDisk +
      R"(","identity_strength":"media_model_and_geometry_only","device_identifier":"sdb","block_device_path":"/dev/sdb",)"
      R"("raw_device_path":"/dev/sdb","media_name":"Camera Card","io_registry_entry_name":"Card","bus_protocol":"USB",)"
      R"("device_tree_path":"/sys/block/sdb","content":"FDisk_partition_scheme","size_bytes":16777216,)"
      R"("logical_sector_size_bytes":512,"whole_disk":true,"internal":false,"external_physical":true,)"
      R"("mounted_volume_count":0,"all_volumes_unmounted":true,"ready_for_privileged_read_only_open":true,)"
      R"("volumes":[],"warnings":[]})";
  // The engine's answer to a listing of the disks. The device in it has the identity of the chosen
  // disk, and by that the waiting task knows its disk again.
  f.engineSays(
      "physical-devices\tprint-out\t"
      R"({"schema_version":1,"platform":"linux","supported":true,"device_count":1,"devices":[)" +
      device +
      R"(],"safety":{"discovery_is_read_only":true,"source_opened":false,"volumes_unmounted":false,)"
      R"("scan_started":false,"privileged_helper_required_for_scan":true}})"
      "\n");
  // The second run is started by the model, so prepare() does not wait for it. The end is seen
  // when the waiting task and the automatic run have finished, nothing is running and the written
  // files have landed.
  ASSERT_TRUE(until([&] {
    return progress.resumeTask.finished() && model.simpleAutomaticPreviewTask().finished() && !progress.running() &&
           app::task_detail::workSettled();
  }));
  EXPECT_FALSE(progress.waitingForSource());
  // Group 3 was prepared and saved before the disk went, so it appears once. Group 2 appears
  // twice, for the attempt that lost the disk and the one that succeeded.
  EXPECT_EQ(started, (std::vector<int64_t>{3, 2, 2})) << "the second run begins where the first stopped";
  EXPECT_EQ(progress.completedGroups(), 2);
  EXPECT_EQ(progress.message(), kReady);
}

TEST_F(PreparationRunTest, TwoThousandGroupsAreEachTakenUpOnceAndOneFailureIsPassedOverWithTheInterfaceServed) {
  std::vector<Group> groups;
  // Frame counts run from 2 (id 97: 97 % 97 is 0) to 98 (id 96), so no group drops out for having
  // a single frame, and many share the same length.
  for (int64_t id = 1; id <= 2'000; ++id) groups.push_back(group(id, 2 + id % 97));
  showScan(groups);
  saveRecords = false;
  // Without fragments and saved records the run spends its time on the loop itself, which works
  // the order out anew before every group, and not on publishing or writing records.
  for (int64_t id = 1; id <= 2'000; ++id) behaviours[id] = prepares(0);
  behaviours[7] = fails(GroupExtractionFailure(app::SimplePreviewError(q("Geen intacte opname."))));
  StallProbe probe;
  prepare();
  EXPECT_EQ(started.size(), 2'000u);
  EXPECT_EQ(progress.completedGroups(), 1'999);
  EXPECT_EQ(groupOutcomes().size(), 2'000u);
  // The longest time the event loop went unserved. A loop that did its work for all groups without
  // giving way would show up here.
  EXPECT_LE(probe.longestGap(), testStallLimit);
}


TEST_F(PreparationRunTest, TheProgressIsPublishedForTheFirstFragmentAboutOnceASecondAndOnTheWayOut) {
  // Six groups of 0.4 s each, the first without a fragment: published for the second (the
  // first fragment), again once a second has passed since (the fifth), and at the end.
  std::vector<Group> groups;
  // Lengths of 11 to 16 frames, so the order of preparation is the order of the ids.
  for (int64_t id = 1; id <= 6; ++id) {
    groups.push_back(group(id, 10 + id));
    behaviours[id] = prepares(id == 1 ? 0 : 1);
    behaviours[id].takes = 400ms;
  }
  showScan(groups);
  prepare();
  EXPECT_EQ(started, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  // With 0.4 s a group, group 2 ends at 0.8 s and brings the first fragment: publication one.
  // Groups 3 and 4 end 0.4 s and 0.8 s later, too soon. Group 5 ends at 2.0 s, 1.2 s after it:
  // publication two, first seen by group 6. The third comes at the end of the run.
  EXPECT_EQ(reloadsAtStart, (std::vector<int>{0, 0, 1, 1, 1, 2}));
  EXPECT_EQ(reloads, 3);
  const auto catalog = app::readDocument<app::FragmentCatalog>(text(root / "catalog.json"));
  ASSERT_TRUE(catalog.ok());
  // Six groups, of which the first has no fragment.
  EXPECT_EQ(catalog->fragments.size(), 5u) << "the last group is published on the way out";
  expectEnded();
  EXPECT_EQ(receipt()->completedGroups, 6);
  EXPECT_EQ(milestones(), (std::vector<std::string>{"preparation_started", "overview_complete",
                                                    "first_selectable_fragment", "preparation_finished"}));
  EXPECT_EQ(groupOutcomes().size(), 6u);

  // A stopped run still publishes what it prepared since the last publish, without loading it
  // into the selection of a run nobody wants any more.
  fs::remove_all(root);
  behaviours.clear();
  started.clear();
  reloads = 0;
  showScan({group(1, 11), group(2, 12), group(3, 13)});
  // The third group answers as cancelled in a cancelled run. Group 1 was published at once as the
  // first fragment and group 2 was still waiting for the interval, so the second fragment in the
  // catalog can only come from the way out.
  behaviours[3] = fails(app::ExtractionCancelled{}, true);
  prepare();
  EXPECT_EQ(started, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(reloads, 1);
  const auto stopped = app::readDocument<app::FragmentCatalog>(text(root / "catalog.json"));
  ASSERT_TRUE(stopped.ok());
  EXPECT_EQ(stopped->fragments.size(), 2u);
  EXPECT_EQ(groupOutcomes(), (std::vector<std::string>{"1:prepared", "2:prepared", "3:stopped"}));
}

// A decoded recording handed to the application's own fragment stage: its scenes become fragment
// files, its record is saved and counted, the catalog names its fragments and the run finishes.
TEST_F(PreparationRunTest, ADecodedRecordingIsPreparedIntoItsPublishedFragments) {
  showScan({group(1, 100)});
  // The usual scripts with another group stage, so that just this step does real work and the rest
  // of the run is still scripted.
  auto parts = scriptedParts();
  parts.groupStage = [this](app::AppModel& target, app::PreparationRun& run, const app::PreparationGroupWork& work,
                            app::PreparationGroupScope& scope) -> app::Task<app::PreparedGroupResult> {
    started.push_back(work.group.groupId);
    // The group folder as the decoding leaves it: two scenes of 50 frames.
    app::DecodedGroup decoded;
    decoded.folder = work.root / "group-1-eeeeeeeeeeee-decode";
    fs::create_directories(decoded.folder);
    auto checkpoint = std::make_shared<app::SceneGroupCheckpoint>();
    checkpoint->profileHash = std::string(64, 'e');
    // Frames 0 to 49 and 50 to 99, together the 100 of the group. Each range becomes one fragment,
    // which is where the ids g1-f0-49 and g1-f50-99 below come from.
    for (int scene = 0; scene < 2; ++scene) {
      // Two different pictures, one for each scene, as the fragments are expected to get different
      // scene labels. They are made small because a still is stored for each of the 100 frames.
      const QImage picture =
          fixturePicture(scene == 0 ? "scene-testsrc2-0.ppm.gz" : "smptehdbars-960x540.ppm.gz").scaled(192, 108);
      std::vector<int64_t> range;
      for (int64_t k = 0; k < 50; ++k) {
        const int64_t index = scene * 50 + k;
        const std::string name = app::sceneFrameImageName(index);
        app::SceneFrame frame;
        frame.index = index;
        frame.image = name;
        // The digest returned for the stored still, so the checkpoint describes the file that is
        // really in the folder.
        frame.sha256 = app::SceneAnalysisIO::keepUnflushed(picture, decoded.folder / name).value();
        frame.sourceSha256 = std::string(64, 'b');
        // An empty list and not an unset value. The record is expected to report no frame that
        // could not be shown.
        frame.damagedSlices = std::vector<int64_t>{};
        EXPECT_TRUE(checkpoint->append(frame).ok());
        range.push_back(index);
      }
      decoded.analysis.result.ranges.push_back(range);
    }
    decoded.checkpoint = std::move(checkpoint);
    decoded.contract = work.runContract.value_or("decode-v3");
    decoded.settings = "3840x2160:4x2";
    // The application's own fragment stage, given the run and scope of the real call, so its
    // timings and fragments end up in the timing line that is checked at the end.
    auto making = app::makeFragmentFiles(target, run, work, scope, std::move(decoded));
    co_return co_await std::move(making);
  };
  app::installPreparationRunParts(model, parts);

  prepare();
  expectEnded();
  EXPECT_EQ(progress.message(), kReady);
  EXPECT_EQ(progress.completedGroups(), 1);
  ASSERT_EQ(progress.prepared().count(1), 1u);
  const PreparedGroupRecord& record = progress.prepared().at(1);
  ASSERT_EQ(record.fragments.size(), 2u);
  EXPECT_EQ(record.fragments[0].id, "g1-f0-49");
  EXPECT_EQ(record.fragments[1].id, "g1-f50-99");
  EXPECT_NE(record.fragments[0].scene, record.fragments[1].scene);
  EXPECT_EQ(record.framesNotShown, 0);
  EXPECT_TRUE(fs::exists(PreparedGroupRecord::url(root, 1)));
  EXPECT_TRUE(fs::exists(root / "scenes.json"));
  // The loop variable hides the fixture member of the same name; inside the loop it is a fragment.
  // The files lie directly in the scan's folder and are named after the fragment's id.
  for (const auto& f : record.fragments)
    for (const char* ending : {".mp4", ".jpg", ".plan.json", ".assets.json"})
      EXPECT_TRUE(fs::exists(root / (f.id + ending))) << f.id << ending;

  const auto catalog = app::readDocument<app::FragmentCatalog>(text(root / "catalog.json"));
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(catalog->fragments, record.fragments);
  EXPECT_TRUE(catalog->coverageDescription.starts_with("1 of 1 recordings prepared."));
  EXPECT_EQ(milestones(), (std::vector<std::string>{"preparation_started", "overview_complete",
                                                    "first_selectable_fragment", "preparation_finished"}));
  EXPECT_EQ(groupOutcomes(), (std::vector<std::string>{"1:prepared"}));
  // The scope that the application's stage filled: two fragments counted, and a time for the
  // previews.
  EXPECT_NE(text(root / "timings.jsonl").find("\"fragments\":2"), std::string::npos);
  EXPECT_NE(text(root / "timings.jsonl").find("\"previews\":"), std::string::npos);
}

}  // namespace scene_preparation_run_cases
}  // namespace
}  // namespace app_test
