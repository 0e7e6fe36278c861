// Every control a person can press has a name the desktop's accessibility reads out, in the
// application's own windows as a user meets them: the main window with the wizard's steps, its
// tool bar and "Meer" menu, each box of the helper's setup, the findings with their rows, the
// preview gallery with its samples and movie, the restore and its results, the advanced mode's
// pages, the error alert, and the settings, about and help windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/first_run/install_location.h"
#include "app/views/first_run/first_run_views.h"
#include "app/views/jobs/file_selection_row.h"
#include "app/views/jobs/physical_device_row.h"
#include "app/views/jobs/physical_scan_job_view.h"
#include "app/views/jobs/recovery_steps_view.h"
#include "app/views/lists/recovery_list_view.h"
#include "app/views/lists/search_progress_card.h"
#include "app/views/wizard/disk_step.h"
#include "app/views/wizard/restore_step.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/views/jobs/job_detail_view.h"
#include "app/views/jobs/root_view.h"
#include "app/model/app_model.h"
#include "app/base/playback/multimedia_playback.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/previews/preview_movie.h"
#include "app/shell/window/desktop_app.h"
#include "app/shell/window/main_window.h"
#include "app/views/previews/preview_gallery.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/previews/preview_statuses.h"
#include "app/views/wizard/simple_recovery_view.h"
#include "app/views/wizard/tests/inert_page_parts.h"
#include "app/views/wizard/recovery_toolbar.h"
#include "app/views/jobs/tests/diagnosis_summaries.h"
#include "app/views/jobs/tests/no_preview_files.h"
#include "app/views/first_run/tests/quiet_support_actions.h"
#include "app/views/jobs/tests/scan_view_states.h"
#include "support/accessible_names.h"
#include "support/finding_records.h"
#include "support/picture_fixtures.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/search_states.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace accessible_names_cases {

namespace fs = std::filesystem;
using Status = app::PrivilegedHelperRegistrationStatus;
using Place = app::InstallLocation::Place;

// The application's windows over a model of their own: the main window's content is the root
// view the application makes, its wizard page with every outside call inert and the
// application's own tool bar, its job detail reading no files; the preview queue renders
// nothing. The start-up sequence and the refreshes do nothing.
struct Desktop {
  // The application is made in the body, when all members below are constructed. The callbacks it
  // gets capture `this` and use `power`, `mounts` and `diskAccessSeen` later, so the Desktop has
  // to stay where it is for as long as the application lives.
  Desktop() {
    // Written before the application is made from these settings, so that it is already there for
    // whatever is read at the start.
    settings.setBoolean("NSQuitAlwaysKeepsWindows", true);
    app = std::make_unique<app::DovrinDesktopApp>(app::DovrinDesktopApp::Services{
        .settings = settings,
        .scheduler = scheduler,
        .bundle = app::MainBundle{},
        .sources =
            [] {
              // Fixed answers, so that what the support views show does not hang on the data
              // folder or the runtime of the machine the test runs on.
              app::SupportViewSources sources;
              sources.dataRoot = "/home/operator/.local/share";
              sources.registrationPermitted = true;
              sources.updatesConfigured = true;
              sources.installedRuntimeVersion = [] { return std::optional<std::string>("5.1"); };
              return sources;
            },
        .actions = quietSupportActions,
        .updatesConfigured = true,
        .wire =
            [](app::AppModel& model) {
              // A coroutine lambda's captures live in the lambda object and not in the coroutine's
              // frame. This one captures nothing, so its tasks may outlive it and it can be
              // assigned to several operations.
              auto nothing = [](app::AppModel&) -> app::Task<void> { co_return; };
              model.operations().bootstrap = nothing;
              model.operations().refreshJobs = nothing;
              // Unlike its neighbours this is the real player: the movie case needs an actual
              // video window to walk, which is why that case is marked `onDisplay`.
              model.operations().moviePlayback = app::makeMultimediaPlayback;
              // These three finish at once and leave the model alone. Pictures, statuses and
              // movies therefore come from the cases themselves, through `gallery` and
              // `withPreviewMovie`.
              app::SimplePreviewQueueParts queue;
              queue.render = [](app::AppModel&, int, bool) -> app::Task<void> { co_return; };
              queue.prepareMovie = [](app::AppModel&, int) -> app::Task<void> { co_return; };
              queue.loadCachedPreview = [](app::AppModel&, int) -> app::Task<void> { co_return; };
              app::installSimplePreviewQueueParts(model, std::move(queue));
            },
        .rootView = [this](app::AppModel& model) { return rootView(model); }});
    window = app->openMainWindow();
  }
  // The application goes first, while the settings, the scheduler, the mounts and the scratch
  // folder still exist. Tasks it started may still be finishing, so events are served until the
  // work has settled; only then are the members they could touch destroyed.
  ~Desktop() {
    app.reset();
    serveUntil([] { return app::task_detail::workSettled(); });
  }

