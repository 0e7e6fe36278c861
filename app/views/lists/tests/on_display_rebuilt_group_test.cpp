// The rebuilt recordings card in a real window: two pieces chosen earlier, three prepared pieces
// (one chosen), four damaged files (one chosen) and recordings waiting, one of them at 42 %; the
// format block in each format; the camera notice; 10,000 recordings waiting with their overview
// strips, scrolled through with the event loop served. The screenshots rebuilt-*.png are kept.
#include <gtest/gtest.h>

#include <iostream>

#include <QScrollArea>
#include <QTreeView>
#include <QTest>
#include <QVBoxLayout>

#include "app/base/design/theme.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "rebuilt_card.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace on_display_rebuilt_group_cases {

struct Shown {
  Card c;
  QWidget window;
  app::RebuiltGroup* group = nullptr;

  // With `strips` recordings waiting, each with its overview pictures, in place of the three.
  explicit Shown(int strips = 0) {
    if (strips > 0) {
      EXPECT_TRUE(addWaitingStrips(c, strips));
    }
    auto& analysis = c.model.sceneAnalysis();
    analysis.setRunning(true);
    analysis.setPhase(app::SceneAnalysisProgress::Phase::preparing);
    analysis.setCurrentGroupID(9);
    analysis.setCurrentFramesDone(42);
    analysis.setCurrentFramesTotal(100);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, app::ReelkeepTheme::background().resolve());
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(24, 24, 24, 24);
    group = c.group.release();  // the window owns it from here
    inner->addWidget(group);
    inner->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll);
    window.resize(1100, 1000);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The thumbnails arrive from the loader's workers.
    EXPECT_TRUE(serveUntil([&] {
      for (int row = 0; row < 5; ++row) {
        const QString file = group->rowsModel().data(group->rowsModel().index(row), app::BlackmagicRowsModel::ThumbnailRole).toString();
        if (c.loader.picture(file, QSize(96, 54)).isNull() && !c.loader.unreadable(file, QSize(96, 54))) return false;
      }
      return true;
    }));
    QTest::qWait(50);
  }
};

TEST(OnDisplayRebuiltGroup, TheCardWithPiecesWaitingRowsAndBothFormats) {
  Shown s;
  EXPECT_EQ(s.group->header().selected(), 4);
  EXPECT_EQ(s.group->header().total(), 9);
  const QString preparing = app::localized("Wordt klaargemaakt · %@%%", QStringLiteral("42"));
  EXPECT_EQ(s.group->rowsModel().data(s.group->rowsModel().index(5), app::BlackmagicRowsModel::PillRole).toString(),
            preparing);
  saveScreenshot(s.window, QStringLiteral("rebuilt-card-braw"));
  s.c.model.fragmentExport().setFormat(app::FragmentExportFormat::proRes);
  QTest::qWait(20);
  EXPECT_EQ(s.group->formatPicker().currentIndex(), 1);
  saveScreenshot(s.window, QStringLiteral("rebuilt-card-prores"));

  // A Canon RAW recording among the damaged files brings the camera notice.
  auto files = s.c.model.simpleCatalogFiles();
  files[1].recordingCheck->rebuildableKind = "crm";
  s.c.model.setSimpleCatalogFiles(files);
  ASSERT_TRUE(serveUntil([&] { return !s.c.findings->building() && s.group->cameraNoticeShown(); }));
  QTest::qWait(20);
  saveScreenshot(s.window, QStringLiteral("rebuilt-card-camera-notice"));
}

// The list paints only the rows in view and its strips take their pictures from the loader's
// workers: scrolled from the first of 10,000 waiting recordings to the last, the event loop is
// never held up, no picture is read on the GUI thread and the loader's cache keeps its bound
// while the 90,000 files pass through it.
TEST(OnDisplayRebuiltGroup, TenThousandWaitingStripsScrollWithTheEventLoopServed) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  constexpr int kStrips = 10'000;
  Shown s(kStrips);
  ASSERT_EQ(s.c.blackmagic->findings().waiting.size(), static_cast<size_t>(kStrips));
  QTreeView& view = s.group->rowsView();
  ASSERT_EQ(view.model()->rowCount(), 5 + kStrips);
  ASSERT_TRUE(view.isVisible());
  const ListScroll scrolled = scrollThrough(view, 25);
  std::cout << "scrolled " << kStrips << " strips in " << scrolled.steps << " steps, " << scrolled.milliseconds
            << " ms; longest stall " << scrolled.longestGap.count() << " ms (" << scrolled.longestWallGap.count()
            << " ms on the wall clock); " << s.c.reads->load() << " pictures read\n";
  EXPECT_LT(scrolled.longestGap, testStallLimit) << scrolled.longestGap.count() << " ms";
  // The last rows are in view: their strips' pictures arrive and are shown.
  const QModelIndex last = view.model()->index(view.model()->rowCount() - 1, 0);
  EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(last)));
  EXPECT_EQ(last.data(app::BlackmagicRowsModel::KindRole).toInt(), int(app::BlackmagicRowsModel::Kind::waiting));
  // What was asked for lands (the scroll's stall is measured by now).
  s.c.loader.waitForWorkers();
  QTest::qWait(100);
  EXPECT_GT(s.c.reads->load(), 0);
  EXPECT_EQ(s.c.guiReads->load(), 0);
  EXPECT_LE(s.c.loader.cachedBytes(), app::PictureLoader::cacheBytes);
  saveScreenshot(s.window, QStringLiteral("rebuilt-card-waiting-strips"));
}

}  // namespace on_display_rebuilt_group_cases
}  // namespace
}  // namespace app_test
