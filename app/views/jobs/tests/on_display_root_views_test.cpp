// The main window's content in a real window: the screenshots root-*.png and newjob-*.png are
// kept, and a sidebar of 1,000 jobs with five of them polled every 0.75 s changes its rows in
// place while the event loop stays served.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/job_detail_view.h"
#include "app/views/jobs/new_job_view.h"
#include "app/views/jobs/root_view.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/work/jobs/tests/jobs_fixture.h"
#include "app/model/app_model.h"
#include "app/shell/window/main_window.h"
#include "app/views/wizard/simple_recovery_view.h"
#include "support/movie_builder.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace on_display_root_views_cases {

// Finishes at once and changes nothing. It stands in for the operations that take just the model,
// so a page can start them without any work being done.
app::Task<void> nothing(app::AppModel&) { co_return; }
app::Task<void> protectNothing(app::AppModel&, app::PhysicalDeviceDescriptor) { co_return; }

// The tests use the updated value to set the jobs apart in age, so small numbers such as 1, 2 and
// 3 do. Progress is in hundredths of a percent: 4'200 is 42%.
app::LocalJobStatusReport job(const std::string& id, int64_t updated, app::LocalJobState state, uint32_t basisPoints,
                              app::LocalJobPhase phase = app::LocalJobPhase::combinedScan) {
  app::LocalJobStatusReport report;
  report.jobDirectory = "/work/space/jobs/" + id;
  report.snapshot.jobId = id;
  report.snapshot.state = state;
  report.snapshot.updatedAtUnixMilliseconds = updated;
  report.snapshot.progress.overallBasisPoints = basisPoints;
  report.snapshot.progress.phase = phase;
  return report;
}

// The root view in the application's main window, its operations inert; the wizard is its real
// page, which loads nothing by itself here; a job's detail names the job (the real detail is
// another view's).
struct Window {
  // Declared in the order they depend on each other: the model is built from the settings and the
  // scheduler, and the window, declared last, is destroyed before all three.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  app::RootView* root;
  std::unique_ptr<app::MainWindow> window;

