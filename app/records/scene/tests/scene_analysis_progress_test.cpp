/*
 * Exercises the observable state of a scene preparation run: which signals its setters send, how
 * load fills it from a scan's folder, and how save writes the receipt. load and save return a
 * handle for file work that may still be going on, so the tests turn the Qt event loop until the
 * handle ends before they look at the result. An empty handle means that no work was started. A
 * late result is the delicate case: an older load must not overwrite a run or a newer load.
 */
#include "app/records/scene/scene_analysis_progress.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/scene/scene_analysis_io.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace scene_analysis_progress_cases {

namespace fs = std::filesystem;
using app::PreparationPlan;
using app::PreparedGroupRecord;
using app::RecordingSamples;
using app::SceneAnalysisProgress;
using app::SceneAnalysisReceipt;
using Phase = SceneAnalysisProgress::Phase;

const std::string kScan = "5C0E2A10-SCAN";
// The folder takes the scan ID in lower case, while the records inside keep it as written.
const std::string kFolderName = "5c0e2a10-scan";

// Turns the event loop in short steps, since a blocking wait would keep queued events from being
// delivered on this thread. It gives up after ten seconds and returns false, so work that never
// ends fails a test instead of hanging it.
bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10'000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// An empty handle passes at once, so a test that cares whether work was started checks the handle
// itself. A handle that ends in another way than completed fails here with its failure text.
void settle(const app::TaskHandle& handle) {
  if (handle.empty()) return;
  ASSERT_TRUE(waitFor([&] { return handle.finished(); })) << "the file work did not end";
  ASSERT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
}

RecordingSamples samples(int64_t group, int pictures, std::optional<std::string> failure = std::nullopt) {
  RecordingSamples s;
  s.scanID = kScan;
  s.groupID = group;
  for (int i = 0; i < pictures; ++i)
    s.images.push_back({"group-" + std::to_string(group) + "-" + std::to_string(i) + ".jpg", std::string(64, 'a')});
  s.failure = std::move(failure);
  return s;
}

PreparedGroupRecord prepared(int64_t group) {
  PreparedGroupRecord r;
  r.scanID = kScan;
  r.groupID = group;
  r.frameCount = 10;
  r.decodedFrames = 10;
  r.decodeContract = "decode-v3";
  return r;
}

PreparationPlan plan() {
  PreparationPlan p;
  p.scanID = kScan;
  p.mode = PreparationPlan::Mode::selected;
  p.selected = {7, 3};
  return p;
}

// The frame counts, issue and message are fixed and not zero or empty, so a test can tell a
// receipt that was taken from fields that were merely reset.
SceneAnalysisReceipt receipt(int64_t completed, int64_t total, std::string scan = kScan) {
  SceneAnalysisReceipt r;
  r.scanID = std::move(scan);
  r.completedGroups = completed;
  r.totalGroups = total;
  r.attemptedFrames = 40;
  r.totalFrames = 90;
  r.issues = {"Opname 4: kapot"};
  r.message = "Klaar.";
  return r;
}

template <typename T>
void put(const fs::path& path, const T& record) {
  fs::create_directories(path.parent_path());
  test_support::ScratchDir::write_at(path.string(), app::documentText(record));
}

// The user's data folder in a scratch folder, holding one scan's Fragments folder with samples of
// two groups (one with pictures, one with only a failure), a prepared record and a plan.
struct StandInFolder {
  // The order of these members matters. The variable and root take their path from scratch, and
  // progress is built on scheduler; destruction runs in reverse, so progress goes before the
  // scheduler and the scratch folder goes last.
  test_support::ScratchDir scratch;
  ScopedEnvironment data{"XDG_DATA_HOME", scratch.path().string()};
  fs::path root = scratch.path() / "Dovrin" / "Fragments" / kFolderName;
  app::ManualScheduler scheduler;
  SceneAnalysisProgress progress{scheduler};

