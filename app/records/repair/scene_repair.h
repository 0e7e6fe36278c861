// The stateless operations of damage repair and scene cutting on a group's frames.
//
// Frames are addressed by position (an index into the lists handed to an operation, in the
// group's frame order) and by frame number (indices[position]; distinct within one call). Two
// positions p and q are used together (as neighbours, as repair source and target, or in one
// scene) only when |indices[p] − indices[q]| = |p − q|: no frame is missing between them.
//
// Every operation is a pure function of its arguments and runs on the calling thread, but for
// alignment, which spreads damaged frames over parallel lanes (app/base/core/concurrently.h); the grids
// and pictures handed in are never changed. Long loops look at the caller's cancellation token at
// fixed points and then end with `Cancelled`, returning nothing.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <span>
#include <vector>

#include "app/base/core/concurrently.h"
#include "app/base/core/task_token.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/repair/frame_cells.h"
#include "app/records/repair/frame_repair.h"
#include "app/records/repair/slice_geometry.h"
#include "common/result.h"

namespace app {

// Slice repairs chosen for a group, and per frame number the damaged slices no source was found
// for (only counts above 0).
struct SliceRepairChoice {
  std::vector<FrameRepair> repairs;
  std::map<int64_t, int64_t> unrepaired;

  bool operator==(const SliceRepairChoice&) const = default;
};

// What the repair analysis of a group gives.
struct SceneRepairResult {
  std::vector<std::vector<int64_t>> ranges;  // the scenes, frame numbers in frame order
  std::vector<FrameRepair> repairs;          // each frame's records in the order they apply
  bool repaired = false;                     // whether the frames count as repaired
  std::map<int64_t, int64_t> unrepaired;     // frame number → damaged slices left (above 0)
  std::vector<int64_t> leftOut;              // frames damaged beyond repair, in no scene

  bool operator==(const SceneRepairResult&) const = default;
};

class SceneRepair {
 public:
  SceneRepair() = delete;

  // The calling task was cancelled before the operation ended.
  struct Cancelled {
    bool operator==(const Cancelled&) const = default;
  };

  // Constants of the cell road.
  static constexpr float kGrowth = 0.3f;            // of damage, for the ring around seeds
  static constexpr float kMostGrowthAgreement = 0.8f;
  static constexpr int64_t kSeedShift = 2;          // barDifference reach across
  static constexpr int64_t kSeedVerticalShift = 8;  // and down and up
  static constexpr int64_t kFramesPerCancellationCheck = 256;  // of ranges

  // A frame's decoded picture by its position; called from several threads at once.
  using PictureSource = std::function<common::Result<QImage, FragmentError>(int64_t position)>;
  // The failure of alignment and of the analysis: the cancellation of the caller's token, or the
  // first picture that could not be read or measured.
  using Failure = MapFailure<FragmentError>;

  // Constants of the slice road.
  static constexpr int64_t kFewestCleanCells = 16;        // for a known frame difference
  static constexpr int64_t kSliceRepairCancellationFrames = 64;
  static constexpr int64_t kAlignmentChunk = 32;          // damaged frames per lane
  static constexpr int64_t kPyramidMemory = 24;           // positions kept below the frame
  static constexpr int64_t kFarthestAlignmentSource = 4;  // frames
  static constexpr size_t kMostAlignmentSources = 3;
  static constexpr int64_t kFewestRingPoints = 16;        // on the finest level
  static constexpr double kStaticCost = 4;                // grey levels
  static constexpr double kAcceptedCost = 0.9;            // of the in-place cost

  // Constants and arguments of the repair analysis.
  static constexpr float kDamage = 18;
  static constexpr float kAgreement = 0.35f;
  static constexpr double kWholeFrame = 0.4;
  static constexpr int64_t kReach = 24;
  static constexpr int64_t kRange = 48;
  static constexpr int64_t kNearestWeakSource = 5;  // frames away
  static constexpr double kBadShare = 0.1;          // of the slices
  static constexpr float kBridgeChange = 1.5f;      // × cut
  static constexpr double kBurstShare = 0.2;
  static constexpr int64_t kLightRun = 2;

