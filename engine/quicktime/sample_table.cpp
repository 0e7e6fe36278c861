/*
 * Turns the sample tables of QuickTime tracks into per-track records of timing, chunks and
 * samples, and compares BRAW samples with scanned frames. parse_sample_tables collects the trak
 * and mdat atoms; parse_track then reads one track's headers and tables and passes checked lists
 * to map_chunks, which assigns samples to chunks. Counts taken from the file are held against the
 * configured limit or the atom's payload before memory is reserved for them. A problem either
 * stops a track with an issue, keeping what was read, or fails it, leaving an empty track in the
 * report. correlate_braw_index works on the finished tracks.
 */
#include "engine/quicktime/sample_table.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/bounded.h"
#include "engine/quicktime/prores.h"
#include "engine/sources/source.h"

namespace sample_table {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using container::Atom;

std::string where(const Atom& atom) {
  return container::atom_type(atom) + " atom @ 0x" + source::hex_offset(atom.offset);
}

// "{type} declares {count} {what}, above configured limit {max}"
Error too_many(const Atom& atom, uint64_t count, std::string_view what, uint64_t max) {
  return Error(container::atom_type(atom) + " declares " + std::to_string(count) + " " + std::string(what) +
                   ", above configured limit " + std::to_string(max),
               ErrorKind::limit_exceeded);
}

// The payload [start, end) of a table atom, refused when the atom is truncated.
struct Payload {
  uint64_t start = 0;
  uint64_t end = 0;
  // An end at or before the start gives 0 instead of wrapping to a huge size, so an atom whose
  // observed size is smaller than its header simply fails the size checks.
  uint64_t size() const { return end > start ? end - start : 0; }
};

// Both bounds are absolute source offsets, added with overflow checks because sizes come from the
// file. The status is not looked at here: table readers go through table_payload, and read_handler
// makes its own truncation test first.
Result<Payload> payload_range(const Atom& atom) {
  auto start = bounded::checked_add(atom.offset, atom.header_size);
  if (!start) return Error("atom payload start overflow", ErrorKind::overflow);
  auto end = bounded::checked_add(atom.offset, atom.observed_size);
  if (!end) return Error("atom payload end overflow", ErrorKind::overflow);
  return Payload{*start, *end};
}

Result<Payload> table_payload(const Atom& atom) {
  if (atom.status == container::AtomStatus::truncated)
    return Error(where(atom) + " is truncated", ErrorKind::invalid_data);
  return payload_range(atom);
}

// Callers compute `need` in 64 bits from a 32-bit count, so the largest table, 8 + 12 * (2^32 - 1)
// bytes, cannot wrap and slip past this comparison.
Status require(const Atom& atom, const Payload& payload, uint64_t need) {
  if (need <= payload.size()) return common::ok();
  return Error(where(atom) + " needs " + std::to_string(need) + " payload bytes, only " +
                   std::to_string(payload.size()) + " available",
               ErrorKind::invalid_data);
}

// `length` bytes at `offset`; the caller has bounded `length` by the atom's payload and by the
// configured maximum.
Result<std::vector<uint8_t>> read_bytes(const source::ReadAt& source, uint64_t offset, uint64_t length) {
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  TRY(source.read_exact_at(offset, bytes));
  return bytes;
}

// Reads `count` entries of `width` bytes from `offset` a block at a time and hands each to
// `take`, so that a table of a million entries needs no second copy of its bytes. The caller
// has bounded `count` by the atom's payload and by the configured maximum.
template <typename Take>
Status read_entries(const source::ReadAt& source, uint64_t offset, uint64_t count, size_t width, Take take) {
  constexpr uint64_t kBlockEntries = 8192;
  // The buffer is sized for the first and largest block and used again for later ones: 10000
  // entries are read as 8192 and then 1808. The span given to `take` therefore has to be decoded
  // at once, not stored. A count of 0 reads nothing.
  std::vector<uint8_t> block(static_cast<size_t>(std::min(count, kBlockEntries)) * width);
  for (uint64_t done = 0; done < count;) {
    const size_t n = static_cast<size_t>(std::min(count - done, kBlockEntries));
    const std::span<uint8_t> part(block.data(), n * width);
    TRY(source.read_exact_at(offset + done * width, part));
    for (size_t k = 0; k < n; ++k) take(std::span<const uint8_t>(part.subspan(k * width, width)));
    done += n;
  }
  return common::ok();
}

// Version and flags, then a 32-bit entry count: the header every table shares. Checks
// truncation, the payload's range and size, and the full-box version.
struct TableHead {
  // Entries start at payload.start + 8, after the version, flags and count.
  Payload payload;
  // As declared in the file. Callers must hold it against their maximum and, through require,
  // against the payload before they reserve or read entries.
  uint32_t count = 0;
};

// The version is the first byte, and any value but 0 is refused because the entry layout is known
// for version 0 alone. The three flag bytes after it are read but not examined.
Result<TableHead> read_table_head(const source::ReadAt& source, const Atom& atom) {
  const Payload payload = TRY(table_payload(atom));
  TRY(require(atom, payload, 8));
  uint8_t head[8];
  TRY(source.read_exact_at(payload.start, head));
  if (head[0] != 0)
    return Error("unsupported " + container::atom_type(atom) + " full-box version " + std::to_string(head[0]) +
                     " @ 0x" + source::hex_offset(atom.offset),
                 ErrorKind::unsupported);
  return TableHead{payload, bounded::be32(head, 4)};
}

// The payload ranges of the `mdat` atoms, sorted by start with a running maximum of ends, so
// that "does some range hold [begin, end)" is one binary search: among the ranges that start
// at or before `begin`, the furthest end decides.
class PayloadRanges {
 public:
  explicit PayloadRanges(const std::vector<const Atom*>& mdats) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    ranges.reserve(mdats.size());
    for (const Atom* a : mdats) {
      auto start = bounded::checked_add(a->offset, a->header_size);
      auto end = bounded::checked_add(a->offset, a->observed_size);
      // An mdat whose bounds overflow is left out rather than failing the parse; samples inside it
      // then count as outside mdat.
      if (start && end) ranges.emplace_back(*start, *end);
    }
    // A tree walk meets the mdat atoms in file order, so the sort is usually not needed.
    if (!std::is_sorted(ranges.begin(), ranges.end())) std::sort(ranges.begin(), ranges.end());
    starts_.reserve(ranges.size());
    furthest_ends_.reserve(ranges.size());
    // With ranges [0, 100) and [20, 50) the stored ends are 100 and 100. A query for [60, 90)
    // lands on the second range, and without the running maximum its end of 50 would hide the
    // first range, which does hold the bytes.
    uint64_t furthest = 0;
    for (const auto& [start, end] : ranges) {
      furthest = std::max(furthest, end);
      starts_.push_back(start);
      furthest_ends_.push_back(furthest);
    }
  }

