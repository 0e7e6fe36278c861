// The main window's content offscreen: the new-job page's start button and picker, the root
// view's two interfaces, its sidebar bound both ways to the model's selection, the detail by
// selection, and the error alert.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/jobs/file_selection_row.h"
#include "app/views/jobs/new_job_view.h"
#include "app/views/jobs/physical_device_selection_view.h"
#include "app/views/jobs/root_view.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/work/jobs/new_job_form.h"
#include "app/model/app_model.h"
#include "app/shell/window/application.h"
#include "app/shell/window/desktop_app.h"
#include "app/shell/window/main_window.h"
#include "app/views/wizard/simple_recovery_view.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace root_views_cases {

using app::NewJobSourceSelection;
using app::StartBlock;
using Kind = NewJobSourceSelection;

// The counter is taken by reference and stays a reference in the coroutine frame, so it must
// outlive the task.
app::Task<void> counted(int& count) {
  ++count;
  co_return;
}

// A model with the engine located (or not) and the page's operations counted.
struct Page {
  // Members are initialised in the order they are declared, so settings and scheduler have to stay
  // above the model, whose initialiser uses both.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  int refreshes = 0;
  int fileJobs = 0;
  int scans = 0;
  int resets = 0;

  // The lambdas capture this, so the page must stay in place and outlive any view given these
  // actions. The two choosers do nothing, and tests set the URLs on the model themselves;
  // resetForm calls the real function, so the clear button is tested with its true effect.
  app::NewJobActions actions() {
    app::NewJobActions a;
    a.refreshDevices = [this](app::AppModel&) { return counted(refreshes); };
    a.createAndRun = [this](app::AppModel&) { return counted(fileJobs); };
    a.startPhysicalScan = [this](app::AppModel&) { return counted(scans); };
    a.chooseSource = [](app::AppModel&) {};
    a.chooseReference = [](app::AppModel&) {};
    a.resetForm = [](app::AppModel& m) { app::resetForm(m); };
    return a;
  }
  // Returns a view without a parent, so the caller owns it: tests delete it or hold it in a
  // unique_ptr, and Root passes it to the root view.
  app::NewJobView* view() { return new app::NewJobView(model, false, [](const std::filesystem::path&) {}, actions()); }
};

// Only the fields these tests need are set. Lists of jobs are passed newest first throughout, for
// example b at 2 before a at 1, so the expected rows match both the given order and the order by
// time.
app::LocalJobStatusReport job(const std::string& id, int64_t updated, app::LocalJobState state = app::LocalJobState::running) {
  app::LocalJobStatusReport report;
  report.jobDirectory = "/work/jobs/" + id;
  report.snapshot.jobId = id;
  report.snapshot.state = state;
  report.snapshot.updatedAtUnixMilliseconds = updated;
  return report;
}

