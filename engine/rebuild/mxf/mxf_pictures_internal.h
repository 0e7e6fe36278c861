// What the three stages of `mxf_pictures::read` hand each other: the walk over the packets, the
// readings of the stretch's head, and the assembly of the result.
#pragma once

#include <optional>
#include <vector>

#include "engine/rebuild/mxf/mxf_pictures.h"

namespace mxf_pictures::detail {

inline constexpr std::array<uint8_t, 4> kKeyPrefix = {0x06, 0x0E, 0x2B, 0x34};
inline constexpr std::array<uint8_t, 13> kPartitionPrefix = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01,
                                                             0x01, 0x0D, 0x01, 0x02, 0x01, 0x01};

inline uint64_t be(std::span<const uint8_t> bytes) {
  uint64_t v = 0;
  for (uint8_t b : bytes) v = (v << 8) | b;
  return v;
}

// A BER length at the start of `bytes`: the length and how many bytes it took; nothing for 0x80,
// 0x89 and above, or a long form whose bytes are not all present.
struct Ber {
  uint64_t length = 0;
  uint32_t size = 0;
};
std::optional<Ber> ber(std::span<const uint8_t> bytes);

// The first occurrence of `needle` in `hay` at or after `from`, or hay.size().
size_t find(std::span<const uint8_t> hay, std::span<const uint8_t> needle, size_t from = 0);

enum class Decided : uint8_t { undecided, h264, mpeg2 };

// What the walk leaves for the rest of the reading.
struct Walk {
  Decided coding = Decided::undecided;
  uint64_t prores_count = 0;
  uint64_t without_description = 0;
  std::optional<Description> own;
  std::optional<mpeg2::SequenceInfo> sequence;
  std::vector<h26x_rebuild::FoundPicture> pictures;
  uint64_t damaged = 0;
  std::vector<Package> packages;
  bool at_header_at_first_picture = false;
  std::optional<FrameRate> stated_rate;  // the first a system metadata pack gave
};

common::Status walk(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t limit, const Lent* lent,
                    const Progress& progress, Walk& out);

// A sound track as the header metadata describes it.
struct SoundTrack {
  std::array<uint8_t, 4> track{};
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  uint64_t frame_bytes() const { return uint64_t{channels} * ((uint64_t{bits} + 7) / 8); }
};

// What the head of the stretch says.
struct Head {
  bool present = false;
  std::optional<Label> coding;
  std::optional<FrameRate> rate;
  std::optional<uint32_t> stored_width;
  std::vector<SoundTrack> sound_tracks;
  std::optional<prores_rebuild::Timecode> start_timecode;
};

Head read_head(std::span<const uint8_t> head);
std::vector<SoundTrack> sound_tracks_of(std::span<const uint8_t> head);
std::optional<prores_rebuild::Timecode> start_timecode_of(std::span<const uint8_t> head);
// Frames in a day of a timecode base, at least 1.
uint32_t frames_in_day(uint32_t base, bool drop);

// The layouts of the sound tracks, in ascending track order.
std::vector<SoundLayout> sound_layouts(const std::vector<Package>& packages, const std::vector<SoundTrack>& described,
                                       FrameRate rate);
// One optional stretch per layout: the package's first complete element of the layout's track
// that holds the frame's samples.
std::vector<std::optional<h26x_rebuild::SoundStretch>> matches(const Package& package,
                                                               const std::vector<SoundLayout>& layouts, FrameRate rate);

}  // namespace mxf_pictures::detail
