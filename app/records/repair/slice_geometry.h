// The slice grid of a BRAW picture laid over the decoded picture: the x of every slice column
// edge and the y of every slice row edge, in pixels of the decoded frame (width × height).
//
// Inside the application slices are numbered row by row, s = row × columns + column, where
// columns = columnEdges count − 1 and rows = rowEdges count − 1; slice (c, r) covers
// columnEdges[c] ≤ x < columnEdges[c + 1] and rowEdges[r] ≤ y < rowEdges[r + 1]. The engine
// numbers them column by column; rowMajorSlices converts its numbers.
//
// Stored in the application's documents with the keys "columnEdges", "height", "rowEdges",
// "width", all required; reading does not judge the values: users call isValid. Plain values,
// pure functions, any thread.
#pragma once

#include <QRectF>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "app/records/repair/slice_damage_map.h"
#include "common/json_record.h"

namespace app {

struct SliceGeometry {
  static constexpr int64_t kMostColumns = 64;
  static constexpr int64_t kMostRows = 256;
  static constexpr int64_t kLargestSide = 16384;  // pixels

  int64_t width = 0;   // the decoded picture, pixels
  int64_t height = 0;
  std::vector<int64_t> columnEdges;  // columns + 1 values, left to right
  std::vector<int64_t> rowEdges;     // rows + 1 values, top to bottom

  // The coded grid fitted to a decoded picture that is the centre of the coded raster (the
  // raster loses (rawWidth − width) ÷ 2 pixels on the left and (rawHeight − height) ÷ 2 on top).
  // None when the layout does not describe such a raster (widths that do not add up to rawWidth,
  // rows that do not cover rawHeight, a picture larger than the raster, sums past 64 bits, more
  // than 64 columns or 256 rows), or when the fitted grid fails isValid (a slice wholly in the
  // cropped margin). Nothing is built before the layout's counts are bounded.
  static std::optional<SliceGeometry> fit(const SliceDamageMap::Layout& layout, int64_t width, int64_t height);

  // 1 … 64 columns and 1 … 256 rows, sides of 1 … 16384 pixels, edge lists from 0 to the side,
  // each rising strictly.
  bool isValid() const;

  int64_t columns() const { return static_cast<int64_t>(columnEdges.size()) - 1; }
  int64_t rows() const { return static_cast<int64_t>(rowEdges.size()) - 1; }

  // Per cell of a detection grid of equal cells over the picture (cells row by row), the slices
  // it overlaps: upper slice rows first, then left to right. A part that ends exactly on a slice
  // edge does not list the slice beginning there. No cells (a count below 1): an empty list.
  std::vector<std::vector<int64_t>> overlaps(int64_t detectionColumns, int64_t detectionRows) const;
  // The other way round: per slice number, the detection cells that overlap it, ascending. Empty
  // for an invalid geometry.
  std::vector<std::vector<int64_t>> cellsOfSlices(int64_t detectionColumns, int64_t detectionRows) const;

  // The slice's edge neighbours that exist, in this order: left, right, above, below. A number
  // outside the geometry has none.
  std::vector<int64_t> neighbours(int64_t slice) const;

  // The slice's rectangle on a picture of targetWidth × targetHeight, rounded outward to whole
  // pixels and kept inside it. A number outside the geometry gives an empty rectangle.
  QRectF rect(int64_t slice, int64_t targetWidth, int64_t targetHeight) const;

  // The share of the picture the slices cover, 0 … 1; numbers outside the geometry are skipped.
  double area(const std::set<int64_t>& slices) const;

  bool operator==(const SliceGeometry&) const = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SliceGeometry>) {
  using R = json::declared<SliceGeometry, N>;
  return json::record<R>("SliceGeometry", json::required("columnEdges", &R::columnEdges),
                         json::required("height", &R::height), json::required("rowEdges", &R::rowEdges),
                         json::required("width", &R::width))
      .objects_only();
}

// The engine's slice numbers (column × sliceRows + row) as the application's (row × sliceColumns
// + column): m becomes (m mod sliceRows) × sliceColumns + m ÷ sliceRows; numbers outside
// 0 … sliceColumns × sliceRows − 1 are dropped (all of them when a count is below 1).
std::set<int64_t> rowMajorSlices(const std::vector<int64_t>& engineSlices, int64_t sliceColumns, int64_t sliceRows);

}  // namespace app
