// The rebuilt CRM file: its index written anew over the recording's own (or the reference's)
// and the layout that puts the media where the recording had it, when it can.
#include "engine/rebuild/crm/crm_layout.h"

#include <algorithm>
#include <cstring>

#include "common/bounded.h"
#include "engine/rebuild/camera_raw/built_bytes.h"

namespace crm_rebuild {

using common::Error;
using common::ErrorKind;

namespace out = rebuild_bytes;

namespace {

constexpr uint64_t kMax32 = 0xFFFF'FFFFull;

Error cannot_write_again() {
  return Error("the index cannot be written again", ErrorKind::invalid_data);
}

// Turns the size precondition of atom(), whose violation aborts the process, into an empty result
// the caller can report.
std::optional<std::vector<uint8_t>> wrapped(std::string_view type, const std::vector<uint8_t>& payload) {
  if (payload.size() > kMaxAtomPayloadBytes) return std::nullopt;
  return atom(type, payload);
}

// Overwrites four bytes in place without a bounds check, so each caller makes sure first that the
// field lies inside the buffer.
void put_be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void put_be64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  put_be32(b, at, static_cast<uint32_t>(v >> 32));
  put_be32(b, at + 4, static_cast<uint32_t>(v));
}

// The atom copied with a duration set: a 32-bit value at `at32` for version 0 (which must fit),
// a 64-bit one at `at64` for version 1.
std::optional<std::vector<uint8_t>> with_duration(std::span<const uint8_t> index, const AtomEntry& a,
                                                  size_t at32, size_t at64, uint64_t duration) {
  std::vector<uint8_t> copy(index.begin() + a.start, index.begin() + a.end);
  // Offsets count from the start of the atom, so byte 8, right after size and type, is the
  // version. Any version other than 1 is handled as the 32-bit form.
  const bool v1 = copy.size() > 8 && copy[8] == 1;
  if (v1) {
    if (copy.size() < at64 + 8) return std::nullopt;
    put_be64(copy, at64, duration);
  } else {
    if (copy.size() < at32 + 4 || duration > kMax32) return std::nullopt;
    put_be32(copy, at32, static_cast<uint32_t>(duration));
  }
  return copy;
}

// ⌈duration × movie timescale ÷ track timescale⌉, or nothing past 64 bits.
std::optional<uint64_t> in_movie_time(uint64_t duration, uint32_t movie_timescale,
                                      uint32_t track_timescale) {
  if (track_timescale == 0) return std::nullopt;
  // A 64-bit duration times a 32-bit timescale needs up to 96 bits, hence the wide product. Adding
  // the divisor less one rounds up: 1001 units at 24000 per second in a movie timescale of 600 are
  // 25.025, which becomes 26.
  const unsigned __int128 product = static_cast<unsigned __int128>(duration) * movie_timescale;
  const unsigned __int128 value = (product + track_timescale - 1) / track_timescale;
  if (value > UINT64_MAX) return std::nullopt;
  return static_cast<uint64_t>(value);
}

// Walks the old sample table in its own order: timing, chunk and size tables are made from
// `tables`, and children without a branch here, such as stsd, are copied byte for byte. `position`
// is where this stbl will start in the output file; only the alignment filler depends on it.
std::optional<std::vector<uint8_t>> stbl_again(std::span<const uint8_t> index, const AtomEntry& a,
                                               const Tables& tables, uint64_t position) {
  const auto children = atoms_in(index, a.start + 8, a.end);
  if (!children) return std::nullopt;
  std::vector<uint8_t> payload;
  bool filler_put = false;
  for (const AtomEntry& c : *children) {
    // Where the next child will land in the output: the stbl start, its 8-byte header and the
    // payload made so far.
    const uint64_t q = position + 8 + payload.size();
    // Old filler goes because new filler is computed below. The others tie properties to samples
    // by number or group, which need not hold for the new sample list; without stss, every sample
    // counts as a sync sample.
    if (c.is("free") || c.is("skip") || c.is("sbgp") || c.is("sgpd") || c.is("sdtp") ||
        c.is("stps") || c.is("stss"))
      continue;
    std::vector<uint8_t> table;
    std::string_view type;
    if (c.is("stts")) {
      if (tables.time_runs.size() > kMax32) return std::nullopt;
      out::be32(table, 0);
      out::be32(table, static_cast<uint32_t>(tables.time_runs.size()));
      for (const auto& [count, delta] : tables.time_runs) {
        out::be32(table, count);
        out::be32(table, delta);
      }
      type = "stts";
    } else if (c.is("stsc")) {
      std::vector<uint8_t> entries;
      uint64_t count = 0;
      std::optional<uint32_t> last;
      for (size_t i = 0; i < tables.chunks.size(); ++i) {
        // An entry governs all chunks up to the next entry's first chunk, so a chunk with the same
        // sample count as the one before adds nothing. Chunks are numbered from 1: sample counts
        // 5, 5, 3 give the entries (1, 5) and (3, 3), each with sample description 1.
        if (last && *last == tables.chunks[i].samples) continue;
        if (i + 1 > kMax32) return std::nullopt;
        out::be32(entries, static_cast<uint32_t>(i + 1));
        out::be32(entries, tables.chunks[i].samples);
        out::be32(entries, 1);
        last = tables.chunks[i].samples;
        ++count;
      }
      out::be32(table, 0);
      out::be32(table, static_cast<uint32_t>(count));
      out::bytes(table, entries);
      type = "stsc";
    } else if (c.is("stsz")) {
      if (tables.sample_count > kMax32) return std::nullopt;
      // A sample size of 0 means the sizes are listed one by one. The list starts 20 bytes into
      // stsz, and the free atom put in front brings that point to a multiple of 8. A chunk offset
      // table that comes later then gets no filler of its own.
      if (tables.sample_size == 0) {
        out::bytes(payload, room_before(q, 20));
        filler_put = true;
      }
      out::be32(table, 0);
      out::be32(table, tables.sample_size);
      out::be32(table, static_cast<uint32_t>(tables.sample_count));
      table.reserve(table.size() + 4 * tables.sizes.size());
      for (uint32_t size : tables.sizes) out::be32(table, size);
      type = "stsz";
    } else if (c.is("stco") || c.is("co64")) {
      if (tables.chunks.size() > kMax32) return std::nullopt;
      // The first offset stands 16 bytes into co64, so the filler aligns that point, unless filler
      // was already placed for the sample sizes.
      if (!filler_put) {
        out::bytes(payload, room_before(q, 16));
        filler_put = true;
      }
      out::be32(table, 0);
      out::be32(table, static_cast<uint32_t>(tables.chunks.size()));
      table.reserve(table.size() + 8 * tables.chunks.size());
      // Offsets are always written in 64 bits, even where the old table was stco. The length of
      // the table then depends on the number of chunks alone, which lets write_file measure the
      // index before it knows the final offsets.
      for (const auto& chunk : tables.chunks) {
        out::be32(table, static_cast<uint32_t>(chunk.offset >> 32));
        out::be32(table, static_cast<uint32_t>(chunk.offset));
      }
      type = "co64";
    } else {
      payload.insert(payload.end(), index.begin() + c.start, index.begin() + c.end);
      continue;
    }
    auto made = wrapped(type, table);
    if (!made) return std::nullopt;
    out::bytes(payload, *made);
  }
  return wrapped("stbl", payload);
}

}  // namespace

