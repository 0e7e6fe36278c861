// H.264 and H.265 recordings in QuickTime-family files, read three ways for a rebuild or a check
// in place:
//   - `read_picture_track`: the picture track as the recording's own index states it;
//   - `Layout::of`: how the recording spaces its pictures (the gaps between consecutive indexed
//     pictures and the first bytes of what fills them);
//   - `find_pictures`: where the index is lost, every whole picture found again by its units,
//     judged with parameter sets from the damaged index or from another recording of the camera.
// Beside them, `holds_unread_pictures` says whether a stretch with neither index nor reference
// still looks like H.264 pictures (which tells the caller that a reference is worth asking for),
// and `expanded` unrolls a run-length timing table.
//
// Everything reads hostile bytes through `source::ReadAt` and nothing is written. The search
// holds one window of 4 MiB; a unit is judged from at most 4,096 bytes at its start, a unit may
// be at most 32 MiB and a picture at most 64 MiB. Reads never leave [start, end) of a search;
// callers that must not read outside a recording pass a `prores_rebuild::Region`.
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
#include "engine/quicktime/prores_rebuild.h"
#include "engine/rebuild/h26x.h"
#include "engine/rebuild/mpeg2.h"
#include "engine/sources/read_at.h"

namespace h26x_rebuild {

using Bytes = std::vector<uint8_t>;
using Sample = prores_rebuild::IndexedSample;

// A unit at most 32 MiB, a picture at most 64 MiB.
inline constexpr uint64_t kMaxUnitBytes = 33'554'432;
inline constexpr uint64_t kMaxPictureBytes = 67'108'864;
// The search window.
inline constexpr uint64_t kWindowBytes = 4'194'304;
// What `holds_unread_pictures` searches for candidates, and how far apart two runs of units may
// begin and still be taken for one recording.
inline constexpr uint64_t kUnreadSearchBytes = 33'554'432;
inline constexpr uint64_t kUnreadRunDistance = 1'048'576;

// The picture track of an index.
struct PictureTrack {
  Bytes entry;  // the whole first sample description entry, 86 to 65,536 bytes
  h26x::Configuration configuration;
  std::vector<Sample> samples;                // in sample order; empty when unusable
  std::vector<uint32_t> durations;            // one per sample, from stts
  std::vector<uint32_t> composition_offsets;  // one per sample, from ctts (zeros without one)
  std::optional<std::vector<bool>> sync;      // one per sample from stss; absent without stss
  // The elst entries; empty without edts/elst; absent when an entry runs past the payload.
  std::optional<std::vector<h26x::EditListEntry>> edits = std::vector<h26x::EditListEntry>{};
  uint64_t trak_offset = 0;
  bool has_size = false;
  uint32_t width = 0;   // 16.16 fixed point, as stored
  uint32_t height = 0;
  uint32_t timescale = 0;        // never 0
  uint32_t common_duration = 0;  // the stts duration covering the most samples, never 0
  bool has_matrix = false;
  std::array<uint8_t, 36> matrix{};
};

// The recording's first usable H.264 or H.265 picture track ("avc1", "avc3" with `avcC`;
// "hvc1", "hev1", "dvh1", "dvhe" with `hvcC`), or nothing. Fails when the atom tree cannot be
// parsed or a payload read fails or is refused for its size ("the {} atom is larger than
// expected"); every other shortcoming passes a track over or leaves it without samples.
common::Result<std::optional<PictureTrack>> read_picture_track(const source::ReadAt& source);

// One value per sample from a run-length table payload (stts, ctts: entry count at byte 4,
// (count, value) entries from byte 8), or nothing when it does not end exactly at
// `sample_count`.
std::optional<std::vector<uint32_t>> expanded(std::span<const uint8_t> payload, uint64_t sample_count);

// How a recording spaces its pictures.
struct Layout {
  // 4 times the largest gap plus 4,096; absent when no two indexed pictures have bytes between.
  std::optional<uint64_t> window;
  std::vector<uint64_t> gap_sizes;  // distinct, ascending; empty when more than 32
  // Distinct first bytes of the gaps in order of first sight; empty when more than 8, when a
  // read failed, or without a source.
  std::vector<uint8_t> first_bytes;

  // Learned from the first 4,096 samples in offset order (all of them up to 20); the first
  // bytes are read only when `source` is given. Never fails.
  static Layout of(std::span<const Sample> samples, const source::ReadAt* source = nullptr);
};

// What a picture's bytes were judged to be: an H.264/H.265 picture or an MPEG-2 one (the MXF
// reader finds those).
using Assessment = std::variant<h26x::SampleAssessment, mpeg2::SampleAssessment>;

// A unit of a picture in the source, written behind a 4-byte big-endian length of its own.
struct SourceUnit {
  uint64_t offset = 0;  // absolute in the source
  uint32_t length = 0;  // at most 64 MiB
};

// One picture no index vouches for.
struct FoundPicture {
  std::optional<uint64_t> missing_before;  // pictures known lost right before; absent here
  std::vector<prores_rebuild::Piece> pieces;  // empty: written as it lies (or as `units` say)
  // H.264 from a start-code stream (MXF): the picture's units, each to be written as a 4-byte
  // big-endian length and then its bytes. Held as pairs, not pieces: a held 4-byte buffer per
  // unit would cost gigabytes at a million pictures of many slices.
  std::vector<SourceUnit> units;
  std::optional<prores_rebuild::Timecode> timecode;
  Assessment assessment;
  uint64_t offset = 0;  // of its first length field, absolute in the source
  uint64_t length = 0;  // all its units, length fields included
  bool ends_whole = false;
  bool opens_cleanly = false;  // begins with a delimiter, or an SEI its messages fill exactly
  std::optional<bool> follows_on;

