// The repair analysis of a group on byte-built frames (support/cell_grids.h): the cell road with
// and without systematic damage and its bridged bursts; the slice road (4 × 4 slices over
// 16 × 8 cells) with bad frames bridged or left out, light runs, short damaged scenes; and what
// ends the analysis.
#include <gtest/gtest.h>

#include <string>

#include "app/records/repair/scene_repair.h"
#include "support/cell_grids.h"

namespace app {
namespace {
namespace scene_repair_analysis_cases {

using app_test::cellBlock;
using app_test::evenSlices;
using app_test::flatGrid;
using app_test::frameNumbers;
using app_test::GridSequence;
using app_test::painted;
using app_test::texturedGrid;
using Damage = std::vector<std::optional<std::set<int64_t>>>;
using Scenes = std::vector<std::vector<int64_t>>;

// The grid stands for a picture of 128 × 32 pixels, as a cell covers 8 × 4 pixels. sliceDamage
// states that size again in numbers, so the two must change together.
constexpr int64_t kColumns = 16;
constexpr int64_t kRows = 8;
// What scene preparation passes.
constexpr double kSystematicShare = 0.1;
constexpr float kCut = 22;
// Far above the longest group here (100 frames), so no scene in these tests ends because of its
// length.
constexpr int64_t kMaximum = 30'000;
// The longest run of frames that may be bridged; a run of exactly 12 still is.
constexpr int64_t kBridge = 12;

// With cells, slices and shift all absent, the repair replaces the whole frame by its source.
FrameRepair wholeFrom(int64_t frame, int64_t source) {
  return {frame, source, std::nullopt, std::nullopt, std::nullopt};
}
FrameRepair slicesFrom(int64_t frame, int64_t source, std::vector<int64_t> slices) {
  return {frame, source, std::nullopt, std::move(slices), std::nullopt};
}

// Runs the analysis with a token that is never cancelled. A failure is recorded by the EXPECT and
// turned into an empty result, so the caller's comparisons still run without reading a missing
// value.
SceneRepairResult analysed(const GridSequence& group, const std::optional<SliceDamageInput>& damage,
                           const SceneRepair::PictureSource& picture = {}) {
  auto result = SceneRepair::analyse(group.indices, group.cells, damage, picture, kSystematicShare, kCut, kMaximum,
                                     kBridge, CancellationToken());
  EXPECT_TRUE(result.ok());
  return result.ok() ? result.value() : SceneRepairResult{};
}

// The 4 × 4 slices are each 32 × 8 pixels, which is 4 × 2 cells. The outer vector holds one entry
// per frame, in group order.
SliceDamageInput sliceDamage(Damage damaged) { return SliceDamageInput{evenSlices(128, 32, 4, 4), std::move(damaged)}; }

// Both ends are inclusive and list order is kept, so the result can be compared with an ordered
// expectation.
std::vector<FrameRepair> repairsOf(const std::vector<FrameRepair>& repairs, int64_t from, int64_t to) {
  std::vector<FrameRepair> out;
  for (const FrameRepair& r : repairs)
    if (r.frame >= from && r.frame <= to) out.push_back(r);
  return out;
}

// A block painted over in the listed frames of a textured group: damage the cell road finds.
GridSequence withBlocks(int64_t frames, const std::vector<int64_t>& damaged) {
  GridSequence group = GridSequence::repeated(frameNumbers(0, frames), texturedGrid(kColumns, kRows));
  // The block is cells 38, 39, 54 and 55, 4 of 128. Listed frames need clean frames around them,
  // because damage is found by differing from neighbours that agree with each other.
  for (const int64_t f : damaged) group.at(f) = painted(group.at(f), cellBlock(kColumns, 6, 2, 2, 2), app_test::kMagenta);
  return group;
}

TEST(SceneRepairAnalyseTest, EmptyOrMismatchedInputGivesTheEmptyResultAndOneFrameOneScene) {
  const GridSequence two = GridSequence::repeated({4, 5}, texturedGrid(kColumns, kRows));
  EXPECT_EQ(analysed(GridSequence{}, std::nullopt), SceneRepairResult{});
  GridSequence mismatched = two;
  // Leaves one frame number for two grids. The single damage entry passed below does not make up
  // for that.
  mismatched.indices.pop_back();
  EXPECT_EQ(analysed(mismatched, sliceDamage({std::set<int64_t>{}})), SceneRepairResult{});

  const SceneRepairResult one = analysed(GridSequence::repeated({7}, texturedGrid(kColumns, kRows)), std::nullopt);
  EXPECT_EQ(one.ranges, (Scenes{{7}}));
  EXPECT_TRUE(one.repairs.empty());
  EXPECT_FALSE(one.repaired);

  // Damage with another entry count, or without a valid geometry, goes down the cell road.
  const GridSequence group = withBlocks(20, {3, 7, 11, 15});
  // 4 damaged frames of 20 are a share of 0.2, above 0.1, so this result holds repairs. Without
  // them, the two comparisons below could pass on results that say nothing about the road taken.
  const SceneRepairResult cellRoad = analysed(group, std::nullopt);
  EXPECT_TRUE(cellRoad.repaired);
  // 19 entries for 20 frames; the next check has the right count but a default geometry.
  EXPECT_EQ(analysed(group, sliceDamage(Damage(19, std::set<int64_t>{}))), cellRoad);
  EXPECT_EQ(analysed(group, SliceDamageInput{SliceGeometry{}, Damage(20, std::set<int64_t>{})}), cellRoad);
}

TEST(SceneRepairAnalyseTest, TheCellRoadKeepsItsRepairsOnlyWhenOneFrameInTenIsDamaged) {
  // 9 of 100 frames stay below the share of 0.1 and 10 reach it exactly, so the bound is
  // inclusive.
  for (const int64_t damagedFrames : {9, 10}) {
    std::vector<int64_t> damaged;
    // Frames 5, 15, 25 and so on stand alone between clean neighbours, so each one is found as
    // damaged.
    for (int64_t k = 0; k < damagedFrames; ++k) damaged.push_back(5 + 10 * k);
    const SceneRepairResult result = analysed(withBlocks(100, damaged), std::nullopt);
    EXPECT_EQ(result.ranges, Scenes{frameNumbers(0, 100)}) << damagedFrames;
    EXPECT_EQ(result.repaired, damagedFrames == 10) << damagedFrames;
    // Below the share the repairs are dropped from the result, not just flagged as unused.
    EXPECT_EQ(result.repairs.empty(), damagedFrames == 9) << damagedFrames;
    EXPECT_TRUE(result.unrepaired.empty());
    EXPECT_TRUE(result.leftOut.empty());
  }
}

// Eight frames with blocks make the damage systematic; a burst of frames painted over from
// frame 20 on is a scene of its own between two scenes of one picture.
TEST(SceneRepairAnalyseTest, TheCellRoadBridgesABurstOfAtMostBridgeFrames) {
  for (const int64_t burst : {3, 12, 13}) {
    // The 8 block frames of 60 are a share of about 0.13, enough without the burst. They keep
    // clear of frames 19 to 33, so the burst and the frames it is bridged from carry no block.
    GridSequence group = withBlocks(60, {3, 6, 9, 12, 45, 48, 51, 54});
    for (int64_t f = 20; f < 20 + burst; ++f) group.at(f) = flatGrid(kColumns, kRows, app_test::kMagenta);
    const SceneRepairResult result = analysed(group, std::nullopt);
    EXPECT_TRUE(result.repaired);
    const int64_t last = 20 + burst - 1;
    if (burst > kBridge) {
      // For 13 frames last is 32, so the third scene is the 27 frames from 33 to 59.
      EXPECT_EQ(result.ranges, (Scenes{frameNumbers(0, 20), frameNumbers(20, burst), frameNumbers(last + 1, 59 - last)}))
          << burst;
      EXPECT_TRUE(repairsOf(result.repairs, 20, last).empty()) << burst;
      continue;
    }
    EXPECT_EQ(result.ranges, Scenes{frameNumbers(0, 60)}) << burst;
    std::vector<FrameRepair> expected;
    // The first half comes from the frame before the burst, the rest from the frame after, and an
    // odd count gives the extra frame to the first half. For 3 frames, 20 and 21 take 19 and 22
    // takes 23; for 12, six take 19 and six take 32.
    for (int64_t f = 20; f <= last; ++f) expected.push_back(wholeFrom(f, f - 20 < (burst + 1) / 2 ? 19 : last + 1));
    EXPECT_EQ(repairsOf(result.repairs, 20, last), expected) << burst;
  }
}

TEST(SceneRepairAnalyseTest, TheSliceRoadBridgesOrLeavesOutBadFramesAndBridgesLightRuns) {
  const FrameCells plain = texturedGrid(kColumns, kRows);
  const FrameCells other = texturedGrid(kColumns, kRows, 1);
  // An empty set says that the frame is known to have no damaged slices, which differs from
  // nullopt, where its damage is unknown.
  const auto known = [](std::initializer_list<int64_t> slices) { return std::optional(std::set<int64_t>(slices)); };
  // n frames of one picture, `others` of another picture; damage unknown but where given.
  const auto group = [&](int64_t n, std::set<int64_t> others) {
    GridSequence g = GridSequence::repeated(frameNumbers(0, n), plain);
    for (const int64_t f : others) g.at(f) = other;
    return g;
  };
  const auto unknownBut = [](int64_t n, std::map<int64_t, std::set<int64_t>> given) {
    Damage d(static_cast<size_t>(n));
    // The frame number serves as the position, which holds because the groups built above start at
    // frame 0.
    for (const auto& [f, s] : given) d[static_cast<size_t>(f)] = s;
    return d;
  };
  struct Case {
    std::string what;
    GridSequence group;
    Damage damaged;
    // Filled in the order ranges, repairs, repaired, unrepaired (frame and number of slices),
    // leftOut.
    SceneRepairResult expected;
  };
  // Slices are taken from frames whose damage is known, while bridging may also copy a frame of
  // unknown damage. In the first case frame 0 gets slice 7 from frame 6, not from the nearer frame
  // 1. In the second, slice 7 is damaged in all three known frames and has no source: frames 0 and
  // 12 keep one unrepaired slice each, and frame 6 is replaced by frame 5. In the two cases with a
  // bad run at one end, that run shows another picture, so the clean frames do not serve as
  // sources.
  const std::vector<Case> cases{
      {"one slice from six frames away is a weak repair, not bad on its own", group(13, {}),
       unknownBut(13, {{0, {7}}, {6, {3}}, {12, {7}}}),
       {{frameNumbers(0, 13)}, {slicesFrom(0, 6, {7}), slicesFrom(6, 0, {3}), slicesFrom(12, 6, {7})}, true, {}, {}}},
      {"with one unrepaired slice more the frame is bad (threshold 2) and bridged from the frame before",
       group(13, {}), unknownBut(13, {{0, {7}}, {6, {3, 7}}, {12, {7}}}),
       {{frameNumbers(0, 13)}, {wholeFrom(6, 5)}, true, {{0, 1}, {12, 1}}, {}}},
      {"a bad run at the start is left out", group(10, {0, 1}),
       Damage{known({0, 1}), known({0, 1}), known({}), known({}), known({}), known({}), known({}), known({}),
              known({}), known({})},
       {{frameNumbers(2, 8)}, {}, false, {{0, 2}, {1, 2}}, {0, 1}}},
      {"a bad run at the end is left out", group(10, {8, 9}),
       Damage{known({}), known({}), known({}), known({}), known({}), known({}), known({}), known({}), known({0, 1}),
              known({0, 1})},
       {{frameNumbers(0, 8)}, {}, false, {{8, 2}, {9, 2}}, {8, 9}}},
      {"every frame bad: no scenes", group(4, {}), Damage(4, known({0, 1})),
       {{}, {}, false, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {0, 1, 2, 3}}},
      {"three bad frames bridged, two from before and one from after", group(10, {}),
       unknownBut(10, {{4, {0, 1}}, {5, {0, 1}}, {6, {0, 1}}}),
       {{frameNumbers(0, 10)}, {wholeFrom(4, 3), wholeFrom(5, 3), wholeFrom(6, 7)}, true, {}, {}}},
      {"two light frames bridged from the frame before and the frame after", group(10, {}),
       unknownBut(10, {{4, {0}}, {5, {0}}}),
       {{frameNumbers(0, 10)}, {wholeFrom(4, 3), wholeFrom(5, 6)}, true, {}, {}}},
      {"three light frames keep their damage", group(10, {}), unknownBut(10, {{4, {0}}, {5, {0}}, {6, {0}}}),
       {{frameNumbers(0, 10)}, {}, false, {{4, 1}, {5, 1}, {6, 1}}, {}}},
      {"three light frames of another picture: a short damaged scene, bridged", group(10, {4, 5, 6}),
       unknownBut(10, {{4, {0}}, {5, {0}}, {6, {0}}}),
       {{frameNumbers(0, 10)}, {wholeFrom(4, 3), wholeFrom(5, 3), wholeFrom(6, 7)}, true, {}, {}}},
  };
  // The fields are compared one by one so that a failure names the field as well as the case.
  for (const Case& c : cases) {
    const SceneRepairResult result = analysed(c.group, sliceDamage(c.damaged));
    EXPECT_EQ(result.ranges, c.expected.ranges) << c.what;
    EXPECT_EQ(result.repairs, c.expected.repairs) << c.what;
    EXPECT_EQ(result.repaired, c.expected.repaired) << c.what;
    EXPECT_EQ(result.unrepaired, c.expected.unrepaired) << c.what;
    EXPECT_EQ(result.leftOut, c.expected.leftOut) << c.what;
  }
}

TEST(SceneRepairAnalyseTest, CancellationAndAPictureThatCannotBeReadEndTheAnalysis) {
  const GridSequence group = GridSequence::repeated(frameNumbers(0, 13), texturedGrid(kColumns, kRows));
  Damage damaged(13);
  // The same damage as the first case of the table, which succeeds with the default picture
  // source. The failure below therefore comes from the source that is passed.
  damaged[0] = std::set<int64_t>{7};
  damaged[6] = std::set<int64_t>{3};
  damaged[12] = std::set<int64_t>{7};
  const auto failing = [](int64_t) -> common::Result<QImage, FragmentError> { return FragmentError::invalidAsset; };
  const auto unread = SceneRepair::analyse(group.indices, group.cells, sliceDamage(damaged), failing,
                                           kSystematicShare, kCut, kMaximum, kBridge, CancellationToken());
  ASSERT_FALSE(unread.ok());
  // The error is either a cancellation or a failure, so this is settled before failure() is read.
  ASSERT_FALSE(unread.error().cancelled());
  EXPECT_EQ(unread.error().failure(), FragmentError::invalidAsset);

  CancellationToken cancelled;
  cancelled.cancel();
  // With damage the slice road is taken, without it the cell road; both must stop. Thirteen frames
  // are too few for SceneRepair::ranges to look at the token, which it first does before boundary
  // 255, so the stop has to come from another step.
  for (const auto& damage : {std::optional(sliceDamage(damaged)), std::optional<SliceDamageInput>()}) {
    const auto stopped = SceneRepair::analyse(group.indices, group.cells, damage, {}, kSystematicShare, kCut,
                                              kMaximum, kBridge, cancelled);
    ASSERT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.error().cancelled());
  }
}

}  // namespace scene_repair_analysis_cases
}  // namespace
}  // namespace app
