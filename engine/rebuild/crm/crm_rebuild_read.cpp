// Reading a CRM recording without trusting it: the head before the media, block headers, the
// search for the next block after damage, the judgement of one frame, and the survey.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/bounded.h"
#include "engine/rebuild/crm/crm_rebuild.h"

namespace crm_rebuild {

using common::Error;

namespace {

// The fifth byte is no letter, and next_block depends on that split: it scans for 0x83 and then
// compares the first four bytes, so a change here must be carried into its scan.
constexpr uint8_t kMarker[5] = {'r', 'e', 'p', 'i', 0x83};

bool has_marker(std::span<const uint8_t> bytes) {
  return bytes.size() >= 5 && std::memcmp(bytes.data(), kMarker, 5) == 0;
}



// A buffer too short to hold four bytes at `at` gives false, so callers need no length check of
// their own. `name` must hold at least four characters, as its length is not looked at.
bool type_is(std::span<const uint8_t> bytes, size_t at, std::string_view name) {
  return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, name.data(), 4) == 0;
}

// The first child of `type` among the children of the atom `parent` of `buffer`.
std::optional<AtomEntry> child(std::span<const uint8_t> buffer, const AtomEntry& parent,
                               std::string_view type) {
  // Keeps the start of the children, 8 bytes in, from passing the parent's end.
  if (parent.end - parent.start < 8) return std::nullopt;
  const auto children = atoms_in(buffer, parent.start + 8, parent.end);
  if (!children) return std::nullopt;
  for (const AtomEntry& c : *children)
    if (c.is(type)) return c;
  return std::nullopt;
}

uint64_t length_of(const AtomEntry& a) { return a.end - a.start; }

// The timescale of an "mvhd" or "mdhd": version 1 carries 64-bit times before it.
std::optional<uint32_t> timescale_of(std::span<const uint8_t> buffer, const AtomEntry& a) {
  // The version byte follows the 8-byte atom header. Version 0 has 4 bytes of version and flags
  // and two 4-byte times, so the timescale stands at 8 + 4 + 8 = 20; version 1 has two 8-byte
  // times, which gives 28.
  const bool v1 = length_of(a) > 8 && buffer[a.start + 8] == 1;
  const size_t at = v1 ? 28 : 20;
  if (length_of(a) < at + 4) return std::nullopt;
  return bounded::be32(buffer, a.start + at);
}

// One "trak" of the index: the track, nothing (a level missing or short), or the
// unknown_tracks reason.
Result<std::optional<Track>> track_of(std::span<const uint8_t> index, const AtomEntry& trak) {
  // Walks trak, mdia, minf, stbl down to the sample tables. An empty result makes read_index
  // return false, while the failure at the end passes through it to the caller of head_of.
  const auto mdia = child(index, trak, "mdia");
  if (!mdia) return std::optional<Track>();
  const auto mdhd = child(index, *mdia, "mdhd");
  const auto hdlr = child(index, *mdia, "hdlr");
  const auto minf = child(index, *mdia, "minf");
  if (!mdhd || !hdlr || !minf) return std::optional<Track>();
  const auto stbl = child(index, *minf, "stbl");
  if (!stbl) return std::optional<Track>();
  const auto stsd = child(index, *stbl, "stsd");
  const auto stts = child(index, *stbl, "stts");
  const auto stsz = child(index, *stbl, "stsz");
  if (!stsd || !stts || !stsz) return std::optional<Track>();
  const auto timescale = timescale_of(index, *mdhd);
  // These minimums cover the fixed reads below: the handler at 16 to 20 of hdlr, the format at 20
  // to 24 of stsd, the first delta at 20 to 24 of stts, and the size and count up to 20 of stsz.
  if (!timescale || length_of(*hdlr) < 20 || length_of(*stsd) < 24 || length_of(*stts) < 24 ||
      length_of(*stsz) < 20)
    return std::optional<Track>();

  Track track;
  track.trak_start = trak.start;
  track.trak_end = trak.end;
  track.timescale = *timescale;
  // This is the delta of the first stts run; later runs are not consulted.
  track.sample_delta = bounded::be32(index, stts->start + 20);
  // A zero here means the samples differ in size. Timecode and notes tracks take this value as
  // their unit, so the zero check at the end turns such a track into an empty result.
  const uint32_t sample_size = bounded::be32(index, stsz->start + 12);
  track.sample_count = bounded::be32(index, stsz->start + 16);
  const std::string_view handler(reinterpret_cast<const char*>(index.data() + hdlr->start + 16), 4);
  const size_t entry = stsd->start + 16;
  const std::string_view format(reinterpret_cast<const char*>(index.data() + entry + 4), 4);

  if (handler == "vide" && format == "CRAW") {
    // read_index later reads the width and height at bytes 32 to 36 of this entry without a check
    // of its own, so this bound must stay at least 36.
    if (index.size() < entry + 36) return std::optional<Track>();
    if (track.timescale == 0 || track.sample_delta == 0) return std::optional<Track>();
    track.kind = TrackKind::picture;
    // A picture track has no fixed unit, so it returns here, ahead of the final check that refuses
    // a unit of zero.
    track.unit = 0;
    return std::optional<Track>(track);
  }
  if (handler == "soun" && (format == "in24" || format == "lpcm" || format == "raw " ||
                            format == "sowt" || format == "twos")) {
    if (index.size() < entry + 28) return std::optional<Track>();
    const uint32_t channels = bounded::be16(index, entry + 24);
    const uint32_t bits = bounded::be16(index, entry + 26);
    track.kind = TrackKind::sound;
    // Bits are rounded up to whole bytes for each channel: 2 channels of 24 bits give 2 * (31 / 8)
    // = 6, and 2 channels of 12 bits give 2 * (19 / 8) = 4.
    track.unit = channels * ((bits + 7) / 8);
  } else if (handler == "tmcd" && format == "tmcd") {
    track.kind = TrackKind::timecode;
    track.unit = sample_size;
  } else if (handler == "meta") {
    track.kind = TrackKind::notes;
    track.unit = sample_size;
  } else {
    return Failure(NothingToRebuild::unknown_tracks);
  }
  if (track.timescale == 0 || track.sample_delta == 0 || track.unit == 0)
    return std::optional<Track>();
  return std::optional<Track>(track);
}

// The index's tracks, timescale and picture size into `head`; false when the index does not
// read as a CRM index.
Result<bool> read_index(Head& head) {
  const std::span<const uint8_t> index = head.index;
  // The index is kept with its own 8-byte atom header, so its children begin at 8 and each atom
  // offset counts from the start of that header.
  const auto children = atoms_in(index, 8, index.size());
  if (!children) return false;
  std::optional<uint32_t> movie_timescale;
  for (const AtomEntry& c : *children) {
    // The first mvhd decides; later ones are ignored.
    if (c.is("mvhd") && !movie_timescale) {
      movie_timescale = timescale_of(index, c);
      if (!movie_timescale) return false;
    }
  }
  if (!movie_timescale) return false;
  head.movie_timescale = *movie_timescale;
  size_t pictures = 0, timecodes = 0, notes = 0;
  for (const AtomEntry& c : *children) {
    if (!c.is("trak")) continue;
    auto track = TRY(track_of(index, c));
    if (!track) return false;
    if (track->kind == TrackKind::picture) {
      ++pictures;
      // The sample entry of a picture track: width and height at its bytes 32 and 34.
      const auto mdia = child(index, c, "mdia");
      // The results are dereferenced unchecked because track_of returned a picture track only
      // after finding these same atoms in the same bytes.
      const auto stbl = child(index, *child(index, *mdia, "minf"), "stbl");
      const size_t entry = child(index, *stbl, "stsd")->start + 16;
      if (pictures == 1) {
        head.width = bounded::be16(index, entry + 32);
        head.height = bounded::be16(index, entry + 34);
      }
    }
    if (track->kind == TrackKind::timecode) ++timecodes;
    if (track->kind == TrackKind::notes) ++notes;
    head.tracks.push_back(*track);
  }
  // Sound tracks are not limited: one picture and two sound tracks pass, as does a picture alone.
  // Head::picture aborts without a picture track, so it relies on this check.
  if (pictures != 1 || timecodes > 1 || notes > 1) return Failure(NothingToRebuild::unknown_tracks);
  return true;
}

// Appends to `into`, which lets head_of gather several uuid atoms in one buffer. The buffer grows
// before the read, so the caller must bound `size` first, and after a failed read the added bytes
// mean nothing.
common::Status read_whole(const source::ReadAt& source, uint64_t position, uint64_t size,
                          std::vector<uint8_t>& into) {
  const size_t before = into.size();
  into.resize(before + static_cast<size_t>(size));
  auto read = source.read_exact_at(position, std::span<uint8_t>(into).subspan(before));
  if (!read.ok()) return std::move(read).error().context("reading what stands before the media");
  return common::ok();
}

}  // namespace

