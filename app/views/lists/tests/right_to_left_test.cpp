// The findings page right to left, offscreen: the copied card's rows and the rebuilt card's
// piece rows stand mirrored (box and thumbnail on the right, the texts beside them, the pill
// on the left), as a right-to-left reader starts a row; screenshots findings-rtl-*.png are
// kept. Painted through the widgets, as the screen paints them, so that a painter that turns
// "right" into the left edge shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/theme.h"
#include "app/model/app_model.h"
#include "app/views/lists/copied_group.h"
#include "rebuilt_card.h"
#include "support/finding_records.h"
#include "support/screenshots.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace right_to_left_cases {

// Pixels of `area` that differ clearly from `background`.
int ink(const QImage& image, const QRect& area, QRgb background) {
  const QColor blank(background);
  const QRect inside = area.intersected(image.rect());
  int found = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c(image.pixel(x, y));
      if (std::abs(c.red() - blank.red()) + std::abs(c.green() - blank.green()) + std::abs(c.blue() - blank.blue()) >
          90)
        ++found;
    }
  return found;
}

TEST(RightToLeft, AFindingRowsNameStandsBesideItsBoxOnTheRight) {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  helper_protocol::HelperFileCatalogStatusResponse catalog;
  catalog.catalogId = "catalog-1";
  catalog.state = "completed";
  model.setSimpleCatalog(catalog);
  model.setSimpleCatalogFiles({offeredFile(1, "A.MOV", "video", 1'288'490'188),
                               offeredFile(2, "B.MOV", "video", 734'003'200)});
  app::RecoveryFindingsSource source(model, QLocale(QStringLiteral("ar")));
  ASSERT_TRUE(serveUntil([&] { return !source.building(); }));
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(&window);
  auto* group = new app::CopiedGroup(source);
  column->addWidget(group);
  column->addStretch(1);
  window.resize(1000, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(window, QStringLiteral("findings-rtl-copied")).empty());
  const auto lists = group->findChildren<app::FindingsListView*>();
  ASSERT_FALSE(lists.isEmpty());
  app::FindingsListView& list = *lists.front();
  ASSERT_EQ(list.layoutDirection(), Qt::RightToLeft);
  const QImage rows = list.viewport()->grab().toImage();
  const QRect first = list.visualRect(list.model()->index(0, 0));
  ASSERT_TRUE(first.isValid());
  // The name's band: the row's first line beside the box (16 wide, 8 apart), on the right.
  const QRect besideBox(first.right() - 16 - 8 - 40, first.top() + 6, 40, 16);
  // Between the pill and sample button on the left and the name on the right.
  const QRect farLeft(first.left() + first.width() * 45 / 100, first.top() + 6, first.width() / 10, 16);
  const QRgb blank = rows.pixel(first.center().x(), first.top() + 2);
  EXPECT_GT(ink(rows, QRect(first.right() - 16, first.top(), 16, first.height()), blank), 20) << "the box on the right";
  EXPECT_GT(ink(rows, besideBox, blank), 10) << "the name beside the box";
  EXPECT_EQ(ink(rows, farLeft, blank), 0) << "nothing in the row's middle left";
}

TEST(RightToLeft, APieceRowsBoxAndThumbnailStandOnTheRight) {
  Card c;
  c.group->setLayoutDirection(Qt::RightToLeft);
  c.group->resize(900, 700);
  c.group->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.group.get()));
  QTreeView& view = c.group->rowsView();
  const QSize fit(app::BlackmagicRowDelegate::thumbnailWidth, app::BlackmagicRowDelegate::thumbnailHeight);
  auto& rows = c.group->rowsModel();
  const QString file = rows.data(rows.index(0), app::BlackmagicRowsModel::ThumbnailRole).toString();
  ASSERT_TRUE(serveUntil([&] {
    view.viewport()->repaint();
    return !c.loader.picture(file, fit).isNull();
  }));
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(*c.group, QStringLiteral("findings-rtl-rebuilt")).empty());
  const QImage picture = view.viewport()->grab().toImage();
  const QRect first = view.visualRect(rows.index(0));
  ASSERT_TRUE(first.isValid());
  // The thumbnail (96 wide, a colour of its own) sits on the right beside the box, not on the
  // left where a left-to-right row has it.
  const QRect right(first.right() - 16 - 140, first.top() + 12, 120, first.height() - 24);
  const QRect left(first.left(), first.top() + 12, 140, first.height() - 24);
  const QRgb blank = picture.pixel(first.center().x(), first.top() + 3);
  EXPECT_GT(ink(picture, right, blank), ink(picture, left, blank) + 2000);
}

}  // namespace right_to_left_cases
}  // namespace
}  // namespace app_test
