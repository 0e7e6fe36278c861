#include "validator/sdk-standin/bitstream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/braw/braw.h"
#include "engine/sources/read_at.h"

namespace raw_standin {

namespace {

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

common::Error refused(std::string message) { return common::Error(std::move(message), common::ErrorKind::invalid_data); }

// The metadata header size M when the bitstream begins with size + "bmdf" and M is at least
// the 8 bytes of those two fields.
std::optional<uint32_t> metadata_size(std::span<const uint8_t> bitstream) {
  if (bitstream.size() < 8 || std::memcmp(bitstream.data() + 4, "bmdf", 4) != 0) return std::nullopt;
  const uint32_t size = be32(bitstream.data());
  if (size < 8) return std::nullopt;
  return size;
}

}  // namespace

std::optional<SensorRate> read_sensor_rate(std::span<const uint8_t> bitstream) {
  const auto m = metadata_size(bitstream);
  if (!m || *m > bitstream.size()) return std::nullopt;
  // The engine's own reading of the atoms, so that a frame has the rate the scan saw.
  const source::SpanSource bytes(bitstream);
  auto atoms = braw::validate_metadata_atoms(bytes, 8, *m);
  if (!atoms.ok() || !atoms->sensor_rate) return std::nullopt;
  return SensorRate{atoms->sensor_rate->numerator, atoms->sensor_rate->denominator};
}

common::Result<PictureLayout> read_picture_layout(std::span<const uint8_t> bitstream) {
  const auto m = metadata_size(bitstream);
  if (!m) return refused("frame does not begin with a metadata header size and \"bmdf\"");
  if (*m > bitstream.size() || bitstream.size() - *m < kPicturePrefixBytes) {
    return refused("metadata header of " + std::to_string(*m) + " bytes leaves no picture in " +
                   std::to_string(bitstream.size()) + " bytes");
  }

  // The engine's structural checks of the picture decide whether it can be decoded; only a
  // declared end past the bitstream is let through, to decode as damaged slices.
  const source::SpanSource bytes(bitstream);
  auto checked = braw::validate_picture_candidate(bytes, *m);
  if (!checked.ok()) return std::move(checked).error().context("reading the picture header");
  for (const braw::ValidationCheck& check : checked->checks) {
    if (!check.passed && check.name != "picture_region_in_source") {
      return refused("picture check " + check.name + " failed: " + check.detail);
    }
  }
  if (!checked->slice_offset_count) return refused("picture tables could not be read");

  // The checks have passed, so the prefix and both tables lie inside the bitstream.
  const uint8_t* p = bitstream.data() + *m;
  PictureLayout layout;
  layout.picture_offset = *m;
  layout.declared_size = be32(p + 4);
  layout.slice_columns = p[10];
  layout.slice_rows = p[11];
  layout.width = be16(p + 12);
  layout.height = be16(p + 14);
  layout.slice_height = be16(p + 16);
  if (layout.width > kMaxPictureDimension || layout.height > kMaxPictureDimension) {
    return refused("picture dimensions " + std::to_string(layout.width) + "x" + std::to_string(layout.height) +
                   " exceed " + std::to_string(kMaxPictureDimension));
  }
  for (size_t c = 0; c < layout.slice_columns; ++c) layout.slice_widths[c] = be16(p + 64 + 2 * c);
  const size_t slices = size_t{layout.slice_columns} * layout.slice_rows;
  layout.slice_offsets.resize(slices);
  for (size_t k = 0; k < slices; ++k) layout.slice_offsets[k] = be32(p + kPicturePrefixBytes + 4 * k);
  return layout;
}

DecodeSummary decode_picture(std::span<const uint8_t> bitstream, const PictureLayout& layout, std::span<uint8_t> rgba,
                             slice_coding::SliceDecoder& decoder, size_t part, size_t parts) {
  const size_t stride = size_t{layout.width} * 4;
  if (rgba.size() != stride * layout.height) std::abort();
  const size_t slices = size_t{layout.slice_columns} * layout.slice_rows;
  if (layout.slice_offsets.size() != slices || layout.slice_columns > kMaxSliceColumns) std::abort();

  // The slices' bytes lie between the end of the offset table and the declared end of the
  // picture, cut at the end of the bitstream. Each range is clamped to that room again here,
  // so the decode stays inside the buffer even if it changed after the layout was read.
  const uint64_t picture_offset = std::min<uint64_t>(layout.picture_offset, bitstream.size());
  const uint64_t available = bitstream.size() - picture_offset;
  const uint64_t data_end = std::min<uint64_t>(layout.declared_size, available);
  const uint64_t data_start = std::min<uint64_t>(kPicturePrefixBytes + 4 * uint64_t{slices}, data_end);

  DecodeSummary summary;
  if (parts == 0 || part >= parts) return summary;
  uint32_t x = 0;
  for (size_t c = 0; c < layout.slice_columns; ++c) {
    const uint32_t width = std::min<uint32_t>(layout.slice_widths[c], layout.width - std::min<uint32_t>(x, layout.width));
    for (size_t r = 0; r < layout.slice_rows; ++r) {
      const uint64_t y = uint64_t{r} * layout.slice_height;
      const uint32_t height =
          y >= layout.height ? 0 : static_cast<uint32_t>(std::min<uint64_t>(layout.slice_height, layout.height - y));
      const size_t k = r * layout.slice_columns + c;
      if (k % parts != part) continue;
      ++summary.slice_count;
      uint64_t begin = std::clamp<uint64_t>(layout.slice_offsets[k], data_start, data_end);
      uint64_t end = k + 1 < slices ? layout.slice_offsets[k + 1] : layout.declared_size;
      end = std::clamp<uint64_t>(end, begin, data_end);
      // An offset before the slice data does not point at a slice.
      if (layout.slice_offsets[k] < data_start) begin = end;
      const auto coded = bitstream.subspan(picture_offset + begin, end - begin);
      const size_t first = (height == 0 || width == 0) ? 0 : y * stride + size_t{x} * 4;
      const slice_coding::RgbaRect out{rgba.subspan(first), width, height, stride};
      if (!decoder.decode(coded, out)) ++summary.damaged_slice_count;
    }
    x += width;
  }
  return summary;
}

}  // namespace raw_standin