  uint64_t end() const { return offset + length; }
};

// A stretch of sound in the source.
struct SoundStretch {
  uint64_t offset = 0;
  uint64_t length = 0;
  friend bool operator==(const SoundStretch&, const SoundStretch&) = default;
};
struct SoundFormat {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  friend bool operator==(const SoundFormat&, const SoundFormat&) = default;
};

// The sound an MXF recording holds beside its pictures.
struct BesideSound {
  // Sound of packages without a kept picture, between two kept pictures.
  struct Between {
    std::optional<uint64_t> from_previous;  // frames from the previous kept picture's package
    std::optional<uint64_t> to_next;        // frames to the next kept picture's package
    std::vector<std::optional<SoundStretch>> sounds;  // one per layout
    uint64_t next_picture = 0;              // index of the kept picture that follows
  };
  struct RunEntry {
    uint64_t first_sample = 0;
    uint64_t sample_count = 0;
    uint64_t offset = 0;  // in the source
  };
  // Sound placed by the body offsets of the partitions of one body SID.
  struct RunGroup {
    std::vector<RunEntry> entries;  // by first sample, without overlaps
    SoundFormat format;
  };
  std::vector<SoundFormat> layouts;
  std::vector<std::vector<std::optional<SoundStretch>>> with_pictures;  // per picture, per layout
  std::vector<Between> between;
  std::vector<RunGroup> runs;  // by ascending body SID
  std::vector<std::optional<uint64_t>> frames;  // per picture: its package's frame number
};

// The reader the search goes through: one window of the stretch [.., end) of `source`.
class Search {
 public:
  Search(const source::ReadAt& source, uint64_t end, bool headers_only)
      : source(source), end(end), headers_only(headers_only) {}

  // Loads min(end - offset, most) bytes at `offset` into the window (at most 4 MiB). Fails
  // with "reading {} bytes at 0x{:x}" over the read error.
  common::Status hold(uint64_t offset, uint64_t most = kWindowBytes);
  // min(count, end - offset) bytes at `offset`: from the window when they lie in it, else read
  // into a buffer of the search. The view lasts until the next `head` or `hold`. Nothing at or
  // past the end or when the read fails.
  std::optional<std::span<const uint8_t>> head(uint64_t offset, uint64_t count);
  // The picture whose first length field is at `offset`, or nothing. With `headers_only` it is
  // judged by its first slice header; otherwise read whole and assessed.
  std::optional<FoundPicture> picture_at(uint64_t offset, const h26x::Configuration& configuration);

  // The picture's units walked and its first slice read, but not assessed: the assessment holds
  // what the slice headers say (the slices counted, the reference flag of any slice).
  std::optional<FoundPicture> walk(uint64_t offset, const h26x::Configuration& configuration);
  // A walked picture read whole and assessed; false when it cannot be read or is damaged.
  bool assess(FoundPicture& picture, const h26x::Configuration& configuration);

  const source::ReadAt& source;
  uint64_t end = 0;
  bool headers_only = false;
  Bytes window;
  uint64_t window_start = 0;

 private:
  Bytes scratch_;
};

// Whether picture `b` continues picture `a` (the frame number chain of H.264; an IDR picture,
// an H.265 picture, and one whose sets are unknown or allow gaps always continue).
bool continues(const FoundPicture& a, const FoundPicture& b, const h26x::Configuration& configuration);

// Called with (bytes searched, total) before each window and once at the end.
using Progress = std::function<void(uint64_t done, uint64_t total)>;

// The pictures found by their units in [start, end) of `source`, in source order, at most
// `limit` (0: no limit). Fails only when a window cannot be read; pictures found are then
// dropped with the failure.
common::Result<std::vector<FoundPicture>> find_pictures(const source::ReadAt& source, uint64_t start, uint64_t end,
                                                        const h26x::Configuration& configuration,
                                                        const Layout& layout, uint64_t limit, bool headers_only,
                                                        const Progress& progress);

// Whether [start, end), with neither index nor reference, holds H.264 pictures behind 4-byte
// lengths: runs of units that begin like pictures, found among the first 32 MiB, each beginning
// after the previous run's end, at least one of them two units long. A run's claimed end moves
// the search past it only once a start unit confirms it. Fails only when a window cannot be read.
common::Result<bool> holds_unread_pictures(const source::ReadAt& source, uint64_t start, uint64_t end);

// The outcomes of an H.264/H.265 (or MPEG-2 in MXF) rebuild, as its report and text name them.
enum class RebuildOutcome : uint8_t { rebuilt, no_pictures, needs_reference, whole };
inline constexpr auto kRebuildOutcomes = json::enum_table<RebuildOutcome>({
    {RebuildOutcome::rebuilt, "rebuilt", "Rebuilt"},
    {RebuildOutcome::no_pictures, "no_pictures", "NoPictures"},
    {RebuildOutcome::needs_reference, "needs_reference", "NeedsReference"},
    {RebuildOutcome::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<RebuildOutcome>) { return kRebuildOutcomes; }

// Why an H.26x rebuild wrote nothing; each becomes the outcome of its name.
enum class NothingToRebuild : uint8_t { no_pictures, needs_reference, whole };
inline constexpr auto kNothingToRebuild = json::enum_table<NothingToRebuild>({
    {NothingToRebuild::no_pictures, "no_pictures", "NoPictures"},
    {NothingToRebuild::needs_reference, "needs_reference", "NeedsReference"},
    {NothingToRebuild::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
RebuildOutcome outcome_of(NothingToRebuild reason);

}  // namespace h26x_rebuild
