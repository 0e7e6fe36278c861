// Damage found in cells from neighbouring frames and the repairs chosen for it, scene cuts, and
// the grids repairs give, on byte-built groups of frames (support/cell_grids.h); the repair
// record's document form.
#include "app/records/repair/scene_repair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/base/core/documents.h"
#include "app/records/repair/rounding.h"
#include "support/cell_grids.h"

namespace app {
namespace {
namespace scene_repair_cases {

using app_test::brightened;
using app_test::cellBlock;
using app_test::cellRange;
using app_test::flatGrid;
using app_test::frameNumbers;
using app_test::GridSequence;
using app_test::painted;
using app_test::texturedGrid;

// What the repair analysis passes.
constexpr float kDamage = 18;
constexpr float kAgreement = 0.35f;
constexpr double kWholeFrame = 0.4;

FrameRepair wholeFrom(int64_t frame, int64_t source) {
  return {frame, source, std::nullopt, std::nullopt, std::nullopt};
}
FrameRepair cellsFrom(int64_t frame, int64_t source, std::vector<int64_t> cells) {
  return {frame, source, std::move(cells), std::nullopt, std::nullopt};
}
FrameRepair slicesFrom(int64_t frame, int64_t source, std::vector<int64_t> slices) {
  return {frame, source, std::nullopt, std::move(slices), std::nullopt};
}

DamageReport detected(const GridSequence& group, double wholeFrame = kWholeFrame) {
  const auto report = SceneRepair::detect(group.indices, group.cells, kDamage, kAgreement, wholeFrame,
                                          CancellationToken());
  EXPECT_TRUE(report.ok());
  return report.ok() ? report.value() : DamageReport{};
}

std::vector<double> sharesWith(size_t count, std::vector<std::pair<size_t, double>> set) {
  std::vector<double> shares(count, 0.0);
  for (const auto& [position, share] : set) shares[position] = share;
  return shares;
}

TEST(FrameRepairTest, TheRecordWritesItsKeysSortedAndLeavesOutWhatIsAbsent) {
  const FrameRepair whole = wholeFrom(6, 5);
  EXPECT_EQ(documentText(whole), R"({"frame":6,"source":5})");
  const FrameRepair full{6, 7, std::vector<int64_t>{1, 2}, std::vector<int64_t>{3}, std::array<int64_t, 2>{0, -3}};
  const std::string text = documentText(full);
  EXPECT_EQ(text, R"({"cells":[1,2],"frame":6,"shift":[0,-3],"slices":[3],"source":7})");
  EXPECT_EQ(readDocument<FrameRepair>(text).value(), full);
  const auto nulls = readDocument<FrameRepair>(R"({"source":5,"cells":null,"slices":null,"shift":null,"frame":6})");
  ASSERT_TRUE(nulls.ok()) << nulls.error().text();
  EXPECT_EQ(nulls.value(), whole);

  for (const char* refused : {R"({"frame":6})", R"({"frame":6,"source":5,"cells":"1"})",
                              R"({"frame":6,"source":5,"shift":[1]})", R"({"frame":6,"source":5,"shift":[1,2,3]})",
                              R"({"frame":6.5,"source":5})", R"([6,5])"}) {
    EXPECT_FALSE(readDocument<FrameRepair>(refused).ok()) << refused;
  }
}

// Frame 205 of twelve holds a block painted over (the seeds) inside a larger area changed only
// mildly: the ring of mild cells that touch the block is damage too, the mild cells beyond it
// (diagonal or two away) are not. Everything comes from the frame before.
TEST(SceneRepairDetectTest, ADamagedBlockGrowsByOneRingAndIsRepairedFromTheFrameBefore) {
  constexpr int64_t kColumns = 16;
  GridSequence group = GridSequence::repeated(frameNumbers(200, 12), texturedGrid(kColumns, 8));
  const std::vector<int64_t> block = cellBlock(kColumns, 6, 2, 2, 2);
  group.at(205) = painted(brightened(group.at(205), cellBlock(kColumns, 4, 0, 6, 7), 10), block, app_test::kMagenta);

  const DamageReport report = detected(group);
  // The block, and the mild cells above, below, left and right of it.
  const std::vector<int64_t> expected{22, 23, 37, 38, 39, 40, 53, 54, 55, 56, 70, 71};
  EXPECT_EQ(report.repairs, (std::vector<FrameRepair>{cellsFrom(205, 204, expected)}));
  EXPECT_EQ(report.shares, sharesWith(12, {{5, 12.0 / 128}}));
}

// A bright frame between agreeing neighbours is damaged as a whole and replaced by the frame
// before it; cut into scenes after the repair, the group is one scene.
TEST(SceneRepairDetectTest, AFlashFrameIsReplacedByItsNeighbourAndTheGroupStaysOneScene) {
  GridSequence group = GridSequence::repeated(frameNumbers(40, 8), texturedGrid(8, 4));
  group.at(43) = flatGrid(8, 4, app_test::kWhite);

  const DamageReport report = detected(group);
  EXPECT_EQ(report.repairs, (std::vector<FrameRepair>{wholeFrom(43, 42)}));
  EXPECT_EQ(report.shares, sharesWith(8, {{3, 1.0}}));

  const auto repaired = SceneRepair::repaired(group.indices, group.cells, report.repairs);
  EXPECT_EQ(repaired[3], group.at(42));
  const auto scenes = SceneRepair::ranges(group.indices, repaired, 10, 100, CancellationToken());
  ASSERT_TRUE(scenes.ok());
  EXPECT_EQ(scenes.value(), (std::vector<std::vector<int64_t>>{frameNumbers(40, 8)}));
}

// Frame 3 moved two pixels sideways differs from both agreeing neighbours in every cell by the
// unshifted measure; the measure that looks two pixels aside finds it unchanged: not damage.
TEST(SceneRepairDetectTest, AFrameMovedTwoPixelsIsNotDamage) {
  GridSequence group = GridSequence::repeated(frameNumbers(0, 8), texturedGrid(8, 4));
  group.at(3) = texturedGrid(8, 4, 0, 2);
  for (int64_t c = 0; c < 32; ++c) ASSERT_GT(group.at(3).barDifference(group.at(2), c, 0, 0), kDamage) << c;

  const DamageReport report = detected(group);
  EXPECT_TRUE(report.repairs.empty());
  EXPECT_EQ(report.shares, sharesWith(8, {}));
}

// Which neighbours a frame is compared with: gaps in the frame numbers end the neighbourhood, the
// first frame uses the next two, and frames that differ from one side only are a cut, not damage.
TEST(SceneRepairDetectTest, NeighbourPairsNeverCrossAGapAndNeedTwoAgreeingFrames) {
  const FrameCells clean = texturedGrid(8, 4);
  const std::vector<int64_t> block = cellBlock(8, 2, 1, 3, 2);
  const FrameCells damaged = painted(clean, block, app_test::kMagenta);
  const FrameCells grey = flatGrid(8, 4, 0xff303030);
  struct Case {
    const char* what;
    GridSequence group;
    std::vector<FrameRepair> repairs;
    std::vector<double> shares;
  };
  const Case cases[] = {
      {"one frame", GridSequence::repeated({7}, damaged), {}, {0}},
      {"a gap before and after the damaged frame 5",
       GridSequence::repeated({1, 2, 3}, clean).add(5, damaged).add(7, clean).add(8, clean).add(9, clean),
       {},
       sharesWith(7, {})},
      {"the first frame compared with the next two",
       GridSequence::repeated({0}, damaged).add(1, clean).add(2, clean).add(3, clean),
       {cellsFrom(0, 1, block)},
       sharesWith(4, {{0, 6.0 / 32}})},
      {"the first frame's next two disagree",
       GridSequence::repeated({0}, damaged).add(1, clean).add(2, texturedGrid(8, 4, 1)),
       {},
       sharesWith(3, {})},
      {"a cut between two scenes",
       GridSequence::repeated(frameNumbers(0, 4), clean).add(4, grey).add(5, grey),
       {},
       sharesWith(6, {})},
  };
  for (const Case& c : cases) {
    const DamageReport report = detected(c.group);
    EXPECT_EQ(report.repairs, c.repairs) << c.what;
    EXPECT_EQ(report.shares, c.shares) << c.what;
  }
}

// Five frames 100 … 104 of 100 cells, damaged in 30, 45, 40, 30 and 30 % of their cells, each in
// its own colour, so that every damaged cell has one agreeing pair of clean neighbours. Frames
// of 40 % or more are replaced by their least damaged neighbour (a tie goes to the earlier one in
// the order previous, next, second previous, second next), which is patched with its own damaged
// cells from other frames. With the threshold at 25 %, no neighbour is good enough: no repairs.
TEST(SceneRepairDetectTest, FramesDamagedAsAWholeTakeTheLeastDamagedNeighbourWithItsOwnPatch) {
  const FrameCells clean = texturedGrid(10, 10);
  std::vector<int64_t> d3 = cellRange(0, 25);
  for (const int64_t c : cellRange(40, 45)) d3.push_back(c);
  GridSequence group;
  group.add(100, painted(clean, cellRange(70, 100), app_test::kMagenta))
      .add(101, painted(clean, cellRange(25, 70), app_test::kCyan))
      .add(102, painted(clean, cellRange(0, 40), app_test::kYellow))
      .add(103, painted(clean, d3, app_test::kBlack))
      .add(104, painted(clean, cellRange(70, 100), app_test::kCyan));
  const std::vector<double> shares{0.3, 0.45, 0.4, 0.3, 0.3};

  const DamageReport report = detected(group);
  const std::vector<FrameRepair> expected{
      cellsFrom(100, 101, cellRange(70, 100)),
      wholeFrom(101, 100),
      cellsFrom(101, 102, cellRange(70, 100)),  // frame 100's own damage, not from 101 itself
      wholeFrom(102, 103),
      cellsFrom(102, 104, d3),
      cellsFrom(103, 102, cellRange(40, 45)),  // equal distances: the smaller frame number first
      cellsFrom(103, 104, cellRange(0, 25)),
      cellsFrom(104, 103, cellRange(70, 100)),
  };
  EXPECT_EQ(report.repairs, expected);
  EXPECT_EQ(report.shares, shares);

  const DamageReport strict = detected(group, 0.25);
  EXPECT_TRUE(strict.repairs.empty());
  EXPECT_EQ(strict.shares, shares);
}

TEST(SceneRepairDetectTest, MismatchedGroupsGiveNoRepairsAndCancellationIsLookedAtPerPosition) {
  const FrameCells grid = painted(texturedGrid(8, 4), {5}, app_test::kMagenta);
  const auto group = GridSequence::repeated(frameNumbers(0, 3), texturedGrid(8, 4)).add(3, grid).add(4, grid);
  FrameCells shortSamples = grid;
  shortSamples.samples.pop_back();
  struct Case {
    const char* what;
    std::vector<int64_t> indices;
    std::vector<FrameCells> cells;
  };
  const Case cases[] = {
      {"fewer frame numbers than grids", {0, 1, 2}, {grid, grid, grid, grid}},
      {"a grid of another size", {0, 1, 2, 3}, {grid, grid, texturedGrid(4, 4), grid}},
      {"a grid whose samples do not fit its size", {0, 1, 2, 3}, {grid, grid, shortSamples, grid}},
  };
  for (const Case& c : cases) {
    const auto report = SceneRepair::detect(c.indices, c.cells, kDamage, kAgreement, kWholeFrame, CancellationToken());
    ASSERT_TRUE(report.ok()) << c.what;
    EXPECT_TRUE(report->repairs.empty()) << c.what;
    EXPECT_EQ(report->shares, std::vector<double>(c.cells.size(), 0.0)) << c.what;
  }
  const auto empty = SceneRepair::detect({}, {}, kDamage, kAgreement, kWholeFrame, CancellationToken());
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), DamageReport{});

