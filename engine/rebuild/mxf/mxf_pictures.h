// MXF recordings read packet by packet, across damage: the KLV packets of a stretch, the pictures
// of its content packages (H.264 carried as a start-code stream, MPEG-2 video or ProRes), the
// sound beside them, the frame each package stood on and the camera's timecode.
//
// `read` is the whole reading, for the rebuilds: a walk over the packets (searching for the next
// key wherever the packets are damaged), the readings of the header metadata at the stretch's
// head (coding label, frame rate, tracks and sound descriptors, start timecode), and the assembly
// of an H.264 or MPEG-2 `Recording` or a ProRes `Laid`. The small readers around it
// (`packet_at`, `next_key`, `units`, `begins`, `named_coding`, `named_frame_rate`,
// `rate_of_sound`, `lent_by`) keep no rebuild state; the file catalog uses them on recordings
// where they lie.
//
// Everything reads hostile bytes through `source::ReadAt` and nothing is written. A packet's head
// is one read of at most 70 bytes; a picture is read whole once into a buffer reused from picture
// to picture; sound is never read. Only failed reads of the source fail a call; damage is data.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/quicktime/prores.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/rebuild/mpeg2/mpeg2.h"
#include "engine/sources/read_at.h"

namespace mxf_pictures {

using Bytes = std::vector<uint8_t>;

// No MXF value is longer than 64 MiB.
inline constexpr uint64_t kMaxValueBytes = 67'108'864;
// What `packet_at` reads of a packet.
inline constexpr uint64_t kPacketHeadBytes = 70;
// The search windows of `next_key`: the first small, so that a key close by costs little; each
// window but the last overlaps the next by the longest packet header (16 + 9 bytes).
inline constexpr uint64_t kFirstWindowBytes = 65'536;
inline constexpr uint64_t kWindowBytes = 4'194'304;
inline constexpr uint64_t kWindowOverlap = 25;
// The head of a stretch that the header metadata is read from.
inline constexpr uint64_t kHeadBytes = 1'048'576;
// How much of a reference recording `lent_by` reads.
inline constexpr uint64_t kLentReadBytes = 67'108'864;

// --- Packets.

enum class Kind : uint8_t { picture, sound, system, partition, other, not_a_packet };

struct Packet {
  Kind kind = Kind::not_a_packet;
  uint64_t offset = 0;
  uint32_t header_length = 0;  // key and BER length bytes
  uint64_t value_offset = 0;
  uint64_t value_length = 0;
  uint64_t value_end = 0;
  uint8_t read_count = 0;  // bytes held in `bytes`
  std::array<uint8_t, kPacketHeadBytes> bytes{};  // the key, its length and the first value bytes

