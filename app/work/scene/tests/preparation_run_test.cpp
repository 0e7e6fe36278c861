/*
 * Drives the steps of a PreparationRun one at a time against a real app model, a hand-moved clock
 * and a scratch data folder. The fixture's tasks run on the Qt event loop, so the tests pump
 * events until a task ends and then read what was left behind: model progress, catalog.json,
 * timings.jsonl and the list of reloads. Derived fixtures add a template search answered from a
 * table and a scripted decoder. The model must hold the same disk, scan and preview generation the
 * run was started with, or the run counts itself as outdated.
 */
#include "app/work/scene/preparation_run.h"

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
#include <memory>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/settings_store.h"
#include "app/model/app_model.h"
#include "app/work/scene/detached_steps.h"
#include "app/work/scene/preparation_rules.h"
#include "app/work/scene/scene_analysis.h"
#include "app/records/previews/failure_texts.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "common/sha256.h"
#include "support/fragment_builders.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace preparation_run_cases {

namespace fs = std::filesystem;
using app::FrameRange;
using app::PreparationRun;
using app::PreparedGroupRecord;
using app::SceneAnalysisProgress;
using Event = app::PreparationMilestone::Event;
using namespace std::chrono_literals;

// Identities are 64 characters long, like SHA-256 hex text. The first four characters, "aaaa" or
// "bbbb", are enough to tell the two disks apart in the recorded reloads.
const std::string kDisk(64, 'a');
const std::string kOtherDisk(64, 'b');
const std::string kScan = "0000002a-0000-4000-8000-000000000000";

// A finished scan tied to kDisk whatever the id, so a test that swaps the id changes the scan and
// nothing else.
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

// A group with all 400 frames decoded. Without fragments it still counts as a finished group but
// gives the catalog nothing to list, which is the case where publishing deletes the catalog.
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

// A file that does not exist gives an empty list, because the first getline fails at once. A
// missing log therefore shows up as a wrong line count.
std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Members initialise in the order they are declared: the scratch folder must exist before the
// environment variable points at it, and the variable must be set before the model is built and
// root is asked for. Moving root or model above data would let them see the user's own data
// folder.
struct RunSteps : ::testing::Test {
  test_support::ScratchDir scratch;
  ScopedEnvironment data{"XDG_DATA_HOME", scratch.path().string()};
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  fs::path root = *SceneAnalysisProgress::catalogRoot(kScan);
  // One entry per reload a run asks for, as scan id, slash and the first four characters of the
  // disk identity.
  std::vector<std::string> reloads;

  // Sets exactly the disk, scan and generation 3 that makeRun puts in the start values. It can be
  // called again within a test to bring a changed model back to that state.
  void SetUp() override {
    model.setPhysicalDevices({device(kDisk), device(kOtherDisk)});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
    model.setPhysicalScanJobs({scan(kScan)});
    model.setSimplePreviewGeneration(3);
    fs::create_directories(root);
  }

  // The usual run has two recordings, which is the "groups":2 the timing log is checked for.
  std::unique_ptr<PreparationRun> makeRun() { return makeRun(2); }
  std::unique_ptr<PreparationRun> makeRun(int64_t recordings) {
    PreparationRun::Start start;
    start.scanID = kScan;
    start.device = device(kDisk);
    start.previewGeneration = 3;
    start.root = root;
    start.recordings = recordings;
    return std::make_unique<PreparationRun>(
        model, start, [this](app::AppModel&, std::string scanID, std::string identity) -> app::Task<void> {
          // The run's reload step is replaced by a note in reloads that ends at once, so tests can
          // count reloads without a catalog being shown.
          reloads.push_back(scanID + "/" + identity.substr(0, 4));
          co_return;
        });
  }

