// The RED (R3D) rebuild: its layouts and outcomes, the byte builders of the chunks and tables a
// rebuilt R3D file is made of, and the check that a frame may take a reference's first chunk.
// It shares the outcome, header basis and summary records of the camera-RAW rebuilds, and its
// builders follow the same rules (engine/rebuild/camera_raw). Integers are big-endian unless said
// otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/output/writer.h"
#include "engine/output/hashing.h"
#include "engine/output/rebuild_report.h"
#include "engine/rebuild/camera_raw/boxes.h"
#include "engine/rebuild/camera_raw/outcomes.h"
#include "engine/rebuild/camera_raw/report_records.h"
#include "engine/rebuild/run/rebuild_run.h"
#include "engine/sources/read_at.h"

namespace r3d_rebuild {

// The two layouts RED cameras write: RED1 (chunks aligned to 512 bytes, tables of offsets and
// sizes) and RED2 (chunks padded to 4 KiB, an index chunk, a closing notes chunk).
enum class Layout : uint8_t { red1, red2 };
inline constexpr auto kLayouts = json::enum_table<Layout>({
    {Layout::red1, "red1", "Red1"},
    {Layout::red2, "red2", "Red2"},
});
constexpr auto json_form(json::tag<Layout>) { return kLayouts; }

// Why an R3D rebuild wrote nothing; each becomes the crm_rebuild::RebuildOutcome of its name.
enum class NothingToRebuild : uint8_t { no_frames, needs_reference, unknown_tracks, whole };
inline constexpr auto kNothingToRebuild = crm_rebuild::reason_table<NothingToRebuild>();
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
crm_rebuild::RebuildOutcome outcome_of(NothingToRebuild reason);

// The most entries a RED1 table's 32-bit size (8 + 4 per entry, rounded up to 512) can state.
inline constexpr uint64_t kMaxRed1TableEntries = (0xFFFF'FE00ull - 8) / 4;

// One RED1 table chunk ("RDVO", "RDVS", "RDAO", "RDAS"): the size (8 + 4 per value rounded up
// to a multiple of 512, never below 512), the 4 type bytes, the values, zeros up to the size.
// Preconditions: `type` is 4 bytes; values.size() <= kMaxRed1TableEntries.
std::vector<uint8_t> table_of_red1(std::string_view type, std::span<const uint32_t> values);

// A RED2 chunk's fixed part: size, type, bytes 8 to 63 of the first chunk, the number.
inline constexpr size_t kRed2ChunkHeadBytes = 68;
// The most data a RED2 chunk's 32-bit size can describe.
inline constexpr uint64_t kMaxRed2ChunkDataBytes = 0xFFFF'FFFFull - kRed2ChunkHeadBytes;

// One RED2 chunk: the size (68 + data), the 4 type bytes unchanged, bytes 8 to 63 of the first
// chunk, `number` as a 32-bit little-endian value (one byte and three zero bytes for the
// numbers 0, 1 and 2 in use), the data. Preconditions: first_chunk.size() >= 64; `type` is 4
// bytes; data.size() <= kMaxRed2ChunkDataBytes.
std::vector<uint8_t> chunk_of_red2(std::span<const uint8_t> first_chunk, std::string_view type,
                                   uint32_t number, std::span<const uint8_t> data);

// The closing notes chunk made anew for a RED2 file whose own was not kept: a chunk of type
// "RDX\x01", number 0, and 28 data bytes: 8 zero bytes, the first chunk's 16-bit value at 48 as
// a 32-bit value, the 12-byte rdx record, 4 zero bytes; 96 bytes in all. Precondition:
// first_chunk.size() >= 64.
inline constexpr size_t kClosingNotesChunkBytes = 96;
std::vector<uint8_t> closing_notes_chunk(std::span<const uint8_t> first_chunk,
                                         uint16_t value_at_48,
                                         const std::array<uint8_t, 12>& rdx_record);

// Where a RED2 frame's notes record lies among its first bytes: [start, end).
struct NotesRecord {
  size_t start = 0;
  size_t end = 0;
};

// Where a RED2 frame's notes record starts: behind the frame's picture width (84) and height
// (88) and two further bytes.
inline constexpr size_t kFrameNotesOffset = 94;

// The check before a RED2 recording takes the first chunk of a reference recording: the first
// bytes read of its first kept frame (`frame_start`, up to 65,536) must hold at least 96 bytes
// with a notes record at 94 (a 16-bit length of at least 2, counting its own two bytes) that
// lies within them, the picture width and height at 84 and 88 must equal the reference's
// (`width`, `height`), and bytes 8 to 15 must equal the reference chunk's (which holds at least
// 16 bytes). Gives where the frame's notes record lies, which the lent first chunk carries; or
// absent when the frame may not take the reference's first chunk.
std::optional<NotesRecord> frame_fits_reference(std::span<const uint8_t> frame_start,
                                                std::span<const uint8_t> reference_chunk,
                                                uint32_t width, uint32_t height);

// ---------------------------------------------------------------------------------------
// Reading a recording

// A failure of the rebuild: a reason to write nothing (the command reports it as the outcome
// of its name and succeeds), or an error that ends the command.
struct Failure {
  std::optional<NothingToRebuild> reason;
  common::Error error;

  Failure(common::Error e) : error(std::move(e)) {}
  Failure(NothingToRebuild r) : reason(r), error(std::string(message(r))) {}
};
template <typename T>
using Result = common::Result<T, Failure>;

// The largest chunk a head may claim, and the largest first chunk or closing notes chunk read.
inline constexpr uint64_t kMaxChunkBytes = 268'435'456;
inline constexpr uint64_t kMaxFirstChunkBytes = 65'536;

// Whether the 8 bytes of a chunk head lying at `position` are plausible: type "R", two
// upper-case letters, an upper-case letter, a digit or 0x01; a size from 8 to 256 MiB; the
// chunk ending at or before `end`.
bool plausible_head(std::span<const uint8_t> head, uint64_t position, uint64_t end);

// A first chunk as read.
struct Head {
  Layout layout = Layout::red1;
  std::vector<uint8_t> bytes;  // the whole chunk
  size_t notes_start = 0;      // RED2: the notes record [notes_start, notes_end); RED1: 0, 0
  size_t notes_end = 0;
  bool frame_rate_present = false;
  uint32_t numerator = 0;
  uint32_t denominator = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::array<uint8_t, 2> version{};
  crm_rebuild::HeaderBasis basis = crm_rebuild::HeaderBasis::own;
  bool rdx_present = false;
  std::array<uint8_t, 12> rdx{};

  // RED2: the 16-bit value at 48 that the closing chunks repeat.
  uint16_t value_at_48() const;
};

// The first chunk's fields. `bytes` are the chunk's (a longer buffer is cut to the chunk's
// size field). Gives a Head; no header (absent: another type, under 8 bytes, too short for its
// fields, a notes record under 2 bytes or past the chunk); or the reason unknown_tracks for a
// RED2 chunk whose bytes 64 to 71 break their rules or that announces an rdx record without
// "rdx\x01" at 92.
Result<std::optional<Head>> header_of(std::vector<uint8_t> bytes, crm_rebuild::HeaderBasis basis);

// Whether the bytes hold a run of at least 64 zero bytes.
bool holds_zeros(std::span<const uint8_t> bytes);

// The verdict on one frame chunk.
struct Judgement {
  bool holds = false;
  std::vector<uint8_t> signature;  // RED1 versions 3 and below: the markers met, in order
  uint32_t seventh = 0;            // RED2: the seventh codestream's offset within the chunk
};
// A "REDV" chunk (at least 16 bytes): `version` once the recording's is known, `size` the own
// first chunk's picture width and height when there is one.
Judgement judge_redv(std::span<const uint8_t> chunk, std::optional<std::array<uint8_t, 2>> version,
                     std::optional<std::pair<uint32_t, uint32_t>> size);
// A "RDI\x01" chunk (at least 80 bytes): `identity` once the recording's is known.
Judgement judge_rdi(std::span<const uint8_t> chunk,
                    std::optional<std::array<uint8_t, 42>> identity);

// One frame chunk met by the walk. The signature is kept as a number: frames share a number
// exactly when their signatures are equal (Walk::signature_lengths holds each one's length).
struct Frame {
  uint64_t position = 0;
  uint64_t size = 0;
  uint32_t number = 0;
  uint32_t seventh = 0;
  uint32_t signature = 0;  // meaningful for frames that hold
  bool holds = false;
};

// One "REDA" chunk.
struct SoundChunk {
  uint64_t position = 0;
  uint64_t size = 0;
  uint32_t type = 0;  // the 4 type bytes, big-endian
};

using ChunkType = std::array<char, 4>;

// What the walk of a stretch learns.
struct Walk {
  std::optional<Layout> layout;
  std::optional<std::array<uint8_t, 2>> version;
  std::optional<std::array<uint8_t, 42>> identity;
  std::optional<Head> own;
  std::vector<Frame> frames;
  std::vector<SoundChunk> sounds;
  std::optional<std::vector<uint8_t>> closing_notes;  // RED2: the "RDX\x01" chunk kept
  uint64_t searches = 0;
  std::optional<ChunkType> closed_by;  // the end-of-recording chunk the walk ended at
  std::vector<uint32_t> signature_lengths;  // by signature number, numbered as first met
};

// Walks [start, end) of the source chunk by chunk, searching where the chunks break off. Fails
// with a read error ("reading the first chunk of the recording", "reading the source at 0x..",
// "reading a frame at 0x.."), with "more than {limit} frames: the recording is longer than the
// limit allows", or with the reason unknown_tracks for a refused first chunk. A walk that never
// learns the layout gives one with `layout` absent.
Result<Walk> walk(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t frame_limit);

// ---------------------------------------------------------------------------------------
// Choosing the frames

// One run of missing frame numbers between two kept frames.
struct Gap {
  uint64_t after_output_frame = 0;
  uint64_t missing_frames = 0;
  uint64_t source_start = 0;  // where the frame before the run ends
  uint64_t source_end = 0;    // where the frame after the run begins
};
template <int N = 0>
constexpr auto json_record(json::tag<Gap>) {
  using R = json::declared<Gap, N>;
  return json::record<R>("R3dGap", json::required("after_output_frame", &R::after_output_frame),
                         json::required("missing_frames", &R::missing_frames),
                         json::required("source_start", &R::source_start),
                         json::required("source_end", &R::source_end));
}

struct Choice {
  std::vector<Frame> kept;  // in walk order, numbers strictly increasing
  std::vector<Gap> gaps;
  uint64_t missing = 0;
};

// The frames kept: of the holding frames with the signature most of them share (then the
// longer, then the first met), the longest run of strictly increasing frame numbers in walk
// order, not necessarily adjacent, the earliest in walk order among equally long runs. A
// frame whose number reads too high (a stale frame of an earlier take, a damaged number)
// therefore costs itself only, not every frame after it.
Choice choose(const Walk& walk);

// ---------------------------------------------------------------------------------------
// Writing

// What a writer is given. The frames and chunks of sound are copied from `source`.
struct WriteInput {
  const source::ReadAt* source = nullptr;
  const Head* head = nullptr;
  std::span<const Frame> frames;       // kept, in output order
  std::span<const SoundChunk> sounds;  // RED1
  std::optional<ChunkType> closed_by;
  const std::vector<uint8_t>* closing_notes = nullptr;  // RED2: the recording's own, or null
  std::optional<uint64_t> byte_limit;
};

// Plan the whole file (failing with "the recording is larger than a file of this layout can
// be", "the last frame's notes do not read", "the notes of the last frame are longer than a
// closing chunk holds" or the byte limit's message before anything is written), then write it
// through a crm_rebuild::Hashing over `sink`; give its size and SHA-256.
common::Result<output::Written> write_red1(const WriteInput& input, output::Sink& sink);
common::Result<output::Written> write_red2(const WriteInput& input, output::Sink& sink);

// ---------------------------------------------------------------------------------------
// The rebuild

struct Request {
  std::optional<uint64_t> byte_limit;
  const source::ReadAt* source = nullptr;
  uint64_t start = 0;
  uint64_t end = 0;  // exclusive
  const source::ReadAt* reference = nullptr;
  uint64_t frame_limit = 1'000'000;
  bool only_if_damaged = false;
};

// The R3D fields of the rebuild report.
struct RebuildSummary {
  Layout layout = Layout::red1;
  std::string version;
  uint32_t width = 0;
  uint32_t height = 0;
  std::optional<crm_rebuild::FrameRate> frame_rate;
  crm_rebuild::HeaderBasis header_basis = crm_rebuild::HeaderBasis::own;
  crm_rebuild::FrameCounts frames;
  std::vector<Gap> gaps;
  uint64_t sound_chunks = 0;
  bool was_closed = false;
  rebuild_report::Output output;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<RebuildSummary>) {
  using R = json::declared<RebuildSummary, N>;
  return json::record<R>("R3dRebuildSummary", json::required("layout", &R::layout),
                         json::required("version", &R::version), json::required("width", &R::width),
                         json::required("height", &R::height),
                         json::optional("frame_rate", &R::frame_rate),
                         json::required("header_basis", &R::header_basis),
                         json::required("frames", &R::frames), json::required("gaps", &R::gaps),
                         json::required("sound_chunks", &R::sound_chunks),
                         json::required("was_closed", &R::was_closed),
                         json::required("output", &R::output),
                         json::required("limitations", &R::limitations));
}

using RebuildReport = rebuild_report::Report<crm_rebuild::RebuildOutcome, RebuildSummary>;

// The version text of a first chunk: RED1 "4.4", RED2 "1.0a".
std::string version_text(const Head& head);

// The whole rebuild, writing to `sink` (the caller's partial file, which it removes on any
// failure). A reason to write nothing comes back before anything is written.
Result<RebuildSummary> rebuild(const Request& request, output::Sink& sink);

}  // namespace r3d_rebuild

JSON_RECORD_EXTERN(r3d_rebuild::Gap)
JSON_RECORD_EXTERN(r3d_rebuild::RebuildSummary)
