// Builds small ProRes frames byte by byte for tests: a frame header with optional matrices,
// one picture (two for interlaced frames) with a slice table and slices whose headers hold.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

struct ProResFrameSpec {
  uint16_t width = 64;
  uint16_t height = 48;
  uint8_t chroma_format = 2;  // 2 = 4:2:2, 3 = 4:4:4
  uint8_t interlace = 0;      // 0 progressive, 1 top field first, 2 bottom field first
  bool luma_matrix = true;
  bool chroma_matrix = true;
  uint8_t matrix_value = 4;   // every matrix entry
  uint8_t bitstream_version = 0;
  uint8_t frame_rate_code = 0;
  uint8_t log2_slice_width = 2;
  uint16_t slice_bytes = 8;   // every slice; at least 7
  uint16_t extra_header_bytes = 0;  // frame header bytes beyond the matrices
  char encoder[5] = "test";
};

// The whole frame: its size field equals the returned vector's size.
std::vector<uint8_t> build_prores_frame(const ProResFrameSpec& spec);

// Frame offset of the first picture.
inline uint64_t first_picture_offset(const ProResFrameSpec& spec) {
  return 8 + 20 + 64u * (spec.luma_matrix + spec.chroma_matrix) + spec.extra_header_bytes;
}

}  // namespace test_support
