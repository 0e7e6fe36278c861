/*
 * Works on plain byte buffers in three independent passes that share no state: hashing a picture,
 * finding where a candidate could sit in a bitstream, and averaging the colour jump over slice
 * seams. Buffers are borrowed and only read. A search or measurement whose input is too short
 * returns a default result, so the match count or the available flag must be looked at before the
 * other values.
 */
#include "validator/frame/measures.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/bounded.h"

namespace frameverify {

uint64_t processed_fingerprint(std::span<const uint8_t> bytes) {
  uint64_t value = 0x14650FB0739D0383ull;
  for (const uint8_t byte : bytes) {
    value ^= byte;
    value *= 0x100000001B3ull;
  }
  return value;
}

Placement locate_placement(std::span<const uint8_t> buffer, uint32_t picture_size) {
  Placement placement;
  if (buffer.size() < 8) return placement;
  const uint8_t* const begin = buffer.data();
  const size_t last = buffer.size() - 8;  // the last position whose size word fits
  size_t p = 0;
  while (p <= last) {
    const void* found = std::memchr(begin + p, 'b', last + 1 - p);
    if (found == nullptr) break;
    p = static_cast<size_t>(static_cast<const uint8_t*>(found) - begin);
    if (std::memcmp(begin + p, "braw", 4) == 0) {
      const uint32_t declared = bounded::be32(buffer, p + 4);
      if (placement.marker_count == 0) {
        placement.first_marker_offset = static_cast<uint32_t>(p);
        placement.first_marker_declared_size = declared;
      }
      ++placement.marker_count;
      // The declared size counts from the marker itself: in a 100-byte buffer a marker at 40 may
      // declare 60 but not 61.
      if (declared <= buffer.size() - p && declared == picture_size) {
        ++placement.match_count;
        placement.offset = static_cast<uint32_t>(p);
        placement.reference_picture_size = declared;
      }
    }
    // Stepping one byte, not the declared size, keeps a wrong size from hiding later markers.
    ++p;
  }
  return placement;
}

namespace {

int channel_diff(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

void add_seam(SliceMetrics& metrics, double& sum, double value) {
  ++metrics.count;
  sum += value;
  if (value > metrics.max_abs_diff) metrics.max_abs_diff = value;
  if (value > 10) ++metrics.count_over_10;
  if (value > 25) ++metrics.count_over_25;
  if (value > 50) ++metrics.count_over_50;
}

}  // namespace

SliceMetrics measure_slice_seams(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                                 const SliceGeometry& geometry) {
  SliceMetrics metrics;
  if (geometry.columns == 0 || geometry.rows == 0 || geometry.slice_height == 0 || width == 0 || height == 0) {
    return metrics;
  }
  const auto pixels = bounded::checked_mul(uint64_t{4} * width, height);
  if (!pixels || rgba.size() < *pixels) return metrics;

  std::vector<uint32_t> xs;
  for (uint64_t k = 0; k <= geometry.columns; ++k) xs.push_back(static_cast<uint32_t>(k * width / geometry.columns));
  // With raw height 1088, height 1080 and slice height 136 the shift is 4, and the boundaries are
  // 0, 132, 268 and so on to 948, then 1080.
  uint32_t shift = geometry.raw_height > height ? (geometry.raw_height - height) / 2 : 0;
  // A shift equal to the slice height would put a seam at row 0, which has no row above it; a
  // larger one would wrap the unsigned subtraction below.
  if (shift >= geometry.slice_height) shift = 0;
  std::vector<uint32_t> ys{0};
  for (uint64_t y = geometry.slice_height - shift; y < height; y += geometry.slice_height) {
    ys.push_back(static_cast<uint32_t>(y));
  }
  ys.push_back(height);

  const size_t stride = size_t{4} * width;
  const uint8_t* const base = rgba.data();
  const auto at = [&](uint32_t x, uint32_t y) { return base + y * stride + size_t{4} * x; };
  double sum = 0;
  for (size_t r = 1; r + 1 < ys.size(); ++r) {
    const uint32_t y = ys[r];
    for (size_t k = 1; k < xs.size(); ++k) {
      if (xs[k] == xs[k - 1]) continue;
      uint64_t total = 0;
      for (uint32_t x = xs[k - 1]; x < xs[k]; ++x) total += channel_diff(at(x, y - 1), at(x, y));
      // Four pixels that each differ by 10 in red, green and blue total 120, and 120 / (4 x 3) is
      // 10, which does not count as over 10.
      add_seam(metrics, sum, static_cast<double>(total) / (double(xs[k] - xs[k - 1]) * 3));
    }
  }
  for (size_t k = 1; k + 1 < xs.size(); ++k) {
    const uint32_t x = xs[k];
    // A boundary at the picture's left edge has no column before it.
    if (x == 0) continue;
    for (size_t r = 1; r < ys.size(); ++r) {
      if (ys[r] == ys[r - 1]) continue;
      uint64_t total = 0;
      for (uint32_t y = ys[r - 1]; y < ys[r]; ++y) total += channel_diff(at(x - 1, y), at(x, y));
      add_seam(metrics, sum, static_cast<double>(total) / (double(ys[r] - ys[r - 1]) * 3));
    }
  }
  // A single column and row band leave no inner seam; the flag then stays false and 0 / 0 is
  // avoided.
  if (metrics.count != 0) {
    metrics.mean_abs_diff = sum / metrics.count;
    metrics.available = true;
  }
  return metrics;
}

}  // namespace frameverify
