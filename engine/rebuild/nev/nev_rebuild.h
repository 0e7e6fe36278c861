// The Nikon N-RAW (NEV) rebuild. Its report shares the outcome, header basis and summary
// records of the camera-RAW rebuilds (engine/rebuild/camera_raw); what it names for itself is here.
//
// A NEV file is a QuickTime-style file: "ftyp", "moov" (the index), then "mdat", in which
// frames of one fixed size ("NRAW" atoms, each one JPEG XS codestream) alternate with chunks
// of uncompressed sound padded with zeros to a multiple of 512 bytes. The readers here take
// bytes from damaged media: every length, offset and count is bounded by the bytes at hand
// before it is used, and every walk advances by at least one byte per step.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_record.h"
#include "engine/output/hashing.h"
#include "engine/output/rebuild_report.h"
#include "engine/rebuild/camera_raw/boxes.h"
#include "engine/rebuild/camera_raw/outcomes.h"
#include "engine/rebuild/camera_raw/report_records.h"
#include "engine/rebuild/run/rebuild_run.h"

namespace nev_rebuild {

// Why a NEV rebuild wrote nothing; each becomes the crm_rebuild::RebuildOutcome of its name.
enum class NothingToRebuild : uint8_t { no_frames, needs_reference, unknown_tracks, whole };
inline constexpr auto kNothingToRebuild = crm_rebuild::reason_table<NothingToRebuild>();
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
crm_rebuild::RebuildOutcome outcome_of(NothingToRebuild reason);

// A failure of the NEV readers and the rebuild: a reason why nothing is written, or an error
// chain. Converts from both, so TRY passes either on.
struct Failure {
  std::optional<NothingToRebuild> reason;
  common::Error error;

  Failure(common::Error e) : error(std::move(e)) {}  // NOLINT: implicit by design
  Failure(NothingToRebuild r) : reason(r), error(std::string(message(r))) {}  // NOLINT
};

template <typename T>
using Result = common::Result<T, Failure>;

// Limits of what is read.
inline constexpr uint64_t kMaxFileTypeBytes = 4'096;
inline constexpr uint64_t kMaxIndexBytes = 67'108'864;
inline constexpr uint32_t kMinFrameBytes = 1'024;
inline constexpr uint32_t kMaxFrameBytes = 268'435'456;
inline constexpr uint64_t kSearchWindowBytes = 4'194'304;
inline constexpr uint64_t kSearchOverlapBytes = 16;
inline constexpr uint64_t kFrameHeadBytes = 16;
inline constexpr uint64_t kSoundAlignment = 512;
// The most pieces one regular pattern lays out between two frames found apart.
inline constexpr uint64_t kMaxLaidPieces = 4'000'000;

// One chunk of a track's index: its offset from the start of the recording and its samples.
struct Chunk {
  uint64_t offset = 0;
  uint32_t samples = 0;
};

// The chunk list of the track whose "stbl" children are `stbl` (atoms inside `index`): each
// chunk offset paired with the samples per chunk the "stsc" entries give it. Nothing when a
// table runs past its atom, "stsc" has no entries while chunks exist, or its first-chunk
// numbers do not begin at 1, fall, or pass the chunk count.
std::optional<std::vector<Chunk>> chunks_of(std::span<const uint8_t> index,
                                            std::span<const crm_rebuild::AtomEntry> stbl);

// The sound track of a head.
struct SoundTrack {
  std::vector<Chunk> chunks;
  size_t trak_start = 0;  // the "trak" atom inside the index bytes
  size_t trak_end = 0;
  uint32_t sample_count = 0;
  uint32_t timescale = 0;
  uint32_t sample_size = 0;  // bytes of one sample frame
  uint32_t first_chunk_samples = 0;
};

// What stands before the media, with the tracks the index describes.
struct Head {
  std::vector<uint8_t> file_type;  // "ftyp", whole
  std::vector<uint8_t> index;      // "moov", whole
  std::optional<SoundTrack> sound;
  uint64_t mdat_offset = 0;          // from the start of the recording
  uint64_t first_picture_chunk = 0;  // from the start of the recording
  size_t picture_trak_start = 0;
  size_t picture_trak_end = 0;
  uint32_t picture_sample_count = 0;
  uint32_t picture_timescale = 0;
  uint32_t frame_duration = 0;
  uint32_t frame_size = 0;
  uint32_t movie_timescale = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  crm_rebuild::HeaderBasis basis = crm_rebuild::HeaderBasis::own;
};

// The head of the recording that begins at `start` (atoms up to "mdat", each lying within
// [start, end)): nothing when it is not a readable NEV head; the unknown_tracks reason when the
// index describes its tracks in a way that was not measured; fails with "reading what stands
// before the media" when "ftyp" or "moov" cannot be read whole.
Result<std::optional<Head>> head_of(const source::ReadAt& source, uint64_t start, uint64_t end,
                                    crm_rebuild::HeaderBasis basis);

// How frames and sound alternate. Without sound (or when a chunk lasts less than half a
// frame) the three sound fields are 0.
struct Pattern {
  uint64_t stretch_start = 0;  // sound chunks are padded to multiples of 512 counted from here
  uint32_t frame_size = 0;
  uint32_t frames_per_chunk = 0;   // F
  uint32_t samples_per_chunk = 0;  // S
  uint32_t sample_bytes = 0;
  bool has_sound() const { return frames_per_chunk != 0; }
};
// F = (S x picture time scale + H/2) / H with H = sound time scale x frame duration (at least
// 1), in 128-bit arithmetic, capped at 2^32 - 1.
Pattern pattern_of(const Head& head, uint64_t stretch_start);

// Whether 16 bytes are a frame head ("NRAW", 00 00 00 0C, "NRFM" at 4) whose size lies from
// 1,024 to 268,435,456 bytes and equals `frame_size` when one is given. Gives the size.
std::optional<uint32_t> frame_head_size(std::span<const uint8_t> head,
                                        std::optional<uint32_t> frame_size = std::nullopt);

// Asked before the search goes on to its next window, and by a walk before each step, with the
// position reached; false stops.
using KeepGoing = std::function<bool(uint64_t position)>;

struct FoundFrame {
  uint64_t position = 0;
  uint32_t size = 0;
};

// The first frame head at or after `from` whose 16 bytes lie before `end`, of `frame_size`
// when given, searched in windows of up to 4 MiB overlapping by 16 bytes. Nothing when none
// (or when `keep_going` stops the search). Fails with "reading the source at 0x{offset}".
common::Result<std::optional<FoundFrame>> next_frame(const source::ReadAt& source, uint64_t from,
                                                     uint64_t end,
                                                     std::optional<uint32_t> frame_size,
                                                     const KeepGoing& keep_going = {});

// A frame that holds, judged by the lengths inside its JPEG XS codestream: the picture's size.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
};
std::optional<Picture> frame_holds(std::span<const uint8_t> frame);

