// From a group's decoded frames to its scenes: every frame picture measured (its detection cell
// grid and, with a slice geometry, its noisy slices), the noise screened against the neighbouring
// frames and joined with the slice damage the engine reported, and all of it handed to the repair
// analysis (app/records/repair/scene_repair.h), which chooses repairs and cuts the scenes. And per
// published scene: how much of its picture was rebuilt, and each frame's repaired picture.
//
// The detection grid is 4 cells across each slice column and 4 down each slice row, within
// 1 … 64 × 1 … 256. Engine slice numbers (column by column) become the application's (row by row);
// numbers outside the slice grid are dropped.
//
// A long recording is measured and analysed in consecutive segments of its measured frames whose
// cell grids, twice over (the analysis keeps a repaired copy), fit the memory budget, and of at
// most 30,000 frames (the longest scene): a segment boundary cuts scenes as a missing frame does,
// and the segments' results are joined in order. A group that fits one segment gets the result of
// one analysis over all its frames.
//
// These functions never write files and keep no state. sceneRanges blocks for the whole analysis
// and spreads its measuring over the processor cores: call it off the interface thread. The
// picture sources handed around are called from several threads at once.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>
#include <span>

#include "app/base/core/task_token.h"
#include "app/records/scene/scene_records.h"
#include "app/records/repair/scene_repair.h"
#include "app/records/repair/slice_damage_map.h"
#include "app/records/repair/slice_geometry.h"
#include "common/result.h"

namespace app {

// The detection cell grid of a group.
struct DetectionGrid {
  int64_t columns = 1;
  int64_t rows = 1;
  bool operator==(const DetectionGrid&) const = default;
};

// What sceneRanges gives.
struct SceneRanges {
  SceneRepairResult result;
  DetectionGrid grid;
  std::optional<SliceGeometry> geometry;  // whenever the layout gave one
  bool operator==(const SceneRanges&) const = default;
};

namespace SceneAnalysisIO {

inline constexpr uint64_t kSegmentBudget = uint64_t{1} << 30;  // bytes of cell grids, twice over
inline constexpr int64_t kMostSegmentFrames = 30'000;
inline constexpr float kSameNoise = 6.0f;
inline constexpr double kSystematicShare = 0.1;
inline constexpr float kSceneCut = 22.0f;
inline constexpr int64_t kBridge = 12;

DetectionGrid detectionGrid(int64_t sliceColumns, int64_t sliceRows);

// The measured frames per segment for a grid and a budget: budget ÷ (2 × the grid's bytes),
// between 1 and 30,000.
int64_t segmentFrames(DetectionGrid grid, uint64_t budget);

// The slice damage handed to the analysis, per position: absent where the engine reported nothing
// (`reported` absent), else the reported slices (engine numbering, converted) with the position's
// noisy slices that do not look the same in a directly adjacent frame (mean cell difference over
// the slice at most 6.0 against the frame before, then the one after). Nothing when every entry
// is absent.
std::optional<SliceDamageInput> sliceDamage(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                            std::span<const std::set<int64_t>> noise,
                                            std::span<const std::optional<std::vector<int64_t>>> reported,
                                            const SliceGeometry& geometry);

struct SceneRangeRequest {
  std::span<const SceneFrame> frames;  // the checkpoint's, in its order
  int folderFd = -1;                   // the group folder holding the pictures
  int64_t sliceColumns = 0;
  int64_t sliceRows = 0;
  std::optional<SliceDamageMap::Layout> layout;
  int64_t width = 0;   // the recording's full frame size
  int64_t height = 0;
  bool align = true;   // whether the analysis may read pictures again to align slices
  uint64_t segmentBudget = kSegmentBudget;
};

// The scenes, repairs and geometry of a group; the first failure of measuring (a picture missing,
// refused or unreadable: FragmentError::invalidAsset), of the analysis, or the cancellation.
common::Result<SceneRanges, SceneRepair::Failure> sceneRanges(const SceneRangeRequest& request,
                                                              const CancellationToken& token);

// The share, 0 … 1, of the scene's picture area rebuilt from other frames: per frame 1 for a
// whole-frame repair, else the area of its repaired slices plus its repaired cells' share of the
// grid (at most 1); averaged over the frames (0 without frames). Repairs of other frames are
// ignored; slices outside the geometry count for nothing.
double rebuiltShare(std::span<const int64_t> frames, std::span<const FrameRepair> repairs, DetectionGrid grid,
                    const std::optional<SliceGeometry>& geometry);

// A frame's picture by its number; may fail, is called from several threads at once.
using FramePicture = std::function<common::Result<QImage, FragmentError>(int64_t frame)>;

// The frame's repaired picture: its own repairs' sources fetched once each in the order of the
// repairs, then the frame itself, then drawn (SceneRepair::render). The first failure of a fetch
// (nothing fetched after it) or of drawing.
common::Result<QImage, FragmentError> repairedImage(int64_t frame, std::span<const FrameRepair> repairs,
                                                    DetectionGrid grid, const std::optional<SliceGeometry>& geometry,
                                                    const FramePicture& image);

}  // namespace SceneAnalysisIO
}  // namespace app