// Tags as they stand in block headers. Sound and notes differ here from the handler names that
// handler_of gives, so the two are not interchangeable.
std::string_view block_tag(TrackKind kind) {
  switch (kind) {
    case TrackKind::picture: return "vide";
    case TrackKind::sound: return "lpcm";
    case TrackKind::timecode: return "tmcd";
    case TrackKind::notes: return "tdmt";
  }
  return "vide";
}

std::string_view handler_of(TrackKind kind) {
  switch (kind) {
    case TrackKind::picture: return "vide";
    case TrackKind::sound: return "soun";
    case TrackKind::timecode: return "tmcd";
    case TrackKind::notes: return "meta";
  }
  return "vide";
}

const Track& Head::picture() const {
  for (const Track& t : tracks)
    if (t.kind == TrackKind::picture) return t;
  std::abort();  // a head always holds exactly one picture track
}

// Unit of the first sound track; without one, 2 stands in, so survey can still step over an "lpcm"
// block.
uint32_t Head::sound_unit() const {
  for (const Track& t : tracks)
    if (t.kind == TrackKind::sound) return t.unit;
  return 2;
}

// Walks the top-level atoms up to "mdat". File type and index must each appear once before it,
// uuid atoms only after the index, and padding may stand anywhere; another type gives an empty
// result. A header that can't be read also gives an empty result, whereas a failed body read or an
// unknown track is a failure.
Result<std::optional<Head>> head_of(const source::ReadAt& source, uint64_t from, uint64_t to,
                                    bool from_reference) {
  using None = std::optional<Head>;
  Head head;
  head.from_reference = from_reference;
  bool have_type = false, have_index = false;
  uint64_t position = from;
  while (bounded::fits(position, 16, to)) {
    uint8_t header[16];
    if (!source.read_exact_at(position, header).ok()) return None();
    const uint64_t size = bounded::be32(header, 0);
    const std::span<const uint8_t> h(header);
    // Tested before ends_by_to is worked out, so the size of "mdat" is never held against `to`,
    // and a recording cut off within its media still yields a head.
    if (type_is(h, 4, "mdat")) {
      if (!have_type || !have_index || head.file_type.size() <= 11 ||
          !type_is(head.file_type, 8, "crx "))
        return None();
      // A size of 1 means a 64-bit size follows the type: an "mdat" at 1000 then has its media at
      // 1016, otherwise at 1008.
      head.media_start = position + (size == 1 ? 16 : 8);
      if (!TRY(read_index(head))) return None();
      return None(std::move(head));
    }
    // Sizes 0 and 1 have special meanings and fail here, so atoms before the media need a plain
    // 32-bit size. It also means each step moves on by at least 8 bytes, which ends the loop.
    const bool ends_by_to = size >= 8 && bounded::fits(position, size, to);
    if (type_is(h, 4, "free") || type_is(h, 4, "skip") || type_is(h, 4, "wide")) {
      if (!ends_by_to) return None();
    } else if (type_is(h, 4, "ftyp")) {
      if (have_type || !ends_by_to || size > kMaxFileTypeBytes) return None();
      TRY(read_whole(source, position, size, head.file_type));
      have_type = true;
    } else if (type_is(h, 4, "moov")) {
      if (have_index || !ends_by_to || size > kMaxIndexBytes) return None();
      TRY(read_whole(source, position, size, head.index));
      have_index = true;
    } else if (type_is(h, 4, "uuid")) {
      // The limit covers all uuid atoms together. The subtraction can't wrap, since each earlier
      // append kept the total within the limit.
      if (!have_index || !ends_by_to || size > kMaxUuidBytes - head.uuids.size()) return None();
      TRY(read_whole(source, position, size, head.uuids));
    } else {
      return None();
    }
    position += size;
    if (!bounded::fits(position, 16, to)) return None();
  }
  return None();
}

