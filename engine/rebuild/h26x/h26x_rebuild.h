// H.264 and H.265 recordings in QuickTime-family files, read three ways for a rebuild or a check
// in place:
//   - `read_picture_track`: the picture track as the recording's own index states it;
//   - `Layout::of`: how the recording spaces its pictures (the gaps between consecutive indexed
//     pictures and the first bytes of what fills them);
//   - `find_pictures`: where the index is lost, every whole picture found again by its units,
//     judged with parameter sets from the damaged index or from another recording of the camera.
// Pictures found without an index (by their units, or by the MXF reader) become a recording
// through `rebuild_found`: a walk decides which are written and how long each is held for the
// pictures lost after it, the timing restores display order, the sound beside them becomes
// tracks, and the rebuilt recording writer copies the pictures from the source.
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
#include <utility>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/output/rebuild_report.h"
#include "engine/output/writer.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/quicktime/prores_rebuild_plan.h"
#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/mpeg2/mpeg2.h"
#include "engine/rebuild/run/rebuild_run.h"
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
  // What lies right after it was seen to begin what follows it, so nothing of it was cut off.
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
// `limit` (0: no limit). A picture ends whole when it ends at `end`, or when a unit that can
// begin a picture lies at its end or one of the layout's gap sizes after it. Fails only when a
// window cannot be read; pictures found are then dropped with the failure.
common::Result<std::vector<FoundPicture>> find_pictures(const source::ReadAt& source, uint64_t start, uint64_t end,
                                                        const h26x::Configuration& configuration,
                                                        const Layout& layout, uint64_t limit, bool headers_only,
                                                        const Progress& progress);

// Whether [start, end), with neither index nor reference, holds H.264 pictures behind 4-byte
// lengths: eight runs of units that begin like pictures (a slice's data must look coded), found
// among the first 32 MiB, each opening with a delimiter or beginning at most 1 MiB after the
// previous run's end (or the end of the search with 8 slices in such runs), one of them bearing
// out a claim: its end confirmed by a start unit as far past it as it lay past the run before
// (or, for a first run, as the run after it lies past it), a second unit of its own, or a
// delimiter. A run's claimed end moves the search past it only once confirmed; a confirmed run
// inside an unconfirmed claim takes that run's place. Fails only when a window cannot be read.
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

// --- Rebuilding from found pictures: the walk that decides what is written.

// What the pictures are coded in.
enum class PictureCodec : uint8_t { h264, h265, mpeg2 };
inline constexpr auto kPictureCodecs = json::enum_table<PictureCodec>({
    {PictureCodec::h264, "h264", "H264"},
    {PictureCodec::h265, "h265", "H265"},
    {PictureCodec::mpeg2, "mpeg2", "Mpeg2"},
});
constexpr auto json_form(json::tag<PictureCodec>) { return kPictureCodecs; }

// The codec a configuration reads slices of.
PictureCodec codec_of(const h26x::Configuration& configuration);
// The picture size in pixels of the configuration's first sequence set; 0 by 0 without one.
std::pair<uint32_t, uint32_t> picture_size(const h26x::Configuration& configuration);

// Where a sample description and a frame rate come from: the ProRes rebuild's bases, which
// both rebuilds report alike.
using DescriptionBasis = prores_rebuild::DescriptionBasis;
using RateBasis = prores_rebuild::FrameRateBasis;

// How the pictures are to be written.
struct PictureDescription {
  Bytes sample_entry;
  std::optional<h26x::Configuration> configuration;  // absent for MPEG-2
  uint32_t width = 0;
  uint32_t height = 0;
  std::optional<std::pair<uint32_t, uint32_t>> display_size;  // 16.16 fixed point
  std::optional<std::array<uint32_t, 9>> matrix;
  uint32_t rate_numerator = 0;
  uint32_t rate_denominator = 0;
  bool byte_stream = false;
  PictureCodec codec = PictureCodec::h264;
  DescriptionBasis description_basis = DescriptionBasis::own_index;
  RateBasis rate_basis = RateBasis::assumed;
  // The rate was read from a recording's index: it is reported as `reference` or `own_index`
  // after the description's basis, whatever `rate_basis` says.
  bool rate_from_index = false;

  // The basis as reported.
  RateBasis reported_rate_basis() const;
};

// How the found pictures lie, learned once before the walk.
struct Spacing {
  uint64_t window = 4096;  // bytes between two pictures that still count as near
  uint64_t stride = 1;     // bytes one picture takes, start to start
  std::optional<uint64_t> smallest_key;  // half the smallest IDR picture
};
Spacing spacing_of(std::span<const FoundPicture> pictures);

