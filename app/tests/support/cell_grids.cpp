/*
 * Makes small RGB pictures in memory, alters chosen cells of them and groups them by frame number.
 * Samples lie row by row over the whole picture, three bytes per pixel in the order red, green,
 * blue, not cell by cell; gridOf writes that layout and forEachPixel relies on it to find a cell's
 * bytes. The altering functions take their grid by value, so a caller that passes a named grid
 * keeps the undamaged original for comparison.
 */
#include "support/cell_grids.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "app/base/core/documents.h"

namespace app_test {
namespace {

// A shift of two pixels swaps each colour for a neighbour in this list, taken as a ring. The
// closest neighbours, the last and the first, still differ by 31 or 32 in each channel.
constexpr std::array<QRgb, 4> kTexture{0xff4080bf, 0xffbf4080, 0xff80bf40, 0xff6060a0};

// Calls visit(byte offset) for the first byte of every pixel of the cell.
template <typename F>
void forEachPixel(const app::FrameCells& grid, int64_t cell, F&& visit) {
  // With 3 columns of 8 × 4 pixel cells the picture is 24 pixels wide; cell 4 starts at x = 8, y =
  // 4, so its first byte is (4 × 24 + 8) × 3 = 312.
  const int64_t width = grid.columns * app::FrameCells::kCellWidth;
  const int64_t x0 = app::FrameCells::kCellWidth * (cell % grid.columns);
  const int64_t y0 = app::FrameCells::kCellHeight * (cell / grid.columns);
  for (int64_t y = y0; y < y0 + app::FrameCells::kCellHeight; ++y)
    for (int64_t x = x0; x < x0 + app::FrameCells::kCellWidth; ++x) visit(static_cast<size_t>((y * width + x) * 3));
}

}  // namespace

// `pixel` is called once per pixel, left to right and top to bottom; its alpha is dropped.
app::FrameCells gridOf(int64_t columns, int64_t rows, const std::function<QRgb(int64_t x, int64_t y)>& pixel) {
  app::FrameCells grid;
  grid.columns = columns;
  grid.rows = rows;
  grid.samples.reserve(static_cast<size_t>(columns * rows * app::FrameCells::kCellBytes));
  for (int64_t y = 0; y < rows * app::FrameCells::kCellHeight; ++y) {
    for (int64_t x = 0; x < columns * app::FrameCells::kCellWidth; ++x) {
      const QRgb p = pixel(x, y);
      grid.samples.push_back(static_cast<uint8_t>(qRed(p)));
      grid.samples.push_back(static_cast<uint8_t>(qGreen(p)));
      grid.samples.push_back(static_cast<uint8_t>(qBlue(p)));
    }
  }
  return grid;
}

app::FrameCells flatGrid(int64_t columns, int64_t rows, QRgb colour) {
  return gridOf(columns, rows, [colour](int64_t, int64_t) { return colour; });
}

app::FrameCells texturedGrid(int64_t columns, int64_t rows, int64_t seed, int64_t moved) {
  return gridOf(columns, rows, [seed, moved](int64_t x, int64_t y) {
    // Floor division, so that content moved past the left edge continues the stripes.
    const int64_t stripe = (x - moved) >= 0 ? (x - moved) / 2 : -((moved - x + 1) / 2);
    // The second modulo keeps the index from 0 to 3 for negative sums. With `moved` 2 and seed 0,
    // pixel (1, 0) lies in stripe -1 and takes colour 3.
    const int64_t k = ((stripe + y + seed) % 4 + 4) % 4;
    return kTexture[static_cast<size_t>(k)];
  });
}

// Listed cells must lie within the grid, as their offsets are used unchecked.
app::FrameCells painted(app::FrameCells grid, const std::vector<int64_t>& cells, QRgb colour) {
  for (const int64_t cell : cells) {
    forEachPixel(grid, cell, [&](size_t at) {
      grid.samples[at] = static_cast<uint8_t>(qRed(colour));
      grid.samples[at + 1] = static_cast<uint8_t>(qGreen(colour));
      grid.samples[at + 2] = static_cast<uint8_t>(qBlue(colour));
    });
  }
  return grid;
}

// A cell listed twice is raised twice. The cap matters because 250 + 10 would otherwise wrap to 4.
app::FrameCells brightened(app::FrameCells grid, const std::vector<int64_t>& cells, int amount) {
  for (const int64_t cell : cells) {
    forEachPixel(grid, cell, [&](size_t at) {
      for (size_t k = at; k < at + 3; ++k)
        grid.samples[k] = static_cast<uint8_t>(std::min(255, grid.samples[k] + amount));
    });
  }
  return grid;
}

// With 10 columns, a 3 × 2 block from column 2, row 1 gives 12, 13, 14, 22, 23, 24. A block wider
// than the columns left would run on into the next row.
std::vector<int64_t> cellBlock(int64_t columns, int64_t column, int64_t row, int64_t width, int64_t height) {
  std::vector<int64_t> out;
  for (int64_t r = row; r < row + height; ++r)
    for (int64_t c = column; c < column + width; ++c) out.push_back(r * columns + c);
  return out;
}

// An `end` at or below `first` gives an empty list.
std::vector<int64_t> cellRange(int64_t first, int64_t end) {
  std::vector<int64_t> out;
  for (int64_t c = first; c < end; ++c) out.push_back(c);
  return out;
}

std::vector<int64_t> frameNumbers(int64_t first, int64_t count) { return cellRange(first, first + count); }

app::SliceGeometry evenSlices(int64_t width, int64_t height, int64_t columns, int64_t rows) {
  app::SliceGeometry geometry{width, height, {}, {}};
  // There is one edge more than slices: width 1920 in 4 columns gives 0, 480, 960, 1440, 1920.
  for (int64_t c = 0; c <= columns; ++c) geometry.columnEdges.push_back(width * c / columns);
  for (int64_t r = 0; r <= rows; ++r) geometry.rowEdges.push_back(height * r / rows);
  return geometry;
}

GridSequence GridSequence::repeated(const std::vector<int64_t>& frames, const app::FrameCells& grid) {
  GridSequence out;
  for (const int64_t frame : frames) out.add(frame, grid);
  return out;
}

// The two lists grow together, so one position serves both.
GridSequence& GridSequence::add(int64_t frame, app::FrameCells grid) {
  indices.push_back(frame);
  cells.push_back(std::move(grid));
  return *this;
}

// A frame number added twice yields its first grid. The reference may dangle after another add.
app::FrameCells& GridSequence::at(int64_t frame) {
  const auto found = std::find(indices.begin(), indices.end(), frame);
  if (found == indices.end()) throw std::out_of_range("no grid for that frame number");
  return cells[static_cast<size_t>(found - indices.begin())];
}

}  // namespace app_test

namespace app {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// FrameRepair.
void PrintTo(const FrameRepair& repair, std::ostream* out) { *out << documentText(repair); }
}  // namespace app