  bool contains(uint64_t begin, uint64_t end) const {
    // upper_bound finds the first start beyond `begin`, so a range starting exactly at `begin`
    // still counts and the element before `after` is the last candidate. If there is none, every
    // range starts too late. Touching ranges are not joined: a span crossing from one mdat into
    // the next is not contained.
    auto after = std::upper_bound(starts_.begin(), starts_.end(), begin);
    if (after == starts_.begin()) return false;
    return furthest_ends_[static_cast<size_t>(after - starts_.begin()) - 1] >= end;
  }

 private:
  // Parallel to furthest_ends_: both have one element per accepted range, in ascending order of
  // start.
  std::vector<uint64_t> starts_;
  std::vector<uint64_t> furthest_ends_;
};

// Looks one level down and returns the first match, or null. The pointer refers into the parent's
// children and lives as long as they do.
const Atom* direct_child(const Atom& parent, std::string_view type) {
  for (const auto& child : parent.children)
    if (container::has_type(child, type)) return &child;
  return nullptr;
}

// What every track of one parse shares. The first two members are references, so the source and
// the PayloadRanges must outlive it.
struct TrackInput {
  const source::ReadAt& source;
  const PayloadRanges& mdat;
  // Limit applied to each table's entry count, not to a sum over tracks.
  uint64_t max;
  ChunkRecords chunks;
};

// Tolerant by design of its returns: a missing, truncated or short hdlr leaves handler_type
// untouched and lets the track go on, without the video and sound handling that depends on it. A
// failed read is still an error.
Status read_handler(const TrackInput& in, const Atom& trak, TrackSampleTable& track) {
  const Atom* hdlr = find_descendant(trak.children, "hdlr");
  if (!hdlr || hdlr->status == container::AtomStatus::truncated) return common::ok();
  const Payload payload = TRY(payload_range(*hdlr));
  // The type code is the four bytes at payload offset 8, after version and flags and one more
  // 32-bit field, hence 12 bytes.
  if (payload.size() < 12) return common::ok();
  std::array<uint8_t, 4> type{};
  TRY(in.source.read_exact_at(payload.start + 8, type));
  track.handler_type = prores::printable_fourcc(type);
  return common::ok();
}

// The version has to be read first, since it decides how many bytes the atom needs. Version 1
// widens the two times before the timescale and the duration after it to 64 bits, which moves the
// timescale from offset 12 to 20 and the duration from 16 to 24.
Status read_media_header(const TrackInput& in, const Atom& mdhd, TrackSampleTable& track) {
  const Payload payload = TRY(table_payload(mdhd));
  TRY(require(mdhd, payload, 4));
  uint8_t version = 0;
  TRY(in.source.read_exact_at(payload.start, std::span<uint8_t>(&version, 1)));
  if (version == 0) {
    TRY(require(mdhd, payload, 20));
    auto bytes = TRY(read_bytes(in.source, payload.start, 20));
    track.media_timescale = bounded::be32(bytes, 12);
    track.media_duration = bounded::be32(bytes, 16);
  } else if (version == 1) {
    TRY(require(mdhd, payload, 32));
    auto bytes = TRY(read_bytes(in.source, payload.start, 32));
    track.media_timescale = bounded::be32(bytes, 20);
    track.media_duration = bounded::be64(bytes, 24);
  } else {
    return Error("unsupported mdhd full-box version " + std::to_string(version) + " @ 0x" +
                     source::hex_offset(mdhd.offset),
                 ErrorKind::unsupported);
  }
  // A duration of 48000 at a timescale of 24000 gives 2.0 seconds. With a zero timescale the
  // seconds are left unset, which avoids a division by zero, while the raw values are kept.
  if (*track.media_timescale != 0)
    track.media_duration_seconds = static_cast<double>(*track.media_duration) / *track.media_timescale;
  return common::ok();
}

