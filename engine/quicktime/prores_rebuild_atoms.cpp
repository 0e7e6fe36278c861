// The index of a rebuilt recording, atom by atom, with every field value fixed.
#include <bit>
#include <cstring>

#include "engine/quicktime/prores_rebuild.h"

namespace prores_rebuild {

using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

constexpr uint64_t k2to32 = uint64_t{1} << 32;
constexpr std::array<uint32_t, 9> kIdentity = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};

// Appends big-endian fields to a buffer; an atom is opened with a placeholder size that
// `close` fills in, so that large tables are written once, in place, however deep they sit.
struct Out {
  Bytes& b;

  void u8(uint8_t v) { b.push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) u8(static_cast<uint8_t>(v >> shift));
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v >> 32));
    u32(static_cast<uint32_t>(v));
  }
  void zeros(size_t n) { b.insert(b.end(), n, 0); }
  void fourcc(std::string_view type) {
    for (size_t k = 0; k < 4; ++k) u8(k < type.size() ? static_cast<uint8_t>(type[k]) : ' ');
  }
  void bytes(std::span<const uint8_t> more) { b.insert(b.end(), more.begin(), more.end()); }
  void matrix(const std::array<uint32_t, 9>& m) {
    for (uint32_t v : m) u32(v);
  }

  size_t open(std::string_view type) {
    const size_t at = b.size();
    u32(0);
    fourcc(type);
    return at;
  }
  // An atom's size field holds its whole length; lengths of 2^32 or more are refused by the
  // callers before they matter (only the moov is measured: every atom inside it is smaller).
  void close(size_t at) {
    const uint32_t size = static_cast<uint32_t>(b.size() - at);
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(size >> (24 - 8 * k));
  }
  // Version 0 and flags 0.
  void full_header() { u32(0); }
};

void put_handler(Out& o, std::string_view type, std::string_view subtype, std::string_view name) {
  const size_t h = o.open("hdlr");
  o.full_header();
  o.fourcc(type);
  o.fourcc(subtype);
  o.zeros(12);
  const size_t n = std::min<size_t>(name.size(), 255);
  o.u8(static_cast<uint8_t>(n));
  o.bytes({reinterpret_cast<const uint8_t*>(name.data()), n});
  o.close(h);
}

void put_media_header(Out& o, uint32_t timescale, uint32_t duration) {
  const size_t h = o.open("mdhd");
  o.full_header();
  o.u32(0);  // creation
  o.u32(0);  // modification
  o.u32(timescale);
  o.u32(duration);
  o.u32(0);  // language and quality
  o.close(h);
}

// The tkhd every track shares: flags 0xF (enabled, in movie, preview, poster); creation and
// modification 0; the volume word differs between sound and the rest.
void put_track_header(Out& o, uint32_t track_id, uint32_t duration, bool sound,
                      const std::array<uint32_t, 9>& matrix, uint32_t width, uint32_t height) {
  const size_t h = o.open("tkhd");
  o.u32(0x0000000F);
  o.u32(0);
  o.u32(0);
  o.u32(track_id);
  o.u32(0);
  o.u32(duration);
  o.zeros(8);
  // layer, alternate group, volume, reserved
  o.u32(0);
  o.u32(sound ? 0x01000000 : 0);
  o.matrix(matrix);
  o.u32(width);
  o.u32(height);
  o.close(h);
}

// Every track's media lies in this file: the data handler and its self-contained reference.
void put_data_handler(Out& o, const Bytes& dref) {
  put_handler(o, "dhlr", "url ", "DataHandler");
  const size_t d = o.open("dinf");
  o.bytes(dref);
  o.close(d);
}

// The stsd of one entry; the caller writes the entry and closes the atom.
size_t open_descriptions(Out& o) {
  const size_t stsd = o.open("stsd");
  o.full_header();
  o.u32(1);
  return stsd;
}

