/*
 * Builds a complete CRM recording in memory and can damage it or write it to disk. build() lays
 * the media blocks first, noting positions from 0, and gathers one TrackPlan per track; moov()
 * turns those plans into the index. The index stands before the media, so its size has to be known
 * before the chunk offsets can be made absolute: it is built once for its size and again with the
 * final offsets. The positions returned in the Recording are shifted in the same way, and the
 * damage functions rely on them.
 */
#include "engine/tests/support/crm_builder.h"

#include <fstream>
#include <stdexcept>

#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/byte_append.h"

namespace crm_builder {

namespace {

using Bytes = std::vector<uint8_t>;
using braw_builder::qt_atom;

using byte_append::append;
using byte_append::atom_of;
using byte_append::be16;
using byte_append::be32;
using byte_append::be64;
using byte_append::dinf;
using byte_append::hdlr;
using byte_append::stsd;
using byte_append::text;
using byte_append::zeros;

// The identity transform: 1.0 is 0x10000 in 16.16 fixed point, while the last column is 2.30,
// where 1.0 is 0x40000000.
Bytes matrix() {
  Bytes m;
  const uint32_t values[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
  for (uint32_t v : values) be32(m, v);
  return m;
}

// A version 0 or 1 header atom: version and flags, creation and modification times, then the
// rest given for each version.
// Version and flags, creation time 0x11, modification time 0x22, timescale and duration, in
// the widths of the version.
Bytes times(bool v1, uint32_t timescale, uint64_t duration) {
  // Version 1 widens only the two times and the duration to 64 bits; the timescale stays at 32. In
  // version 0 a duration beyond 32 bits loses its high bits.
  Bytes p;
  be32(p, v1 ? 0x0100'0000 : 0);
  if (v1) {
    be64(p, 0x11);
    be64(p, 0x22);
    be32(p, timescale);
    be64(p, duration);
  } else {
    be32(p, 0x11);
    be32(p, 0x22);
    be32(p, timescale);
    be32(p, static_cast<uint32_t>(duration));
  }
  return p;
}

Bytes mvhd(bool v1, uint32_t timescale, uint64_t duration, uint32_t next_track) {
  Bytes p = times(v1, timescale, duration);
  // Rate 1.0 in 16.16 and volume 1.0 in 8.8 fixed point, followed by reserved bytes.
  be32(p, 0x10000);
  be16(p, 0x100);
  zeros(p, 10);
  append(p, matrix());
  zeros(p, 24);
  be32(p, next_track);
  return qt_atom("mvhd", p);
}

// Does not use times(), because a track header has the track id and a reserved word where times()
// puts the timescale. The duration is in the movie's timescale, not the track's.
Bytes tkhd(bool v1, uint32_t id, uint64_t duration, uint32_t width, uint32_t height, bool sound) {
  Bytes p;
  // Flags 7: the track is enabled, used in the movie and used in its preview.
  be32(p, (v1 ? 0x0100'0000 : 0) | 7);
  if (v1) {
    be64(p, 0x11);
    be64(p, 0x22);
    be32(p, id);
    be32(p, 0);
    be64(p, duration);
  } else {
    be32(p, 0x11);
    be32(p, 0x22);
    be32(p, id);
    be32(p, 0);
    be32(p, static_cast<uint32_t>(duration));
  }
  zeros(p, 8);
  be16(p, 0);
  be16(p, 0);
  // Only sound tracks get full volume (1.0 in 8.8); the zeros around it are layer, alternate group
  // and a reserved field.
  be16(p, sound ? 0x100 : 0);
  be16(p, 0);
  append(p, matrix());
  // Sizes are 16.16 fixed point, so 4096 becomes 0x10000000; a value of 65,536 or more would not
  // fit.
  be32(p, width << 16);
  be32(p, height << 16);
  return qt_atom("tkhd", p);
}

Bytes mdhd(bool v1, uint32_t timescale, uint64_t duration) {
  Bytes p = times(v1, timescale, duration);
  // Three five-bit letters, each less 0x60: "und" is 21, 14, 4, and 21 * 1024 + 14 * 32 + 4 =
  // 0x55C4.
  be16(p, 0x55C4);  // undetermined language
  be16(p, 0);
  return qt_atom("mdhd", p);
}

// The handler picks the header kind: "vide" and "soun" have their own, and any other handler, here
// "tmcd" and "meta", gets the generic "gmhd".
Bytes media_header(const std::string& handler) {
  Bytes p;
  if (handler == "vide") {
    be32(p, 1);
    zeros(p, 8);
    return qt_atom("vmhd", p);
  }
  if (handler == "soun") {
    be32(p, 0);
    zeros(p, 4);
    return qt_atom("smhd", p);
  }
  Bytes gmin;
  be32(gmin, 0);
  be16(gmin, 0x40);
  zeros(gmin, 6);
  be16(gmin, 0);
  be16(gmin, 0);
  return atom_of("gmhd", {qt_atom("gmin", gmin)});
}

Bytes picture_entry(uint32_t width, uint32_t height) {
  Bytes e;
  zeros(e, 6);
  // Data reference index 1, the first entry of the "dinf" that trak() puts beside the sample
  // table. The other sample entries begin the same way.
  be16(e, 1);
  zeros(e, 16);
  be16(e, width);
  be16(e, height);
  // 72 dots per inch across and down, in 16.16 fixed point.
  be32(e, 0x480000);
  be32(e, 0x480000);
  be32(e, 0);
  be16(e, 1);
  zeros(e, 32);
  be16(e, 24);
  // Colour table id -1: no colour table.
  be16(e, 0xFFFF);
  return qt_atom("CRAW", e);
}

// A version 0 QuickTime sound description. The rate goes into the upper half of a 32-bit field, so
// it must be below 65,536: 48,000 fits, 96,000 does not.
Bytes sound_entry(const std::string& format, uint16_t channels, uint16_t bits, uint32_t rate) {
  Bytes e;
  zeros(e, 6);
  be16(e, 1);
  be16(e, 0);
  be16(e, 0);
  be32(e, 0);
  be16(e, channels);
  be16(e, bits);
  be16(e, 0);
  be16(e, 0);
  be32(e, rate << 16);
  return qt_atom(format, e);
}

Bytes timecode_entry(uint32_t timescale) {
  Bytes e;
  zeros(e, 6);
  be16(e, 1);
  be32(e, 0);
  be32(e, 0);
  // A frame lasts one tick, so the timescale is also the number of frames per second. That number
  // has a single byte, which limits it to 255.
  be32(e, timescale);
  be32(e, 1);
  e.push_back(static_cast<uint8_t>(timescale));
  e.push_back(0);
  return qt_atom("tmcd", e);
}

Bytes notes_entry() {
  Bytes e;
  zeros(e, 6);
  be16(e, 1);
  return qt_atom("CTMD", e);
}

// What trak() needs to know of one track. While build() lays the media, the offsets count from the
// start of the payload; they become file positions before the final index is made.
struct TrackPlan {
  std::string handler;
  Bytes entry;
  uint32_t timescale = 0;
  uint32_t sample_size = 0;           // 0: sizes listed
  std::vector<uint32_t> sizes;        // when listed
  uint64_t samples = 0;
  uint32_t per_chunk = 0;
  std::vector<uint64_t> offsets;      // chunk offsets
};

Bytes trak(const Spec& spec, uint32_t id, const TrackPlan& t) {
  const uint64_t duration = t.samples;  // one sample per delta of 1
  // Rescaled to the movie's timescale, rounding down: 12 frames at 25 per second with a movie
  // timescale of 1,000 give 12 * 1000 / 25 = 480. The track's timescale must not be 0.
  const uint64_t in_movie = duration * spec.movie_timescale / t.timescale;
  Bytes stts;
  // One run covers the whole track: every sample lasts one tick.
  be32(stts, 0);
  be32(stts, 1);
  be32(stts, static_cast<uint32_t>(t.samples));
  be32(stts, 1);
  Bytes stsc;
  // One run again: from chunk 1 on, each chunk holds per_chunk samples of description 1. This
  // holds because build() lays the same number of samples in every group.
  be32(stsc, 0);
  be32(stsc, 1);
  be32(stsc, 1);
  be32(stsc, t.per_chunk);
  be32(stsc, 1);
  Bytes stsz;
  be32(stsz, 0);
  be32(stsz, t.sample_size);
  be32(stsz, static_cast<uint32_t>(t.samples));
  // A common size of 0 tells readers that a list follows, so the list must then have one entry for
  // each sample.
  if (t.sample_size == 0)
    for (uint32_t s : t.sizes) be32(stsz, s);
  Bytes co64;
  be32(co64, 0);
  be32(co64, static_cast<uint32_t>(t.offsets.size()));
  for (uint64_t o : t.offsets) be64(co64, o);
  Bytes stss;  // dropped by a rebuild; laid so that a test sees it go
  be32(stss, 0);
  be32(stss, 1);
  be32(stss, 1);
  std::vector<Bytes> tables = {stsd(t.entry), qt_atom("stts", stts), qt_atom("stsc", stsc),
                               qt_atom("stsz", stsz), qt_atom("co64", co64)};
  if (t.handler == "vide") tables.push_back(qt_atom("stss", stss));
  const Bytes stbl = atom_of("stbl", tables);
  const Bytes minf = atom_of("minf", {media_header(t.handler), dinf(), stbl});
  const Bytes mdia = atom_of("mdia", {mdhd(spec.version1, t.timescale, duration), hdlr(t.handler), minf});
  return atom_of("trak", {tkhd(spec.version1, id, in_movie, t.handler == "vide" ? spec.width : 0,
                               t.handler == "vide" ? spec.height : 0, t.handler == "soun"),
                          mdia});
}

Bytes moov(const Spec& spec, const std::vector<TrackPlan>& tracks) {
  std::vector<Bytes> children;
  // The movie lasts as long as its longest track, measured in the movie's timescale.
  uint64_t duration = 0;
  for (const TrackPlan& t : tracks)
    duration = std::max(duration, t.samples * spec.movie_timescale / t.timescale);
  // Track ids run from 1 in the order of the plans, so the next free id is the track count plus
  // one.
  children.push_back(mvhd(spec.version1, spec.movie_timescale, duration,
                          static_cast<uint32_t>(tracks.size() + 1)));
  for (size_t i = 0; i < tracks.size(); ++i) children.push_back(trak(spec, static_cast<uint32_t>(i + 1), tracks[i]));
  return atom_of("moov", children);
}

Bytes block_header(const std::string& tag, uint32_t x, uint32_t n, const std::vector<uint32_t>& sizes) {
  Bytes b = {'r', 'e', 'p', 'i', 0x83};
  // The length covers the whole header, from "repi" to the closing zero word, but not the payload.
  // With two sizes it is 24 + 8 = 32. It is stored in three bytes, the highest first.
  const uint32_t length = static_cast<uint32_t>(24 + 4 * sizes.size());
  b.push_back(static_cast<uint8_t>(length >> 16));
  be16(b, length & 0xFFFF);
  text(b, tag);
  be32(b, x);
  be32(b, n);
  for (uint32_t s : sizes) be32(b, s);
  be32(b, 0);
  return b;
}

}  // namespace

// The seed shifts the pattern so that neighbouring frames differ, and the i / 97 term keeps the
// data from repeating exactly every 120 bytes.
std::vector<uint8_t> frame_bytes(uint32_t data_bytes, uint32_t seed) {
  Bytes f;
  for (uint32_t marker : {0xFF01u, 0xFF02u, 0xFF03u}) {
    be16(f, marker);
    be16(f, 4);
    be32(f, data_bytes);
  }
  f.reserve(f.size() + data_bytes);
  // Bytes from 1 to 120: never zero, never the marker's 0x83.
  for (uint32_t i = 0; i < data_bytes; ++i) f.push_back(static_cast<uint8_t>(1 + (seed * 7 + i * 31 + i / 97) % 120));
  return f;
}

Recording build(const Spec& spec) {
  Recording r;
  const uint32_t fpg = spec.frames_per_group;
  const uint64_t frames = uint64_t{fpg} * spec.groups;
  // Bytes of one sample over all channels, with the bits rounded up to whole bytes: 2 channels of
  // 16 bits take 4, of 24 bits 6.
  r.sound_unit = spec.channels * ((spec.bits + 7u) / 8u);
  // 48,000 * 2 / 25 = 3,840 with the defaults. A remainder is dropped, so a rate that does not
  // divide evenly gives sound slightly shorter than the picture.
  r.samples_per_group = uint64_t{spec.sound_rate} * fpg / spec.timescale;
  const uint32_t frame_size = 24 + spec.data_bytes;

  // The media, laid from offset 0 of the payload first; moved into place below.
  Bytes media;
  std::vector<TrackPlan> tracks;
  TrackPlan picture{"vide", picture_entry(spec.width, spec.height), spec.timescale, 0, {}, frames, fpg, {}};
  std::vector<TrackPlan> sounds(spec.sound_tracks);
  // The size table gives 1 for each sound sample, as QuickTime does for uncompressed sound; the
  // real byte count follows from channels and bits in the sample entry.
  for (TrackPlan& s : sounds)
    s = {"soun", sound_entry(spec.sound_format, spec.channels, spec.bits, spec.sound_rate), spec.sound_rate, 1,
         {}, r.samples_per_group * spec.groups, static_cast<uint32_t>(r.samples_per_group), {}};
  TrackPlan timecode{"tmcd", timecode_entry(spec.timescale), spec.timescale, 4, {}, frames, fpg, {}};
  // notes_unit must not be 0, since a sample size of 0 means listed sizes and none are listed
  // here.
  TrackPlan notes{"meta", notes_entry(), spec.timescale, spec.notes_unit, {}, frames, fpg, {}};
  std::vector<Laid> frames_in_media, blocks_in_media, sound_in_media, other_in_media, groups_in_media;
  for (size_t g = 0; g < spec.groups; ++g) {
    const uint64_t group_start = media.size();
    std::vector<uint32_t> sizes(fpg, frame_size);
    const uint64_t block = media.size();
    append(media, block_header("vide", 0, fpg, sizes));
    // Taken after the block header, because the index must point at the payload. The other block
    // kinds do the same, while blocks_in_media includes the header.
    picture.offsets.push_back(media.size());
    for (uint32_t i = 0; i < fpg; ++i) {
      frames_in_media.push_back({media.size(), frame_size});
      picture.sizes.push_back(frame_size);
      append(media, frame_bytes(spec.data_bytes, static_cast<uint32_t>(g * fpg + i)));
    }
    blocks_in_media.push_back({block, media.size() - block});
    for (TrackPlan& s : sounds) {
      const uint64_t at = media.size();
      append(media, block_header("lpcm", 1, static_cast<uint32_t>(r.samples_per_group), {}));
      s.offsets.push_back(media.size());
      sound_in_media.push_back({media.size(), r.samples_per_group * r.sound_unit});
      for (uint64_t i = 0; i < r.samples_per_group * r.sound_unit; ++i)
        media.push_back(static_cast<uint8_t>(1 + (g + i) % 200));
      blocks_in_media.push_back({at, media.size() - at});
    }
    if (spec.timecode) {
      const uint64_t at = media.size();
      append(media, block_header("tmcd", 4, fpg, {}));
      timecode.offsets.push_back(media.size());
      other_in_media.push_back({media.size(), 4ull * fpg});
      // Timecodes count on across groups: with the defaults the second group starts at 1,000 + 2 =
      // 1,002.
      for (uint32_t i = 0; i < fpg; ++i) be32(media, spec.first_timecode + static_cast<uint32_t>(g * fpg + i));
      blocks_in_media.push_back({at, media.size() - at});
    }
    if (spec.notes) {
      const uint64_t at = media.size();
      append(media, block_header("tdmt", spec.notes_unit, fpg, {}));
      notes.offsets.push_back(media.size());
      other_in_media.push_back({media.size(), uint64_t{spec.notes_unit} * fpg});
      for (uint64_t i = 0; i < uint64_t{spec.notes_unit} * fpg; ++i)
        media.push_back(static_cast<uint8_t>('A' + (g + i) % 26));
      blocks_in_media.push_back({at, media.size() - at});
    }
    groups_in_media.push_back({group_start, media.size() - group_start});
  }
  // The plans are copied, so this must come after the loop has filled their offsets and sizes. The
  // order sets the track ids: picture, sound, timecode, notes.
  tracks.push_back(picture);
  for (const TrackPlan& s : sounds) tracks.push_back(s);
  if (spec.timecode) tracks.push_back(timecode);
  if (spec.notes) tracks.push_back(notes);

  Bytes head = braw_builder::ftyp_atom("crx ", {"crx ", "isom"});
  const Bytes uuid = spec.uuid ? qt_atom("uuid", Bytes(40, 0x5A)) : Bytes();
  // The padding counts the atom's own 8-byte header, so a value from 1 to 7 would wrap around in
  // the subtraction.
  const Bytes padding = spec.padding ? qt_atom("free", Bytes(spec.padding - 8, 0)) : Bytes();
  const uint64_t mdat_header_bytes = spec.large_mdat ? 16 : 8;
  // The index's size does not depend on the offsets it lists (co64 throughout).
  const uint64_t index_size = moov(spec, tracks).size();
  const uint64_t media_start = head.size() + index_size + uuid.size() + padding.size() + mdat_header_bytes;
  for (TrackPlan& t : tracks)
    for (uint64_t& o : t.offsets) o += media_start;
  const Bytes index = moov(spec, tracks);
  r.index = {head.size(), index.size()};
  append(head, index);
  append(head, uuid);
  append(head, padding);
  append(head, braw_builder::mdat_header(mdat_header_bytes + media.size(), spec.large_mdat));
  // Guards the computed start: a difference here would leave every chunk offset and returned
  // position wrong.
  if (head.size() != media_start) throw std::logic_error("CRM layout miscounted");
  r.media_start = media_start;
  r.bytes = std::move(head);
  append(r.bytes, media);
  const auto moved = [&](const std::vector<Laid>& in) {
    std::vector<Laid> out;
    for (const Laid& l : in) out.push_back({l.position + media_start, l.size});
    return out;
  };
  r.frames = moved(frames_in_media);
  r.blocks = moved(blocks_in_media);
  r.sound_chunks = moved(sound_in_media);
  r.other_chunks = moved(other_in_media);
  r.groups = moved(groups_in_media);
  return r;
}

// at() throws std::out_of_range past the end, after the bytes before it have been overwritten.
void fill(Recording& r, uint64_t position, uint64_t length, uint8_t value) {
  for (uint64_t i = 0; i < length; ++i) r.bytes.at(position + i) = value;
}

// Clears the atom's size and type too, so no "moov" remains at that place.
void zero_index(Recording& r) { fill(r, r.index.position, r.index.size, 0); }

// Offset 100 lies 76 bytes into the picture data, past the 24 bytes of parts. The data must have
// at least 76 + 64 = 140 bytes, or the zeros run on into what follows the frame.
void damage_frame(Recording& r, size_t i) { fill(r, r.frames.at(i).position + 100, 64, 0); }

void write_file(const Recording& r, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  // A failed open leaves the stream in a failed state, so this one check covers opening as well as
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace crm_builder
