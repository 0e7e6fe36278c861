// Reading a NEV recording's head without trusting it: the top-level atoms up to "mdat", the
// index's tracks and their chunk lists, and the frame pattern they give.
#include <algorithm>
#include <cstring>

#include "common/bounded.h"
#include "engine/rebuild/nev/nev_rebuild.h"

namespace nev_rebuild {

using crm_rebuild::AtomEntry;
using crm_rebuild::atoms_in;

namespace {

// `name` must have at least four characters, as four are compared whatever its length.
bool type_is(std::span<const uint8_t> bytes, size_t at, std::string_view name) {
  return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, name.data(), 4) == 0;
}

// Counts the atom's 8-byte header too, so the minimum lengths checked below include it.
size_t length_of(const AtomEntry& a) { return a.end - a.start; }

std::optional<std::vector<AtomEntry>> children_of(std::span<const uint8_t> index, const AtomEntry& a) {
  if (length_of(a) < 8) return std::nullopt;
  return atoms_in(index, a.start + 8, a.end);
}

// Gives the first atom of that type. The pointer leads into `atoms` and lasts only as long as that
// vector.
const AtomEntry* find(const std::vector<AtomEntry>& atoms, std::string_view type) {
  for (const AtomEntry& a : atoms)
    if (a.is(type)) return &a;
  return nullptr;
}

// One "trak" as described by its atoms, before the rules of the kinds are applied.
struct Description {
  uint8_t tkhd_version = 0;
  uint8_t mdhd_version = 0;
  uint32_t timescale = 0;
  // `handler` and `format` are views into the index bytes, not copies, and hold only while the
  // index stays in place.
  std::string_view handler;
  std::string_view format;
  size_t entry = 0;  // the first sample description, inside the index
  uint32_t time_entries = 0;
  uint32_t first_duration = 0;
  uint32_t sample_size = 0;
  uint32_t sample_count = 0;
  std::vector<Chunk> chunks;
};

std::string_view four(std::span<const uint8_t> index, size_t at) {
  return std::string_view(reinterpret_cast<const char*>(index.data() + at), 4);
}

// Nothing when a level is missing or an atom is too short for the field read from it.
std::optional<Description> describe(std::span<const uint8_t> index, const AtomEntry& trak) {
  const auto in_trak = children_of(index, trak);
  if (!in_trak) return std::nullopt;
  const AtomEntry* tkhd = find(*in_trak, "tkhd");
  const AtomEntry* mdia = find(*in_trak, "mdia");
  if (!tkhd || !mdia || length_of(*tkhd) < 9) return std::nullopt;
  const auto in_mdia = children_of(index, *mdia);
  if (!in_mdia) return std::nullopt;
  const AtomEntry* mdhd = find(*in_mdia, "mdhd");
  const AtomEntry* hdlr = find(*in_mdia, "hdlr");
  const AtomEntry* minf = find(*in_mdia, "minf");
  if (!mdhd || !hdlr || !minf || length_of(*mdhd) < 24 || length_of(*hdlr) < 20) return std::nullopt;
  const auto in_minf = children_of(index, *minf);
  if (!in_minf) return std::nullopt;
  const AtomEntry* stbl = find(*in_minf, "stbl");
  if (!stbl) return std::nullopt;
  const auto in_stbl = children_of(index, *stbl);
  if (!in_stbl) return std::nullopt;
  const AtomEntry* stsd = find(*in_stbl, "stsd");
  const AtomEntry* stts = find(*in_stbl, "stts");
  const AtomEntry* stsz = find(*in_stbl, "stsz");
  if (!stsd || !stts || !stsz || length_of(*stsd) < 24 || length_of(*stts) < 16 ||
      length_of(*stsz) < 20)
    return std::nullopt;
  Description d;
  d.tkhd_version = index[tkhd->start + 8];
  d.mdhd_version = index[mdhd->start + 8];
  // This is the place of the time scale in version 0 only. The version is kept beside it so that
  // read_index() can refuse others.
  d.timescale = bounded::be32(index, mdhd->start + 20);
  d.handler = four(index, hdlr->start + 16);
  d.entry = stsd->start + 16;
  d.format = four(index, stsd->start + 20);
  d.time_entries = bounded::be32(index, stts->start + 12);
  // The first duration exists only when the table has an entry; an empty table leaves it at 0.
  if (d.time_entries != 0) {
    if (length_of(*stts) < 24) return std::nullopt;
    d.first_duration = bounded::be32(index, stts->start + 20);
  }
  d.sample_size = bounded::be32(index, stsz->start + 12);
  d.sample_count = bounded::be32(index, stsz->start + 16);
  auto chunks = chunks_of(index, *in_stbl);
  if (!chunks) return std::nullopt;
  d.chunks = std::move(*chunks);
  return d;
}

// The index's tracks into `head`: true when they read, false when the head is not readable,
// the unknown_tracks reason when a track breaks the rules of the kinds measured.
Result<bool> read_index(Head& head) {
  const std::span<const uint8_t> index = head.index;
  const auto children = atoms_in(index, 8, index.size());
  if (!children) return false;
  const AtomEntry* mvhd = find(*children, "mvhd");
  if (!mvhd || length_of(*mvhd) < 24) return false;
  if (index[mvhd->start + 8] != 0) return Failure(NothingToRebuild::unknown_tracks);
  head.movie_timescale = bounded::be32(index, mvhd->start + 20);
  bool have_picture = false, picture_usable = false;
  for (const AtomEntry& trak : *children) {
    if (!trak.is("trak")) continue;
    auto d = describe(index, trak);
    if (!d) return false;
    // One sample size and at most one duration for the whole track are required, because a track
    // is written again with a single value for each.
    if (d->tkhd_version != 0 || d->mdhd_version != 0 || d->timescale == 0 || d->sample_size == 0 ||
        d->time_entries > 1)
      return Failure(NothingToRebuild::unknown_tracks);
    // A second sound or picture track does not match its branch and ends as unknown_tracks.
    if (d->handler == "soun" && d->format == "lpcm" && !head.sound) {
      // One sample has to last one tick, so that sample counts serve as durations in the track's
      // time scale.
      if (d->sample_count != 0 && d->first_duration != 1)
        return Failure(NothingToRebuild::unknown_tracks);
      SoundTrack sound;
      sound.trak_start = trak.start;
      sound.trak_end = trak.end;
      sound.sample_count = d->sample_count;
      sound.timescale = d->timescale;
      sound.sample_size = d->sample_size;
      sound.first_chunk_samples = d->chunks.empty() ? 0 : d->chunks.front().samples;
      sound.chunks = std::move(d->chunks);
      head.sound = std::move(sound);
    } else if (d->handler == "vide" && d->format == "NRAW" && !have_picture) {
      if (d->sample_count != 0 && d->first_duration == 0)
        return Failure(NothingToRebuild::unknown_tracks);
      // Each picture is a chunk of its own, which lets the rebuilt index list one chunk offset per
      // picture.
      for (const Chunk& c : d->chunks)
        if (c.samples != 1) return Failure(NothingToRebuild::unknown_tracks);
      // Width and height are the two 16-bit values at 32 and 34 of the sample description, so 36
      // bytes have to be there.
      if (index.size() < d->entry + 36) return false;
      have_picture = true;
      head.picture_trak_start = trak.start;
      head.picture_trak_end = trak.end;
      head.picture_sample_count = d->sample_count;
      head.picture_timescale = d->timescale;
      head.frame_duration = d->first_duration;
      head.frame_size = d->sample_size;
      head.width = bounded::be16(index, d->entry + 32);
      head.height = bounded::be16(index, d->entry + 34);
      // An index that lists no picture gives no place to start from, and the head then counts as
      // not readable.
      picture_usable = !d->chunks.empty() && d->sample_count != 0;
      if (picture_usable) head.first_picture_chunk = d->chunks.front().offset;
    } else {
      return Failure(NothingToRebuild::unknown_tracks);
    }
  }
  if (!picture_usable) return false;
  // The 8 bytes are the smallest "mdat" header. The comparison comes first so that the subtraction
  // can't wrap.
  return head.first_picture_chunk >= head.mdat_offset &&
         head.first_picture_chunk - head.mdat_offset >= 8;
}

common::Status read_whole(const source::ReadAt& source, uint64_t position, uint64_t size,
                          std::vector<uint8_t>& into) {
  into.resize(static_cast<size_t>(size));
  auto read = source.read_exact_at(position, into);
  if (!read.ok()) return std::move(read).error().context("reading what stands before the media");
  return common::ok();
}

}  // namespace