void put_chunk_offsets(Out& o, std::span<const uint64_t> offsets) {
  bool wide = false;
  for (uint64_t v : offsets) wide = wide || v >= k2to32;
  const size_t h = o.open(wide ? "co64" : "stco");
  o.full_header();
  o.u32(static_cast<uint32_t>(offsets.size()));
  for (uint64_t v : offsets) {
    if (wide)
      o.u64(v);
    else
      o.u32(static_cast<uint32_t>(v));
  }
  o.close(h);
}

// A one-entry stsc: every chunk holds one sample.
void put_single_sample_chunks(Out& o) {
  const size_t h = o.open("stsc");
  o.full_header();
  o.u32(1);
  o.u32(1);
  o.u32(1);
  o.u32(1);
  o.close(h);
}

// Sizes and durations a sound track needs, worked out before anything is written.
struct SoundPlan {
  uint32_t frames = 0;    // m, all its sample frames
  uint32_t duration = 0;  // d, in movie units
};

Result<SoundPlan> plan_sound(const SoundChunks& sound, uint32_t timescale) {
  uint64_t m = 0;
  for (const SoundChunk& c : sound.chunks) m += c.frames;  // below 2^64: fewer than 2^32 chunks
  if (m >= k2to32) return Error("the sound is longer than its index can state", ErrorKind::invalid_input);
  const uint64_t rate = std::max<uint32_t>(sound.rate, 1);
  const uint64_t product = m * timescale;  // both below 2^32
  const uint64_t d = product / rate + (product % rate != 0);
  if (d >= k2to32) return Error("the sound is longer than its index can state", ErrorKind::invalid_input);
  if (sound.chunks.size() > UINT32_MAX) return Error("too many chunks for one index", ErrorKind::invalid_input);
  return SoundPlan{static_cast<uint32_t>(m), static_cast<uint32_t>(d)};
}

void put_sound_track(Out& o, const SoundChunks& sound, const SoundPlan& plan, uint32_t track_id,
                     const Bytes& dref) {
  const uint32_t frame_bytes = uint32_t{sound.channels} * ((uint32_t{sound.bits} + 7) / 8);
  const size_t trak = o.open("trak");
  put_track_header(o, track_id, plan.duration, true, kIdentity, 0, 0);
  const size_t mdia = o.open("mdia");
  put_media_header(o, sound.rate, plan.frames);
  put_handler(o, "mhlr", "soun", "SoundHandler");
  const size_t minf = o.open("minf");
  const size_t smhd = o.open("smhd");
  o.zeros(8);
  o.close(smhd);
  put_data_handler(o, dref);
  const size_t stbl = o.open("stbl");

  const size_t stsd = open_descriptions(o);
  // A version 2 sound description: the rate as a double and the layout in format flags,
  // which is how QuickTime states integer PCM of any width.
  const size_t entry = o.open("lpcm");
  o.zeros(6);
  o.u16(1);  // data reference index
  o.u16(2);  // version
  o.zeros(6);  // revision level and vendor
  o.u16(3);
  o.u16(16);
  o.u16(0xFFFE);
  o.u16(0);
  o.u32(0x00010000);
  o.u32(72);  // the size of the version 2 fields
  o.u64(std::bit_cast<uint64_t>(static_cast<double>(sound.rate)));
  o.u32(sound.channels);
  o.u32(0x7F000000);
  o.u32(sound.bits);
  o.u32(12);  // signed integer, packed; little-endian
  o.u32(frame_bytes);
  o.u32(1);  // sample frames per packet
  o.close(entry);
  o.close(stsd);

  const size_t stts = o.open("stts");
  o.full_header();
  o.u32(1);
  o.u32(plan.frames);
  o.u32(1);
  o.close(stts);

  // One run per change of the chunk size.
  uint32_t runs = 0;
  for (size_t k = 0; k < sound.chunks.size(); ++k)
    runs += k == 0 || sound.chunks[k].frames != sound.chunks[k - 1].frames;
  const size_t stsc = o.open("stsc");
  o.full_header();
  o.u32(runs);
  for (size_t k = 0; k < sound.chunks.size(); ++k) {
    if (k != 0 && sound.chunks[k].frames == sound.chunks[k - 1].frames) continue;
    o.u32(static_cast<uint32_t>(k + 1));
    o.u32(sound.chunks[k].frames);
    o.u32(1);
  }
  o.close(stsc);

  const size_t stsz = o.open("stsz");
  o.full_header();
  o.u32(frame_bytes);
  o.u32(plan.frames);
  o.close(stsz);

  std::vector<uint64_t> offsets;
  offsets.reserve(sound.chunks.size());
  for (const SoundChunk& c : sound.chunks) offsets.push_back(c.offset);
  put_chunk_offsets(o, offsets);

  o.close(stbl);
  o.close(minf);
  o.close(mdia);
  o.close(trak);
}

}  // namespace

