// Reading a BRAW frame's bitstream for decoding: the metadata header with its sensor rate,
// the picture header and tables, and the picture's slices decoded into RGBA pixels.
//
// The bitstream is one frame as the engine finds it on a disk (see engine/braw/braw.h):
//
//   0     u32 metadata header size M (covers itself, the marker and the atoms)
//   4     "bmdf"
//   8     atoms up to M: u32 size (at least 8), 4 type bytes, payload; "srte" of size 16 holds
//         the sensor rate as u32 numerator, u32 denominator
//   M     the picture: "braw", u32 size counted from M (at least 128), version, quantization,
//         slice columns C, slice rows R, u16 width W, u16 height H, u16 slice height;
//         at +64 C x u16 slice widths; at +128 C x R x u32 picture-relative slice offsets,
//         row by row; then the coded slices (common/slice_coding.h)
//
// Slice (c, r) covers the columns of the c-th slice width and the rows from r x slice height
// up to the next slice row or the picture's height; its bytes run from its offset to the next
// slice's offset (the declared picture end for the last one).
//
// Every function reads only inside the span it is given, whatever the bytes claim.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/result.h"
#include "common/slice_coding.h"

namespace raw_standin {

inline constexpr uint32_t kMaxPictureDimension = 16'384;
// The slice-width table lies between bytes 64 and 128 of the picture.
inline constexpr uint32_t kMaxSliceColumns = 32;
inline constexpr uint32_t kPicturePrefixBytes = 128;

struct SensorRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
};

struct PictureLayout {
  uint32_t picture_offset = 0;  // M, within the bitstream
  uint32_t declared_size = 0;
  uint8_t slice_columns = 0;
  uint8_t slice_rows = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t slice_height = 0;
  std::array<uint16_t, kMaxSliceColumns> slice_widths{};
  std::vector<uint32_t> slice_offsets;  // C x R, row by row
};

// The sensor rate of the frame's metadata; nothing when the header or its atoms are not
// sound or hold no "srte" atom of 16 bytes with a nonzero denominator.
std::optional<SensorRate> read_sensor_rate(std::span<const uint8_t> bitstream);

// The picture's layout, refused (kind invalid_data) when the metadata header is not
// size + "bmdf" or leaves no room for a picture, the picture lacks "braw" or declares less
// than 128 bytes, a dimension is 0 or above 16,384, the slice raster has 0 columns, rows or
// slice height, more than 32 columns, rows that do not cover the height exactly, widths
// that do not sum to the width, or an offset table past the declared picture or past the
// bitstream. A picture that declares more bytes than the bitstream holds is accepted: its
// slices beyond the end decode as damaged.
common::Result<PictureLayout> read_picture_layout(std::span<const uint8_t> bitstream);

// What one call decoded.
struct DecodeSummary {
  uint32_t slice_count = 0;
  uint32_t damaged_slice_count = 0;
};

// Decodes the slices of `layout` (read from the same `bitstream`) into `rgba`, which holds
// width x height x 4 bytes (else the call aborts): every slice, or with `parts` above 1 the
// slices whose index (row by row) leaves `part` when divided by `parts`, so that several
// threads can decode one picture's disjoint slices at once. A damaged slice, or one whose
// offsets point outside the picture's slice data, decodes to its damage pattern.
DecodeSummary decode_picture(std::span<const uint8_t> bitstream, const PictureLayout& layout, std::span<uint8_t> rgba,
                             slice_coding::SliceDecoder& decoder, size_t part = 0, size_t parts = 1);

}  // namespace raw_standin
