// Byte-built cell grids (app/records/repair/frame_cells.h) for the tests of picture analysis:
// flat and textured frames, damage painted into chosen cells, and groups of frames with their
// frame numbers.
//
// The texture is diagonal stripes two pixels wide in four mid-tone colours (every byte 64 … 191):
// moved two pixels sideways, every pixel changes by far more than any damage threshold, so only a
// measure that looks sideways sees the same picture. The damage colours lie at least 64 away from
// every textured byte in every channel, and at least 170 on average per byte from each other, so
// two frames damaged in one cell with different colours never agree there.
#pragma once

#include <QColor>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "app/records/repair/frame_cells.h"
#include "app/records/repair/frame_repair.h"
#include "app/records/repair/slice_geometry.h"

namespace app_test {

inline constexpr QRgb kMagenta = 0xffff00ff;
inline constexpr QRgb kCyan = 0xff00ffff;
inline constexpr QRgb kYellow = 0xffffff00;
inline constexpr QRgb kBlack = 0xff000000;
inline constexpr QRgb kWhite = 0xffffffff;

// A grid whose pixel (x, y) has the colour `pixel` gives (x < columns × 8, y < rows × 4).
app::FrameCells gridOf(int64_t columns, int64_t rows, const std::function<QRgb(int64_t x, int64_t y)>& pixel);
app::FrameCells flatGrid(int64_t columns, int64_t rows, QRgb colour);
// The texture, its colours turned by `seed`, its content moved `moved` pixels to the right.
app::FrameCells texturedGrid(int64_t columns, int64_t rows, int64_t seed = 0, int64_t moved = 0);

// The grid with every pixel of the listed cells in `colour`.
app::FrameCells painted(app::FrameCells grid, const std::vector<int64_t>& cells, QRgb colour);
// The grid with every byte of the listed cells raised by `amount` (at most to 255): a mild change.
app::FrameCells brightened(app::FrameCells grid, const std::vector<int64_t>& cells, int amount);

// The cells of a block `width` × `height` cells large from cell (column, row), ascending.
std::vector<int64_t> cellBlock(int64_t columns, int64_t column, int64_t row, int64_t width, int64_t height);
// The cells from `first` up to, not including, `end`.
std::vector<int64_t> cellRange(int64_t first, int64_t end);
// `count` frame numbers from `first` on.
std::vector<int64_t> frameNumbers(int64_t first, int64_t count);

// A geometry of columns × rows equal slices over a picture of width × height (both divisible).
app::SliceGeometry evenSlices(int64_t width, int64_t height, int64_t columns, int64_t rows);

// A group's frames: frame numbers and one grid per frame.
struct GridSequence {
  std::vector<int64_t> indices;
  std::vector<app::FrameCells> cells;

  // `grid` for each of the frame numbers.
  static GridSequence repeated(const std::vector<int64_t>& frames, const app::FrameCells& grid);
  GridSequence& add(int64_t frame, app::FrameCells grid);
  // The grid of frame number `frame` (which must be held).
  app::FrameCells& at(int64_t frame);
};

}  // namespace app_test

namespace app {
// Test failures show a repair in its document form.
void PrintTo(const FrameRepair& repair, std::ostream* out);
}  // namespace app