// Whether the chunk of sound at `position`, `length` bytes long, stands as the camera laid it:
// FF 11 before it, and behind it zeros up to the next multiple of 512 from `stretch_start`, or a
// frame head of `frame_size` exactly there, or the end of the stretch. A failed read is "no".
bool stands_as_laid(const source::ReadAt& source, uint64_t stretch_start, uint32_t frame_size,
                    uint64_t position, uint64_t length, uint64_t end);

// One thing the follower met, in the order of the stretch.
enum class StepKind : uint8_t {
  frame = 0,       // a frame read whole (or, in the survey, its head)
  laid_frame = 1,  // a frame slot laid out by the regular pattern, not read
  sound = 2,       // a chunk of sound
  skipped = 3,     // a stretch where nothing could be followed
};
struct Step {
  StepKind kind = StepKind::frame;
  bool holds = false;     // frames read and sound chunks
  uint32_t samples = 0;   // sound chunks
  uint64_t position = 0;  // start of the frame, chunk or skipped stretch
  uint64_t end = 0;       // end of a skipped stretch
};

struct Followed {
  std::vector<Step> steps;
  uint64_t end = 0;  // after the last frame or chunk taken one by one; the start when none
};

// The sound chunks of an own index by absolute position, sorted by position.
using SoundMap = std::vector<Chunk>;
SoundMap sound_map_of(const Head& head, uint64_t stretch_start);

// Follows the recording from `first` to `end`. `at_index_place`: the first frame lies where the
// index puts it. Every frame piece, read or laid out, counts against `frame_limit` (0: none):
// "more than {limit} frames: the recording is longer than the limit allows". A frame that
// cannot be read after its head was recognised fails with "reading a frame at 0x{position}".
common::Result<Followed> follow(const source::ReadAt& source, uint64_t end, const Pattern& pattern,
                                uint64_t first, bool at_index_place, const SoundMap* sound_map,
                                uint64_t frame_limit, const KeepGoing& keep_going = {});

// The file catalog's look at a recording in place.
struct Survey {
  uint64_t frames = 0;
  bool index_read = false;
  std::optional<crm_rebuild::FrameRate> frame_rate;  // when the index was read
  bool cut_short = false;  // the deadline ended the walk early
};
// Nothing when no frame was found; fails only on a failed search read.
common::Result<std::optional<Survey>> survey(const source::ReadAt& source,
                                             std::chrono::steady_clock::time_point deadline);

// ---------------------------------------------------------------------------------------
// The rebuild.

// One run of the new file's media: a stretch of the source, or zero bytes made anew.
struct Run {
  bool zeros = false;
  uint64_t offset = 0;  // in the source; 0 for zeros
  uint64_t length = 0;
};

// A place where frames are missing, while it is still open.
struct PendingGap {
  uint64_t missing = 0;
  bool exact = true;
  uint64_t start = 0;
  uint64_t end = 0;
};