  // Handed to the application as its maker of the main window's content. The views are the real
  // ones, so the walk meets the real controls; only the outside calls they are given are replaced.
  QWidget* rootView(app::AppModel& model) {
    app::RootViewParts parts;
    parts.reveal = [](const fs::path&) {};
    parts.wizard = [this](app::AppModel& target) -> QWidget* {
      app::SimpleRecoveryView::Parts page = inertPageParts(power, mounts);
      // Reads the flag at each probe, so a case can change the answer after the window is open.
      // The flag is atomic, so the probe may run on another thread than the case.
      page.banner.probeDiskAccess = [this] { return diskAccessSeen.load(); };
      page.toolbar = [](app::AppModel& on, QWidget* owner) -> QToolBar* {
        app::RecoveryToolbarActions actions;
        actions.eject = [](app::AppModel&) -> app::Task<void> { co_return; };
        actions.selectScan = [](app::AppModel&, QString) -> app::Task<void> { co_return; };
        actions.newScan = [](app::AppModel&) {};
        actions.askForHealthyFolder = [](app::AppModel&) -> app::Task<void> { co_return; };
        actions.exportDiagnostics = [](app::AppModel&) {};
        actions.askToDeleteScan = [] {};
        return new app::RecoveryToolbar(on, std::move(actions), owner);
      };
      return new app::SimpleRecoveryView(target, true, std::move(page));
    };
    // Made anew for each job that is opened. The reveal call and the restore do nothing, and
    // `NoPreviewFiles` stands where the preview files would be read.
    parts.jobDetail = [](app::AppModel& target, const QString& jobId) -> QWidget* {
      return new app::JobDetailView(target, jobId, [](const fs::path&) {}, std::make_shared<NoPreviewFiles>(),
                                    [](app::AppModel&, app::LocalJobStatusReport) -> app::Task<void> { co_return; });
    };
    parts.refreshJobs = [](app::AppModel&) -> app::Task<void> { co_return; };
    return new app::RootView(model, std::move(parts));
  }

  // A reference into the application, so it must not be used once the destructor has reset `app`.
  app::AppModel& model() { return app->model(); }