  Window() {
    // Replaced before the root view is made, so a page it builds in its constructor already meets
    // the inert operations.
    model.operations().protectSource = protectNothing;
    model.operations().simpleResetDiskSession = nothing;
    model.operations().simpleLoadSession = nothing;
    app::RootViewParts parts;
    parts.reveal = [](const std::filesystem::path&) {};
    parts.wizard = [](app::AppModel& m) -> QWidget* {
      app::SimpleRecoveryView::Parts page;
      page.reveal = [](const std::filesystem::path&) {};
      // A fixed answer, like the one for reduced motion below, so the page does not depend on what
      // is installed or set on the machine that runs the test.
      page.runtimeStatus = [] { return app::BlackmagicRuntime::Status::ready(); };
      page.reduceMotion = [] { return true; };
      return new app::SimpleRecoveryView(m, false, std::move(page));
    };
    // The label carries only the job's id. That is enough to see which job the root view asked a
    // detail for, without the real page's loading.
    parts.jobDetail = [](app::AppModel&, const QString& id) {
      auto* label = new QLabel(QStringLiteral("Job ") + id);
      label->setAlignment(Qt::AlignCenter);
      return label;
    };
    parts.newJob = [](app::AppModel& m) {
      app::NewJobActions actions;
      actions.refreshDevices = nothing;
      actions.createAndRun = nothing;
      actions.startPhysicalScan = nothing;
      actions.chooseSource = [](app::AppModel&) {};
      actions.chooseReference = [](app::AppModel&) {};
      actions.resetForm = [](app::AppModel&) {};
      return new app::NewJobView(m, false, [](const std::filesystem::path&) {}, actions);
    };
    parts.refreshJobs = nothing;
    // The parts are moved into the root view and must not be used after this line.
    root = new app::RootView(model, std::move(parts));
    window = std::make_unique<app::MainWindow>(app::Localization::shared(), root);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(50);
  }
  void shoot(const char* name) {
    QTest::qWait(60);
    EXPECT_FALSE(saveScreenshot(*window, QString::fromUtf8(name)).empty()) << name;
  }
  // The cast gives null when another kind of page is shown, and the result is dereferenced, so
  // call this only while the new job page is the detail. It is looked up on each call because the
  // detail widget changes with the selection.
  app::NewJobView& newJob() { return *qobject_cast<app::NewJobView*>(root->detailWidget()); }
  void advancedWithJobs() {
    model.setEngineDescriptor(app::EngineDescriptor{});
    model.setJobs({job("0c9a7e52-3b1d-4f6a-8e27-5d4c1b9a0f13", 3, app::LocalJobState::running, 4'200),
                   job("7f3c9a21-5d4e-4b8a-9c1f-2e6d8a0b4c3d", 2, app::LocalJobState::completed, 10'000,
                       app::LocalJobPhase::finished),
                   job("a41b2c3d-9e8f-4a7b-8c6d-5e4f3a2b1c0d", 1, app::LocalJobState::failed, 1'800)});
    // Advanced mode comes last, so the engine and the three jobs are in place when the advanced
    // view appears.
    model.setAdvancedMode(true);
  }
};

TEST(OnDisplayRootViews, TheWizardAndTheNewJobPageInEachKind) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Window w;
  w.model.setIsBootstrapping(true);
  ASSERT_NE(w.root->findChild<app::SimpleRecoveryView*>(), nullptr);
  w.shoot("root-wizard");
  // Ends the bootstrapping state that was set for the wizard's picture, so the later pages are not
  // shown in it.
  w.model.setIsBootstrapping(false);

  w.advancedWithJobs();
  // Nothing has been selected, and the advanced view then opens on the new job page. The newJob()
  // calls below rely on this check.
  ASSERT_EQ(w.root->detail(), app::RootView::Detail::newJob);
  w.shoot("newjob-physical");

  w.model.setSourceSelection(app::NewJobSourceSelection::regularFile);
  // No source has been given yet, so the page names the missing file and keeps the start button
  // disabled.
  EXPECT_EQ(w.newJob().blockerText().text(), app::localized("Kies eerst een bronbestand."));
  EXPECT_FALSE(w.newJob().startButton().isEnabled());
  w.shoot("newjob-file-blocker");

  w.model.setSourceSelection(app::NewJobSourceSelection::forensicImage);
  w.model.setSourceURL(QUrl::fromLocalFile(QStringLiteral("/images/A-camera-card.dd")));
  w.model.setWorkspaceURL(QUrl::fromLocalFile(QStringLiteral("/work/space")));
  w.model.setReferenceURL(QUrl::fromLocalFile(QStringLiteral("/clips/healthy/A001_C001_reference.braw")));
  w.newJob().referenceToggle().click();
  // Source, workspace and reference are now all filled in, and the form can start. The step after
  // this disables the button again for another reason.
  EXPECT_TRUE(w.newJob().startButton().isEnabled());
  w.shoot("newjob-image");

  w.model.setIsCreating(true);
  EXPECT_TRUE(w.newJob().startProgress().isVisible());
  // The form is still complete here; only the creation under way disables the button, so a second
  // start cannot be clicked.
  EXPECT_FALSE(w.newJob().startButton().isEnabled());
  w.shoot("newjob-starting");
  w.model.setIsCreating(false);

  // A page taller than its pane scrolls; a long notice wraps inside it.
  w.model.setNotice(QStringLiteral("Job aangemaakt en gestart. ") + QString(12, QLatin1Char('x')).replace(
                                                                         QLatin1Char('x'), QStringLiteral("Lange melding ")));
  w.model.setSourceSelection(app::NewJobSourceSelection::physicalDevice);
  w.window->resize(app::MainWindow::minimumContentSize);
  QTest::qWait(100);
  // A scroll bar maximum above zero means the content is taller than the viewport at the window's
  // smallest size.
  EXPECT_GT(w.newJob().verticalScrollBar()->maximum(), 0);
  EXPECT_LE(w.newJob().noticeText().width(), w.newJob().viewport()->width());
  // The notice is a 27-character opening and twelve copies of a 14-character phrase, 195
  // characters in all. Taking more than two lines of height, while no wider than the viewport,
  // shows that it wraps.
  EXPECT_GT(w.newJob().noticeText().height(), 2 * w.newJob().noticeText().fontMetrics().height());
}

TEST(OnDisplayRootViews, AJobItsMissingPlaceAndTheAlert) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Window w;
  w.advancedWithJobs();
  // The id of the second, completed job from advancedWithJobs().
  w.model.setSelection(app::AppModel::Selection::job(QStringLiteral("7f3c9a21-5d4e-4b8a-9c1f-2e6d8a0b4c3d")));
  ASSERT_EQ(w.root->detail(), app::RootView::Detail::job);
  w.shoot("root-job");

  // No job in the model has this id. The root view must then show its own page for a missing job
  // instead of asking for a detail.
  w.model.setSelection(app::AppModel::Selection::job(QStringLiteral("e2d4c6b8-0000-4000-8000-000000000000")));
  ASSERT_EQ(w.root->detail(), app::RootView::Detail::notFound);
  w.shoot("root-job-not-found");

  w.model.setGlobalError(QStringLiteral("Jobs konden niet worden geladen: de map /work/space/jobs is niet leesbaar"));
  QMessageBox* box = w.root->alert().box();
  ASSERT_NE(box, nullptr);
  // The box exists as soon as the error is set, but it may become visible only after events are
  // served, hence the wait.
  ASSERT_TRUE(serveUntil([&] { return box->isVisible(); }));
  QTest::qWait(100);
  // The alert is its own window: the picture is of the whole screen.
  w.window->activateWindow();
  QTest::qWait(100);
  // Window id 0 stands for the whole screen, so the alert and the main window behind it are both
  // in the picture.
  const QPixmap screen = w.window->screen()->grabWindow(0);
  EXPECT_FALSE(savePicture(screen.toImage(), QStringLiteral("root-alert")).empty());
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(w.model.globalError()) << "Escape clears the error";
}

TEST(OnDisplayRootViews, AThousandJobsWithFivePolledChangeInPlaceWithoutStalling) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Window w;
  std::vector<app::LocalJobStatusReport> jobs;
  for (int i = 0; i < 1'000; ++i) {
    const bool running = i < 5;
    // Each job gets a time of its own, from 1'000'000 downwards, so their order by age has no
    // ties. The first five, job-100000 to job-100004, are the running ones.
    jobs.push_back(job("job-" + std::to_string(100'000 + i), 1'000'000 - i,
                       running ? app::LocalJobState::running : app::LocalJobState::completed, running ? 100 : 10'000,
                       running ? app::LocalJobPhase::combinedScan : app::LocalJobPhase::finished));
  }
  // Passed as a copy, since the polls below keep using this vector as the starting point for their
  // reports.
  w.model.setJobs(jobs);
  w.model.setAdvancedMode(true);
  // The job made at i = 500, a completed one that is never polled. Its selection must survive the
  // five others moving around it.
  w.model.setSelection(app::AppModel::Selection::job(QStringLiteral("job-100500")));
  // The first build of the rows and the detail is finished here, before resets are counted and the
  // probe starts, so both measure the polling alone.
  QTest::qWait(500);
  QWidget* detail = w.root->detailWidget();
  int resets = 0;
  QObject::connect(&w.root->rows(), &QAbstractItemModel::modelAboutToBeReset, [&] { ++resets; });

  StallProbe probe;
  int polls = 0;
  QTimer poll;
  // Each poll reads one status of every running job and merges it, as the job polling does:
  // the five move to the top in turn and their progress grows.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    ++polls;
    for (int i = 0; i < 5; ++i) {
      app::LocalJobStatusReport report = jobs[size_t(i)];
      report.eventCount = uint64_t(polls);
      // Each report starts from the original one, so state and phase stay the same and only these
      // values grow. Poll 1 gives times 2'000'010 to 2'000'014 and progress 150 to 154; poll 12
      // gives 2'000'120 to 2'000'124 and 700 to 704. The step of 10 is larger than the highest i,
      // so each poll is newer than the one before.
      report.snapshot.updatedAtUnixMilliseconds = 2'000'000 + polls * 10 + i;
      report.snapshot.progress.overallBasisPoints = uint32_t(100 + polls * 50 + i);
      app::upsert(w.model, report);
    }
  });
  poll.start(750);
  // Twelve polls at 750 ms take about nine seconds, all of it watched by the probe.
  ASSERT_TRUE(serveUntil([&] { return polls >= 12; }));
  poll.stop();
  EXPECT_EQ(resets, 0) << "the rows change in place";
  // The sidebar has rows of its own ahead of the jobs. An unchanged total shows that the merges
  // replaced reports and did not add any.
  EXPECT_EQ(w.root->rows().rowCount(), 1'000 + app::SidebarListModel::firstJobRow);
  EXPECT_EQ(w.root->detailWidget(), detail) << "the detail stays";
  const QModelIndexList selected = w.root->list().selectionModel()->selectedIndexes();
  ASSERT_EQ(selected.size(), 1);
  // The selection is compared by job id and not by row number, because the polled jobs change
  // places.
  EXPECT_EQ(selected.front().data(app::JobListModel::JobIdRole).toString(), "job-100500");
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

}  // namespace on_display_root_views_cases
}  // namespace
}  // namespace app_test

