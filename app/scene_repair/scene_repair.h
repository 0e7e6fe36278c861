// The stateless operations of damage repair and scene cutting on a group's frames.
//
// Frames are addressed by position (an index into the lists handed to an operation, in the
// group's frame order) and by frame number (indices[position]; distinct within one call). Two
// positions p and q are used together (as neighbours, as repair source and target, or in one
// scene) only when |indices[p] − indices[q]| = |p − q|: no frame is missing between them.
//
// Every operation is a pure function of its arguments and runs on the calling thread; the grids
// and pictures handed in are never changed. Long loops look at the caller's cancellation token at
// fixed points and then end with `Cancelled`, returning nothing.
#pragma once

#include <QImage>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/core/task_token.h"
#include "app/fragments/records/fragment_catalog.h"
#include "app/scene_repair/frame_cells.h"
#include "app/scene_repair/frame_repair.h"
#include "app/scene_repair/slice_geometry.h"
#include "common/result.h"

namespace app {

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
};

}  // namespace app
