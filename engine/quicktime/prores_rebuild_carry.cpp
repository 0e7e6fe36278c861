// Writing a rebuilt recording that carries the other tracks of its own index: the pictures and
// every carried chunk in source order, sound in damaged stretches silenced, and the index
// written again with the new positions.
#include <algorithm>
#include <utility>

#include "engine/quicktime/prores_rebuild.h"

namespace prores_rebuild {

using common::Error;
using common::ErrorKind;
using common::Result;
using quicktime_index::CarriedTrack;

namespace {

constexpr uint64_t k2to32 = uint64_t{1} << 32;
constexpr uint32_t kPicture = UINT32_MAX;

Error too_large() { return Error("the rebuilt recording is larger than a file can be", ErrorKind::overflow); }

// The source's own file type atom when it is there whole and of a sensible size.
std::optional<Bytes> own_file_type(const Region& region) {
  if (region.length < 8) return std::nullopt;
  uint8_t head[8];
  if (!region.read_exact_at(0, head).ok()) return std::nullopt;
  const uint32_t size = uint32_t{head[0]} << 24 | uint32_t{head[1]} << 16 | uint32_t{head[2]} << 8 | head[3];
  if (!std::equal(head + 4, head + 8, "ftyp") || size < 8 || size > 4'096 || size > region.length)
    return std::nullopt;
  Bytes atom(size);
  if (!region.read_exact_at(0, atom).ok()) return std::nullopt;
  return atom;
}

// The bytes [start, end) shares with [from, to).
uint64_t shared(const DamagedRange& r, uint64_t from, uint64_t to) {
  const uint64_t a = std::max(r.start, from), b = std::min(r.end, to);
  return b > a ? b - a : 0;
}

// A piece copying [offset, offset + length), joined to the piece before when that one copies
// the bytes just before.
void add_source(std::vector<Piece>& pieces, uint64_t offset, uint64_t length) {
  if (!pieces.empty())
    if (auto* last = std::get_if<Piece::Source>(&pieces.back().value); last && last->offset + last->length == offset) {
      last->length += length;
      return;
    }
  pieces.push_back(Piece::source(offset, length));
}

struct Event {
  uint64_t position = 0;
  uint32_t track = kPicture;  // the carried track, or kPicture
  uint32_t index = 0;         // the planned sample, or the track's chunk
};

}  // namespace

DamagedRanges::DamagedRanges(std::span<const DamagedRange> ranges) : sorted_(ranges.begin(), ranges.end()) {
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const DamagedRange& a, const DamagedRange& b) { return a.start < b.start; });
  ends_so_far_.reserve(sorted_.size());
  uint64_t most = 0;
  for (const DamagedRange& r : sorted_) ends_so_far_.push_back(most = std::max(most, r.end));
}

std::pair<size_t, size_t> DamagedRanges::around(uint64_t start, uint64_t end) const {
  // Ranges from `last` on start at or after `end`; those before `first` all end by `start`.
  const size_t last = static_cast<size_t>(
      std::lower_bound(sorted_.begin(), sorted_.end(), end, [](const DamagedRange& r, uint64_t v) { return r.start < v; }) -
      sorted_.begin());
  const size_t first = static_cast<size_t>(std::upper_bound(ends_so_far_.begin(), ends_so_far_.end(), start) -
                                           ends_so_far_.begin());
  return {std::min(first, last), last};
}

Bytes silent_aac_frame(uint32_t bytes, uint8_t channels) {
  Bytes out(bytes, 0);
  const uint64_t total = uint64_t{bytes} * 8;
  uint64_t position = 0;
  const auto put = [&](uint32_t value, int count) {
    for (int k = count - 1; k >= 0; --k, ++position)
      if (position < total && ((value >> k) & 1)) out[position / 8] |= static_cast<uint8_t>(0x80 >> (position % 8));
  };
  // A single or pair channel element whose spectral data is all zero.
  static constexpr uint8_t kMono[] = {0x01, 0x18, 0x20};
  static constexpr uint8_t kStereo[] = {0x21, 0x10, 0x04, 0x60, 0x8C};
  const std::span<const uint8_t> element = channels == 1 ? std::span<const uint8_t>(kMono) : std::span<const uint8_t>(kStereo);
  std::copy_n(element.begin(), std::min<size_t>(element.size(), out.size()), out.begin());
  position = channels == 1 ? 29 : 43;
  // Fill elements take the room left, so that the frame keeps the size the index states.
  while (position + 10 <= total) {
    const uint64_t r = total - position;
    put(0b110, 3);
    uint64_t count = 0;
    if (r < 138) {
      count = std::min<uint64_t>((r - 10) / 8, 14);
      put(static_cast<uint32_t>(count), 4);
    } else {
      count = std::min<uint64_t>((r - 18) / 8, 269);
      put(0b1111, 4);
      put(static_cast<uint32_t>(count - 14), 8);
    }
    for (uint64_t k = 0; k < count; ++k) put(k == 0 ? 0x00 : 0xA5, 8);
  }
  put(0b111, 3);
  return out;
}