  // The cell road: cells that differ from both frames of a neighbour pair (barDifference above
  // `damage`, unshifted and with the seed reach) while that pair agree (their difference below
  // agreement × the smaller of the two), then one ring of neighbouring cells that differ more
  // mildly (difference above 0.3 × damage, agreement min(2 × agreement, 0.8)). Frames with at least
  // wholeFrame of their cells damaged are replaced by their least damaged neighbour (previous,
  // next, second previous, second next on ties) when that one has fewer, patched with its own
  // damaged cells from other frames; the others get their damaged cells from the nearest
  // undamaged neighbour, one repair per source frame, nearer sources first.
  //
  // Empty cells give an empty report; lengths that differ or grids of another size than the first
  // (or whose samples do not fit their size) give no repairs and a share of 0 per grid. The token
  // is looked at once per position that has neighbour pairs.
  static common::Result<DamageReport, Cancelled> detect(std::span<const int64_t> indices,
                                                        std::span<const FrameCells> cells, float damage,
                                                        float agreement, double wholeFrame,
                                                        const CancellationToken& token);

  // The median of meanDifference over the cells (for an even count the upper of the two middle
  // values). Grids of different sizes, or not fitting their size, are wholly different: 255.
  static float change(const FrameCells& a, const FrameCells& b);

  // The frames cut into scenes of at most `maximum` frames, each a list of frame numbers in input
  // order. A boundary is kept inside a scene when no frame number is missing there, the scene is
  // not full, and the change across it is at most `cut`, or one frame alone differs (the change
  // from the frame before to the frame after it is at most `cut`). Empty indices, lengths that
  // differ or maximum below 1: no scenes. The token is looked at before every 256th boundary.
  static common::Result<std::vector<std::vector<int64_t>>, Cancelled> ranges(std::span<const int64_t> indices,
                                                                              std::span<const FrameCells> cells,
                                                                              float cut, int64_t maximum,
                                                                              const CancellationToken& token);

  // The share of the frame's cells that differ from both references by more than `damage` while
  // the references agree (their difference below agreement × the smaller of those two), 0 … 1.
  // Grids of different sizes share nothing: 0.
  static double outlierShare(const FrameCells& frame, const FrameCells& left, const FrameCells& right, float damage,
                             float agreement);

  // The grids the cell and whole-frame repairs give, one per position: in list order, a repair
  // whose frame and source are both among the indices copies the source's input grid (whole
  // frame) or its listed cells (96 bytes each) into the frame's grid; sources are always the
  // input grids. Slice repairs, repairs of frames not among the indices, cell numbers outside the
  // grid and grids of another size than the frame's are skipped.
  static std::vector<FrameCells> repaired(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                          std::span<const FrameRepair> repairs);

  // The grids the slice repairs give: each listed slice copies the cells that overlap it
  // (SliceGeometry::overlaps at the grids' size) from the source's input grid. Cell repairs,
  // whole-frame repairs and shifts are ignored; frames not among the indices, slice numbers
  // outside the geometry and grids of other sizes are skipped; an invalid geometry changes nothing.
  static std::vector<FrameCells> repaired(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                          std::span<const FrameRepair> sliceRepairs, const SliceGeometry& geometry);

  // The repaired picture of one frame from all its repairs in their stored order: the first
  // whole-frame repair's source picture (or base) with the partial repairs drawn on it in order,
  // each cell a quarter cell larger on every side, each slice widened by one geometry pixel to
  // the left and downward where that neighbour is not repaired, a shifted slice read from the
  // moved place of its source (what would come from outside the picture is not drawn).
  //
  // No repairs: base itself. Only whole-frame repairs: that source picture itself. Otherwise a new
  // RGB picture (QImage::Format_RGB32) of base's size. FragmentError::invalidAsset, before
  // anything is drawn, for a missing source (of any repair, even a second whole-frame repair that
  // would not be drawn), a source of another size than base, a slice repair without a
  // valid geometry, a cell outside columns × rows (or a grid size outside FrameCells' limits), a
  // slice outside the geometry, or a shift whose offset no 64-bit integer holds. `columns` and
  // `rows` are the grid size the cell repairs were made with.
  static common::Result<QImage, FragmentError> render(const QImage& base, std::span<const FrameRepair> repairs,
                                                      const std::map<int64_t, QImage>& sources, int64_t columns,
                                                      int64_t rows, const std::optional<SliceGeometry>& geometry);