// Reads twice: up to 20 bytes to learn the header's length, then the whole header. A failed read
// looks the same as no block here, while next_block reports it as an error.
std::optional<Block> block_at(const source::ReadAt& source, uint64_t position, uint64_t end) {
  if (end < position) return std::nullopt;
  const uint64_t room = end - position;
  uint8_t first[20];
  const size_t want = static_cast<size_t>(std::min<uint64_t>(room, 20));
  if (want < 8 || !source.read_exact_at(position, std::span<uint8_t>(first, want)).ok())
    return std::nullopt;
  if (!has_marker(std::span<const uint8_t>(first, want))) return std::nullopt;
  // The top byte of this word is the marker's 0x83, so the mask leaves the 24-bit length:
  // 0x83000040 gives 64.
  const uint32_t length = bounded::be32(first, 4) & 0xFF'FFFF;
  // Bounds the length before it sizes the buffer below.
  if (length > std::min<uint64_t>(room, kMaxBlockHeaderBytes)) return std::nullopt;
  std::vector<uint8_t> header(std::max<uint32_t>(length, 20));
  if (!source.read_exact_at(position, header).ok()) return std::nullopt;
  return block_of(header, position);
}

common::Result<std::optional<Block>> next_block(const source::ReadAt& source, uint64_t from,
                                                uint64_t end, const SearchProgress& progress) {
  std::vector<uint8_t> window;
  while (bounded::fits(from, 20, end)) {
    const uint64_t length = std::min<uint64_t>(end - from, kSearchWindowBytes);
    window.resize(static_cast<size_t>(length));
    auto read = source.read_exact_at(from, window);
    if (!read.ok()) return std::move(read).error().context("reading the source at 0x" + hex_of(from));
    // The marker's last byte, 0x83, is rare in picture data and sound: look for it, then at the
    // four letters before it.
    size_t at = 4;
    // Starting at index 4 keeps `last - 4` from going below zero.
    while (at < window.size()) {
      const void* hit = std::memchr(window.data() + at, 0x83, window.size() - at);
      if (!hit) break;
      const size_t last = static_cast<size_t>(static_cast<const uint8_t*>(hit) - window.data());
      at = last + 1;
      if (std::memcmp(window.data() + last - 4, kMarker, 4) != 0) continue;
      const size_t offset = last - 4;
      const uint64_t position = from + offset;
      // A header that lies inside the window is read from it, as block_at would read it.
      const uint64_t room = end - position;
      std::optional<Block> block;
      const size_t first = static_cast<size_t>(std::min<uint64_t>(room, 20));
      if (window.size() - offset >= first && window.size() - offset >= 8) {
        const auto head = std::span<const uint8_t>(window).subspan(offset, first);
        const uint32_t header = bounded::be32(head, 4) & 0xFF'FFFF;
        // The same limit as in block_at; the two must change together, or a block would be
        // accepted or refused depending on where the window happens to end.
        if (header <= std::min<uint64_t>(room, kMaxBlockHeaderBytes)) {
          const size_t need = std::max<uint32_t>(header, 20);
          if (window.size() - offset >= need)
            block = block_of(std::span<const uint8_t>(window).subspan(offset, need), position);
          else
            block = block_at(source, position, end);
        }
      } else {
        block = block_at(source, position, end);
      }
      // A marker whose header does not read as a block leaves `block` empty, and the scan goes on
      // from the byte after the 0x83.
      if (block) return std::optional<Block>(std::move(block));
    }
    if (progress) progress(from);
    if (length < kSearchWindowBytes) return std::optional<Block>();
    // Windows overlap by 8 bytes so that a 5-byte marker across the seam is not lost: one that
    // begins 3 bytes before the end of this window stands whole at index 5 of the next.
    from += kSearchWindowBytes - 8;
  }
  return std::optional<Block>();
}

