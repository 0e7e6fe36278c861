// Writing a rebuilt QuickTime recording, and what its index is made of.
//
// A rebuild plans, frame by frame, which bytes make each picture (copied from the source, made
// anew, or zeros) and which uncompressed sound follows it; `write_recording_with_sound` then
// writes one new file in a fixed layout:
//
//   ftyp "qt  " (20 bytes) | wide + mdat header, or a 64-bit mdat header (16 bytes) |
//   per frame: the frame's bytes, then its chunk of every sound track | timecode sample |
//   moov (video trak, sound traks, timecode trak)
//
// The whole index is built, and the file's exact size known, before the first byte is written:
// every refusal (a frame or an index too large to state, sound that is not whole moments,
// broken repeats, the size ceiling) leaves the output untouched. The file is written strictly
// from start to end through the rebuilds' hashed writer (crm_rebuild::Hashing), the copied
// pieces queued and streamed a batch at a time through a small ring of buffers (read ahead,
// hashed and written on threads of their own); only the index, the sample table and the
// caller's plan are held in memory.
//
// The index readers here (`payload`, `indexed_samples`, `read_video_description`) read hostile
// bytes: every payload is bounded before it is read (4,096 bytes for headers, 64 MiB for
// tables), sample counts are capped at 4,000,000, and every offset sum is checked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/output/hashing.h"
#include "engine/output/writer.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/prores.h"
#include "engine/quicktime/quicktime_index.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/read_at.h"

namespace prores_rebuild {

using Bytes = std::vector<uint8_t>;
using sample_table::TimingRun;
// The rebuilds' hashed writer (it lives with the output writer so that every rebuild can link it).
using Hashing = crm_rebuild::Hashing;

// The buffer every piece streams through.
inline constexpr size_t kBufferBytes = crm_rebuild::kCopyBufferBytes;
// The most samples `indexed_samples` lists for one track.
inline constexpr uint64_t kMaxIndexedSamples = 4'000'000;
// Payload bounds of the index readers.
inline constexpr uint64_t kHeaderPayloadLimit = 4'096;
inline constexpr uint64_t kTablePayloadLimit = 67'108'864;
// The 20-byte ftyp and the 16-byte media data header in front of the first media byte.
inline constexpr uint64_t kMediaStart = 36;

// One stretch of output bytes.
struct Piece {
  struct Source {  // copied from the source; `offset` is absolute in the source
    uint64_t offset = 0;
    uint64_t length = 0;
  };
  struct Bytes {  // held by the piece (a repaired slice, a silent sound frame)
    std::vector<uint8_t> bytes;
  };
  struct Zeros {
    uint64_t length = 0;
  };
  std::variant<Source, Bytes, Zeros> value;

  static Piece source(uint64_t offset, uint64_t length) { return {Source{offset, length}}; }
  static Piece held(std::vector<uint8_t> bytes) { return {Bytes{std::move(bytes)}}; }
  static Piece zeros(uint64_t length) { return {Zeros{length}}; }
  // The length field, or the number of bytes held.
  uint64_t length() const;
};

// One picture sample of the rebuilt recording, in output order.
struct PlannedSample {
  // Another planned sample (an index into the same list) whose stored bytes this one shows.
  std::optional<uint64_t> shown_as;
  // The sample's bytes; empty for a sample that is shown again. A sample with no pieces and no
  // `shown_as` repeats the sample before it.
  std::vector<Piece> pieces;
  // The sample's size in bytes, as the index states it (the sum of its pieces' lengths).
  uint64_t size = 0;
};

// An uncompressed sound track: signed little-endian integer PCM.
struct SoundTrack {
  // Chunk k is the sound that follows picture sample k; the list may be shorter than the
  // samples, and a chunk may be empty.
  std::vector<std::vector<Piece>> chunks;
  uint32_t rate = 0;  // Hz
  uint16_t channels = 0;
  uint16_t bits = 0;
};

// A timecode as a frame count.
struct Timecode {
  uint32_t frames = 0;  // counted from 00:00:00:00 as the timecode counts (drop-frame skips)
  uint8_t rate = 0;     // nominal frames per second
  bool drop = false;