  CancellationToken cancelled;
  cancelled.cancel();
  const auto stopped = SceneRepair::detect(group.indices, group.cells, kDamage, kAgreement, kWholeFrame, cancelled);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), SceneRepair::Cancelled{});
  const auto alone = SceneRepair::detect(std::vector<int64_t>{4}, std::vector<FrameCells>{grid}, kDamage, kAgreement,
                                         kWholeFrame, cancelled);
  ASSERT_TRUE(alone.ok()) << "a frame without neighbour pairs is never looked at, nor is the token";
  EXPECT_EQ(alone->shares, std::vector<double>{0.0});
}

TEST(SceneRepairRoundingTest, HalvesRoundAwayFromZeroAndValuesNoIntegerHoldsAreRefused) {
  constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
  const std::pair<double, std::optional<int64_t>> cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {1.5, 2},
      {0.49, 0},
      {-0.5, -1},
      {-kInt64Limit, std::numeric_limits<int64_t>::min()},
      {kInt64Limit, std::nullopt},
      {-kInt64Limit * 2, std::nullopt},
      {std::nan(""), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const auto& [value, rounded] : cases) EXPECT_EQ(roundedHalfAway(value), rounded) << value;
}

// A grid of one row of flat cells, one grey level each.
FrameCells cellsOfLevels(std::vector<int> levels) {
  return app_test::gridOf(static_cast<int64_t>(levels.size()), 1, [&](int64_t x, int64_t) {
    const int v = levels[static_cast<size_t>(x / 8)];
    return qRgb(v, v, v);
  });
}

