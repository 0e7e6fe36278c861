// What the head of an MXF stretch says about the recording (its coding label, stated frame rate,
// stored width, sound tracks and start timecode), and the sound layouts its sound elements show.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/rebuild/mxf/mxf_pictures_internal.h"

namespace mxf_pictures::detail {

namespace {

// A packet of the head whose value lies wholly in it.
struct HeadPacket {
  size_t value = 0;
  // Both offsets count from the start of the head, and `end` is one past the last value byte,
  // which is where the next packet would begin.
  size_t end = 0;
};
// `at` must not exceed head.size(), because the unsigned subtraction would wrap and let the reads
// run past the end.
std::optional<HeadPacket> head_packet(std::span<const uint8_t> head, size_t at) {
  // 17 bytes are the 16-byte key and at least one byte of BER length.
  if (head.size() - at < 17 || !std::equal(kKeyPrefix.begin(), kKeyPrefix.end(), head.begin() + at))
    return std::nullopt;
  const auto length = ber(head.subspan(at + 16));
  if (!length) return std::nullopt;
  const size_t value = at + 16 + length->size;
  // Comparing against the bytes left, not adding the length to `value`, keeps a huge 64-bit length
  // from overflowing, and makes the narrowing cast below lossless.
  if (value > head.size() || head.size() - value < length->length) return std::nullopt;
  return HeadPacket{value, value + static_cast<size_t>(length->length)};
}

// The items of a local set, 2-byte tags and lengths; the last item of a tag wins.
class Items {
 public:
  // Stops at the first item that claims more bytes than remain and keeps those read before it. `k`
  // never passes value.size(), so the subtractions cannot wrap.
  explicit Items(std::span<const uint8_t> value) {
    size_t k = 0;
    while (value.size() - k >= 4) {
      const uint16_t tag = static_cast<uint16_t>(be(value.subspan(k, 2)));
      const size_t length = static_cast<size_t>(be(value.subspan(k + 2, 2)));
      if (value.size() - k - 4 < length) break;
      items_[tag] = value.subspan(k + 4, length);
      k += 4 + length;
    }
  }
  bool has(uint16_t tag) const { return items_.contains(tag); }
  // The value read big-endian when its length is one of those allowed.
  std::optional<uint64_t> number(uint16_t tag, std::initializer_list<size_t> lengths) const {
    const auto it = items_.find(tag);
    if (it == items_.end() || std::find(lengths.begin(), lengths.end(), it->second.size()) == lengths.end())
      return std::nullopt;
    return be(it->second);
  }
  std::optional<std::span<const uint8_t>> bytes(uint16_t tag) const {
    const auto it = items_.find(tag);
    if (it == items_.end()) return std::nullopt;
    return it->second;
  }

 private:
  // The spans point into the caller's bytes, so an Items must not outlive the head it was built
  // from.
  std::map<uint16_t, std::span<const uint8_t>> items_;
};

constexpr uint16_t kTrackId = 0x4801, kTrackNumber = 0x4804, kLinkedTrackId = 0x3006, kAudioRate = 0x3D03,
                   kChannels = 0x3D07, kQuantization = 0x3D01, kBlockAlign = 0x3D0A, kStartTimecode = 0x1501,
                   kTimecodeBase = 0x1502, kDropFrame = 0x1503;

constexpr std::array<uint8_t, 16> kTimecodeComponent = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x53, 0x01, 0x01,
                                                        0x0D, 0x01, 0x01, 0x01, 0x01, 0x01, 0x14, 0x00};

// Scans raw bytes for tag 0x3203 with length 4 and does not walk the packets, so a chance match is
// possible; a width outside 16 to 16384 is passed over and the search goes on. The bytes 32 03 00
// 04 00 00 07 80 give 1920.
std::optional<uint32_t> stored_width_of(std::span<const uint8_t> head) {
  static constexpr std::array<uint8_t, 4> tag = {0x32, 0x03, 0x00, 0x04};
  for (size_t h = find(head, tag); h < head.size(); h = find(head, tag, h + 1)) {
    if (head.size() - h < 8) continue;
    const uint64_t width = be(head.subspan(h + 4, 4));
    if (width >= 16 && width <= 16'384) return static_cast<uint32_t>(width);
  }
  return std::nullopt;
}

// The result is often fractional, 1601.6 for 48000 at 30000/1001, which is why the callers allow a
// difference of one sample.
double samples_per_frame(uint32_t sampling_rate, FrameRate rate) {
  return static_cast<double>(sampling_rate) * rate.denominator / rate.numerator;
}

}  // namespace

uint32_t frames_in_day(uint32_t base, bool drop) {
  // Drop-frame skips 2 labels in 9 of every 10 minutes, 2 * 1296 = 2592 a day per 30 of base, so
  // base 30 gives 2592000 - 2592 = 2589408.
  const uint64_t day = uint64_t{base} * 86'400 - (drop ? uint64_t{base / 30} * 2'592 : 0);
  return static_cast<uint32_t>(std::max<uint64_t>(day, 1));
}