// Expands the chunk runs of "stsc" into one entry per chunk, paired with its offset. Nothing comes
// back when the tables contradict each other; a chunk count of 0 gives an empty list.
std::optional<std::vector<Chunk>> chunks_of(std::span<const uint8_t> index,
                                            std::span<const AtomEntry> stbl) {
  const AtomEntry* stco = nullptr;
  const AtomEntry* co64 = nullptr;
  const AtomEntry* stsc = nullptr;
  for (const AtomEntry& a : stbl) {
    if (a.is("stco") && !stco) stco = &a;
    if (a.is("co64") && !co64) co64 = &a;
    if (a.is("stsc") && !stsc) stsc = &a;
  }
  // The 64-bit table is used when both are there.
  const AtomEntry* offsets = co64 ? co64 : stco;
  if (!offsets || !stsc || length_of(*offsets) < 16 || length_of(*stsc) < 16) return std::nullopt;
  const size_t width = co64 ? 8 : 4;
  const uint32_t count = bounded::be32(index, offsets->start + 12);
  // Both tables are bounded by their atoms before anything is allocated.
  if ((length_of(*offsets) - 16) / width < count) return std::nullopt;
  const uint32_t entries = bounded::be32(index, stsc->start + 12);
  if ((length_of(*stsc) - 16) / 12 < entries) return std::nullopt;
  if (count != 0 && entries == 0) return std::nullopt;
  std::vector<Chunk> chunks;
  chunks.reserve(count);
  uint64_t previous_first = 0;
  for (uint32_t e = 0; e < entries && count != 0; ++e) {
    const size_t at = stsc->start + 16 + 12 * size_t{e};
    const uint64_t first = bounded::be32(index, at);
    const uint32_t samples = bounded::be32(index, at + 4);
    // First-chunk numbers begin at 1 and never fall or pass the chunk count: anything else
    // leaves chunks without a sample count or counts them twice.
    if (first == 0 || first > count || first < previous_first || (e == 0 && first != 1))
      return std::nullopt;
    previous_first = first;
    // A run lasts until the next entry's first chunk, the last one to the end. With 5 chunks and
    // entries (1, 10) and (4, 6), chunks 1 to 3 have 10 samples, 4 and 5 have 6. The limit of
    // count + 1 keeps a wrong next entry from leading past the offsets.
    const uint64_t last = e + 1 < entries
                              ? std::min<uint64_t>(bounded::be32(index, at + 12), uint64_t{count} + 1)
                              : uint64_t{count} + 1;
    for (uint64_t c = first; c < last; ++c) {
      const size_t o = offsets->start + 16 + width * static_cast<size_t>(c - 1);
      const uint64_t offset = co64 ? bounded::be64(index, o) : bounded::be32(index, o);
      chunks.push_back({offset, samples});
    }
  }
  if (chunks.size() != count) return std::nullopt;
  return chunks;
}