// The file road with the real engine, driven through the window: the advanced view chosen in
// the menu's place, "BRAW-bestand", a clip and a workspace, "Scan bron"; the sidebar gains the
// job, selected, and its row reaches "Voltooid"; Escape on a forced alert clears it.
namespace app_test {
namespace {
namespace on_display_root_views_cases {

struct RealRoad : JobsFixture {
  RealRoad() : JobsFixture(realSetup()) {}
  // Static because it runs to make the base class's argument, before the fixture itself has been
  // constructed.
  static Setup realSetup() {
    Setup setup;
    setup.engine = realEngine();
    return setup;
  }
};

TEST(OnDisplayRootViews, AClipScannedFromTheNewJobPageWithTheRealEngine) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  RealRoad f;
  app::AppModel& model = *f.model;
  auto located = app::EngineClient::locateEngine(app::MainBundle::of(f.bundle.tree.executable));
  // Checked before value() is taken; without an engine the rest of the test has nothing to run.
  ASSERT_TRUE(located.ok());
  model.setEngineDescriptor(std::move(located).value());
  const auto clip = movie_builder::braw_movie(movie_builder::BrawMovieSpec{});
  const std::filesystem::path source = f.card / "A001_C001.braw";
  // Building the string from both iterators keeps the zero bytes of the clip, where a C string
  // would end at the first one.
  writeText(source, std::string(clip.bytes.begin(), clip.bytes.end()));