  StandInFolder() {
    put(root / "overview" / "group-1.json", samples(1, 2));
    put(root / "overview" / "group-2.json", samples(2, 0, "Geen beelden."));
    fs::create_directories(root / "prepared");
    EXPECT_TRUE(prepared(3).save(root).ok());
    put(root / PreparationPlan::fileName, plan());
  }
  void expectFolderLoaded() const {
    EXPECT_EQ(progress.root(), root);
    EXPECT_EQ(progress.samples().size(), 2u);
    EXPECT_EQ(progress.samplesReady(), 1) << "a group with only a failure is not ready";
    ASSERT_EQ(progress.prepared().size(), 1u);
    EXPECT_EQ(progress.prepared().at(3), prepared(3));
    EXPECT_EQ(progress.plan(), plan());
  }
};

// The message a fresh object starts with, and the one load shows when no receipt is taken.
QString savedScanMessage() {
  return app::localized("Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.");
}

TEST(SceneAnalysisProgress, EachFieldAnnouncesOnlyARealChangeAndOnlyItself) {
  using P = SceneAnalysisProgress;
  struct Case {
    const char* name;
    void (P::*signal)();
    std::function<void(P&)> set;
  };
  // Each value must differ from the initial one. scanID and currentGroupID can be unset, and that
  // is how they start, so an empty string and 0 are real changes. samples and prepared have two
  // rows each, for the whole map and for one group.
  const std::vector<Case> cases = {
      {"phaseCompleted", &P::phaseCompletedChanged, [](P& p) { p.setPhaseCompleted(3); }},
      {"phaseTotal", &P::phaseTotalChanged, [](P& p) { p.setPhaseTotal(0); }},
      {"phaseUnit", &P::phaseUnitChanged, [](P& p) { p.setPhaseUnit(QString()); }},
      {"running", &P::runningChanged, [](P& p) { p.setRunning(true); }},
      {"phase", &P::phaseChanged, [](P& p) { p.setPhase(Phase::overview); }},
      {"waitingForSource", &P::waitingForSourceChanged, [](P& p) { p.setWaitingForSource(true); }},
      {"scanID", &P::scanIDChanged, [](P& p) { p.setScanID(std::string()); }},
      {"message", &P::messageChanged, [](P& p) { p.setMessage("Anders."); }},
      {"completedGroups", &P::completedGroupsChanged, [](P& p) { p.setCompletedGroups(1); }},
      {"totalGroups", &P::totalGroupsChanged, [](P& p) { p.setTotalGroups(-1); }},
      {"attemptedFrames", &P::attemptedFramesChanged, [](P& p) { p.setAttemptedFrames(5); }},
      {"totalFrames", &P::totalFramesChanged, [](P& p) { p.setTotalFrames(9); }},
      {"issues", &P::issuesChanged, [](P& p) { p.setIssues({"a", "b"}); }},
      {"root", &P::rootChanged, [](P& p) { p.setRoot(fs::path("/x")); }},
      {"samples", &P::samplesChanged, [](P& p) { p.setSamples({{2, samples(2, 1)}}); }},
      {"group samples", &P::samplesChanged, [](P& p) { p.setGroupSamples(2, samples(2, 0, "x")); }},
      {"prepared", &P::preparedChanged, [](P& p) { p.setPrepared({{3, prepared(3)}}); }},
      {"prepared group", &P::preparedChanged, [](P& p) { p.setPreparedGroup(4, prepared(4)); }},
      {"plan", &P::planChanged, [](P& p) { p.setPlan(plan()); }},
      {"currentGroupID", &P::currentGroupIDChanged, [](P& p) { p.setCurrentGroupID(0); }},
      {"currentFramesDone", &P::currentFramesDoneChanged, [](P& p) { p.setCurrentFramesDone(7); }},
      {"currentFramesTotal", &P::currentFramesTotalChanged, [](P& p) { p.setCurrentFramesTotal(8); }},
  };
  // Has to hold each signal a case names; in heard, an index into this list stands for the signal.
  const std::vector<void (P::*)()> announcers = {
      &P::phaseCompletedChanged, &P::phaseTotalChanged,     &P::phaseUnitChanged,       &P::runningChanged,
      &P::phaseChanged,          &P::waitingForSourceChanged, &P::scanIDChanged,        &P::messageChanged,
      &P::completedGroupsChanged, &P::totalGroupsChanged,   &P::attemptedFramesChanged, &P::totalFramesChanged,
      &P::issuesChanged,         &P::rootChanged,           &P::samplesChanged,         &P::preparedChanged,
      &P::planChanged,           &P::currentGroupIDChanged, &P::currentFramesDoneChanged,
      &P::currentFramesTotalChanged};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::ManualScheduler scheduler;
    P progress(scheduler);
    // A signal that stays silent gets no entry, so one comparison with {{expected, 1}} proves
    // three things: the right signal fired, it fired once for two equal writes, and no other
    // listed signal fired.
    std::map<size_t, int> heard;
    for (size_t i = 0; i < announcers.size(); ++i) QObject::connect(&progress, announcers[i], [&heard, i] { ++heard[i]; });
    c.set(progress);
    c.set(progress);  // the same value again
    // Starts one past the last index, so a signal missing from announcers fails the assertion
    // instead of passing as index 0.
    size_t expected = announcers.size();
    for (size_t i = 0; i < announcers.size(); ++i)
      if (announcers[i] == c.signal) expected = i;
    ASSERT_LT(expected, announcers.size());
    EXPECT_EQ(heard, (std::map<size_t, int>{{expected, 1}}));
  }
  // Writing the initial values announces nothing.
  app::ManualScheduler scheduler;
  P progress(scheduler);
  int heard = 0;
  for (auto signal : announcers) QObject::connect(&progress, signal, [&heard] { ++heard; });
  // These are the values a new object already has; nullopt leaves scanID unset, where the empty
  // string above is a change.
  progress.setMessage(savedScanMessage());
  progress.setIssues({});
  progress.setPhase(Phase::idle);
  progress.setScanID(std::nullopt);
  progress.setPrepared({});
  progress.setSamples({});
  EXPECT_EQ(heard, 0);
}