CarriedChunk carried_pieces(const CarriedTrack& track, size_t chunk, uint64_t s, uint64_t n,
                            const DamagedRanges& damaged) {
  CarriedChunk out;
  const uint64_t e = s + n;
  const std::span<const DamagedRange> ranges = damaged.sorted();
  const auto [lo, hi] = damaged.around(s, e);
  bool touched = false;
  for (size_t i = lo; i < hi && !touched; ++i) touched = shared(ranges[i], s, e) > 0;
  if (!touched) {
    out.pieces.push_back(Piece::source(s, n));
    return out;
  }

  if (track.bytes_per_frame) {
    // Damaged stretches widened to whole sample frames counted from the chunk's start.
    const uint64_t b = *track.bytes_per_frame;
    uint64_t u = s;
    for (size_t i = lo; i < hi; ++i) {
      const DamagedRange& r = ranges[i];
      if (r.end <= u || r.start >= e) continue;
      const uint64_t a = s + (std::max(u, r.start) - s) / b * b;
      const uint64_t reach = std::min(r.end, e) - s;
      const uint64_t z = s + std::min(reach / b * b + (reach % b != 0 ? b : 0), n);
      if (a > u) out.pieces.push_back(Piece::source(u, a - u));
      u = std::max(u, a);
      out.pieces.push_back(Piece::zeros(z - u));
      out.silenced += z - u;
      u = z;
    }
    if (u < e) out.pieces.push_back(Piece::source(u, e - u));
    return out;
  }

  if (track.silent && chunk < track.silent->chunk_count()) {
    const std::span<const uint32_t> frames = track.silent->frames(chunk);
    uint64_t sum = 0;
    for (uint32_t f : frames) sum += f;  // at most 16,000,000 frames of 32 bits
    if (sum == n) {
      const uint8_t channels = track.silent->channels;
      const uint32_t shortest = channels == 1 ? 4 : 6;
      uint64_t p = s;
      for (uint32_t f : frames) {
        // Only whether any range touches the frame, and at most its size, matter.
        uint64_t overlap = 0;
        const auto [flo, fhi] = damaged.around(p, p + f);
        for (size_t i = flo; i < fhi && overlap < f; ++i) overlap += shared(ranges[i], p, p + f);
        if (overlap == 0 || f < shortest || f > quicktime_index::kMaxSilencedFrameBytes) {
          add_source(out.pieces, p, f);
          out.suspect += std::min<uint64_t>(f, overlap);
        } else {
          out.pieces.push_back(Piece::held(silent_aac_frame(f, channels)));
          out.silenced += f;
        }
        p += f;
      }
      if (out.silenced == 0) out.pieces = {Piece::source(s, n)};
      return out;
    }
  }

  // Carried as it is: the damaged bytes, each counted once.
  out.pieces.push_back(Piece::source(s, n));
  uint64_t covered_to = s;
  for (size_t i = lo; i < hi; ++i) {
    const DamagedRange& r = ranges[i];
    const uint64_t a = std::max(r.start, covered_to), b = std::min(r.end, e);
    if (b > a) out.suspect += b - a;
    covered_to = std::max(covered_to, b);
  }
  return out;
}

