// The slice road's choice of source frames for damaged slices, and the noise filter, on
// byte-built groups of frames (support/cell_grids.h) with 4 × 4 slices over 16 × 8 cells (each
// slice 4 × 2 cells).
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/records/repair/scene_repair.h"
#include "support/cell_grids.h"

namespace app {
namespace {
namespace slice_repairs_cases {

using app_test::brightened;
using app_test::evenSlices;
using app_test::frameNumbers;
using app_test::GridSequence;
using app_test::texturedGrid;
using Damage = std::vector<std::optional<std::set<int64_t>>>;

constexpr int64_t kColumns = 16;
constexpr int64_t kRows = 8;
// Both direct callers of sliceRepairs, `chosen` and the cancellation check, pass this value, so
// the expected choices below all hold under one cut.
constexpr float kCut = 22;

// The default geometry and the one used for the small grid stand in the same ratio to their cells:
// 128 / 16 and 32 / 4 are both 8 across, 32 / 8 and 8 / 2 are both 4 down. A test with another
// grid size needs a geometry in that ratio, unless a mismatch is what it is after.
SliceDamageInput sliceDamage(Damage damaged, SliceGeometry geometry = evenSlices(128, 32, 4, 4)) {
  return SliceDamageInput{std::move(geometry), std::move(damaged)};
}

// Repairs are compared whole, so the two empty optionals also demand that a slice repair leaves
// those fields unset.
FrameRepair slicesFrom(int64_t frame, int64_t source, std::vector<int64_t> slices) {
  return {frame, source, std::nullopt, std::move(slices), std::nullopt};
}

// The cells of one slice of the 4 × 4 geometry over 16 × 8 cells.
std::vector<int64_t> cellsOf(int64_t slice) {
  // Slices are numbered row by row, four to a row: slice 5 starts at column (5 % 4) * 4 = 4 and
  // row (5 / 4) * 2 = 2, and covers 4 columns and 2 rows.
  return app_test::cellBlock(kColumns, (slice % 4) * 4, (slice / 4) * 2, 4, 2);
}

// Identical pictures make all frame differences equal, which leaves distance, frame order and
// damage to decide the source.
GridSequence sameFrames(int64_t count) {
  return GridSequence::repeated(frameNumbers(0, count), texturedGrid(kColumns, kRows));
}

SliceRepairChoice chosen(const GridSequence& group, const SliceDamageInput& damage, int64_t reach = 24) {
  auto choice = SceneRepair::sliceRepairs(group.indices, group.cells, damage, reach, kCut, CancellationToken());
  EXPECT_TRUE(choice.ok());
  // A failed EXPECT does not end the test, so an empty choice is returned in place of a value that
  // is not there.
  return choice.ok() ? choice.value() : SliceRepairChoice{};
}

// The order within `choice.repairs` is kept, because some cases below check in which order the
// sources come.
std::vector<FrameRepair> repairsOf(const SliceRepairChoice& choice, int64_t frame) {
  std::vector<FrameRepair> out;
  for (const FrameRepair& r : choice.repairs)
    if (r.frame == frame) out.push_back(r);
  return out;
}

TEST(SceneRepairSliceRepairsTest, EachDamagedSliceTakesTheBestSourceWithinReach) {
  struct Case {
    std::string what;
    GridSequence group;
    Damage damaged;
    int64_t frame;                      // the frame looked at
    std::vector<FrameRepair> repairs;   // its repairs
    int64_t unrepaired;                 // its unrepaired count
  };
  // Frames 0, 1, 2 and 4, so number 3 is missing. Damage goes by position, not by frame number:
  // the fourth entry of a damage list used with this group belongs to frame 4.
  GridSequence gap = sameFrames(3).add(4, texturedGrid(kColumns, kRows));
  GridSequence nearer = sameFrames(7);
  // All 128 cells (16 × 8) of frame 2 are brightened, so frame 3 looks more like frame 4 than like
  // frame 2. Without this the earlier frame would win the tie, as a later case shows.
  nearer.at(2) = brightened(nearer.at(2), app_test::cellRange(0, 128), 10);
  GridSequence cutOff = sameFrames(7);
  // Frame 3 gets another texture than both its neighbours, so neither side can serve although
  // slice 5 is clean there.
  cutOff.at(3) = texturedGrid(kColumns, kRows, 1);
  const std::set<int64_t> clean;
  // Two cases belong together. With slice 6 damaged in frame 2 and slice 5 in frame 4, frame 3
  // takes slice 5 from frame 1, whose surroundings are clean. When frame 1 has slice 4 damaged
  // too, distance 2 is no better, and frame 2 is taken after all; the clean frame 0 at distance 3
  // is not considered.
  const std::vector<Case> cases{
      {"a group of one frame", sameFrames(1), {std::set<int64_t>{5, 6}}, 0, {}, 2},
      {"no frame missing before the next known frame, which is damaged there too",
       gap, {std::nullopt, std::set<int64_t>{5}, std::set<int64_t>{5}, clean}, 1, {}, 1},
      {"beyond a missing frame number", gap, {std::nullopt, std::set<int64_t>{5}, std::set<int64_t>{5}, clean}, 2, {},
       1},
      {"a frame whose damage is unknown is not repaired", gap, {std::nullopt, std::set<int64_t>{5}, clean, clean}, 0,
       {}, 0},
      {"damaged neighbours at distance 1 give way to a clean neighbourhood at 2", sameFrames(7),
       {clean, clean, std::set<int64_t>{6}, std::set<int64_t>{5}, std::set<int64_t>{5}, clean, clean}, 3,
       {slicesFrom(3, 1, {5})}, 0},
      {"distance 3 is never looked at once distance 1 gave a source", sameFrames(7),
       {clean, std::set<int64_t>{4}, std::set<int64_t>{6}, std::set<int64_t>{5}, std::set<int64_t>{5},
        std::set<int64_t>{5}, clean},
       3, {slicesFrom(3, 2, {5})}, 0},
      {"at equal distance the smaller difference wins", nearer, {clean, clean, clean, std::set<int64_t>{5}, clean,
                                                                 clean, clean},
       3, {slicesFrom(3, 4, {5})}, 0},
      {"at equal differences the earlier frame wins", sameFrames(7),
       {clean, clean, clean, std::set<int64_t>{5}, clean, clean, clean}, 3, {slicesFrom(3, 2, {5})}, 0},
      {"one repair per source, nearer sources first", sameFrames(7),
       {clean, clean, std::set<int64_t>{10}, std::set<int64_t>{5, 10}, std::set<int64_t>{10}, clean, clean}, 3,
       {slicesFrom(3, 2, {5}), slicesFrom(3, 1, {10})}, 0},
      {"sources at one distance, the earlier first", sameFrames(7),
       {clean, clean, std::set<int64_t>{10}, std::set<int64_t>{5, 10}, clean, clean, clean}, 3,
       {slicesFrom(3, 2, {5}), slicesFrom(3, 4, {10})}, 0},
      {"a scene change on both sides", cutOff, {clean, clean, clean, std::set<int64_t>{5}, clean, clean, clean}, 3, {},
       1},
  };
  for (const Case& c : cases) {
    // Other damaged frames of the group get repairs of their own, so the case compares just the
    // frame it names.
    const SliceRepairChoice choice = chosen(c.group, sliceDamage(c.damaged));
    EXPECT_EQ(repairsOf(choice, c.frame), c.repairs) << c.what;
    const auto left = choice.unrepaired.find(c.frame);
    // A frame without an entry has nothing left unrepaired. The loop after it holds the map to
    // that form: a count of zero must not be stored.
    EXPECT_EQ(left == choice.unrepaired.end() ? 0 : left->second, c.unrepaired) << c.what;
    for (const auto& [frame, count] : choice.unrepaired) EXPECT_GT(count, 0) << c.what;
  }
}

// Slice 5 is damaged in every frame but the first: frames within reach of frame 0 take it from
// there, the frame 25 away keeps it.
TEST(SceneRepairSliceRepairsTest, ASourceOneFrameBeyondReachIsNotTaken) {
  const GridSequence group = sameFrames(26);
  // Frames 1 to 25 all have slice 5 damaged, so a frame that was itself repaired must not pass the
  // slice on: at reach 24, frame 25 may not take it from frame 24.
  Damage damaged(26, std::set<int64_t>{5});
  damaged[0] = std::set<int64_t>{};
  for (const int64_t reach : {24, 25}) {
    const SliceRepairChoice choice = chosen(group, sliceDamage(damaged), reach);
    std::vector<FrameRepair> expected;
    for (int64_t f = 1; f <= std::min<int64_t>(reach, 25); ++f) expected.push_back(slicesFrom(f, 0, {5}));
    EXPECT_EQ(choice.repairs, expected) << reach;
    // At reach 25 the map must be empty, rather than hold frame 25 with a count of 0.
    EXPECT_EQ(choice.unrepaired, (reach == 24 ? std::map<int64_t, int64_t>{{25, 1}} : std::map<int64_t, int64_t>{}))
        << reach;
  }
}

TEST(SceneRepairSliceRepairsTest, WithoutEnoughCleanCellsOrMatchingInputNothingIsRepaired) {
  // 4 × 2 cells: fewer than 16, so no frame difference is ever known.
  const GridSequence small = GridSequence::repeated(frameNumbers(0, 3), texturedGrid(4, 2));
  const SliceRepairChoice choice =
      chosen(small, sliceDamage({std::set<int64_t>{}, std::set<int64_t>{0, 1}, std::set<int64_t>{}},
                                evenSlices(32, 8, 2, 2)));
  EXPECT_TRUE(choice.repairs.empty());
  // Both damaged slices of frame 1 are counted, although its neighbours are undamaged.
  EXPECT_EQ(choice.unrepaired, (std::map<int64_t, int64_t>{{1, 2}}));

  const GridSequence group = sameFrames(3);
  const Damage damaged{std::set<int64_t>{}, std::set<int64_t>{5}, std::set<int64_t>{}};
  GridSequence otherSize = group;
  // 8 × 8 gives 64 cells against the 128 of the other two frames.
  otherSize.cells[2] = texturedGrid(8, 8);
  // Input that does not fit together gives a successful, wholly empty choice: the damaged slice 5
  // is not even counted as unrepaired. `chosen` would report an error result as a failure.
  for (const auto& [what, g, d] :
       {std::tuple{"damage of another length", group, Damage{std::set<int64_t>{5}}},
        std::tuple{"a grid of another size", otherSize, damaged},
        std::tuple{"no frames", GridSequence{}, Damage{}}}) {
    EXPECT_EQ(chosen(g, sliceDamage(d)), SliceRepairChoice{}) << what;
  }
  EXPECT_EQ(chosen(group, SliceDamageInput{SliceGeometry{}, damaged}), SliceRepairChoice{}) << "no geometry";

  CancellationToken cancelled;
  cancelled.cancel();
  // Called directly, since `chosen` expects success and cancellation has to come back as an error.
  EXPECT_FALSE(SceneRepair::sliceRepairs(group.indices, group.cells, sliceDamage(damaged), 24, kCut, cancelled).ok());
}

TEST(SceneRepairNoiseTest, FlaggedSlicesThatLookTheSameNextDoorAreDropped) {
  const SliceGeometry geometry = evenSlices(128, 32, 4, 4);
  const FrameCells plain = texturedGrid(kColumns, kRows);
  struct Case {
    std::string what;
    std::vector<int64_t> indices;
    std::vector<FrameCells> cells;
    // `indices`, `cells`, `measured` and `kept` run in parallel, one entry for each frame.
    std::vector<std::set<int64_t>> measured;
    std::vector<std::set<int64_t>> kept;
  };
  // The cases pass 6 as the limit, and it is inclusive: a difference of 6 drops the flag, 10 keeps
  // it. In the three-frame case the middle frame differs by 20 - 10 = 10 from the one before but
  // by 10 - 6 = 4 from the one after, and one matching neighbour is enough to drop slice 5.
  const FrameCells by10 = brightened(plain, cellsOf(5), 10);
  const FrameCells by6 = brightened(plain, cellsOf(5), 6);
  const FrameCells by20 = brightened(plain, cellsOf(5), 20);
  const std::vector<Case> cases{
      {"the second frame differs by more than same", {0, 1}, {by10, plain}, {{5}, {}}, {{5}, {}}},
      {"the second frame differs by same", {0, 1}, {by6, plain}, {{5}, {}}, {{}, {}}},
      {"the frame before differs, the one after is the same", {0, 1, 2}, {by20, by10, by6}, {{}, {5}, {}},
       {{}, {}, {}}},
      {"a missing frame number: no neighbour is looked at", {0, 2}, {by6, plain}, {{5}, {}}, {{5}, {}}},
      {"slices outside the table are kept", {0, 1}, {plain, plain}, {{5, 16, -1}, {}}, {{16, -1}, {}}},
  };
  // The last case flags 5, 16 and -1 on identical frames: 5 goes, while 16 and -1 stay because the
  // table ends at slice 15 and they have no cells to compare.
  for (const Case& c : cases)
    EXPECT_EQ(SceneRepair::noise(c.indices, c.cells, c.measured, geometry, 6), c.kept) << c.what;
}

}  // namespace slice_repairs_cases
}  // namespace
}  // namespace app