// Walks the top-level atoms from `start` until "mdat". Gives no head when the order, a size or a
// type is not as expected, an error when "ftyp" or "moov" can't be read, and a failure when the
// tracks are of unknown kinds.
Result<std::optional<Head>> head_of(const source::ReadAt& source, uint64_t start, uint64_t end,
                                    crm_rebuild::HeaderBasis basis) {
  using None = std::optional<Head>;
  Head head;
  head.basis = basis;
  bool have_type = false, have_index = false;
  uint64_t position = start;
  // 16 bytes are read at each step though only size and type are used, so an atom within the last
  // 15 bytes is not looked at.
  while (bounded::fits(position, 16, end)) {
    uint8_t bytes[16];
    if (!source.read_exact_at(position, bytes).ok()) return None();
    const std::span<const uint8_t> h(bytes);
    const uint64_t size = bounded::be32(h, 0);
    // Tested before the size is, so an "mdat" with a damaged or 64-bit size still ends the walk.
    if (type_is(h, 4, "mdat")) {
      if (!have_type || !have_index || head.file_type.size() < 12 || !type_is(head.file_type, 8, "niko"))
        return None();
      // Counted from the stretch's start, as the chunk offsets are.
      head.mdat_offset = position - start;
      if (!TRY(read_index(head))) return None();
      return None(std::move(head));
    }
    // At least 8 bytes per atom keeps the walk moving. Sizes 0 and 1, which stand for "to the end"
    // and "64-bit size follows", are refused here too.
    if (size < 8 || !bounded::fits(position, size, end)) return None();
    if (type_is(h, 4, "ftyp")) {
      // A second atom of the kind, or one over the limit, is refused before anything is allocated
      // for it.
      if (have_type || size > kMaxFileTypeBytes) return None();
      TRY(read_whole(source, position, size, head.file_type));
      have_type = true;
    } else if (type_is(h, 4, "moov")) {
      if (have_index || size > kMaxIndexBytes) return None();
      TRY(read_whole(source, position, size, head.index));
      have_index = true;
    } else if (!type_is(h, 4, "free") && !type_is(h, 4, "skip") && !type_is(h, 4, "wide")) {
      return None();
    }
    position += size;
  }
  return None();
}