void Tables::add_time(uint64_t samples, uint32_t delta) {
  // Totals stop at UINT64_MAX instead of wrapping. Such a sample count is later refused when stsz
  // is written, since it does not fit 32 bits.
  sample_count = bounded::checked_add(sample_count, samples).value_or(UINT64_MAX);
  duration = bounded::checked_add(duration, bounded::checked_mul(samples, delta).value_or(UINT64_MAX))
                 .value_or(UINT64_MAX);
  while (samples > 0) {
    // The last run grows while the delta stays the same and its 32-bit count has room; otherwise a
    // new run opens. Ten samples and then five more, all of delta 1001, make one run of 15.
    if (time_runs.empty() || time_runs.back().second != delta || time_runs.back().first == kMax32)
      time_runs.emplace_back(0, delta);
    const uint64_t room = kMax32 - time_runs.back().first;
    const uint64_t taken = std::min(room, samples);
    time_runs.back().first += static_cast<uint32_t>(taken);
    samples -= taken;
  }
}

// Makes a free atom of 8 to 15 bytes which, written at `position`, puts the data after the next
// atom's `header` bytes on a multiple of 8. For position 100 and header 16, p is 4: the filler
// takes 12 bytes, and the data starts at 128. An aligned position still gets the bare 8-byte atom.
std::vector<uint8_t> room_before(uint64_t position, uint64_t header) {
  // p = (−(Q + 8) − h) mod 8, in unsigned arithmetic modulo 2^64 (a multiple of 8).
  const uint64_t p = (0 - (position + 8) - header) % 8;
  std::vector<uint8_t> filler(8 + p, 0);
  put_be32(filler, 0, static_cast<uint32_t>(8 + p));
  std::memcpy(filler.data() + 4, "free", 4);
  return filler;
}

