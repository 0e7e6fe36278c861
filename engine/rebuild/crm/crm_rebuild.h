// The Canon Cinema RAW Light (CRM) rebuild: its reasons for writing nothing, its summary, the
// block headers it reads and writes again, the reading of a recording, and the rebuild. What the
// camera-RAW rebuilds share with it (outcomes, header basis, summary records, boxes) is in
// engine/rebuild/camera_raw.
//
// The builders return new byte buffers and never fail. Their bounds are preconditions, stated
// with each one and checked by every caller before it builds (the index writers refuse with
// their own messages): a size field is never allowed to wrap. A violated precondition aborts
// the process rather than write a size that does not describe its bytes.
//
// The readers (`block_of`, `block_entries`) take bytes from damaged media: every count and
// length is bounded by the bytes at hand before anything is allocated.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "engine/output/hashing.h"
#include "engine/output/rebuild_report.h"
#include "engine/rebuild/camera_raw/boxes.h"
#include "engine/rebuild/camera_raw/outcomes.h"
#include "engine/rebuild/camera_raw/report_records.h"
#include "engine/rebuild/run/rebuild_run.h"
#include "engine/sources/read_at.h"

namespace crm_rebuild {

// Why a CRM rebuild wrote nothing. Not a failure: the command reports the outcome of the same
// name and exits 0. The NEV and R3D rebuilds have enumerations of their own with the same
// members and their own messages.
enum class NothingToRebuild : uint8_t { no_frames, needs_reference, unknown_tracks, whole };

inline constexpr auto kNothingToRebuild = reason_table<NothingToRebuild>();
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
RebuildOutcome outcome_of(NothingToRebuild reason);

// ---------------------------------------------------------------------------------------
// The CRM rebuild's summary, flattened into its report behind the envelope.
struct RebuildSummary {
  uint32_t width = 0;
  uint32_t height = 0;
  FrameRate frame_rate;
  HeaderBasis header_basis = HeaderBasis::own;
  FrameCounts frames;
  std::vector<Gap> gaps;
  std::vector<OtherTrack> other_tracks;
  std::optional<uint32_t> starts_at_timecode_frame;
  rebuild_report::Output output;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<RebuildSummary>) {
  using R = json::declared<RebuildSummary, N>;
  return json::record<R>("CrmRebuildSummary", json::required("width", &R::width),
                         json::required("height", &R::height),
                         json::required("frame_rate", &R::frame_rate),
                         json::required("header_basis", &R::header_basis),
                         json::required("frames", &R::frames), json::required("gaps", &R::gaps),
                         json::required("other_tracks", &R::other_tracks),
                         json::optional("starts_at_timecode_frame", &R::starts_at_timecode_frame),
                         json::required("output", &R::output),
                         json::required("limitations", &R::limitations));
}

using RebuildReport = rebuild_report::Report<RebuildOutcome, RebuildSummary>;

// ---------------------------------------------------------------------------------------
// Block headers

// The most sizes a block header's 24-bit length (24 + 4 per size) can describe.
inline constexpr uint64_t kMaxBlockEntries = (0xFF'FFFFull - 24) / 4;

// A CRM block header: "repi", the byte 0x83, the header length 24 + 4 x sizes as a 24-bit
// big-endian number, the tag, X and N (32-bit big-endian), each size (32-bit big-endian), four
// zero bytes. Preconditions: `tag` is 4 bytes; sizes.size() <= kMaxBlockEntries. (The block
// reader takes headers of at most 65,536 bytes, which a picture block of at most 16,378 sizes
// keeps to.)
std::vector<uint8_t> block_again(std::string_view tag, uint32_t x, uint32_t n,
                                 std::span<const uint32_t> sizes);

// Header lengths the block reader accepts.
inline constexpr uint32_t kMinBlockHeaderBytes = 20;
inline constexpr uint32_t kMaxBlockHeaderBytes = 65'536;

// One block header as read.
struct Block {
  uint64_t position = 0;  // absolute, in the source
  uint32_t header_length = 0;
  std::array<char, 4> tag{};
  uint32_t x = 0;
  uint32_t n = 0;
  std::vector<uint32_t> sizes;  // the N sizes when X is 0, else empty
};

// The `count` 32-bit big-endian entries from offset 20 of a block's bytes; absent when the
// bytes end before the last entry is whole. A count of 0 gives an empty list.
std::optional<std::vector<uint32_t>> block_entries(std::span<const uint8_t> bytes, uint32_t count);

// A block header from its bytes (at least the header's first 20, as many as the header holds)
// lying at `position`: the marker "repi" 0x83; a header length from 20 to 65,536; a tag of four
// letters a-z (the camera's "vide", "lpcm", "tmcd" and "tdmt", and tags not met yet); N not
// 0; with X = 0 a header long enough for N sizes, which must lie within the bytes. Absent
// otherwise.
std::optional<Block> block_of(std::span<const uint8_t> bytes, uint64_t position);

// ---------------------------------------------------------------------------------------
// Reading a recording. Damage is data: what cannot be trusted gives nothing (no head, no
// block), and only a failed read the caller must hear of, or the tracks-not-measured reason,
// is a failure.

// A failure of the CRM readers and the rebuild: a reason why nothing is written, or an
// ordinary error chain. Converts from both, so TRY passes either on.
struct Failure {
  std::optional<NothingToRebuild> reason;
  common::Error error;

  Failure(common::Error e) : error(std::move(e)) {}  // NOLINT: implicit by design
  Failure(NothingToRebuild r) : reason(r), error(std::string(message(r))) {}  // NOLINT
  Failure& context(std::string text) & {
    error.context(std::move(text));
    return *this;
  }
  Failure&& context(std::string text) && {
    error.context(std::move(text));
    return std::move(*this);
  }
};

template <typename T>
using Result = common::Result<T, Failure>;

enum class TrackKind : uint8_t { picture, sound, timecode, notes };

// The block tag and the handler of each kind: "vide"/"vide", "lpcm"/"soun", "tmcd"/"tmcd",
// "tdmt"/"meta".
std::string_view block_tag(TrackKind kind);
std::string_view handler_of(TrackKind kind);

// One track of the recording's index.
struct Track {
  size_t trak_start = 0;  // the "trak" atom inside the index bytes
  size_t trak_end = 0;
  uint32_t sample_count = 0;  // from "stsz"
  uint32_t timescale = 0;     // from "mdhd"
  uint32_t sample_delta = 0;  // the first "stts" entry's
  uint32_t unit = 0;  // sound: bytes of one sample frame; timecode, notes: the "stsz" size; picture: 0
  TrackKind kind = TrackKind::picture;
};

// What stands before the media.
struct Head {
  std::vector<uint8_t> file_type;  // "ftyp", whole
  std::vector<uint8_t> index;      // "moov", whole
  std::vector<uint8_t> uuids;      // the "uuid" atoms after the index, whole, in file order
  std::vector<Track> tracks;       // in the index's order; exactly one picture track
  uint64_t media_start = 0;        // absolute offset of the first "mdat" payload byte
  uint32_t movie_timescale = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool from_reference = false;

  const Track& picture() const;
  // The unit of the first sound track, 2 without one: the bytes of one "lpcm" sample frame.
  uint32_t sound_unit() const;
};

// Head limits: the file-type atom, the index, and the "uuid" atoms together.
inline constexpr uint64_t kMaxFileTypeBytes = 4'096;
inline constexpr uint64_t kMaxIndexBytes = 67'108'864;
inline constexpr uint64_t kMaxUuidBytes = 67'108'864;

// The head of the recording at [from, to) of `source`: nothing when it is not a readable CRM
// head; fails with "reading what stands before the media" when a whole head atom cannot be
// read, and with the unknown_tracks reason when the index names a track kind not measured.
Result<std::optional<Head>> head_of(const source::ReadAt& source, uint64_t from, uint64_t to,
                                    bool from_reference);

// The block whose header stands at `position` and ends by `end`; nothing otherwise (a failed
// read included).
std::optional<Block> block_at(const source::ReadAt& source, uint64_t position, uint64_t end);

// Called with the start of each 4 MiB window searched without a block.
using SearchProgress = std::function<void(uint64_t window_start)>;

inline constexpr uint64_t kSearchWindowBytes = 4'194'304;

// The first block at or after `from` whose header ends by `end`, searched in 4 MiB windows that
// overlap by 8 bytes; nothing when none. Headers that lie inside a window are read from it, so
// the search is linear in the bytes searched. Fails with "reading the source at 0x{from}" when
// a window cannot be read.
common::Result<std::optional<Block>> next_block(const source::ReadAt& source, uint64_t from,
                                                uint64_t end, const SearchProgress& progress = {});

// The largest frame read.
inline constexpr uint64_t kMaxFrameBytes = 268'435'456;

// Whether a frame's own bytes hold: its header parts (a first 0xFF01 part giving the picture
// data size D, 0xFF02 and 0xFF03 parts each summing to D, the frame H + D to H + D + 64 bytes
// long where the parts end at H) and no run of 64 zero bytes after the parts.
bool frame_bytes_hold(std::span<const uint8_t> frame);

// Whether a frame read whole holds: its own bytes, then what follows it. A frame ending at
// `end` holds on its bytes alone; any other must be followed by 0xFF 0x01 (with 4 bytes left
// before `end`) or, the last of its block, by the marker "repi" 0x83. A failed read of what
// follows counts as not holding.
bool frame_holds(const source::ReadAt& source, uint64_t position, std::span<const uint8_t> frame,
                 bool last_of_block, uint64_t end);

// The quick look at a recording in place: its frames counted from the block headers (never
// read), until a position without a block or `deadline`.
struct Survey {
  uint64_t frames = 0;
  FrameRate frame_rate;
  bool cut_short = false;  // the deadline ended it before the blocks ran out
};
std::optional<Survey> survey(const source::ReadAt& source,
                             std::chrono::steady_clock::time_point deadline);

// ---------------------------------------------------------------------------------------
// The rebuild.

// One track's new sample tables.
struct Tables {
  std::vector<std::pair<uint32_t, uint32_t>> time_runs;  // (sample count, sample delta)
  struct Chunk {
    uint64_t offset = 0;  // in the output file (inside the media until the layout adds P)
    uint32_t samples = 0;
  };
  std::vector<Chunk> chunks;
  std::vector<uint32_t> sizes;  // the picture track's sample sizes
  uint64_t sample_count = 0;
  uint64_t duration = 0;  // in the track's timescale
  uint32_t sample_size = 0;  // 0 for the picture track; 1 for sound; the unit otherwise

  // Adds `samples` of `delta` to the time runs and the totals.
  void add_time(uint64_t samples, uint32_t delta);
};

// The index written anew (Part of the rebuilt file's layout): durations and sample tables
// replaced, every other atom copied. `position` is where the index starts in the file.
common::Result<std::vector<uint8_t>> movie_again(const Head& head, std::span<const Tables> tables,
                                                 uint64_t position);
// One atom of the index written anew for one track; nothing when it cannot be.
std::optional<std::vector<uint8_t>> again(std::span<const uint8_t> index, const AtomEntry& atom,
                                          const Tables& tables, uint64_t movie_duration,
                                          uint64_t position);
// A "free" atom at `position` that puts the first entry of the table after it (`header`
// bytes into its atom) on a multiple of 8.
std::vector<uint8_t> room_before(uint64_t position, uint64_t header);

struct RebuildArgs {
  std::optional<uint64_t> max_output_bytes;
  const source::ReadAt* source = nullptr;
  uint64_t start = 0;
  uint64_t end = 0;
  const source::ReadAt* reference = nullptr;
  uint64_t max_frames = 0;  // 0: no limit
  bool only_if_damaged = false;
};

// Called with (bytes of the stretch searched so far, the stretch's length).
using Progress = std::function<void(uint64_t searched, uint64_t length)>;

// Rebuilds the recording at [start, end) of the source into `output`. Nothing is written to
// `output` before the whole plan and index are known; a reason or a failure before then
// leaves it untouched.
Result<RebuildSummary> rebuild(const RebuildArgs& args, output::Sink& output,
                               const Progress& progress = {});

// The file side of "rebuild-crm" (rebuild_run::rebuild_file around `rebuild`): the report
// with its envelope and, after a rebuild, its summary; the recording published when one was
// written. `max_frames` is handed on as it is (the command checks its range first).
common::Result<RebuildReport> rebuild_file(const rebuild_run::Request& request, uint64_t max_frames,
                                           std::optional<uint64_t> max_output_bytes,
                                           bool only_if_damaged);

}  // namespace crm_rebuild

JSON_RECORD_EXTERN(crm_rebuild::RebuildSummary)