// Keeps the runs as stored and derives two totals from them. Runs of 3 samples at delta 1001 and 2
// at delta 1000 give 5 samples and a duration of 3003 + 2000 = 5003. The duration is in media
// timescale units.
Status read_timing(const TrackInput& in, const Atom& stts, TrackSampleTable& track) {
  const TableHead head = TRY(read_table_head(in.source, stts));
  if (head.count > in.max) return too_many(stts, head.count, "entries", in.max);
  TRY(require(stts, head.payload, 8 + 8 * static_cast<uint64_t>(head.count)));
  // The limit and the payload size were checked above, so a false count cannot make this reserve a
  // large block.
  track.timing_runs.reserve(head.count);
  TRY(read_entries(in.source, head.payload.start + 8, head.count, 8, [&](std::span<const uint8_t> entry) {
    track.timing_runs.push_back({bounded::be32(entry, 0), bounded::be32(entry, 4)});
  }));
  uint64_t samples = 0, duration = 0;
  for (const auto& run : track.timing_runs) {
    if (run.sample_count == 0 || run.sample_delta == 0)
      return Error("stts contains a zero sample count or delta", ErrorKind::invalid_data);
    samples += run.sample_count;  // at most 2^32 entries of 32 bits: no overflow
    // The product of two 32-bit values fits in 64 bits once one side is widened; the running sum
    // may not, so it is the addition that is checked.
    auto total = bounded::checked_add(duration, static_cast<uint64_t>(run.sample_count) * run.sample_delta);
    if (!total) return Error("stts duration overflow", ErrorKind::overflow);
    duration = *total;
  }
  track.timing_sample_count = samples;
  track.timing_duration = duration;
  return common::ok();
}

// Reads the fixed 12 bytes and leaves the size list alone. The count is not held against the limit
// here, because a table with one constant size can declare many samples without storing an entry
// for any of them.
Status read_stsz_header(const TrackInput& in, const Atom& stsz, TrackSampleTable& track) {
  const Payload payload = TRY(table_payload(stsz));
  TRY(require(stsz, payload, 12));
  auto bytes = TRY(read_bytes(in.source, payload.start, 12));
  if (bytes[0] != 0)
    return Error("unsupported " + container::atom_type(stsz) + " full-box version " + std::to_string(bytes[0]) +
                     " @ 0x" + source::hex_offset(stsz.offset),
                 ErrorKind::unsupported);
  track.declared_default_sample_size = bounded::be32(bytes, 4);
  track.declared_sample_count = bounded::be32(bytes, 8);
  return common::ok();
}

// Depends on read_handler having set handler_type. It looks at the first sample entry alone, and
// an entry too short for the basic sound fields is passed over without an error.
Status read_sound_fields(const TrackInput& in, const Atom& stsd, TrackSampleTable& track) {
  if (track.handler_type != "soun" || stsd.children.empty()) return common::ok();
  const Atom& entry = stsd.children.front();
  const Payload payload = TRY(payload_range(entry));
  if (payload.size() < 28) return common::ok();
  // The basic fields end at byte 28 and version 1 appends four 32-bit values, ending at 44. An
  // entry that says version 1 but lacks that room is handled as if it had no appended fields.
  const bool has_v1_room = payload.size() >= 44;
  auto bytes = TRY(read_bytes(in.source, payload.start, has_v1_room ? 44 : 28));
  const uint16_t version = bounded::be16(bytes, 8);
  const uint16_t channels = bounded::be16(bytes, 16);
  const uint16_t legacy_bits = bounded::be16(bytes, 18);
  const uint32_t rate = bounded::be32(bytes, 24);
  const bool v1_fields = version == 1 && has_v1_room;
  uint32_t bytes_per_frame = 0, bytes_per_sample = 0;
  if (v1_fields) {
    bytes_per_frame = bounded::be32(bytes, 36);
    bytes_per_sample = bounded::be32(bytes, 40);
  }
  uint16_t bits = legacy_bits;
  // 24-bit sound stored in a version-1 in24 entry often keeps 16 in its legacy field; the
  // bytes per frame tell the truth.
  if (v1_fields && container::has_type(entry, "in24") && bytes_per_frame == 3u * channels) bits = 24;
  // Without version-1 fields the frame size is derived, rounding each channel up to whole bytes:
  // 16 bits and 2 channels give 2 * 2 = 4, and 20 bits and 2 channels give 3 * 2 = 6.
  if (!v1_fields) bytes_per_frame = static_cast<uint32_t>((bits + 7) / 8) * channels;

  track.audio_sample_entry_version = version;
  track.audio_channel_count = channels;
  track.audio_legacy_sample_size_bits = legacy_bits;
  track.audio_sample_size_bits = bits;
  // A zero is left unset rather than stored, because parse_track falls back to the stsz default
  // size when this value is absent.
  if (bytes_per_frame != 0) track.audio_sample_entry_bytes_per_frame = bytes_per_frame;
  if (v1_fields && bytes_per_sample != 0) track.audio_sample_entry_bytes_per_sample_field = bytes_per_sample;
  // The rate is 16.16 fixed point: 0xBB800000 has 0xBB80 = 48000 in its upper half and no
  // fraction. A rate with a fraction, or of zero, is left unset rather than rounded.
  if ((rate & 0xFFFF) == 0 && (rate >> 16) != 0) track.audio_sample_rate_hz = rate >> 16;
  return common::ok();
}

