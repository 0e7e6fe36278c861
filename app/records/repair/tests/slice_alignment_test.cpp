// Slice alignment: connected regions, grey pyramids, and repairs aligned on a pan across FFmpeg's
// testsrc2 (app/tests/data/pictures/pan-*.ppm.gz, each frame its neighbour moved 4 pixels), whose
// damaged slices are replaced by noise here.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <cstdio>
#include <string>

#include "app/records/repair/scene_repair.h"
#include "app/records/repair/slice_alignment.h"
#include "support/cell_grids.h"
#include "support/gz_file.h"
#include "support/picture_fixtures.h"
#include "support/program_process.h"

namespace app {
namespace {
namespace slice_alignment_cases {

using app_test::evenSlices;
using Damage = std::vector<std::optional<std::set<int64_t>>>;

constexpr int64_t kCellColumns = 64;  // 4 cells per slice each way
constexpr int64_t kCellRows = 48;

std::string panName(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "pan-%02d.ppm.gz", frame);
  return name;
}

using app_test::panFrame;
using app_test::withSliceNoise;

FrameRepair slicesFrom(int64_t frame, int64_t source, std::vector<int64_t> slices,
                       std::optional<std::array<int64_t, 2>> shift = {}) {
  return {frame, source, std::nullopt, std::move(slices), shift};
}

SceneRepair::PictureSource picturesOf(const std::vector<QImage>& pictures, std::atomic<int>* calls = nullptr) {
  return [&pictures, calls](int64_t position) -> common::Result<QImage, FragmentError> {
    if (calls) ++*calls;
    if (position < 0 || position >= static_cast<int64_t>(pictures.size())) return FragmentError::invalidAsset;
    return pictures[static_cast<size_t>(position)];
  };
}

TEST(SceneRepairRegionsTest, SlicesJoinIntoFourConnectedRegionsInAscendingOrder) {
  const SliceGeometry geometry = evenSlices(128, 32, 4, 4);
  struct Case {
    std::set<int64_t> slices;
    std::vector<std::set<int64_t>> regions;
  };
  for (const Case& c : {Case{{}, {}}, Case{{5}, {{5}}}, Case{{0, 5}, {{0}, {5}}},  // diagonal: apart
                        Case{{10, 0, 1, 5, 15, 3, 7}, {{0, 1, 5}, {3, 7}, {10}, {15}}},
                        Case{{2, 6, 5, 4, 8}, {{2, 4, 5, 6, 8}}}}) {
    EXPECT_EQ(SceneRepair::regions(c.slices, geometry), c.regions);
  }
}

TEST(LumaPyramidTest, ThreeLevelsHalvedWithTheSliceUnderEveryPixel) {
  // 6 × 3 grey pixels (0, 10, …, 170), slices of 3 × 3 pixels side by side.
  QImage grey(6, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      const int v = 10 * (y * 6 + x);
      grey.setPixel(x, y, qRgb(v, v, v));
    }
  const auto pyramid = LumaPyramid::make(grey, evenSlices(6, 3, 2, 1));
  ASSERT_TRUE(pyramid.ok());
  ASSERT_EQ(pyramid->levels.size(), 3u);
  const auto& [l0, l1, l2] = std::tie(pyramid->levels[0], pyramid->levels[1], pyramid->levels[2]);
  EXPECT_EQ(l0.pixels, (std::vector<uint8_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150,
                                             160, 170}));
  EXPECT_EQ(l0.cells, (std::vector<int16_t>{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1}));
  // 3 × 1 from the first two rows; the odd last row is not used.
  EXPECT_EQ(std::tuple(l1.width, l1.height, l1.pixels, l1.cells),
            std::tuple(int64_t{3}, int64_t{1}, std::vector<uint8_t>{35, 55, 75}, std::vector<int16_t>{0, 1, 1}));
  // 1 × 1 from columns 0 and 1: (35 + 55 + 35 + 55) ÷ 4.
  EXPECT_EQ(std::tuple(l2.width, l2.height, l2.pixels), std::tuple(int64_t{1}, int64_t{1}, std::vector<uint8_t>{45}));