// Walks the packets end to end from the first partition key, collecting tracks and sound
// descriptors separately. They are joined by track ID only after the walk, so their order in the
// head does not matter.
std::vector<SoundTrack> sound_tracks_of(std::span<const uint8_t> head) {
  struct Track {
    std::array<uint8_t, 4> number;
    uint64_t id;
  };
  struct Descriptor {
    uint64_t linked;
    uint32_t rate;
    uint16_t channels, bits;
  };
  std::vector<Track> tracks;
  std::vector<Descriptor> descriptors;
  size_t at = find(head, kPartitionPrefix);
  while (at < head.size()) {
    const auto packet = head_packet(head, at);
    // A packet that is cut off or lacks the key prefix ends the walk, but what was gathered so far
    // is still used.
    if (!packet) break;
    // These two key bytes mark a local set with 2-byte tags and lengths, the only form Items can
    // parse.
    if (head[at + 4] == 0x02 && head[at + 5] == 0x53) {
      const Items items(head.subspan(packet->value, packet->end - packet->value));
      const auto id = items.number(kTrackId, {4, 2});
      const auto number = items.bytes(kTrackNumber);
      if (id && number && (number->size() == 4 || number->size() == 2)) {
        Track t{{}, *id};
        // A 2-byte number is right-aligned, leaving the two leading bytes zero.
        std::copy(number->begin(), number->end(), t.number.begin() + (4 - number->size()));
        tracks.push_back(t);
      }
      const auto rate = items.bytes(kAudioRate);
      const auto linked = items.number(kLinkedTrackId, {4, 2});
      const auto channels = items.number(kChannels, {4, 2});
      const auto bits = items.number(kQuantization, {4, 2});
      if (rate && rate->size() == 8 && linked && channels && bits && *channels >= 1 && *channels <= 64 &&
          *bits >= 8 && *bits <= 32) {
        const uint64_t numerator = be(rate->first(4)), denominator = be(rate->subspan(4, 4));
        // Only whole sampling rates are kept: 48000/1 passes, while 48000000/1001 is skipped.
        if (numerator != 0 && denominator != 0 && numerator % denominator == 0) {
          uint64_t b = *bits;
          // Block alignment shows the container size of a sample: 20-bit stereo with an alignment
          // of 6 gives 8 * (6 / 2) = 24 bits. It can only raise the stated depth.
          if (const auto align = items.number(kBlockAlign, {4, 2}); align && *align % *channels == 0)
            b = std::max<uint64_t>(b, 8 * (*align / *channels));
          descriptors.push_back({*linked, static_cast<uint32_t>(numerator / denominator),
                                 static_cast<uint16_t>(*channels), static_cast<uint16_t>(std::min<uint64_t>(b, 65'535))});
        }
      }
    }
    at = packet->end;
  }
  std::vector<SoundTrack> out;
  for (const auto& t : tracks) {
    // A first byte of 0x16 marks a generic container sound element; other tracks are left out.
    if (t.number[0] != 0x16) continue;
    for (const auto& d : descriptors) {
      if (d.linked != t.id) continue;
      out.push_back({t.number, d.rate, d.channels, d.bits});
      break;
    }
  }
  return out;
}

std::optional<prores_rebuild::Timecode> start_timecode_of(std::span<const uint8_t> head) {
  // Searches for the key directly, so a broken packet earlier in the head does not hide a later
  // component. The first usable one wins.
  for (size_t at = find(head, kTimecodeComponent); at < head.size(); at = find(head, kTimecodeComponent, at + 1)) {
    const auto packet = head_packet(head, at);
    if (!packet || packet->end - packet->value < 4) continue;
    const Items items(head.subspan(packet->value, packet->end - packet->value));
    const auto start = items.number(kStartTimecode, {8});
    const auto base = items.number(kTimecodeBase, {2});
    const auto drop_value = items.number(kDropFrame, {1});
    const bool drop = drop_value && *drop_value != 0;
    // The base must fit the 8-bit field of the result, and drop-frame needs a multiple of 30
    // because frames_in_day counts dropped labels per 30.
    if (!start || !base || *base == 0 || *base >= 256 || (drop && *base % 30 != 0)) continue;
    // A start past midnight wraps: at base 30 with drop, 2589418 becomes 10.
    const uint32_t day = frames_in_day(static_cast<uint32_t>(*base), drop);
    return prores_rebuild::Timecode{static_cast<uint32_t>(*start % day), static_cast<uint8_t>(*base), drop};
  }
  return std::nullopt;
}

Head read_head(std::span<const uint8_t> head) {
  Head h;
  // Set even when nothing below is found, which tells a head that was read from a default one.
  h.present = true;
  h.coding = named_coding(head);
  h.rate = named_frame_rate(head);
  h.stored_width = stored_width_of(head);
  h.sound_tracks = sound_tracks_of(head);
  h.start_timecode = start_timecode_of(head);
  return h;
}

std::vector<SoundLayout> sound_layouts(const std::vector<Package>& packages, const std::vector<SoundTrack>& described,
                                       FrameRate rate) {
  // Big-endian keys make the map's order the ascending track order of the result.
  std::map<uint32_t, std::vector<uint64_t>> lengths;  // by track, read big-endian
  uint64_t with_picture = 0;
  for (const auto& p : packages) {
    with_picture += p.has_picture ? 1 : 0;
    for (const auto& e : p.sounds)
      if (e.complete) lengths[static_cast<uint32_t>(be(e.track))].push_back(e.length);
  }
  std::vector<SoundLayout> out;
  for (auto& [key, list] : lengths) {
    const std::array<uint8_t, 4> track = {static_cast<uint8_t>(key >> 24), static_cast<uint8_t>(key >> 16),
                                          static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
    // The median keeps a few odd lengths from deciding the layout. No list is empty, since an
    // entry is created only when a length is added.
    std::nth_element(list.begin(), list.begin() + static_cast<ptrdiff_t>(list.size() / 2), list.end());
    const double m = static_cast<double>(list[list.size() / 2]);
    const auto description =
        std::find_if(described.begin(), described.end(), [&](const SoundTrack& t) { return t.track == track; });
    if (description != described.end()) {
      const uint64_t b = description->frame_bytes();
      // The description counts only if the typical element holds one frame of it: 11520 bytes of
      // 24-bit stereo are 1920 samples, right for 48000 at 25 fps. On a mismatch the track is
      // dropped, not guessed at.
      if (b != 0 && std::fabs(m / static_cast<double>(b) - samples_per_frame(description->rate, rate)) <= 1.0)
        out.push_back({track, description->rate, description->channels, description->bits});
      continue;
    }
    // An undescribed track needs elements numbering at least half the packages with a picture: of
    // 10, 5 suffice and 4 do not.
    if (2 * list.size() < with_picture) continue;
    const double s = samples_per_frame(48'000, rate);
    const double v = std::round(m / s);
    // Written as a negation so that NaN is rejected too, before the cast to an integer.
    if (!(v >= 1 && v <= 1e6)) continue;
    const auto n = static_cast<uint64_t>(v);
    uint16_t channels = 0, bits = 0;
    // `n` is bytes per sample over all channels. Multiples of 3 are tried first, so 6 reads as
    // 24-bit stereo, not three 16-bit channels; 4 reads as 16-bit stereo.
    if (n % 3 == 0) {
      if (n / 3 < 1 || n / 3 > 16) continue;
      channels = static_cast<uint16_t>(n / 3), bits = 24;
    } else if (n % 2 == 0) {
      if (n < 2 || n > 33) continue;
      channels = static_cast<uint16_t>(n / 2), bits = 16;
    } else {
      continue;
    }
    // Rounding may have hidden a poor fit, so the sample count is checked again with the chosen
    // layout.
    if (std::fabs(m / (channels * bits / 8.0) - s) <= 1.0) out.push_back({track, 48'000, channels, bits});
  }
  return out;
}

std::vector<std::optional<h26x_rebuild::SoundStretch>> matches(const Package& package,
                                                               const std::vector<SoundLayout>& layouts,
                                                               FrameRate rate) {
  // Results share their index with `layouts`; a layout without a fitting element keeps an empty
  // entry.
  std::vector<std::optional<h26x_rebuild::SoundStretch>> out(layouts.size());
  for (size_t k = 0; k < layouts.size(); ++k) {
    const auto& layout = layouts[k];
    const uint64_t b = uint64_t{layout.channels} * ((uint64_t{layout.bits} + 7) / 8);
    if (b == 0) continue;
    const double s = samples_per_frame(layout.rate, rate);
    for (const auto& e : package.sounds) {
      if (!e.complete || e.track != layout.track || e.length % b != 0) continue;
      // At 1601.6 samples per frame, elements of 1601 and 1602 samples both pass, while 1600
      // fails.
      if (std::fabs(static_cast<double>(e.length / b) - s) > 1.0) continue;
      out[k] = h26x_rebuild::SoundStretch{e.offset, e.length};
      break;
    }
  }
  return out;
}

}  // namespace mxf_pictures::detail