TEST(SceneRepairChangeTest, TheMedianOfTheCellsMeanDifferencesTheUpperOfTwoMiddles) {
  const FrameCells black = cellsOfLevels({0, 0});
  EXPECT_EQ(SceneRepair::change(black, black), 0.0f);
  EXPECT_EQ(SceneRepair::change(cellsOfLevels({10, 30}), black), 30.0f);
  EXPECT_EQ(SceneRepair::change(cellsOfLevels({30, 10, 20}), cellsOfLevels({0, 0, 0})), 20.0f);
  EXPECT_EQ(SceneRepair::change(cellsOfLevels({7}), cellsOfLevels({0})), 7.0f);
  EXPECT_EQ(SceneRepair::change(black, cellsOfLevels({0, 0, 0})), 255.0f) << "grids of other sizes";
}

TEST(SceneRepairRangesTest, ScenesEndAtCutsGapsAndTheirLargestLength) {
  const FrameCells calm = texturedGrid(8, 4);
  const FrameCells flash = flatGrid(8, 4, app_test::kWhite);
  using Scenes = std::vector<std::vector<int64_t>>;
  struct Case {
    const char* what;
    GridSequence group;
    int64_t maximum;
    Scenes scenes;
  };
  const Case cases[] = {
      {"ten identical frames, at most 3 a scene", GridSequence::repeated(frameNumbers(0, 10), calm), 3,
       {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9}}},
      {"a missing frame number", GridSequence::repeated({0, 1, 2, 4, 5}, calm), 100, {{0, 1, 2}, {4, 5}}},
      {"one bright frame between similar ones",
       GridSequence::repeated(frameNumbers(0, 3), calm).add(3, flash).add(4, calm).add(5, calm), 100,
       {frameNumbers(0, 6)}},
      {"two bright frames in a row",
       GridSequence::repeated(frameNumbers(0, 3), calm).add(3, flash).add(4, flash).add(5, calm).add(6, calm), 100,
       {{0, 1, 2}, {3, 4}, {5, 6}}},
      {"a bright frame whose frame after lies beyond a gap",
       GridSequence::repeated(frameNumbers(0, 3), calm).add(3, flash).add(5, calm).add(6, calm), 100,
       {{0, 1, 2}, {3}, {5, 6}}},
      {"a new scene", GridSequence::repeated(frameNumbers(0, 3), calm).add(3, flatGrid(8, 4, 0xff303030)), 100,
       {{0, 1, 2}, {3}}},
      {"one frame", GridSequence::repeated({9}, calm), 1, {{9}}},
      {"maximum 0", GridSequence::repeated(frameNumbers(0, 3), calm), 0, {}},
      {"no frames", GridSequence{}, 5, {}},
  };
  for (const Case& c : cases) {
    const auto scenes = SceneRepair::ranges(c.group.indices, c.group.cells, 10, c.maximum, CancellationToken());
    ASSERT_TRUE(scenes.ok()) << c.what;
    EXPECT_EQ(scenes.value(), c.scenes) << c.what;
  }
  const auto mismatched =
      SceneRepair::ranges(std::vector<int64_t>{0, 1}, std::vector<FrameCells>{calm}, 10, 5, CancellationToken());
  ASSERT_TRUE(mismatched.ok());
  EXPECT_TRUE(mismatched->empty());
}