// Recurses through trak, mdia and minf down to the sample table, and rebuilds each container
// around its new children so that its size follows theirs. Atoms without a rule here are copied
// unchanged.
std::optional<std::vector<uint8_t>> again(std::span<const uint8_t> index, const AtomEntry& a,
                                          const Tables& tables, uint64_t movie_duration,
                                          uint64_t position) {
  // The two numbers are the places of the duration field in versions 0 and 1. A tkhd duration is
  // in the movie's timescale, while mdhd below takes the track's own units.
  if (a.is("tkhd")) return with_duration(index, a, 28, 36, movie_duration);
  if (a.is("mdhd")) return with_duration(index, a, 24, 32, tables.duration);
  if (a.is("stbl")) return stbl_again(index, a, tables, position);
  if (a.is("trak") || a.is("mdia") || a.is("minf")) {
    const auto children = atoms_in(index, a.start + 8, a.end);
    if (!children) return std::nullopt;
    std::vector<uint8_t> payload;
    for (const AtomEntry& c : *children) {
      // Each child is told its final place in the file, because filler deep inside it is computed
      // from absolute positions.
      auto made = again(index, c, tables, movie_duration, position + 8 + payload.size());
      if (!made) return std::nullopt;
      out::bytes(payload, *made);
    }
    return wrapped(std::string_view(a.type.data(), 4), payload);
  }
  return std::vector<uint8_t>(index.begin() + a.start, index.begin() + a.end);
}

common::Result<std::vector<uint8_t>> movie_again(const Head& head, std::span<const Tables> tables,
                                                 uint64_t position) {
  const std::span<const uint8_t> index = head.index;
  // The index is the whole moov atom, so its children begin after the 8-byte header; an index
  // shorter than that fails here.
  const auto children = atoms_in(index, 8, index.size());
  if (!children) return Error("the index does not read", ErrorKind::invalid_data);
  // Tables and tracks are paired by position: tables[i] describes head.tracks[i].
  if (tables.size() != head.tracks.size()) return cannot_write_again();
  std::vector<uint64_t> durations;
  uint64_t movie = 0;
  for (size_t i = 0; i < head.tracks.size(); ++i) {
    const auto d = in_movie_time(tables[i].duration, head.movie_timescale, head.tracks[i].timescale);
    if (!d) return cannot_write_again();
    durations.push_back(*d);
    // The movie lasts as long as its longest track.
    movie = std::max(movie, *d);
  }
  std::vector<uint8_t> payload;
  for (const AtomEntry& c : *children) {
    const uint64_t at = position + 8 + payload.size();
    if (c.is("mvhd")) {
      auto made = with_duration(index, c, 24, 32, movie);
      if (!made) return cannot_write_again();
      out::bytes(payload, *made);
      continue;
    }
    if (c.is("trak")) {
      // A trak is recognized by its exact byte range in the index. One that matches no known track
      // falls through and is copied as it stands.
      const auto track = std::find_if(head.tracks.begin(), head.tracks.end(), [&](const Track& t) {
        return t.trak_start == c.start && t.trak_end == c.end;
      });
      if (track != head.tracks.end()) {
        const size_t i = static_cast<size_t>(track - head.tracks.begin());
        auto made = again(index, c, tables[i], durations[i], at);
        if (!made) return cannot_write_again();
        out::bytes(payload, *made);
        continue;
      }
    }
    payload.insert(payload.end(), index.begin() + c.start, index.begin() + c.end);
  }
  if (payload.size() > kMaxAtomPayloadBytes)
    return Error("the index is larger than an index can be", ErrorKind::limit_exceeded);
  return atom("moov", payload);
}