  const auto wide = LumaPyramid::make(panFrame(0), evenSlices(960, 540, 8, 6));
  ASSERT_TRUE(wide.ok());
  EXPECT_EQ(std::pair(wide->levels[0].width, wide->levels[0].height), std::pair(int64_t{480}, int64_t{270}));
  EXPECT_EQ(std::pair(wide->levels[2].width, wide->levels[2].height), std::pair(int64_t{120}, int64_t{67}));

  EXPECT_FALSE(LumaPyramid::make(QImage(), evenSlices(6, 3, 2, 1)).ok());
  EXPECT_FALSE(LumaPyramid::make(grey, SliceGeometry{}).ok());
}

// Slices of 60 × 45 pixels.
struct Pan {
  SliceGeometry geometry = evenSlices(960, 540, 16, 12);
  std::vector<int64_t> indices;
  std::vector<QImage> pictures;
  std::vector<FrameCells> cells;
  SliceDamageInput damage;

  // Frames 0 … 11 (or one picture held `still`), slices `damaged` of frame 6 replaced by noise.
  Pan(const std::set<int64_t>& damaged, std::optional<int> still = std::nullopt) {
    damage.geometry = geometry;
    for (int f = 0; f < 12; ++f) {
      QImage picture = panFrame(still.value_or(f));
      if (f == 6) picture = withSliceNoise(picture, geometry, damaged);
      indices.push_back(f);
      cells.push_back(FrameCells::sample(picture, kCellColumns, kCellRows).value());
      pictures.push_back(std::move(picture));
      damage.damaged.push_back(f == 6 ? damaged : std::set<int64_t>{});
    }
  }

  std::vector<FrameRepair> chosen() const {
    return SceneRepair::sliceRepairs(indices, cells, damage, 24, 22, CancellationToken()).value().repairs;
  }
};

TEST(SceneRepairAlignTest, ThePanGivesEachDamagedRegionARepairShiftedByThePanAndNoSeam) {
  const std::set<int64_t> damaged{42, 58, 135};
  const Pan pan(damaged);
  ASSERT_FALSE(pan.pictures[0].isNull()) << "the pan fixture cannot be read";
  const std::vector<FrameRepair> chosen = pan.chosen();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], slicesFrom(6, 5, {42, 58, 135}));

  const auto aligned =
      SceneRepair::align(pan.indices, chosen, pan.damage, picturesOf(pan.pictures), 48, CancellationToken());
  ASSERT_TRUE(aligned.ok());
  // Slices 42 and 58 hold the edge of a colour bar crossed by the diagonal band: the frame before
  // matches them exactly 2 level-0 pixels to the right (as do the frame after to the left and
  // the one before it 4 to the right; the first wins), 4 pixels of the 960-wide geometry. Slice
  // 135 lies inside a flat bar: nothing there moves enough to be searched.
  EXPECT_EQ(aligned.value(), (std::vector<FrameRepair>{slicesFrom(6, 5, {135}),
                                                       slicesFrom(6, 5, {42, 58}, std::array<int64_t, 2>{4, 0})}));

  // The analysis of the group aligns the same way.
  const auto analysed = SceneRepair::analyse(pan.indices, pan.cells, pan.damage, picturesOf(pan.pictures), 0.1, 22,
                                             30'000, 12, CancellationToken());
  ASSERT_TRUE(analysed.ok());
  EXPECT_EQ(analysed->repairs, aligned.value());
  EXPECT_EQ(analysed->ranges, (std::vector<std::vector<int64_t>>{app_test::frameNumbers(0, 12)}));

  // Drawn, the repaired slices (and the pixel they are widened by) are the undamaged frame.
  const auto drawn = SceneRepair::render(pan.pictures[6], aligned.value(), {{5, pan.pictures[5]}}, kCellColumns,
                                         kCellRows, pan.geometry);
  ASSERT_TRUE(drawn.ok());
  EXPECT_TRUE(drawn.value() == panFrame(6));

  // Unaligned, the same copy leaves a seam.
  const auto straight =
      SceneRepair::render(pan.pictures[6], chosen, {{5, pan.pictures[5]}}, kCellColumns, kCellRows, pan.geometry);
  ASSERT_TRUE(straight.ok());
  EXPECT_FALSE(straight.value() == panFrame(6));
}