TEST(SceneAnalysisProgress, APreparedGroupChangesInPlaceWhileSnapshotsKeepWhatTheyTook) {
  app::ManualScheduler scheduler;
  SceneAnalysisProgress progress(scheduler);
  progress.setPreparedGroup(1, prepared(1));
  // Taken between the two writes to group 1, so it has to keep the record from before failedFrames
  // became 2 and must not gain group 2.
  const auto snapshot = progress.preparedSnapshot();
  PreparedGroupRecord changed = prepared(1);
  changed.failedFrames = 2;
  progress.setPreparedGroup(1, changed);
  progress.setPreparedGroup(2, prepared(2));
  EXPECT_EQ(*snapshot, (SceneAnalysisProgress::PreparedMap{{1, prepared(1)}}));
  EXPECT_EQ(progress.prepared(), (SceneAnalysisProgress::PreparedMap{{1, changed}, {2, prepared(2)}}));
}

TEST(SceneAnalysisProgress, LoadShowsTheScanFolderAndItsReceipt) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& root)> receipt;  // what stands at analysis.json
    bool taken;
    int64_t completed;  // when taken
    QString message;
  };
  // Takes the place of the receipt's own message when fewer groups are completed than the total: 3
  // of 5 shows this text, 5 of 5 keeps "Klaar."
  const QString interrupted =
      app::localized("Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.");
  // A receipt is taken only from a readable file, not a link, that names the scan being loaded.
  // Otherwise the receipt's fields are reset, but samples, prepared records and plan are still
  // read.
  const std::vector<Case> cases = {
      {"3 of 5", [](const fs::path& r) { put(r / "analysis.json", receipt(3, 5)); }, true, 3, interrupted},
      {"5 of 5", [](const fs::path& r) { put(r / "analysis.json", receipt(5, 5)); }, true, 5, "Klaar."},
      {"another scan", [](const fs::path& r) { put(r / "analysis.json", receipt(5, 5, "OTHER")); }, false, 0, {}},
      {"none", [](const fs::path&) {}, false, 0, {}},
      {"malformed",
       [](const fs::path& r) { test_support::ScratchDir::write_at((r / "analysis.json").string(), "{\"scanID\":"); },
       false, 0, {}},
      {"a link", [](const fs::path& r) {
         // The link's target is a complete receipt for the right scan, so being a link is the only
         // reason to leave it out.
         put(r / "elsewhere.json", receipt(5, 5));
         fs::create_symlink("elsewhere.json", r / "analysis.json");
       }, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInFolder folder;
    c.receipt(folder.root);
    SceneAnalysisProgress& progress = folder.progress;
    // What an earlier scan left is reset.
    progress.setCompletedGroups(9);
    progress.setIssues({"alt"});
    progress.setCurrentGroupID(4);
    progress.setPhase(Phase::preparing);
    settle(progress.load(kScan));
    EXPECT_EQ(progress.scanID(), kScan);
    folder.expectFolderLoaded();
    EXPECT_FALSE(progress.currentGroupID().has_value());
    EXPECT_EQ(progress.phase(), Phase::preparing) << "load leaves the run's own fields alone";
    if (c.taken) {
      EXPECT_EQ(progress.completedGroups(), c.completed);
      EXPECT_EQ(progress.totalGroups(), 5);
      EXPECT_EQ(progress.attemptedFrames(), 40);
      EXPECT_EQ(progress.totalFrames(), 90);
      EXPECT_EQ(progress.issues(), QStringList{"Opname 4: kapot"});
      EXPECT_EQ(progress.message(), c.message);
    } else {
      EXPECT_EQ(progress.completedGroups(), 0);
      EXPECT_EQ(progress.totalGroups(), 0);
      EXPECT_EQ(progress.attemptedFrames(), 0);
      EXPECT_TRUE(progress.issues().isEmpty());
      EXPECT_EQ(progress.message(), savedScanMessage());
    }
  }
}

