/*
 * Samples a picture into a grid of small colour cells and scores how much one cell differs between
 * two grids. Two of the scores compare pixels in the same place and share the per-row sums; the
 * third searches the neighbourhood, so that moved content still matches. The measures check
 * neither the cell number nor the sizes, so both grids must be valid and of equal size before they
 * are called.
 */
#include "app/records/repair/frame_cells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "app/records/repair/picture_scaling.h"

namespace app {
namespace {

// The first byte of pixel (x, y) in a grid W pixels wide.
inline int64_t pixelByte(int64_t x, int64_t y, int64_t width) { return (y * width + x) * 3; }

}  // namespace

common::Result<FrameCells, FragmentError> FrameCells::sample(const QImage& picture, int64_t columns, int64_t rows) {
  // These limits come before the multiplication, so the bitmap is at most 512 × 1024 pixels and
  // the narrowing to int loses nothing.
  if (columns < 1 || columns > kMostColumns || rows < 1 || rows > kMostRows) return FragmentError::invalidAsset;
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return FragmentError::invalidAsset;
  const int width = static_cast<int>(columns * kCellWidth);
  const int height = static_cast<int>(rows * kCellHeight);
  const QImage bitmap = scaledPicture(picture, width, height);
  if (bitmap.isNull()) return FragmentError::invalidAsset;
  FrameCells cells;
  cells.columns = columns;
  cells.rows = rows;
  cells.samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  uint8_t* out = cells.samples.data();
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      *out++ = static_cast<uint8_t>(qRed(line[x]));
      *out++ = static_cast<uint8_t>(qGreen(line[x]));
      *out++ = static_cast<uint8_t>(qBlue(line[x]));
    }
  }
  return cells;
}

// Taking the worst row keeps damage in a single pixel row from being averaged away: one row off by
// 24 in every byte scores 24 here, but 6 in meanDifference.
float FrameCells::difference(const FrameCells& other, int64_t cell) const {
  const auto sums = rowSums(other, cell);
  return static_cast<float>(*std::max_element(sums.begin(), sums.end())) / 24.0f;
}

float FrameCells::meanDifference(const FrameCells& other, int64_t cell) const {
  const auto sums = rowSums(other, cell);
  return static_cast<float>(sums[0] + sums[1] + sums[2] + sums[3]) / 96.0f;
}

// In a grid of 10 columns, cell 23 lies in cell column 3 and cell row 2, so its pixels start at x
// = 24, y = 8.
std::array<int64_t, FrameCells::kCellHeight> FrameCells::rowSums(const FrameCells& other, int64_t cell) const {
  const int64_t width = columns * kCellWidth;
  const int64_t x0 = kCellWidth * (cell % columns);
  const int64_t y0 = kCellHeight * (cell / columns);
  std::array<int64_t, kCellHeight> sums{};
  for (int64_t k = 0; k < kCellHeight; ++k) {
    const int64_t start = pixelByte(x0, y0 + k, width);
    for (int64_t i = start; i < start + kCellWidth * 3; ++i)
      sums[static_cast<size_t>(k)] += std::abs(int{samples[i]} - int{other.samples[i]});
  }
  return sums;
}

float FrameCells::barDifference(const FrameCells& other, int64_t cell, int64_t shift,
                                std::optional<int64_t> verticalShift) const {
  const int64_t width = columns * kCellWidth;
  // Past width − 1 every sideways offset reads the same edge column: the same scores, bounded work.
  const int64_t h = std::clamp<int64_t>(shift, 0, width - 1);
  // A negative vertical reach counts as 0.
  const int64_t v = std::max<int64_t>(verticalShift.value_or(shift), 0);
  const int64_t height = rows * kCellHeight;
  const int64_t x0 = kCellWidth * (cell % columns);
  const int64_t y0 = kCellHeight * (cell / columns);
  int64_t worst = 0;
  for (int64_t k = 0; k < kCellHeight; ++k) {
    const int64_t y = y0 + k;
    int64_t best = std::numeric_limits<int64_t>::max();
    // The range is cut to rows inside the picture: y = 1 with a reach of 3 starts at −1. It always
    // contains 0, so `best` is set at least once.
    const int64_t dyFirst = std::max(-v, -y);
    const int64_t dyLast = std::min(v, height - 1 - y);
    for (int64_t dy = dyFirst; dy <= dyLast; ++dy) {
      for (int64_t dx = -h; dx <= h; ++dx) {
        // The two smallest pixel distances of the row at this offset.
        int smallest = std::numeric_limits<int>::max();
        // Scoring by the second smallest means one pixel that matches by chance is not enough; two
        // of the eight must fit.
        int second = std::numeric_limits<int>::max();
        for (int64_t x = x0; x < x0 + kCellWidth; ++x) {
          const int64_t shifted = std::clamp<int64_t>(x + dx, 0, width - 1);
          const uint8_t* a = &samples[pixelByte(x, y, width)];
          const uint8_t* b = &other.samples[pixelByte(shifted, y + dy, width)];
          const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
          // A tie falls to the second branch, so distances 5, 5 and 9 leave both values at 5.
          if (d < smallest) {
            second = smallest;
            smallest = d;
          } else if (d < second) {
            second = d;
          }
        }
        best = std::min<int64_t>(best, second);
      }
    }
    worst = std::max(worst, best);
  }
  // Pixel distances add up three channels, so dividing by 3 returns to the scale of one channel.
  return static_cast<float>(worst) / 3.0f;
}

}  // namespace app
