// MPEG-2 video samples judged without decoding: one picture, or one frame coded as two
// fields, with any sequence and GOP headers in front of it. The walk follows the start codes,
// reads the first bytes of each header and the first payload byte of each slice, and says
// whether the sample holds one whole picture, where it breaks off when it does not, and what
// the picture and its sequence are.
//
// Total and silent: reads only within the sample, never fails, allocates nothing. Safe to call
// from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace mpeg2 {

// What a sequence header and its extension say.
struct SequenceInfo {
  uint32_t frame_rate_numerator = 0;  // from frame_rate_code; frame_rate_extension not applied
  uint32_t frame_rate_denominator = 0;
  uint32_t horizontal_size = 0;  // with the sequence extension's two high bits
  uint32_t vertical_size = 0;
  uint8_t aspect_ratio_information = 0;  // 1 to 4
  uint8_t chroma_format = 0;             // 1 to 3
  uint8_t progressive_sequence = 2;      // 0 or 1; 2 when no complete sequence information is known
};

// The states of `SampleAssessment::state` besides the closed_gop flag (0 or 1).
inline constexpr uint8_t kNoGop = 2;
inline constexpr uint8_t kNoPicture = 3;

struct SampleAssessment {
  // 1 when the walk stopped early, the sample holds no picture, or the picture ends before its
  // last row of macroblocks.
  uint64_t rejected = 0;
  // For a walk that stopped early the offset of the offending start code or byte (0 for the
  // checks before the first start code and for a sample without a picture); else the length.
  uint64_t offset = 0;
  uint32_t temporal_reference = 0;  // of the first picture
  uint32_t slices = 0;              // both fields together
  uint32_t pictures = 0;            // 1, or 2 for two field pictures
  uint32_t last_slice_row = 0;      // slice_vertical_position of the last slice accepted
  SequenceInfo sequence;            // the sample's own (progressive_sequence 2 when it has none)
  uint8_t picture_kind = 0;         // picture_coding_type - 1: 0 I, 1 P, 2 B
  // The GOP header's closed_gop flag, kNoGop without a GOP header before the picture, or
  // kNoPicture when the sample holds no picture or was refused before its first picture header;
  // with kNoPicture only `rejected` and `offset` mean anything.
  uint8_t state = kNoPicture;
};

// The verdict on `sample`. `known` is the recording's sequence information where a caller has
// already seen a sequence header; it takes precedence over the sample's own for the
// completeness checks, which use only its vertical size and progressive_sequence.
SampleAssessment assess_sample(std::span<const uint8_t> sample, const std::optional<SequenceInfo>& known);

}  // namespace mpeg2