  template <typename T>
  T result(app::Task<T> task) {
    // The optional lets T be a type without a default constructor. It lives in this frame while
    // the task writes to it by reference, so the wait has to come before the value is moved out.
    std::optional<T> out;
    const app::TaskHandle handle = app::start(&model, scheduler, into(std::move(task), out));
    wait(handle);
    return std::move(*out);
  }
  void run(app::Task<void> task) { wait(app::start(&model, scheduler, std::move(task))); }
  void wait(const app::TaskHandle& handle) { wait(handle, 20'000); }
  // Pumps events rather than blocking, since the tasks need this thread's event loop to continue.
  // It does not move the manual clock, so a task that sleeps on the scheduler cannot finish here;
  // Templates::choose exists for those. Ending by failure or cancellation is reported too, not
  // only running out of time.
  void wait(const app::TaskHandle& handle, qint64 limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(handle.finished());
    ASSERT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  }
  // Turns a task with a value into one without, by storing the value in out. The reference must
  // stay valid until the task has ended.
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
    // Undoes the change of the previous case. After "no disk chosen", for example, the next run
    // would already fail its first check and the case would prove nothing about its own change.
    SetUp();
    const auto run = makeRun();
    // A fresh token that is never cancelled, so the second check can only turn false through the
    // change to the model.
    const app::CancellationToken token;
    EXPECT_TRUE(run->check(token));
    c.change();
    EXPECT_FALSE(run->check(token));
  }
  // The opposite case: the model still matches the run in every respect and the cancelled token
  // alone must stop it.
  SetUp();
  const auto run = makeRun();
  app::CancellationToken cancelled;
  cancelled.cancel();
  EXPECT_FALSE(run->check(cancelled));
}

TEST_F(RunSteps, TheEndStepClearsTheRunAndSavesTheProgress) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  progress.setScanID(kScan);
  progress.setRunning(true);
  progress.setPhase(SceneAnalysisProgress::Phase::preparing);
  progress.setCurrentGroupID(7);
  progress.setCompletedGroups(1);
  progress.setTotalGroups(2);
  // The run is a temporary and is destroyed at the end of this statement, so the saving checked
  // below has to finish without it.
  makeRun()->end();
  EXPECT_FALSE(progress.running());
  EXPECT_EQ(progress.phase(), SceneAnalysisProgress::Phase::idle);
  EXPECT_EQ(progress.currentGroupID(), std::nullopt);
  QElapsedTimer clock;
  clock.start();
  // The progress fields are already cleared when end() returns, but the file may arrive later.
  // Events are pumped until it exists, for up to 60 seconds.
  while (!fs::exists(root / "analysis.json") && clock.elapsed() < 60'000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(fs::exists(root / "analysis.json"));
}

TEST_F(RunSteps, MilestonesAndGroupTimingsGoToTheTimingLog) {
  const auto run = makeRun();
  // One finished group with two fragments in a run of two recordings: this gives "fragments":2,
  // "groups":2 and "groupsDone":1 in the milestone line.
  run->setPreparedGroup(record(1, {validFragment("g1-f0-119"), validFragment("g1-f200-319")}));
  // The run was made at the manual clock's current time, so the milestone falls exactly 2.5
  // seconds after its start. No real time is waited for.
  scheduler.advance(2500ms);
  this->run(run->milestone(Event::overviewComplete));
  // This timing starts at the 2.5 second mark and is closed 4 seconds later, so its own duration
  // is 4 and not 6.5.
  app::StageTimings unfinished("prepare_group", 2, 400, "unknown", scheduler.wallNow(), scheduler.now());
  scheduler.advance(4s);
  // Closing a timing that was given no outcome of its own records it as "ended_early". The 3
  // passed here is the fragment count of that line and is independent of the two fragments in the
  // prepared group.
  run->closeGroupTiming(unfinished, 3);
  // The log has to be awaited before it is read, or the second line might not be in the file yet.
  this->run(run->timingsWritten());
  const auto written = lines(root / "timings.jsonl");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NE(written[0].find(R"("event":"overview_complete")"), std::string::npos) << written[0];
  // Matched as one piece of text, so the three counts must also stand next to each other in this
  // order.
  EXPECT_NE(written[0].find(R"("fragments":2,"groups":2,"groupsDone":1)"), std::string::npos) << written[0];
  EXPECT_NE(written[0].find(R"("secondsSinceStart":2.5)"), std::string::npos) << written[0];
  EXPECT_NE(written[1].find(R"("outcome":"ended_early")"), std::string::npos) << written[1];
  EXPECT_NE(written[1].find(R"("fragments":3)"), std::string::npos) << written[1];
  EXPECT_NE(written[1].find(R"("wallSeconds":4)"), std::string::npos) << written[1];
}

TEST_F(RunSteps, PublishingWritesDeletesOrLeavesTheCatalog) {
  const auto run = makeRun();
  const fs::path catalog = root / "catalog.json";
  // No record: nothing happens, an old catalog stays.
  std::ofstream(catalog) << "{}";
  // The reload count is what tells the outcomes apart in this test: a publish that changes nothing
  // adds no reload, while deleting or writing the catalog adds one each.
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(fs::exists(catalog));
  EXPECT_TRUE(reloads.empty());

  // Records but no fragment: the old catalog goes and the selection reloads.
  run->setPreparedGroup(record(1));
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_FALSE(fs::exists(catalog));
  EXPECT_EQ(reloads.size(), 1u);
  // The second publish finds the catalog already gone. That is a success without effect, so the
  // count stays at 1.
  EXPECT_TRUE(result(run->publishCatalog()).ok()) << "no catalog to delete is no failure";
  EXPECT_EQ(reloads.size(), 1u);

  // Fragments: the catalog is written and loaded; the first such publish is a milestone, once.
  run->setPreparedGroup(record(2, {validFragment("g2-f0-119")}));
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(fs::exists(catalog));
  // One reload from the deletion plus one for each of the two publishes with a fragment. Writing
  // the same catalog again still reloads.
  EXPECT_EQ(reloads.size(), 3u);
  EXPECT_EQ(reloads.back(), kScan + "/aaaa");
  const auto written = lines(root / "timings.jsonl");
  // Both publishes had a fragment to offer, but only the first may write the milestone; a second
  // line would put a later time beside the real one.
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [](const std::string& l) { return l.find("first_selectable_fragment") != std::string::npos; }),
            1);

  // A catalog.json that cannot be replaced is the failure; the old one stays.
  fs::remove(catalog);
  // A folder with a file inside can be neither replaced by renaming a file over it nor removed as
  // a single entry. This makes the publish fail even for root, for whom permission bits would not
  // be an obstacle.
  fs::create_directory(catalog);
  std::ofstream(catalog / "keep") << "x";
  EXPECT_FALSE(result(run->publishCatalog()).ok());
  EXPECT_TRUE(fs::exists(catalog / "keep"));
}

