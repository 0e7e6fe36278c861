// The search progress card and its step rows, offscreen: the row's mark, bar and spoken label as
// a table; the card's search line, preparation line and issues line for each state of the search
// and of scene preparation, each button calling its operation once (recorded); the card
// collapsed when it has nothing to say; a poll that moves only the scan redraws only its row.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/theme.h"
#include "app/model/app_model.h"
#include "app/views/lists/search_progress_card.h"
#include "app/views/lists/search_step_row.h"
#include "app/views/search/long_task_power_notice.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "support/search_states.h"
#include "app/tests/support/task_runs.h"

namespace app_test {
namespace {
namespace search_progress_card_cases {

using app::SearchStep;
using app::SearchStepRow;
using Mark = SearchStep::Mark;

// One table row per kind of mark, checked on a fresh widget. Below the table a single widget gets
// several steps in turn, to show that setStep() clears what the earlier step had shown.
TEST(SearchStepRow, MarksBarsAndSpokenLabels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    Mark mark;
    const char* symbol;
    const app::ThemeColour* colour;
    std::optional<int> bar;  // the bar's value of 1000; none: no bar
    const char* word;
  };
  // The bar counts in thousandths: 0.42 becomes 420. Values outside 0 to 1 are held at the ends,
  // so 1.7 gives 1000 and -0.1 gives 0, and a value that is not a number gives 0. Busy without a
  // fraction has no bar, which differs from a bar at 0.
  const Row rows[] = {
      {Mark::busy(0.42), "circle.inset.filled", &app::ReelkeepTheme::accent(), 420, "bezig"},
      {Mark::busy(1.7), "circle.inset.filled", &app::ReelkeepTheme::accent(), 1000, "bezig"},
      {Mark::busy(-0.1), "circle.inset.filled", &app::ReelkeepTheme::accent(), 0, "bezig"},
      {Mark::busy(nan), "circle.inset.filled", &app::ReelkeepTheme::accent(), 0, "bezig"},
      {Mark::busy(), "circle.inset.filled", &app::ReelkeepTheme::accent(), std::nullopt, "bezig"},
      {Mark::waiting(), "circle", nullptr, std::nullopt, "wacht"},
      {Mark::done(), "checkmark.circle.fill", &app::ReelkeepTheme::ok(), std::nullopt, "klaar"},
      {Mark::halted(), "exclamationmark.circle", &app::ReelkeepTheme::warning(), std::nullopt, "gestopt"},
  };
  for (const Row& row : rows) {
    const SearchStep step{SearchStep::Kind::wholeDrive, QStringLiteral("De hele schijf"), row.mark, QStringLiteral("42%")};
    SearchStepRow view(step);
    EXPECT_STREQ(SearchStepRow::markSymbol(row.mark), row.symbol);
    EXPECT_EQ(SearchStepRow::markColour(row.mark), row.colour);
    // The widget is not shown in this test, so the bar's own hidden flag is read; isVisible()
    // would be false in either case.
    EXPECT_EQ(!view.bar().isHidden(), row.bar.has_value()) << row.word;
    if (row.bar) {
      EXPECT_EQ(view.bar().value(), *row.bar);
    }
    EXPECT_EQ(view.accessibleName(), app::localized("%@: %@, %@", step.title, app::localized(row.word), step.figure));
    const QColor title = view.titleLabel().palette().color(QPalette::WindowText);
    // Compares both ways: a waiting step has the dimmed title colour, and a title in that colour
    // on another step fails too.
    EXPECT_EQ(title == app::ReelkeepTheme::ink2().resolve(), row.mark == Mark::waiting()) << row.word;
  }
  // An empty figure: the spoken label ends in ", "; a done step after a busy one loses its bar.
  SearchStepRow view({SearchStep::Kind::names, QStringLiteral("Namen"), Mark::busy(0.5), QString()});
  EXPECT_TRUE(view.accessibleName().endsWith(QStringLiteral(", ")));
  view.setStep({SearchStep::Kind::names, QStringLiteral("Namen"), Mark::done(), QString()});
  EXPECT_TRUE(view.bar().isHidden());
  // The counter is taken after the two real changes and compared after setting an equal step, so
  // just the repeated call is measured.
  const int redraws = view.redraws();
  view.setStep(view.step());
  EXPECT_EQ(view.redraws(), redraws) << "the same step changes nothing";
}

// Holds the model, a recorder for the card's operations and the card itself. The card is made by
// make() and not by the constructor, so a test can put the search in a state first and see how a
// new card starts, or change the model later and see it follow. Being declared last, the card is
// destroyed before the model and the records its actions write to.
struct Fixture {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  std::map<std::string, int> calls;
  std::vector<QString> cancelled;
  std::shared_ptr<platform::TestPowerSource> power = std::make_shared<platform::TestPowerSource>();
  std::unique_ptr<app::SearchProgressCard> card;