// A stretch where pictures went missing, as the report states it.
struct FoundGap {
  std::optional<uint64_t> after_output_picture;  // written picture number; none before the first
  uint64_t source_start = 0;
  uint64_t source_end = 0;
  uint64_t pictures = 0;
  bool exact = false;
  uint64_t held_ms = 0;
};

// One picture duration of sound beside a written picture.
struct SoundSlot {
  enum class Kind : uint8_t { own, between, missing };
  Kind kind = Kind::missing;
  uint64_t index = 0;  // the picture (own) or the `between` entry
  friend bool operator==(const SoundSlot&, const SoundSlot&) = default;
};

struct WrittenPicture {
  uint64_t picture = 0;  // index into the found pictures
  uint64_t hold = 0;     // picture durations beyond its own it stays on screen
  uint64_t restart = 0;  // the written picture its run of display ordering began at
};

// What the walk decided.
struct FoundWalk {
  Spacing spacing;
  std::vector<WrittenPicture> written;
  std::vector<std::vector<SoundSlot>> slots;  // per written picture; empty without sound
  uint64_t damaged = 0;
  uint64_t dependent = 0;
  uint64_t estimated_missing = 0;
  std::vector<FoundGap> gaps;  // held_ms still 0: `held_ms_of` fills it once the rate is known
  bool any_break = false;
};

struct WalkArguments {
  uint64_t stretch_end = 0;
  uint64_t max_fill_pictures = 1500;
  // The only distances the recording leaves between its pictures, when its own index or a
  // reference's says so (empty: laid end to end). Bytes between two found pictures that are
  // none of these mean pictures were lost there, however few: without it a lost H.265 picture
  // smaller than the window goes unseen, and pictures built on it are written.
  std::optional<std::vector<uint64_t>> known_gaps;
};

// Walks the pictures in source order once: breaks, pictures taken out as possibly cut short,
// missing pictures reckoned or stated, gaps held or closed, and each codec's rule for which
// picture can be decoded. Reads no bytes.
FoundWalk walk_found(std::span<const FoundPicture> pictures, const PictureDescription& description,
                     const BesideSound* sound, const WalkArguments& arguments);

// Fills every gap's "held_ms" from the final holds: a picture lasts `denominator` units of a
// `numerator` timescale.
void held_ms_of(FoundWalk& walk, uint32_t numerator, uint32_t denominator);

// The distances a recording leaves between its pictures, from the layout of its indexed
// pictures: none when they lie end to end; nothing when there are too few pictures to tell or
// too many distinct distances.
std::optional<std::vector<uint64_t>> known_gaps_of(const Layout& layout, std::span<const Sample> samples);

// Whether decoding can begin at the picture: an IDR picture, an H.264 picture whose slices
// are all intra with a recovery point, an H.265 IRAP picture.
bool decoding_can_begin_at(const FoundPicture& picture, PictureCodec codec);
bool decoding_can_begin_at(const h26x::SampleAssessment& assessment, PictureCodec codec);
// Decoding begun again at an H.265 CRA or BLA picture cannot decode its RASL pictures; a BLA
// picture's RASL pictures never decode.
bool leaves_leading_undecodable(const h26x::SampleAssessment& a, PictureCodec codec, bool restart);
bool is_rasl(const h26x::SampleAssessment& a, PictureCodec codec);

// --- Timing of the written pictures.

// MPEG-2: each written picture's display position in picture durations (its base plus its
// temporal reference), and F, the smallest of them when it is 0 or more (else 0). When the
// pictures are shown beyond the time their durations cover, the last written picture is held
// for the difference (with a missing sound slot for each such duration when `with_sound`).
struct DisplayPositions {
  std::vector<int64_t> positions;  // per written picture
  uint64_t first = 0;              // F
};
DisplayPositions mpeg2_display_positions(FoundWalk& walk, std::span<const FoundPicture> pictures, bool with_sound);