// Assigns samples to chunks. A chunk's samples are taken in one step: min(samples per chunk,
// samples left), so a table that declares billions of samples in one chunk costs no more than
// one that declares a few; the counts, chunks and issues are those of a walk sample by sample.
Status map_chunks(const TrackInput& in, const Atom& stsc_atom, std::span<const StscEntry> stsc,
                  std::span<const uint64_t> offsets, std::span<const uint32_t> braw_sizes, uint32_t constant_size,
                  uint64_t held, TrackSampleTable& track, std::vector<SampleTableIssue>& issues) {
  const bool expanded = track.is_braw_video;
  // The sizes were read from the same stsz header; bounding by them keeps every lookup inside.
  const uint64_t declared = expanded ? braw_sizes.size() : held;
  // Where sizes vary and the track is not BRAW, the sizes are never loaded. Samples are then still
  // counted and assigned, but chunk sizes and the outside-file and outside-mdat counts are not
  // produced.
  const bool sizes_known = expanded || constant_size != 0;
  const bool keep_chunks = in.chunks == ChunkRecords::kept;
  const uint64_t source_length = in.source.len();
  // `i` is the next unassigned sample and `e` the stsc entry in force. Both move forward only, so
  // the whole mapping is a single pass over the chunks.
  uint64_t i = 0;
  size_t e = 0;
  if (keep_chunks) track.compact_chunks.reserve(offsets.size());
  if (expanded) track.samples.reserve(static_cast<size_t>(declared));
  // k counts from 0 and first_chunk from 1, hence the k + 1 in the test. With entries starting at
  // chunks 1 and 3, k = 0 and 1 use the first and k = 2 moves to the second. This relies on the
  // strictly increasing order that validate_stsc checks.
  for (uint64_t k = 0; k < offsets.size(); ++k) {
    while (e + 1 < stsc.size() && stsc[e + 1].first_chunk <= k + 1) ++e;
    const uint32_t spc = stsc[e].samples_per_chunk;
    const uint32_t sdi = stsc[e].sample_description_index;
    const uint64_t first = i;
    // No chunk takes more than what is left, so i never passes `declared` and this subtraction
    // cannot wrap.
    const uint64_t count = std::min<uint64_t>(spc, declared - i);
    // Runs from the chunk's offset to the end of its last sample; samples in a chunk lie back to
    // back. If the sizes are unknown it stays at the offset and is not used further.
    uint64_t position = offsets[k];
    if (expanded) {
      for (uint64_t n = 0; n < count; ++n, ++i) {
        const uint32_t size = braw_sizes[static_cast<size_t>(i)];
        track.samples.push_back({i, position, k, size, sdi});
        auto next = bounded::checked_add(position, size);
        if (!next) return Error("indexed sample end offset overflow", ErrorKind::overflow);
        position = *next;
      }
    } else {
      // For example, 1024 samples of 4 bytes move the position by 4096 in one step.
      if (constant_size != 0) {
        // Sample by sample the position would pass 2^64 at the first sample that overflows,
        // which happens exactly when the whole run does.
        auto span = bounded::checked_mul(count, constant_size);
        auto next = span ? bounded::checked_add(position, *span) : std::nullopt;
        if (!next) return Error("indexed constant-size sample end overflow", ErrorKind::overflow);
        position = *next;
      }
      i += count;
    }
    // The samples ran out. With 10 samples and 4 per chunk, the third chunk finds 2 and ends the
    // mapping here; with 8 samples a third chunk finds 0 and does the same. Chunks recorded
    // earlier are kept, and the count becomes the full `declared`.
    if (count < spc) {
      issues.push_back({track.track_atom_offset, stsc_atom.offset, "stsc/chunk mapping describes more samples than stsz"});
      track.normalized_sample_count = declared;
      return common::ok();
    }
    // The chunk is judged as one span: if its end lies past the source, or no single mdat holds
    // it, all of its samples are counted. An end equal to the source length is still inside.
    if (sizes_known) {
      if (source_length < position) track.samples_outside_file += spc;
      if (!in.mdat.contains(offsets[k], position)) track.samples_outside_mdat += spc;
    }
    if (!keep_chunks) continue;
    CompactChunk chunk{k, offsets[k], first, spc, sdi, std::nullopt, std::nullopt};
    if (constant_size != 0) chunk.constant_sample_size = constant_size;
    // Left unset when sizes are unknown, so a reader can tell that case from a chunk of zero
    // bytes.
    if (sizes_known) chunk.total_size = position - offsets[k];
    track.compact_chunks.push_back(chunk);
  }
  // The opposite mismatch from the early return above: the chunks ran out first. Only the samples
  // that found a chunk are counted, and the rest are reported.
  track.normalized_sample_count = i;
  if (i < declared)
    issues.push_back({track.track_atom_offset, stsc_atom.offset,
                      std::to_string(declared - i) + " stsz sample(s) were not assigned to a chunk"});
  return common::ok();
}

