// The sound a camera lays between BRAW frames, found again in the stretches that the group
// extraction copied into a sound pack, and laid on the time line of the rebuilt recording.
//
// A moment is one sample instant across all channels; a buffer is one second of sound (rate
// times bytes per moment) that a camera writes between two frames, either alone or with zero
// padding before and after it up to 4 KiB alignment.
//
// find_buffers reads the pack window by window through one buffer of at most 384 KiB, however
// long a second of sound claims to be; lay_out reads nothing. Both are free of state and may be
// called from several threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/sources/read_at.h"
#include "engine/synthesis/sound_profile.h"

namespace braw_sound {

// One stretch between two frames, as the manifest lists it.
struct Gap {
  uint64_t after_frame = 0;    // the frame of the frame pack that the stretch follows
  uint64_t length_bytes = 0;
  uint64_t output_offset = 0;  // where the stretch begins in the sound pack

  friend bool operator==(const Gap&, const Gap&) = default;
};

// Members other than these three (the extraction report's "source_offset") are ignored.
template <int N = 0>
constexpr auto json_record(json::tag<Gap>) {
  using R = json::declared<Gap, N>;
  return json::record<R>("Gap", json::required("after_frame", &R::after_frame),
                         json::required("length_bytes", &R::length_bytes),
                         json::required("output_offset", &R::output_offset))
      .objects_only();
}

// An accepted buffer: the frame its stretch follows and where its first byte lies in the pack.
struct FoundBuffer {
  uint64_t after_frame = 0;
  uint64_t pack_offset = 0;

  friend bool operator==(const FoundBuffer&, const FoundBuffer&) = default;
};

// What became of the stretches: stretches = buffers + the three refusals, and
// buffers = laid_as_on_a_card + laid_without_padding.
struct StretchCounts {
  uint64_t stretches = 0;
  uint64_t buffers = 0;
  uint64_t laid_as_on_a_card = 0;     // zero padding before and/or after the buffer
  uint64_t laid_without_padding = 0;  // the stretch was exactly one buffer
  uint64_t of_another_size = 0;
  uint64_t padding_not_empty = 0;
  uint64_t holding_other_data = 0;    // the buffer reads as something other than sound

  friend bool operator==(const StretchCounts&, const StretchCounts&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<StretchCounts>) {
  using R = json::declared<StretchCounts, N>;
  return json::record<R>("StretchCounts", json::required("stretches", &R::stretches),
                         json::required("buffers", &R::buffers),
                         json::required("laid_as_on_a_card", &R::laid_as_on_a_card),
                         json::required("laid_without_padding", &R::laid_without_padding),
                         json::required("of_another_size", &R::of_another_size),
                         json::required("padding_not_empty", &R::padding_not_empty),
                         json::required("holding_other_data", &R::holding_other_data))
      .objects_only();
}

struct Buffers {
  std::vector<FoundBuffer> found;  // in stretch order
  StretchCounts counts;

  friend bool operator==(const Buffers&, const Buffers&) = default;
};

// Stretches are judged in windows of this many moments, and a window of fewer than
// kMinJudgedMoments is not judged.
inline constexpr uint64_t kWindowMoments = 4096;
inline constexpr uint64_t kMinJudgedMoments = 64;
// Padding lays a buffer on 4 KiB boundaries.
inline constexpr uint64_t kPaddingAlignment = 4096;
// The largest moment a buffer may have: 32 channels of 24-bit sound.
inline constexpr uint32_t kMaxBytesPerMoment = 96;

inline constexpr std::string_view kNotInOrder = "the stretches between the frames are not in their order";
inline constexpr std::string_view kStretchOverflows = "a stretch between frames overflows";
inline constexpr std::string_view kStretchOutsidePack = "a stretch between frames lies outside the sound pack";

// Judges every stretch of `gaps` in order against `pack` (sample_rate moments of
// bytes_per_moment bytes make one buffer). Fails on the first stretch whose after_frame does not
// rise, that overflows or that lies outside the pack, on a moment size outside 1 to 96 bytes,
// and on a failed read; a stretch that holds no buffer is only counted.
common::Result<Buffers> find_buffers(const source::ReadAt& pack, std::span<const Gap> gaps, uint32_t sample_rate,
                                     uint32_t bytes_per_moment);

// Whether n moments of 24-bit sound (the first 3 * channels bytes of each moment) look like
// noise in both byte orders on every channel: the test that refuses a buffer.
bool window_is_noise(std::span<const uint8_t> window, uint64_t moments, uint32_t bytes_per_moment);

// One run of the rebuilt time line: recorded (taken from the pack) or silence.
struct Piece {
  uint64_t after_frame = 0;                // the frame of the rebuilt recording it follows
  std::optional<uint64_t> pack_offset;     // recorded: where its first byte lies; absent: silence
  uint64_t moments = 0;

  friend bool operator==(const Piece&, const Piece&) = default;
};

// A piece's "source": the text "silence", or {"recorded": {"pack_offset": n}}.
struct PieceSourceForm {
  json::Value to_value(const std::optional<uint64_t>& pack_offset) const;
  common::Status from_value(const json::Value& v, std::optional<uint64_t>& pack_offset) const;
};
inline constexpr PieceSourceForm kPieceSource{};

template <int N = 0>
constexpr auto json_record(json::tag<Piece>) {
  using R = json::declared<Piece, N>;
  return json::record<R>("Piece", json::required("after_frame", &R::after_frame),
                         json::required("source", &R::pack_offset, kPieceSource),
                         json::required("moments", &R::moments))
      .objects_only();
}

// The pieces in time order, covering moment 0 to pictures times moments_per_picture without
// gaps or overlaps, and what was dropped, all in moments.
struct Plan {
  std::vector<Piece> pieces;
  uint64_t moments_recorded = 0;
  uint64_t moments_silent = 0;
  uint64_t moments_before_the_first_frame = 0;
  uint64_t moments_held_twice = 0;
  uint64_t moments_beyond_the_last_frame = 0;

  friend bool operator==(const Plan&, const Plan&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<Plan>) {
  using R = json::declared<Plan, N>;
  return json::record<R>("Plan", json::required("pieces", &R::pieces),
                         json::required("moments_recorded", &R::moments_recorded),
                         json::required("moments_silent", &R::moments_silent),
                         json::required("moments_before_the_first_frame", &R::moments_before_the_first_frame),
                         json::required("moments_held_twice", &R::moments_held_twice),
                         json::required("moments_beyond_the_last_frame", &R::moments_beyond_the_last_frame))
      .objects_only();
}

// Lays the buffers, in their order, on the time line of `pictures` pictures: a buffer ends
// lead_pictures + 1 pictures after the start of its frame and lasts one second; what falls
// before moment 0, after the last picture or on moments already taken is dropped and counted,
// holes are silence. Nothing when no moment is taken from the pack, or when a count or a
// piece does not fit in 64 bits. At most two pieces per buffer plus one.
std::optional<Plan> lay_out(uint64_t pictures, std::span<const FoundBuffer> buffers,
                            const synthesize::SoundProfile& profile);

}  // namespace braw_sound

JSON_RECORD_EXTERN(braw_sound::Gap)
JSON_RECORD_EXTERN(braw_sound::StretchCounts)
JSON_RECORD_EXTERN(braw_sound::Piece)
JSON_RECORD_EXTERN(braw_sound::Plan)
