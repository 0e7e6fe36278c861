/*
 * Exercises the slice coder in both directions: pixels are encoded and decoded back, and damaged
 * slices must be refused yet still fill their rectangle. Input is packed RGB, while output is RGBA
 * with a caller-chosen stride. The helpers build slices by hand with a correct length and CRC, so
 * that faults inside the compressed stream can be tested apart from faults in the header. One
 * decoder is reused across the damaged cases to show that a failure leaves nothing behind.
 */
#include "common/slice_coding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace slice_coding_cases {

using slice_coding::RgbaRect;
using slice_coding::SliceDecoder;

std::vector<uint8_t> rgb_pixels(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgb(size_t{width} * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 5);
  return rgb;
}

// Writes the most significant byte first: 0x01020304 is stored as 01 02 03 04. The four bytes must
// already exist, since the vector is not grown.
void put_be32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Rewrites the header so that length and CRC describe `payload`, as a careless writer would.
std::vector<uint8_t> with_payload(const std::vector<uint8_t>& payload) {
  // The header takes 12 bytes: the magic at 0, the payload length at 4 and the payload's CRC at 8.
  // The damage cases below rely on these offsets.
  std::vector<uint8_t> coded(12);
  std::memcpy(coded.data(), "dvs1", 4);
  put_be32(coded, 4, static_cast<uint32_t>(payload.size()));
  put_be32(coded, 8, static_cast<uint32_t>(crc32(0L, payload.data(), static_cast<uInt>(payload.size()))));
  coded.insert(coded.end(), payload.begin(), payload.end());
  return coded;
}

std::vector<uint8_t> zlib_of(const std::vector<uint8_t>& raw) {
  // compressBound gives the worst-case size; compress2 then replaces it with the real one, and the
  // buffer must shrink to that or stray bytes would follow the stream.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6), Z_OK);
  out.resize(size);
  return out;
}

TEST(SliceCoding, RoundTripsIntoAStridedRectangle) {
  // The sizes with a zero side check that an empty picture still encodes and decodes successfully.
  for (auto [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {7, 5}, {300, 2}, {2, 900}, {0, 4}, {4, 0}}) {
    const std::vector<uint8_t> rgb = rgb_pixels(w, h);
    const std::vector<uint8_t> coded = slice_coding::encode_slice(rgb, w, h);
    ASSERT_EQ(std::memcmp(coded.data(), "dvs1", 4), 0);
    // Two bytes of padding after each row that the decoder must leave alone.
    const size_t stride = size_t{w} * 4 + 2;
    std::vector<uint8_t> out(stride * h, 0xee);
    SliceDecoder decoder;
    ASSERT_TRUE(decoder.decode(coded, RgbaRect{out, w, h, stride})) << w << "x" << h;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        for (int c = 0; c < 3; ++c) ASSERT_EQ(out[y * stride + 4 * x + c], rgb[(size_t{y} * w + x) * 3 + c]);
        ASSERT_EQ(out[y * stride + 4 * x + 3], 255);
      }
      ASSERT_EQ(out[y * stride + 4 * w], 0xee);
      ASSERT_EQ(out[y * stride + 4 * w + 1], 0xee);
    }
    // Padding after the payload belongs to the slice's room, not to its content.
    std::vector<uint8_t> padded = coded;
    // The length field still describes the original payload, so the nine extra zeros must be
    // ignored.
    padded.insert(padded.end(), 9, 0);
    EXPECT_TRUE(decoder.decode(padded, RgbaRect{out, w, h, stride}));
  }
}

TEST(SliceCoding, DamagedSlicesDecodeToThePatternOfTheirOwnBytes) {
  const uint32_t w = 6, h = 4;
  const std::vector<uint8_t> rgb = rgb_pixels(w, h);
  const std::vector<uint8_t> good = slice_coding::encode_slice(rgb, w, h);
  const std::vector<uint8_t> payload(good.begin() + 12, good.end());

  struct Case {
    std::string name;
    std::function<std::vector<uint8_t>()> bytes;
  };
  // The cases up to the shortened payload break the header or its agreement with the payload. The
  // index size / 2 + 6 lands in the middle of the payload: with 60 payload bytes the slice has 72,
  // and 72 / 2 + 6 = 42 is 12 + 30. The cases built by with_payload have a matching length and
  // CRC, so only checks on the stream itself can refuse them.
  const std::vector<Case> cases = {
      {"empty", [] { return std::vector<uint8_t>{}; }},
      {"header cut short", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 11); }},
      {"zeroed", [&] { return std::vector<uint8_t>(good.size(), 0); }},
      {"wrong magic", [&] { auto b = good; b[3] = '2'; return b; }},
      {"length past the end", [&] { auto b = good; put_be32(b, 4, static_cast<uint32_t>(payload.size() + 1)); return b; }},
      {"length of 2^32 - 1", [&] { auto b = good; put_be32(b, 4, 0xffffffffu); return b; }},
      {"payload byte flipped", [&] { auto b = good; b[good.size() / 2 + 6] ^= 0x10; return b; }},
      {"CRC flipped", [&] { auto b = good; b[9] ^= 1; return b; }},
      {"payload cut short", [&] { auto b = good; b.pop_back(); return b; }},
      {"stream too short for the rectangle",
       [&] { return with_payload(zlib_of(std::vector<uint8_t>(rgb.begin(), rgb.end() - 3))); }},
      {"stream longer than the rectangle",
       [&] { auto more = rgb; more.push_back(1); return with_payload(zlib_of(more)); }},
      {"bytes after the stream inside the payload",
       [&] { auto p = payload; p.push_back(0); return with_payload(p); }},
      {"not a zlib stream", [&] { return with_payload(rgb); }},
  };
  SliceDecoder decoder;
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = c.bytes();
    // The filler makes any pixel the failed decode did not write show up in the comparison below.
    std::vector<uint8_t> out(size_t{w} * h * 4, 0xee);
    EXPECT_FALSE(decoder.decode(bytes, RgbaRect{out, w, h, size_t{w} * 4})) << c.name;
    for (size_t px = 0; px < size_t{w} * h; ++px) {
      for (size_t ch = 0; ch < 3; ++ch) {
        // The slice's own bytes, header included, repeat over the colour channels and skip alpha.
        // For the 11-byte case, pixel 5 channel 1 is position 16 and takes byte 16 % 11 = 5. An
        // empty slice has no bytes to repeat, so it gives mid-grey 128.
        const uint8_t want = bytes.empty() ? 128 : bytes[(3 * px + ch) % bytes.size()];
        ASSERT_EQ(out[4 * px + ch], want) << c.name << " pixel " << px;
      }
      ASSERT_EQ(out[4 * px + 3], 255) << c.name;
    }
    // A damaged slice leaves the decoder ready for the next one.
    ASSERT_TRUE(decoder.decode(good, RgbaRect{out, w, h, size_t{w} * 4})) << "after " << c.name;
  }
}

}  // namespace slice_coding_cases
}  // namespace
