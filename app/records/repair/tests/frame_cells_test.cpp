// Frame cells: a picture sampled into columns × rows cells of 8 × 4 pixels is a true average of
// it (against FFmpeg's area scaler), flat blocks keep their colours, and the three measures on
// byte-built grids.
#include "app/records/repair/frame_cells.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include <cmath>
#include <functional>

#include "app/records/repair/picture_scaling.h"
#include "support/cell_grids.h"
#include "support/picture_fixtures.h"
#include "support/gz_file.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace frame_cells_cases {

using app_test::gridOf;

TEST(FrameCellsTest, SizesOutsideTheGridsLimitsAndEmptyPicturesAreRefused) {
  const QImage picture(64, 36, QImage::Format_RGB32);
  struct Case {
    QImage picture;
    int64_t columns, rows;
  };
  for (const Case& c : {Case{picture, 0, 2}, Case{picture, 65, 2}, Case{picture, 4, 0}, Case{picture, 4, 257},
                        Case{QImage(), 4, 2}, Case{QImage(0, 36, QImage::Format_RGB32), 4, 2}}) {
    const auto sampled = FrameCells::sample(c.picture, c.columns, c.rows);
    ASSERT_FALSE(sampled.ok()) << c.columns << " x " << c.rows;
    EXPECT_EQ(sampled.error(), FragmentError::invalidAsset);
  }
  const auto largest = FrameCells::sample(picture, 64, 256);
  ASSERT_TRUE(largest.ok());
  EXPECT_EQ(largest->samples.size(), 1'572'864u);
}