TEST(SceneAnalysisProgress, ARunOrALaterLoadWinsOverALoadStillReading) {
  {
    SCOPED_TRACE("a run that started meanwhile");
    StandInFolder folder;
    put(folder.root / "analysis.json", receipt(5, 5));
    SceneAnalysisProgress& progress = folder.progress;
    // The event loop does not turn between these two calls, so the run is already active when the
    // load's result comes in and is dropped. The handle still ends as completed.
    const app::TaskHandle loading = progress.load(kScan);
    progress.setRunning(true);
    settle(loading);
    EXPECT_TRUE(progress.samples().empty());
    EXPECT_TRUE(progress.prepared().empty());
    EXPECT_EQ(progress.totalGroups(), 0);
    EXPECT_EQ(progress.message(), savedScanMessage());
    // While the run is active a load changes nothing, not even the scan.
    progress.setTotalGroups(12);
    EXPECT_TRUE(progress.load("ANOTHER").empty());
    EXPECT_EQ(progress.scanID(), kScan);
    EXPECT_EQ(progress.totalGroups(), 12);
  }
  {
    SCOPED_TRACE("a later load of another scan");
    StandInFolder folder;
    put(folder.root / "analysis.json", receipt(5, 5));
    SceneAnalysisProgress& progress = folder.progress;
    const app::TaskHandle first = progress.load(kScan);
    const app::TaskHandle second = progress.load("EMPTY-SCAN");
    // The order of waiting does not matter: what the first load read belongs to a scan no longer
    // shown, so it may not appear even if it ends last.
    settle(first);
    settle(second);
    EXPECT_EQ(progress.scanID(), "EMPTY-SCAN");
    // root follows from the ID alone, so it is set although no such folder exists.
    EXPECT_EQ(progress.root(), folder.scratch.path() / "Dovrin" / "Fragments" / "empty-scan");
    EXPECT_TRUE(progress.samples().empty());
    EXPECT_TRUE(progress.prepared().empty());
    EXPECT_FALSE(progress.plan().has_value());
    EXPECT_EQ(progress.totalGroups(), 0);
  }
}