// One group after another finished and published, as a run does.
app::Task<void> publishGroups(PreparationRun& run, int64_t groups) {
  for (int64_t id = 1; id <= groups; ++id) {
    // The run keeps the groups it was given earlier, so publish number k writes a catalog of k
    // fragments and the work grows with every round.
    run.setPreparedGroup(record(id, {validFragment("g" + std::to_string(id) + "-f0-119")}));
    const PreparationRun::Publishing published = co_await run.publishCatalog();
    // Stops at the first failure but still ends as a completed task, so wait() does not notice it.
    // The caller sees it in the number of reloads and fragments.
    if (!published.ok()) co_return;
  }
}

TEST_F(RunSteps, AThousandGroupsPublishWhileTheGuiThreadKeepsServing) {
  const auto run = makeRun(1'000);
  // Started before the publishing, so that the probe covers the whole of it, up to the last and
  // largest catalog.
  StallProbe probe;
  // Each publish writes and flushes the whole catalog: a thousand take a while under the
  // sanitizers.
  wait(app::start(&model, scheduler, publishGroups(*run, 1'000)), 300'000);
  EXPECT_LE(probe.longestGap(), testStallLimit);
  // Every publish must have had its own reload; a run that merged or stopped publishing would fall
  // short of a thousand.
  EXPECT_EQ(reloads.size(), 1'000u);
  std::stringstream text;
  text << std::ifstream(root / "catalog.json").rdbuf();
  const auto published = app::readDocument<app::FragmentCatalog>(text.str());
  ASSERT_TRUE(published.ok());
  // The last file must hold the fragments of all groups, which shows that each publish writes the
  // collected catalog and not just the newest group.
  EXPECT_EQ(published->fragments.size(), 1'000u);
}

// The four size values decide which template search a group belongs to: 3840, 2160, 4 and 2 give
// the key "3840x2160:4x2". The id is not part of the key, so groups with different ids can share
// one search.
helper_protocol::HelperPhysicalScanGroupSummary geometry(int64_t id, int64_t width, int64_t height, int64_t columns,
                                                         int64_t rows) {
  helper_protocol::HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.frameCount = 400;
  g.width = width;
  g.height = height;
  g.sliceColumns = columns;
  g.sliceRows = rows;
  return g;
}

app::SimplePreviewTemplate clip(const char* name, int64_t width, int64_t height) {
  return {QUrl::fromLocalFile(QString("/refs/") + name), {width, height}};
}

// The template search answers from a table per geometry and counts its searches; a geometry
// not in the table fails the search.
struct Templates : RunSteps {
  // Three answers are possible: a list with clips is a fit, an empty list is a search that worked
  // but found nothing, and a key that is absent makes the search fail. The keys must be spelled as
  // settingsText writes them.
  std::map<std::string, std::vector<app::SimplePreviewTemplate>> fitting = {
      {"3840x2160:4x2", {clip("a.braw", 3840, 2160), clip("b.braw", 3840, 2160)}},
      {"1920x1080:2x1", {}},
  };
  std::map<std::string, int> searches;
  std::vector<QUrl> askedCandidates;
  int64_t askedLimit = 0;

  void SetUp() override {
    RunSteps::SetUp();
    app::ScenePreparationParts parts;
    parts.matchingTemplates = [this](app::AppModel&, helper_protocol::HelperPhysicalScanGroupSummary group,
                                     std::vector<QUrl> candidates, int64_t limit) {
      return search(std::move(group), std::move(candidates), limit);
    };
    // The message spells out all its arguments, so comparing one string checks the size, the
    // learned flag and the room together. Only neededBytes of the room is shown.
    parts.missingReferenceMessage = [](int64_t width, int64_t height, bool learned,
                                       std::optional<app::ReferenceClipRoom> room) {
      return QString("missing %1x%2 learned=%3 room=%4")
          .arg(width)
          .arg(height)
          .arg(learned ? 1 : 0)
          .arg(room ? QString::number(room->neededBytes) : QString("none"));
    };
    app::installScenePreparationParts(model, std::move(parts));
  }

  app::Task<app::TemplateSearchResult> search(helper_protocol::HelperPhysicalScanGroupSummary group,
                                              std::vector<QUrl> candidates, int64_t limit) {
    // This sleep is on the manual scheduler and ends only when somebody moves the clock, which
    // choose() does.
    co_await app::sleep_for(1ms);  // answers later, as the real search does
    const std::string key = app::preparation_rules::settingsText(group);
    ++searches[key];
    askedCandidates = std::move(candidates);
    askedLimit = limit;
    // Uses find, not the index operator, which would add an empty list for an unknown geometry and
    // turn a failing search into one that found nothing.
    const auto found = fitting.find(key);
    if (found == fitting.end()) co_return app::GroupExtractionFailure(common::Error("the engine could not run"));
    co_return found->second;
  }

  // Does the work of result() for tasks that sleep: after each round of events it moves the manual
  // clock to the next waiting wake-up. Without that step the search would never answer and the
  // loop would run into its 20 second limit.
  PreparationRun::TemplateResult choose(PreparationRun& run, helper_protocol::HelperPhysicalScanGroupSummary group) {
    std::optional<PreparationRun::TemplateResult> out;
    const app::TaskHandle handle = app::start(&model, scheduler, into(run.templateFor(std::move(group)), out));
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < 20'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (scheduler.nextWake()) scheduler.advanceTo(*scheduler.nextWake());
    }
    EXPECT_TRUE(handle.finished());
    // A task that never ended leaves out empty. It then becomes an ordinary failure the caller can
    // inspect, with a text of its own.
    return std::move(out).value_or(app::GroupExtractionFailure(common::Error("did not end")));
  }
  static QString failureText(const PreparationRun::TemplateResult& result) {
    return result.ok() ? QString() : result.error().description();
  }
};

TEST_F(Templates, EachGeometryIsSearchedOncePerRunAndAMissingOneGivesTheGuidance) {
  auto run = makeRun();
  const std::vector<QUrl> candidates = {QUrl::fromLocalFile("/refs/a.braw"), QUrl::fromLocalFile("/refs/c.braw")};
  // Of the geometries used here only 1920x1080:2x1 is named in the second list, and the guidance
  // later says learned=1 for that one and learned=0 for 3840x2160:4x1.
  run->setTemplateSources(candidates, {"1920x1080:2x1"});
  model.setReferenceClipsWithoutRoom(app::ReferenceClipRoom{20'000, 10});

  // The first fit of a geometry, searched once with the run's candidates and a limit of 4.
  for (int64_t id : {1, 2}) {
    const auto chosen = choose(*run, geometry(id, 3840, 2160, 4, 2));
    ASSERT_TRUE(chosen.ok()) << failureText(chosen).toStdString();
    // Two clips fit this geometry and the first in the list wins. Group 2 gets the same clip
    // although the search is not asked again.
    EXPECT_EQ(*chosen, clip("a.braw", 3840, 2160));
  }
  EXPECT_EQ(searches["3840x2160:4x2"], 1);
  EXPECT_EQ(askedCandidates, candidates);
  EXPECT_EQ(askedLimit, 4);

  // Another slice grid is another geometry; nothing fits it: the guidance, for every group of it,
  // from one search. The geometry was learned from the disk and long clips lacked room.
  fitting["3840x2160:4x1"] = {};
  for (int64_t id : {3, 4}) {
    const auto missing = choose(*run, geometry(id, 3840, 2160, 4, 1));
    ASSERT_FALSE(missing.ok());
    ASSERT_NE(missing.error().as<app::SimplePreviewError>(), nullptr);
    EXPECT_EQ(failureText(missing), "missing 3840x2160 learned=0 room=20000");
  }
  EXPECT_EQ(searches["3840x2160:4x1"], 1);
  // The room is looked up when the guidance is made and is not fixed when the run starts: the same
  // run said room=20000 before and says room=none after this.
  model.setReferenceClipsWithoutRoom(std::nullopt);
  EXPECT_EQ(failureText(choose(*run, geometry(5, 1920, 1080, 2, 1))), "missing 1920x1080 learned=1 room=none");
  EXPECT_EQ(searches["1920x1080:2x1"], 1);

  // A search that fails is passed on and tried again for the next group.
  for (int round = 0; round < 2; ++round) {
    const auto failed = choose(*run, geometry(6, 1280, 720, 1, 1));
    ASSERT_FALSE(failed.ok());
    // The type tells the two refusals apart: a failed search keeps its own error, while a search
    // without a fit gives a SimplePreviewError with the guidance.
    EXPECT_NE(failed.error().as<common::Error>(), nullptr);
  }
  EXPECT_EQ(searches["1280x720:1x1"], 2);

  // A new run searches again.
  run = makeRun();
  EXPECT_TRUE(choose(*run, geometry(1, 3840, 2160, 4, 2)).ok());
  // The kept answers belong to the run. The new run asks again for a geometry the first one had
  // already settled, so the count goes from 1 to 2.
  EXPECT_EQ(searches["3840x2160:4x2"], 2);
}

// Uses RunSteps and not Templates, so no search and no guidance have been installed in the model.
TEST_F(RunSteps, WithoutASearchOrGuidanceNoTemplateFitsAndThePlainSentenceShows) {
  const auto run = makeRun();
  const helper_protocol::HelperPhysicalScanGroupSummary group = geometry(1, 3840, 2160, 4, 2);
  const PreparationRun::TemplateResult missing = result(run->templateFor(group));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().description(), app::simpleNoTemplateMessage(group));
}

TEST_F(RunSteps, DetachedStepsHashFindAndVerifyOffTheGuiThread) {
  const fs::path clipFile = scratch.path() / "reference.braw";
  std::ofstream(clipFile) << "reference clip";
  const auto hashed = result(app::templateProfileHash(clipFile));
  ASSERT_TRUE(hashed.ok());
  EXPECT_EQ(*hashed, common::sha256_hex("reference clip"));
  EXPECT_FALSE(result(app::templateProfileHash(scratch.path() / "gone.braw")).ok());

  const auto folder = result(app::findGroupFolder(root, 7, *hashed, "decode-v3"));
  ASSERT_TRUE(folder.ok());
  // The folder name joins the group, the first 12 characters of the template's hash and the decode
  // contract, so another template or contract leads to another folder. The folder is also created,
  // as the next check shows.
  EXPECT_EQ(folder->filename(), "group-7-" + hashed->substr(0, 12) + "-decode-v3");
  EXPECT_TRUE(fs::is_directory(*folder));

  // Frame 0 has its picture; frame 1 failed and names none.
  std::ofstream(*folder / "frame-0.jpg") << "picture 0";
  // Shared ownership lets a detached step keep the checkpoint alive on its own thread while the
  // test holds it as well.
  auto checkpoint = std::make_shared<app::SceneGroupCheckpoint>();
  app::SceneFrame pictured;
  pictured.index = 0;
  pictured.image = "frame-0.jpg";
  pictured.sha256 = common::sha256_hex("picture 0");
  ASSERT_TRUE(checkpoint->append(pictured).ok());
  app::SceneFrame failed;
  failed.index = 1;
  failed.failure = "decode_failed";
  ASSERT_TRUE(checkpoint->append(failed).ok());
  EXPECT_TRUE(result(app::verifyCheckpointPictures(*folder, checkpoint)).ok());

  // All three parts matter: the step must fail, it must not pass the failure off as a
  // cancellation, and the reason must be invalidAsset.
  const auto refusedAs = [&](const fs::path& where) {
    const auto verified = result(app::verifyCheckpointPictures(where, checkpoint));
    return !verified.ok() && !verified.error().cancelled() &&
           verified.error().failure() == app::FragmentError::invalidAsset;
  };
  // Opening the stream empties the file first, so the picture becomes " changed" and no longer has
  // the recorded hash.
  std::ofstream(*folder / "frame-0.jpg") << " changed";
  EXPECT_TRUE(refusedAs(*folder)) << "a changed picture";
  fs::remove(*folder / "frame-0.jpg");
  EXPECT_TRUE(refusedAs(*folder)) << "a missing picture";
  EXPECT_TRUE(refusedAs(root / "no-such-folder")) << "a missing folder";

  // The scene analysis of a group whose picture is gone ends with that, not with a cancellation.
  app::SceneAnalysisInput input;
  input.folder = *folder;
  input.checkpoint = checkpoint;
  input.sliceColumns = 4;
  input.sliceRows = 2;
  input.width = 3840;
  input.height = 2160;
  const auto scenes = result(app::analyseScenes(input));
  ASSERT_FALSE(scenes.ok());
  EXPECT_FALSE(scenes.error().cancelled());
}

TEST_F(RunSteps, AnOlderCatalogIsReadAndAdoptedOnAWorker) {
  const fs::path older = scratch.path() / "older";
  // Reading comes before the folder is made, so this covers a path that does not exist yet.
  EXPECT_FALSE(result(app::readOlderCatalog(older, FragmentFolder::scanID, FragmentFolder::sourceIdentity())).ok());
  FragmentFolder folder(older);
  folder.add(1);
  folder.publish();
  const auto read = result(app::readOlderCatalog(older, FragmentFolder::scanID, FragmentFolder::sourceIdentity()));
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->fragments.size(), 1u);
  // Without a saved checkpoint of its group there is nothing to adopt.
  EXPECT_TRUE(result(app::adoptOlderCatalog(*read, older, "decode-v3")).empty());
}

// A group of 200 frames nothing of which is recorded yet, decoded by a script that fails every
// range reaching frames 150 to 199 with a changed source block.
struct Window : RunSteps {
  app::PreparationWindowGroup group;
  // Every range the decoder is asked for, in order, with the upper end not included.
  std::vector<std::pair<int64_t, int64_t>> attempts;

  void SetUp() override {
    RunSteps::SetUp();
    group.folder = root / "group-1";
    fs::create_directories(group.folder);
    group.checkpoint.scanID = kScan;
    group.checkpoint.groupID = 1;
    group.checkpoint.expectedFrames = 200;
    for (int64_t n = 0; n < 200; ++n) group.pendingFrames.insert(n);
  }

  app::DecodeWindow decoder() {
    return [this](FrameRange range, bool whole) -> app::Task<app::ChunkStepResult> {
      attempts.emplace_back(range.lower, range.upper);
      // A whole-group request is accepted without recording a frame, so that test looks at
      // attempts alone.
      if (whole) co_return app::ChunkStepResult();
      // The upper end is exclusive: 100 to 150 stops at frame 149 and passes, while 100 to 200
      // fails.
      if (range.upper > 150) co_return app::GroupExtractionFailure(app::SourceBlocksChanged{});
      // Decoded: recorded in order.
      for (int64_t n = range.lower; n < range.upper; ++n) {
        app::SceneFrame frame;
        frame.index = n;
        // Each decoded frame is recorded as a picture failure. That needs no image file and is
        // easy to tell from the failure given to changed source blocks.
        frame.failure = "decode_failed";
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
  // The halves are tried left first. 0 to 200 fails and splits; 0 to 100 passes; 100 to 200 fails
  // and splits; 100 to 150 passes; 150 to 200 fails, and its 50 frames are within the 64 at which
  // splitting stops, so they are refused.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 200}, {0, 100}, {100, 200}, {100, 150}, {150, 200}};
  EXPECT_EQ(attempts, expected);
  ASSERT_EQ(group.checkpoint.frameCount(), 200u);
  EXPECT_EQ(group.checkpoint.frame(149).failure, "decode_failed");
  // The first and last refused frames. Frame 149, checked above, is the last one decoded, so the
  // border falls exactly at 150.
  for (size_t n : {150u, 199u}) {
    const app::SceneFrame frame = group.checkpoint.frame(n);
    EXPECT_EQ(frame.index, static_cast<int64_t>(n));
    EXPECT_EQ(frame.failure, app::sourceChangedFailure);
    EXPECT_EQ(frame.image, std::nullopt);
  }
  // Saved: the file reads back with the changed frames.
  const int folder = ::open(group.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const auto saved = app::SceneAnalysisIO::loadCheckpoint(folder);
  ::close(folder);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->frameCount(), 200u);
  EXPECT_EQ(saved->frame(170).failure, app::sourceChangedFailure);

  // A whole-group pack is decoded as it stands.
  attempts.clear();
  group.wholeGroupPack = true;
  EXPECT_TRUE(result(app::prepareWindow(FrameRange{0, 200}, group, decoder())).ok());
  // The same range that was split above is now asked for once, because a whole-group pack is not
  // narrowed.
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
  // Two of these already have a record and two come right after the last one, so a single call has
  // to replace in place and append.
  group.pendingFrames = {4, 5, 10, 11};
  // The range covers 12 frames but only the four pending ones may change; the other eight keep
  // "decode_failed".
  ASSERT_TRUE(result(app::refuseChangedFrames(FrameRange{0, 12}, group)).ok());
  ASSERT_EQ(group.checkpoint.frameCount(), 12u);
  for (size_t n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    const bool refused = n == 4 || n == 5 || n >= 10;
    EXPECT_EQ(group.checkpoint.frame(n).index, static_cast<int64_t>(n));
    EXPECT_EQ(group.checkpoint.frame(n).failure, refused ? app::sourceChangedFailure : "decode_failed");
  }
  // A pending frame beyond the next place would break "frame i at place i": nothing is written.
  group.pendingFrames = {20};
  const fs::path file = group.folder / app::SceneAnalysisIO::checkpointName;
  // An unchanged write time shows that the refusal came before the saved checkpoint was touched.
  const auto before = fs::last_write_time(file);
  // The next free place is 12, so recording frame 20 would put it at the wrong place with 12 to 19
  // missing.
  EXPECT_FALSE(result(app::refuseChangedFrames(FrameRange{12, 30}, group)).ok());
  EXPECT_EQ(group.checkpoint.frameCount(), 12u);
  EXPECT_EQ(fs::last_write_time(file), before);
}

}  // namespace preparation_run_cases
}  // namespace
}  // namespace app_test