  // The listed card "CARD" of 64 GB, chosen.
  void chooseDisk() {
    // The list goes in before the choice, because the choice is no more than an identity that has
    // to match a listed card.
    model().setPhysicalDevices({searchCard()});
    model().setSelectedPhysicalDeviceIdentity(searchDisk());
  }
  void helperReady() {
    // The state of a finished setup. The disk access card's case uses the same helper state, but
    // with the access not done and the probe answering no.
    model().setPrivilegedHelperState(
        app::PrivilegedHelperState{Status::enabled, true, true, acceptedStatus(testIdentity()), false});
    model().setFullDiskAccessDone(true);
  }
  // A completed search of the chosen card: copied recordings, deleted ones, pictures and a
  // carved piece.
  void findings() {
    chooseDisk();
    std::vector<app::CatalogFileEntry> files;
    // Even steps give an offered recording and odd ones a deleted one: i = 0 is id 1,
    // A001_C010.MOV, offered; i = 1 is id 2, A001_C011.MOV, deleted; the last is id 12,
    // A001_C021.MOV. Counting from 10 keeps the clip number at three digits, and the picture's id
    // 20 stays clear of these ids.
    for (int i = 0; i < 12; ++i) {
      const std::string name = "A001_C0" + std::to_string(10 + i) + ".MOV";
      files.push_back(i % 2 ? deletedFile(i + 1, name, "video", 734'003'200)
                            : offeredFile(i + 1, name, "video", 1'288'490'188));
    }
    files.push_back(offeredFile(20, "IMG_0001.JPG", "image", 4'000'000));
    model().setSimpleCatalog(searchCatalog("completed"));
    model().setSimpleCatalogFiles(std::move(files));
    model().setSimpleCarveFiles({carvedFile(1), carvedFile(2, "audio", "wav")});
    model().setPhysicalScanJobs({searchScan("completed")});
  }
  // The "Meer" menu opened and closed, so that its entries are made as a click makes them.
  void openToolbarMenu() {
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
      // Picks the tool buttons that have a menu and sit directly on a recovery tool bar; buttons
      // elsewhere in the window keep their menus closed.
      if (!button->menu() || !dynamic_cast<app::RecoveryToolbar*>(button->parentWidget())) continue;
      // `popup` returns at once, where `exec` would wait for somebody to close the menu. The wait
      // after it serves the events of the opening, and hiding the menu leaves its entries in place
      // for the walk.
      button->menu()->popup(window->mapToGlobal(QPoint(1000, 40)));
      QTest::qWait(20);
      button->menu()->hide();
    }
  }

  // What the helper's disk access probe answers.
  std::atomic<bool> diskAccessSeen{true};
  std::shared_ptr<platform::TestPowerSource> power = std::make_shared<platform::TestPowerSource>();
  platform::TestMountTable mounts;
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  // Declared below the settings and the scheduler it is built on. Should the constructor fail
  // after making it, the destructor does not run, and the reverse order of the members still
  // destroys the application before them.
  std::unique_ptr<app::DovrinDesktopApp> app;
  app::MainWindow* window = nullptr;
  // Holds the movie files. As the last member it is destroyed first, which the application never
  // sees, because the destructor has reset `app` by then.
  test_support::ScratchDir scratch;
};

app::PrivilegedHelperState registered(Status status) {
  // What is not set here keeps its default. An enabled state made here therefore lacks the
  // accepted status that `helperReady` passes along.
  app::PrivilegedHelperState state;
  state.registrationStatus = status;
  state.registrationPermittedByBuild = true;
  return state;
}

void withPreviewMovie(Desktop& d, int group) {
  std::vector<QImage> pictures;
  // Makes a real movie file from three frames in the scratch folder, since the gallery's player is
  // the real one and is given a file to open.
  for (int i = 0; i < 3; ++i) pictures.push_back(panFrame(i));
  const auto made = app::PreviewMovie::create(pictures, d.scratch.path() / "movies", app::PreviewCache::key("names"),
                                              QStringLiteral("STEEKPROEVEN · GEEN DOORLOPENDE VIDEO"),
                                              app::CancellationToken());
  // Leaves this function only, not the caller: `gallery` goes on without a movie, and the case
  // then also fails on its check that the movie is on screen.
  ASSERT_TRUE(made.ok());
  d.model().setSimplePreviewMovies({{group, QUrl::fromLocalFile(QString::fromStdString(made.value().string()))}});
}

// The gallery of `group` with nine samples, its movie where `movie`.
void gallery(Desktop& d, bool movie) {
  // Group 3 runs through all the calls below. The samples, their status and the movie are stored
  // under that number first, and choosing it for inspection comes last, so the gallery finds them
  // in place when it opens.
  d.findings();
  std::vector<QImage> pictures;
  for (int i = 0; i < 9; ++i) pictures.push_back(panFrame(i));
  app::simpleStorePreviews(d.model(), std::move(pictures), 3);
  // The 9 equals the number of pictures stored above; change the two together.
  app::simpleSetPreviewStatus(d.model(), 3, app::SimplePreviewStatus::Phase::available, std::nullopt, 9, std::nullopt,
                              std::nullopt, std::nullopt);
  if (movie) withPreviewMovie(d, 3);
  d.model().setSimpleInspectGroupId(3);
}

app::LocalJobStatusReport runningDiagnosis() {
  // Starts from a finished report and overwrites what a running job shows differently, so the
  // fields not named here are those of the finished one. 2'500 basis points are 25 percent. The id
  // "job-b" keeps it apart from the finished "job-a" it is listed with.
  app::LocalJobStatusReport report = diagnosis::finishedJob("job-b");
  report.snapshot.state = app::LocalJobState::running;
  report.snapshot.progress.overallBasisPoints = 2'500;
  report.snapshot.progress.phase = app::LocalJobPhase::combinedScan;
  report.request.source.canonicalPath = "/cards/A001.img";
  report.request.source.sha256 = std::string(64, 'a');
  report.request.source.sizeBytes = 8'000'000;
  report.request.operation = "video_diagnosis";
  return report;
}

// The widgets of class T in `window`, by their class alone (not every class of ours is a Q_OBJECT).
template <class T>
std::vector<T*> widgetsOf(QWidget& window) {
  std::vector<T*> found;
  // The search goes through the whole object tree below `window`, hidden widgets and owned dialogs
  // included, but not `window` itself. Callers that mean "on screen" have to ask for visibility
  // too. The cast also accepts classes derived from T.
  for (QWidget* widget : window.findChildren<QWidget*>())
    if (auto* one = dynamic_cast<T*>(widget)) found.push_back(one);
  return found;
}

// Whether a widget of class T is on screen in the main window.
template <class T>
bool shows(Desktop& d) {
  // `isVisible` is true only when every parent up to the window is shown as well, so a widget on a
  // hidden page does not count. One visible widget is enough.
  for (T* widget : widgetsOf<T>(*d.window))
    if (widget->isVisible()) return true;
  return false;
}

bool showsSetupBox(Desktop& d) {
  // A banner can be there without a box, so neither a null box nor a visible banner counts: the
  // box itself has to be on screen.
  for (auto* banner : widgetsOf<app::HelperReadinessBanner>(*d.window))
    if (banner->box() && banner->box()->isVisible()) return true;
  return false;
}

bool showsToolbarMenu(Desktop& d) {
  for (auto* bar : widgetsOf<app::RecoveryToolbar>(*d.window)) {
    if (!bar->isVisible()) continue;
    // Asks for the entries and not for an open menu, because `openToolbarMenu` has closed it
    // again. Separators count among the actions, so three means entries were made, not that there
    // are three titled ones.
    for (QToolButton* button : bar->findChildren<QToolButton*>())
      if (button->menu() && button->menu()->actions().size() >= 3) return true;
  }
  return false;
}

bool showsGallery(Desktop& d, app::SimplePreviewGallery::Content content) {
  // The open sheet must also show the kind of content asked for: a gallery that shows a picture
  // does not pass for the movie.
  for (auto* sheet : widgetsOf<app::SimplePreviewGallery>(*d.window))
    if (sheet->isVisible() && sheet->content() == content) return true;
  return false;
}

// `walkCases` calls `enter` on a fresh Desktop, opens `window` if one is named, lets the work
// settle, asks `reached` and only then looks for controls without a name. Members left out of an
// entry keep their defaults.
struct Case {
  const char* name;
  std::function<void(Desktop&)> enter;
  // What must be on screen after it, so that the walk meets what the case names.
  std::function<bool(Desktop&)> reached;
  // Opened after the state is entered: "settings", "about", "help" or nothing.
  const char* window = nullptr;
  // Walked on a display: Qt Multimedia's video window, where the platform renders without a GPU
  // (Qt's offscreen one), paints through a backing store it never frees.
  bool onDisplay = false;
};

const std::vector<Case>& cases() {
  // Built at the first call and shared by both tests. The functions capture nothing and work on
  // the Desktop they are passed, so no case carries state into the next.
  static const std::vector<Case> all = {
      {"the disk step without a disk", [](Desktop&) {}, shows<app::SimpleDiskStep>},
      {"the disk step with a listed disk", [](Desktop& d) {
         d.helperReady();
         d.chooseDisk();
       }, shows<app::PhysicalDeviceRow>},
      {"the setup box to move the application", [](Desktop& d) {
         // Only the place differs from the next case, the helper being unregistered in both:
         // outside the applications folder the box asks for the move, inside it for the
         // installation.
         d.model().setInstallLocation({Place::otherFolder, false});
         d.model().setPrivilegedHelperState(registered(Status::notRegistered));
       }, showsSetupBox},
      {"the setup box to install the helper", [](Desktop& d) {
         d.model().setInstallLocation({Place::applicationsFolder, true});
         d.model().setPrivilegedHelperState(registered(Status::notRegistered));
       }, showsSetupBox},
      {"the setup box awaiting approval", [](Desktop& d) {
         d.model().setInstallLocation({Place::applicationsFolder, true});
         // Same place as in the case before; the registration status alone turns the box from
         // installing to awaiting approval.
         d.model().setPrivilegedHelperState(registered(Status::requiresApproval));
       }, showsSetupBox},
      {"the setup box for an update", [](Desktop& d) {
         d.model().setInstallLocation({Place::applicationsFolder, true});
         d.model().setPrivilegedHelperState(registered(Status::enabled));
         d.model().setPrivilegedHelperRequiresUpdate(true);
       }, showsSetupBox},
      {"the helper's issue", [](Desktop& d) { d.model().setPrivilegedHelperIssue(QStringLiteral("geweigerd")); }, showsSetupBox},
      {"the disk access card", [](Desktop& d) {
         // Set before the model says that access is not done, so that a probe run by the changes
         // below agrees with the model.
         d.diskAccessSeen = false;
         d.model().setInstallLocation({Place::applicationsFolder, true});
         d.model().setPrivilegedHelperState(
             app::PrivilegedHelperState{Status::enabled, true, true, acceptedStatus(testIdentity()), false});
         d.model().setFullDiskAccessDone(false);
       }, showsSetupBox},
      {"a search under way", [](Desktop& d) {
         d.helperReady();
         d.chooseDisk();
         d.model().setPhysicalScanJobs({searchScan("running")});
         d.model().setSimpleCarve(searchCarve("running"));
       }, shows<app::SearchProgressCard>},
      {"the findings with their rows, the tool bar and its menu", [](Desktop& d) {
         d.helperReady();
         d.findings();
         // A mixed choice: in `findings` the ids 1 and 3 are offered recordings and 2 is a deleted
         // one.
         d.model().setSimpleSelectedFileIds({1, 2, 3});
         // Comes last, because the entries are made when the menu opens and so follow the state
         // set up to here.
         d.openToolbarMenu();
       }, [](Desktop& d) { return shows<app::RecoveryListView>(d) && showsToolbarMenu(d); }},
      {"the preview gallery's samples", [](Desktop& d) {
         d.helperReady();
         gallery(d, false);
       }, [](Desktop& d) { return showsGallery(d, app::SimplePreviewGallery::Content::picture); }},
      {"the preview gallery's movie", [](Desktop& d) {
         d.helperReady();
         // Walked by the display test alone. The entry has to spell out the null `window` after
         // its check, so that the closing `true` lands in `onDisplay`.
         gallery(d, true);
       }, [](Desktop& d) { return showsGallery(d, app::SimplePreviewGallery::Content::movie); }, nullptr, true},
      {"a restore under way", [](Desktop& d) {
         d.helperReady();
         d.findings();
         // The findings stay in the model and the flag alone says that a restore runs. The
         // recording named in the detail is id 3 of `findings`.
         d.model().setSimpleRestoring(true);
         d.model().setSimpleDetail(QStringLiteral("A001_C012.MOV wordt gekopieerd…"));
       }, shows<app::SimpleRestoreStep>},
      {"the restored results", [](Desktop& d) {
         d.helperReady();
         d.findings();
         app::SimpleFileRestoreSummary summary;
         summary.requested = 3;
         summary.extracted = 3;
         summary.passedValidation = 3;
         summary.copied = 3;
         summary.destination = QStringLiteral("/media/editor/BACKUP/Reelkeep");
         d.model().setSimpleFileRestoreSummary(summary);
       }, shows<app::SimpleRestoreStep>},
      {"the session warning and a notice", [](Desktop& d) {
         d.findings();
         d.model().setSimpleSessionPersistenceIssue(QStringLiteral("De sessie blijft in het geheugen."));
         d.model().setNotice(QStringLiteral("Scan verwijderd."));
       }, [](Desktop& d) { return shows<app::RecoveryListView>(d); }},
      {"the advanced mode's new diagnosis of a disk with its scans", [](Desktop& d) {
         d.helperReady();
         d.model().setAdvancedMode(true);
         d.chooseDisk();
         d.model().setSourceSelection(app::NewJobSourceSelection::physicalDevice);
         scan_views::Status done = scan_views::completedJob("scan-9", 3);
         // The finished scan is given the identity of the card chosen above, which ties it to the
         // selected disk.
         done.physicalDeviceIdentitySha256 = kSearchDisk;
         d.model().setPhysicalScanJobs({done, scan_views::scanJob("scan-8", "running")});
         // Lets the window build the scans' cards first; the search below can only find toggles
         // that exist. A click flips a checkable button, so each visible one is pressed exactly
         // once.
         QCoreApplication::processEvents();
         // The found recordings opened, with the rows of their list.
         for (auto* card : widgetsOf<app::PhysicalScanJobView>(*d.window))
           for (QToolButton* toggle : card->findChildren<QToolButton*>())
             if (toggle->isCheckable() && toggle->isVisible()) toggle->click();
       }, shows<app::PhysicalGroupList>},
      {"the advanced mode's disk list refreshing and a scan starting", [](Desktop& d) {
         d.helperReady();
         d.model().setAdvancedMode(true);
         d.chooseDisk();
         d.model().setSourceSelection(app::NewJobSourceSelection::physicalDevice);
         // Both busy flags are set together, so that one walk meets the controls as they are while
         // the list refreshes and a scan starts.
         d.model().setIsDiscoveringPhysicalDevices(true);
         d.model().setIsStartingPhysicalScan(true);
         scan_views::Status done = scan_views::completedJob("scan-9", 3);
         done.physicalDeviceIdentitySha256 = kSearchDisk;
         d.model().setPhysicalScanJobs({done});
         // The ids link the pieces: extraction "ex-1" belongs to the scan "scan-9" above, and the
         // restoring id below has to be the same "ex-1" for its card to be the busy one.
         d.model().setPhysicalExtractions({scan_views::extraction("scan-9", "ex-1", 2, true)});
         d.model().setReferenceURL(QUrl::fromLocalFile(QStringLiteral("/clips/A001_C001.braw")));
         d.model().setRestoringPhysicalExtractionId(QStringLiteral("ex-1"));
       }, shows<app::PhysicalExtractionCard>},
      {"the advanced mode's new diagnosis of a file", [](Desktop& d) {
         d.model().setAdvancedMode(true);
         d.model().setSourceSelection(app::NewJobSourceSelection::forensicImage);
       }, shows<app::FileSelectionRow>},
      {"the advanced mode's job running and finished", [](Desktop& d) {
         d.model().setAdvancedMode(true);
         app::LocalJobStatusReport finished = diagnosis::finishedJob("job-a");
         finished.request.operation = "video_diagnosis";
         d.model().setJobs({finished, runningDiagnosis()});
         // The running job is opened first and events are served, so that its page is really made
         // before the choice moves to the finished job, where the case ends.
         d.model().setSelection(app::AppModel::Selection::job(QStringLiteral("job-b")));
         QCoreApplication::processEvents();
         d.model().setSelection(app::AppModel::Selection::job(QStringLiteral("job-a")));
         d.model().setDiagnosisSummaries({{QStringLiteral("job-a"), diagnosis::threeKinds()}});
         // The summary set above becomes widgets only when events run. Without this the details
         // below could still have no summary, and a null summary is skipped without a click.
         QCoreApplication::processEvents();
         for (auto* detail : widgetsOf<app::JobDetailView>(*d.window))
           if (detail->summary()) detail->summary()->technicalToggle().click();
       }, shows<app::DiagnosisSummaryView>},
      {"the advanced mode's job while it restores and renders its preview", [](Desktop& d) {
         d.model().setAdvancedMode(true);
         app::LocalJobStatusReport finished = diagnosis::finishedJob("job-a");
         finished.request.operation = "video_diagnosis";
         d.model().setJobs({finished});
         d.model().setSelection(app::AppModel::Selection::job(QStringLiteral("job-a")));
         d.model().setDiagnosisSummaries({{QStringLiteral("job-a"), diagnosis::threeKinds()}});
         // Restoring, rendering and extracting name the same job, so its page has all three under
         // way at once.
         d.model().setRestoringJobId(QStringLiteral("job-a"));
         d.model().setPreviewRenderingJobId(QStringLiteral("job-a"));
         d.model().setExtractingJobId(QStringLiteral("job-a"));
         QCoreApplication::processEvents();
         for (auto* detail : widgetsOf<app::JobDetailView>(*d.window))
           if (detail->summary()) detail->summary()->technicalToggle().click();
       }, shows<app::RecoveryStepsView>},
      {"the error alert", [](Desktop& d) { d.model().setGlobalError(QStringLiteral("Jobs konden niet worden geladen")); }, [](Desktop& d) { auto* box = d.window->findChild<QMessageBox*>(); return box && box->isVisible(); }},
      {"the settings window", [](Desktop& d) { d.helperReady(); }, [](Desktop&) { return true; }, "settings"},
      {"the about window", [](Desktop&) {}, [](Desktop&) { return true; }, "about"},
      {"the help window", [](Desktop&) {}, [](Desktop&) { return true; }, "help"},
  };
  return all;
}

// A widget that paints its own button and takes the press itself.
class PaintedButton final : public QWidget {
 public:
  // Counts the releases it takes, which gives the handler below something to do.
  int presses = 0;

