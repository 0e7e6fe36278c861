/*
 * Lays a complete NEV recording in memory: file type, movie index, optional free atom, then the
 * media. build runs its layout step twice, because the index comes before the media whose offsets
 * it lists: the first pass gives the table sizes, the second the final positions and bytes. Tables
 * carries those offsets from the layout into moov, which nests the atom builders. The Recording
 * keeps the position of everything laid, and fill, zero_index and damage_frame use it to spoil
 * chosen parts afterwards.
 */
#include "engine/tests/support/nev_builder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/byte_append.h"

namespace nev_builder {

namespace {

using Bytes = std::vector<uint8_t>;
using braw_builder::qt_atom;

using byte_append::append;
using byte_append::atom_of;
using byte_append::be16;
using byte_append::be24;
using byte_append::be32;
using byte_append::be64;
using byte_append::dinf;
using byte_append::hdlr;
using byte_append::stsd;
using byte_append::text;
using byte_append::zeros;

// Bytes that never form a frame head and are never zero.
uint8_t noise(uint32_t& state) {
  // The generator is deterministic, so equal seeds give equal bytes. Results run from 1 to 250,
  // which leaves out 0xFF and so keeps codestream markers out of the data. State 99 yields 93
  // first.
  state = state * 1'103'515'245u + 12'345u;
  return static_cast<uint8_t>(1 + (state >> 16) % 250);
}

Bytes matrix() {
  Bytes m;
  // The identity matrix: 0x10000 is 1.0 in 16.16 fixed point, and the last element is 1.0 in 2.30.
  for (uint32_t v : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) be32(m, v);
  return m;
}

Bytes mvhd(uint8_t version, uint32_t timescale, uint32_t duration) {
  Bytes p;
  be32(p, uint32_t{version} << 24);
  // Version 1 widens both times and the duration to 64 bits but leaves the timescale at 32, so the
  // atom grows from 108 to 120 bytes.
  if (version == 1) {
    be64(p, 1);
    be64(p, 2);
    be32(p, timescale);
    be64(p, duration);
  } else {
    be32(p, 1);
    be32(p, 2);
    be32(p, timescale);
    be32(p, duration);
  }
  be32(p, 0x10000);
  be16(p, 0x100);
  zeros(p, 10);
  append(p, matrix());
  zeros(p, 24);
  be32(p, 3);
  return qt_atom("mvhd", p);
}

Bytes tkhd(uint32_t id, uint32_t duration, uint16_t width, uint16_t height) {
  Bytes p;
  be32(p, 7);
  be32(p, 1);
  be32(p, 2);
  be32(p, id);
  be32(p, 0);
  // Track durations count in the movie timescale, unlike the one in mdhd, which uses the track's
  // own.
  be32(p, duration);
  zeros(p, 8);
  zeros(p, 8);
  append(p, matrix());
  // Sizes are 16.16 fixed point: 1920 becomes 0x07800000.
  be32(p, uint32_t{width} << 16);
  be32(p, uint32_t{height} << 16);
  return qt_atom("tkhd", p);
}

Bytes mdhd(uint32_t timescale, uint32_t duration) {
  Bytes p;
  be32(p, 0);
  be32(p, 1);
  be32(p, 2);
  be32(p, timescale);
  be32(p, duration);
  // The packed language code "und", three letters of 5 bits each.
  be16(p, 0x55C4);
  be16(p, 0);
  return qt_atom("mdhd", p);
}

Bytes picture_entry(uint16_t width, uint16_t height) {
  Bytes e;
  // The entry's full size, 8 bytes of size and type included; it must change with any field added
  // below.
  be32(e, 86);
  text(e, "NRAW");
  zeros(e, 6);
  be16(e, 1);
  zeros(e, 16);
  be16(e, width);
  be16(e, height);
  be32(e, 0x480000);
  be32(e, 0x480000);
  be32(e, 0);
  be16(e, 1);
  zeros(e, 32);
  be16(e, 24);
  be16(e, 0xFFFF);
  return e;
}

// A version-2 sound description (QuickTime): 64-bit float rate, channels, bits, frame size.
Bytes sound_entry(uint32_t rate, uint32_t sample_bytes) {
  Bytes e;
  be32(e, 72);
  text(e, "lpcm");
  zeros(e, 6);
  be16(e, 1);
  be16(e, 2);  // version 2
  zeros(e, 6);
  // Version 2 puts fixed values in the old channel, bit depth and rate fields; the real ones
  // follow further down.
  be16(e, 3);
  be16(e, 16);
  be16(e, 0xFFFE);
  be16(e, 0);
  be32(e, 0x10000);
  be32(e, 72);
  const double r = rate;
  uint64_t bits;
  static_assert(sizeof bits == sizeof r);
  // Copies the double's bit pattern so that be64 can write it big-endian: 48000 becomes
  // 0x40E7700000000000.
  std::memcpy(&bits, &r, sizeof bits);
  be64(e, bits);
  be32(e, 2);
  be32(e, 0x7F000000);
  be32(e, sample_bytes * 8 / 2);  // bits per channel of two channels
  be32(e, 0x0C);
  be32(e, sample_bytes);
  be32(e, 1);
  return e;
}

// Builds the sample table shared by all the track kinds. Each sample has the same duration and
// size, so stts needs one entry and stsz no list. per_chunk and offsets run in parallel, one
// element per chunk.
Bytes stbl(const Bytes& entry, uint32_t count, uint32_t duration, uint32_t sample_size,
           const std::vector<uint32_t>& per_chunk, const std::vector<uint64_t>& offsets, bool co64,
           bool sync) {
  Bytes stts;
  be32(stts, 0);
  be32(stts, 1);
  be32(stts, count);
  be32(stts, duration);
  Bytes stsz;
  be32(stsz, 0);
  be32(stsz, sample_size);
  be32(stsz, count);
  Bytes stsc;
  be32(stsc, 0);
  Bytes runs;
  uint32_t entries = 0;
  for (size_t i = 0; i < per_chunk.size(); ++i) {
    // stsc lists a chunk only where the sample count changes. Counts 1600, 1600, 800 give two
    // entries, first chunk 1 with 1600 and first chunk 3 with 800; chunk numbers start at 1.
    if (i > 0 && per_chunk[i] == per_chunk[i - 1]) continue;
    be32(runs, static_cast<uint32_t>(i + 1));
    be32(runs, per_chunk[i]);
    be32(runs, 1);
    ++entries;
  }
  be32(stsc, entries);
  append(stsc, runs);
  Bytes table;
  be32(table, 0);
  be32(table, static_cast<uint32_t>(offsets.size()));
  // Entries have a fixed width whatever the offset's value, which lets build measure the index
  // before the real offsets are known.
  for (uint64_t o : offsets) co64 ? be64(table, o) : be32(table, static_cast<uint32_t>(o));
  std::vector<Bytes> children = {stsd(entry), qt_atom("stts", stts)};
  if (sync) {
    Bytes stss;
    be32(stss, 0);
    // One entry, naming sample 1 as the sync sample.
    be32(stss, 1);
    be32(stss, 1);
    children.push_back(qt_atom("stss", stss));
  }
  children.push_back(qt_atom("stsz", stsz));
  children.push_back(qt_atom("stsc", stsc));
  children.push_back(qt_atom(co64 ? "co64" : "stco", table));
  return atom_of("stbl", children);
}

Bytes edts(uint32_t duration) {
  Bytes elst;
  be32(elst, 0);
  be32(elst, 1);
  // A single edit covers the whole track, from media time 0 at rate 1.0.
  be32(elst, duration);
  be32(elst, 0);
  be32(elst, 0x10000);
  return atom_of("edts", {qt_atom("elst", elst)});
}

Bytes media_header(const std::string& handler) {
  Bytes p;
  if (handler == "vide") {
    be32(p, 1);
    zeros(p, 8);
    return qt_atom("vmhd", p);
  }
  // Every handler other than "vide" gets a sound header, the timecode track too.
  be32(p, 0);
  zeros(p, 4);
  return qt_atom("smhd", p);
}

Bytes trak(uint32_t id, const Spec& spec, const std::string& handler, uint32_t timescale,
           uint32_t media_duration, uint32_t movie_duration, const Bytes& table) {
  std::vector<Bytes> children = {tkhd(id, movie_duration, handler == "vide" ? spec.width : 0,
                                      handler == "vide" ? spec.height : 0)};
  if (spec.edts) children.push_back(edts(movie_duration));
  children.push_back(atom_of(
      "mdia", {mdhd(timescale, media_duration), hdlr(handler),
               atom_of("minf", {media_header(handler), dinf(), table})}));
  return atom_of("trak", children);
}

Bytes udta(uint32_t frames) {
  Bytes tags;
  // Each entry is tag, type, count and value. The first tag 0x13 is a 16-bit entry that holds 7,
  // not the picture count, so a reader has to check the type to reach the 32-bit one after it.
  be32(tags, 0x13);
  be16(tags, 3);
  be16(tags, 1);
  be16(tags, 7);
  be32(tags, 0x13);
  be16(tags, 4);
  be16(tags, 1);
  be32(tags, frames);
  be32(tags, 0x20);
  be16(tags, 2);
  be16(tags, 4);
  text(tags, "NIKN");
  return atom_of("udta", {atom_of("NCDT", {qt_atom("NCTG", tags)})});
}

// What one layout pass finds out and moov writes down. sound_offsets and sound_samples hold one
// element per chunk, in the same order.
struct Tables {
  std::vector<uint64_t> frame_offsets;
  std::vector<uint64_t> sound_offsets;
  std::vector<uint32_t> sound_samples;
};

Bytes moov(const Spec& spec, const Tables& t) {
  const uint32_t n = static_cast<uint32_t>(t.frame_offsets.size());
  const uint64_t picture_ticks = uint64_t{n} * spec.frame_duration;
  // Rounds up so that the movie covers the last picture: 12 frames of 1001 ticks at 24000 last
  // 500.5 ms, written as 501.
  const uint32_t movie = static_cast<uint32_t>(
      (picture_ticks * spec.movie_timescale + spec.timescale - 1) / spec.timescale);
  std::vector<Bytes> children = {mvhd(spec.mvhd_version, spec.movie_timescale, movie)};
  children.push_back(trak(1, spec, "vide", spec.timescale, static_cast<uint32_t>(picture_ticks), movie,
                          stbl(picture_entry(spec.width, spec.height), n, spec.frame_duration,
                               spec.frame_bytes,
                               std::vector<uint32_t>(n, spec.picture_chunk_samples),
                               t.frame_offsets, spec.co64, spec.stss)));
  if (spec.sound) {
    uint64_t samples = 0;
    for (uint32_t s : t.sound_samples) samples += s;
    // One sample here is one moment of all channels, with duration 1 at the sound rate, so the
    // media duration equals the sample count.
    children.push_back(trak(2, spec, "soun", spec.sound_rate, static_cast<uint32_t>(samples), movie,
                            stbl(sound_entry(spec.sound_rate, spec.sample_bytes),
                                 static_cast<uint32_t>(samples), 1, spec.sample_bytes,
                                 t.sound_samples, t.sound_offsets, spec.co64, false)));
  }
  if (spec.timecode_track) {
    Bytes entry;
    be32(entry, 16);
    text(entry, "tmcd");
    zeros(entry, 6);
    be16(entry, 1);
    children.push_back(trak(3, spec, "tmcd", spec.timescale, 0, movie,
                            stbl(entry, 1, 1, 4, {1}, {0}, false, false)));
  }
  if (spec.nctg) children.push_back(udta(n));
  return atom_of("moov", children);
}

}  // namespace

std::vector<uint8_t> frame_bytes(uint32_t size, uint16_t width, uint16_t height, uint32_t seed) {
  // The minimum keeps the unsigned subtractions below from wrapping, since the headers and markers
  // alone take 116 bytes.
  if (size < 1'024) throw std::invalid_argument("a frame is at least 1024 bytes");
  Bytes f;
  be32(f, size);
  text(f, "NRAW");
  be32(f, 12);
  text(f, "NRFM");
  be32(f, seed);
  be32(f, 16);
  text(f, "NRTH");
  be64(f, 0x0102030405060708ull);
  const size_t codestream = f.size();
  be16(f, 0xFF10);
  be16(f, 0xFF12);  // picture header: length, codestream length, profile, level, size, ...
  be16(f, 26);
  // Counts from FF 10 to the frame's end, FF 11 included: 4060 for a frame of 4096 bytes, as 36
  // bytes precede the codestream.
  be32(f, static_cast<uint32_t>(size - codestream));
  be16(f, 0x1500);
  be16(f, 0x2000);
  be16(f, width);
  be16(f, height);
  be16(f, 0);
  be16(f, 2);  // slice height: two precincts to a slice
  // Fills the picture header up to 28 bytes with its marker, of which 20 are written. damage_frame
  // depends on these header sizes.
  zeros(f, 28 - 20);
  be16(f, 0xFF14);  // weights: four bands
  be16(f, 10);
  for (int i = 0; i < 8; ++i) f.push_back(static_cast<uint8_t>(i + 1));
  // Two slices of two precincts; the last precinct ends two bytes before the frame's end.
  const size_t rest = size - 2 - f.size();
  // The 36 bytes are two slice headers of 6 and four precinct heads of 6. The division's remainder
  // goes to the last precinct: size 4096 gives 995 bytes in all four, 4098 gives three of 995 and
  // a last one of 997.
  const size_t a = (rest - 36) / 4;
  const size_t last = rest - 36 - 3 * a;
  uint32_t state = seed * 7'919u + 1;
  size_t k = 0;
  for (uint16_t slice = 0; slice < 2; ++slice) {
    be16(f, 0xFF20);
    be16(f, 4);
    be16(f, slice);
    for (int precinct = 0; precinct < 2; ++precinct, ++k) {
      const size_t data = k == 3 ? last : a;
      be24(f, static_cast<uint32_t>(data));
      be16(f, 0x0101);
      f.push_back(0x22);
      for (size_t i = 0; i < data; ++i) f.push_back(noise(state));
    }
  }
  be16(f, 0xFF11);
  return f;
}

Recording build(const Spec& spec) {
  Recording r;
  uint32_t f = 0;
  if (spec.sound) {
    const uint64_t h = uint64_t{spec.sound_rate} * spec.frame_duration;
    // Rounds the frames per sound chunk to the nearest whole number: 1600 samples at the default
    // rates are 0.8 frames, so F is 1, while 16000 give 8. A chunk shorter than half a frame gives
    // 0, and then no sound is laid.
    f = static_cast<uint32_t>((uint64_t{spec.samples_per_chunk} * spec.timescale + h / 2) / h);
  }
  r.frames_per_chunk = f;
  // The media, laid from a placeholder start, then moved behind the head.
  Bytes ftyp;
  text(ftyp, "niko");
  be32(ftyp, 0);
  text(ftyp, "niko");
  text(ftyp, "qt  ");
  ftyp = qt_atom("ftyp", ftyp);

  // Lay the media once to learn its table sizes, then again at its final place.
  auto lay = [&](uint64_t media_start, Tables& t, Bytes* media) {
    // Each pass starts from empty tables and the same noise state, so the second repeats the first
    // and differs only in position.
    t = {};
    uint64_t p = media_start;
    uint32_t state = 99;
    size_t since = 0;
    auto put_chunk = [&](uint32_t samples) {
      t.sound_offsets.push_back(p);
      t.sound_samples.push_back(samples);
      const uint64_t bytes = uint64_t{samples} * spec.sample_bytes;
      // Rounds the chunk's end up to a multiple of 512 counted from the file's start, so the
      // padding depends on media_start. A chunk of 9600 bytes at 5000 ends at 14600 and is padded
      // to 14848.
      const uint64_t padded = (p + bytes + 511) / 512 * 512;
      // Bytes and Recording entries are written only in the pass that has a buffer; otherwise
      // frames and chunks would be recorded twice.
      if (media) {
        r.sound.push_back({p, bytes});
        r.sound_samples.push_back(samples);
        for (uint64_t i = 0; i < bytes; ++i) media->push_back(noise(state));
        zeros(*media, padded - p - bytes);
      }
      p = padded;
    };
    for (size_t i = 0; i < spec.frames; ++i) {
      t.frame_offsets.push_back(p);
      if (media) {
        r.frames.push_back({p, spec.frame_bytes});
        append(*media, frame_bytes(spec.frame_bytes, spec.width, spec.height, static_cast<uint32_t>(i)));
      }
      p += spec.frame_bytes;
      if (f != 0 && ++since == f) {
        put_chunk(spec.samples_per_chunk);
        since = 0;
      }
    }
    // Frames left after the last full chunk get a share of the samples, rounded to nearest with
    // halves down for even F: with F 8 and 16000 samples, 4 frames get 8000.
    if (f != 0 && since != 0)
      put_chunk(static_cast<uint32_t>((f / 2 + uint64_t{spec.samples_per_chunk} * since) / f));
  };
  Tables t;
  // The start doesn't matter here, because the number of frames and chunks, and so the index size,
  // doesn't depend on it.
  lay(0, t, nullptr);
  const uint64_t moov_size = moov(spec, t).size();
  r.mdat = ftyp.size() + moov_size + spec.free_bytes;
  Bytes media;
  // Media begins mdat_room bytes after the start of "mdat", so the offsets in t are now file
  // positions.
  lay(r.mdat + spec.mdat_room, t, &media);
  const Bytes index = moov(spec, t);
  // The offsets were computed from the measured size; an index of another size would shift the
  // media away from them.
  if (index.size() != moov_size) throw std::logic_error("the index changed its size");

  append(r.bytes, ftyp);
  r.index = {r.bytes.size(), index.size()};
  append(r.bytes, index);
  if (spec.free_bytes != 0) {
    // free_bytes includes the atom's 8-byte header, hence the smaller payload.
    Bytes free(spec.free_bytes - 8, 0);
    append(r.bytes, qt_atom("free", free));
  }
  const uint64_t mdat_size = spec.mdat_room + media.size();
  be32(r.bytes, static_cast<uint32_t>(mdat_size));
  text(r.bytes, "mdat");
  // The room also counts the "mdat" header just written, so only the rest is filled; mdat_room
  // must be at least 8.
  zeros(r.bytes, spec.mdat_room - 8);
  append(r.bytes, media);
  return r;
}

void fill(Recording& r, uint64_t position, uint64_t length, uint8_t value) {
  // Stops at the end of the recording, so a range may run past it; the file's size never changes.
  for (uint64_t i = 0; i < length && position + i < r.bytes.size(); ++i) r.bytes[position + i] = value;
}

// Blanks the whole "moov" atom, size and type included, while the media stays at its offsets.
void zero_index(Recording& r) { fill(r, r.index.position, r.index.size, 0); }

void damage_frame(Recording& r, size_t i) {
  // The first precinct's 24-bit length sits behind the head, boxes, markers and slice header.
  const uint64_t at = r.frames.at(i).position + 78 + 6;
  // This is the length's low byte: 995 becomes 996 in a frame of 4096 bytes, so a reader following
  // the lengths looks for the next precinct one byte late.
  r.bytes[at + 2] = static_cast<uint8_t>(r.bytes[at + 2] + 1);
}

void write_file(const Recording& r, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  // A failed open leaves the stream in a failed state too, so one check covers opening and
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace nev_builder
