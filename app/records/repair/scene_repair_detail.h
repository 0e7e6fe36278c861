// What the operations of SceneRepair share among their source files: the frame-number test of
// neighbours, the position map, byte copies between grids, the change measure with a kept buffer,
// scene cuts over grids held by pointer, and repaired grids that share every unchanged input grid.
// Not for use outside app/records/repair.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/records/repair/frame_cells.h"
#include "app/records/repair/frame_repair.h"
#include "app/records/repair/scene_repair.h"
#include "common/result.h"

namespace app::scene_repair_detail {

// Whether frame number b lies exactly `steps` after frame number a (steps may be negative);
// frame numbers are any 64-bit values, so the difference is taken wider.
inline bool stepsApart(int64_t a, int64_t b, int64_t steps) {
  return static_cast<__int128>(b) - static_cast<__int128>(a) == static_cast<__int128>(steps);
}

// The largest index k below edges.size() − 1 with edges[k] ≤ t, searching from the right; 0 when
// none: the slice band that holds position t.
inline int64_t bandOf(const std::vector<int64_t>& edges, double t) {
  for (int64_t k = static_cast<int64_t>(edges.size()) - 2; k >= 0; --k)
    if (static_cast<double>(edges[static_cast<size_t>(k)]) <= t) return k;
  return 0;
}

inline bool sameSize(const FrameCells& a, const FrameCells& b) { return a.columns == b.columns && a.rows == b.rows; }

std::unordered_map<int64_t, size_t> positionsOf(std::span<const int64_t> indices);

// Copies the 96 bytes of one cell between two grids of the same size.
void copyCell(const FrameCells& from, FrameCells& to, int64_t cell);

// The median of meanDifference over the cells, with a buffer the caller keeps between calls; 255
// for grids of different sizes or not fitting their size.
float changeInto(const FrameCells& a, const FrameCells& b, std::vector<float>& values);

// SceneRepair::ranges over grids held by pointer (one per position, never null).
common::Result<std::vector<std::vector<int64_t>>, SceneRepair::Cancelled> rangesOver(
    std::span<const int64_t> indices,
    std::span<const FrameCells* const> grids, float cut, int64_t maximum, const CancellationToken& token);

// The grids repairs give, one per position: a position without a change points at its input
// grid; only the grids a repair changed are held here. Positions hold on to `changed`'s nodes,
// which stay where they are however the map grows.
struct RepairedGrids {
  std::vector<const FrameCells*> at;
  std::unordered_map<size_t, FrameCells> changed;

  // The grid of the position, made a copy of its input grid on first change.
  FrameCells& changing(size_t position);
  // Every grid as a value.
  std::vector<FrameCells> values() const;
};

RepairedGrids repairedByCells(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                              std::span<const FrameRepair> repairs);
RepairedGrids repairedBySlices(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                               std::span<const FrameRepair> sliceRepairs, const SliceGeometry& geometry);

}  // namespace app::scene_repair_detail
