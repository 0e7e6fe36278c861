// Repaired pictures drawn from FFmpeg's two 1920 × 1080 test pictures: which pixels a cell or a
// slice repair takes from its source, computed here from the inputs, and what is refused before
// anything is drawn. The pictures of the cell and slice cases are kept as artefacts
// (support/screenshots.h) for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <functional>
#include <limits>

#include "app/records/repair/scene_repair.h"
#include "support/picture_fixtures.h"
#include "support/screenshots.h"

namespace app {
namespace {
namespace repaired_picture_cases {

constexpr int64_t kColumns = 64;
constexpr int64_t kRows = 32;

struct Pictures {
  QImage base = app_test::fixturePicture("testsrc2-1920x1080.ppm.gz").convertToFormat(QImage::Format_RGB32);
  QImage bars = app_test::fixturePicture("smptehdbars-1920x1080.ppm.gz").convertToFormat(QImage::Format_RGB32);
};

FrameRepair wholeFrom(int64_t source) { return {1, source, std::nullopt, std::nullopt, std::nullopt}; }
FrameRepair cellsFrom(int64_t source, std::vector<int64_t> cells) {
  return {1, source, std::move(cells), std::nullopt, std::nullopt};
}
FrameRepair slicesFrom(int64_t source, std::vector<int64_t> slices, std::optional<std::array<int64_t, 2>> shift = {}) {
  return {1, source, std::nullopt, std::move(slices), shift};
}

// The picture whose pixel (x, y) is from(x, y): the expectation built from the inputs.
QImage expected(int width, int height, const std::function<QRgb(int x, int y)>& from) {
  QImage out(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = from(x, y);
  }
  return out;
}

// The smallest rectangle around every pixel where the two pictures differ.
QRect changed(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

void keep(const QImage& picture, const char* name) {
  EXPECT_FALSE(app_test::savePicture(picture, QString::fromLatin1(name)).empty()) << name;
}

TEST(SceneRepairRenderTest, WithoutPartialRepairsThePictureIsBaseOrTheSourceItself) {
  const Pictures p;
  ASSERT_FALSE(p.base.isNull());
  ASSERT_FALSE(p.bars.isNull());
  const std::map<int64_t, QImage> sources{{2, p.bars}, {3, p.base.mirrored(true, false)}};
  const auto none = SceneRepair::render(p.base, {}, sources, kColumns, kRows, std::nullopt);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none->cacheKey(), p.base.cacheKey());
  const std::vector<FrameRepair> whole{wholeFrom(2), wholeFrom(3)};  // only the first one is drawn
  const auto replaced = SceneRepair::render(p.base, whole, sources, kColumns, kRows, std::nullopt);
  ASSERT_TRUE(replaced.ok());
  EXPECT_EQ(replaced->cacheKey(), p.bars.cacheKey());
}

// 1920 ÷ 64 = 30 and 1080 ÷ 32 = 33: cell 0 with margins of 7 and 8 pixels is (0, 0, 37, 41).
// Cell 65 (column 1, row 1) spans 23 … 67 by 25 … 75 (2160 ÷ 32 = 67). The base is left as it was.
TEST(SceneRepairRenderTest, CellRepairsCopyTheirCellAQuarterCellLargerOnEverySide) {
  const Pictures p;
  const QImage before = p.base.copy();
  const auto result = SceneRepair::render(p.base, std::vector<FrameRepair>{cellsFrom(2, {0})}, {{2, p.bars}},
                                          kColumns, kRows, std::nullopt);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->format(), QImage::Format_RGB32);
  EXPECT_EQ(changed(*result, p.base), QRect(0, 0, 37, 41));
  const QRect cell(0, 0, 37, 41);
  EXPECT_EQ(*result, expected(1920, 1080, [&](int x, int y) {
              return cell.contains(x, y) ? p.bars.pixel(x, y) : p.base.pixel(x, y);
            }));
  EXPECT_EQ(p.base, before);
  keep(p.base, "repaired-picture-base");
  keep(p.bars, "repaired-picture-source");
  keep(*result, "repaired-picture-cell-0");