TEST(SceneAnalysisProgress, AScanIdThatIsNoFolderNameReadsNothing) {
  // None of these is the name of one folder: joined to a path they mean the folder itself, its
  // parent or something across a slash.
  for (const std::string scan : {"..", ".", "", "../5c0e2a10-scan", "a/b"}) {
    SCOPED_TRACE(scan);
    StandInFolder folder;
    // Stands for what an earlier scan left; load has to clear it even when it reads nothing, while
    // the ID is kept as given.
    folder.progress.setPrepared({{3, prepared(3)}});
    EXPECT_TRUE(folder.progress.load(scan).empty());
    EXPECT_EQ(folder.progress.scanID(), scan);
    EXPECT_FALSE(folder.progress.root().has_value());
    EXPECT_TRUE(folder.progress.prepared().empty());
  }
}

TEST(SceneAnalysisProgress, SaveWritesTheReceiptThatALaterLoadShows) {
  StandInFolder folder;
  SceneAnalysisProgress& progress = folder.progress;
  EXPECT_TRUE(progress.save(folder.root).empty()) << "without a scan nothing is written";
  EXPECT_FALSE(fs::exists(folder.root / "analysis.json"));

  progress.setScanID(kScan);
  progress.setCompletedGroups(2);
  progress.setTotalGroups(4);
  progress.setAttemptedFrames(11);
  progress.setTotalFrames(30);
  progress.setIssues({"Opname 1: weg", "Opname 2: stuk"});
  progress.setMessage("Bezig.");
  // Called at 2 of 4 groups with the message "Bezig."; the next save, at 2 of 2, is started before
  // this one is waited for, so progress itself has to see that the newer receipt ends up in the
  // file.
  const app::TaskHandle older = progress.save(folder.root);
  progress.setTotalGroups(2);
  progress.setMessage("Klaar.");
  settle(progress.save(folder.root));
  settle(older);
  SceneAnalysisReceipt expected;
  expected.scanID = kScan;
  expected.completedGroups = 2;
  expected.totalGroups = 2;
  expected.attemptedFrames = 11;
  expected.totalFrames = 30;
  expected.issues = {"Opname 1: weg", "Opname 2: stuk"};
  expected.message = "Klaar.";
  std::ifstream file(folder.root / "analysis.json", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, app::documentText(expected)) << "the later save is the one kept";

  app::ManualScheduler scheduler;
  // A second object has no state from the first, so what it shows came from the file. With 2 of 2
  // groups done, the saved message is not replaced by the one about an interruption.
  SceneAnalysisProgress shown(scheduler);
  settle(shown.load(kScan));
  EXPECT_EQ(shown.totalGroups(), 2);
  EXPECT_EQ(shown.issues(), progress.issues());
  EXPECT_EQ(shown.message(), "Klaar.");
}

TEST(SceneAnalysisProgress, AFailedSaveShowsWhyAndLeavesTheFileAlone) {
  StandInFolder folder;
  SceneAnalysisProgress& progress = folder.progress;
  progress.setScanID(kScan);
  // A folder standing at the receipt's name cannot be replaced by a file.
  fs::create_directories(folder.root / "analysis.json" / "kept");
  // The handle ends as completed although the write failed, which settle relies on; the failure is
  // reported through message.
  settle(progress.save(folder.root));
  // Puts @@ where the cause goes and cuts there, which leaves the localized words before the cause
  // in whatever language is active.
  const QString prefix = app::localized("De voortgang kon niet worden bewaard: %@", QString("@@")).section("@@", 0, 0);
  EXPECT_TRUE(progress.message().startsWith(prefix)) << progress.message().toStdString();
  EXPECT_GT(progress.message().size(), prefix.size()) << "the cause follows";
  EXPECT_TRUE(fs::is_directory(folder.root / "analysis.json" / "kept"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.root)) names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no fixed order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"analysis.json", "overview", "preparation-plan.json", "prepared"}))
      << "no temporary file is left";

  // Without a folder at all, the same.
  progress.setMessage("x");
  settle(progress.save(folder.scratch.path() / "missing"));
  EXPECT_TRUE(progress.message().startsWith(prefix));
}

}  // namespace scene_analysis_progress_cases
}  // namespace
}  // namespace app_test