// One track, filled in as far as it gets. An issue that stops the track is added to `issues`
// and the track keeps what was read; an error is a track failure, which the caller turns into
// an empty track.
Status parse_track(const TrackInput& in, const Atom& trak, TrackSampleTable& track,
                   std::vector<SampleTableIssue>& issues, bool& over_limit) {
  const uint64_t at = trak.offset;
  // Returns success, so `return stop(...)` ends the track with an issue while the caller keeps the
  // fields filled in so far. Returning an Error instead would discard them.
  auto stop = [&](std::string message) {
    issues.push_back({at, std::nullopt, std::move(message)});
    return common::ok();
  };

  // Comes first because the BRAW test and read_sound_fields both depend on the handler type.
  TRY(read_handler(in, trak, track));
  const Atom* stsd = find_descendant(trak.children, "stsd");
  if (stsd)
    for (const auto& entry : stsd->children) track.sample_entries.push_back(container::atom_type(entry));
  // A BRAW entry name counts only in a video track. The flag decides whether sizes are loaded and
  // samples listed one by one, so it must be settled before the tables are read.
  if (track.handler_type == "vide")
    for (const auto& entry : track.sample_entries)
      for (std::string_view braw : kBrawSampleEntries)
        if (entry == braw) track.is_braw_video = true;

  const Atom* stbl = find_descendant(trak.children, "stbl");
  if (!stbl) return stop("track has no stbl sample table");
  // The tables must be immediate children of stbl; one nested deeper is not picked up.
  const Atom* stts = direct_child(*stbl, "stts");
  const Atom* stsz = direct_child(*stbl, "stsz");
  const Atom* stz2 = direct_child(*stbl, "stz2");
  const Atom* stsc = direct_child(*stbl, "stsc");
  const Atom* stco = direct_child(*stbl, "stco");
  const Atom* co64 = direct_child(*stbl, "co64");

  // The media header and timing are read before the required tables are tested, so a track stopped
  // by a missing stsz, stsc or chunk offset table still reports them.
  if (const Atom* mdhd = find_descendant(trak.children, "mdhd")) TRY(read_media_header(in, *mdhd, track));
  if (stts) TRY(read_timing(in, *stts, track));
  if (!stsz) return stop(stz2 ? "compact stz2 sample sizes are not yet supported" : "sample table has no stsz atom");
  TRY(read_stsz_header(in, *stsz, track));
  // A table of varying sizes lists every size, so it holds no more samples than its payload
  // has room for, whatever its header declares: the samples counted are those it holds. (BRAW
  // video tables are read whole below, and a short one fails.)
  uint64_t held = *track.declared_sample_count;
  if (*track.declared_default_sample_size == 0 && !track.is_braw_video) {
    const Payload payload = TRY(table_payload(*stsz));  // at least 12 bytes: the header was read
    // A payload of 52 bytes has room for (52 - 12) / 4 = 10 sizes; a declared count of 12 is then
    // cut to 10 and reported. Trailing bytes short of a full entry are ignored.
    held = std::min<uint64_t>(held, (payload.size() - 12) / 4);
    if (held < *track.declared_sample_count)
      issues.push_back({at, stsz->offset,
                        "stsz declares " + std::to_string(*track.declared_sample_count) + " entries but holds " +
                            std::to_string(held)});
    // Marks the report without stopping the track: these sizes are not loaded, so a large count
    // costs no memory.
    if (*track.declared_sample_count > in.max) over_limit = true;
  }
  if (stsd) TRY(read_sound_fields(in, *stsd, track));
  // A frame size from the sound entry takes precedence over the stsz default. If 16-bit stereo
  // yields 4 while stsz says 1, chunk spans are computed with 4. A result of 0 means the sizes
  // vary.
  const uint32_t constant_size = track.audio_sample_entry_bytes_per_frame.value_or(*track.declared_default_sample_size);

  if (!stsc) return stop("sample table has no stsc atom");
  if (!stco && !co64) return stop("sample table has neither stco nor co64");
  // With both tables present there is no rule for choosing one, so the track stops. Past this
  // point exactly one of the two pointers is set.
  if (stco && co64) return stop("sample table contains both stco and co64");

  std::vector<uint32_t> braw_sizes;
  if (track.is_braw_video) {
    auto sizes = parse_stsz(in.source, *stsz, in.max);
    if (!sizes.ok())
      return std::move(sizes).error().context("track @ 0x" + source::hex_offset(at) + ": failed to parse stsz");
    braw_sizes = std::move(sizes).value();
  }
  const std::vector<StscEntry> entries = TRY(parse_stsc(in.source, *stsc, in.max));
  const std::vector<uint64_t> offsets = TRY(parse_chunk_offsets(in.source, stco ? *stco : *co64, in.max));
  track.chunk_count = offsets.size();
  // Must precede validate_stsc, which reads the first entry without testing for an empty list. An
  // empty table is valid here and raises no issue; the track simply has no samples mapped.
  if (held == 0 || offsets.empty() || entries.empty()) return common::ok();
  TRY(validate_stsc(entries));
  return map_chunks(in, *stsc, entries, offsets, braw_sizes, constant_size, held, track, issues);
}

}  // namespace