// The token is looked at before boundaries 255, 511 …: 256 frames have 255 boundaries and end.
TEST(SceneRepairRangesTest, CancellationIsLookedAtEvery256Frames) {
  CancellationToken cancelled;
  cancelled.cancel();
  const FrameCells grid = flatGrid(1, 1, app_test::kBlack);
  const auto short256 = GridSequence::repeated(frameNumbers(0, 256), grid);
  const auto done = SceneRepair::ranges(short256.indices, short256.cells, 10, 1000, cancelled);
  ASSERT_TRUE(done.ok());
  EXPECT_EQ(done->size(), 1u);
  const auto long257 = GridSequence::repeated(frameNumbers(0, 257), grid);
  const auto stopped = SceneRepair::ranges(long257.indices, long257.cells, 10, 1000, cancelled);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), SceneRepair::Cancelled{});
}

TEST(SceneRepairOutlierShareTest, CellsThatDifferFromTwoAgreeingReferencesCount) {
  const FrameCells reference = texturedGrid(4, 2);
  const FrameCells frame = painted(reference, {1, 6}, app_test::kMagenta);
  EXPECT_EQ(SceneRepair::outlierShare(frame, reference, reference, kDamage, kAgreement), 0.25);
  EXPECT_EQ(SceneRepair::outlierShare(frame, reference, painted(reference, {1, 6}, app_test::kCyan), kDamage,
                                      kAgreement),
            0.0)
      << "references that disagree where the frame differs";
  EXPECT_EQ(SceneRepair::outlierShare(reference, reference, reference, kDamage, kAgreement), 0.0);
  EXPECT_EQ(SceneRepair::outlierShare(frame, texturedGrid(2, 2), reference, kDamage, kAgreement), 0.0);
}

