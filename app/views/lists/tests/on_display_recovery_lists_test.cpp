// The findings page's copied card and recovery bar in a real window of 1300 × 860: the video
// section of 250 findings (100 rows, then "Toon meer"), a row with its sample frames open, the
// bar with a copy and a rebuild row, and the bar before anything can be chosen; the screenshots
// findings-*.png are kept. A click on a painted tick ticks the finding, and the event loop stays
// served while the section pages and the card chooses everything.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/theme.h"
#include "app/model/app_model.h"
#include "app/views/previews/frame_sample_views.h"
#include "app/views/lists/copied_group.h"
#include "app/views/lists/recovery_bar.h"
#include "support/finding_records.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"
#include "app/tests/support/task_runs.h"

namespace app_test {
namespace {
namespace on_display_recovery_lists_cases {

using app::CatalogCategory;

// The findings page as the wizard lays it: the card in a scrolling area, the bar at the foot.
struct Page {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  std::unique_ptr<app::RecoveryFindingsSource> source;
  QWidget window;
  app::CopiedGroup* group = nullptr;
  app::RecoveryBar* bar = nullptr;
  QScrollArea* scroll = nullptr;

  Page(std::vector<app::CatalogFileEntry> files, std::vector<app::CarvedFileEntry> carves, bool nothingYet = false) {
    helper_protocol::HelperFileCatalogStatusResponse catalog;
    catalog.catalogId = "catalog-1";
    catalog.state = "completed";
    model.setSimpleCatalog(catalog);
    model.setSimpleCatalogFiles(std::move(files));
    model.setSimpleCarveFiles(std::move(carves));
    source = std::make_unique<app::RecoveryFindingsSource>(model, QLocale(QStringLiteral("nl_NL")));
    EXPECT_TRUE(serveUntil([&] { return !source->building(); }));
    window.setWindowTitle(QStringLiteral("Reelkeep findings"));
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, app::ReelkeepTheme::background().resolve());
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(24, 24, 24, 24);
    group = new app::CopiedGroup(*source);
    inner->addWidget(group);
    inner->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    bar = new app::RecoveryBar(*source, {[] {}, [] {}, [nothingYet] { return nothingYet; }});
    bar->setContentsMargins(16, 8, 16, 12);
    column->addWidget(bar);
    window.resize(1300, 860);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
  }
};

std::vector<app::CatalogFileEntry> shootFiles(int videos) {
  std::vector<app::CatalogFileEntry> files;
  for (int i = 0; i < videos; ++i) {
    files.push_back(i % 3 == 0 ? deletedFile(i + 1, "A001_C" + std::to_string(i + 1) + ".MOV", "video", 734'003'200 + i)
                               : offeredFile(i + 1, "A001_C" + std::to_string(i + 1) + ".MOV", "video", 1'288'490'188));
    files.back().modified = std::string("2026-11-02T09:14:00Z");
  }
  for (int i = 0; i < 12; ++i) files.push_back(deletedFile(1000 + i, "IMG_" + std::to_string(4000 + i) + ".JPG", "image", 4'200'000));
  files.push_back(deletedFile(2000, "ZOOM0001.WAV", "audio", 96'000'000));
  return files;
}

TEST(OnDisplayRecoveryLists, TheVideoSectionOf250ShowsAHundredRowsThenMore) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  std::vector<app::CarvedFileEntry> carves{carvedFile(7, "video", "mov", 512'000'000, false)};
  carves[0].rebuildableFrames = 2000;
  carves[0].rebuildableDurationMs = 83'000;
  Page page(shootFiles(250), carves);
  app::CopiedCategory& video = *page.group->section(CatalogCategory::video);
  ASSERT_EQ(video.listModel().rowCount(), 101);
  page.model.setSimpleSelectedFileIds({2, 3, 5});

  // A click on the first row's painted box ticks its finding.
  app::FindingsListView& list = video.listView();
  const QModelIndex first = list.model()->index(0, 0);
  QStyleOptionViewItem option;
  option.rect = list.visualRect(first);
  option.direction = list.layoutDirection();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, app::FindingRowDelegate::geometry(option, first).box.center());
  EXPECT_EQ(page.model.simpleSelectedFileIds().size(), 4u);
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("findings-copied-card")).empty());