// Appends matches in tree order, parents before children, and also searches inside an atom that
// matched. The pointers refer into the caller's tree, which has to outlive `out`.
void collect_atoms(std::span<const Atom> atoms, std::string_view type, std::vector<const Atom*>& out) {
  for (const auto& atom : atoms) {
    if (container::has_type(atom, type)) out.push_back(&atom);
    collect_atoms(atom.children, type, out);
  }
}

// Depth first: everything below one atom is searched before its next sibling, so a deeper match in
// an earlier branch wins over a shallower one in a later branch. Null when there is no match.
const Atom* find_descendant(std::span<const Atom> atoms, std::string_view type) {
  for (const auto& atom : atoms) {
    if (container::has_type(atom, type)) return &atom;
    if (const Atom* found = find_descendant(atom.children, type)) return found;
  }
  return nullptr;
}

// Decodes the entries in file order without judging them. The mapping needs them to pass
// validate_stsc first.
Result<std::vector<StscEntry>> parse_stsc(const source::ReadAt& source, const Atom& atom, uint64_t max) {
  const TableHead head = TRY(read_table_head(source, atom));
  if (head.count > max) return too_many(atom, head.count, "entries", max);
  TRY(require(atom, head.payload, 8 + 12 * static_cast<uint64_t>(head.count)));
  std::vector<StscEntry> entries;
  entries.reserve(head.count);
  TRY(read_entries(source, head.payload.start + 8, head.count, 12, [&](std::span<const uint8_t> entry) {
    entries.push_back({bounded::be32(entry, 0), bounded::be32(entry, 4), bounded::be32(entry, 8)});
  }));
  return entries;
}

Result<std::vector<uint32_t>> parse_stsz(const source::ReadAt& source, const Atom& atom, uint64_t max) {
  const Payload payload = TRY(table_payload(atom));
  TRY(require(atom, payload, 12));
  auto head = TRY(read_bytes(source, payload.start, 12));
  if (head[0] != 0)
    return Error("unsupported " + container::atom_type(atom) + " full-box version " + std::to_string(head[0]) +
                     " @ 0x" + source::hex_offset(atom.offset),
                 ErrorKind::unsupported);
  const uint32_t constant = bounded::be32(head, 4);
  const uint32_t count = bounded::be32(head, 8);
  if (count > max) return too_many(atom, count, "samples", max);
  // A constant size has no list behind the header, so one copy per sample is made instead. The
  // limit above is what bounds this allocation, as the payload size says nothing about the count.
  if (constant != 0) return std::vector<uint32_t>(count, constant);
  TRY(require(atom, payload, 12 + 4 * static_cast<uint64_t>(count)));
  std::vector<uint32_t> sizes;
  sizes.reserve(count);
  TRY(read_entries(source, payload.start + 12, count, 4,
                   [&](std::span<const uint8_t> entry) { sizes.push_back(bounded::be32(entry, 0)); }));
  return sizes;
}

// The atom's type alone chooses the entry width, 8 bytes for co64 and 4 otherwise. Narrow offsets
// are widened, so callers handle both tables alike.
Result<std::vector<uint64_t>> parse_chunk_offsets(const source::ReadAt& source, const Atom& atom, uint64_t max) {
  const TableHead head = TRY(read_table_head(source, atom));
  if (head.count > max) return too_many(atom, head.count, "entries", max);
  const bool wide = container::has_type(atom, "co64");
  const size_t width = wide ? 8 : 4;
  TRY(require(atom, head.payload, 8 + width * static_cast<uint64_t>(head.count)));
  std::vector<uint64_t> offsets;
  offsets.reserve(head.count);
  TRY(read_entries(source, head.payload.start + 8, head.count, width, [&](std::span<const uint8_t> entry) {
    offsets.push_back(wide ? bounded::be64(entry, 0) : bounded::be32(entry, 0));
  }));
  return offsets;
}