// Only builds a URL from the path and does not touch the disk, so the clips and images named in
// these tests need not exist.
QUrl file(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

// Checks the rule function and the button against the same table: the button may be pressed only
// when startBlock gives none.
TEST(NewJobView, TheStartButtonFollowsTheFirstRuleThatHolds) {
  struct Case {
    const char* name;
    bool creating, starting, engine;
    Kind kind;
    bool disk, source, workspace;
    StartBlock expected;
  };
  // Most rows hold several facts at once to pin down the order of the rules. The first is
  // creating, starting and without an engine, and must still give creating. "No disk chosen" has a
  // source and a workspace, which do not help a disk scan, and "disk ready" has neither and is not
  // blocked.
  const Case cases[] = {
      {"creating first", true, true, false, Kind::regularFile, false, false, false, StartBlock::creating},
      {"starting a scan", false, true, false, Kind::physicalDevice, false, false, false, StartBlock::startingScan},
      {"no engine, disk chosen", false, false, false, Kind::physicalDevice, true, false, false, StartBlock::noEngine},
      {"no engine, file ready", false, false, false, Kind::regularFile, false, true, true, StartBlock::noEngine},
      {"no engine, image ready", false, false, false, Kind::forensicImage, false, true, true, StartBlock::noEngine},
      {"no disk chosen", false, false, true, Kind::physicalDevice, false, true, true, StartBlock::noDiskChosen},
      {"no source file", false, false, true, Kind::regularFile, true, false, true, StartBlock::fileBlocked},
      {"no workspace", false, false, true, Kind::forensicImage, true, true, false, StartBlock::fileBlocked},
      {"disk ready", false, false, true, Kind::physicalDevice, true, false, false, StartBlock::none},
      {"file ready", false, false, true, Kind::regularFile, false, true, true, StartBlock::none},
  };
  for (const Case& c : cases) {
    // A new page for each row keeps one case's state out of the next. The view is made before the
    // model is changed, so the button has to follow the changes and not just read the model when
    // built.
    Page p;
    app::NewJobView* view = p.view();
    p.model.setIsCreating(c.creating);
    p.model.setIsStartingPhysicalScan(c.starting);
    if (c.engine) p.model.setEngineDescriptor(app::EngineDescriptor{});
    p.model.setSourceSelection(c.kind);
    if (c.disk) p.model.setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('a')));
    if (c.source) p.model.setSourceURL(file("/clips/A001.braw"));
    if (c.workspace) p.model.setWorkspaceURL(file("/work/space"));
    EXPECT_EQ(app::startBlock(p.model), c.expected) << c.name;
    EXPECT_EQ(view->startButton().isEnabled(), c.expected == StartBlock::none) << c.name;
    // Either kind of running start shows the progress and empties the button's label; otherwise
    // the label depends on the kind alone, even when the button is disabled.
    const bool busy = c.creating || c.starting;
    // The page is never shown on screen, so isVisible() would be false throughout.
    // isVisibleTo(view) asks whether the widget would show if the page did.
    EXPECT_EQ(view->startProgress().isVisibleTo(view), busy) << c.name;
    const QString label = busy ? QString()
                          : c.kind == Kind::physicalDevice ? app::localized("Start veilige scan")
                                                            : app::localized("Scan bron");
    EXPECT_EQ(view->startButton().text(), label) << c.name;
    // The checks above are EXPECTs, which do not leave the loop, so this line is reached even
    // after a failure. The view goes before the model it watches.
    delete view;
  }
}

// One view and one button serve both presses, so the operation must be picked from the model at
// each press and not fixed when the view was built.
TEST(NewJobView, TheStartReadsTheKindAtThePress) {
  Page p;
  std::unique_ptr<app::NewJobView> view(p.view());
  p.model.setEngineDescriptor(app::EngineDescriptor{});
  // The model starts on a physical disk, so an engine and a chosen disk are enough to enable the
  // button.
  p.model.setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('a')));
  view->startButton().click();
  EXPECT_EQ(p.scans, 1);
  EXPECT_EQ(p.fileJobs, 0);
  // The chosen disk no longer counts after this switch. Source and workspace must both be set,
  // because click() does nothing on a disabled button.
  p.model.setSourceSelection(Kind::forensicImage);
  p.model.setSourceURL(file("/images/card.dd"));
  p.model.setWorkspaceURL(file("/work/space"));
  view->startButton().click();
  // The scan count must stay at 1: the second press runs the file job instead of the scan, not in
  // addition to it.
  EXPECT_EQ(p.scans, 1);
  EXPECT_EQ(p.fileJobs, 1);
}

TEST(NewJobView, OnlyASwitchToADiskRefreshesTheDisks) {
  Page p;  // the model starts on a physical disk: showing the page asks for nothing
  std::unique_ptr<app::NewJobView> view(p.view());
  EXPECT_EQ(p.refreshes, 0);
  EXPECT_TRUE(view->deviceSelection().isVisibleTo(view.get()));
  EXPECT_FALSE(view->sourceRow().isVisibleTo(view.get()));
  EXPECT_FALSE(view->clearButton().isVisibleTo(view.get()));
  EXPECT_FALSE(view->blocker().isVisibleTo(view.get())) << "no blocker for a disk";

  struct Step {
    Kind kind;
    int refreshes;
  };
  // The counts are running totals. The third step comes from an image to a disk and makes 1; the
  // fourth presses the disk again, which is no switch, and stays at 1; the last comes back from a
  // file and makes 2.
  const Step steps[] = {{Kind::regularFile, 0}, {Kind::forensicImage, 0}, {Kind::physicalDevice, 1},
                        {Kind::physicalDevice, 1}, {Kind::regularFile, 1}, {Kind::physicalDevice, 2}};
  for (const Step& step : steps) {
    view->kindButton(step.kind).click();
    EXPECT_EQ(p.model.sourceSelection(), step.kind);
    // Pressing the kind that is already on must leave it on, which the repeated disk step covers.
    EXPECT_TRUE(view->kindButton(step.kind).isChecked());
    EXPECT_EQ(p.refreshes, step.refreshes) << app::id(step.kind);
  }
}