// The picture track's timing. Presentation follows display order: a picture is shown after
// every picture shown before it has been shown for its whole duration, holds included; the
// composition offset is presentation minus decoding time, all lifted by the same amount so
// none is negative, and `media_start` is the presentation time of the first picture shown.
struct FoundTiming {
  std::vector<prores_rebuild::TimingRun> durations;
  std::vector<prores_rebuild::CompositionRun> offsets;  // empty when every offset is 0
  uint32_t media_start = 0;                             // 0 when it does not fit
  uint64_t total = 0;                                   // all durations, in timescale units
};
// `display_keys` orders the written pictures for display (a stable sort by key). Fails with
// "a gap is longer than an index can state" when a duration reaches 2^32 and with "pictures are
// shown too far from where they are stored" when an offset does not fit a signed 32-bit value.
common::Result<FoundTiming> timing_of(const FoundWalk& walk, std::span<const int64_t> display_keys,
                                      uint32_t denominator);

// The written pictures decoding can begin at, numbered from 1; nothing when every one is.
std::optional<std::vector<uint32_t>> sync_samples(const FoundWalk& walk, std::span<const FoundPicture> pictures,
                                                  PictureCodec codec);

// The recording's timecode from the first written picture's: its rate must divide the rounded
// picture rate once or twice. `first_shown` is F (0 for H.264/H.265).
std::optional<prores_rebuild::Timecode> found_timecode(const std::optional<prores_rebuild::Timecode>& first,
                                                        uint32_t numerator, uint32_t denominator,
                                                        uint64_t first_shown);

// Picture order counts of H.264/H.265 pictures taken one at a time in decoding order: `anew` at
// a restart or an IDR picture; the last reference picture counted with `keep` stands in for the
// previous picture. Without `keep` the count is reckoned and nothing is remembered (a picture
// weighed but not written).
class PictureOrderCounter {
 public:
  struct Previous {
    int64_t msb = 0;
    uint32_t lsb = 0;
    int64_t frame_num_offset = 0;
    uint32_t frame_num = 0;
  };
  explicit PictureOrderCounter(const h26x::Configuration& configuration) : configuration_(configuration) {}
  int64_t next(const h26x::SampleAssessment& a, bool anew, bool keep = true);

 private:
  const h26x::Configuration& configuration_;
  Previous previous_;
};

// H.264/H.265: each written picture's rank in display order. Picture order counts are derived
// from the slice headers (H.264 types 0, 1 and 2; H.265), beginning anew at each restart and
// each IDR picture, the last written reference picture standing in for the previous one; within
// each run of written pictures sharing a restart they are ordered by the IDR pictures written
// up to them, then by picture order count.
std::vector<int64_t> display_ranks(const FoundWalk& walk, std::span<const FoundPicture> pictures,
                                   const PictureDescription& description);

}  // namespace h26x_rebuild

namespace h26x_rebuild {

// --- The rebuild from found pictures and its summary.

// A rebuild's failure: a reason why nothing is written, or an ordinary error chain.
struct Failure {
  std::optional<NothingToRebuild> reason;
  common::Error error;

  Failure(common::Error e) : error(std::move(e)) {}  // NOLINT: implicit by design
  Failure(NothingToRebuild r) : reason(r), error(std::string(message(r))) {}  // NOLINT
};

// The frame rate as the report states it.
struct ReportedRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
  RateBasis basis = RateBasis::assumed;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReportedRate>) {
  using R = json::declared<ReportedRate, N>;
  return json::record<R>("FrameRate", json::required("numerator", &R::numerator),
                         json::required("denominator", &R::denominator), json::required("basis", &R::basis));
}

struct PictureCounts {
  uint64_t found = 0;
  uint64_t recorded = 0;
  uint64_t damaged = 0;
  uint64_t missing = 0;
  uint64_t dependent = 0;
  uint64_t estimated_missing = 0;
  uint64_t key_pictures = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<PictureCounts>) {
  using R = json::declared<PictureCounts, N>;
  return json::record<R>("PictureCounts", json::required("found", &R::found),
                         json::required("recorded", &R::recorded), json::required("damaged", &R::damaged),
                         json::required("missing", &R::missing), json::required("dependent", &R::dependent),
                         json::required("estimated_missing", &R::estimated_missing),
                         json::required("key_pictures", &R::key_pictures));
}

template <int N = 0>
constexpr auto json_record(json::tag<FoundGap>) {
  using R = json::declared<FoundGap, N>;
  return json::record<R>("PictureGap", json::optional("after_output_picture", &R::after_output_picture),
                         json::required("source_start", &R::source_start),
                         json::required("source_end", &R::source_end), json::required("pictures", &R::pictures),
                         json::required("exact", &R::exact), json::required("held_ms", &R::held_ms));
}