  std::span<const uint8_t> head() const { return {bytes.data(), read_count}; }
  // The value bytes among the ones read.
  std::span<const uint8_t> value_head() const {
    return header_length >= read_count ? std::span<const uint8_t>{} : head().subspan(header_length);
  }
  uint8_t key(size_t k) const { return bytes[k]; }
};

// Whether 16 key bytes belong to the MXF family (bytes 8, 9 = 0D 01; byte 10 = 01 to 03), or are
// a fill item's key.
bool family_key(std::span<const uint8_t> key);
bool fill_key(std::span<const uint8_t> key);

// The packet whose key begins at `offset`, read from min(70, end - offset) bytes. A value running
// past `end` (the end of the stretch the caller reads) makes no packet; `any_key` takes every key
// beginning 06 0E 2B 34, else only MXF family keys and fill items. Fails with "reading a packet's
// key at 0x{offset}" over the read error.
common::Result<Packet> packet_at(const source::ReadAt& source, uint64_t offset, uint64_t end, bool any_key);

// Asked before each search window with the bytes searched so far; false stops the search.
using KeepGoing = std::function<bool(uint64_t done)>;

// The offset of the first plausible packet at or after `start`, or nothing when none lies before
// `end` or `keep_going` says stop. Fails with "reading {} bytes at 0x{:x}" over the read error.
common::Result<std::optional<uint64_t>> next_key(const source::ReadAt& source, uint64_t start, uint64_t end,
                                                 const KeepGoing& keep_going);

// The units of a start-code stream as (start, end) pairs, trailing zero bytes cut, empty ones
// dropped; bytes before the first 00 00 01 belong to none.
struct UnitSpan {
  uint32_t start = 0;
  uint32_t end = 0;
};
std::vector<UnitSpan> units(std::span<const uint8_t> bytes);
// The same, into a list the caller reuses.
void units_into(std::span<const uint8_t> bytes, std::vector<UnitSpan>& out);

// Whether a partition pack key occurs in the first 64 KiB of [start, end); false on a failed
// read (the error is dropped).
bool begins(const source::ReadAt& source, uint64_t start, uint64_t end);

// --- Header metadata.

struct FrameRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// The frame rates an MXF recording may have, in the order ties are broken.
inline constexpr std::array<FrameRate, 9> kAcceptedRates = {{{24000, 1001},
                                                            {24, 1},
                                                            {25, 1},
                                                            {30000, 1001},
                                                            {30, 1},
                                                            {50, 1},
                                                            {60000, 1001},
                                                            {60, 1},
                                                            {120, 1}}};
bool accepted(FrameRate rate);

using Label = std::array<uint8_t, 16>;
// The first Picture Essence Coding label (local tag 3201, 16 bytes beginning 06 0E 2B 34).
std::optional<Label> named_coding(std::span<const uint8_t> bytes);
// The first Sample Rate (local tag 3001) that is an accepted frame rate.
std::optional<FrameRate> named_frame_rate(std::span<const uint8_t> bytes);
// The frame rate the sizes of sound elements imply (one channel of 24-bit, else 16-bit sound at
// 48 kHz), or nothing.
std::optional<FrameRate> rate_of_sound(std::span<const uint64_t> sizes);

enum class RateBasis : uint8_t { own_header, frame_header, sound, reference, assumed };
inline constexpr auto kRateBases = json::enum_table<RateBasis>({
    {RateBasis::own_header, "own_header", "OwnHeader"},
    {RateBasis::frame_header, "frame_header", "FrameHeader"},
    {RateBasis::sound, "sound", "Sound"},
    {RateBasis::reference, "reference", "Reference"},
    {RateBasis::assumed, "assumed", "Assumed"},
});
constexpr auto json_form(json::tag<RateBasis>) { return kRateBases; }

// --- The reading.

// What a reference recording lends to a damaged one.
struct Lent {
  std::optional<uint64_t> picture_length;  // of its first picture
  h26x::Configuration configuration;
  Bytes sample_description;  // the whole sample description the configuration goes with
  std::optional<FrameRate> frame_rate;
  std::optional<Label> coding;
};

struct Partition {
  uint32_t body_sid = 0;
  uint64_t body_offset = 0;
};

// One sound element as the walk met it.
struct SoundElement {
  std::optional<Partition> partition;  // of a partition pack read right before (first element only)
  std::optional<uint64_t> after_picture;  // ordinal of the picture element read last, without a search since
  uint64_t offset = 0;                    // of the value
  uint64_t length = 0;
  std::array<uint8_t, 4> track{};  // key bytes 12 to 15
  bool complete = false;           // the next packet was read right behind it, or it ends the stretch
};

// One content package: the packets of one frame.
struct Package {
  std::optional<uint64_t> picture;  // index into the found pictures
  std::optional<uint64_t> ordinal;  // the picture element's number among all of the walk
  std::optional<uint64_t> prores_value;
  std::vector<SoundElement> sounds;  // at most one per track
  std::optional<prores_rebuild::Timecode> timecode;
  uint64_t offset = 0;
  std::optional<uint16_t> continuity;
  bool has_picture = false;
  bool follows_on = false;
  bool opened_by_system_item = false;
};

// A sound track whose elements hold a steady amount of sound per frame.
struct SoundLayout {
  std::array<uint8_t, 4> track{};
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
};

enum class Coding : uint8_t { h264, mpeg2 };

struct Recording {
  std::vector<h26x_rebuild::FoundPicture> pictures;
  Bytes sample_description;
  std::optional<h26x::Configuration> configuration;
  std::optional<h26x_rebuild::BesideSound> sound;
  uint32_t width = 0;
  uint32_t height = 0;
  FrameRate frame_rate;
  uint64_t damaged = 0;
  std::optional<std::pair<uint32_t, uint32_t>> display_size;  // 16.16 fixed point
  bool uses_lent = false;
  Coding coding = Coding::h264;
  RateBasis rate_basis = RateBasis::assumed;
  // With the basis "own_header": the rate is the picture descriptor's Sample Rate (not a system
  // metadata pack's), the only one a reference lends.
  bool rate_named = false;
};

struct LaidSlot {
  std::optional<uint64_t> picture;  // where the ProRes picture element's value begins
  std::vector<std::optional<h26x_rebuild::SoundStretch>> sound;  // one per layout
  uint64_t offset = 0;  // the package's first packet; for an empty slot, the next package's
};

struct Laid {
  std::vector<LaidSlot> slots;
  std::vector<h26x_rebuild::SoundFormat> layouts;
  std::optional<prores_rebuild::Timecode> timecode;
  std::optional<FrameRate> frame_rate;  // absent when assumed
  bool steps_known = false;
  std::optional<prores::Profile> profile;
};

struct NoPictures {};
struct NeedsReference {};
using Reading = std::variant<NoPictures, NeedsReference, Recording, Laid>;

// Called with (bytes done, bytes in the stretch).
using Progress = std::function<void(uint64_t done, uint64_t total)>;

// The MXF recording in [start, end) of `source`: at most `limit` kept pictures (0: no limit),
// H.264 pictures judged with their own parameter sets or with `lent`. Fails with "reading a
// packet's key at 0x{:x}", "reading {} bytes at 0x{:x}" or "reading a picture at 0x{:x}" over a
// failed read; every other damage leads to a search for the next key.
common::Result<Reading> read(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t limit,
                             const Lent* lent, const Progress& progress);

// What a healthy reference MXF recording lends (its first picture's description), or nothing.
// Fails when its reading fails.
common::Result<std::optional<Lent>> lent_by(const source::ReadAt& source);

// The 86-byte MPEG-2 sample description of a sequence ("m2v1" or an XDCAM type).
Bytes mpeg2_sample_description(const mpeg2::SequenceInfo& sequence);
// The "avc1" sample description with its avcC box built from one picture's units, and the
// configuration of its one sequence set and its picture sets; nothing when they do not make one.
struct Description {
  h26x::Configuration configuration;
  Bytes sample_description;
};
std::optional<Description> description_of(std::span<const std::span<const uint8_t>> units);

// The frame rate's basis as the H.26x rebuild reports it.
h26x_rebuild::RateBasis reported_basis(RateBasis basis);
// How a recording's pictures are written by `h26x_rebuild::rebuild_found`: its sample
// description, configuration, picture and display size, its coding as the codec, H.264 units
// (which arrive behind start codes) written behind lengths, no matrix, the description's basis
// "reference" when the lent one was used and "frame_header" otherwise, and its frame rate.
h26x_rebuild::PictureDescription described(const Recording& recording);

}  // namespace mxf_pictures