// A screen reader turns a kind on through its accessible toggle action, which emits no click:
// the kind still changes.
TEST(NewJobView, AKindTurnedOnThroughItsAccessibleActionIsChosen) {
  Page p;
  std::unique_ptr<app::NewJobView> view(p.view());
  // The model starts on the disk, so the disk comes last; that way each of the three toggles is a
  // real change.
  for (const Kind kind : {Kind::forensicImage, Kind::regularFile, Kind::physicalDevice}) {
    // Both pointers are used just below, so they are checked with ASSERT, which leaves the test on
    // null.
    QAccessibleInterface* segment = QAccessible::queryAccessibleInterface(&view->kindButton(kind));
    ASSERT_NE(segment, nullptr);
    ASSERT_NE(segment->actionInterface(), nullptr);
    segment->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(p.model.sourceSelection(), kind) << app::id(kind);
  }
}

TEST(NewJobView, TheFileKindsShowTheirRowBlockerAndFootnote) {
  Page p;
  std::unique_ptr<app::NewJobView> view(p.view());
  // Taken while the disk is still chosen, to compare with the file kinds' footnote later.
  const QString diskNote = view->footnote().text();
  p.model.setSourceSelection(Kind::regularFile);
  EXPECT_EQ(view->sourceRow().titleLabel()->text(), app::localized("Beschadigd BRAW-bestand"));
  EXPECT_TRUE(view->clearButton().isVisibleTo(view.get()));
  EXPECT_TRUE(view->blocker().isVisibleTo(view.get()));
  EXPECT_EQ(view->blocker().objectName(), "file-job-blocker");
  // With neither source nor workspace set, the blocker names the source first. Once the source is
  // set below, it names the workspace, and with both set it goes away.
  EXPECT_EQ(view->blockerText().text(), app::localized("Kies eerst een bronbestand."));
  const QString fileNote = view->footnote().text();
  EXPECT_NE(fileNote, diskNote);

  p.model.setSourceSelection(Kind::forensicImage);
  EXPECT_EQ(view->sourceRow().titleLabel()->text(), app::localized("Forensische schijfimage"));
  EXPECT_EQ(view->sourceRow().accessibleName(), app::localized("Forensische schijfimage"))
      << "a screen reader tells the rows' choices apart by the row's name";
  EXPECT_EQ(view->footnote().text(), fileNote) << "the same sentence for both file kinds";
  p.model.setSourceURL(file("/images/card.dd"));
  EXPECT_EQ(view->sourceRow().path(), QStringLiteral("/images/card.dd"));
  EXPECT_EQ(view->blockerText().text(), app::localized("De werkmap is nog niet beschikbaar."));
  p.model.setWorkspaceURL(file("/work/space"));
  EXPECT_FALSE(view->blocker().isVisibleTo(view.get()));

  // The notice is shown as the model wrote it.
  EXPECT_FALSE(view->notice().isVisibleTo(view.get()));
  p.model.setNotice(QStringLiteral("Job aangemaakt: abc"));
  EXPECT_TRUE(view->notice().isVisibleTo(view.get()));
  EXPECT_EQ(view->noticeText().text(), QStringLiteral("Job aangemaakt: abc"));

  // "Wis keuze" empties the form back to a BRAW file and drops the notice and the disk.
  p.model.setReferenceURL(file("/clips/ok.braw"));
  // A disk is set although a file kind is chosen, so that the clear button has one to drop.
  p.model.setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('b')));
  view->clearButton().click();
  EXPECT_EQ(p.model.sourceSelection(), Kind::regularFile);
  EXPECT_EQ(view->sourceRow().shownText(), app::localized("Niet geselecteerd"));
  EXPECT_EQ(view->referenceRow().shownText(), app::localized("Niet geselecteerd"));
  EXPECT_FALSE(view->notice().isVisibleTo(view.get()));
  EXPECT_FALSE(p.model.selectedPhysicalDeviceIdentity());
}