  Fixture() { model.setSelectedPhysicalDeviceIdentity(searchDisk()); }

  // Fills the card's actions with recorders. They change nothing in the model, so after a click
  // the search and the preparation stay in the state the test gave them.
  app::SearchProgressCard& make() {
    app::SearchProgressCard::Actions actions;
    // Returns a new callback that counts under the given name. An entry appears at its first call,
    // so comparing the whole map also shows that no other operation was called.
    auto record = [this](const char* name) { return [this, name] { ++calls[name]; }; };
    // Recorded apart from the others because it receives the job's id, which the test wants to see
    // as well.
    actions.cancelScan = [this](QString jobId) { cancelled.push_back(jobId); };
    actions.continueSearch = record("continueSearch");
    actions.extendScan = record("extendScan");
    actions.rereadNames = record("rereadNames");
    actions.searchNameless = record("searchNameless");
    actions.pausePreparation = record("pausePreparation");
    actions.stopWaitingForSource = record("stopWaitingForSource");
    actions.prepareAll = record("prepareAll");
    actions.chooseHealthyFolder = record("chooseHealthyFolder");
    actions.retryRecordings = record("retryRecordings");
    card = std::make_unique<app::SearchProgressCard>(model, actions, power);
    return *card;
  }

  // Replaces the whole job list by one scan. A hundred basis points are one percent, so the
  // default of 5'000 is half the disk. The error code is set in each state; the failed scan uses
  // it for its message.
  void scan(std::string state, std::string phase = "full_hash_and_braw_scan", int64_t basisPoints = 5'000,
            bool resumable = false) {
    auto status = searchScan(std::move(state), basisPoints, std::move(phase));
    status.resumable = resumable;
    status.errorCode = "source_disconnected";
    model.setPhysicalScanJobs({status});
  }
  void catalog(std::string state) { model.setSimpleCatalog(searchCatalog(std::move(state))); }
  void carve(std::string state) { model.setSimpleCarve(searchCarve(std::move(state))); }
  // Scan, names and nameless files are all complete: the state in which the search line has
  // nothing left to ask.
  void finished() {
    scan("completed");
    catalog("completed");
    carve("completed");
  }
};

TEST(SearchProgressCard, SearchLineFollowsTheSearchStateAndEachButtonCallsItsOperationOnce) {
  struct Row {
    const char* name;
    std::function<void(Fixture&)> set;
    const char* title;
    const char* button;  // nullptr: none
    const char* operation;
  };
  // The cases build on each other: a finished scan without a catalog asks to read the names again,
  // and with a finished catalog it asks for the nameless files. With nothing set, the names-only
  // line appears. "Ga door" occurs twice with a different operation: continueSearch for a paused
  // scan, extendScan for one that reached its limit.
  const Row rows[] = {
      {"scanning", [](Fixture& f) { f.scan("running"); }, "Deze schijf wordt doorzocht", "Stop voorlopig", "cancel"},
      {"nameless running", [](Fixture& f) { f.carve("running"); }, "Deze schijf wordt doorzocht", nullptr, nullptr},
      {"reading names", [](Fixture& f) { f.catalog("running"); }, "Deze schijf wordt doorzocht", nullptr, nullptr},
      {"failed", [](Fixture& f) { f.scan("failed"); }, "Het zoeken stopte voordat de hele schijf was gelezen",
       "Probeer het opnieuw", "continueSearch"},
      {"paused", [](Fixture& f) { f.scan("cancelled", "x", 10, true); },
       "Het zoeken is stilgezet voordat de hele schijf was gelezen", "Ga door", "continueSearch"},
      {"names only", [](Fixture&) {}, "Alleen de namen op deze schijf zijn gelezen", "Lees de hele schijf",
       "continueSearch"},
      {"limit reached", [](Fixture& f) { f.scan("completed", "completed_partial"); },
       "Op deze schijf staat meer dan één zoektocht kon opsommen", "Ga door", "extendScan"},
      {"names to read again", [](Fixture& f) { f.scan("completed"); },
       "De namen op deze schijf moeten opnieuw worden gelezen", "Lees ze opnieuw", "rereadNames"},
      {"nameless not searched", [](Fixture& f) { f.scan("completed"); f.catalog("completed"); },
       "Er is nog niet gezocht naar bestanden die hun naam kwijt zijn", "Zoek ze", "searchNameless"},
  };
  for (const Row& row : rows) {
    // A new fixture for each case, so the recorded calls and the model's state come from this row
    // alone.
    Fixture f;
    row.set(f);
    app::SearchProgressCard& card = f.make();
    EXPECT_TRUE(card.shown()) << row.name;
    EXPECT_EQ(card.searchLine().title(), app::localized(row.title)) << row.name;
    // While names are read or nameless files are searched there is no button at all, so there is
    // nothing to click and the loop goes on.
    if (!row.button) {
      EXPECT_TRUE(card.searchLine().buttonTexts().isEmpty()) << row.name;
      continue;
    }
    ASSERT_EQ(card.searchLine().buttonTexts(), QStringList{app::localized(row.button)}) << row.name;
    card.searchLine().button(app::localized(row.button))->click();
    // Stopping is checked by the id it was given; the other operations take no argument and are
    // checked by their count.
    if (std::string(row.operation) == "cancel") {
      EXPECT_EQ(f.cancelled, std::vector<QString>{QStringLiteral("scan-1")});
    } else {
      EXPECT_EQ(f.calls, (std::map<std::string, int>{{row.operation, 1}})) << row.name;
    }
  }
  // The failed search's note is the scan's own message.
  Fixture f;
  f.scan("failed");
  // make() has to run here first, as the next line reads the card it leaves in the fixture.
  EXPECT_FALSE(f.make().searchLine().note().isEmpty());
  EXPECT_NE(f.card->searchLine().note(), app::localized("Ga door om de opnamen te vinden die nog ontbreken."));
}

TEST(SearchProgressCard, StopDoesNothingOnceTheScanLeftRunning) {
  Fixture f;
  f.scan("running");
  app::SearchProgressCard& card = f.make();
  QPushButton* stop = card.searchLine().button(app::localized("Stop voorlopig"));
  ASSERT_NE(stop, nullptr);
  // Between the request to stop and the end of the scan the line still shows its button, so a
  // second click is possible and must not cancel again.
  f.scan("cancelling");  // the line stays (still scanning); the scan no longer runs
  // The same pointer shows that the button was kept and not made anew, which is also what makes
  // the click below valid.
  ASSERT_EQ(card.searchLine().button(app::localized("Stop voorlopig")), stop);
  stop->click();
  EXPECT_TRUE(f.cancelled.empty());
}

TEST(SearchProgressCard, CollapsesWhenTheSearchIsFinishedAndPreparationIdle) {
  Fixture f;
  f.finished();
  app::SearchProgressCard& card = f.make();
  card.resize(800, 400);
  // Shown, so that the checks find the card collapsed by its own doing and not merely because its
  // window was not opened.
  card.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(card.shown());
  EXPECT_TRUE(card.body().isHidden()) << "invisible, and so hidden from assistive technology";
  // Hiding the body alone could leave an empty strip in the page; a maximum height of 0 takes the
  // space away too.
  EXPECT_EQ(card.maximumHeight(), 0);
  EXPECT_EQ(card.rows().size(), 3u) << "the step rows are still built";
  EXPECT_EQ(card.powerNotice(), nullptr);

  // Preparation running: the preparation line first, without a divider.
  f.model.sceneAnalysis().setRunning(true);
  EXPECT_TRUE(card.shown());
  EXPECT_TRUE(card.searchLine().isHidden());
  // The divider separates the preparation line from the search line above it. That line is hidden
  // here, so there is nothing to separate.
  EXPECT_FALSE(card.preparationDividerShown());
  EXPECT_EQ(card.preparationLine().title(), app::localized("Je Blackmagic RAW-opnamen worden klaargemaakt"));
  // The action is only recorded, so the preparation keeps running and the checks that follow still
  // see it at work.
  card.preparationLine().button(app::localized("Pauzeer"))->click();
  EXPECT_NE(card.powerNotice(), nullptr) << "long work runs: the battery warning is placed";
  // Running and waiting for the disk: the waiting texts.
  f.model.sceneAnalysis().setWaitingForSource(true);
  EXPECT_EQ(card.preparationLine().title(), app::localized("Wachten op je schijf…"));
  card.preparationLine().button(app::localized("Stop met wachten"))->click();
  EXPECT_EQ(f.calls, (std::map<std::string, int>{{"pausePreparation", 1}, {"stopWaitingForSource", 1}}));
  // Both flags go back to false before the card is expected to collapse again and to remove the
  // battery warning.
  f.model.sceneAnalysis().setWaitingForSource(false);
  f.model.sceneAnalysis().setRunning(false);
  EXPECT_FALSE(card.shown());
  EXPECT_EQ(card.powerNotice(), nullptr);
}

TEST(SearchProgressCard, WaitingRecordingsAndIssues) {
  Fixture f;
  f.scan("completed");
  f.catalog("completed");
  // The scan's status is copied, given one recording of 24 frames and set again. That recording is
  // not prepared yet, which is what brings up the waiting line.
  helper_protocol::HelperPhysicalScanStatusResponse status = f.model.physicalScanJobs().front();
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 3;
  group.frameCount = 24;
  status.groups = std::vector{group};
  f.model.setPhysicalScanJobs({status});
  app::SearchProgressCard& card = f.make();
  // The nameless files were not searched, so the search line is shown as well and the divider
  // stands between the two.
  EXPECT_TRUE(card.preparationDividerShown());
  EXPECT_EQ(card.preparationLine().title(), app::localized("Blackmagic RAW-opnamen wachten om te worden klaargemaakt"));
  card.preparationLine().button(app::localized("Ga door"))->click();
  EXPECT_EQ(f.calls["prepareAll"], 1);
  // The three steps of the search and a fourth for the preparation, now that there is a recording
  // to prepare.
  EXPECT_EQ(card.rows().size(), 4u);

  f.model.sceneAnalysis().setIssues({QStringLiteral("a")});
  EXPECT_TRUE(card.issuesShown());
  EXPECT_EQ(card.issuesLine().title(), app::localized("%@ Blackmagic RAW-opname kon niet worden klaargemaakt", QStringLiteral("1")));
  // The number comes from the length of the list of issues: one takes the singular text, three the
  // plural.
  f.model.sceneAnalysis().setIssues({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  EXPECT_EQ(card.issuesLine().title(), app::localized("%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt", QStringLiteral("3")));
  card.issuesLine().button(app::localized("Kies een map…"))->click();
  card.issuesLine().button(app::localized("Probeer het opnieuw"))->click();
  EXPECT_EQ(f.calls["chooseHealthyFolder"], 1);
  EXPECT_EQ(f.calls["retryRecordings"], 1);
  f.model.sceneAnalysis().setRunning(true);
  EXPECT_FALSE(card.issuesShown()) << "no issues line while preparation runs";
  // Preparation is stopped again first, so that the last check depends on the scan alone.
  f.model.sceneAnalysis().setRunning(false);
  f.scan("running");
  EXPECT_FALSE(card.issuesShown()) << "nor while the scan is not complete";
}

TEST(SearchProgressCard, APollMovingOnlyTheScanRedrawsOnlyItsRow) {
  Fixture f;
  f.catalog("completed");
  f.scan("running", "full_hash_and_braw_scan", 4'000);
  app::SearchProgressCard& card = f.make();
  const auto rows = card.rows();
  ASSERT_EQ(rows.size(), 3u);
  // The counters are read before the poll because building the card has already drawn the rows;
  // only the difference says something about the poll.
  std::vector<int> before;
  for (const SearchStepRow* row : rows) before.push_back(row->redraws());
  const int lineChanges = card.searchLine().changes();
  // From 4'000 to 4'200 basis points, with the state and phase unchanged: the figure goes to 42%
  // and the wording of the search line has no reason to change.
  f.scan("running", "full_hash_and_braw_scan", 4'200);
  EXPECT_EQ(rows[1]->step().figure, QStringLiteral("42%"));
  EXPECT_EQ(rows[0]->redraws(), before[0]);
  EXPECT_EQ(rows[1]->redraws(), before[1] + 1);
  EXPECT_EQ(rows[2]->redraws(), before[2]);
  EXPECT_EQ(card.searchLine().changes(), lineChanges) << "the search line is untouched";
  // Compares the pointers, so a row that was replaced by an equal one would be noticed.
  EXPECT_EQ(card.rows(), rows) << "rows are kept, not rebuilt";
}

// "Zoek ze" and the list's retry, against a scripted helper: an earlier pass of the disk is taken
// over and none started; with none listed, one is started.
TEST(SimpleSearchNamelessFiles, TakesOverAnEarlierPassElseStartsOne) {
  using Op = hp::Operation;
  // A pass on the disk the fixture scans, told apart by its number: 40 is found already running,
  // 41 is the one that gets started.
  auto pass = [](int n, const char* state) {
    hp::HelperFileCarveStatusResponse c;
    c.carveId = processHelperId(n);
    c.physicalDeviceIdentitySha256 = kScanDisk;
    c.state = state;
    c.phase = "carving";
    return hp::HelperFileCarveStatusResponse::make(c);
  };
  {
    HelperJobsFixture t;
    t.diskReady();
    t.helperVerified();
    // A failure left from before, to see that following a pass clears it.
    t.f.model->setSimpleCarveIssue(QStringLiteral("earlier failure"));
    // The reply lists a running pass. No reply is scripted for starting one, as none should be
    // asked for.
    t.helper.say(Op::listFileCarves, helperJson(hp::HelperFileCarveListResponse::make({pass(40, "running")})));
    t.complete(app::simpleSearchNamelessFiles(*t.f.model));
    EXPECT_FALSE(t.f.model->simpleCarveIssue());
    ASSERT_TRUE(t.f.model->simpleCarve());
    EXPECT_EQ(t.f.model->simpleCarve()->carveId, processHelperId(40));
    EXPECT_EQ(t.asked(Op::startFileCarve), 0) << "the earlier pass is followed, not started again";
    // Following a pass leaves a task that polls it. It is cancelled before the fixture goes out of
    // scope at the end of this block.
    t.f.model->simpleCarvePollTask().cancel();
  }
  HelperJobsFixture t;
  t.diskReady();
  t.helperVerified();
  // Same steps with an empty list: now a start has to be asked for, exactly once, and the model
  // follows the pass named in that reply.
  t.helper.say(Op::listFileCarves, helperJson(hp::HelperFileCarveListResponse::make({})));
  t.helper.say(Op::startFileCarve, helperJson(pass(41, "preparing")));
  t.complete(app::simpleSearchNamelessFiles(*t.f.model));
  EXPECT_EQ(t.asked(Op::startFileCarve), 1);
  ASSERT_TRUE(t.f.model->simpleCarve());
  EXPECT_EQ(t.f.model->simpleCarve()->carveId, processHelperId(41));
  t.f.model->simpleCarvePollTask().cancel();
}

}  // namespace search_progress_card_cases
}  // namespace
}  // namespace app_test
