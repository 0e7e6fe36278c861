// The overview strip of a recording group on a real display: nine tiles of a group whose record
// lists four pictures (four pictures, five placeholders) and of a group without a record; the
// screenshots sample-strip-*.png are kept.
#include "app/views/previews/sample_strip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <filesystem>

#include "app/base/design/picture_loader.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace on_display_sample_strip_cases {

namespace fs = std::filesystem;

TEST(OnDisplaySampleStrip, FourPicturesOfNineAndAGroupWithoutRecord) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path();
  fs::create_directories(root / "overview");
  app::RecordingSamples samples;
  samples.scanID = "scan";
  samples.groupID = 12;
  const QColor colours[] = {QColor(200, 60, 40), QColor(40, 160, 80), QColor(50, 90, 200), QColor(220, 180, 40)};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "group-12-" + std::to_string(i) + ".jpg";
    // The third picture is 4:3, shown whole with black bars.
    QImage picture(i == 2 ? 400 : 480, i == 2 ? 300 : 270, QImage::Format_RGB32);
    picture.fill(colours[i]);
    ASSERT_TRUE(picture.save(QString::fromStdString((root / "overview" / name).string()), "JPEG", 85));
    samples.images.push_back({name, std::string(64, 'a')});
  }
  app::PictureLoader loader;
  app::SampleStripView strip(loader);
  strip.setGroup(9, 12, samples, root);
  EXPECT_EQ(strip.accessibleName().toStdString(), "4 voorbeeldbeelden van opname 12");
  strip.resize(720, strip.heightForWidth(720));
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  // The pictures arrive from the loader's workers, in any order, and the strip repaints.
  QElapsedTimer clock;
  clock.start();
  QImage shown;
  const auto tiles = strip.strip().tiles(strip.rect());
  auto allShown = [&] {
    return QColor(shown.pixel(tiles[0].center())).red() > 150 && QColor(shown.pixel(tiles[3].center())).red() > 150 &&
           QColor(shown.pixel(tiles[2].center())).blue() > 150 && QColor(shown.pixel(tiles[2].center())).red() < 100;
  };
  while (clock.elapsed() < 20'000) {
    QTest::qWait(20);
    shown = strip.grab().toImage();
    if (allShown()) break;
  }
  EXPECT_GT(QColor(shown.pixel(tiles[0].center())).red(), 150);
  EXPECT_EQ(qGray(shown.pixel(tiles[2].left() + 2, tiles[2].center().y())), 0);
  EXPECT_FALSE(saveScreenshot(strip, "sample-strip-four-of-nine").empty());

  app::SampleStripView empty(loader);
  empty.setGroup(9, 13, std::nullopt, root);
  EXPECT_EQ(empty.accessibleName().toStdString(), "Nog geen voorbeeldbeelden");
  empty.resize(720, empty.heightForWidth(720));
  empty.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
  EXPECT_FALSE(saveScreenshot(empty, "sample-strip-without-record").empty());
}

}  // namespace on_display_sample_strip_cases
}  // namespace
}  // namespace app_test