// Walks the part headers at the front of the frame, then weighs their values against each other.
// The 0xFF01 value must equal both the sum of the 0xFF02 values and the sum of the 0xFF03 values:
// 1000 holds with 600 + 400 and a single 1000.
bool frame_bytes_hold(std::span<const uint8_t> frame) {
  const size_t size = frame.size();
  size_t position = 0;
  bool seen_first = false;
  uint64_t data = 0, second = 0, third = 0;
  while (size >= 4 && position <= size - 4) {
    const uint16_t marker = bounded::be16(frame, position);
    const uint16_t length = bounded::be16(frame, position + 2);
    if (marker != 0xFF01 && marker != 0xFF02 && marker != 0xFF03) break;
    if (marker == 0xFF01 && seen_first) break;
    // The length counts from after the first four bytes, so under 4 it would not cover the value
    // read below.
    if (size - position < 8 || length < 4) return false;
    const uint32_t value = bounded::be32(frame, position + 4);
    if (marker == 0xFF01) {
      seen_first = true;
      data = value;
    } else if (marker == 0xFF02) {
      second += value;
    } else {
      third += value;
    }
    // May step past the end of the frame; the loop then stops and the size check below refuses the
    // frame.
    position += 4 + size_t{length};
  }
  if (!seen_first) return false;
  const uint64_t parts_end = position;
  if (data == 0 || data != second || data != third) return false;
  // Up to 64 bytes may follow the data: with parts ending at 200 and 1000 bytes of data, sizes
  // 1200 to 1264 pass and 1265 fails.
  if (parts_end + data > size || size > parts_end + data + 64) return false;
  // No run of 64 zero bytes after the parts. Any 64 bytes in a row hold exactly one byte whose
  // distance from the parts' end is 63 modulo 64, so only those bytes need looking at first.
  const uint8_t* bytes = frame.data();
  // With parts ending at 200 the probes are 263, 327 and so on; a zero run from 250 to 313 is
  // caught at 263. `lo` stops at the parts' end, so zeros in the headers don't count.
  for (size_t probe = parts_end + 63; probe < size; probe += 64) {
    if (bytes[probe] != 0) continue;
    size_t lo = probe, hi = probe + 1;
    while (lo > parts_end && bytes[lo - 1] == 0 && hi - lo < 64) --lo;
    while (hi < size && bytes[hi] == 0 && hi - lo < 64) ++hi;
    if (hi - lo >= 64) return false;
  }
  return true;
}

