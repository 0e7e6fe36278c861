/*
 * Turns a coded slice layout into two lists of clipped edges and derives neighbours, rectangles,
 * areas and overlaps with a detection grid from them. SliceGeometry::fit checks the layout, builds
 * the edges and returns a geometry only if isValid accepts it. A geometry filled in any other way
 * has not passed that check, and several queries index the edge lists after testing little more
 * than the counts, so isValid belongs before them. rowMajorSlices stands apart: it needs only the
 * grid's counts.
 */
#include "app/records/repair/slice_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/bounded.h"

namespace app {
namespace {

constexpr uint64_t kInt64Max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Reads front and back, so the list must not be empty; isValid tests the sizes first. Equal
// neighbours count as a failure, which rules out slices of no width or height.
bool risesFromZeroTo(const std::vector<int64_t>& edges, int64_t side) {
  if (edges.front() != 0 || edges.back() != side) return false;
  return std::adjacent_find(edges.begin(), edges.end(), [](int64_t a, int64_t b) { return a >= b; }) == edges.end();
}

// The parts of `side` split into `parts` equal pieces (part a from side × a ÷ parts to
// side × (a + 1) ÷ parts) each slice band overlaps, ascending.
std::vector<std::vector<int64_t>> bandsPerPart(int64_t side, int64_t parts, const std::vector<int64_t>& edges) {
  std::vector<std::vector<int64_t>> out(static_cast<size_t>(parts));
  const double whole = static_cast<double>(side);
  const double count = static_cast<double>(parts);
  for (int64_t a = 0; a < parts; ++a) {
    // The end of one part and the start of the next come from the same expression, so they are the
    // same double and no gap or overlap arises between parts.
    const double from = whole * static_cast<double>(a) / count;
    const double to = whole * static_cast<double>(a + 1) / count;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
      // Both comparisons are strict, so touching is not overlapping. With side 1920, 4 parts and
      // edges 0, 480, 1000, 1920, part 0 (0 to 480) gets band 0 alone, while part 2 (960 to 1440)
      // gets bands 1 and 2.
      if (to > static_cast<double>(edges[k]) && from < static_cast<double>(edges[k + 1]))
        out[static_cast<size_t>(a)].push_back(static_cast<int64_t>(k));
    }
  }
  return out;
}

}  // namespace

std::optional<SliceGeometry> SliceGeometry::fit(const SliceDamageMap::Layout& layout, int64_t width, int64_t height) {
  // Bounds first: every count and sum below is checked before an edge is built.
  if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide) return std::nullopt;
  if (layout.sliceColumns < 1 || layout.sliceColumns > kMostColumns) return std::nullopt;
  if (layout.sliceRows < 1 || layout.sliceRows > kMostRows) return std::nullopt;
  if (layout.sliceHeight < 1) return std::nullopt;
  if (static_cast<int64_t>(layout.sliceWidths.size()) != layout.sliceColumns) return std::nullopt;
  // Keeps the margins computed below from being negative, and the raw sides positive for the
  // unsigned casts.
  if (layout.rawWidth < width || layout.rawHeight < height) return std::nullopt;
  uint64_t total = 0;
  for (const int64_t w : layout.sliceWidths) {
    // A negative width would turn into a huge number in the unsigned cast. Zero passes here, but
    // it repeats an edge and isValid refuses the grid.
    if (w < 0) return std::nullopt;
    const auto sum = bounded::checked_add(total, static_cast<uint64_t>(w));
    if (!sum || *sum > kInt64Max) return std::nullopt;
    total = *sum;
  }
  if (total != static_cast<uint64_t>(layout.rawWidth)) return std::nullopt;
  const auto covered =
      bounded::checked_mul(static_cast<uint64_t>(layout.sliceRows), static_cast<uint64_t>(layout.sliceHeight));
  // The rows may reach past rawHeight, since the edges are clipped later. The upper limit also
  // keeps i × sliceHeight below from overflowing.
  if (!covered || *covered > kInt64Max || *covered < static_cast<uint64_t>(layout.rawHeight)) return std::nullopt;

  SliceGeometry geometry;
  geometry.width = width;
  geometry.height = height;
  // An odd difference rounds down, leaving the extra pixel on the right or bottom margin.
  const int64_t left = (layout.rawWidth - width) / 2;
  const int64_t top = (layout.rawHeight - height) / 2;
  geometry.columnEdges.reserve(static_cast<size_t>(layout.sliceColumns) + 1);
  geometry.columnEdges.push_back(0);
  int64_t sum = 0;
  for (const int64_t w : layout.sliceWidths) {
    sum += w;
    // With rawWidth 2000, width 1920 and two columns of 1000, left is 40 and the edges become 0,
    // 960 and 1920 (1960 clipped).
    geometry.columnEdges.push_back(std::min(std::max<int64_t>(sum - left, 0), width));
  }
  geometry.rowEdges.reserve(static_cast<size_t>(layout.sliceRows) + 1);
  for (int64_t i = 0; i <= layout.sliceRows; ++i)
    geometry.rowEdges.push_back(std::min(std::max<int64_t>(i * layout.sliceHeight - top, 0), height));
  // A column wholly inside the margin has both edges clipped to the same value, which fails the
  // strict rise here.
  if (!geometry.isValid()) return std::nullopt;
  return geometry;
}

bool SliceGeometry::isValid() const {
  if (columnEdges.size() < 2 || columnEdges.size() > kMostColumns + 1) return false;
  if (rowEdges.size() < 2 || rowEdges.size() > kMostRows + 1) return false;
  if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide) return false;
  return risesFromZeroTo(columnEdges, width) && risesFromZeroTo(rowEdges, height);
}