  // HH:MM:SS:FF, or HH:MM:SS;FF for drop-frame; counts wrap at 24 hours.
  std::string shows() const;
  // The timecode of the four fields, or nothing when they are not a valid timecode (rate 0,
  // a field out of range, a drop-frame rate that is not a multiple of 30, a dropped label).
  static std::optional<Timecode> shown_as(uint32_t hours, uint32_t minutes, uint32_t seconds,
                                          uint32_t frames, uint8_t rate, bool drop);

  friend bool operator==(const Timecode&, const Timecode&) = default;
};

using CompositionRun = quicktime_index::CompositionRun;

// The picture track as the writer describes it.
struct WrittenVideo {
  std::optional<Timecode> timecode;  // of the first frame
  Bytes sample_entry;                // the whole video sample description entry
  std::vector<TimingRun> runs;       // used when their counts add up to the sample count
  std::vector<CompositionRun> offsets;  // a ctts when not empty
  uint32_t width = 0;                // 16.16 fixed point
  uint32_t height = 0;               // 16.16 fixed point
  std::optional<std::vector<uint32_t>> sync;  // 1-based sync sample numbers; an stss when present
  uint32_t timescale = 0;            // media and movie timescale
  uint32_t frame_duration = 0;       // the sample delta when `runs` cannot be used
  uint32_t media_start = 0;          // an edit list when not 0
  std::optional<std::array<uint32_t, 9>> matrix;  // the identity when absent
};

// One track carried by `write_with_other_tracks`, as the rebuild report states it.
struct OtherTrack {
  std::string handler;
  std::string codec;
  uint64_t chunks = 0;
  uint64_t bytes = 0;           // all chunk sizes written
  uint64_t silenced_bytes = 0;  // replaced by silence: zeros or silent AAC frames
  uint64_t suspect_bytes = 0;   // damaged bytes written as they were
  bool uncompressed = false;    // PCM sound
  // Bytes of the track's chunks the source no longer holds (a file cut short): not written,
  // and cut from the track's own tables.
  uint64_t dropped_bytes = 0;
};

// The report's entry of a carried track: handler, codec, uncompressed, chunks, bytes,
// silenced_bytes, suspect_bytes, dropped_bytes (reports written before it was stated read as 0).
template <int N = 0>
constexpr auto json_record(json::tag<OtherTrack>) {
  using R = json::declared<OtherTrack, N>;
  return json::record<R>("OtherTrack", json::required("handler", &R::handler),
                         json::required("codec", &R::codec),
                         json::required("uncompressed", &R::uncompressed),
                         json::required("chunks", &R::chunks), json::required("bytes", &R::bytes),
                         json::required("silenced_bytes", &R::silenced_bytes),
                         json::required("suspect_bytes", &R::suspect_bytes),
                         json::defaulted("dropped_bytes", &R::dropped_bytes));
}

// The report's limitation for a carried track whose end the file no longer holds; nothing
// when it lost no bytes.
std::optional<std::string> dropped_note(const OtherTrack& track);

// How the frames of a rebuilt recording were put in order, and how they are timed (the ProRes
// and H.26x reports).
enum class OrderBasis : uint8_t { own_index, byte_order };
inline constexpr auto kOrderBases = json::enum_table<OrderBasis>({
    {OrderBasis::own_index, "own_index", "OwnIndex"},
    {OrderBasis::byte_order, "byte_order", "ByteOrder"},
});
constexpr auto json_form(json::tag<OrderBasis>) { return kOrderBases; }
enum class FrameTiming : uint8_t { constant, as_recorded };
inline constexpr auto kFrameTimings = json::enum_table<FrameTiming>({
    {FrameTiming::constant, "constant", "Constant"},
    {FrameTiming::as_recorded, "as_recorded", "AsRecorded"},
});
constexpr auto json_form(json::tag<FrameTiming>) { return kFrameTimings; }

// The writer's result.
struct Written {
  std::string sha256;  // 64 lower-case hexadecimal digits, of the whole file
  uint64_t size = 0;   // the file's length
  std::vector<OtherTrack> other_tracks;  // from write_with_other_tracks, in index order
};

// A ProRes video sample description with what a rebuild needs around it.
struct VideoDescription {
  Bytes sample_entry;                   // the whole entry, size and format included
  std::vector<uint64_t> frame_offsets;  // of the description's own index; empty when made
  std::vector<TimingRun> runs;          // from a frame header
  uint64_t track_offset = 0;            // of the trak it came from
  std::optional<std::pair<uint32_t, uint32_t>> display;  // 16.16 width and height of the tkhd
  uint32_t timescale = 0;
  uint32_t frame_duration = 0;          // the most common sample delta
  uint16_t width = 0;
  uint16_t height = 0;
  prores::Profile profile = prores::Profile::standard;
};

// Where one picture sample lies in the output.
using TableEntry = quicktime_index::SampleEntry;

// The chunks of one sound track as the index lists them.
struct SoundChunk {
  uint64_t offset = 0;
  uint32_t frames = 0;  // sample frames (moments)
};
struct SoundChunks {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  std::vector<SoundChunk> chunks;  // in file order
};

// A sample listed by a track's tables.
struct IndexedSample {
  uint64_t offset = 0;
  uint64_t size = 0;
  friend bool operator==(const IndexedSample&, const IndexedSample&) = default;
};

// Called with (bytes written so far, bytes planned in all) after every picture sample and its
// sound, and once more with (total, total) when the file is complete.
using Progress = std::function<void(uint64_t written, uint64_t planned)>;

// --- Atoms.

// An atom: its 32-bit big-endian size (8 + the pieces), the four type bytes, the pieces.
Bytes atom_of(std::string_view type, std::span<const Bytes> pieces);
Bytes atom_of(std::string_view type, std::initializer_list<Bytes> pieces);
// A QuickTime handler (hdlr): version and flags 0, component type and subtype, 12 zero bytes,
// the name as a length byte and its bytes.
Bytes handler(std::string_view component_type, std::string_view component_subtype,
              std::string_view name);
// The self-contained data reference (dref) every track of a rebuilt recording points to.
Bytes data_reference();

// --- Reading an index.

// The atom's payload; fails with "the {type} atom is larger than expected" when it is longer
// than `limit` (before anything is read), or with the read error.
common::Result<Bytes> payload(const source::ReadAt& source, const container::Atom& atom,
                              uint64_t limit);

// Samples per chunk by the chunk-to-sample table: chunk number n (1-based) takes the last entry
// whose following entry's first chunk is greater than n; the first entry applies from chunk 1
// whatever its own first chunk says. Walk the chunks in order with one cursor.
struct ChunkRuns {
  std::vector<sample_table::StscEntry> entries;  // first chunk and samples per chunk taken
  size_t at = 0;
  // The samples of chunk `number`; `number` never goes down between calls. Needs an entry.
  uint32_t samples_in(uint64_t number);
};
// The entries of an stsc payload (count at offset 4, 12-byte entries from offset 8); nothing
// when an entry lies beyond the payload.
std::optional<ChunkRuns> chunk_runs(std::span<const uint8_t> stsc_payload);

// Every sample of a track, in sample order, from the stsz, stsc and chunk offset tables among
// `stbl_children`; nothing when a table is missing, unreadable or inconsistent, or the track
// holds more than 4,000,000 samples. Read errors give nothing.
std::optional<std::vector<IndexedSample>> indexed_samples(const source::ReadAt& source,
                                                          std::span<const container::Atom> stbl_children);

// The first ProRes picture track of a recording; nothing when there is none usable. Fails when
// the atom tree or a needed atom cannot be read, or a header atom is larger than expected.
common::Result<std::optional<VideoDescription>> read_video_description(const source::ReadAt& source);

// Whether a description read from a recording stands for frames of `format`: it has their
// picture size, and names a 4:4:4 profile exactly when they are 4:4:4.
bool description_fits(const VideoDescription& description, const prores::FrameFormat& format);

// The samples of the first video track whose first sample description is a ProRes one
// ("apco" ... "ap4x"), from its own index; nothing when no such track has readable tables.
// Fails only when the atom tree cannot be read.
common::Result<std::optional<std::vector<IndexedSample>>> read_prores_samples(const source::ReadAt& source);

// A description made from a frame header: a 78-byte entry payload named after the profile,
// "fiel", and "colr" only when the primaries, transfer and matrix are each neither 0 nor 2.
VideoDescription written_description(const prores::FrameFormat& format, prores::Profile profile);

// --- Writing an index.

// Whether the timecode of `video` can be written with its pictures: a rate that divides the
// rounded frame rate once or twice. The ratio (1 or 2), or nothing.
std::optional<uint32_t> timecode_ratio(const WrittenVideo& video);

// The timecode trak.
Bytes timecode_track_atom(uint32_t track_id, const Timecode& timecode, uint32_t ratio,
                          uint64_t sample_offset, uint32_t timescale, uint32_t frame_duration,
                          uint32_t duration, const Bytes& dref);

// The whole moov of a recording whose index is made from scratch: the picture track from
// `video` and `table`, one track per sound chunk list, and the timecode track when
// `timecode_written` (and the video's timecode can be written) with its sample at
// `timecode_offset`. Fails with "too many frames for one index", "the recording is longer than
// its index can state", "the sound is longer than its index can state", "too many chunks for
// one index" or "the index is larger than an index can be".
common::Result<Bytes> movie_atom_with_sound(const WrittenVideo& video, std::span<const TableEntry> table,
                                            std::span<const SoundChunks> sounds, bool timecode_written,
                                            uint64_t timecode_offset);

// --- Sound placement.

struct FoundSound {
  uint64_t offset = 0;
  uint64_t length = 0;
};
struct PiecesBeside {
  std::vector<Piece> pieces;  // one per entry
  uint64_t bytes = 0;         // all lengths
  uint64_t silence = 0;       // the lengths of the Zeros pieces
};
// The sound beside every frame: a found stretch is copied; a missing one becomes the silence
// of the length most common at its place in a five-frame cycle (ties to the larger length),
// else the length most common overall. Nothing when no entry was found.
std::optional<PiecesBeside> pieces_beside(std::span<const std::optional<FoundSound>> entries);

// --- Writing.

// The file type atom of a recording whose index is made from scratch, and of one whose source
// has none to copy: "ftyp", major brand "qt  ", minor version 0x200, compatible brand "qt  ".
inline constexpr std::array<uint8_t, 20> kFileType = {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ',
                                                      0, 0, 2, 0,    'q', 't', ' ', ' '};
// The 16-byte media data header in front of `media_bytes` bytes: "wide" and a 32-bit mdat
// while media_bytes + 8 stays below 2^32, else a 64-bit mdat. Either way the first media byte
// follows it.
std::array<uint8_t, 16> media_data_header(uint64_t media_bytes);

// Fills the table entries of samples that show another sample's bytes: each such sample takes
// the entry of the stored sample (one with pieces) that its chain finally reaches, a sample
// without pieces or `shown_as` following the sample before it. Fails with "the recording
// cannot begin with a repeated frame" (a first sample with neither) or "a frame is shown as
// one that is not there" (a chain that leaves the list, loops, or reaches no stored sample).
// Every sample is resolved once.
common::Status resolve_shown_again(std::span<const PlannedSample> samples, std::span<TableEntry> table);

// Writes one piece through `hashing`: a Source piece queued to be copied with the stretches
// around it (Hashing::queue_copy), held bytes, or zeros.
common::Status write_piece(Hashing& hashing, const source::ReadAt& source, const Piece& piece);

// Writes the recording into `sink` (the caller's partial file; the caller removes it on any
// failure). `limit` is the byte ceiling. See the top of this file for the layout.
common::Result<Written> write_recording_with_sound(const source::ReadAt& source,
                                                   std::span<const PlannedSample> samples,
                                                   const WrittenVideo& video,
                                                   std::span<const SoundTrack> sounds,
                                                   std::optional<uint64_t> limit, output::Sink& sink,
                                                   const Progress& progress);

// --- Writing a recording with its other tracks.

// A stretch of the source known to be damaged: [start, end), absolute source positions.
struct DamagedRange {
  uint64_t start = 0;
  uint64_t end = 0;
};

// The damaged ranges sorted once by start (a stable sort), with the running maximum of their
// ends, so that the ranges touching a stretch are found by two binary searches however many
// there are and however they overlap.
class DamagedRanges {
 public:
  explicit DamagedRanges(std::span<const DamagedRange> ranges);
  // The ranges, in start order, among which lies every range that shares a byte with
  // [start, end): [first, last) of `sorted`. Some among them may end before `start`.
  std::pair<size_t, size_t> around(uint64_t start, uint64_t end) const;
  std::span<const DamagedRange> sorted() const { return sorted_; }