// Adds to frame_bytes_hold a look at what follows: another frame's 0xFF01 inside a block, or a
// block marker after its last frame. A frame that ends exactly at `end` needs no follower.
bool frame_holds(const source::ReadAt& source, uint64_t position, std::span<const uint8_t> frame,
                 bool last_of_block, uint64_t end) {
  if (!frame_bytes_hold(frame)) return false;
  const uint64_t frame_end = position + frame.size();
  if (frame_end == end) return true;
  uint8_t next[5];
  if (!last_of_block) {
    if (!bounded::fits(frame_end, 4, end)) return false;
    if (!source.read_exact_at(frame_end, std::span<uint8_t>(next, 2)).ok()) return false;
    return next[0] == 0xFF && next[1] == 0x01;
  }
  if (!bounded::fits(frame_end, 5, end)) return false;
  if (!source.read_exact_at(frame_end, next).ok()) return false;
  return has_marker(next);
}

// Hops from block header to block header without reading the media between, so frames are counted
// by their listed sizes and not judged by frame_holds.
std::optional<Survey> survey(const source::ReadAt& source,
                             std::chrono::steady_clock::time_point deadline) {
  const uint64_t length = source.len();
  auto head = head_of(source, 0, length, false);
  if (!head.ok() || !*head) return std::nullopt;
  const Head& h = **head;
  const uint32_t m = h.sound_unit();
  Survey result;
  result.frame_rate = {h.picture().timescale, h.picture().sample_delta};
  uint64_t position = h.media_start;
  while (true) {
    // The first place that does not read as a block ends the survey with the count so far; there
    // is no search beyond damage, and cut_short stays as it was.
    const auto block = block_at(source, position, length);
    if (!block) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.cut_short = true;
      break;
    }
    position += block->header_length;
    const std::string_view tag(block->tag.data(), 4);
    if (tag == "vide") {
      for (uint32_t size : block->sizes) {
        // Leaves only the loop over sizes; the outer loop then tries for a block at the position
        // reached.
        if (!bounded::fits(position, size, length)) break;
        position += size;
        ++result.frames;
      }
    } else {
      // Worked out in 128 bits so that a large product can't wrap and slip under the check below.
      // With x 1000, n 2 and a sound unit of 6, an "lpcm" block steps over 12000 bytes, another
      // tag over 2000.
      const unsigned __int128 payload = static_cast<unsigned __int128>(block->x) * block->n *
                                        (tag == "lpcm" ? m : 1);
      // The min keeps the subtraction from wrapping if the header's length has carried `position`
      // past the end.
      if (payload > length - std::min(position, length)) break;
      position += static_cast<uint64_t>(payload);
    }
  }
  return result;
}

}  // namespace crm_rebuild
