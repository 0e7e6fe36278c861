// The findings list in a real window of 1300 × 860 while a disk is searched: the card scanning
// at 42 % with the bytes read and the time left, the battery warning, the read-only notice
// naming the card "CARD" and the empty list; then the nameless search not yet run with recordings
// waiting to be prepared, and both problem notices. The screenshots search-*.png are kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/model/app_model.h"
#include "app/views/lists/recovery_list_view.h"
#include "app/work/wizard/wizard.h"
#include "app/views/search/long_task_power_notice.h"
#include "support/screenshots.h"
#include "support/search_states.h"
#include "app/tests/support/task_runs.h"

namespace app_test {
namespace {
namespace on_display_search_progress_cases {

// One window on a faked machine: the settings are in memory, the clock moves by hand, and the
// power source and mount table are the test's own. The order of the members matters. The window
// comes after the model, findings source and mounts, so it is destroyed first and takes the list
// with it while everything the list was given still exists. The list pointer owns nothing; the
// window's widget tree does.
struct Page {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  std::unique_ptr<app::RecoveryFindingsSource> source;
  std::shared_ptr<platform::TestPowerSource> power = std::make_shared<platform::TestPowerSource>();
  platform::TestMountTable mounts;
  QWidget window;
  app::RecoveryListView* list = nullptr;

  Page() {
    // This line mounts /dev/sdb1 at /media/editor/CARD. The scanning test marks "sdb1" as
    // read-only and expects a notice that begins with CARD, so the device name here and the one
    // there must stay the same.
    auto parsed = platform::linux_disk::parse_mountinfo("101 22 8:17 / /media/editor/CARD rw - exfat /dev/sdb1 rw\n");
    EXPECT_TRUE(parsed.ok());
    if (parsed) mounts.mounts = *parsed;
    model.setSelectedPhysicalDeviceIdentity(searchDisk());
    source = std::make_unique<app::RecoveryFindingsSource>(model, QLocale(QStringLiteral("nl_NL")));
    // The source builds its findings in the background. Waiting here means the list is made on
    // finished findings and not on a half-built set.
    EXPECT_TRUE(serveUntil([&] { return !source->building(); }));
    app::RecoveryListView::Actions actions;
    // A release that ends at once, so that nothing on the machine running the test is touched.
    actions.release = [](app::AppModel&, QString) -> app::Task<void> { co_return; };
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(32, 28, 32, 28);
    list = new app::RecoveryListView(model, *source, actions, power, &mounts);
    inner->addWidget(list);
    scroll->setWidget(content);
    column->addWidget(scroll);
    app::reelkeepWindow(window);
    window.resize(1300, 860);
  }
  // Called after the model has its first state, so the window opens on it. The extra 50 ms serve
  // events still pending after exposure, before a screenshot is taken.
  void show() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
  }
  // Progress is in hundredths of a percent: 4'200 is 42 %. The byte counts agree with that figure,
  // as 107.52 of 256 GB is 42 %, but they do not follow the argument; a caller wanting another
  // amount sets it afterwards.
  helper_protocol::HelperPhysicalScanStatusResponse scan(std::string state, int64_t basisPoints) {
    auto status = searchScan(std::move(state), basisPoints, "single_pass_hash_markers_and_signatures");
    status.phaseTotalBytes = 256'000'000'000;
    status.phaseCompletedBytes = 107'520'000'000;
    return status;
  }
};

TEST(OnDisplaySearchProgress, ScanningWithTheBatteryWarningAndAReadOnlyCard) {
  // An offscreen run fails here at once, because the screenshots need a real X11 window.
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Page page;
  // Two replies 100 s apart make a read rate, and so the time left.
  auto first = page.scan("running", 4'000);
  // 10 GB less than the second reply. Over 100 s that is 100 MB/s, and the 148.48 GB still to read
  // would take about 1 485 s at that pace.
  first.phaseCompletedBytes = 97'520'000'000;
  page.model.setPhysicalScanJobs({first});
  app::observeScanStatus(page.model, first, page.scheduler.wallNow());
  // The clock must move between the two observations; with both at the same moment there would be
  // no elapsed time to divide by.
  page.scheduler.advance(std::chrono::seconds(100));
  const auto second = page.scan("running", 4'200);
  page.model.setPhysicalScanJobs({second});
  app::observeScanStatus(page.model, second, page.scheduler.wallNow());
  page.model.setReadOnlyWindowVolumes({QStringLiteral("sdb1")});
  page.power->setOnBattery(true);
  page.show();
  app::SearchProgressCard& card = page.list->card();
  ASSERT_NE(card.powerNotice(), nullptr);
  // The notice takes up the battery state while events are served, so the test polls for it
  // instead of reading it once.
  ASSERT_TRUE(serveUntil([&] { return card.powerNotice()->onBattery(); }));
  QTest::qWait(50);
  const QString figure = card.rows()[1]->step().figure;
  EXPECT_TRUE(figure.startsWith(QStringLiteral("42%"))) << figure.toStdString();
  // The template is filled with an empty duration and trimmed, which leaves its fixed words. The
  // check thus holds whatever time is shown.
  EXPECT_TRUE(figure.contains(app::localized("nog ongeveer %@", QStringLiteral("")).trimmed())) << figure.toStdString();
  // The notice must use the last part of the mount point, not the device name sdb1 that the model
  // was given.
  EXPECT_TRUE(page.list->readOnlyNotice().sentences().front().startsWith(QStringLiteral("CARD")));
  EXPECT_FALSE(page.list->emptyText().isHidden());
  EXPECT_TRUE(drawsEveryGlyph(page.list->emptyText(), page.list->emptyText().text()));
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("search-scanning-battery-read-only")).empty());
}

TEST(OnDisplaySearchProgress, NamelessNotSearchedWithRecordingsWaitingAndBothProblems) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Page page;
  auto scan = page.scan("completed", 10'000);
  // A single group of 240 frames on the completed scan is what the preparation line has to report
  // as waiting.
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.frameCount = 240;
  scan.groups = std::vector{group};
  page.model.setPhysicalScanJobs({scan});
  // The catalog is complete but no search for nameless files has been set on the model, which is
  // the state the title below must name.
  page.model.setSimpleCatalog(searchCatalog("completed"));
  page.show();
  app::SearchProgressCard& card = page.list->card();
  EXPECT_EQ(card.searchLine().title(), app::localized("Er is nog niet gezocht naar bestanden die hun naam kwijt zijn"));
  EXPECT_FALSE(card.preparationLine().isHidden());
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("search-nameless-not-searched")).empty());

  // Both issues arrive with the window already open, so this also checks that the notices follow
  // the model. The earlier screenshot is taken before them and shows neither.
  page.model.setSimpleCatalogIssue(QStringLiteral("catalog_failed: the helper stopped"));
  page.model.setSimpleCarveIssue(QStringLiteral("carve_failed: the helper stopped"));
  QTest::qWait(50);
  EXPECT_FALSE(page.list->catalogNotice().isHidden());
  EXPECT_FALSE(page.list->carveNotice().isHidden());
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("search-both-problems")).empty());
}

}  // namespace on_display_search_progress_cases
}  // namespace
}  // namespace app_test