Bytes atom_of(std::string_view type, std::span<const Bytes> pieces) {
  Bytes b;
  Out o{b};
  const size_t at = o.open(type);
  for (const Bytes& p : pieces) o.bytes(p);
  o.close(at);
  return b;
}

Bytes atom_of(std::string_view type, std::initializer_list<Bytes> pieces) {
  return atom_of(type, std::span<const Bytes>(pieces.begin(), pieces.size()));
}

Bytes handler(std::string_view component_type, std::string_view component_subtype, std::string_view name) {
  Bytes b;
  Out o{b};
  put_handler(o, component_type, component_subtype, name);
  return b;
}

Bytes data_reference() {
  Bytes b;
  Out o{b};
  const size_t dref = o.open("dref");
  o.full_header();
  o.u32(1);
  o.u32(12);
  o.fourcc("url ");
  o.u32(1);  // self-contained: the media is in this file
  o.close(dref);
  return b;
}

VideoDescription written_description(const prores::FrameFormat& format, prores::Profile profile) {
  VideoDescription d;
  Out o{d.sample_entry};
  const size_t entry = o.open(prores::profile_code(profile));
  o.zeros(6);
  o.u16(1);  // data reference index
  o.u16(0);  // version
  o.u16(0);  // revision
  o.fourcc("appl");
  o.u32(0);           // temporal quality
  o.u32(0x000003FF);  // spatial quality
  o.u16(format.width);
  o.u16(format.height);
  o.u32(0x00480000);  // 72 dpi
  o.u32(0x00480000);
  o.u32(0);  // data size
  o.u16(1);  // frame count
  const std::string_view name = prores::profile_display_name(profile);
  o.u8(static_cast<uint8_t>(name.size()));
  o.bytes({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
  o.zeros(31 - name.size());
  o.u16(format.alpha_channel_type != 0 ? 32 : 24);
  o.u16(0xFFFF);  // no colour table

  const size_t fiel = o.open("fiel");
  switch (format.field_order) {
    case prores::FieldOrder::progressive: o.u8(1), o.u8(0); break;
    case prores::FieldOrder::top_field_first: o.u8(2), o.u8(9); break;
    case prores::FieldOrder::bottom_field_first: o.u8(2), o.u8(14); break;
  }
  o.close(fiel);

  // 0 is reserved and 2 unspecified: a colr stating either would only mislead a player.
  const auto stated = [](uint8_t v) { return v != 0 && v != 2; };
  if (stated(format.color_primaries) && stated(format.transfer_characteristic) &&
      stated(format.matrix_coefficients)) {
    const size_t colr = o.open("colr");
    o.fourcc("nclc");
    o.u16(format.color_primaries);
    o.u16(format.transfer_characteristic);
    o.u16(format.matrix_coefficients);
    o.close(colr);
  }
  o.close(entry);
  d.width = format.width;
  d.height = format.height;
  d.profile = profile;
  return d;
}

std::optional<uint32_t> timecode_ratio(const WrittenVideo& video) {
  if (!video.timecode || video.timecode->rate == 0 || video.frame_duration == 0) return std::nullopt;
  // The frame rate rounded to the nearest whole number.
  const uint64_t f = (uint64_t{video.timescale} + video.frame_duration / 2) / video.frame_duration;
  const uint64_t rate = video.timecode->rate;
  if (f % rate != 0 || f < rate || f / rate > 2) return std::nullopt;
  return static_cast<uint32_t>(f / rate);
}

Bytes timecode_track_atom(uint32_t track_id, const Timecode& timecode, uint32_t ratio, uint64_t sample_offset,
                          uint32_t timescale, uint32_t frame_duration, uint32_t duration, const Bytes& dref) {
  Bytes b;
  Out o{b};
  const size_t trak = o.open("trak");
  put_track_header(o, track_id, duration, false, kIdentity, 0, 0);
  const size_t mdia = o.open("mdia");
  put_media_header(o, timescale, duration);
  put_handler(o, "mhlr", "tmcd", "TimeCodeHandler");
  const size_t minf = o.open("minf");
  const size_t gmhd = o.open("gmhd");
  const size_t gmin = o.open("gmin");
  o.full_header();
  o.u16(0x0040);  // graphics mode: copy
  o.u16(0x8000);
  o.u16(0x8000);
  o.u16(0x8000);
  o.u16(0);  // balance
  o.u16(0);
  o.close(gmin);
  const size_t tmcd = o.open("tmcd");
  const size_t tcmi = o.open("tcmi");
  o.full_header();
  o.u16(0);   // text font
  o.u16(0);   // text face
  o.u16(12);  // text size
  o.u16(0);
  o.zeros(6);  // text colour: black
  o.u16(0xFFFF);  // colour behind the text: white
  o.u16(0xFFFF);
  o.u16(0xFFFF);
  o.u8(0);  // no font name
  o.close(tcmi);
  o.close(tmcd);
  o.close(gmhd);
  put_data_handler(o, dref);
  const size_t stbl = o.open("stbl");

  const size_t stsd = open_descriptions(o);
  const size_t entry = o.open("tmcd");
  o.zeros(6);
  o.u16(1);  // data reference index
  o.u32(0);
  o.u32(0x00000002 | (timecode.drop ? 0x00000001 : 0));  // 24-hour maximum, drop-frame
  o.u32(timescale);
  const uint64_t tick = uint64_t{frame_duration} * ratio;
  o.u32(tick >= k2to32 ? 0xFFFFFFFF : static_cast<uint32_t>(tick));
  o.u8(timecode.rate);
  o.u8(0);
  o.close(entry);
  o.close(stsd);

  const size_t stts = o.open("stts");
  o.full_header();
  o.u32(1);
  o.u32(1);
  o.u32(duration);
  o.close(stts);
  put_single_sample_chunks(o);
  const size_t stsz = o.open("stsz");
  o.full_header();
  o.u32(4);
  o.u32(1);
  o.close(stsz);
  put_chunk_offsets(o, std::span<const uint64_t>(&sample_offset, 1));

  o.close(stbl);
  o.close(minf);
  o.close(mdia);
  o.close(trak);
  return b;
}

Result<Bytes> movie_atom_with_sound(const WrittenVideo& video, std::span<const TableEntry> table,
                                    std::span<const SoundChunks> sounds, bool timecode_written,
                                    uint64_t timecode_offset) {
  const uint64_t n = table.size();
  if (n >= k2to32) return Error("too many frames for one index", ErrorKind::invalid_input);

  // The caller's runs when they describe exactly these samples, else one run of them all.
  uint64_t counted = 0;
  for (const TimingRun& r : video.runs) counted += r.sample_count;  // fewer runs than 2^32 bytes
  std::vector<TimingRun> single;
  std::span<const TimingRun> runs = video.runs;
  if (n == 0 || counted != n) {
    single.push_back({static_cast<uint32_t>(n), video.frame_duration});
    runs = single;
  }
  uint64_t q = 0;
  for (const TimingRun& r : runs) {
    q += uint64_t{r.sample_count} * r.sample_delta;  // counts add up to n < 2^32: no overflow
    if (q >= k2to32) return Error("the recording is longer than its index can state", ErrorKind::invalid_input);
  }
  const uint32_t duration = static_cast<uint32_t>(q);

  std::vector<SoundPlan> plans;
  uint32_t movie_duration = duration;
  for (const SoundChunks& s : sounds) {
    plans.push_back(TRY(plan_sound(s, video.timescale)));
    movie_duration = std::max(movie_duration, plans.back().duration);
  }
  const std::optional<uint32_t> ratio = timecode_written ? timecode_ratio(video) : std::nullopt;
  const uint32_t sound_tracks = static_cast<uint32_t>(sounds.size());
  const uint32_t timecode_id = sound_tracks + 2;
  const Bytes dref = data_reference();

  Bytes b;
  b.reserve(4096 + 12 * table.size());
  Out o{b};
  const size_t moov = o.open("moov");

  const size_t mvhd = o.open("mvhd");
  o.full_header();
  o.u32(0);
  o.u32(0);
  o.u32(video.timescale);
  o.u32(movie_duration);
  o.u32(0x00010000);  // rate
  o.u16(0x0100);      // volume
  o.zeros(10);
  o.matrix(kIdentity);
  o.zeros(24);  // preview, poster, selection and current times
  o.u32(sound_tracks + 2 + (ratio ? 1 : 0));
  o.close(mvhd);

  const size_t trak = o.open("trak");
  put_track_header(o, 1, duration, false, video.matrix.value_or(kIdentity), video.width, video.height);
  if (video.media_start != 0) {
    const size_t edts = o.open("edts");
    const size_t elst = o.open("elst");
    o.full_header();
    o.u32(1);
    o.u32(duration);
    o.u32(video.media_start);
    o.u32(0x00010000);
    o.close(elst);
    o.close(edts);
  }
  const size_t mdia = o.open("mdia");
  put_media_header(o, video.timescale, duration);
  put_handler(o, "mhlr", "vide", "VideoHandler");
  const size_t minf = o.open("minf");
  const size_t vmhd = o.open("vmhd");
  o.u32(0x00000001);
  o.u16(0x0040);
  o.u16(0x8000);
  o.u16(0x8000);
  o.u16(0x8000);
  o.close(vmhd);
  put_data_handler(o, dref);
  const size_t stbl = o.open("stbl");
  const size_t stsd = open_descriptions(o);
  o.bytes(video.sample_entry);
  o.close(stsd);
  const size_t stts = o.open("stts");
  o.full_header();
  o.u32(static_cast<uint32_t>(runs.size()));
  for (const TimingRun& r : runs) {
    o.u32(r.sample_count);
    o.u32(r.sample_delta);
  }
  o.close(stts);
  if (!video.offsets.empty()) {
    const size_t ctts = o.open("ctts");
    o.full_header();
    o.u32(static_cast<uint32_t>(video.offsets.size()));
    for (const CompositionRun& r : video.offsets) {
      o.u32(r.sample_count);
      o.u32(r.offset);
    }
    o.close(ctts);
  }
  if (video.sync) {
    const size_t stss = o.open("stss");
    o.full_header();
    o.u32(static_cast<uint32_t>(video.sync->size()));
    for (uint32_t s : *video.sync) o.u32(s);
    o.close(stss);
  }
  put_single_sample_chunks(o);
  const size_t stsz = o.open("stsz");
  o.full_header();
  o.u32(0);
  o.u32(static_cast<uint32_t>(n));
  for (const TableEntry& e : table) o.u32(e.size);
  o.close(stsz);
  std::vector<uint64_t> offsets;
  offsets.reserve(table.size());
  for (const TableEntry& e : table) offsets.push_back(e.offset);
  put_chunk_offsets(o, offsets);
  offsets = {};
  o.close(stbl);
  o.close(minf);
  o.close(mdia);
  if (ratio) {
    const size_t tref = o.open("tref");
    const size_t tmcd = o.open("tmcd");
    o.u32(timecode_id);
    o.close(tmcd);
    o.close(tref);
  }
  o.close(trak);

  for (size_t j = 0; j < sounds.size(); ++j)
    put_sound_track(o, sounds[j], plans[j], static_cast<uint32_t>(j + 2), dref);
  if (ratio)
    o.bytes(timecode_track_atom(timecode_id, *video.timecode, *ratio, timecode_offset, video.timescale,
                                video.frame_duration, duration, dref));
  if (b.size() - moov >= k2to32) return Error("the index is larger than an index can be", ErrorKind::invalid_input);
  o.close(moov);
  return b;
}

}  // namespace prores_rebuild