// Frames 5, 6, 7 of flat colours: a whole-frame repair from 5 and cell 3 from 7, both for 6, give
// 6 the grid of 5 with cell 3 of 7; a whole-frame repair of 7 from 6 afterwards takes 6 as it
// was handed in. What names frames not in the group, cells outside the grid, grids of another
// size or only slices changes nothing.
TEST(SceneRepairRepairedTest, CellRepairsCopyFromTheInputGridsInListOrder) {
  GridSequence group;
  group.add(5, flatGrid(4, 2, 0xff101010)).add(6, flatGrid(4, 2, 0xff606060)).add(7, flatGrid(4, 2, 0xffb0b0b0));
  const std::vector<FrameRepair> repairs{wholeFrom(6, 5),          cellsFrom(6, 7, {3, 99, -1}), wholeFrom(7, 6),
                                         wholeFrom(9, 5),          cellsFrom(5, 9, {0}),         slicesFrom(5, 7, {0}),
                                         cellsFrom(5, 7, {})};
  const auto out = SceneRepair::repaired(group.indices, group.cells, repairs);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], group.at(5));
  EXPECT_EQ(out[1], painted(group.at(5), {3}, 0xffb0b0b0));
  EXPECT_EQ(out[2], group.at(6));

  GridSequence mixed;
  mixed.add(1, flatGrid(4, 2, 0xff101010)).add(2, flatGrid(2, 2, 0xff606060));
  const auto unchanged = SceneRepair::repaired(mixed.indices, mixed.cells,
                                               std::vector<FrameRepair>{wholeFrom(1, 2), cellsFrom(1, 2, {0})});
  EXPECT_EQ(unchanged, mixed.cells);
}

// A picture of 32 × 16 pixels in slices 12 and 20 wide, 8 high; grids of 4 × 4 cells of 8 × 4
// pixels. Slice 1 (x 12 … 32, y 0 … 8) overlaps cell columns 1 to 3 of cell rows 0 and 1.
TEST(SceneRepairRepairedTest, SliceRepairsCopyTheCellsTheirSlicesOverlap) {
  const SliceGeometry geometry{32, 16, {0, 12, 32}, {0, 8, 16}};
  GridSequence group;
  group.add(0, flatGrid(4, 4, 0xff101010)).add(1, flatGrid(4, 4, 0xff808080));
  FrameRepair shifted = slicesFrom(1, 0, {1, 4, -1});
  shifted.shift = std::array<int64_t, 2>{5, 5};
  const std::vector<FrameRepair> repairs{shifted, cellsFrom(1, 0, {15}), wholeFrom(1, 0), slicesFrom(9, 0, {0})};
  const auto out = SceneRepair::repaired(group.indices, group.cells, repairs, geometry);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], group.at(0));
  EXPECT_EQ(out[1], painted(group.at(1), {1, 2, 3, 5, 6, 7}, 0xff101010));

  const SliceGeometry invalid{32, 16, {0, 40}, {0, 16}};
  EXPECT_EQ(SceneRepair::repaired(group.indices, group.cells, repairs, invalid), group.cells);
  EXPECT_TRUE(SceneRepair::repaired({}, {}, repairs, geometry).empty());
}

}  // namespace scene_repair_cases
}  // namespace
}  // namespace app