// Works out how many pictures share a chunk of sound from the first chunk. Without sound, or when
// less than half a picture fits, the sound fields keep their defaults.
Pattern pattern_of(const Head& head, uint64_t stretch_start) {
  Pattern p;
  p.stretch_start = stretch_start;
  p.frame_size = head.frame_size;
  if (!head.sound || head.sound->first_chunk_samples == 0) return p;
  const SoundTrack& sound = *head.sound;
  using u128 = unsigned __int128;
  const u128 h = std::max<u128>(u128{sound.timescale} * head.frame_duration, 1);
  // Chunk length over frame length, rounded to nearest: 24000 samples at 48000 per second, with
  // frames of 1001/60000 s, last 29.97 frames and give 30.
  const u128 f = (u128{sound.first_chunk_samples} * head.picture_timescale + h / 2) / h;
  if (f == 0) return p;
  p.frames_per_chunk = static_cast<uint32_t>(std::min<u128>(f, 0xFFFF'FFFFu));
  p.samples_per_chunk = sound.first_chunk_samples;
  p.sample_bytes = sound.sample_size;
  return p;
}

// Lists the chunks by place in the source, sorted by offset. A reference's offsets belong to
// another recording, so only the recording's own head gives a map.
SoundMap sound_map_of(const Head& head, uint64_t stretch_start) {
  SoundMap map;
  if (!head.sound || head.basis != crm_rebuild::HeaderBasis::own) return map;
  map.reserve(head.sound->chunks.size());
  for (const Chunk& c : head.sound->chunks) {
    const auto at = bounded::checked_add(stretch_start, c.offset);
    // An offset that would pass 64 bits is left out.
    if (at) map.push_back({*at, c.samples});
  }
  std::stable_sort(map.begin(), map.end(),
                   [](const Chunk& a, const Chunk& b) { return a.offset < b.offset; });
  return map;
}

}  // namespace nev_rebuild