  // The slice road's repair choice: every damaged slice of a frame whose damage is known gets the
  // nearest source within `reach` frames (no frame missing between them, its own damage known,
  // the slice undamaged there) whose frame difference is known and at most `cut`. A source whose
  // neighbouring slices are damaged gives way to one with a clean neighbourhood found up to one
  // frame farther; at equal distance and neighbourhood the smaller difference wins, then the
  // earlier frame. The frame difference is the median meanDifference over the cells that touch
  // no slice damaged in either frame; unknown with fewer than 16 such cells (m ÷ 16 from 256
  // cells on). One repair per source, nearer sources first, then the earlier one.
  //
  // Empty indices, lengths that differ, an invalid geometry or grids of other sizes: nothing. The
  // token is looked at before positions 0, 64, 128, …
  static common::Result<SliceRepairChoice, Cancelled> sliceRepairs(std::span<const int64_t> indices,
                                                                   std::span<const FrameCells> cells,
                                                                   const SliceDamageInput& damage, int64_t reach,
                                                                   float cut, const CancellationToken& token);

  // The noise-flagged slices of each position without those that look the same as in a directly
  // adjacent frame (the mean meanDifference over the slice's cells against the frame before, then
  // the one after, at most `same`). Slices outside the geometry or touched by no cell are kept.
  // Lengths that differ, or an empty group: `measured` as it is.
  static std::vector<std::set<int64_t>> noise(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                              std::span<const std::set<int64_t>> measured,
                                              const SliceGeometry& geometry, float same);

  // The damaged slices cut into 4-connected regions, in ascending order of their smallest slice.
  static std::vector<std::set<int64_t>> regions(const std::set<int64_t>& slices, const SliceGeometry& geometry);

  // Slice repairs aligned with moving content (slice_alignment.h): every region of a frame's
  // repaired slices whose surroundings match a nearby frame clearly better displaced than in
  // place becomes a repair of its own from that frame with a `shift`. The result lists the
  // repairs frame by frame in ascending frame number, each frame's remaining repairs before its
  // aligned ones. Frames run in chunks of 32 on parallel lanes, each with its own cache of
  // pictures; `picture` is asked only for damaged frames and their candidates.
  static common::Result<std::vector<FrameRepair>, Failure> align(std::span<const int64_t> indices,
                                                                 std::span<const FrameRepair> repairs,
                                                                 const SliceDamageInput& damage,
                                                                 const PictureSource& picture, int64_t range,
                                                                 const CancellationToken& token);

  // The repair analysis of a group: with slice damage of one entry per frame and a valid geometry,
  // the slice road (slice repairs, alignment when `picture` is set, runs of bad frames bridged
  // from their neighbours or left out, light runs of at most two bridged, scenes on the kept
  // frames, short damaged scenes bridged); otherwise the cell road (damage detection, its repairs
  // kept only when at least systematicShare of the frames show damage, short damaged scenes
  // bridged). Scenes are cut on the repaired grids. Empty indices or lengths that differ: the
  // empty result. Fails with the cancellation or with alignment's failure, returning nothing.
  static common::Result<SceneRepairResult, Failure> analyse(std::span<const int64_t> indices,
                                                            std::span<const FrameCells> cells,
                                                            const std::optional<SliceDamageInput>& damage,
                                                            const PictureSource& picture, double systematicShare,
                                                            float cut, int64_t maximum, int64_t bridge,
                                                            const CancellationToken& token);
};

}  // namespace app
