/*
 * Writes a big-endian ProRes frame: size and tag, frame header, then one picture, or two identical
 * ones when interlaced. Each picture holds its header, a table of slice sizes and the slices, all
 * of equal length.
 */
#include "support/prores_frames.h"

#include <bit>
#include <cstring>

namespace test_support {
namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}

std::vector<uint8_t> build_picture(const ProResFrameSpec& spec, bool interlaced) {
  const uint32_t columns = (spec.width + 15u) >> 4;
  // Each field has half the lines, so a macroblock row covers 32 frame lines: height 48 gives 2
  // rows per field, against 3 when progressive.
  const uint32_t rows = interlaced ? (spec.height + 31u) >> 5 : (spec.height + 15u) >> 4;
  const unsigned log2 = spec.log2_slice_width;
  // Columns left over split into slices of falling powers of two, one per set bit. Seven columns
  // with log2 = 2 give 1 + 2 = 3 slices, of widths 4, 2 and 1.
  const uint32_t per_row = (columns >> log2) + std::popcount(columns & ((1u << log2) - 1));
  const uint32_t slices = per_row * rows;
  std::vector<uint8_t> p(8 + 2 * slices + size_t{slices} * spec.slice_bytes, 0);
  p[0] = 8 << 3;
  put32(p, 1, static_cast<uint32_t>(p.size()));
  p[7] = static_cast<uint8_t>(log2 << 4);
  for (uint32_t k = 0; k < slices; ++k) {
    put16(p, 8 + 2 * k, spec.slice_bytes);
    const size_t s = 8 + 2 * slices + size_t{k} * spec.slice_bytes;
    p[s] = 6 << 3;  // 6-byte slice header
    p[s + 1] = 4;   // quantization index
    // One byte of luma data behind the 6-byte header is why a slice needs at least 7 bytes.
    put16(p, s + 2, 1);
    put16(p, s + 4, 0);
  }
  return p;
}

}  // namespace

std::vector<uint8_t> build_prores_frame(const ProResFrameSpec& spec) {
  // 148 with both matrices. Extra bytes follow the matrices and stay zero.
  const uint16_t header_size =
      static_cast<uint16_t>(20 + 64 * (spec.luma_matrix + spec.chroma_matrix) + spec.extra_header_bytes);
  std::vector<uint8_t> f(8 + header_size, 0);
  std::memcpy(f.data() + 4, "icpf", 4);
  put16(f, 8, header_size);
  f[11] = spec.bitstream_version;
  std::memcpy(f.data() + 12, spec.encoder, 4);
  put16(f, 16, spec.width);
  put16(f, 18, spec.height);
  f[20] = static_cast<uint8_t>(spec.chroma_format << 6 | spec.interlace << 2);
  f[21] = spec.frame_rate_code;
  f[22] = 1;
  f[23] = 1;
  f[24] = 1;
  f[27] = static_cast<uint8_t>((spec.luma_matrix ? 2 : 0) | (spec.chroma_matrix ? 1 : 0));
  std::memset(f.data() + 28, spec.matrix_value, 64u * (spec.luma_matrix + spec.chroma_matrix));
  const int pictures = spec.interlace ? 2 : 1;
  for (int i = 0; i < pictures; ++i) {
    auto p = build_picture(spec, spec.interlace != 0);
    f.insert(f.end(), p.begin(), p.end());
  }
  // Set last, once the pictures have given the frame its full length.
  put32(f, 0, static_cast<uint32_t>(f.size()));
  return f;
}

}  // namespace test_support
