// MPEG-2 video headers and slices built field by field, for the pictures an encoder does not
// write (field pairs, an MPEG-1 picture, broken headers), and the splitter that cuts an
// elementary stream into one sample per picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

Bytes mpeg2_sequence_header(uint32_t width, uint32_t height, uint8_t frame_rate_code = 3, uint8_t aspect = 2);
Bytes mpeg2_sequence_extension(bool progressive, uint8_t chroma_format = 1, uint8_t horizontal_extension = 0,
                               uint8_t vertical_extension = 0);
Bytes mpeg2_gop_header(bool closed);
// picture_coding_type 1 (I), 2 (P) or 3 (B).
Bytes mpeg2_picture_header(uint32_t temporal_reference, uint8_t coding_type);
// picture_structure 1 (top field), 2 (bottom field) or 3 (frame).
Bytes mpeg2_picture_coding_extension(uint8_t structure);
// One slice at `row` (its start code) with quantiser_scale_code `quantiser` and filler data.
Bytes mpeg2_slice(uint8_t row, uint8_t quantiser = 8, size_t data_bytes = 12);
// Slices at rows first..last, one each.
Bytes mpeg2_slices(uint8_t first, uint8_t last);
Bytes mpeg2_start_code(uint8_t code);

// Concatenates byte strings.
Bytes joined(std::initializer_list<Bytes> parts);

// The stream cut before every sequence header, GOP header or picture header that follows a
// slice: one sample per coded picture, with the headers in front of it.
std::vector<Bytes> mpeg2_samples(std::span<const uint8_t> stream);

}  // namespace test_support