// 1920 × 1080 to 4 × 2 cells: a 32 × 8 bitmap, stretched, whose bytes are those of FFmpeg's area
// average within 3 levels.
TEST(FrameCellsTest, APictureSampledToCellsIsTheAverageOfItsPixels) {
  const QImage picture = app_test::fixturePicture("testsrc2-1920x1080.ppm.gz");
  ASSERT_FALSE(picture.isNull());
  const auto cells = FrameCells::sample(picture, 4, 2);
  ASSERT_TRUE(cells.ok());
  ASSERT_EQ(cells->samples.size(), 768u);
  EXPECT_EQ(cells->samples, FrameCells::sample(picture, 4, 2)->samples) << "the same picture, other bytes";

  const auto ffmpeg = app_test::ffmpegProgram();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed: the comparison with its area scaler is not made";
  const test_support::ScratchDir scratch;
  const std::string frame =
      scratch.write("frame.ppm", app_test::gunzipFile(app_test::fixturePicturePath("testsrc2-1920x1080.ppm.gz")));
  const auto run = test_support::run_program(
      *ffmpeg, {"-v", "error", "-i", frame, "-vf",
                "scale=32:8:flags=area", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.out.size(), 768u);
  double total = 0;
  for (size_t i = 0; i < 768; ++i) total += std::abs(int{cells->samples[i]} - int{static_cast<uint8_t>(run.out[i])});
  EXPECT_LE(total / 768, 3.0);
}

TEST(FrameCellsTest, FlatBlocksAlignedToTheCellsSampleToExactlyTheirColours) {
  // 4 × 2 blocks of 80 × 60 pixels: ten picture pixels to a bitmap pixel, eight to a cell's width.
  QImage picture(320, 120, QImage::Format_RGB32);
  QPainter painter(&picture);
  const auto colour = [](int64_t cell) { return qRgb(int(cell * 30 + 5), int(250 - cell * 25), int((cell * 77) % 256)); };
  for (int cell = 0; cell < 8; ++cell) painter.fillRect((cell % 4) * 80, (cell / 4) * 60, 80, 60, QColor(colour(cell)));
  painter.end();
  const auto cells = FrameCells::sample(picture, 4, 2);
  ASSERT_TRUE(cells.ok());
  EXPECT_EQ(*cells, gridOf(4, 2, [&](int64_t x, int64_t y) { return colour((y / 4) * 4 + x / 8); }));
}

TEST(FrameCellsTest, TheMeasuresOfOneCell) {
  const auto black = gridOf(4, 2, [](int64_t, int64_t) { return qRgb(0, 0, 0); });
  const auto white = gridOf(4, 2, [](int64_t, int64_t) { return qRgb(255, 255, 255); });
  // Pixel row 5 (the second row of cell row 1) is 240 brighter in every byte.
  const auto oneRow = gridOf(4, 2, [](int64_t, int64_t y) { return y == 5 ? qRgb(250, 250, 250) : qRgb(10, 10, 10); });
  const auto flat = gridOf(4, 2, [](int64_t, int64_t) { return qRgb(10, 10, 10); });
  // Stripes of varied colour, and the same moved 2 pixels right.
  const auto stripe = [](int64_t x) { return qRgb(int(x * 37 % 256), int(x * 91 % 256), int(x * 13 % 256)); };
  const auto striped = gridOf(4, 2, [&](int64_t x, int64_t) { return stripe(x); });
  const auto moved = gridOf(4, 2, [&](int64_t x, int64_t) { return stripe(std::max<int64_t>(x - 2, 0)); });
  // Moved one row down.
  const auto rowsOf = [](int64_t y) { return qRgb(int(y * 31), int(200 - y * 20), int(y * 7)); };
  const auto byRow = gridOf(4, 2, [&](int64_t, int64_t y) { return rowsOf(y); });
  const auto down = gridOf(4, 2, [&](int64_t, int64_t y) { return rowsOf(std::max<int64_t>(y - 1, 0)); });

  struct Case {
    const char* what;
    const FrameCells& a;
    const FrameCells& b;
    int64_t cell;
    float difference, mean, bar;
    int64_t shift;
    std::optional<int64_t> vertical;
  };
  const Case cases[] = {
      {"identical", striped, striped, 3, 0, 0, 0, 0, 0},
      {"0 against 255", black, white, 5, 255, 255, 255, 0, 0},
      {"one row 240 apart", oneRow, flat, 4, 240, 60, 240, 0, 0},
      {"one row 240 apart, other row of cells", oneRow, flat, 1, 0, 0, 0, 0, 0},
      {"moved 2 right, reach 2", striped, moved, 1, -1, -1, 0, 2, std::nullopt},
      {"moved 2 right, left edge cell, reach 2", striped, moved, 0, -1, -1, 0, 2, 0},
      {"moved 2 right, right edge cell, reach 2", striped, moved, 3, -1, -1, 0, 2, 0},
      {"a row down, top cell, vertical reach 1", byRow, down, 0, -1, -1, 0, 0, 1},
      // Its last row's match lies below the picture: the rows within reach differ by 31 + 20 + 7.
      {"a row down, bottom cell, vertical reach 1", byRow, down, 6, -1, -1, 58.0f / 3.0f, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.difference >= 0) {
      EXPECT_EQ(c.a.difference(c.b, c.cell), c.difference);
    }
    if (c.mean >= 0) {
      EXPECT_EQ(c.a.meanDifference(c.b, c.cell), c.mean);
    }
    EXPECT_EQ(c.a.barDifference(c.b, c.cell, c.shift, c.vertical), c.bar);
  }
  // Without the reach the moved stripes differ, and so do rows out of place.
  EXPECT_GT(striped.barDifference(moved, 1, 0, 0), 10.0f);
  EXPECT_GT(byRow.barDifference(down, 0, 0, 0), 10.0f);
}

// The shared scaler: the same bytes for the same picture, stretched, and grey by BT.601 luma.
TEST(FrameCellsTest, TheScalerStretchesAndGreysDeterministically) {
  QImage picture(90, 30, QImage::Format_RGB32);
  picture.fill(qRgb(200, 100, 50));
  const QImage scaled = scaledPicture(picture, 10, 40);
  ASSERT_EQ(scaled.size(), QSize(10, 40));
  EXPECT_EQ(scaled.pixel(9, 39), qRgb(200, 100, 50));
  const QImage grey = scaledGreyPicture(picture, 10, 40);
  ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(grey.constScanLine(20)[5], (77 * 200 + 150 * 100 + 29 * 50 + 128) >> 8);
  QImage translucent(4, 4, QImage::Format_ARGB32);
  translucent.fill(qRgba(200, 100, 50, 0));
  EXPECT_EQ(scaledPicture(translucent, 2, 2).pixel(1, 1), qRgb(0, 0, 0)) << "laid over black";
  EXPECT_TRUE(scaledPicture(picture, 0, 4).isNull());
}

}  // namespace frame_cells_cases
}  // namespace
}  // namespace app