// The list must not be empty. Starting at chunk 1 and strictly increasing means every chunk falls
// under exactly one entry, which map_chunks needs to find it by moving forward. Zero is refused
// for the description index because such indexes count from 1.
Status validate_stsc(std::span<const StscEntry> entries) {
  if (entries.front().first_chunk != 1)
    return Error("first stsc entry starts at chunk " + std::to_string(entries.front().first_chunk) + ", expected 1",
                 ErrorKind::invalid_data);
  for (size_t k = 1; k < entries.size(); ++k)
    if (entries[k].first_chunk <= entries[k - 1].first_chunk)
      return Error("stsc first_chunk values are not strictly increasing", ErrorKind::invalid_data);
  for (const auto& entry : entries)
    if (entry.samples_per_chunk == 0 || entry.sample_description_index == 0)
      return Error("stsc contains a zero samples-per-chunk or sample-description index", ErrorKind::invalid_data);
  return common::ok();
}

// The supported maximum itself is accepted; only larger values are refused. A limit of zero
// passes.
Status validate_index_limits(uint64_t max_depth, uint64_t max_atoms, uint64_t max_indexed_samples) {
  if (max_depth > container::kMaxSupportedDepth)
    return Error("maximum parse depth cannot exceed " + std::to_string(container::kMaxSupportedDepth),
                 ErrorKind::invalid_input);
  if (max_atoms > container::kMaxSupportedAtoms)
    return Error("maximum atom count cannot exceed " + std::to_string(container::kMaxSupportedAtoms),
                 ErrorKind::invalid_input);
  if (max_indexed_samples > kMaxSupportedIndexedSamples)
    return Error("maximum indexed samples cannot exceed " + std::to_string(kMaxSupportedIndexedSamples),
                 ErrorKind::invalid_input);
  return common::ok();
}

// An empty atom_offset means the issue concerns the track as a whole, not one particular atom.
void issue(SampleTableReport& report, uint64_t track_atom_offset, std::optional<uint64_t> atom_offset,
           std::string message) {
  report.issues.push_back({track_atom_offset, atom_offset, std::move(message)});
}

Result<SampleTableReport> parse_sample_tables(const source::ReadAt& source, std::span<const Atom> atoms,
                                              uint64_t max_indexed_samples, ChunkRecords chunks) {
  std::vector<const Atom*> traks, mdats;
  collect_atoms(atoms, "trak", traks);
  // All mdat atoms are gathered before any track is parsed, since a track's samples may lie in any
  // of them.
  collect_atoms(atoms, "mdat", mdats);
  const PayloadRanges mdat(mdats);
  const TrackInput in{source, mdat, max_indexed_samples, chunks};

  SampleTableReport report;
  report.tracks.reserve(traks.size());
  for (const Atom* trak : traks) {
    TrackSampleTable track;
    track.track_atom_offset = trak->offset;
    std::vector<SampleTableIssue> issues;
    bool over_limit = false;
    Status parsed = parse_track(in, *trak, track, issues, over_limit);
    // Tested before the failure branch, so the limit stays reported even if the same track then
    // fails for another reason.
    if (over_limit) report.sample_limit_reached = true;
    if (!parsed.ok()) {
      const Error& failure = parsed.error();
      if (failure.kind == ErrorKind::limit_exceeded) report.sample_limit_reached = true;
      // A failed track may be half filled, so it is replaced by an empty one that keeps just its
      // offset. Its earlier issues are dropped in favour of the single failure message, and the
      // report still has one entry per trak, in order.
      track = TrackSampleTable{};
      track.track_atom_offset = trak->offset;
      issues.clear();
      issue(report, trak->offset, std::nullopt, "failed to normalize track: " + failure.text());
    }
    for (auto& found : issues) report.issues.push_back(std::move(found));
    auto total = bounded::checked_add(report.total_indexed_samples, track.normalized_sample_count);
    // Totals span all tracks, so an overflow here fails the whole report instead of one track.
    if (!total) return Error("total indexed sample count overflow", ErrorKind::overflow);
    report.total_indexed_samples = *total;
    if (track.is_braw_video) {
      auto braw = bounded::checked_add(report.braw_video_indexed_samples, track.normalized_sample_count);
      if (!braw) return Error("BRAW indexed sample count overflow", ErrorKind::overflow);
      report.braw_video_indexed_samples = *braw;
    }
    report.tracks.push_back(std::move(track));
  }
  return report;
}

// Only a streamed list's producer can fail a write; these lists are in memory.
void write_json(json::PrettyWriter& out, const TrackSampleTable& t) { (void)json::write(out, t); }

void write_json(json::PrettyWriter& out, const SampleTableReport& report) { (void)json::write(out, report); }

