// The disk choice, the scan cards and the watermarked preview player in real windows: the
// screenshots devices-*.png, helper-*.png, scan-*.png and preview-*.png are kept; the event loop
// stays served while the player runs over a file layer that takes two seconds per read, and while
// sixteen completed scans of 128 groups each are replaced every second.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <thread>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/views/jobs/physical_device_selection_view.h"
#include "app/views/jobs/watermarked_preview_player.h"
#include "app/model/app_model.h"
#include "build_paths.h"
#include "scan_view_states.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace on_display_scan_views_cases {

using namespace scan_views;

using std::chrono::system_clock;

// Puts the disk choice, the scan cards and the preview player into shown X11 windows, saves
// pictures of them and measures how long the event loop goes unserved. Model holds an app model
// with three disk operations emptied, and Window takes over a widget and shows it. The tests then
// change the model or the clock and let events run before they look again. The two load tests
// start a StallProbe once the window is up. Model is declared before Window, so a view is
// destroyed before its model.
std::string fixture(const std::string& name) {
  return std::string(DOVRIN_APP_TEST_DATA) + "/watermarked_preview/" + name;
}

// The twelve preview pictures copied into `folder`, as a report of 960 × 540 at 500 ms.
app::WatermarkedPreviewReport copiedPreview(const std::filesystem::path& folder) {
  std::vector<std::string> frames;
  for (int i = 1; i <= 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "preview-%03d.png", i);
    // Copies are used because a test removes one of the pictures. copy_file throws when the
    // fixture is missing or the name already exists, so the folder must be fresh.
    std::filesystem::copy_file(fixture(name), folder / name);
    frames.push_back((folder / name).string());
  }
  return previewReport(folder.string(), frames);
}

system_clock::time_point at(double seconds) {
  return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(std::chrono::duration<double>(seconds)));
}

// A window as the application lays one, holding `content` in a scrolling area.
struct Window {
  // Its destructor deletes the scroll area and the content in it, so callers pass a widget made
  // with new and leave its deletion to the window.
  QWidget window;
  QScrollArea* scroll;
  Window(QWidget* content, QSize size) {
    app::reelkeepWindow(window);
    auto* column = new QVBoxLayout(&window);
    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(24, 24, 24, 24);
    innerColumn->addWidget(content);
    innerColumn->addStretch(1);
    // QScrollArea needs the layout in place before setWidget, which also hands `inner` over to it.
    scroll->setWidget(inner);
    column->addWidget(scroll);
    window.resize(size);
    window.show();
    // EXPECT is used because the ASSERT macros return from the function and do not compile in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
  }
  // The 30 ms let layouts and repaints queued by a model change finish first. An empty result
  // fails the test, but the later pictures are still made.
  void shoot(const char* name) {
    QTest::qWait(30);
    EXPECT_FALSE(saveScreenshot(window, QString::fromUtf8(name)).empty()) << name;
  }
};

app::Task<void> protectNothing(app::AppModel&, app::PhysicalDeviceDescriptor) { co_return; }
app::Task<void> nothing(app::AppModel&) { co_return; }

// The settings and the scheduler are declared before the model built from them, so they exist when
// it is constructed and outlive it.
struct Model {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  std::vector<std::filesystem::path> revealed;
  Model() {
    model.operations().protectSource = protectNothing;
    model.operations().simpleResetDiskSession = nothing;
    model.operations().simpleLoadSession = nothing;
  }
  // The callback holds `this`, so the Model must stay in place while a view can still call it.
  app::Reveal reveal() {
    return [this](const std::filesystem::path& item) { revealed.push_back(item); };
  }
};