namespace layout {

uint64_t length_of(const MediaPiece& piece) {
  // std::visit needs a call for every alternative, so a new kind of piece does not compile until
  // its length is given here.
  struct {
    uint64_t operator()(const std::vector<uint8_t>& b) const { return b.size(); }
    uint64_t operator()(const SourceStretch& s) const { return s.length; }
    uint64_t operator()(const Zeros& z) const { return z.length; }
    uint64_t operator()(const Repeat& r) const { return r.unit * r.count; }
    uint64_t operator()(const Counting& c) const { return 4 * c.count; }
  } visit;
  return std::visit(visit, piece);
}

// Drops empty pieces, which also keeps a repeat with a unit of 0 from reaching the division in
// write_piece. Source stretches that adjoin become one: offset 100, length 50 followed by offset
// 150, length 30 gives offset 100, length 80. If a sum would overflow, the pieces stay separate.
void add(std::vector<MediaPiece>& media, MediaPiece piece) {
  if (length_of(piece) == 0) return;
  if (const auto* stretch = std::get_if<SourceStretch>(&piece); stretch && !media.empty()) {
    if (auto* last = std::get_if<SourceStretch>(&media.back())) {
      const auto end = bounded::checked_add(last->offset, last->length);
      const auto merged = bounded::checked_add(last->length, stretch->length);
      if (end && *end == stretch->offset && merged) {
        last->length = *merged;
        return;
      }
    }
  }
  media.push_back(std::move(piece));
}

namespace {

common::Status write_piece(Hashing& out, const source::ReadAt& source, const MediaPiece& piece,
                           std::span<uint8_t> buffer) {
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&piece)) return out.write_all(*bytes);
  if (const auto* stretch = std::get_if<SourceStretch>(&piece))
    return out.piece(source, *stretch, buffer);
  if (const auto* zeros = std::get_if<Zeros>(&piece)) return out.write_zeros(zeros->length);
  if (const auto* repeat = std::get_if<Repeat>(&piece)) {
    // A unit that does not fit the buffer is read from the source again for each repetition.
    if (repeat->unit > buffer.size()) {
      for (uint64_t i = 0; i < repeat->count; ++i)
        TRY(out.copy(source, repeat->offset, repeat->unit, buffer));
      return common::ok();
    }
    // One read of the unit, laid down as often as the buffer holds it, written in full buffers.
    const size_t unit = static_cast<size_t>(repeat->unit);
    auto read = source.read_exact_at(repeat->offset, buffer.first(unit));
    if (!read.ok())
      return std::move(read).error().context("reading the source at 0x" + hex_of(repeat->offset));
    // With a 100-byte buffer and a 30-byte unit, three copies fit, and seven repetitions go out as
    // 3, 3 and 1. Copy 0 is the one just read, so the filling starts at 1.
    const size_t per_buffer = buffer.size() / unit;
    for (size_t i = 1; i < per_buffer; ++i) std::memcpy(buffer.data() + i * unit, buffer.data(), unit);
    for (uint64_t left = repeat->count; left > 0;) {
      const uint64_t n = std::min<uint64_t>(left, per_buffer);
      TRY(out.write_all(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n) * unit)));
      left -= n;
    }
    return common::ok();
  }
  const Counting& counting = std::get<Counting>(piece);
  // The value runs on from one buffer to the next, so the numbers stay consecutive: first 5 and
  // count 3 give 5, 6, 7 as big-endian 32-bit words.
  uint32_t value = counting.first;
  for (uint64_t left = counting.count; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, buffer.size() / 4));
    for (size_t i = 0; i < n; ++i, ++value) {
      buffer[4 * i] = static_cast<uint8_t>(value >> 24);
      buffer[4 * i + 1] = static_cast<uint8_t>(value >> 16);
      buffer[4 * i + 2] = static_cast<uint8_t>(value >> 8);
      buffer[4 * i + 3] = static_cast<uint8_t>(value);
    }
    TRY(out.write_all(std::span<const uint8_t>(buffer.data(), 4 * n)));
    left -= n;
  }
  return common::ok();
}

}  // namespace