 private:
  std::vector<DamagedRange> sorted_;
  std::vector<uint64_t> ends_so_far_;
};

// The pieces of one carried chunk [start, start + size) of `track` (chunk number `chunk`),
// with the bytes it silences and the damaged bytes it copies as they were:
//  - no damaged range touches it: one Source piece;
//  - PCM: every damaged stretch widened to whole sample frames (counted from the chunk's start,
//    not past its end) becomes zeros;
//  - AAC with its frame sizes: each frame a damaged range touches becomes a silent frame of its
//    size, unless it is too short for one (4 bytes mono, 6 stereo) or larger than any AAC
//    frame; those are copied and counted suspect (their overlap with every range, summed, at
//    most the frame's size);
//  - anything else: one Source piece, its damaged bytes (each counted once) suspect.
struct CarriedChunk {
  std::vector<Piece> pieces;
  uint64_t silenced = 0;
  uint64_t suspect = 0;
};
CarriedChunk carried_pieces(const quicktime_index::CarriedTrack& track, size_t chunk, uint64_t start,
                            uint64_t size, const DamagedRanges& damaged);

// A silent AAC low complexity frame of exactly `bytes` bytes for channel configuration 1 or 2:
// silent spectral data, fill elements, and the end element. `bytes` must be at least 4 (mono)
// or 6 (stereo).
Bytes silent_aac_frame(uint32_t bytes, uint8_t channels);

// Writes the rebuilt pictures with every other track of the recording's own index, in the
// order they lay in the source (at one position a picture first), into `sink`:
//   the source's own ftyp (else the one above) | media data header | pictures and chunks |
//   the index's moov written again with the new positions.
// `sample_positions` holds one source position per planned sample (only to order the output);
// `damaged` the stretches of the source known to be damaged, whose sound is silenced. Source
// pieces of the planned samples are absolute in `region.source`. Everything that can be
// refused is refused before the first byte is written.
common::Result<Written> write_with_other_tracks(const Region& region, std::span<const PlannedSample> samples,
                                                std::span<const uint64_t> sample_positions,
                                                std::span<const DamagedRange> damaged,
                                                const quicktime_index::MovieIndex& index,
                                                const std::optional<quicktime_index::Retimed>& retimed,
                                                std::optional<uint64_t> limit, output::Sink& sink,
                                                const Progress& progress);

}  // namespace prores_rebuild

JSON_RECORD_EXTERN(prores_rebuild::OtherTrack)