TEST(NewJobView, TheReferencePartStartsClosedOnEachNewPage) {
  Page p;
  std::unique_ptr<app::NewJobView> view(p.view());
  EXPECT_FALSE(view->referenceContent().isVisibleTo(view.get()));
  view->referenceToggle().click();
  EXPECT_TRUE(view->referenceContent().isVisibleTo(view.get()));
  // The new page is built over the same model before the old one, still open, is destroyed. It
  // starts closed, so being open is a state of the view and not of the model.
  view.reset(p.view());
  EXPECT_FALSE(view->referenceContent().isVisibleTo(view.get()));
}

// A root view whose wizard, job detail and new-job page are plain labels naming what they are.
struct Root {
  // The page comes first because the model reference below binds to its member. This struct's
  // refreshes counts job list refreshes, apart from the page's own count of disk refreshes.
  Page page;
  app::AppModel& model = page.model;
  int refreshes = 0;
  int wizards = 0;
  int newJobPages = 0;
  // Declared last so that it is destroyed first, while the model and the counters its parts refer
  // to still exist.
  std::unique_ptr<app::RootView> view;

  Root() { make(); }
  // A new view over the model as it stands.
  void make() {
    // The old view goes first, so two root views never watch the model together. The counters are
    // left as they are; a test that counts pages of the new view must zero them itself.
    view.reset();
    app::RootViewParts parts;
    // The parts are factories, not widgets, so counting their calls shows when and how often the
    // root view builds each page.
    parts.wizard = [this](app::AppModel&) {
      ++wizards;
      return new QLabel(QStringLiteral("wizard"));
    };
    // The label carries the id, which lets detailText() tell which job the detail was made for.
    parts.jobDetail = [](app::AppModel&, const QString& id) { return new QLabel(QStringLiteral("job ") + id); };
    // This one hands over a real NewJobView and not a label, so detailText() is empty while it
    // shows and tests recognise it by a cast.
    parts.newJob = [this](app::AppModel&) {
      ++newJobPages;
      return page.view();
    };
    parts.refreshJobs = [this](app::AppModel&) { return counted(refreshes); };
    view = std::make_unique<app::RootView>(model, std::move(parts));
  }
  // Gives an empty string when the detail is not itself a label, since qobject_cast then yields
  // null.
  QString detailText() const {
    auto* label = qobject_cast<QLabel*>(view->detailWidget());
    return label != nullptr ? label->text() : QString();
  }
  // Reads the selected rows and not the current index, because a list can have a current row with
  // nothing selected. No selection gives nullopt.
  std::optional<int> highlighted() const {
    const QModelIndexList rows = view->list().selectionModel()->selectedIndexes();
    if (rows.isEmpty()) return std::nullopt;
    return rows.front().row();
  }
  // Goes through the selection model instead of sending a mouse event, so it needs no laid-out or
  // visible list. ClearAndSelect replaces the former choice, leaving one row selected.
  void click(int row) {
    QListView& list = view->list();
    list.selectionModel()->setCurrentIndex(view->rows().index(row), QItemSelectionModel::ClearAndSelect);
  }
};

TEST(RootView, TheModeChoosesTheWizardOrTheSplitAndKeepsTheSelection) {
  Root r;
  EXPECT_TRUE(r.view->showsWizard());
  EXPECT_EQ(r.wizards, 1);
  EXPECT_FALSE(r.view->refreshButton().isVisibleTo(r.view.get()));
  r.model.setJobs({job("b", 2), job("a", 1)});
  r.model.setSelection(app::AppModel::Selection::newJob());
  EXPECT_EQ(r.newJobPages, 0) << "the split view waits until the advanced mode first shows";
  r.model.setAdvancedMode(true);
  // The page is built by the first switch to the advanced mode, and the selection set before that
  // switch decides what it shows.
  EXPECT_EQ(r.newJobPages, 1);
  EXPECT_FALSE(r.view->showsWizard());
  EXPECT_TRUE(r.view->refreshButton().isVisibleTo(r.view.get()));
  // Jobs sit below "Nieuwe diagnose" and the heading, so the first job is row 2 and this is row 3,
  // the older job a.
  r.click(app::SidebarListModel::firstJobRow + 1);
  EXPECT_EQ(r.model.selection(), app::AppModel::Selection::job(QStringLiteral("a")));
  EXPECT_EQ(r.detailText(), "job a");
  // Going to the wizard and back must lose nothing: the selection, its detail and the highlighted
  // row are all checked again after the return.
  r.model.setAdvancedMode(false);
  EXPECT_TRUE(r.view->showsWizard());
  r.model.setAdvancedMode(true);
  EXPECT_EQ(r.wizards, 1) << "the wizard's page is made once";
  EXPECT_EQ(r.model.selection(), app::AppModel::Selection::job(QStringLiteral("a")));
  EXPECT_EQ(r.detailText(), "job a");
  EXPECT_EQ(r.highlighted(), app::SidebarListModel::firstJobRow + 1);
}