TEST(OnDisplayPreviewPlayer, TwoTurnsOneIntervalApartAndARemovedFrame) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  test_support::ScratchDir scratch;
  const app::WatermarkedPreviewReport report = copiedPreview(scratch.path());
  // At 0.5 s a frame this is 3'600'000'000 intervals, a multiple of 12, so the cycle stands at its
  // first picture. The player's clock shares the pointer and sees each later write.
  auto now = std::make_shared<system_clock::time_point>(at(1'800'000'000.0));  // frame 0 at 0.5 s
  auto* player = new app::WatermarkedPreviewPlayer(report, app::systemPreviewPictureFiles(), [now] { return *now; });
  Window window(player, {760, 620});
  const QString second = app::localized("%@ / %@", QStringLiteral("2"), QStringLiteral("12"));
  ASSERT_TRUE(serveUntil([&] { return player->area().counterText() == app::localized("%@ / %@", QStringLiteral("1"), QStringLiteral("12")); }));
  const QImage a = player->area().picture();
  window.shoot("preview-a");

  *now = at(1'800'000'000.5);
  player->turn();
  ASSERT_TRUE(serveUntil([&] { return player->area().counterText() == second; }));
  EXPECT_NE(player->area().picture(), a) << "another picture";
  EXPECT_EQ(player->area().accessibleName(), app::localized("Watermerkpreview beeld %@ van %@", QStringLiteral("2"), QStringLiteral("12")));
  window.shoot("preview-b");

  // Index 2 is the third picture, due at 1.0 s. It goes before its turn, so the player meets a
  // missing file there.
  std::filesystem::remove(report.frames[2].path);
  *now = at(1'800'000'001.0);
  player->turn();
  ASSERT_TRUE(serveUntil([&] { return player->area().placeholderShown(); }));
  EXPECT_GE(player->area().height(), app::PreviewPictureArea::placeholderHeight);
  window.shoot("preview-missing");
}

// The system's files, each look taking two seconds.
class SlowFiles : public app::PreviewPictureFiles {
 public:
  std::optional<Identity> look(const std::string& path) override {
    // Blocks the thread that calls look(). On the window's thread that would be a gap of about two
    // seconds; decode() is passed on without delay.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return system_->look(path);
  }
  QImage decode(const std::string& path) override { return system_->decode(path); }

 private:
  std::shared_ptr<app::PreviewPictureFiles> system_ = app::systemPreviewPictureFiles();
};

TEST(OnDisplayPreviewPlayer, TheWindowStaysServedWhileEachReadTakesTwoSeconds) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  test_support::ScratchDir scratch;
  app::WatermarkedPreviewReport report = copiedPreview(scratch.path());
  report.playback.frameIntervalMilliseconds = 100;  // turns every 0.25 s
  auto* player = new app::WatermarkedPreviewPlayer(report, std::make_shared<SlowFiles>());
  // 100 ms asked for gives 0.25 s, so the interval has a lower bound. About eight turns fall due
  // during one slow look.
  EXPECT_DOUBLE_EQ(player->interval(), 0.25);
  Window window(player, {760, 620});
  StallProbe probe;
  ASSERT_TRUE(serveUntil([&] { return !player->area().picture().isNull(); }));
  QTest::qWait(4'500);
  EXPECT_FALSE(player->area().picture().isNull()) << "the slow answers still arrive";
  // A deleted child leaves its parent, so the window does not delete it again. The event loop runs
  // once more afterwards, so that a wait inside the destructor can count as a gap.
  delete player;  // with a read under way: the window does not wait for it
  QTest::qWait(50);
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

TEST(OnDisplayScanViews, TheDiskChoiceInEachState) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Model m;
  auto* view = new app::PhysicalDeviceSelectionView(m.model, false, m.reveal());
  Window window(view, {900, 760});
  window.shoot("devices-empty");
  m.model.setPhysicalDevices(disks(1));
  m.model.setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('1')));
  app::PhysicalDevicePreflight preflight;
  preflight.status = "ready";
  m.model.setPhysicalDevicePreflight(preflight);
  window.shoot("devices-one");
  m.model.setPhysicalDevices(disks(2));
  preflight.status = "volumes_mounted";
  m.model.setPhysicalDevicePreflight(preflight);
  window.shoot("devices-two");
  m.model.setPhysicalDeviceDiscoveryFailed(true);
  m.model.setPhysicalDeviceDiscoveryDetail(QStringLiteral("Detectie mislukt: de schijftool antwoordde niet"));
  EXPECT_EQ(view->rows().size(), 2u) << "the rows stay";
  window.shoot("devices-failed");

  // The failure is withdrawn first, to keep its line out of the helper pictures.
  m.model.setPhysicalDeviceDiscoveryFailed(false);
  m.model.setPrivilegedHelperState(readyHelper());
  window.shoot("helper-ready");
  app::PrivilegedHelperState waiting;
  waiting.registrationStatus = app::PrivilegedHelperRegistrationStatus::requiresApproval;
  m.model.setPrivilegedHelperState(waiting);
  window.shoot("helper-approval");
  m.model.setPrivilegedHelperState(std::nullopt);
  window.shoot("helper-preparing");
}

TEST(OnDisplayScanViews, ARunningAndACompletedScan) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Model m;
  m.model.setPhysicalDevices(disks(1));
  m.model.setPrivilegedHelperState(readyHelper());
  Status running = scanJob("7f3c9a21-5d4e-4b8a-9c1f-2e6d8a0b4c3d", "running");
  running.phase = "full_hash_and_braw_scan";
  running.phaseCompletedBytes = 187'000'000'000;
  running.phaseTotalBytes = 512'000'000'000;
  running.checkpointRetained = true;
  m.model.setPhysicalScanJobs({running});
  auto* view = new app::PhysicalDeviceSelectionView(m.model, false, m.reveal());
  Window window(view, {900, 1000});
  window.scroll->ensureWidgetVisible(&view->scanSection());
  window.shoot("scan-running");

  // The job id is that of the running scan, so its card goes from running to completed.
  Status done = completedJob("7f3c9a21-5d4e-4b8a-9c1f-2e6d8a0b4c3d", 3);
  m.model.setPhysicalScanJobs({done});
  // Groups are numbered from 1 and list rows from 0, so group 2 has the button of row 1.
  m.model.setSelectedPhysicalRecoveryGroups({{QString::fromStdString(done.jobId), 2}});
  m.model.setReferenceURL(QUrl::fromLocalFile(QStringLiteral("/clips/reference.braw")));
  // Both extractions belong to group 2 and each gets a card; only ex-2 has a synthesis report.
  m.model.setPhysicalExtractions({extraction(done.jobId, "ex-2", 2, true), extraction(done.jobId, "ex-1", 2, true)});
  m.model.setPhysicalSynthesisReports({{QStringLiteral("ex-2"), synthesis("/work/out/A001_C002.braw")}});
  app::PhysicalScanJobView* card = view->scanCards().at(0);
  card->groupsToggle().click();
  EXPECT_EQ(card->groupList().buttonText(1), app::localized("Gekozen"));
  EXPECT_EQ(card->extractionCards().size(), 2u);
  // Opening the list changes the heights, and ensureWidgetVisible scrolls by the present geometry,
  // so the layout must settle first.
  QTest::qWait(100);
  window.scroll->ensureWidgetVisible(&card->extractions());
  window.shoot("scan-completed");
}