// Compares in two independent ways: first by looking up each validated frame's start among the
// indexed offsets, then by pairing frames and samples by position to find a constant shift between
// them. Tracks that are not BRAW are ignored.
BrawIndexCorrelation correlate_braw_index(std::span<const TrackSampleTable> tracks,
                                          std::span<const ScannedFrame> frames) {
  BrawIndexCorrelation r;
  // The indexed samples in index order, then by offset with the later size of a repeated one.
  std::vector<std::pair<uint64_t, uint32_t>> indexed;
  for (const auto& track : tracks)
    if (track.is_braw_video)
      for (const auto& s : track.samples) indexed.emplace_back(s.offset, s.size);
  r.braw_indexed_sample_count = indexed.size();
  std::vector<std::pair<uint64_t, uint32_t>> by_offset = indexed;
  std::stable_sort(by_offset.begin(), by_offset.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Duplicates are squeezed out in place. The sort is stable, so entries with one offset keep
  // index order and each overwrites the one before: (100, 5) followed by (100, 7) leaves (100, 7).
  size_t distinct = 0;
  for (size_t k = 0; k < by_offset.size(); ++k) {
    if (distinct > 0 && by_offset[distinct - 1].first == by_offset[k].first)
      by_offset[distinct - 1] = by_offset[k];
    else
      by_offset[distinct++] = by_offset[k];
  }
  by_offset.resize(distinct);
  // One flag per distinct offset, so two frames starting at the same place mark it met once
  // although both are counted as matches.
  std::vector<bool> met(distinct, false);
  uint64_t met_count = 0;

  // Both ends must be set; the two callers test that first. A reversed range gives no value, which
  // never equals an indexed size and so counts as a mismatch.
  auto size_of = [](const ScannedFrame& f) -> std::optional<uint64_t> {
    if (*f.end < *f.start) return std::nullopt;
    return *f.end - *f.start;
  };
  for (const auto& f : frames) {
    if (!f.validated || !f.start || !f.end) continue;
    auto at = std::lower_bound(by_offset.begin(), by_offset.end(), *f.start,
                               [](const auto& entry, uint64_t offset) { return entry.first < offset; });
    if (at == by_offset.end() || at->first != *f.start) {
      ++r.validated_candidates_not_indexed;
      continue;
    }
    const size_t k = static_cast<size_t>(at - by_offset.begin());
    if (!met[k]) {
      met[k] = true;
      ++met_count;
    }
    if (size_of(f) == std::optional<uint64_t>(at->second))
      ++r.exact_offset_and_size_matches;
    else
      ++r.offset_matches_with_size_mismatch;
  }
  // Counts distinct offsets, not samples: several samples sharing one offset add at most one.
  r.indexed_samples_without_validated_candidate = distinct - met_count;

  // Pairs the n-th validated frame with the n-th indexed sample. Samples at 1000 and 2000 against
  // frames at 1008 and 2008 of equal sizes put two votes on a difference of 8. The map keeps
  // differences in ascending order, which the tie rule below needs.
  std::map<int64_t, uint64_t> tally;
  size_t l = 0;
  for (const auto& f : frames) {
    if (!f.validated) continue;
    if (l >= indexed.size()) break;
    // The index advances before the frame is examined, so a validated frame without a range still
    // uses up its sample and later pairs stay aligned.
    const auto& [offset, size] = indexed[l++];
    if (!f.start || !f.end || size_of(f) != std::optional<uint64_t>(size)) continue;
    int64_t d = 0;
    if (*f.start >= offset) {
      const uint64_t ahead = *f.start - offset;
      if (ahead > static_cast<uint64_t>(INT64_MAX)) continue;
      d = static_cast<int64_t>(ahead);
    } else {
      const uint64_t behind = offset - *f.start;
      if (behind > static_cast<uint64_t>(INT64_MAX) + 1) continue;
      // Unsigned subtraction wraps, and the cast turns the result negative: 30 bytes behind
      // becomes 2^64 - 30 and then -30. A distance of exactly 2^63 gives the smallest int64_t,
      // which is why the bound above allows one more than INT64_MAX.
      d = static_cast<int64_t>(0 - behind);
    }
    // Zero differences are counted as observations but kept out of the tally, so the dominant
    // value can only be a real shift.
    ++r.sequence_offset_delta_observations;
    if (d != 0) ++tally[d];
  }
  for (const auto& [d, count] : tally) {
    // Ascending order of d: ">=" lets the larger difference win a tie.
    if (count >= r.dominant_nonzero_offset_delta_matches) {
      r.dominant_nonzero_offset_delta_bytes = d;
      r.dominant_nonzero_offset_delta_matches = count;
    }
  }

  // With nothing indexed the field keeps its initial value rather than claiming a match, and the
  // comparison with true below decides the final agreement from it.
  if (!indexed.empty())
    r.all_indexed_samples_match_validated_candidates = r.exact_offset_and_size_matches == indexed.size() &&
                                                       r.offset_matches_with_size_mismatch == 0 &&
                                                       r.indexed_samples_without_validated_candidate == 0;
  r.index_and_validated_candidates_exactly_agree =
      r.all_indexed_samples_match_validated_candidates == true && r.validated_candidates_not_indexed == 0;
  return r;
}

json::Value to_json(const BrawIndexCorrelation& c) { return json::to_json(c); }

}  // namespace sample_table

JSON_RECORD_INSTANTIATE(sample_table::TimingRun)
JSON_RECORD_INSTANTIATE(sample_table::CompactChunk)
JSON_RECORD_INSTANTIATE(sample_table::IndexedSample)
JSON_RECORD_INSTANTIATE(sample_table::TrackSampleTable)
JSON_RECORD_INSTANTIATE(sample_table::SampleTableIssue)
JSON_RECORD_INSTANTIATE(sample_table::SampleTableReport)
JSON_RECORD_INSTANTIATE(sample_table::BrawIndexCorrelation)
