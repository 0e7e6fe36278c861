// Taking a recording's own movie index apart: its carried tracks, their chunks and what is
// known of their sound. Hostile bytes: every payload is bounded before it is read, every count
// is checked against the bytes that hold it before anything is sized by it, every loop steps
// through a payload it cannot leave.
#include <algorithm>
#include <utility>

#include "common/bounded.h"
#include "common/json.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/quicktime/quicktime_index.h"

namespace prores_rebuild {

// Decodes a recording's moov atom into a MovieIndex that a later rewrite can work from.
// MovieIndex::read parses the atom tree, finds the picture trak by its offset and hands the other
// traks to carried_track, which turns their sample tables into byte ranges. Beneath them, payload
// and descriptor do the bounded reading, and a Region confines it to one stretch of the source, so
// offsets here count from the region's start. Tables that do not agree give an empty optional,
// while a failure of the atom parser is passed on as an error. The check for overlaps runs last
// because it needs the chunks of all carried tracks together.
common::Status Region::read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const {
  // The end is tested in region terms before the base is added. With a length of 100, four bytes
  // at offset 96 end at exactly 100 and pass; five bytes are refused.
  uint64_t end = 0, at = 0;
  if (__builtin_add_overflow(offset, uint64_t{buffer.size()}, &end) || end > length ||
      __builtin_add_overflow(base, offset, &at))
    return common::Error("read outside the stretch that holds the recording", common::ErrorKind::invalid_input);
  return source.read_exact_at(at, buffer);
}

// The first match wins and later atoms of the same type are ignored. The pointer leads into the
// caller's atoms, so it lasts only as long as they do; null means no match.
const container::Atom* child(std::span<const container::Atom> children, std::string_view type) {
  for (const container::Atom& a : children)
    if (container::has_type(a, type)) return &a;
  return nullptr;
}

}  // namespace prores_rebuild

