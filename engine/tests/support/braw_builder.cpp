#include "engine/tests/support/braw_builder.h"

#include <algorithm>

namespace braw_builder {

void put_be16(std::vector<uint8_t>& bytes, uint64_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<uint8_t>(value >> 8);
  bytes.at(offset + 1) = static_cast<uint8_t>(value);
}

void put_be32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void put_be64(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value) {
  put_be32(bytes, offset, static_cast<uint32_t>(value >> 32));
  put_be32(bytes, offset + 4, static_cast<uint32_t>(value));
}

Atom atom(const std::string& type, std::vector<uint8_t> payload) {
  Atom a;
  for (size_t i = 0; i < 4; ++i) a.type[i] = i < type.size() ? static_cast<uint8_t>(type[i]) : ' ';
  a.payload = std::move(payload);
  return a;
}

Atom srte_atom(uint32_t numerator, uint32_t denominator) {
  std::vector<uint8_t> payload(8);
  put_be32(payload, 0, numerator);
  put_be32(payload, 4, denominator);
  return atom("srte", std::move(payload));
}

std::vector<Atom> default_atoms() {
  return {atom("cmod", {0, 0, 0, 3}), srte_atom(24000, 1001),
          atom("tcod", {1, 0, 0, 0, 0, 0, 0, 24})};
}

std::vector<uint8_t> build_picture(const PictureSpec& spec) {
  const size_t columns = spec.slice_columns;
  const size_t slices = columns * spec.slice_rows;

  std::vector<uint16_t> widths;
  if (spec.slice_widths) {
    widths = *spec.slice_widths;
  } else if (columns > 0) {
    widths.assign(columns, static_cast<uint16_t>(spec.width / columns));
    widths.back() = static_cast<uint16_t>(spec.width - (spec.width / columns) * (columns - 1));
  }
  std::vector<uint32_t> offsets;
  if (spec.slice_offsets) {
    offsets = *spec.slice_offsets;
  } else {
    for (size_t i = 0; i < slices; ++i) {
      offsets.push_back(static_cast<uint32_t>(128 + 4 * slices + i * spec.slice_bytes));
    }
  }

  size_t size = 128 + 4 * offsets.size();
  size = std::max(size, 64 + 2 * widths.size());
  const size_t data_start = size;
  size += slices * spec.slice_bytes;
  std::vector<uint8_t> bytes(size, 0);
  std::copy(spec.magic.begin(), spec.magic.end(), bytes.begin());
  put_be32(bytes, 4, spec.declared_size.value_or(static_cast<uint32_t>(size)));
  bytes[8] = spec.encoding_version;
  bytes[9] = spec.quantization_index;
  bytes[10] = spec.slice_columns;
  bytes[11] = spec.slice_rows;
  put_be16(bytes, 12, spec.width);
  put_be16(bytes, 14, spec.height);
  put_be16(bytes, 16, spec.slice_height);
  for (size_t i = 0; i < widths.size(); ++i) put_be16(bytes, 64 + 2 * i, widths[i]);
  for (size_t i = 0; i < offsets.size(); ++i) put_be32(bytes, 128 + 4 * i, offsets[i]);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(data_start), bytes.end(), spec.slice_fill);
  return bytes;
}

BuiltFrame build_frame(const FrameSpec& spec) {
  BuiltFrame frame;
  std::vector<uint8_t>& b = frame.bytes;
  b.resize(8);
  std::copy(spec.marker.begin(), spec.marker.end(), b.begin() + 4);
  for (const Atom& a : spec.atoms) {
    const size_t at = b.size();
    b.resize(at + 8);
    put_be32(b, at, a.declared_size.value_or(static_cast<uint32_t>(8 + a.payload.size())));
    std::copy(a.type.begin(), a.type.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
    b.insert(b.end(), a.payload.begin(), a.payload.end());
  }
  b.insert(b.end(), spec.trailing_metadata_bytes.begin(), spec.trailing_metadata_bytes.end());
  put_be32(b, 0, spec.declared_header_size.value_or(static_cast<uint32_t>(b.size())));
  frame.marker_offset = 4;
  frame.picture_offset = b.size();
  const std::vector<uint8_t> picture = build_picture(spec.picture);
  b.insert(b.end(), picture.begin(), picture.end());
  return frame;
}

uint64_t append_frame(Image& image, const FrameSpec& spec) {
  const uint64_t base = image.bytes.size();
  const BuiltFrame frame = build_frame(spec);
  image.bytes.insert(image.bytes.end(), frame.bytes.begin(), frame.bytes.end());
  image.marker_offsets.push_back(base + frame.marker_offset);
  image.picture_offsets.push_back(base + frame.picture_offset);
  return base + frame.marker_offset;
}

uint64_t append_picture(Image& image, const PictureSpec& spec) {
  const uint64_t base = image.bytes.size();
  const std::vector<uint8_t> picture = build_picture(spec);
  image.bytes.insert(image.bytes.end(), picture.begin(), picture.end());
  image.picture_offsets.push_back(base);
  return base;
}

void append_filler(Image& image, uint64_t count, uint8_t value) {
  image.bytes.insert(image.bytes.end(), count, value);
}

void append_bytes(Image& image, const std::vector<uint8_t>& bytes) {
  image.bytes.insert(image.bytes.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> qt_atom(const std::string& type, std::vector<uint8_t> payload,
                             std::optional<uint32_t> declared_size) {
  std::vector<uint8_t> bytes(8);
  put_be32(bytes, 0, declared_size.value_or(static_cast<uint32_t>(8 + payload.size())));
  for (size_t i = 0; i < 4; ++i) bytes[4 + i] = i < type.size() ? static_cast<uint8_t>(type[i]) : ' ';
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

std::vector<uint8_t> ftyp_atom(const std::string& major_brand,
                               const std::vector<std::string>& compatible_brands) {
  std::vector<uint8_t> payload(major_brand.begin(), major_brand.end());
  payload.resize(8, 0);  // the brand padded to 4 bytes, then minor version 0
  for (const std::string& brand : compatible_brands) {
    std::vector<uint8_t> b(brand.begin(), brand.end());
    b.resize(4, ' ');
    payload.insert(payload.end(), b.begin(), b.end());
  }
  return qt_atom("ftyp", std::move(payload));
}

std::vector<uint8_t> mdat_header(uint64_t declared_size, bool large) {
  if (!large) return qt_atom("mdat", {}, static_cast<uint32_t>(declared_size));
  std::vector<uint8_t> bytes = qt_atom("mdat", std::vector<uint8_t>(8), 1);
  put_be64(bytes, 8, declared_size);
  return bytes;
}

uint64_t append_movie_start(Image& image, const std::vector<uint8_t>& prefix,
                            const FrameSpec& spec, bool large_mdat) {
  append_bytes(image, prefix);
  const uint64_t header = large_mdat ? 16 : 8;
  append_bytes(image, mdat_header(header + build_frame(spec).bytes.size(), large_mdat));
  return append_frame(image, spec);
}

}  // namespace braw_builder