std::vector<std::vector<int64_t>> SliceGeometry::overlaps(int64_t detectionColumns, int64_t detectionRows) const {
  std::vector<std::vector<int64_t>> out;
  if (detectionColumns < 1 || detectionRows < 1) return out;
  const auto columnParts = bandsPerPart(width, detectionColumns, columnEdges);
  const auto rowParts = bandsPerPart(height, detectionRows, rowEdges);
  const int64_t sliceColumns = columns();
  out.resize(static_cast<size_t>(detectionColumns * detectionRows));
  for (int64_t i = 0; i < detectionColumns * detectionRows; ++i) {
    auto& slices = out[static_cast<size_t>(i)];
    // Cells run row by row, so the quotient picks the row part and the remainder the column part.
    for (const int64_t sr : rowParts[static_cast<size_t>(i / detectionColumns)])
      for (const int64_t sc : columnParts[static_cast<size_t>(i % detectionColumns)])
        slices.push_back(sr * sliceColumns + sc);
  }
  return out;
}

std::vector<std::vector<int64_t>> SliceGeometry::cellsOfSlices(int64_t detectionColumns,
                                                                int64_t detectionRows) const {
  std::vector<std::vector<int64_t>> out;
  if (!isValid()) return out;
  const int64_t slices = columns() * rows();
  out.resize(static_cast<size_t>(slices));
  // Visiting cells in order keeps each slice's list ascending. Detection counts below 1 leave one
  // empty list per slice.
  const auto cells = overlaps(detectionColumns, detectionRows);
  for (size_t cell = 0; cell < cells.size(); ++cell)
    for (const int64_t s : cells[cell])
      if (s >= 0 && s < slices) out[static_cast<size_t>(s)].push_back(static_cast<int64_t>(cell));
  return out;
}

std::vector<int64_t> SliceGeometry::neighbours(int64_t slice) const {
  const int64_t c = columns();
  const int64_t r = rows();
  if (c < 1 || r < 1 || slice < 0 || slice >= c * r) return {};
  const int64_t column = slice % c;
  const int64_t row = slice / c;
  std::vector<int64_t> out;
  // The column tests stop a step from wrapping into another row: with 4 columns, slice 4 starts
  // row 1, and slice 3 ends row 0.
  if (column > 0) out.push_back(slice - 1);
  if (column < c - 1) out.push_back(slice + 1);
  if (row > 0) out.push_back(slice - c);
  if (row < r - 1) out.push_back(slice + c);
  return out;
}

QRectF SliceGeometry::rect(int64_t slice, int64_t targetWidth, int64_t targetHeight) const {
  const int64_t c = columns();
  const int64_t r = rows();
  if (c < 1 || r < 1 || slice < 0 || slice >= c * r || width < 1 || height < 1) return {};
  const size_t column = static_cast<size_t>(slice % c);
  const size_t row = static_cast<size_t>(slice / c);
  const double sx = static_cast<double>(targetWidth) / static_cast<double>(width);
  const double sy = static_cast<double>(targetHeight) / static_cast<double>(height);
  // Rounding outward can make adjacent rectangles share a pixel: at a scale of 0.25, an edge at
  // 270 falls on 67.5, so one slice ends at 68 and the next begins at 67.
  const double left = std::max(std::floor(sx * static_cast<double>(columnEdges[column])), 0.0);
  const double right = std::min(std::ceil(sx * static_cast<double>(columnEdges[column + 1])),
                                static_cast<double>(targetWidth));
  const double top = std::max(std::floor(sy * static_cast<double>(rowEdges[row])), 0.0);
  const double bottom = std::min(std::ceil(sy * static_cast<double>(rowEdges[row + 1])),
                                 static_cast<double>(targetHeight));
  return QRectF(left, top, right - left, bottom - top);
}

double SliceGeometry::area(const std::set<int64_t>& slices) const {
  const int64_t c = columns();
  const int64_t r = rows();
  if (c < 1 || r < 1 || width < 1 || height < 1) return 0;
  int64_t covered = 0;
  for (const int64_t s : slices) {
    if (s < 0 || s >= c * r) continue;
    const size_t column = static_cast<size_t>(s % c);
    const size_t row = static_cast<size_t>(s / c);
    // Summed in whole pixels and divided once at the end, so no rounding builds up over many
    // slices.
    covered += (columnEdges[column + 1] - columnEdges[column]) * (rowEdges[row + 1] - rowEdges[row]);
  }
  return static_cast<double>(covered) / (static_cast<double>(width) * static_cast<double>(height));
}

std::set<int64_t> rowMajorSlices(const std::vector<int64_t>& engineSlices, int64_t sliceColumns, int64_t sliceRows) {
  std::set<int64_t> out;
  if (sliceColumns < 1 || sliceRows < 1) return out;
  const auto total = bounded::checked_mul(static_cast<uint64_t>(sliceColumns), static_cast<uint64_t>(sliceRows));
  if (!total || *total > kInt64Max) return out;  // no grid has that many slices
  const int64_t count = static_cast<int64_t>(*total);
  for (const int64_t m : engineSlices) {
    if (m < 0 || m >= count) continue;
    // With 4 columns and 3 rows, m = 7 is column 2, row 1, and becomes 1 × 4 + 2 = 6. Repeated
    // input numbers merge in the set.
    out.insert((m % sliceRows) * sliceColumns + m / sliceRows);
  }
  return out;
}

}  // namespace app