// A view made while the model is already in the advanced mode shows the split at once, with the
// model's choice highlighted and its detail, and makes no wizard page.
TEST(RootView, MadeInTheAdvancedModeShowsTheSplitWithTheSelection) {
  Root r;
  r.model.setAdvancedMode(true);
  r.model.setJobs({job("b", 2), job("a", 1)});
  r.model.setSelection(app::AppModel::Selection::job(QStringLiteral("a")));
  // The constructor of Root has already made a view in the simple mode and counted its wizard, so
  // the count restarts here.
  r.wizards = 0;
  r.make();
  EXPECT_FALSE(r.view->showsWizard());
  EXPECT_EQ(r.wizards, 0);
  EXPECT_EQ(r.detailText(), "job a");
  EXPECT_EQ(r.highlighted(), app::SidebarListModel::firstJobRow + 1);
}

TEST(RootView, TheSidebarAndTheModelSelectionFollowEachOther) {
  Root r;
  r.model.setAdvancedMode(true);
  // Checks the list model's consistency at each change it signals during the test. In Warning mode
  // a broken rule is written to Qt's log and does not end the run.
  QAbstractItemModelTester tester(&r.view->rows(), QAbstractItemModelTester::FailureReportingMode::Warning);
  // No jobs: the heading and "Nieuwe diagnose" only; the heading is no choice.
  ASSERT_EQ(r.view->rows().rowCount(), 2);
  EXPECT_EQ(r.view->rows().index(0).data().toString(), app::localized("Nieuwe diagnose"));
  EXPECT_EQ(r.view->rows().index(1).data().toString(), app::localized("Jobs"));
  EXPECT_FALSE(r.view->rows().flags(r.view->rows().index(1)) & Qt::ItemIsSelectable);
  EXPECT_EQ(r.view->detail(), app::RootView::Detail::newJob);
  EXPECT_NE(qobject_cast<app::NewJobView*>(r.view->detailWidget()), nullptr);

  r.model.setJobs({job("c", 3), job("b", 2), job("a", 1)});
  // The two fixed rows plus three jobs; c, b and a are then rows 2, 3 and 4, the numbers used in
  // the steps below.
  ASSERT_EQ(r.view->rows().rowCount(), 5);
  EXPECT_EQ(r.view->rows().index(2).data(app::JobListModel::JobIdRole).toString(), "c");

  // What must hold after an act: the model's selection, the highlighted row and the kind of
  // detail. They are separate because they can differ, as with an unknown job, which is selected
  // but has no row.
  struct Step {
    const char* name;
    std::function<void()> act;
    std::optional<app::AppModel::Selection> selection;
    std::optional<int> row;
    app::RootView::Detail detail;
  };
  using S = app::AppModel::Selection;
  // The steps run in sequence on one view, each starting where the last one ended, so their order
  // matters. Emptying the list clears the model's selection and falls back to the new-job page
  // with no row highlighted. An unknown id stays selected in the model and gives the not-found
  // detail.
  const Step steps[] = {
      {"the list picks a job", [&] { r.click(3); }, S::job(QStringLiteral("b")), 3, app::RootView::Detail::job},
      {"the model picks a job", [&] { r.model.setSelection(S::job(QStringLiteral("a"))); }, S::job(QStringLiteral("a")), 4,
       app::RootView::Detail::job},
      {"the list picks a new job", [&] { r.click(0); }, S::newJob(), 0, app::RootView::Detail::newJob},
      {"the model picks a job again", [&] { r.model.setSelection(S::job(QStringLiteral("c"))); }, S::job(QStringLiteral("c")),
       2, app::RootView::Detail::job},
      {"the list is emptied", [&] { r.view->list().selectionModel()->clearSelection(); }, std::nullopt, std::nullopt,
       app::RootView::Detail::newJob},
      {"the model names an unknown job", [&] { r.model.setSelection(S::job(QStringLiteral("gone"))); },
       S::job(QStringLiteral("gone")), std::nullopt, app::RootView::Detail::notFound},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(r.model.selection(), step.selection) << step.name;
    EXPECT_EQ(r.highlighted(), step.row) << step.name;
    EXPECT_EQ(r.view->detail(), step.detail) << step.name;
  }
  // The last step left the not-found placeholder, which must hold at least one label.
  EXPECT_NE(r.view->detailWidget()->findChild<QLabel*>(), nullptr);
}