// The H.26x report's own members, behind the envelope.
struct RebuildSummary {
  PictureCodec codec = PictureCodec::h264;
  uint32_t width = 0;
  uint32_t height = 0;
  DescriptionBasis description_basis = DescriptionBasis::own_index;
  prores_rebuild::OrderBasis order_basis = prores_rebuild::OrderBasis::byte_order;
  ReportedRate frame_rate;
  prores_rebuild::FrameTiming frame_timing = prores_rebuild::FrameTiming::constant;
  PictureCounts pictures;
  std::vector<FoundGap> gaps;
  rebuild_report::Output output;
  std::vector<prores_rebuild::OtherTrack> other_tracks;
  std::optional<std::string> starts_at_timecode;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<RebuildSummary>) {
  using R = json::declared<RebuildSummary, N>;
  return json::record<R>("H26xRebuildSummary", json::required("codec", &R::codec),
                         json::required("width", &R::width), json::required("height", &R::height),
                         json::required("description_basis", &R::description_basis),
                         json::required("order_basis", &R::order_basis),
                         json::required("frame_rate", &R::frame_rate),
                         json::required("frame_timing", &R::frame_timing),
                         json::required("pictures", &R::pictures), json::required("gaps", &R::gaps),
                         json::required("output", &R::output),
                         json::required("other_tracks", &R::other_tracks),
                         json::optional("starts_at_timecode", &R::starts_at_timecode),
                         json::required("limitations", &R::limitations));
}
using RebuildReport = rebuild_report::Report<RebuildOutcome, RebuildSummary>;

// What the command hands the rebuild from found pictures.
struct FoundArguments {
  uint64_t stretch_end = 0;
  uint64_t max_fill_pictures = 1500;
  std::optional<std::pair<uint32_t, uint32_t>> frame_rate;  // --frame-rate (numerator, denominator)
  bool only_if_damaged = false;
  std::optional<uint64_t> max_output_bytes;
  std::optional<std::vector<uint64_t>> known_gaps;  // as in `WalkArguments`
};

// The sound tracks made from the slots of a walk, with their report entries.
struct FoundSoundTracks {
  std::vector<prores_rebuild::SoundTrack> tracks;
  std::vector<prores_rebuild::OtherTrack> entries;
};
// One track per layout that has any sound (missing slots silent, `pieces_beside`), then one per
// run group (each slot the samples its frame number stands for at `numerator`/`denominator`
// pictures per second, samples no entry covers as zeros). Each written picture's chunk holds the
// pieces of its slots.
FoundSoundTracks found_sound_tracks(const FoundWalk& walk, const BesideSound& sound, uint32_t numerator,
                                    uint32_t denominator);

// The written pictures as the writer takes them: each from its pieces, else from its units
// (each behind a 4-byte big-endian length), else as it lies.
std::vector<prores_rebuild::PlannedSample> planned_samples(const FoundWalk& walk,
                                                           std::span<const FoundPicture> pictures);

// The notes on what the rebuild cannot know, in their order.
std::vector<std::string> found_limitations(bool sound_tracks, bool timecode_track, const PictureDescription& description);

// Turns pictures no index vouches for into one recording written into `output` (the caller's
// partial file): the walk, the timing, the timecode, the sound beside the pictures and the
// writing. NoPictures when nothing can be written; Whole with `only_if_damaged` when nothing was
// lost. The writer's failures pass through unchanged.
common::Result<RebuildSummary, Failure> rebuild_found(const source::ReadAt& source,
                                                      std::span<const FoundPicture> pictures,
                                                      const PictureDescription& description,
                                                      const BesideSound* sound, const FoundArguments& arguments,
                                                      output::Sink& output,
                                                      const prores_rebuild::Progress& progress);

}  // namespace h26x_rebuild

namespace h26x_rebuild {

// --- The whole rebuild: the choice of road, the recording's own index, the MXF packets.

// What the command hands the rebuild besides the source and the output.
struct RebuildArguments {
  uint64_t start = 0;
  uint64_t end = 0;  // exclusive, absolute in the source
  const source::ReadAt* reference = nullptr;
  uint64_t max_pictures = 1'000'000;
  uint64_t max_fill_pictures = 1500;
  std::optional<std::pair<uint32_t, uint32_t>> frame_rate;  // --frame-rate
  bool only_if_damaged = false;
  std::optional<uint64_t> max_output_bytes;
};

// One indexed sample judged on the own-index road.
struct SampleSummary {
  enum class Kind : uint8_t { whole, damaged, missing };
  Kind kind = Kind::missing;
  h26x::SampleAssessment assessment;  // whole
  uint64_t damage_from = 0;           // damaged: absolute source offset where the damage begins
  bool from_first_byte = false;       // damaged: the damage may begin at its first byte