  app::RootViewParts parts;
  parts.reveal = [](const std::filesystem::path&) {};
  parts.wizard = [](app::AppModel&) { return new QWidget; };
  // The real detail page, as the application makes it: it follows the job to its end and loads
  // the engine's diagnosis into its summary.
  parts.jobDetail = [](app::AppModel& m, const QString& id) -> QWidget* {
    return new app::JobDetailView(m, id, [](const std::filesystem::path&) {});
  };
  // The new job page and the refresh are not replaced in the parts, unlike in the other tests, so
  // the start button leads to real work.
  auto* root = new app::RootView(model, std::move(parts));
  app::MainWindow window(app::Localization::shared(), root);
  window.show();
  // The window is declared after the fixture and is therefore destroyed before the model that its
  // content uses.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  model.setAdvancedMode(true);
  auto* page = qobject_cast<app::NewJobView*>(root->detailWidget());
  ASSERT_NE(page, nullptr);
  page->kindButton(app::NewJobSourceSelection::regularFile).click();
  // What the chooser would hand over.
  model.setSourceURL(QUrl::fromLocalFile(QString::fromStdString(source.string())));
  f.useWorkspace();
  ASSERT_TRUE(page->startButton().isEnabled());
  // The page pointer is not used beyond this click: once the job is there, the detail changes to
  // the job's own page.
  page->startButton().click();

  // Creating the job runs asynchronously, so this waits for both the job and the change of page.
  // If it fails, the message carries the model's error, which tells more than a timeout.
  ASSERT_TRUE(f.until([&] { return model.jobs().size() == 1 && root->detail() == app::RootView::Detail::job; }))
      << (model.globalError() ? model.globalError()->toStdString() : "");
  const QString id = QString::fromStdString(model.jobs().front().id());
  EXPECT_EQ(model.selection(), app::AppModel::Selection::job(id));
  ASSERT_EQ(root->rows().rowCount(), 1 + app::SidebarListModel::firstJobRow);
  // The completed state alone is not enough: the run and poll tasks must have ended too, so that
  // nothing changes the job while its row is checked.
  ASSERT_TRUE(f.until([&] {
    return model.runTasks().empty() && model.pollTasks().empty() &&
           model.jobs().front().snapshot.state == app::LocalJobState::completed;
  })) << (model.globalError() ? model.globalError()->toStdString() : "");
  const QModelIndex row = root->rows().index(app::SidebarListModel::firstJobRow);
  EXPECT_EQ(row.data(app::JobListModel::StateValueRole).toInt(), int(app::LocalJobState::completed));
  EXPECT_TRUE(root->list().selectionModel()->isSelected(row));
  auto* detail = qobject_cast<app::JobDetailView*>(root->detailWidget());
  ASSERT_NE(detail, nullptr) << "the selected job's detail page";
  EXPECT_EQ(detail->jobId(), id);
  // The diagnosis is loaded after the job's end, so it needs a wait of its own. The null checks
  // come first because the badge and the summary may not exist yet.
  ASSERT_TRUE(f.until([&] {
    return detail->stateBadge() != nullptr && detail->stateBadge()->state() == app::LocalJobState::completed &&
           detail->summary() != nullptr && !detail->summary()->isHidden();
  })) << "the detail reaches the end and shows the diagnosis summary";
  EXPECT_EQ(detail->stateBadge()->text(), app::localized("Voltooid"));
  EXPECT_FALSE(detail->resultBox().isHidden()) << "the result";
  QTest::qWait(100);
  EXPECT_FALSE(saveScreenshot(window, QStringLiteral("root-job-completed")).empty());

  model.setGlobalError(QStringLiteral("Geforceerde fout"));
  ASSERT_NE(root->alert().box(), nullptr);
  ASSERT_TRUE(serveUntil([&] { return root->alert().box()->isVisible(); }));
  // The Escape key goes to the box itself. The error must be gone from the model directly
  // afterwards, with no further wait.
  QTest::keyClick(root->alert().box(), Qt::Key_Escape);
  EXPECT_FALSE(model.globalError());
}

}  // namespace on_display_root_views_cases
}  // namespace
}  // namespace app_test