namespace quicktime_index {

using common::Result;
using container::Atom;
using prores_rebuild::child;
using prores_rebuild::Region;

namespace {

// The deepest atom read here is a sample entry, at moov/trak/mdia/minf/stbl/stsd/entry, seven
// levels down.
constexpr uint64_t kMaxDepth = 8;
constexpr uint64_t kMaxAtoms = 100'000;
constexpr uint64_t kHeaderLimit = 4'096;
// A larger sample entry does not refuse its track: the entry is left empty, and the codec, PCM
// frame size and silent frames stay unknown.
constexpr uint64_t kMaxEntryBytes = 65'536;

// Complete, and its children fill it exactly.
bool whole(const Atom& atom) {
  if (atom.status != container::AtomStatus::complete) return false;
  // The rewrite builds these containers again from their children alone, so bytes that belong to
  // no child would be lost. With a header of 8 and children of 100 and 20, only an atom of 128
  // bytes is whole.
  uint64_t sum = atom.header_size;
  for (const Atom& c : atom.children)
    if (__builtin_add_overflow(sum, c.observed_size, &sum)) return false;
  return sum == atom.observed_size;
}

std::string text_of(std::span<const uint8_t> bytes) {
  return json::lossy_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The entry is taken with its header, so the format code follows the 32-bit size. The
// four-iterator std::equal also compares lengths, so a format that is not four characters never
// matches.
bool format_is(std::span<const uint8_t> entry, std::string_view format) {
  return entry.size() >= 8 && std::equal(entry.begin() + 4, entry.begin() + 8, format.begin(), format.end());
}

// The sound formats whose samples are whole PCM frames.
bool uncompressed(std::span<const uint8_t> entry) {
  for (std::string_view f : {"lpcm", "sowt", "twos", "in24", "in32", "fl32", "fl64", "raw ", "NONE"})
    if (format_is(entry, f)) return true;
  return false;
}

// Field positions count from the start of the entry, header included. The plain rule is channels
// times bytes per sample, rounded up: 2 channels of 24 bits give 2 * 3 = 6. Versions 1 and 2 carry
// a size of their own, which takes precedence unless it is zero. An empty result makes
// carried_track rely on stsz instead.
std::optional<uint32_t> pcm_frame_bytes(std::span<const uint8_t> entry) {
  if (entry.size() < 28 || !uncompressed(entry)) return std::nullopt;
  uint32_t b = uint32_t{bounded::be16(entry, 24)} * ((uint32_t{bounded::be16(entry, 26)} + 7) / 8);
  const uint16_t version = bounded::be16(entry, 16);
  if (version == 1 && entry.size() >= 48 && bounded::be32(entry, 44) != 0) b = bounded::be32(entry, 44);
  if (version == 2 && entry.size() >= 68 && bounded::be32(entry, 64) != 0) b = bounded::be32(entry, 64);
  if (b == 0) return std::nullopt;
  return b;
}

// The channel configuration of an AAC low complexity entry with 1,024-sample frames, mono or
// stereo: the only sound whose damaged frames are replaced by silent ones.
std::optional<uint8_t> aac_channels(std::span<const uint8_t> entry) {
  // The atom is found by searching for its type, wherever it lies inside the entry. Adding 8 steps
  // over the type and the version and flags, to the first descriptor.
  static constexpr std::string_view kEsds = "esds";
  const auto found = std::search(entry.begin(), entry.end(), kEsds.begin(), kEsds.end());
  if (found == entry.end()) return std::nullopt;
  size_t cursor = static_cast<size_t>(found - entry.begin()) + 8;
  const auto es = descriptor(entry, cursor);
  // An ES descriptor, tag 3, opens with a two-byte id and a flags byte, hence the three bytes
  // required.
  if (!es || es->tag != 3 || es->end - es->start < 3) return std::nullopt;
  const uint8_t flags = entry[es->start + 2];
  cursor = es->start + 3;
  // Each flag announces an optional field before the decoder configuration: two bytes, then a
  // length-prefixed string, then two more bytes. The cursor may pass the end here, since
  // descriptor refuses a cursor outside the entry.
  if (flags & 0x80) cursor += 2;
  if (flags & 0x40) {
    if (cursor >= entry.size()) return std::nullopt;
    cursor += 1 + size_t{entry[cursor]};
  }
  if (flags & 0x20) cursor += 2;
  const auto config = descriptor(entry, cursor);
  if (!config || config->tag != 4 || config->end == config->start || entry[config->start] != 0x40)
    return std::nullopt;
  // Thirteen bytes of fixed fields come before the nested descriptor that holds the audio
  // configuration.
  cursor = config->start + 13;
  const auto specific = descriptor(entry, cursor);
  if (!specific || specific->tag != 5 || specific->end - specific->start < 2) return std::nullopt;
  // From the top the bits are five of object type, four of rate index, four of channels, then the
  // frame length flag. For 0x1190 the mask leaves 0x1000, which is object type 2 with 1,024-sample
  // frames; the rate index is 3 and the channels are 2. Rate index 15 is refused because an
  // explicit rate then follows and moves the channel bits.
  const uint16_t v = bounded::be16(entry, specific->start);
  const uint8_t channels = (v >> 3) & 0xF;
  if ((v & 0xF804) != 0x1000 || ((v >> 7) & 0xF) == 15 || (channels != 1 && channels != 2)) return std::nullopt;
  return channels;
}

// One carried track from its mdia and stbl, or nothing when its tables do not hold. Chunks
// are checked against the region's end here: see the top of quicktime_index.h.
std::optional<CarriedTrack> carried_track(const Region& region, const Atom& mdia, const Atom& stbl,
                                          uint64_t position) {
  // A missing or short hdlr leaves the handler empty, and the track is then carried without being
  // treated as sound.
  CarriedTrack t;
  t.position = position;
  if (const Atom* hdlr = child(mdia.children, "hdlr"))
    if (auto p = payload(region, *hdlr, kHeaderLimit); p && p->size() >= 12)
      t.handler = text_of(std::span<const uint8_t>(*p).subspan(8, 4));

  Bytes entry;
  // Only the first sample description is looked at. If it cannot be read the entry is emptied, so
  // the later checks on its size fail quietly instead of using partial bytes.
  if (const Atom* stsd = child(stbl.children, "stsd"); stsd && !stsd->children.empty()) {
    const Atom& e = stsd->children.front();
    if (e.observed_size <= kMaxEntryBytes) {
      entry.resize(static_cast<size_t>(e.observed_size));
      if (!region.read_exact_at(e.offset, entry).ok()) entry.clear();
    }
  }
  const bool sound = t.handler == "soun";
  if (sound) t.bytes_per_frame = pcm_frame_bytes(entry);

  std::optional<Bytes> offsets;
  bool wide = false;
  if (const Atom* stco = child(stbl.children, "stco")) offsets = payload(region, *stco, kMaxIndexBytes);
  // co64 is tried when stco is absent and also when its payload could not be read; from here on
  // the entry width follows the table that was used.
  if (!offsets) {
    if (const Atom* co64 = child(stbl.children, "co64")) offsets = payload(region, *co64, kMaxIndexBytes);
    wide = true;
  }
  if (!offsets || offsets->size() < 8) return std::nullopt;
  const uint64_t n = bounded::be32(*offsets, 4);
  const uint64_t width = wide ? 8 : 4;
  // Dividing the bytes held avoids multiplying a count taken from the file. A payload of 48 bytes
  // holds at most (48 - 8) / 4 = 10 narrow offsets.
  if (n > kMaxChunks || n > (offsets->size() - 8) / width) return std::nullopt;

  // The frame sizes are kept only for sound that may become silent frames.
  const bool keep_sizes = sound && format_is(entry, "mp4a");
  SilentFrames lists;
  // A track without chunks needs no size or chunk tables, so their absence counts against it only
  // when there are offsets.
  if (n > 0) {
    const auto stsz = child(stbl.children, "stsz") ? payload(region, *child(stbl.children, "stsz"), kMaxIndexBytes)
                                                   : std::nullopt;
    const auto stsc = child(stbl.children, "stsc") ? payload(region, *child(stbl.children, "stsc"), kMaxIndexBytes)
                                                   : std::nullopt;
    if (!stsz || !stsc || stsz->size() < 8 || stsc->size() < 8) return std::nullopt;
    std::optional<prores_rebuild::ChunkRuns> runs = prores_rebuild::chunk_runs(*stsc);
    if (!runs || runs->entries.empty()) return std::nullopt;
    const uint32_t constant = bounded::be32(*stsz, 4);
    // Sizes are read one by one only when neither the PCM frame size nor a constant in stsz is
    // known. The PCM frame size wins over whatever stsz states.
    const bool listed = !t.bytes_per_frame && constant == 0;
    const uint64_t unit = t.bytes_per_frame ? *t.bytes_per_frame : constant;
    const uint64_t end_of_region = region.length;
    // The size list starts after the version, the constant and the count. The stated count is not
    // consulted; each read is checked against the payload instead.
    size_t next_size = 12;
    std::optional<uint64_t> cut_at;  // the first chunk the region's end cuts or misses
    uint64_t samples_kept = 0;
    uint32_t last_samples = 0;
    t.chunks.reserve(static_cast<size_t>(n));
    if (keep_sizes && listed) lists.first.reserve(static_cast<size_t>(n) + 1);

    for (uint64_t k = 0; k < n; ++k) {
      const uint32_t samples = runs->samples_in(k + 1);
      // Remembers where this chunk's sizes begin, so they can be taken back if the chunk is cut or
      // dropped.
      const size_t first_size = lists.sizes.size();
      uint64_t size = 0;
      if (!listed) {
        size = samples * unit;  // two 32-bit factors
      } else {
        // Each step needs four more bytes of stsz, so a huge sample count from stsc ends at the
        // payload's end.
        for (uint32_t s = 0; s < samples; ++s) {
          if (!bounded::fits(next_size, 4, stsz->size())) return std::nullopt;
          const uint32_t one = bounded::be32(*stsz, next_size);
          next_size += 4;
          if (__builtin_add_overflow(size, uint64_t{one}, &size)) return std::nullopt;
          if (keep_sizes) lists.sizes.push_back(one);
        }
      }
      const size_t at = static_cast<size_t>(8 + width * k);
      const uint64_t offset = wide ? bounded::be64(*offsets, at) : bounded::be32(*offsets, at);
      uint64_t end = 0;
      if (__builtin_add_overflow(offset, size, &end)) return std::nullopt;

      // Once a chunk has been cut, no later one is kept, even if it would fit.
      if (end <= end_of_region && !cut_at) {
        t.chunks.push_back({offset, size});
        if (keep_sizes && listed) lists.first.push_back(first_size);
        samples_kept += samples;
        last_samples = samples;
        continue;
      }
      if (cut_at) {
        // Past the cut only chunks that lie wholly beyond the end can be dropped; a chunk
        // still inside would leave a gap in the track's own sample numbering.
        if (offset < end_of_region) return std::nullopt;
        t.dropped_bytes += size;
        if (keep_sizes && listed) lists.sizes.resize(first_size);
        continue;
      }
      cut_at = k;
      // The whole samples of the cut chunk that the region still holds.
      const uint64_t room = offset < end_of_region ? end_of_region - offset : 0;
      // With 4-byte frames, a chunk at 90 holding 40 bytes and a region ending at 101, there is
      // room for 11: two frames, 8 bytes, are kept and 32 are counted as dropped.
      uint64_t kept = 0;
      uint32_t whole_samples = 0;
      if (!listed) {
        whole_samples = unit == 0 ? 0 : static_cast<uint32_t>(room / unit);
        kept = whole_samples * unit;
      } else {
        for (size_t s = 0; s < samples; ++s) {
          // next_size has already passed this chunk's sizes, so they are reached by counting back.
          // For three samples and next_size 24 the reads are at 12, 16 and 20.
          const uint32_t one = bounded::be32(*stsz, next_size - 4 * (samples - s));
          if (one > room - kept) break;
          kept += one;
          ++whole_samples;
        }
        if (keep_sizes) lists.sizes.resize(first_size + whole_samples);
      }
      t.dropped_bytes += size - kept;
      // When no whole sample fits, no chunk is added and last_samples still describes the
      // previous, complete chunk.
      if (whole_samples > 0) {
        t.chunks.push_back({offset, kept});
        if (keep_sizes && listed) lists.first.push_back(first_size);
        samples_kept += whole_samples;
        last_samples = whole_samples;
      }
    }
    if (cut_at) t.cut = TrackCut{samples_kept, t.chunks.empty() ? 0 : last_samples};
    // A closing entry, so the sizes of kept chunk k run from first[k] up to first[k + 1], the last
    // chunk included.
    if (keep_sizes && listed) lists.first.push_back(lists.sizes.size());
    // Clearing the lists leaves first empty, which keeps constant-size sound from getting silent
    // frames below.
    if (!listed) lists = {};
  }
  // With chunks, every one must have listed its frames; with none there is nothing to list.
  if (keep_sizes && (n == 0 || !lists.first.empty()))
    if (const auto channels = aac_channels(entry)) {
      lists.channels = *channels;
      t.silent = std::move(lists);
    }
  if (entry.size() >= 8) t.codec = text_of(std::span<const uint8_t>(entry).subspan(4, 4));
  return t;
}

// Every chunk must end at or before the first frame or chunk that begins after it.
bool within_boundaries(const std::vector<CarriedTrack>& tracks, std::span<const uint64_t> frame_offsets,
                       uint64_t region_length) {
  // Picture frames and carried chunks share one list of starts, so a chunk running into either is
  // found.
  std::vector<uint64_t> starts(frame_offsets.begin(), frame_offsets.end());
  for (const CarriedTrack& t : tracks)
    for (const Chunk& c : t.chunks) starts.push_back(c.offset);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (const CarriedTrack& t : tracks)
    for (const Chunk& c : t.chunks) {
      uint64_t end = 0;
      if (__builtin_add_overflow(c.offset, c.size, &end)) return false;
      uint64_t limit = region_length;
      // upper_bound looks for a strictly later start, so a chunk is not limited by its own. With
      // starts 100 and 250, a chunk at 100 may hold 150 bytes but not 151.
      const auto next = std::upper_bound(starts.begin(), starts.end(), c.offset);
      if (next != starts.end()) limit = std::min(limit, *next);
      if (end > limit) return false;
    }
  return true;
}

}  // namespace

// The limit is applied before memory is taken. An atom no larger than its header gives empty
// bytes, not a failure, so callers check the size they need.
std::optional<Bytes> payload(const Region& region, const Atom& atom, uint64_t limit) {
  const uint64_t length = atom.observed_size > atom.header_size ? atom.observed_size - atom.header_size : 0;
  if (length > limit) return std::nullopt;
  uint64_t start = 0;
  if (__builtin_add_overflow(atom.offset, uint64_t{atom.header_size}, &start)) return std::nullopt;
  Bytes bytes(static_cast<size_t>(length));
  if (!region.read_exact_at(start, bytes).ok()) return std::nullopt;
  return bytes;
}

// The length takes up to four bytes of seven bits, and a set high bit means another follows: 0x81
// 0x05 is 1 * 128 + 5 = 133. The cursor is left at the start of the body, not after it, so that
// nested descriptors can be read next.
std::optional<Descriptor> descriptor(std::span<const uint8_t> bytes, size_t& cursor) {
  if (cursor >= bytes.size()) return std::nullopt;
  Descriptor d;
  d.tag = bytes[cursor];
  size_t at = cursor + 1;
  uint64_t length = 0;
  for (int k = 0; k < 4; ++k) {
    if (at >= bytes.size()) return std::nullopt;
    const uint8_t b = bytes[at++];
    length = length * 128 + (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  cursor = at;
  if (length > bytes.size() - at) return std::nullopt;
  d.start = at;
  d.end = at + static_cast<size_t>(length);
  return d;
}

// picture_trak is the region offset of the picture's trak atom, and frame_offsets lists where the
// picture's frames begin.
Result<std::optional<MovieIndex>> MovieIndex::read(const Region& region, uint64_t picture_trak,
                                                   std::span<const uint64_t> frame_offsets) {
  const container::AtomReport tree = TRY(container::parse_atoms(region, kMaxDepth, kMaxAtoms));
  const std::optional<MovieIndex> none;
  const Atom* moov = child(tree.atoms, "moov");
  if (!moov) return none;
  std::optional<uint64_t> picture;
  // Positions count all children of moov, not just its traks, and the carried tracks are numbered
  // the same way.
  for (size_t p = 0; p < moov->children.size(); ++p)
    if (container::has_type(moov->children[p], "trak") && moov->children[p].offset == picture_trak) {
      picture = p;
      break;
    }
  if (!picture || !whole(*moov) || moov->observed_size > kMaxIndexBytes) return none;

  MovieIndex index;
  index.picture = *picture;
  for (size_t p = 0; p < moov->children.size(); ++p) {
    const Atom& trak = moov->children[p];
    if (!container::has_type(trak, "trak")) continue;
    const Atom* mdia = child(trak.children, "mdia");
    const Atom* minf = mdia ? child(mdia->children, "minf") : nullptr;
    const Atom* stbl = minf ? child(minf->children, "stbl") : nullptr;
    if (!stbl || !whole(trak) || !whole(*mdia) || !whole(*minf) || !whole(*stbl)) return none;
    // The picture's tables are not decoded, only checked for presence, since the rewrite replaces
    // them in place. stz2 is turned away because the rewrite has no form for it.
    if (p == *picture) {
      if (!child(stbl->children, "stsz") || !child(stbl->children, "stsc") || child(stbl->children, "stz2") ||
          (!child(stbl->children, "stco") && !child(stbl->children, "co64")))
        return none;
      continue;
    }
    std::optional<CarriedTrack> track = carried_track(region, *mdia, *stbl, p);
    if (!track) return none;
    index.tracks.push_back(std::move(*track));
  }
  if (!within_boundaries(index.tracks, frame_offsets, region.length)) return none;

  if (const Atom* mvhd = child(moov->children, "mvhd"))
    if (auto p = payload(region, *mvhd, kHeaderLimit); p && !p->empty()) {
      // Version 1 stores the two times before the timescale in 64 bits, so it lies at 4 + 8 + 8 =
      // 20 instead of 4 + 4 + 4 = 12. A zero or missing value leaves the index's default.
      const size_t at = (*p)[0] == 1 ? 20 : 12;
      if (p->size() >= at + 4 && bounded::be32(*p, at) != 0) index.timescale = bounded::be32(*p, at);
    }
  // The parsed tree ends with this call, so the atom is copied out of it.
  index.moov = *moov;
  return std::optional<MovieIndex>(std::move(index));
}

}  // namespace quicktime_index