  static SampleSummary whole(const h26x::SampleAssessment& a) { return {Kind::whole, a, 0, false}; }
  static SampleSummary damaged(uint64_t from, bool first) { return {Kind::damaged, {}, from, first}; }
  static SampleSummary missing() { return {}; }
};

// The largest sample that is read: anything longer is damaged from its first byte unread.
inline constexpr uint64_t kMaxSampleBytes = kMaxPictureBytes;

// Judges the sample at `sample` (offsets relative to `region`) reading it into `buffer`, which
// is reused and only grows. Fails with "reading a picture at 0x{:x}" (the absolute offset) over
// the read error.
common::Result<SampleSummary> judge_sample(const prores_rebuild::Region& region, const Sample& sample,
                                           const h26x::Configuration& configuration, Bytes& buffer);

// What the own-index road keeps and writes, decided from the judged samples without reading.
struct OwnIndexPlan {
  std::vector<uint64_t> kept;  // sample numbers, in index order
  PictureCounts pictures;
  std::vector<FoundGap> gaps;
  std::vector<prores_rebuild::TimingRun> runs;
  std::vector<prores_rebuild::CompositionRun> offsets;  // empty when every offset is 0
  std::optional<std::vector<uint32_t>> sync;            // 1-based; absent when every kept one is
  std::vector<prores_rebuild::DamagedRange> damaged;    // absolute source offsets
  uint64_t track_duration = 0;                          // every indexed duration, media units
};

// Steps 2 to 8 of the own-index road. `base` is the region's start in the source (sample
// offsets are relative to it), `end` the stretch's absolute end. Nothing when the index is not
// used (too few samples decode); NoPictures when nothing can be kept; Whole with
// `only_if_damaged` when every sample is whole; fails with "a gap is longer than an index can
// state" when a kept picture would last 2^32 units or more.
common::Result<std::optional<OwnIndexPlan>, Failure> plan_own_index(const PictureTrack& track,
                                                                    std::span<const SampleSummary> judged,
                                                                    uint64_t base, uint64_t end,
                                                                    bool only_if_damaged);

// The edit that starts play at the first kept picture shown, when the track's own edit list
// has one of the three shapes that can be moved and the movie states its timescale; nothing
// otherwise. Fails with "a gap is longer than an index can state" when a value does not fit.
common::Result<std::optional<quicktime_index::Edit>> own_edit(const PictureTrack& track, const OwnIndexPlan& plan,
                                                              std::optional<uint32_t> movie_timescale);

// The own-index road whole: judge, plan, and write with the recording's other tracks (or the
// picture track alone when its movie index cannot be carried). Nothing when the road declines.
common::Result<std::optional<RebuildSummary>, Failure> rebuild_own_index(const source::ReadAt& source,
                                                                         const PictureTrack& track,
                                                                         const RebuildArguments& arguments,
                                                                         output::Sink& output,
                                                                         const prores_rebuild::Progress& progress);

// How the pictures of an index's track are described for `rebuild_found`.
PictureDescription description_of_track(const PictureTrack& track, DescriptionBasis basis);

// The MXF road: a summary, nothing (no recording, or ProRes pictures), NeedsReference, or an error.
common::Result<std::optional<RebuildSummary>, Failure> rebuild_packets(const source::ReadAt& source,
                                                                       const RebuildArguments& arguments,
                                                                       output::Sink& output,
                                                                       const prores_rebuild::Progress& progress);

// The choice of road over [start, end) of `source`: the MXF packets when the stretch begins with
// a partition pack; the recording's own index; pictures found with the own track's or the
// reference's parameter sets; the MXF packets once more; and whether a reference would help.
common::Result<RebuildSummary, Failure> rebuild(const source::ReadAt& source, const RebuildArguments& arguments,
                                                output::Sink& output, const prores_rebuild::Progress& progress = {});

// The file side of "rebuild-h26x" (rebuild_run::rebuild_file around `rebuild`).
common::Result<RebuildReport> rebuild_file(const rebuild_run::Request& request, const RebuildArguments& limits);

}  // namespace h26x_rebuild
JSON_RECORD_EXTERN(h26x_rebuild::ReportedRate)
JSON_RECORD_EXTERN(h26x_rebuild::PictureCounts)
JSON_RECORD_EXTERN(h26x_rebuild::FoundGap)
JSON_RECORD_EXTERN(h26x_rebuild::RebuildSummary)