  list.scrollToBottom();
  page.scroll->verticalScrollBar()->setValue(page.scroll->verticalScrollBar()->maximum());
  QTest::qWait(30);
  const QRect moreRect = list.visualRect(list.model()->index(100, 0));
  EXPECT_TRUE(list.viewport()->rect().intersects(moreRect)) << "the more row is in view";
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("findings-toon-meer")).empty());

  // "Toon meer" through its painted button, and the card's "Alles", with the loop served.
  StallProbe probe;
  option.rect = moreRect;
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, app::FindingRowDelegate::moreButton(option).center());
  EXPECT_EQ(video.listModel().rowCount(), 201);
  page.group->header().allButton().click();
  QTest::qWait(30);
  EXPECT_EQ(page.model.simpleSelectedFileIds().size(), 263u);
  EXPECT_LT(probe.longestGap(), testStallLimit);
  EXPECT_EQ(page.bar->rows().size(), 1) << "a copy row";
  page.model.setSimpleSelectedCarveIds({7});
  EXPECT_EQ(page.bar->rows().size(), 2) << "a copy row and a rebuild row";
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("findings-bar-copy-and-rebuild")).empty());
}

TEST(OnDisplayRecoveryLists, ARowWithItsSampleFramesOpen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  std::vector<app::CatalogFileEntry> files = shootFiles(4);
  Page page(files, {});
  std::vector<QImage> pictures;
  for (int i = 0; i < 9; ++i) {
    QImage picture(170, 96, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(30 * i, 160, 200));
    pictures.push_back(picture);
  }
  // The second row in name order (A001_C2.MOV) is a present file in a container: it offers frames.
  app::FrameSamples::States states;
  states.emplace(app::FrameSamples::Key::file("catalog-1", 2), app::FrameSamples::State::shown(pictures));
  states.emplace(app::FrameSamples::Key::file("catalog-1", 3), app::FrameSamples::State::loading());
  page.model.setSimpleFrameSamples(states);
  QTest::qWait(50);
  app::FindingsListView& list = page.group->section(CatalogCategory::video)->listView();
  const int plain = list.visualRect(list.model()->index(0, 0)).height();
  const int opened = list.visualRect(list.model()->index(1, 0)).height();
  EXPECT_GT(opened, plain + app::FrameSampleStrip::pictureHeight) << "the row grew to hold its strip";
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("findings-row-with-samples")).empty());

  // The loading row's indicator turns while it loads, and stops once its pictures are shown.
  const QModelIndex loading = list.model()->index(2, 0);
  const int before = loading.data(app::FindingsListModel::BusyTickRole).toInt();
  QTest::qWait(400);
  EXPECT_GE(loading.data(app::FindingsListModel::BusyTickRole).toInt() - before, 2) << "the indicator turned";
  states.insert_or_assign(app::FrameSamples::Key::file("catalog-1", 3), app::FrameSamples::State::shown(pictures));
  page.model.setSimpleFrameSamples(states);
  QTest::qWait(50);
  const int stopped = loading.data(app::FindingsListModel::BusyTickRole).toInt();
  QTest::qWait(300);
  EXPECT_EQ(loading.data(app::FindingsListModel::BusyTickRole).toInt(), stopped) << "no row loads: no more turns";

  // Nine pictures are wider than the row: a sideways wheel over them moves them along, an
  // upright one leaves them for the list.
  const QModelIndex shown = list.model()->index(1, 0);
  const QRect row = list.visualRect(shown);
  const QPoint overStrip(row.center().x(),
                         row.bottom() - app::FrameSampleStrip::bottomPadding - app::FrameSampleStrip::pictureHeight / 2);
  const auto turn = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(overStrip, list.viewport()->mapToGlobal(overStrip), {}, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
  };
  turn({-240, 0}, Qt::NoModifier);
  EXPECT_EQ(shown.data(app::FindingsListModel::SampleScrollRole).toInt(), 120);
  turn({0, -120}, Qt::NoModifier);
  EXPECT_EQ(shown.data(app::FindingsListModel::SampleScrollRole).toInt(), 120) << "an upright turn scrolls the list";
  turn({0, -120}, Qt::ShiftModifier);
  EXPECT_EQ(shown.data(app::FindingsListModel::SampleScrollRole).toInt(), 180);
  for (int i = 0; i < 40; ++i) turn({-240, 0}, Qt::NoModifier);
  const int end = shown.data(app::FindingsListModel::SampleScrollRole).toInt();
  EXPECT_LT(end, 9 * 170) << "held at the row's overflow";
  turn({480, 0}, Qt::NoModifier);
  EXPECT_EQ(shown.data(app::FindingsListModel::SampleScrollRole).toInt(), end - 240);
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("findings-row-with-samples-scrolled")).empty());
}

TEST(OnDisplayRecoveryLists, TheBarBeforeAnythingCanBeChosen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Page page({}, {}, /*nothingYet=*/true);
  EXPECT_TRUE(page.group->isHidden()) << "no copied findings, no card";
  EXPECT_EQ(page.bar->rows(),
            QStringList{app::localized("Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.")});
  EXPECT_FALSE(page.bar->restoreButton().isEnabled());
  EXPECT_FALSE(saveScreenshot(page.window, QStringLiteral("findings-bar-nothing-yet")).empty());
}

}  // namespace on_display_recovery_lists_cases
}  // namespace
}  // namespace app_test
