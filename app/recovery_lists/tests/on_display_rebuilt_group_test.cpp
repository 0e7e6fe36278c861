// The rebuilt recordings card in a real window: two pieces chosen earlier, three prepared pieces
// (one chosen), four damaged files (one chosen) and recordings waiting, one of them at 42 %; the
// format block in each format; the camera notice. The screenshots rebuilt-*.png are kept.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "app/design/theme.h"
#include "app/fragments/records/fragment_export_progress.h"
#include "app/scene_preparation/records/scene_analysis_progress.h"
#include "rebuilt_card.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {

struct Shown {
  Card c;
  QWidget window;
  app::RebuiltGroup* group = nullptr;

  Shown() {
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

}  // namespace
}  // namespace app_test