TEST(SceneRepairAlignTest, RegionsWithoutMovementOrCandidatesKeepTheirRepairs) {
  const std::set<int64_t> damaged{42, 58};
  {
    const Pan still(damaged, 6);
    const auto chosen = still.chosen();
    const auto aligned =
        SceneRepair::align(still.indices, chosen, still.damage, picturesOf(still.pictures), 48, CancellationToken());
    ASSERT_TRUE(aligned.ok());
    EXPECT_EQ(aligned.value(), chosen) << "a still picture";
  }
  {
    // Frames 0, 6 and 12 hold pan frames 5, 6 and 7: no frame lies within 4 without a gap.
    Pan pan(damaged);
    const std::vector<int64_t> indices{0, 6, 12};
    const std::vector<QImage> pictures{pan.pictures[5], pan.pictures[6], pan.pictures[7]};
    const SliceDamageInput damage{pan.geometry, {std::set<int64_t>{}, damaged, std::set<int64_t>{}}};
    const std::vector<FrameRepair> repairs{slicesFrom(6, 0, {42, 58})};
    const auto aligned = SceneRepair::align(indices, repairs, damage, picturesOf(pictures), 48, CancellationToken());
    ASSERT_TRUE(aligned.ok());
    EXPECT_EQ(aligned.value(), repairs) << "gaps all around";
  }
}

TEST(SceneRepairAlignTest, OtherRepairsPassUnchangedInFrameOrderAndPicturesAreAskedOnlyWhenNeeded) {
  const SliceGeometry geometry = evenSlices(960, 540, 8, 6);
  const std::vector<int64_t> indices = app_test::frameNumbers(0, 10);
  Damage damaged(10, std::set<int64_t>{4});
  damaged[5] = std::nullopt;
  const SliceDamageInput damage{geometry, damaged};
  const std::vector<FrameRepair> repairs{
      FrameRepair{8, 7, std::vector<int64_t>{1}, std::nullopt, std::nullopt},  // a cell repair
      slicesFrom(5, 4, {4}),                                                      // its damage unknown
      slicesFrom(3, 2, {4}, std::array<int64_t, 2>{2, 0}),                        // already shifted
      FrameRepair{8, 6, std::nullopt, std::nullopt, std::nullopt},
      slicesFrom(20, 4, {4}),  // a frame not in the group
  };
  std::vector<QImage> none;
  std::atomic<int> calls = 0;
  const auto aligned = SceneRepair::align(indices, repairs, damage, picturesOf(none, &calls), 48, CancellationToken());
  ASSERT_TRUE(aligned.ok());
  EXPECT_EQ(aligned.value(), (std::vector<FrameRepair>{repairs[2], repairs[1], repairs[0], repairs[3], repairs[4]}));
  EXPECT_EQ(calls.load(), 0);

  const auto empty = SceneRepair::align(indices, {}, damage, picturesOf(none, &calls), 48, CancellationToken());
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(calls.load(), 0);

  // A slice repair that needs pictures, which are not there.
  damaged[5] = std::set<int64_t>{4};
  const auto failed = SceneRepair::align(indices, std::vector<FrameRepair>{slicesFrom(5, 4, {4})},
                                         SliceDamageInput{geometry, damaged}, picturesOf(none), 48,
                                         CancellationToken());
  ASSERT_FALSE(failed.ok());
  ASSERT_FALSE(failed.error().cancelled());
  EXPECT_EQ(failed.error().failure(), FragmentError::invalidAsset);

  CancellationToken cancelled;
  cancelled.cancel();
  const auto stopped = SceneRepair::align(indices, repairs, damage, picturesOf(none), 48, cancelled);
  ASSERT_FALSE(stopped.ok());
  EXPECT_TRUE(stopped.error().cancelled());
}

TEST(SceneRepairAlignTest, ThePanFixturesAreWhatTheirCommandMakes) {
  const auto ffmpeg = app_test::ffmpegProgram();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed: the stored pan is not remade";
  const auto run = test_support::run_program(
      *ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1280x540:r=25", "-vf",
                "trim=end_frame=1,loop=loop=11:size=1:start=0,crop=960:540:x='n*4':y=0", "-frames:v", "12", "-c:v",
                "ppm", "-f", "image2pipe", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string stored;
  for (int f = 0; f < 12; ++f) stored += app_test::gunzipFile(app_test::fixturePicturePath(panName(f)));
  EXPECT_TRUE(run.out == stored);
}

}  // namespace slice_alignment_cases
}  // namespace
}  // namespace app