TEST(OnDisplayScanViews, SixteenScansOf128GroupsReplacedEverySecond) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Model m;
  std::vector<Status> jobs;
  for (int i = 0; i < 16; ++i) jobs.push_back(completedJob("scan-" + std::to_string(100 + i), 128));
  m.model.setPhysicalScanJobs(jobs);
  auto* view = new app::PhysicalDeviceSelectionView(m.model, false, m.reveal());
  Window window(view, {900, 860});
  for (app::PhysicalScanJobView* card : view->scanCards()) {
    card->groupsToggle().click();
    QCoreApplication::processEvents();
  }
  // The lists' first layout and paint are over before the replacements are measured.
  QTest::qWait(1'000);

  StallProbe probe;
  int updates = 0;
  QTimer everySecond;
  QObject::connect(&everySecond, &QTimer::timeout, [&] {
    ++updates;
    for (Status& job : jobs) {
      // The new count and byte totals make each status differ from the last, so there is something
      // to update in the 16 × 128 = 2'048 rows. Ids and group counts stay the same.
      job.validatedCount = 256 + updates;
      for (auto& group : *job.groups) group.totalValidatedFrameBytes += 4096;
    }
    m.model.setPhysicalScanJobs(jobs);
  });
  everySecond.start(1000);
  // Ten updates take about ten seconds. The test is >= because the timer may fire more than once
  // between two looks at the condition.
  ASSERT_TRUE(serveUntil([&] { return updates >= 10; }));
  everySecond.stop();
  EXPECT_EQ(view->scanCards().size(), 16u);
  EXPECT_EQ(view->scanCards()[0]->groupList().rowCount(), 128);
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

}  // namespace on_display_scan_views_cases
}  // namespace
}  // namespace app_test
