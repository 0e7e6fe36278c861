// The search steps as tables of model states: each row sets the scan, the catalog, the carve and
// scene preparation as a search would leave them and names the steps' marks and figures.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <limits>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/work/wizard/wizard.h"
#include "app/views/search/search_steps.h"
#include "build_paths.h"
#include "support/finding_records.h"
#include "support/search_states.h"

namespace app_test {
namespace {
namespace search_steps_cases {

using app::SearchStep;
using Mark = SearchStep::Mark;
using Phase = app::SceneAnalysisProgress::Phase;

// 64 characters, the length of a SHA-256 in hex, for a catalog that belongs to a disk other than
// the chosen one.
const std::string kOtherDisk(64, 'b');
// Repeats the separator of the step figures, which is private to their source file; the two must
// stay equal.
const QString kDot = QStringLiteral(" \u00B7 ");

const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// Figures are compared with the Dutch texts whatever language the machine runs in. Loaded once and
// shared by all tests here.
const app::Localization& dutch() {
  static const app::Localization texts(kResourceBundle, {"nl"});
  return texts;
}

// A fresh model for each case. The settings and the scheduler are declared before the model
// because it is built from them and has to be destroyed first.
struct Fixture {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};

  Fixture() { model.setSelectedPhysicalDeviceIdentity(searchDisk()); }

