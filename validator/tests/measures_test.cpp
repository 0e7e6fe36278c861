// Seam metrics on synthetic pictures, the fingerprint's basis and the candidate's placement in
// a bitstream, without any SDK.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "validator/frame/measures.h"

namespace {
namespace measures_cases {

using namespace frameverify;

// An RGBA picture whose pixels are `value(x, y)` in every colour channel.
template <class F>
std::vector<uint8_t> picture(uint32_t width, uint32_t height, F value) {
  std::vector<uint8_t> rgba(size_t{4} * width * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      p[0] = p[1] = p[2] = value(x, y);
      p[3] = 255;
    }
  }
  return rgba;
}

TEST(SliceSeams, A3840By2160PictureOf8ColumnsAnd270RowSlicesHas112Seams) {
  // Each slice a flat tile of its own level: every seam is the jump between two tiles.
  const auto rgba = picture(3840, 2160, [](uint32_t x, uint32_t y) { return uint8_t((x / 480) * 20 + (y / 270) * 3); });
  const SliceMetrics m = measure_slice_seams(rgba, 3840, 2160, {8, 8, 2160, 270});
  EXPECT_TRUE(m.available);
  EXPECT_EQ(m.count, 112u);  // 7 row boundaries x 8 bands + 7 column boundaries x 8 bands
  // Horizontal seams jump 3, vertical ones 20.
  EXPECT_DOUBLE_EQ(m.max_abs_diff, 20);
  EXPECT_DOUBLE_EQ(m.mean_abs_diff, (56 * 3.0 + 56 * 20.0) / 112);
  EXPECT_EQ(m.count_over_10, 56u);
  EXPECT_EQ(m.count_over_25, 0u);
}

TEST(SliceSeams, RowBoundariesShiftByHalfTheLostRawRows) {
  // Raw height 2176 over a processed 2160: the first slice lost 8 rows, so seams lie at 262,
  // 532, ... A picture that changes exactly there has seams of 51; anywhere else 0.
  const auto rgba = picture(64, 2160, [](uint32_t, uint32_t y) { return uint8_t(y < 262 ? 0 : (y - 262) / 270 % 2 ? 0 : 51); });
  const SliceMetrics shifted = measure_slice_seams(rgba, 64, 2160, {1, 8, 2176, 270});
  EXPECT_EQ(shifted.count, 8u);  // 262, 532, ..., 2152
  EXPECT_EQ(shifted.count_over_50, 8u);
  // A shift not below the slice height is taken as none.
  const SliceMetrics unshifted = measure_slice_seams(rgba, 64, 2160, {1, 8, 2160 + 2 * 270, 270});
  EXPECT_EQ(unshifted.count, 7u);
  EXPECT_EQ(unshifted.count_over_50, 0u);
}

TEST(SliceSeams, EmptyBandsAddNoSeamAndNothingIsReadOutsideThePicture) {
  const auto rgba = picture(3, 2, [](uint32_t x, uint32_t) { return uint8_t(x * 100); });
  // Eight slice columns over three pixels: bands of width 0 give no seam (no division by zero,
  // no "nan"); boundaries at x = 0 read no column before the picture.
  const SliceMetrics m = measure_slice_seams(rgba, 3, 2, {8, 1, 2, 16});
  EXPECT_TRUE(m.available);
  // Inner column boundaries floor(k x 3 / 8): 0, 0, 1, 1, 1, 2, 2; the two at x = 0 skipped.
  EXPECT_EQ(m.count, 5u);
  EXPECT_DOUBLE_EQ(m.max_abs_diff, 100);
  // Too few bytes for 4 x W x H, a zero dimension, no slice layout: nothing measured.
  for (const auto& [bytes, width, height, geometry] :
       std::vector<std::tuple<size_t, uint32_t, uint32_t, SliceGeometry>>{{rgba.size() - 1, 3, 2, {2, 1, 2, 1}},
                                                                           {rgba.size(), 0, 2, {2, 1, 2, 1}},
                                                                           {rgba.size(), 3, 2, {0, 1, 2, 1}},
                                                                           {rgba.size(), 3, 2, {2, 1, 2, 0}}}) {
    const SliceMetrics none = measure_slice_seams(std::span(rgba).first(bytes), width, height, geometry);
    EXPECT_FALSE(none.available);
    EXPECT_EQ(none.count, 0u);
  }
}

TEST(Fingerprint, StartsFromItsOwnBasis) {
  EXPECT_EQ(processed_fingerprint({}), 0x14650FB0739D0383ull);
  const uint8_t a[] = {'a'};
  EXPECT_EQ(processed_fingerprint(a), (0x14650FB0739D0383ull ^ 'a') * 0x100000001B3ull);
}

std::vector<uint8_t> marker(uint32_t size) {
  return {'b', 'r', 'a', 'w', uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
}

TEST(Placement, CountsMarkersAndMatchesOfTheCandidatesSize) {
  std::vector<uint8_t> buffer(400, 0);
  const auto put = [&](size_t at, uint32_t size) { std::memcpy(&buffer[at], marker(size).data(), 8); };
  put(10, 9999);  // first marker, declared size past the buffer
  put(100, 200);
  put(392, 8);    // the last position a size word fits
  Placement p = locate_placement(buffer, 200);
  EXPECT_EQ(p.marker_count, 3u);
  EXPECT_EQ(p.first_marker_offset, 10u);
  EXPECT_EQ(p.first_marker_declared_size, 9999u);
  EXPECT_EQ(p.match_count, 1u);
  EXPECT_EQ(p.offset, 100u);
  EXPECT_EQ(p.reference_picture_size, 200u);
  // A declared size equal to the candidate's but running past the buffer does not match.
  EXPECT_EQ(locate_placement(buffer, 9999).match_count, 0u);
  put(150, 200);
  p = locate_placement(buffer, 200);
  EXPECT_EQ(p.match_count, 2u);
  // A marker in the last seven bytes has no size word: not counted; short buffers hold none.
  EXPECT_EQ(locate_placement(std::span(buffer).first(399), 8).marker_count, 3u);
  EXPECT_EQ(locate_placement(std::span(buffer).first(7), 8).marker_count, 0u);
}

}  // namespace measures_cases
}  // namespace