TEST(RootView, AJobThatLeavesTheListShowsThePlaceholderAndKeepsTheSelection) {
  Root r;
  r.model.setAdvancedMode(true);
  r.model.setJobs({job("b", 2), job("a", 1)});
  r.model.setSelection(app::AppModel::Selection::job(QStringLiteral("a")));
  // Kept to compare addresses: an update that still contains the job must not replace its detail
  // widget.
  QWidget* shown = r.view->detailWidget();
  // A poll of another job changes rows in place and keeps the detail.
  r.model.setJobs({job("a", 3), job("b", 2)});
  EXPECT_EQ(r.view->detailWidget(), shown);
  // Job a moved from row 3 to row 2 when its time rose to 3, and the highlight must follow the
  // job, not the row number.
  EXPECT_EQ(r.highlighted(), app::SidebarListModel::firstJobRow);
  r.model.setJobs({job("b", 2)});
  EXPECT_EQ(r.view->detail(), app::RootView::Detail::notFound);
  // Removing the selected row also empties the list's selection. That must not reach the model as
  // a choice, unlike clearSelection() in the test above, or the job could not come back by itself.
  EXPECT_EQ(r.model.selection(), app::AppModel::Selection::job(QStringLiteral("a")));
  EXPECT_EQ(r.highlighted(), std::nullopt);
  // The job returns and nothing selects it again: the kept selection alone brings back its detail
  // and highlight.
  r.model.setJobs({job("a", 4), job("b", 2)});
  EXPECT_EQ(r.detailText(), "job a");
  EXPECT_EQ(r.highlighted(), app::SidebarListModel::firstJobRow);
}

TEST(RootView, RefreshPressesAndTheStartUpIndicator) {
  Root r;
  r.model.setAdvancedMode(true);
  r.view->refreshButton().click();
  r.view->refreshButton().click();
  EXPECT_EQ(r.refreshes, 2) << "each press starts its own refresh";
  EXPECT_FALSE(r.view->bootstrapIndicator().isVisibleTo(r.view.get()));
  // Back to the wizard before the start-up begins, since the indicator has to show in both modes.
  r.model.setAdvancedMode(false);
  r.model.setIsBootstrapping(true);
  EXPECT_TRUE(r.view->bootstrapIndicator().isVisibleTo(r.view.get())) << "over the wizard as well";
  r.model.setIsBootstrapping(false);
  EXPECT_FALSE(r.view->bootstrapIndicator().isVisibleTo(r.view.get()));
}