// Builds the index twice: once to learn its length, which decides where the media can start, and
// again with the chunk offsets moved there. On entry the offsets count from the first media byte.
// They are changed in place, so the same tables must not be passed in a second time.
common::Result<output::Written> write_file(const Head& head, std::vector<Tables>& tables,
                                           const std::vector<MediaPiece>& media,
                                           uint64_t media_length, uint64_t stretch_start,
                                           const source::ReadAt& source,
                                           std::optional<uint64_t> ceiling, output::Sink& sink) {
  const uint64_t type_length = head.file_type.size();
  const std::vector<uint8_t> first = TRY(movie_again(head, tables, type_length));
  const uint64_t uuid_length = head.from_reference ? 0 : head.uuids.size();
  // The earliest place for the first media byte, with 16 bytes reserved for an mdat header that
  // carries a 64-bit size.
  const uint64_t p0 = type_length + first.size() + uuid_length + 16;
  uint64_t p = p0 + 8;
  if (!head.from_reference) {
    // Where the media began in the recording, kept when the filler can say the distance.
    const uint64_t m = head.media_start - std::min(head.media_start, stretch_start);
    // A free atom takes at least 8 bytes, so the media starts at p0 itself or from p0 + 8 on. With
    // p0 = 1000, an m of 1000 needs no filler and 1500 gets a 500-byte free atom, while 1004 or
    // 900 cannot be met and leaves p at 1008.
    if (m == p0)
      p = p0;
    else if (m >= p0 + 8 && m - p0 <= kMax32)
      p = m;
  }
  for (Tables& t : tables)
    for (Tables::Chunk& chunk : t.chunks) {
      const auto moved = bounded::checked_add(chunk.offset, p);
      if (!moved) return cannot_write_again();
      chunk.offset = *moved;
    }
  const std::vector<uint8_t> index = TRY(movie_again(head, tables, type_length));
  // The start p was derived from the first length, so an index of another length would make every
  // chunk offset wrong.
  if (index.size() != first.size())
    return Error("the index changed its size while it was written", ErrorKind::invalid_data);
  const auto total = bounded::checked_add(p, media_length);
  if (!total)
    return Error("the rebuilt recording would be larger than a file can be", ErrorKind::overflow);
  // The size is settled and checked before the sink receives its first byte.
  TRY(check_ceiling(*total, ceiling));

  Hashing out(sink, *total);
  TRY(out.write_all(head.file_type));
  TRY(out.write_all(index));
  if (!head.from_reference) TRY(out.write_all(head.uuids));
  if (p != p0) {
    std::vector<uint8_t> filler;
    // The distance is 8 up to the 32-bit maximum, so it fits the size field. At exactly 8 the atom
    // is only its header and no zeros follow.
    out::be32(filler, static_cast<uint32_t>(p - p0));
    out::text(filler, "free");
    TRY(out.write_all(filler));
    TRY(out.write_zeros(p - p0 - 8));
  }
  std::vector<uint8_t> media_header;
  // A size of 1 says that the real size follows the type as 64 bits. It includes these 16 header
  // bytes, and the sum cannot wrap because p, at least 16, was already added to the media length
  // without overflow.
  out::be32(media_header, 1);
  out::text(media_header, "mdat");
  out::be32(media_header, static_cast<uint32_t>((media_length + 16) >> 32));
  out::be32(media_header, static_cast<uint32_t>(media_length + 16));
  TRY(out.write_all(media_header));
  std::vector<uint8_t> buffer(kCopyBufferBytes, 0);
  // The pieces must add up to media_length, which is already fixed in the mdat size and in the
  // total given to the writer. They share one buffer, as each piece is written out before the next
  // begins.
  for (const MediaPiece& piece : media) TRY(write_piece(out, source, piece, buffer));
  return out.finish();
}

}  // namespace layout

}  // namespace crm_rebuild