 protected:
  // Taking the release is what sets this class apart from `PaintedPicture`: nameless, this one
  // must be reported and the picture must not.
  void mouseReleaseEvent(QMouseEvent*) override { ++presses; }
};

// A widget that paints and takes no press.
class PaintedPicture final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

QIcon someIcon() {
  // A new pixmap has undefined contents, hence the fill. The picture in it makes the icon a
  // non-null one.
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  return QIcon(picture);
}

// What the walk takes for a pressable control and for its name, each case one widget in a
// holder "holder".
TEST(AccessibleNames, TheWalkFindsThePressableControlsThatHaveNoName) {
  // Hides the outer `Case` inside this test. `unnamed` says whether the walk must report exactly
  // one control or none.
  struct Case {
    const char* name;
    std::function<void(QWidget& holder)> make;
    bool unnamed;
  };
  const auto toolButton = [](QWidget& holder, const char* name, const char* accessible) {
    auto* button = new QToolButton(&holder);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(someIcon());
    // Set on every button made here, and the icon alone must still be reported: a tool tip does
    // not stand in for an accessible name.
    button->setToolTip(QStringLiteral("Schijf veilig uitwerpen"));
    if (accessible) button->setAccessibleName(QString::fromUtf8(accessible));
  };
  const auto list = [](QWidget& holder, std::vector<std::pair<QString, QString>> cells, bool enabled) {
    // A view does not take ownership of its model, so the holder is made the parent and both end
    // with the window of their case.
    auto* model = new QStandardItemModel(&holder);
    for (const auto& [display, accessible] : cells) {
      auto* item = new QStandardItem(display);
      // An empty second text leaves the role unset instead of storing an empty name, so such a
      // cell has nothing but its display text.
      if (!accessible.isEmpty()) item->setData(accessible, Qt::AccessibleTextRole);
      item->setEnabled(enabled);
      model->appendRow(item);
    }
    auto* view = new QListView(&holder);
    view->setModel(model);
  };
  const Case cases[] = {
      {"an icon alone", [&](QWidget& h) { toolButton(h, "eject", nullptr); }, true},
      {"an icon with its accessible name", [&](QWidget& h) { toolButton(h, "eject", "Schijf veilig uitwerpen"); }, false},
      {"an icon named by blanks", [&](QWidget& h) { toolButton(h, "eject", "  "); }, true},
      {"an icon alone hidden in its window", [&](QWidget& h) {
         toolButton(h, "eject", nullptr);
         // The case's window is never shown, so visibility cannot tell this button from the one
         // before it. An explicit `hide` can, and it must keep the button out of the findings.
         h.findChild<QToolButton*>()->hide();
       }, false},
      {"an icon alone in a dialog of the window", [&](QWidget& h) {
         // A child of the holder in the object tree, yet a window of its own: it stays hidden
         // until it is shown itself, whatever its parent does.
         auto* dialog = new QWidget(&h, Qt::Dialog);
         toolButton(*dialog, "eject", nullptr);
         dialog->show();
       }, true},
      {"a button with its text", [](QWidget& h) { new QPushButton(QStringLiteral("&Terughalen…"), &h); }, false},
      {"a check box without text", [](QWidget& h) { new QCheckBox(&h); }, true},
      {"a check box with text", [](QWidget& h) { new QCheckBox(QStringLiteral("Alles"), &h); }, false},
      {"a painted picture", [](QWidget& h) { new PaintedPicture(&h); }, false},
      {"a painted button that takes presses", [](QWidget& h) { (new PaintedButton)->setParent(&h); }, true},
      {"a painted button with a name", [](QWidget& h) {
         auto* button = new PaintedButton;
         // `PaintedButton` does not inherit the constructors of QWidget, so the parent is set
         // afterwards.
         button->setParent(&h);
         button->setAccessibleName(QStringLiteral("Toon steekproeven"));
       }, false},
      {"a label", [](QWidget& h) { new QLabel(&h); }, false},
      {"an empty label showing the pointing hand", [](QWidget& h) { (new QLabel(&h))->setCursor(Qt::PointingHandCursor); }, true},
      {"a group box without a title", [](QWidget& h) { new QGroupBox(&h); }, false},
      {"a checkable group box without a title", [](QWidget& h) { (new QGroupBox(&h))->setCheckable(true); }, true},
      {"a list whose cells show their names", [&](QWidget& h) { list(h, {{"A001_C001.MOV", ""}, {"A001_C002.MOV", ""}}, true); }, false},
      {"a list with an empty cell", [&](QWidget& h) { list(h, {{"A001_C001.MOV", ""}, {"", ""}}, true); }, true},
      {"a list of painted cells named for the accessibility", [&](QWidget& h) {
         list(h, {{"", "Steekproef 1 van 9"}, {"", "Steekproef 2 van 9"}}, true);
       }, false},
      {"a list whose empty cells are disabled", [&](QWidget& h) { list(h, {{"", ""}}, false); }, false},
      {"a menu with an icon alone", [](QWidget& h) {
         // The menu is never opened, and its entries must be examined all the same. One finding is
         // expected: the entry with only an icon, not the separator.
         auto* menu = new QMenu(&h);
         menu->addAction(QStringLiteral("Nieuwe scan van deze schijf"));
         menu->addSeparator();
         menu->addAction(someIcon(), QString());
       }, true},
      {"a menu of titled items and a separator", [](QWidget& h) {
         auto* menu = new QMenu(&h);
         menu->addAction(QStringLiteral("Nieuwe scan van deze schijf"));
         menu->addSeparator();
         menu->addAction(someIcon(), QStringLiteral("Scan verwijderen…"));
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, destroyed with everything the case made in it, so that no
    // control is met twice.
    QWidget window;
    auto* holder = new QWidget(&window);
    holder->setObjectName(QStringLiteral("holder"));
    c.make(*holder);
    const std::vector<std::string> found = unnamedPressables(window);
    // The exact number matters: a control reported twice, or the holder reported along with it,
    // fails too. The first finding is printed to show what was taken for a control.
    EXPECT_EQ(found.size(), c.unnamed ? 1u : 0u) << (found.empty() ? std::string() : found.front());
  }

  // The finding names the control, its object name and the chain of its parents.
  QWidget window;
  window.setObjectName(QStringLiteral("window"));
  auto* holder = new QWidget(&window);
  holder->setObjectName(QStringLiteral("holder"));
  toolButton(*holder, "eject", nullptr);
  const std::vector<std::string> found = unnamedPressables(window);
  // Has to stop the test, because `front` on an empty vector is undefined.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front(), R"(QToolButton "eject" in QWidget "holder" < QWidget "window")");

  // Over all the application's windows, each once: a window of its own, and the dialog a window
  // owns with its owner.
  QWidget alone;
  alone.setObjectName(QStringLiteral("alone"));
  toolButton(alone, "eject", nullptr);
  // As a window with an owner, the dialog can be reached both on its own and through `alone`; it
  // must be reported once all the same.
  auto* dialog = new QWidget(&alone, Qt::Dialog);
  dialog->setObjectName(QStringLiteral("dialog"));
  toolButton(*dialog, "more", nullptr);
  alone.show();
  dialog->show();
  // Counts just the two expected texts below, so findings from other windows that are still alive,
  // such as `window` above, do not disturb the result.
  const std::vector<std::string> everywhere = unnamedPressablesInAllWindows();
  for (const char* control : {R"(QToolButton "eject" in QWidget "alone")", R"(QToolButton "more" in QWidget "dialog" < QWidget "alone")"})
    EXPECT_EQ(std::count(everywhere.begin(), everywhere.end(), std::string(control)), 1) << control;
}

// Walks the windows in each case that is walked where `onDisplay` says.
void walkCases(bool onDisplay) {
  for (const Case& c : cases()) {
    // The two tests call this with opposite values, so each case is walked by exactly one of them.
    if (c.onDisplay != onDisplay) continue;
    SCOPED_TRACE(c.name);
    Desktop desktop;
    c.enter(desktop);
    // Turns null by itself if the window is deleted while events are served below, so the later
    // test of `secondary` never meets a dangling pointer.
    QPointer<QWidget> secondary;
    if (c.window) {
      // Comparing with a `std::string` compares the text; two plain `const char*` would compare
      // addresses. The settings have a call of their own, the other windows are opened by name.
      secondary = c.window == std::string("settings") ? desktop.app->openSettings()
                                                      : desktop.app->openWindow(QString::fromLatin1(c.window));
      // Ends the whole walk, not just this case. For the cases with a window of their own it is
      // the real check, as their `reached` simply returns true.
      ASSERT_NE(secondary, nullptr);
    }
    // First the tasks, then a short while of events for layout and deferred changes. Asking
    // `reached` earlier could look at a page still being made.
    serveUntil([] { return app::task_detail::workSettled(); });
    QTest::qWait(20);
    // Without this a state that never appeared would pass, as a page without the controls in
    // question has no unnamed ones either. The walk goes on after a failure and still lists what
    // it finds.
    EXPECT_TRUE(c.reached(desktop)) << "the case did not reach what it names";

    std::vector<std::string> unnamed;
    for (app::MainWindow* window : desktop.app->mainWindows()) {
      std::vector<std::string> more = unnamedPressables(*window);
      unnamed.insert(unnamed.end(), more.begin(), more.end());
    }
    if (secondary) {
      std::vector<std::string> more = unnamedPressables(*secondary);
      unnamed.insert(unnamed.end(), more.begin(), more.end());
    }
    // Gathers all nameless controls into one message, so a single run names each one that has to
    // be mended in this case.
    std::string listed;
    for (const std::string& control : unnamed) listed += "\n  " + control;
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " pressable controls without a name:" << listed;
  }
}

TEST(AccessibleNames, EveryPressableControlOfTheApplicationsWindowsHasAName) { walkCases(false); }

// The separate suite name lets a filter select this test where a display is at hand and leave it
// out elsewhere.
TEST(OnDisplayAccessibleNames, EveryPressableControlOfThePreviewMovieHasAName) {
  // xcb is Qt's platform plugin for X11. On another platform the test fails here, before the
  // movie's window is opened.
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  walkCases(true);
}

}  // namespace accessible_names_cases
}  // namespace
}  // namespace app_test