// The new file's media, built piece by piece. Silence and padding are held as zero runs, never
// as bytes.
struct Plan {
  std::vector<Run> runs;
  std::vector<uint64_t> pictures;  // offset of each picture within the media
  std::vector<Chunk> sound;        // offset within the media, samples
  std::vector<crm_rebuild::Gap> gaps;
  std::optional<PendingGap> pending;
  uint64_t media_length = 0;
  std::optional<uint64_t> held_last;
  uint64_t kept = 0;
  uint64_t shown_as_another = 0;
  uint64_t silence_samples = 0;

  // Places one picture: a pending gap is recorded first (dropped before the first picture),
  // then the source range joins the media.
  void picture(uint64_t position, uint64_t frame_size);
  // Appends a run, merging it into the one before when they continue each other.
  void add(Run run);
};

// Plans the media from the follower's steps. `first_chunk` is the head's first picture chunk
// offset (the new layout counts 512-byte sound boundaries as if the media began there);
// `first_holding` is the recording's first frame that holds. Fails only when a count passes 64
// bits ("the rebuilt recording would be larger than a file can be"), or when the pictures a
// chunk of sound lends itself to would pass `frame_limit` (0: none).
common::Result<Plan> plan_media(const Followed& followed, const Pattern& pattern, uint64_t end,
                                bool at_index_place, uint64_t first_chunk, uint64_t first_holding,
                                uint64_t frame_limit);

// One track's new tables: chunks (offset, samples), samples, sample duration and size.
struct TrackTable {
  std::vector<Chunk> chunks;
  uint64_t sample_count = 0;
  uint32_t sample_duration = 0;
  uint32_t sample_size = 0;
};

// The head's index written again for the tables (the sound table ignored without sound), with
// the "NCTG" picture count set.
common::Result<std::vector<uint8_t>> movie_again(const Head& head, const TrackTable& pictures,
                                                 const TrackTable& sound);
// One atom of a track written again; nothing when it cannot be.
std::optional<std::vector<uint8_t>> again(std::span<const uint8_t> index,
                                          const crm_rebuild::AtomEntry& atom,
                                          const TrackTable& table, uint64_t track_duration);

// Where the new file's parts lie: the index's length, "mdat", the room inside it before the
// first picture, where the media begin and the file's size.
struct FileLayout {
  uint64_t index_bytes = 0;
  uint64_t mdat = 0;
  uint64_t room = 0;
  uint64_t media_start = 0;
  uint64_t total = 0;
};
common::Result<FileLayout> layout_of(const Head& head, const Plan& plan, uint32_t frame_size);

// Lays the file out around the plan and writes it through the hashed writer.
common::Result<output::Written> write_file(const Head& head, const Plan& plan, uint32_t frame_size,
                                           const source::ReadAt& source,
                                           std::optional<uint64_t> byte_limit, output::Sink& sink);

// The NEV body of the report, flattened behind the envelope.
struct RebuildSummary {
  uint32_t width = 0;
  uint32_t height = 0;
  crm_rebuild::FrameRate frame_rate;
  crm_rebuild::HeaderBasis header_basis = crm_rebuild::HeaderBasis::own;
  crm_rebuild::FrameCounts frames;
  std::vector<crm_rebuild::Gap> gaps;
  std::vector<crm_rebuild::OtherTrack> other_tracks;
  rebuild_report::Output output;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<RebuildSummary>) {
  using R = json::declared<RebuildSummary, N>;
  return json::record<R>("NevRebuildSummary", json::required("width", &R::width),
                         json::required("height", &R::height),
                         json::required("frame_rate", &R::frame_rate),
                         json::required("header_basis", &R::header_basis),
                         json::required("frames", &R::frames), json::required("gaps", &R::gaps),
                         json::required("other_tracks", &R::other_tracks),
                         json::required("output", &R::output),
                         json::required("limitations", &R::limitations));
}

using RebuildReport = rebuild_report::Report<crm_rebuild::RebuildOutcome, RebuildSummary>;

struct Request {
  std::optional<uint64_t> byte_limit;
  const source::ReadAt* source = nullptr;
  uint64_t start = 0;
  uint64_t end = 0;
  const source::ReadAt* reference = nullptr;
  uint64_t frame_limit = 0;
  bool only_if_damaged = false;
};

// Rebuilds into `output`; nothing is written before the plan and the index are known.
Result<RebuildSummary> rebuild(const Request& request, output::Sink& output);

// The file side of "rebuild-nev": opens source and reference, checks the stretch and the output
// path, writes the partial file, publishes it and returns the report.
common::Result<RebuildReport> rebuild_file(const rebuild_run::Request& request,
                                           uint64_t frame_limit,
                                           std::optional<uint64_t> byte_limit,
                                           bool only_if_damaged);

}  // namespace nev_rebuild

JSON_RECORD_EXTERN(nev_rebuild::RebuildSummary)