TEST(RootView, TheAlertShowsTheErrorAndAnyDismissalClearsIt) {
  enum class Dismissal { button, escape, close };
  // Each way of dismissing gets its own root, so none depends on what an earlier one left behind.
  for (Dismissal dismissal : {Dismissal::button, Dismissal::escape, Dismissal::close}) {
    Root r;
    // The view is really shown here, because the box is checked with isVisible() and takes a key
    // press.
    r.view->show();
    EXPECT_EQ(r.view->alert().box(), nullptr);
    r.model.setGlobalError(QStringLiteral("Jobs konden niet worden geladen: leesfout"));
    QMessageBox* box = r.view->alert().box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->windowTitle(), app::localized("Reelkeep"));
    EXPECT_EQ(box->text(), QStringLiteral("Jobs konden niet worden geladen: leesfout"));
    // Must be exactly one, as front() below needs a button. A message box with a single button
    // also uses it as its escape button, which is what lets Escape and closing dismiss it.
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), app::localized("Sluiten"));
    // A new error replaces the text of the open alert.
    r.model.setGlobalError(QStringLiteral("Tweede fout"));
    // The same box has to stay open, so a second error does not stack another alert on the first.
    EXPECT_EQ(r.view->alert().box(), box);
    EXPECT_EQ(box->text(), QStringLiteral("Tweede fout"));
    switch (dismissal) {
      case Dismissal::button:
        box->buttons().front()->click();
        break;
      case Dismissal::escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      case Dismissal::close:
        box->close();
        break;
    }
    // Dismissing the box must reach the model too; an error left there would no longer match what
    // is shown.
    EXPECT_FALSE(r.model.globalError()) << int(dismissal);
    EXPECT_EQ(r.view->alert().box(), nullptr);
    // The next error opens a new alert; the model clearing it closes the alert.
    r.model.setGlobalError(QStringLiteral("Derde fout"));
    ASSERT_NE(r.view->alert().box(), nullptr);
    // The QPointer turns null when the box is destroyed. The alert lets go of the box at once, but
    // its destruction may need the event loop, hence the wait below.
    QPointer<QMessageBox> third = r.view->alert().box();
    r.model.setGlobalError(std::nullopt);
    EXPECT_EQ(r.view->alert().box(), nullptr);
    ASSERT_TRUE(serveUntil([&] { return third.isNull(); }));
    EXPECT_FALSE(r.model.globalError());
  }
}

}  // namespace root_views_cases
}  // namespace
}  // namespace app_test

namespace app_test {
namespace {
namespace root_views_cases {

// The application's own content in its main window: the menu items switch and steer it.
TEST(RootView, IsTheMainWindowsContentAndFollowsTheMenus) {
  // Declared before the application so that they outlive it: it is given both stores, and its
  // refresh operation holds a reference to the count.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  int refreshes = 0;
  // Stands in for the start-up work, so the model changes only through the steps of this test.
  auto nothing = [](app::AppModel&) -> app::Task<void> { co_return; };
  app::DovrinDesktopApp desktop(app::DovrinDesktopApp::Services{
      .settings = settings,
      .scheduler = scheduler,
      .bundle = app::MainBundle{},
      .wire =
          [&](app::AppModel& model) {
            model.operations().bootstrap = nothing;
            model.operations().refreshJobs = [&refreshes](app::AppModel&) { return counted(refreshes); };
          },
      .rootView = app::standardRootView});
  app::MainWindow* window = desktop.openMainWindow();
  // The cast gives null for another kind of widget, so the ASSERT also proves that the window's
  // content is a root view.
  auto* root = qobject_cast<app::RootView*>(window->centralWidget());
  ASSERT_NE(root, nullptr);
  app::AppModel& model = desktop.model();
  EXPECT_TRUE(root->showsWizard());
  EXPECT_NE(root->findChild<app::SimpleRecoveryView*>(), nullptr) << "the wizard's page";

  // Actions are found by object name, so the test does not depend on menu layout or translated
  // titles.
  window->findChild<QAction*>(QStringLiteral("advanced-mode"))->trigger();
  EXPECT_TRUE(model.advancedMode());
  EXPECT_FALSE(root->showsWizard());
  model.setJobs({job("a", 1)});
  model.setSelection(app::AppModel::Selection::job(QStringLiteral("a")));
  EXPECT_EQ(root->detail(), app::RootView::Detail::job);

  // Set with a job selected, so the one menu item has two things to undo: it must clear the error,
  // closing the alert, and leave the job for the new-job page.
  model.setGlobalError(QStringLiteral("fout"));
  window->findChild<QAction*>(QStringLiteral("new-diagnosis"))->trigger();
  EXPECT_FALSE(model.globalError());
  EXPECT_EQ(root->detail(), app::RootView::Detail::newJob);
  EXPECT_NE(qobject_cast<app::NewJobView*>(root->detailWidget()), nullptr);
  EXPECT_EQ(root->alert().box(), nullptr);

  window->findChild<QAction*>(QStringLiteral("refresh-jobs"))->trigger();
  EXPECT_EQ(refreshes, 1);
  // The same action switches back, so it toggles the mode and does not only turn it on.
  window->findChild<QAction*>(QStringLiteral("advanced-mode"))->trigger();
  EXPECT_TRUE(root->showsWizard());
}

}  // namespace root_views_cases
}  // namespace
}  // namespace app_test