Result<Written> write_with_other_tracks(const Region& region, std::span<const PlannedSample> samples,
                                        std::span<const uint64_t> sample_positions,
                                        std::span<const DamagedRange> damaged,
                                        const quicktime_index::MovieIndex& index,
                                        const std::optional<quicktime_index::Retimed>& retimed,
                                        std::optional<uint64_t> limit, output::Sink& sink, const Progress& progress) {
  if (sample_positions.size() != samples.size())
    return Error("the sample positions are not one per planned sample", ErrorKind::invalid_input);
  if (samples.size() > UINT32_MAX) return Error("too many frames", ErrorKind::invalid_input);
  const DamagedRanges ranges(damaged);
  const Bytes ftyp = own_file_type(region).value_or(Bytes(kFileType.begin(), kFileType.end()));
  const std::vector<CarriedTrack>& tracks = index.tracks;

  // Everything in source order; at one position a picture first, chunks in track and table
  // order (the stable sort keeps the order they are listed in).
  std::vector<Event> events;
  size_t chunk_count = 0;
  for (const CarriedTrack& t : tracks) chunk_count += t.chunks.size();
  events.reserve(samples.size() + chunk_count);
  for (size_t k = 0; k < samples.size(); ++k)
    if (!samples[k].pieces.empty()) events.push_back({sample_positions[k], kPicture, static_cast<uint32_t>(k)});
  for (size_t t = 0; t < tracks.size(); ++t)
    for (size_t c = 0; c < tracks[t].chunks.size(); ++c) {
      uint64_t at = 0;
      if (__builtin_add_overflow(tracks[t].chunks[c].offset, region.base, &at)) return too_large();
      events.push_back({at, static_cast<uint32_t>(t), static_cast<uint32_t>(c)});
    }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.position < b.position; });

  // Place everything.
  std::vector<std::vector<uint64_t>> chunk_offsets(tracks.size());
  std::vector<OtherTrack> others;
  for (size_t t = 0; t < tracks.size(); ++t) {
    chunk_offsets[t].reserve(tracks[t].chunks.size());
    others.push_back({tracks[t].handler, tracks[t].codec, tracks[t].chunks.size(), 0, 0, 0,
                      tracks[t].bytes_per_frame.has_value(), tracks[t].dropped_bytes});
  }
  std::vector<TableEntry> table(samples.size());
  const uint64_t media_start = ftyp.size() + 16;
  uint64_t q = media_start;
  for (const Event& ev : events) {
    if (ev.track == kPicture) {
      const PlannedSample& sample = samples[ev.index];
      if (sample.size >= k2to32) return Error("a frame is larger than an index can state", ErrorKind::invalid_input);
      table[ev.index] = {q, static_cast<uint32_t>(sample.size)};
      for (const Piece& p : sample.pieces)
        if (__builtin_add_overflow(q, p.length(), &q)) return too_large();
    } else {
      const uint64_t size = tracks[ev.track].chunks[ev.index].size;
      chunk_offsets[ev.track].push_back(q);
      others[ev.track].bytes += size;
      if (__builtin_add_overflow(q, size, &q)) return too_large();
    }
  }
  TRY(resolve_shown_again(samples, table));
  for (size_t t = 0; t < tracks.size(); ++t)
    if (chunk_offsets[t].size() != tracks[t].chunks.size())
      return Error("the chunks placed are not the chunks of the index", ErrorKind::invalid_input);

  // The index again: the picture trak with its new tables, every carried trak with its new
  // chunk offsets, everything else as it was.
  Bytes moov(8, 0);
  const quicktime_index::Retimed* timing = retimed ? &*retimed : nullptr;
  size_t next_track = 0;
  for (size_t p = 0; p < index.moov.children.size(); ++p) {
    const container::Atom& atom = index.moov.children[p];
    Bytes written;
    if (p == index.picture) {
      written = TRY(quicktime_index::again(region, atom, {quicktime_index::Placement::Picture{table, timing}}));
    } else if (next_track < tracks.size() && tracks[next_track].position == p) {
      const CarriedTrack& t = tracks[next_track];
      written = TRY(quicktime_index::again(
          region, atom, {quicktime_index::Placement::Carried{chunk_offsets[next_track], t.cut}}));
      ++next_track;
    } else {
      written = TRY(quicktime_index::verbatim(region, atom));
    }
    moov.insert(moov.end(), written.begin(), written.end());
    if (moov.size() - 8 >= k2to32 - 8) return Error("an atom of the index grew too large", ErrorKind::invalid_input);
  }
  const uint32_t moov_size = static_cast<uint32_t>(moov.size());
  for (int k = 0; k < 4; ++k) moov[k] = static_cast<uint8_t>(moov_size >> (24 - 8 * k));
  std::copy_n("moov", 4, moov.begin() + 4);
  table = {};
  chunk_offsets = {};

  uint64_t total = 0;
  if (__builtin_add_overflow(q, uint64_t{moov.size()}, &total)) return too_large();
  TRY(crm_rebuild::check_ceiling(total, limit));

  Hashing hashing(sink, total);
  TRY(hashing.write_all(ftyp));
  TRY(hashing.write_all(media_data_header(q - media_start)));
  // Pictures and chunks mostly follow one another in the source as in the output: stretches
  // that continue the one before are copied together (Hashing::queue_copy), not one small read
  // per piece, and reading, hashing and writing overlap.
  const auto put = [&](const Piece& piece) { return write_piece(hashing, region.source, piece); };
  for (const Event& ev : events) {
    if (ev.track == kPicture) {
      for (const Piece& piece : samples[ev.index].pieces) TRY(put(piece));
    } else {
      const CarriedTrack& t = tracks[ev.track];
      const quicktime_index::Chunk& chunk = t.chunks[ev.index];
      const CarriedChunk pieces = carried_pieces(t, ev.index, chunk.offset + region.base, chunk.size, ranges);
      for (const Piece& piece : pieces.pieces) TRY(put(piece));
      others[ev.track].silenced_bytes += pieces.silenced;
      others[ev.track].suspect_bytes += pieces.suspect;
    }
    // Bytes written and those waiting to be copied.
    if (progress) progress(hashing.written() + hashing.queued(), total);
  }
  TRY(hashing.write_all(moov));
  const output::Written written = TRY(hashing.finish());
  if (progress) progress(total, total);
  return Written{written.sha256, written.bytes, std::move(others)};
}

std::optional<std::string> dropped_note(const OtherTrack& track) {
  if (track.dropped_bytes == 0) return std::nullopt;
  // The codec is the recording's own four bytes: only printable ones reach the text.
  std::string name = track.codec.empty() ? track.handler : track.codec;
  for (char& c : name)
    if (c < 0x20 || c > 0x7E) c = '?';
  return "The file ends before the media its own index lists: " + std::to_string(track.dropped_bytes) +
         " bytes of the " + name + " track are gone and were left out, " + std::to_string(track.bytes) +
         " bytes of it were kept.";
}

}  // namespace prores_rebuild