  // A whole-frame repair first: its source is patched by the cells that follow.
  const QImage third = p.base.mirrored(true, false);
  const QImage barsBefore = p.bars.copy();
  const std::vector<FrameRepair> repairs{wholeFrom(2), cellsFrom(3, {65})};
  const auto patched = SceneRepair::render(p.base, repairs, {{2, p.bars}, {3, third}}, kColumns, kRows, std::nullopt);
  ASSERT_TRUE(patched.ok());
  const QRect cell65(23, 25, 44, 50);
  EXPECT_EQ(*patched, expected(1920, 1080, [&](int x, int y) {
              return cell65.contains(x, y) ? third.pixel(x, y) : p.bars.pixel(x, y);
            }));
  EXPECT_EQ(p.bars, barsBefore) << "the whole-frame source is drawn on as a copy";
}

// A geometry of the picture's own size, eight slice columns of 240 and four rows of 270. Slice 26
// (column 2 of the bottom row, x 480 … 720, y 810 … 1080) shifted by [0, 3] takes every pixel from
// three rows lower, widened one pixel to the left; its last three rows would come from outside
// the source and keep the base.
TEST(SceneRepairRenderTest, AShiftedSliceReadsItsSourceMovedAndDrawsNothingFromOutside) {
  const Pictures p;
  const SliceGeometry geometry{1920, 1080, {0, 240, 480, 720, 960, 1200, 1440, 1680, 1920}, {0, 270, 540, 810, 1080}};
  const auto result = SceneRepair::render(p.base, std::vector<FrameRepair>{slicesFrom(2, {26}, {{0, 3}})},
                                          {{2, p.bars}}, kColumns, kRows, geometry);
  ASSERT_TRUE(result.ok());
  const QRect drawn(479, 810, 241, 267);
  EXPECT_EQ(*result, expected(1920, 1080, [&](int x, int y) {
              return drawn.contains(x, y) ? p.bars.pixel(x, y + 3) : p.base.pixel(x, y);
            }));
  keep(*result, "repaired-picture-slice-26-shifted");
}

// The geometry at half the picture's size (a geometry pixel is 2 picture pixels). Slices 9 and 10
// (row 1, columns 1 and 2: x 240 … 480 and 480 … 720, y 270 … 540) from two different sources:
// 9 is widened 2 pixels to the left, 10 is not widened into 9, both 2 pixels down, neither right.
TEST(SceneRepairRenderTest, NeighbouringRepairedSlicesAreNotWidenedIntoEachOther) {
  const Pictures p;
  const SliceGeometry geometry{960, 540, {0, 120, 240, 360, 480, 600, 720, 840, 960}, {0, 135, 270, 405, 540}};
  const QImage third = p.base.mirrored(true, false);
  const std::vector<FrameRepair> repairs{slicesFrom(2, {9}), slicesFrom(3, {10})};
  const auto result = SceneRepair::render(p.base, repairs, {{2, p.bars}, {3, third}}, kColumns, kRows, geometry);
  ASSERT_TRUE(result.ok());
  const QRect nine(238, 270, 242, 272);
  const QRect ten(480, 270, 240, 272);
  EXPECT_EQ(*result, expected(1920, 1080, [&](int x, int y) {
              if (nine.contains(x, y)) return p.bars.pixel(x, y);
              if (ten.contains(x, y)) return third.pixel(x, y);
              return p.base.pixel(x, y);
            }));
  keep(*result, "repaired-picture-slices-9-10");
}

TEST(SceneRepairRenderTest, RepairsThatCannotBeDrawnAreRefusedBeforeDrawing) {
  const Pictures p;
  const QImage before = p.base.copy();
  const SliceGeometry geometry{960, 540, {0, 480, 960}, {0, 270, 540}};
  const std::map<int64_t, QImage> sources{{2, p.bars}, {3, p.bars.scaled(960, 540)}};
  constexpr int64_t kHuge = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* what;
    std::vector<FrameRepair> repairs;
    int64_t columns = kColumns;
    int64_t rows = kRows;
    std::optional<SliceGeometry> geometry;
  };
  const Case cases[] = {
      {"a missing whole-frame source", {wholeFrom(9)}},
      {"a missing source of a whole-frame repair that would not be drawn", {wholeFrom(2), wholeFrom(9)}},
      {"a missing cell source after a good repair", {cellsFrom(2, {0}), cellsFrom(9, {1})}},
      {"a source of another size", {cellsFrom(3, {0})}},
      {"a slice repair without geometry", {slicesFrom(2, {0})}},
      {"a slice repair with an invalid geometry", {slicesFrom(2, {0})}, kColumns, kRows,
       SliceGeometry{960, 540, {0, 1000}, {0, 540}}},
      {"a cell past the grid", {cellsFrom(2, {0, 2048})}},
      {"a negative cell", {cellsFrom(2, {-1})}},
      {"cells of a grid without columns", {cellsFrom(2, {0})}, 0, kRows},
      {"cells of a grid wider than any", {cellsFrom(2, {0})}, 65, kRows},
      {"a negative slice", {slicesFrom(2, {-1})}, kColumns, kRows, geometry},
      {"a slice past the geometry", {slicesFrom(2, {0, 4})}, kColumns, kRows, geometry},
      {"a shift no integer holds once scaled", {slicesFrom(2, {0}, {{kHuge, 0}})}, kColumns, kRows, geometry},
  };
  for (const Case& c : cases) {
    const auto result = SceneRepair::render(p.base, c.repairs, sources, c.columns, c.rows, c.geometry);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.error(), FragmentError::invalidAsset) << c.what;
  }
  EXPECT_EQ(p.base, before);
  EXPECT_EQ(p.bars, sources.at(2));

  // A shift far outside the picture, but within reach of integers, draws nothing.
  const auto away = SceneRepair::render(p.base, std::vector<FrameRepair>{slicesFrom(2, {0}, {{1'000'000, 0}})},
                                        sources, kColumns, kRows, geometry);
  ASSERT_TRUE(away.ok());
  EXPECT_EQ(*away, p.base);
}

}  // namespace repaired_picture_cases
}  // namespace
}  // namespace app
