// Our own coding of the slices of a BRAW picture, so that the pictures the engine finds can be
// decoded into pixels and damage inside them shows and can be measured. One coded slice:
//
//   "dvs1" | u32 payload length L | u32 CRC-32 of the payload (zlib's crc32) | payload (L bytes)
//
// integers big-endian; the payload is one zlib stream of the slice's pixels as RGB rows, top
// row first, 3 bytes a pixel. Bytes after the payload (padding up to the next slice) are
// ignored.
//
// A slice that fails any check decodes to a pattern made of its own bytes: each pixel's red,
// green and blue are taken cyclically from them (mid-grey when there are none), alpha 255. A
// damaged slice therefore shows at its seams and changes the picture's fingerprint, and two
// slices damaged in different ways decode differently.
//
// Shared by the RAW SDK stand-in, the test builders and the sample-image tool. Thread safety:
// a `SliceDecoder` belongs to one thread at a time; the free functions share nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace slice_coding {

inline constexpr uint8_t kMagic[4] = {'d', 'v', 's', '1'};
inline constexpr size_t kHeaderBytes = 12;
// The pattern colour of a damaged slice that holds no bytes at all.
inline constexpr uint8_t kEmptySliceGrey = 128;

// The coded form of `width` x `height` pixels given as RGB rows (`rgb.size()` must be
// width x height x 3). `level` is zlib's compression level.
std::vector<uint8_t> encode_slice(std::span<const uint8_t> rgb, uint32_t width, uint32_t height,
                                  int level = 6);

// Where a decoded slice goes: `height` rows of `width` RGBA pixels, the first at `rgba[0]`,
// each row `stride_bytes` after the one before. The span must hold the whole rectangle:
// (height - 1) x stride_bytes + width x 4 bytes when height > 0.
struct RgbaRect {
  std::span<uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t stride_bytes = 0;
};

// Decodes slices one after another, keeping its zlib state and scratch rows between them.
class SliceDecoder {
 public:
  SliceDecoder();
  ~SliceDecoder();
  SliceDecoder(const SliceDecoder&) = delete;
  SliceDecoder& operator=(const SliceDecoder&) = delete;

  // Decodes `coded` (the slice's bytes as they lie in the picture) into `out`. Returns true
  // when the slice was intact; otherwise the whole rectangle holds the damage pattern of
  // `coded` and false is returned. A rectangle that does not fit its span aborts: that is
  // the caller's arithmetic, never the bytes'.
  bool decode(std::span<const uint8_t> coded, const RgbaRect& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Fills `out` with the damage pattern of `bytes`.
void fill_damage_pattern(std::span<const uint8_t> bytes, const RgbaRect& out);

}  // namespace slice_coding