  // Replaces the whole scan list with one scan and returns a reference into the model. Writing
  // through it sends no change signal, so a row fills in its fields before the steps are first
  // read. The reference ends with the next replacement of the list.
  helper_protocol::HelperPhysicalScanStatusResponse& scan(std::string state, int64_t basisPoints,
                                                          std::string phase = "full_hash_and_braw_scan") {
    model.setPhysicalScanJobs({searchScan(std::move(state), basisPoints, std::move(phase))});
    return const_cast<helper_protocol::HelperPhysicalScanStatusResponse&>(model.physicalScanJobs().front());
  }
  // Belongs to the chosen disk unless a row names another one.
  void catalog(std::string state, const std::string& disk = kSearchDisk) {
    model.setSimpleCatalog(searchCatalog(std::move(state), disk));
  }
  void carve(std::string state, int64_t basisPoints, std::optional<int64_t> hits) {
    model.setSimpleCarve(searchCarve(std::move(state), basisPoints, hits));
  }
  // Uses the scheduler's clock as the present, so an estimate of time left depends only on time
  // the test has moved.
  std::vector<SearchStep> steps() { return app::simpleSearchSteps(model, scheduler.wallNow(), dutch()); }
};

struct Expected {
  Mark mark;
  QString figure;
};

// All rows share these two assertions, so the row's name is what tells a failure apart.
void expectStep(const SearchStep& step, const Expected& expected, const char* row) {
  EXPECT_EQ(step.mark, expected.mark) << row;
  EXPECT_EQ(step.figure, expected.figure) << row;
}

TEST(SimpleSearchSteps, NamesAndWholeDriveFollowTheCatalogAndTheScan) {
  struct Row {
    const char* name;
    std::function<void(Fixture&)> set;
    Expected names;
    Expected wholeDrive;
  };
  const QString waitingNames = "nog niet gelezen";
  // The first two steps are checked together because they read separate state: a catalog problem
  // must not touch the scan's figure, nor the other way round. The odd numbers test the clamping:
  // -5 basis points read 0% and 12,000 read 100%. A completed scan reads "gelezen" even at 3 basis
  // points, since its state decides and not its share.
  const Row rows[] = {
      {"no scan, no catalog", [](Fixture&) {}, {Mark::waiting(), waitingNames}, {Mark::waiting(), "nog niet gelezen"}},
      {"catalog running, scan at -5", [](Fixture& f) { f.catalog("running"); f.scan("running", -5); },
       {Mark::busy(), "worden gelezen, ongeveer een minuut"}, {Mark::busy(0.0), "0%"}},
      {"catalog failed beats running", [](Fixture& f) { f.catalog("running"); f.model.setSimpleCatalogIssue(QStringLiteral("x")); },
       {Mark::halted(), "konden niet worden gelezen"}, {Mark::waiting(), "nog niet gelezen"}},
      {"catalog of another disk, scan past 100 %", [](Fixture& f) { f.catalog("completed", kOtherDisk); f.scan("running", 12'000); },
       {Mark::waiting(), waitingNames}, {Mark::busy(1.0), "100%" + kDot + "beoordelen wat er gevonden is"}},
      {"9,500 outside the single pass", [](Fixture& f) { f.catalog("completed"); f.scan("cancelling", 9'500); },
       {Mark::done(), "gelezen"}, {Mark::busy(0.95), "95%" + kDot + "beoordelen wat er gevonden is"}},
      {"9,500 in the single pass with bytes", [](Fixture& f) {
         // 9,500 would bring the text about judging what was found, but known bytes in this phase
         // win: 3 of 4 GB.
         auto& s = f.scan("running", 9'500, "single_pass_hash_markers_and_signatures");
         s.phaseCompletedBytes = 3'000'000'000;
         s.phaseTotalBytes = 4'000'000'000;
       },
       {Mark::waiting(), waitingNames}, {Mark::busy(0.95), "95%" + kDot + "3 GB van 4 GB"}},
      {"a total of 2^64 - 1 is capped, done past it too", [](Fixture& f) {
         // The total is cut to 2^63 - 1, about 9.22 × 10^18 bytes, and done is then cut to that
         // total, so both sides read 9,22 EB.
         auto& s = f.scan("running", 100, "single_pass_hash_markers_and_signatures");
         s.phaseCompletedBytes = std::numeric_limits<uint64_t>::max();
         s.phaseTotalBytes = std::numeric_limits<uint64_t>::max();
       },
       {Mark::waiting(), waitingNames},
       {Mark::busy(0.01), "1%" + kDot + "9,22 EB van 9,22 EB"}},
      {"cancelled at 4,200", [](Fixture& f) { f.scan("cancelled", 4'200); },
       {Mark::waiting(), waitingNames}, {Mark::halted(), "gestopt bij 42%"}},
      {"failed at 0", [](Fixture& f) { f.scan("failed", 0); }, {Mark::waiting(), waitingNames}, {Mark::halted(), "gestopt"}},
      {"completed in any phase", [](Fixture& f) { f.scan("completed", 3, "completed_partial"); },
       {Mark::waiting(), waitingNames}, {Mark::done(), "gelezen"}},
      {"completed catalog with no disk chosen", [](Fixture& f) {
         // The catalog is complete, but without a chosen disk it matches nothing and the names
         // step goes back to waiting.
         f.catalog("completed");
         f.model.setSelectedPhysicalDeviceIdentity(std::nullopt);
       },
       {Mark::waiting(), waitingNames}, {Mark::waiting(), "nog niet gelezen"}},
  };
  for (const Row& row : rows) {
    Fixture f;
    row.set(f);
    const auto steps = f.steps();
    // Stops the test before the indexing below could run past the end; a fourth step would be no
    // error here.
    ASSERT_GE(steps.size(), 3u) << row.name;
    EXPECT_EQ(steps[0].kind, SearchStep::Kind::names);
    EXPECT_EQ(steps[0].title, "De namen op deze schijf");
    EXPECT_EQ(steps[1].title, "De hele schijf, voor wat zijn naam kwijt is");
    expectStep(steps[0], row.names, row.name);
    expectStep(steps[1], row.wholeDrive, row.name);
  }
}

TEST(SimpleSearchSteps, TheTimeLeftShowsOnlyForTheObservedPhase) {
  Fixture f;
  // A copy, not the reference that scan() returns, so each change has to be put back with
  // setPhysicalScanJobs before the steps can see it.
  auto status = f.scan("running", 2'000, "full_hash_and_braw_scan");
  status.phaseTotalBytes = 1'000'000'000'000;
  status.phaseCompletedBytes = 100'000'000'000;
  f.model.setPhysicalScanJobs({status});
  EXPECT_EQ(f.steps()[1].figure, "20%") << "no activity, no estimate";
  const auto start = f.scheduler.wallNow();
  // The first sample, at 100 GB. A speed follows only from the second one, 100 s later.
  app::observeScanStatus(f.model, status, start);
  status.phaseCompletedBytes = 200'000'000'000;  // 100 GB in 100 s: 1 GB/s, 800 s left
  f.model.setPhysicalScanJobs({status});
  app::observeScanStatus(f.model, status, start + std::chrono::seconds(100));
  // Brings the clock level with the second sample, because steps() asks for the time left as of
  // the scheduler's present. 800 s is a little over 13 minutes.
  f.scheduler.advance(std::chrono::seconds(100));
  EXPECT_EQ(f.steps()[1].figure, "20%" + kDot + "nog ongeveer 13 min");
  status.phase = "bmdf_marker_scan";  // a phase the activity has not seen
  f.model.setPhysicalScanJobs({status});
  // The bytes counted in the earlier phase say nothing about the new one, so the time left
  // disappears until that phase has been observed.
  EXPECT_EQ(f.steps()[1].figure, "20%");
}

// The time left is a part of the figure of its own: under a minute it says so in its own
// words, and a time too long to say is left out, never "nog ongeveer Duur onbekend".
TEST(SimpleSearchSteps, AShortOrUnsayableTimeLeftHasItsOwnWords) {
  struct Row {
    uint64_t bytesLeft;  // read at 1 GB/s
    const char* figure;
  };
  const Row rows[] = {
      {800'000'000'000, "nog ongeveer 13 min"},
      {30'000'000'000, "nog minder dan een minuut"},
      {0, "nog minder dan een minuut"},
  };
  for (const Row& row : rows) {
    Fixture f;
    auto status = f.scan("running", 2'000, "full_hash_and_braw_scan");
    // The second sample stands at 200 GB, so exactly bytesLeft remains after it. At 1 GB/s, 30 GB
    // is 30 s; 0 bytes is 0 s, which still falls under a minute and is not taken as unknown.
    status.phaseTotalBytes = 200'000'000'000 + row.bytesLeft;
    status.phaseCompletedBytes = 100'000'000'000;
    f.model.setPhysicalScanJobs({status});
    const auto start = f.scheduler.wallNow();
    app::observeScanStatus(f.model, status, start);
    status.phaseCompletedBytes = 200'000'000'000;
    f.model.setPhysicalScanJobs({status});
    // 100 GB more in 100 s sets the speed at 1 GB/s for each row.
    app::observeScanStatus(f.model, status, start + std::chrono::seconds(100));
    f.scheduler.advance(std::chrono::seconds(100));
    EXPECT_EQ(f.steps()[1].figure, "20%" + kDot + row.figure) << row.bytesLeft;
  }
  // A crawl of one byte in 100 s leaves more seconds than a duration can say.
  Fixture f;
  auto status = f.scan("running", 2'000, "full_hash_and_braw_scan");
  // With one byte per 100 s, about 9.2 × 10^18 bytes would take about 9.2 × 10^20 s, which does
  // not even fit a signed 64-bit count of seconds.
  status.phaseTotalBytes = std::numeric_limits<int64_t>::max();
  status.phaseCompletedBytes = 100;
  f.model.setPhysicalScanJobs({status});
  const auto start = f.scheduler.wallNow();
  app::observeScanStatus(f.model, status, start);
  status.phaseCompletedBytes = 101;
  f.model.setPhysicalScanJobs({status});
  app::observeScanStatus(f.model, status, start + std::chrono::seconds(100));
  f.scheduler.advance(std::chrono::seconds(100));
  // The part is left out altogether, with no separator behind the percentage.
  EXPECT_EQ(f.steps()[1].figure, "20%");
}

TEST(SimpleSearchSteps, NamelessFollowsTheCarve) {
  struct Row {
    const char* name;
    std::function<void(Fixture&)> set;
    Expected nameless;
  };
  // Rows follow the order of the checks in the step. The issue row also has a running carve, to
  // show that the issue wins; "finishing" has no carve at all and so is busy without a share. A
  // count of 0 and an absent count both end as "niets gevonden", and 1,234 hits are written
  // without digit grouping.
  const Row rows[] = {
      {"before the scan", [](Fixture&) {}, {Mark::waiting(), "nadat de hele schijf is gelezen"}},
      {"scan complete, not searched", [](Fixture& f) { f.scan("completed", 10'000); }, {Mark::waiting(), "nog niet gezocht"}},
      {"running with hits", [](Fixture& f) { f.carve("running", 4'200, 7); }, {Mark::busy(0.42), "42%" + kDot + "7 gevonden"}},
      {"running without hits", [](Fixture& f) { f.carve("preparing", 0, 0); }, {Mark::busy(0.0), "0%"}},
      {"finishing", [](Fixture& f) { f.model.setSimpleSearchFinishing(true); }, {Mark::busy(), "begint"}},
      {"issue beats all", [](Fixture& f) { f.carve("running", 1, 1); f.model.setSimpleCarveIssue(QStringLiteral("x")); },
       {Mark::halted(), "er kon niet naar worden gezocht"}},
      {"completed with 1,234 hits", [](Fixture& f) { f.carve("completed", 10'000, 1'234); }, {Mark::done(), "1234 gevonden"}},
      {"completed, no hits", [](Fixture& f) { f.carve("completed", 10'000, 0); }, {Mark::done(), "niets gevonden"}},
      {"completed, hits absent", [](Fixture& f) { f.carve("completed", 10'000, std::nullopt); }, {Mark::done(), "niets gevonden"}},
  };
  for (const Row& row : rows) {
    Fixture f;
    row.set(f);
    // The nameless step is the third of the three that are made on each read, so index 2 exists in
    // every row.
    const auto steps = f.steps();
    EXPECT_EQ(steps[2].title, "Bestanden die hun naam kwijt zijn");
    expectStep(steps[2], row.nameless, row.name);
  }
}

TEST(SimpleSearchSteps, BlackmagicStepFollowsScenePreparation) {
  struct Row {
    const char* name;
    std::function<void(Fixture&)> set;
    std::optional<Expected> blackmagic;  // none: three steps
  };
  // Only the number of issues reaches the figure; their texts do not matter here.
  const QStringList twoIssues{QStringLiteral("a"), QStringLiteral("b")};
  // Each row but the first completes the scan, since without that the step does not exist. The
  // rows then cover the ways the step can be absent, halted, busy or done, with counts past their
  // total to show the capping: 7 of 4 units gives a full share and 9 of 4 groups reads "4 van 4
  // klaar".
  const Row rows[] = {
      {"scan running: no step", [](Fixture& f) { f.scan("running", 10); }, std::nullopt},
      {"complete, idle, nothing to prepare", [](Fixture& f) { f.scan("completed", 10'000); }, std::nullopt},
      {"complete, two issues, no group",
       [&](Fixture& f) { f.scan("completed", 10'000); f.model.sceneAnalysis().setIssues(twoIssues); },
       Expected{Mark::halted(), "2 konden niet worden klaargemaakt"}},
      {"preparation of another scan: no step",
       [](Fixture& f) { f.scan("completed", 10'000); f.model.sceneAnalysis().setScanID("scan-9");
                        // The groups would be enough for a step; it is the foreign scan id that
                        // keeps it away.
                        f.model.sceneAnalysis().setTotalGroups(3); }, std::nullopt},
      {"waiting for the disk hides the issues",
       [&](Fixture& f) { f.scan("completed", 10'000); f.model.sceneAnalysis().setIssues(twoIssues);
                         // Both issues are set as well, yet the figure names only the disk.
                         f.model.sceneAnalysis().setWaitingForSource(true); },
       Expected{Mark::halted(), "wacht op je schijf"}},
      {"overview of one recording, no total",
       [](Fixture& f) { auto& p = f.model.sceneAnalysis(); f.scan("completed", 10'000); p.setRunning(true);
                        // One group gives the singular "opname". No phase total is set, so the
                        // mark has no fraction.
                        p.setPhase(Phase::overview); p.setTotalGroups(1); },
       Expected{Mark::busy(), "een eerste blik op 1 opname"}},
      {"overview of 5, 7 of 4 units done",
       [](Fixture& f) { auto& p = f.model.sceneAnalysis(); f.scan("completed", 10'000); p.setRunning(true);
                        p.setPhase(Phase::overview); p.setTotalGroups(5); p.setPhaseTotal(4); p.setPhaseCompleted(7); },
       Expected{Mark::busy(1.0), "een eerste blik op 5 opnamen"}},
      {"3 of 8 at frame 1,200 of 2,400",
       [](Fixture& f) { auto& p = f.model.sceneAnalysis(); f.scan("completed", 10'000); p.setRunning(true);
                        p.setPhase(Phase::preparing); p.setTotalGroups(8); p.setCompletedGroups(3);
                        p.setCurrentFramesTotal(2'400); p.setCurrentFramesDone(1'200);
                        // The issue is set but absent from the expected figure: while preparation
                        // runs, only progress is shown. The share is 3 / 8 = 0.375 and leaves out
                        // the half-finished fourth recording.
                        p.setIssues({QStringLiteral("a")}); },
       Expected{Mark::busy(0.375), "3 van 8 klaar" + kDot + "deze: 1.200 van 2.400 beelden"}},
      {"running with current frames 0",
       [](Fixture& f) { auto& p = f.model.sceneAnalysis(); f.scan("completed", 10'000); p.setRunning(true);
                        // Running with no groups yet keeps the step in view, with neither a share
                        // nor a part about frames.
                        p.setPhase(Phase::preparing); p.setTotalGroups(0); },
       Expected{Mark::busy(), "0 van 0 klaar"}},
      {"done with one issue",
       [](Fixture& f) { auto& p = f.model.sceneAnalysis(); f.scan("completed", 10'000);
                        // Everything is ready, but a single issue still turns the mark to halted
                        // and uses the singular wording.
                        p.setTotalGroups(4); p.setCompletedGroups(4); p.setIssues({QStringLiteral("a")}); },
       Expected{Mark::halted(), "4 van 4 klaar" + kDot + "1 kon niet worden klaargemaakt"}},
      {"done, no issues",
       [](Fixture& f) { auto& p = f.model.sceneAnalysis(); f.scan("completed", 10'000);
                        p.setTotalGroups(4); p.setCompletedGroups(9); },
       Expected{Mark::done(), "4 van 4 klaar"}},
  };
  for (const Row& row : rows) {
    Fixture f;
    row.set(f);
    const auto steps = f.steps();
    // An absent step means exactly three steps, not an empty fourth one.
    if (!row.blackmagic) {
      EXPECT_EQ(steps.size(), 3u) << row.name;
      continue;
    }
    // Must stop the test on failure, because steps[3] is read next.
    ASSERT_EQ(steps.size(), 4u) << row.name;
    EXPECT_EQ(steps[3].kind, SearchStep::Kind::blackmagic);
    EXPECT_EQ(steps[3].title, "Blackmagic RAW-opnamen");
    expectStep(steps[3], *row.blackmagic, row.name);
  }
}

TEST(SimpleSearchSteps, RecordingsWaitingToBePreparedMakeTheStepWait) {
  Fixture f;
  // A reference into the model's list. It may be used up to the call that replaces the list, which
  // copies it first, and not after that.
  auto& scan = f.scan("completed", 10'000);
  helper_protocol::HelperPhysicalScanGroupSummary group;
  // The same number is put in the set of recordings still on disk at the end of this test; that
  // match is what ends the waiting.
  group.groupId = 1;
  group.frameCount = 48;
  scan.groups = std::vector{group};
  f.model.setPhysicalScanJobs({scan});
  EXPECT_TRUE(app::simplePreparationWaits(f.model));
  auto steps = f.steps();
  ASSERT_EQ(steps.size(), 4u);
  expectStep(steps[3], {Mark::waiting(), "wacht om te worden klaargemaakt"}, "no total");
  // With a total the figure changes to the count of ready groups, and the issue is added behind
  // it. The mark stays waiting, because waiting is decided before issues are looked at.
  f.model.sceneAnalysis().setTotalGroups(2);
  f.model.sceneAnalysis().setIssues({QStringLiteral("a")});
  expectStep(f.steps()[3], {Mark::waiting(), "0 van 2 klaar" + kDot + "1 kon niet worden klaargemaakt"}, "with total");
  f.model.setSimpleCachedRecordingsStillOnDisk({1});
  EXPECT_FALSE(app::simplePreparationWaits(f.model)) << "a recording kept on the disk needs no preparation";
}

TEST(SimpleSearchSteps, PreparationInViewAndNothingToChooseYet) {
  Fixture f;
  // No scan at all, so preparation has nothing to belong to.
  EXPECT_FALSE(app::simplePreparationInView(f.model));
  EXPECT_FALSE(app::simpleNothingToChooseYet(f.model)) << "nothing runs, nothing found: false";
  f.scan("completed", 10'000);
  EXPECT_TRUE(app::simplePreparationInView(f.model));
  // The id of the scan that the fixture makes. Preparation stays in view with no id and with this
  // one, and leaves it with any other.
  f.model.sceneAnalysis().setScanID("scan-1");
  EXPECT_TRUE(app::simplePreparationInView(f.model));
  f.model.sceneAnalysis().setScanID("other");
  EXPECT_FALSE(app::simplePreparationInView(f.model));

  // Replaces the completed scan with a running one, since simpleNothingToChooseYet is false
  // whenever nothing is searching.
  f.scan("running", 100);
  // This first read also fills the cache, with the answer for an empty file list. The reads below
  // show whether a change of files drops it.
  EXPECT_TRUE(app::simpleNothingToChooseYet(f.model));
  auto unoffered = offeredFile(1, "clip.mov");
  // Clearing this flag alone turns an offered file into one that cannot be chosen.
  unoffered.extractable = false;
  f.model.setSimpleCatalogFiles({unoffered});
  EXPECT_TRUE(app::simpleNothingToChooseYet(f.model)) << "a file that is not offered cannot be chosen";
  f.model.setSimpleCatalogFiles({unoffered, offeredFile(2, "b.mov")});
  EXPECT_FALSE(app::simpleNothingToChooseYet(f.model)) << "the kept answer follows the new files";
  // Takes the offered file away again, so that only the carved file can make the next answer
  // false.
  f.model.setSimpleCatalogFiles({});
  f.model.setSimpleCarveFiles({carvedFile(1)});
  EXPECT_FALSE(app::simpleNothingToChooseYet(f.model));
}

// A view that subscribed before the wizard kept anything hears of a new scan list first; it
// still reads the new scan, never the list that was replaced.
TEST(SimpleSearchSteps, AReaderSubscribedFirstSeesTheNewScan) {
  Fixture f;
  std::vector<std::string> seen;
  // Subscribes before anything has asked for the current scan, which puts this reader ahead of the
  // wizard's own cache in line for the change.
  f.model.subscribe({app::AppModelProperty::physicalScanJobs}, &f.model, [&] {
    const auto* scan = app::simpleScanJob(f.model);
    seen.push_back(scan ? scan->state : "none");
  });
  // Three different states in a row, so a reader that lagged one change behind would record "none"
  // or a repeated word.
  f.scan("running", 10);
  f.scan("completed", 10'000);
  f.scan("cancelled", 10);
  // Comparing the whole list also requires exactly one call per change.
  EXPECT_EQ(seen, (std::vector<std::string>{"running", "completed", "cancelled"}));
}

TEST(Counted, GroupsDigitsAsTheInterfaceLanguageDoes) {
  // Dutch groups thousands with a point; the grouping comes from the texts passed in, not from the
  // system's locale.
  EXPECT_EQ(app::counted(1'200, dutch()), "1.200");
  EXPECT_EQ(app::counted(8'000'000, dutch()), "8.000.000");
  // Negative values pass through with their sign; nothing is clamped here.
  EXPECT_EQ(app::counted(-5, dutch()), "-5");
}

}  // namespace search_steps_cases
}  // namespace
}  // namespace app_test
