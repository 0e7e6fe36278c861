// What a frame run measures without the SDK: where a candidate picture fits in the reference
// frame's bitstream, the fingerprint of the processed picture, and how strongly that picture
// jumps at the candidate's slice seams.
#pragma once

#include <cstdint>
#include <span>

namespace frameverify {

// FNV-1a over `bytes`, started from this run's own basis 0x14650FB0739D0383 (not the
// customary 0xCBF29CE484222325), so fingerprints of other tools are never mistaken for ours.
uint64_t processed_fingerprint(std::span<const uint8_t> bytes);

// Every "braw" marker of a bitstream buffer, and those whose declared size fits the buffer
// and equals the candidate's picture size.
struct Placement {
  uint32_t marker_count = 0;
  uint32_t first_marker_offset = 0;
  uint32_t first_marker_declared_size = 0;
  uint32_t match_count = 0;
  uint32_t offset = 0;                  // of the last match
  uint32_t reference_picture_size = 0;  // the last match's declared size
};
// Scans every position 0 .. size - 8 of `buffer` (at most 4 GiB).
Placement locate_placement(std::span<const uint8_t> buffer, uint32_t picture_size);

// The candidate's slice layout as its picture header gives it.
struct SliceGeometry {
  uint32_t columns = 0;
  uint32_t rows = 0;
  uint32_t raw_height = 0;
  uint32_t slice_height = 0;
};

struct SliceMetrics {
  bool available = false;
  uint32_t count = 0;
  double mean_abs_diff = 0;
  double max_abs_diff = 0;
  uint32_t count_over_10 = 0;
  uint32_t count_over_25 = 0;
  uint32_t count_over_50 = 0;
};

// The mean absolute red, green and blue difference across each slice seam of an RGBA picture
// of `width` x `height` (rows of 4 x width bytes; `rgba` holds at least 4 x width x height
// bytes, else nothing is measured). Seams run along the inner row boundaries (the slice rows,
// shifted up by half the rows the processed picture lost against the raw height) for each
// column band, and along the inner column boundaries for each row band. A band of zero width
// or height (more slice columns than pixels) adds no seam: it has no pixels to average.
SliceMetrics measure_slice_seams(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                                 const SliceGeometry& geometry);

}  // namespace frameverify
