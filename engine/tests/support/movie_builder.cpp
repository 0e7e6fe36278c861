/*
 * Builds QuickTime atoms from the inside out: functions return finished bytes, and a parent joins
 * its children, so that its size is known when its header is written. Whole movies lay the frames
 * before the moov, because the chunk tables need each frame's absolute offset. braw_movie
 * therefore takes its sound and timecode tracks as callbacks, run once those offsets exist.
 * reference_clip writes no file itself: it fills a BrawMovieSpec with such callbacks, for
 * braw_movie to run later. append_camera_movie writes straight into a shared image and patches the
 * mdat size afterwards.
 */
#include "engine/tests/support/movie_builder.h"

#include <algorithm>
#include <stdexcept>

namespace movie_builder {

namespace {

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Tables of a million entries are written in place, without a vector per entry.
void put32(Bytes& out, uint32_t v) {
  // Big-endian, highest byte first. The shift has to be signed, since the loop ends when it drops
  // to -8.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void put64(Bytes& out, uint64_t v) {
  put32(out, static_cast<uint32_t>(v >> 32));
  put32(out, static_cast<uint32_t>(v));
}

// Types shorter than four letters are padded with spaces and longer ones cut. The length comes
// from the view, so zero bytes inside it are kept, which mdta_meta relies on.
Bytes fourcc(std::string_view type) {
  Bytes b(4, ' ');
  for (size_t k = 0; k < 4 && k < type.size(); ++k) b[k] = static_cast<uint8_t>(type[k]);
  return b;
}

Bytes zeros(size_t count) { return Bytes(count, 0); }

}  // namespace

Bytes be16(uint16_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
Bytes be32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}
Bytes be64(uint64_t v) { return join({be32(static_cast<uint32_t>(v >> 32)), be32(static_cast<uint32_t>(v))}); }

Bytes join(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const auto& p : parts) append(out, p);
  return out;
}

// A given size changes only the size field; the payload is still written whole. The default counts
// the 8 header bytes, so an empty atom says 8.
Bytes atom(std::string_view type, const Bytes& payload, std::optional<uint32_t> size) {
  return join({be32(size.value_or(static_cast<uint32_t>(8 + payload.size()))), fourcc(type), payload});
}

Bytes atom64(std::string_view type, const Bytes& payload, std::optional<uint64_t> size) {
  // A 32-bit size of 1 tells readers that the real size follows the type in 64 bits, which makes
  // the header 16 bytes long.
  return join({be32(1), fourcc(type), be64(size.value_or(16 + payload.size())), payload});
}

Bytes full_atom(std::string_view type, uint8_t version, const Bytes& payload, uint32_t flags) {
  // The mask keeps the top byte free for the version: version 1 with flags 3 gives the bytes 01 00
  // 00 03.
  Bytes head = be32(flags & 0xFFFFFF);
  head[0] = version;
  return atom(type, join({head, payload}));
}

Bytes container(std::string_view type, const std::vector<Bytes>& children) { return atom(type, join(children)); }

Bytes hdlr(std::string_view handler_type, std::string_view component_type) {
  return full_atom("hdlr", 0, join({fourcc(component_type), fourcc(handler_type), zeros(12), {0}}));
}

Bytes mdhd(uint32_t timescale, uint64_t duration, uint8_t version) {
  // Any version but 1 takes the 32-bit layout under the version byte given, and a duration above
  // UINT32_MAX then keeps only its low 32 bits. Callers with long durations must ask for version
  // 1, as append_camera_movie does.
  if (version == 1)
    return full_atom("mdhd", 1, join({be64(0), be64(0), be32(timescale), be64(duration), be32(0)}));
  return full_atom("mdhd", version,
                   join({be32(0), be32(0), be32(timescale), be32(static_cast<uint32_t>(duration)), be32(0)}));
}

Bytes visual_entry(std::string_view type, uint16_t width, uint16_t height, const std::vector<Bytes>& children) {
  // Sample entry: 6 reserved bytes and the data reference index; then version, revision,
  // vendor, temporal and spatial quality, size, resolutions, data size, frame count, a
  // 32-byte compressor name, depth and colour table id: 70 bytes.
  Bytes fields = join({zeros(6), be16(1), be16(0), be16(0), fourcc("appl"), be32(0), be32(0), be16(width),
                       be16(height), be32(72u << 16), be32(72u << 16), be32(0), be16(1), zeros(32), be16(24),
                       be16(0xFFFF)});
  // The fixed fields come to 78 bytes, so the first child begins 86 bytes into the entry, counting
  // the atom header.
  return atom(type, join({fields, join(children)}));
}

Bytes sound_entry(const SoundEntrySpec& s) {
  Bytes fields = join({zeros(6), be16(1), be16(s.version), be16(0), be32(0), be16(s.channels),
                       be16(s.sample_size_bits), be16(0), be16(0), be32(s.sample_rate_16_16)});
  // The common fields take 28 bytes and version 1 adds 16 more. Any other version number is
  // written into the field but leaves the 28-byte layout as it is.
  if (s.version == 1)
    append(fields, join({be32(s.samples_per_packet), be32(s.bytes_per_packet), be32(s.bytes_per_frame),
                         be32(s.bytes_per_sample)}));
  return atom(s.type, fields);
}

Bytes esds(uint16_t config, int length_bytes, uint8_t object_type, uint8_t es_flags) {
  const auto described = [&](uint8_t tag, const Bytes& payload) {
    Bytes out = {tag};
    // Lengths are written in base 128, seven bits a byte, with the high bit set on all but the
    // last. A payload of 2 bytes is 02 in one byte and 80 80 80 02 in four. A length too large for
    // length_bytes loses its upper bits.
    for (int k = length_bytes - 1; k >= 0; --k)
      out.push_back(static_cast<uint8_t>(((payload.size() >> (7 * k)) & 0x7F) | (k > 0 ? 0x80 : 0)));
    append(out, payload);
    return out;
  };
  Bytes es = {0, 1, es_flags};
  // The optional fields must follow the flags in this order, or a reader would take one for
  // another. Flags of 0xE0 add 2 + 4 + 2 = 8 bytes before the decoder descriptor; the 3 is the
  // length of the three letters after it.
  if (es_flags & 0x80) append(es, zeros(2));
  if (es_flags & 0x40) append(es, {3, 'u', 'r', 'l'});
  if (es_flags & 0x20) append(es, zeros(2));
  // The innermost descriptor is made first, because each length counts everything nested in it.
  // With one-byte lengths this one takes 4 bytes, the decoder descriptor 19, and the outer payload
  // is 3 + 19 + 3 = 25 when no optional fields are present.
  const Bytes specific = described(5, be16(config));
  // Object type, stream type, buffer size, maximum and average bit rates: 13 bytes.
  const Bytes decoder = described(4, join({{object_type, 0x15}, zeros(3), be32(32000), be32(32000), specific}));
  append(es, decoder);
  append(es, described(6, {2}));
  return full_atom("esds", 0, described(3, es));
}

uint16_t aac_config(uint8_t object_type, uint8_t frequency_index, uint8_t channels, bool short_frames) {
  // From the top: 5 bits of object type, 4 of frequency index, 4 of channels, then the frame flag
  // in bit 2. Object type 2, index 3 and 2 channels give 0x1000 + 0x180 + 0x10 = 0x1190.
  return static_cast<uint16_t>(object_type << 11 | (frequency_index & 0xF) << 7 | (channels & 0xF) << 3 |
                               (short_frames ? 4 : 0));
}

Bytes aac_entry(uint16_t channels, const std::vector<Bytes>& children) {
  // The rate field holds 8000 Hz in 16.16 whatever the esds among the children says, and the
  // channel count is the caller's, so entry and configuration can disagree.
  Bytes fields = join({zeros(6), be16(1), be16(0), be16(0), be32(0), be16(channels), be16(16), be16(0), be16(0),
                       be32(8000u << 16)});
  return atom("mp4a", join({fields, join(children)}));
}

Bytes timecode_entry(uint32_t timescale, uint32_t frame_duration, uint8_t frames) {
  return atom("tmcd", join({zeros(6), be16(1), be32(0), be32(0), be32(timescale), be32(frame_duration),
                            {frames, 0}}));
}

Bytes stsd(const std::vector<Bytes>& entries) {
  // The count always matches the list; a table with a false count has to go in through
  // TrackSpec::sample_description.
  return full_atom("stsd", 0, join({be32(static_cast<uint32_t>(entries.size())), join(entries)}));
}

Bytes stts(const std::vector<TimingRun>& runs) {
  Bytes body = be32(static_cast<uint32_t>(runs.size()));
  for (const auto& r : runs) append(body, join({be32(r.sample_count), be32(r.sample_delta)}));
  return full_atom("stts", 0, body);
}

Bytes stsz(uint32_t constant_size, uint32_t count, const std::vector<uint32_t>& sizes) {
  Bytes body = join({be32(constant_size), be32(count)});
  body.reserve(body.size() + 4 * sizes.size());
  // The sizes are written even beside a nonzero constant_size, and count is not compared with
  // them, so a caller wanting a sound table passes a list only with constant_size 0 and a matching
  // count.
  for (uint32_t s : sizes) put32(body, s);
  return full_atom("stsz", 0, body);
}

Bytes stsc(const std::vector<StscEntry>& entries) {
  Bytes body = be32(static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries)
    append(body, join({be32(e.first_chunk), be32(e.samples_per_chunk), be32(e.sample_description_index)}));
  return full_atom("stsc", 0, body);
}

Bytes chunk_offsets(const std::vector<uint64_t>& offsets, bool wide) {
  Bytes body = be32(static_cast<uint32_t>(offsets.size()));
  body.reserve(body.size() + (wide ? 8 : 4) * offsets.size());
  for (uint64_t o : offsets) {
    // Checked before the narrowing below, so that an offset past 4294967295 stops the build
    // instead of wrapping to a wrong place in the file.
    if (!wide && o > UINT32_MAX) throw std::invalid_argument("stco offset does not fit in 32 bits");
    if (wide)
      put64(body, o);
    else
      put32(body, static_cast<uint32_t>(o));
  }
  return full_atom(wide ? "co64" : "stco", 0, body);
}

// Callers replace single tables by position (0 for stts, 1 for stsz, 2 for stsc), so the order of
// the returned list must not change.
std::vector<Bytes> chunk_tables(const ChunkLayout& l) {
  std::vector<StscEntry> entries;
  uint64_t samples = 0;
  for (size_t k = 0; k < l.samples_per_chunk.size(); ++k) {
    samples += l.samples_per_chunk[k];
    // A new entry starts only where the samples per chunk change, and chunks are numbered from 1.
    // Chunks of 2, 2 and 1 samples give the entries (1, 2) and (3, 1), with 5 samples in all.
    if (entries.empty() || entries.back().samples_per_chunk != l.samples_per_chunk[k])
      entries.push_back({static_cast<uint32_t>(k + 1), l.samples_per_chunk[k], 1});
  }
  // Without a constant size the stsz count comes from the size list while stts counts the chunks'
  // samples; the two agree only if the caller's lists do.
  const uint32_t count = static_cast<uint32_t>(l.constant_size ? samples : l.sample_sizes.size());
  return {stts({{static_cast<uint32_t>(samples), l.sample_delta}}),
          l.constant_size ? stsz(l.constant_size, count) : stsz(0, count, l.sample_sizes), stsc(entries),
          chunk_offsets(l.chunk_offsets, l.wide_offsets)};
}

Bytes track(const TrackSpec& spec) {
  // Version 0: times, track ID and duration in 32 bits; version 1 widens the times and the
  // duration. Either way the width and height close the header.
  Bytes header = zeros(spec.track_header_version == 1 ? 92 : 80);
  if (spec.display) {
    // Both values are already in 16.16, so a width of 64 pixels is passed as 64 << 16. The
    // function tkhd takes whole pixels and shifts them itself.
    const Bytes size = join({be32(spec.display->first), be32(spec.display->second)});
    std::copy(size.begin(), size.end(), header.end() - 8);
  }
  // A replacement header wins outright: the display size and header version of the spec then have
  // no effect.
  const Bytes tkhd = spec.track_header.value_or(full_atom("tkhd", spec.track_header_version, header, 3));
  // Any handler other than "soun" and "vide", such as "tmcd", gets an empty gmhd.
  const Bytes media_handler_header = spec.handler == "soun" ? full_atom("smhd", 0, zeros(4))
                                     : spec.handler == "vide" ? full_atom("vmhd", 0, zeros(8), 1)
                                                              : container("gmhd", {});
  std::vector<Bytes> minf = {media_handler_header, hdlr("alis", "dhlr")};
  // Without the stbl, the sample description, the sample entries and the tables are all left out.
  if (spec.with_stbl) {
    std::vector<Bytes> stbl = {spec.sample_description.value_or(stsd(spec.sample_entries))};
    for (const auto& t : spec.tables) stbl.push_back(t);
    minf.push_back(container("stbl", stbl));
  }
  std::vector<Bytes> children = {tkhd};
  // These go before the mdia made below, so a second mdia given here is the first one a reader
  // meets.
  for (const auto& c : spec.track_children) children.push_back(c);
  children.push_back(container(
      "mdia", {spec.media_header, spec.media_handler.value_or(hdlr(spec.handler)), container("minf", minf)}));
  return container("trak", children);
}

Bytes movie_atom(const std::vector<Bytes>& tracks) {
  // 96 zero bytes are the full version 0 body after the flags, so the atom has its proper length
  // but a timescale and duration of 0.
  std::vector<Bytes> children = {full_atom("mvhd", 0, zeros(96))};
  for (const auto& t : tracks) children.push_back(t);
  return container("moov", children);
}

// Frames and blocks are first gathered in a buffer of their own with offsets relative to it. Once
// the length of everything before them is known, those offsets become absolute, the tracks are
// built from them, and the file is put together in the same order.
Movie braw_movie(const BrawMovieSpec& spec) {
  Movie m;
  // The frames with the interleaved blocks among them, each block before the frame whose
  // count it names.
  Bytes frames;
  std::vector<uint64_t> relative, block_relative;
  size_t next_block = 0;
  // next_block only moves forward, which is why the blocks must be in ascending after_frames: one
  // listed behind a block with a higher count would wait for that one.
  auto lay_blocks_through = [&](uint64_t frames_laid) {
    for (; next_block < spec.interleaved.size() && spec.interleaved[next_block].after_frames <= frames_laid; ++next_block) {
      block_relative.push_back(frames.size());
      append(frames, spec.interleaved[next_block].bytes);
    }
  };
  const auto add_frame = [&](const Bytes& bytes) {
    // relative.size() is the number of frames already laid. The blocks must go in before this
    // frame's offset is taken, or the offset would point at a block.
    lay_blocks_through(relative.size());
    relative.push_back(frames.size());
    append(frames, bytes);
    m.sample_sizes.push_back(static_cast<uint32_t>(bytes.size()));
  };
  if (spec.frame_bytes.empty()) {
    for (const auto& f : spec.frames) add_frame(braw_builder::build_frame(f).bytes);
  } else {
    for (const auto& bytes : spec.frame_bytes) add_frame(bytes);
  }
  // Lays what is left: blocks that follow the last frame, and those whose count is larger than the
  // number of frames.
  lay_blocks_through(UINT64_MAX);
  Bytes head = join({braw_builder::ftyp_atom("qt  ", {"qt  "}), braw_builder::qt_atom("wide")});
  m.mdat_offset = head.size();
  const uint64_t payload_bytes = spec.inserted_bytes + frames.size() + spec.extra_payload.size();
  const uint64_t header_bytes = spec.large_mdat ? 16 : 8;
  // The size covers the header as well as the payload, inserted bytes included, so header_bytes
  // must equal the length that mdat_header writes.
  append(head, braw_builder::mdat_header(header_bytes + payload_bytes, spec.large_mdat));
  const uint64_t frames_in_index = head.size();
  for (size_t k = 0; k < relative.size(); ++k) {
    // The index ignores the inserted bytes and frame_offsets counts them. With the short mdat
    // header, 5 inserted bytes and no block in front, the first frame is indexed at 36 and lies at
    // 41.
    m.sample_offsets.push_back(frames_in_index + relative[k]);
    m.frame_offsets.push_back(frames_in_index + spec.inserted_bytes + relative[k]);
  }
  // In the index's terms, like sample_offsets: with inserted bytes, the blocks really lie that
  // much further on.
  for (uint64_t r : block_relative) m.interleaved_offsets.push_back(frames_in_index + r);

  // Chunks of consecutive samples: a block between two frames ends a chunk.
  ChunkLayout layout;
  layout.sample_sizes = m.sample_sizes;
  layout.wide_offsets = spec.wide_offsets;
  const size_t per_chunk = spec.samples_per_chunk == 0 ? 1 : spec.samples_per_chunk;
  // The step is n, at least 1, so the loop ends. A chunk grows only while the next frame starts
  // where the last one ended. Five frames, two per chunk, with a block after the third give chunks
  // of 2, 1 and 2 frames.
  for (size_t k = 0; k < relative.size();) {
    size_t n = 1;
    while (n < per_chunk && k + n < relative.size() &&
           relative[k + n] == relative[k + n - 1] + m.sample_sizes[k + n - 1])
      ++n;
    layout.chunk_offsets.push_back(m.sample_offsets[k]);
    layout.samples_per_chunk.push_back(static_cast<uint32_t>(n));
    k += n;
  }
  TrackSpec video;
  video.sample_entries = {visual_entry(spec.entry_type)};
  video.tables = chunk_tables(layout);
  uint64_t video_duration = relative.size();
  if (!spec.video_timing.empty()) {
    // Replaces the stts made with delta 1. The runs are not checked against the number of frames,
    // so a test can make them disagree.
    video.tables[0] = stts(spec.video_timing);
    video_duration = 0;
    for (const auto& run : spec.video_timing) video_duration += uint64_t{run.sample_count} * run.sample_delta;
  }
  video.media_header = mdhd(spec.video_timescale, video_duration);
  video.track_header = spec.video_track_header;
  video.track_children = spec.video_track_children;
  // Runs before the track is turned into bytes, so changes to the spec take effect. The offsets
  // and sizes in m are filled by now, but bytes is still empty and moov_offset is 0.
  if (spec.edit_video_track) spec.edit_video_track(video, m);
  std::vector<Bytes> tracks = {track(video)};
  if (spec.interleaved_tracks)
    for (const auto& t : spec.interleaved_tracks(m.interleaved_offsets)) tracks.push_back(track(t));
  // Unlike the block offsets handed to interleaved_tracks, this one counts the inserted bytes.
  const uint64_t extra_offset = frames_in_index + spec.inserted_bytes + frames.size();
  if (spec.extra_tracks)
    for (const auto& t : spec.extra_tracks(extra_offset)) tracks.push_back(track(t));

  // The pieces must be appended in the order the offsets above assumed. head is moved from here
  // and must not be read again.
  m.bytes = std::move(head);
  append(m.bytes, zeros(spec.inserted_bytes));
  append(m.bytes, frames);
  append(m.bytes, spec.extra_payload);
  m.moov_offset = m.bytes.size();
  // movie_atom has no place for atoms after the tracks, so a custom header or extra children are
  // assembled here; without a custom header the same zero mvhd is used.
  if (spec.movie_header || !spec.movie_children.empty()) {
    std::vector<Bytes> children = {spec.movie_header.value_or(full_atom("mvhd", 0, zeros(96)))};
    for (const auto& t : tracks) children.push_back(t);
    for (const auto& c : spec.movie_children) children.push_back(c);
    append(m.bytes, container("moov", children));
  } else {
    append(m.bytes, movie_atom(tracks));
  }
  return m;
}

CameraMovie append_camera_movie(braw_builder::Image& image, uint64_t count,
                                const std::function<braw_builder::FrameSpec(uint64_t)>& frame_of) {
  CameraMovie m;
  m.start = image.bytes.size();
  braw_builder::append_bytes(image, braw_builder::ftyp_atom("qt  ", {"qt  "}));
  // wide, then an mdat with a 32-bit size, sized once the frames are laid.
  const uint64_t wide = image.bytes.size();
  braw_builder::append_bytes(image, join({braw_builder::qt_atom("wide"), braw_builder::mdat_header(8)}));
  m.first_frame = image.bytes.size();
  ChunkLayout layout;
  layout.sample_sizes.reserve(count);
  uint16_t width = 0, height = 0;
  for (uint64_t k = 0; k < count; ++k) {
    const braw_builder::FrameSpec spec = frame_of(k);
    // The track takes its picture size from the first frame; with no frames it stays 0 by 0.
    if (k == 0) width = spec.picture.width, height = spec.picture.height;
    const uint64_t at = image.bytes.size();
    braw_builder::append_frame(image, spec);
    layout.sample_sizes.push_back(static_cast<uint32_t>(image.bytes.size() - at));
  }
  m.frames_end = image.bytes.size();
  // The mdat header sits 8 bytes after the wide atom's start, and the mdat size counts from there.
  if (m.frames_end - (wide + 8) <= UINT32_MAX) {
    braw_builder::put_be32(image.bytes, wide + 8, static_cast<uint32_t>(m.frames_end - (wide + 8)));
  } else {
    // Past 4 GiB the camera takes the wide atom's bytes for the mdat's 64-bit header.
    const std::vector<uint8_t> large = braw_builder::mdat_header(m.frames_end - wide, true);
    // The 16-byte header exactly covers the 8-byte wide atom and the 8-byte mdat header, so no
    // frame moves and first_frame stays true.
    std::copy(large.begin(), large.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(wide));
  }
  // Counted from the movie's own start, because the image may hold other data before it. A single
  // chunk needs only this one small offset, so 32 bits do even when the frames pass 4 GiB.
  layout.chunk_offsets = {m.first_frame - m.start};
  layout.samples_per_chunk = {static_cast<uint32_t>(count)};
  // The rate the frames' own metadata names (srte 24000/1001).
  layout.sample_delta = 1001;
  TrackSpec video;
  video.sample_entries = {visual_entry("brxq", width, height)};
  video.tables = chunk_tables(layout);
  const uint64_t duration = count * 1001;
  // The 32-bit form holds up to 4290676 frames of 1001 units; one more needs version 1.
  video.media_header = mdhd(24000, duration, duration > UINT32_MAX ? 1 : 0);
  // The movie's clock in milliseconds, as the header and the edit list give it.
  const auto movie_duration = static_cast<uint32_t>(std::min<uint64_t>(duration / 24, UINT32_MAX));
  video.track_header = tkhd(1, movie_duration, width, height);
  video.track_children = {edts({{movie_duration, 0}})};
  braw_builder::append_bytes(
      image, container("moov", {mvhd(1000, movie_duration, 2), track(video), mdta_meta(identity_items())}));
  m.end = image.bytes.size();
  return m;
}

// --- Reference clips.

namespace {

constexpr uint32_t kFixed1 = 0x00010000;  // 1.0 in 16.16

Bytes identity_matrix() {
  // The last element is 1.0 in 2.30 fixed point, unlike the other two ones on the diagonal, which
  // are 16.16.
  return join({be32(kFixed1), be32(0), be32(0), be32(0), be32(kFixed1), be32(0), be32(0), be32(0), be32(0x40000000)});
}

uint32_t sample_frame_bytes(const SoundEntrySpec& e) {
  // Version 1 names its frame size outright. For in24_entry that gives 6, where its 16-bit legacy
  // field would give only 4. Otherwise the bits are rounded up to whole bytes, so 12 bits in
  // stereo take 4.
  return e.version == 1 ? e.bytes_per_frame : static_cast<uint32_t>(e.channels) * ((e.sample_size_bits + 7u) / 8u);
}

uint64_t timing_total(const std::vector<TimingRun>& runs) {
  uint64_t total = 0;
  for (const auto& run : runs) total += uint64_t{run.sample_count} * run.sample_delta;
  return total;
}

}  // namespace

Bytes tkhd(uint32_t track_id, uint32_t duration, uint16_t width, uint16_t height, bool sound) {
  // The body adds up to 80 bytes, the same length as the zero header in track. Volume is 8.8 fixed
  // point, so 0x0100 is 1.0.
  return full_atom("tkhd", 0,
                   join({be32(0), be32(0), be32(track_id), be32(0), be32(duration), zeros(8), be16(0), be16(0),
                         be16(sound ? 0x0100 : 0), be16(0), identity_matrix(), be32(uint32_t{width} << 16),
                         be32(uint32_t{height} << 16)}),
                   3);
}

Bytes mvhd(uint32_t timescale, uint32_t duration, uint32_t next_track_id) {
  return full_atom("mvhd", 0,
                   join({be32(0), be32(0), be32(timescale), be32(duration), be32(kFixed1), be16(0x0100), zeros(10),
                         identity_matrix(), zeros(24), be32(next_track_id)}));
}

Bytes edts(const std::vector<EditEntry>& entries) {
  Bytes body = be32(static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries)
    append(body, join({be32(e.segment_duration), be32(static_cast<uint32_t>(e.media_time)), be32(kFixed1)}));
  return container("edts", {full_atom("elst", 0, body)});
}

Bytes tref(std::string_view type, const std::vector<uint32_t>& track_ids) {
  Bytes ids;
  for (uint32_t id : track_ids) append(ids, be32(id));
  return container("tref", {atom(type, ids)});
}

std::vector<MetadataItem> identity_items() {
  return {{"camera_id", "4A8F2C61-93D0-4B7E-A5C2-1F6E8D903B47"},
          {"clip_number", "A001_08151203_C004"},
          {"reel_name", "1"},
          {"scene", "12"},
          {"take", "3"},
          {"good_take", "false"},
          {"environment", "exterior"},
          {"day_night", "night"},
          {"lens_type", "Zeiss CP.3 35mm"},
          {"camera_number", "A"},
          {"date_recorded", "2024:06:15"}};
}

Bytes mdta_meta(const std::vector<MetadataItem>& items) {
  // The first field is four zero bytes here, where hdlr would write a component type.
  const Bytes handler = full_atom("hdlr", 0, join({be32(0), fourcc("mdta"), zeros(12), {0}}));
  Bytes keys = be32(static_cast<uint32_t>(items.size()));
  std::vector<Bytes> entries;
  for (size_t k = 0; k < items.size(); ++k) {
    const auto& item = items[k];
    // A key's size counts its own 8-byte header, so "take" is written with 12.
    append(keys, join({be32(static_cast<uint32_t>(8 + item.key.size())), fourcc("mdta"),
                       Bytes(item.key.begin(), item.key.end())}));
    const Bytes number = be32(static_cast<uint32_t>(k + 1));
    const Bytes data = atom("data", join({be32(1), be32(0), Bytes(item.value.begin(), item.value.end())}));
    // The item's type is the key's number as four raw bytes, 00 00 00 01 for the first. The view
    // needs its explicit length, since those bytes begin with zeros. Keys and items are filled in
    // one loop, which keeps the numbers matched.
    entries.push_back(atom(std::string_view(reinterpret_cast<const char*>(number.data()), 4), data));
  }
  // A plain container, because the QuickTime meta has no version and flags before its children.
  return container("meta", {handler, full_atom("keys", 0, keys), container("ilst", entries)});
}

SoundEntrySpec in24_entry() {
  SoundEntrySpec e;
  e.type = "in24";
  e.version = 1;
  e.channels = 2;
  e.sample_size_bits = 16;  // the legacy field; the bytes per frame carry the 24 bits
  e.sample_rate_16_16 = 48000u << 16;
  e.samples_per_packet = 1;
  e.bytes_per_packet = 3;
  e.bytes_per_frame = 6;
  e.bytes_per_sample = 3;
  return e;
}

BrawMovieSpec reference_clip(const ReferenceClipSpec& spec) {
  BrawMovieSpec m;
  m.frames = spec.frames;
  const uint64_t pictures = spec.frames.size();
  const uint32_t video_duration = static_cast<uint32_t>(pictures * spec.sample_delta);
  // Multiplied in 64 bits before the division, which rounds down. The defaults give 24 * 1000 =
  // 24000 video units and 24000 * 1000 / 24000 = 1000 movie units.
  const uint32_t movie_duration =
      static_cast<uint32_t>(uint64_t{video_duration} * spec.movie_timescale / spec.video_timescale);
  // The video track is 1 and the sound tracks start at 2, so one sound track puts the timecode at
  // 3 and the next free id at 4. The sound callback below numbers its tracks by the same rule.
  const uint32_t timecode_id = static_cast<uint32_t>(2 + spec.sound.size());
  const uint32_t next_id = timecode_id + (spec.timecode ? 1 : 0);
  // With no frames the default picture gives the size. The conditional yields a temporary, which
  // the const reference keeps alive until the function returns.
  const auto& picture = spec.frames.empty() ? braw_builder::PictureSpec{} : spec.frames.front().picture;

  m.video_timescale = spec.video_timescale;
  m.video_timing = {{static_cast<uint32_t>(pictures), spec.sample_delta}};
  m.video_track_header = tkhd(1, movie_duration, picture.width, picture.height);
  m.video_track_children = {edts({{movie_duration, 0}})};
  if (spec.timecode) m.video_track_children.push_back(tref("tmcd", {timecode_id}));
  m.movie_header = mvhd(spec.movie_timescale, movie_duration, next_id);
  if (!spec.metadata.empty()) m.movie_children = {mdta_meta(spec.metadata)};

  // Each sound track's chunks, interleaved by the picture count they follow; for equal counts
  // in track order.
  struct Chunk {
    uint64_t after_frames;
    size_t track;
    uint32_t samples;
  };
  std::vector<Chunk> chunks;
  for (size_t t = 0; t < spec.sound.size(); ++t) {
    const SoundTrackSpec& s = spec.sound[t];
    std::vector<uint32_t> counts = s.chunk_samples;
    const uint64_t per = s.pictures_per_chunk == 0 ? 1 : s.pictures_per_chunk;
    // Rounded up, so pictures left over still get a chunk: 50 pictures at 24 per chunk give (50 +
    // 23) / 24 = 3, each with the full samples_per_chunk.
    if (counts.empty()) counts.assign(static_cast<size_t>((pictures + per - 1) / per), s.samples_per_chunk);
    // Capped at the picture count: the three chunks for 50 pictures follow pictures 24, 48 and 50.
    for (size_t k = 0; k < counts.size(); ++k) chunks.push_back({std::min<uint64_t>((k + 1) * per, pictures), t, counts[k]});
  }
  // braw_movie needs the blocks in ascending order. The sort must be stable, since chunks were
  // added track by track and ties have to stay in track order.
  std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.after_frames < b.after_frames; });
  for (const auto& c : chunks)
    m.interleaved.push_back({c.after_frames, zeros(size_t{c.samples} * sample_frame_bytes(spec.sound[c.track].entry))});

  // Captured by value, because braw_movie calls this after reference_clip has returned. offsets[k]
  // is matched to chunks[k] by position, so blocks put into interleaved ahead of these, or
  // reordered there, would give the tracks wrong offsets.
  m.interleaved_tracks = [spec, chunks, movie_duration](const std::vector<uint64_t>& offsets) {
    std::vector<TrackSpec> tracks;
    for (size_t t = 0; t < spec.sound.size(); ++t) {
      const SoundTrackSpec& s = spec.sound[t];
      ChunkLayout layout;
      for (size_t k = 0; k < chunks.size(); ++k)
        if (chunks[k].track == t) {
          layout.chunk_offsets.push_back(offsets[k]);
          layout.samples_per_chunk.push_back(chunks[k].samples);
        }
      layout.constant_size = s.stsz_sample_size.value_or(sample_frame_bytes(s.entry));
      layout.wide_offsets = s.wide_offsets;
      TrackSpec sound;
      sound.handler = "soun";
      sound.sample_entries = {sound_entry(s.entry)};
      sound.tables = chunk_tables(layout);
      uint64_t samples = 0;
      for (uint32_t n : layout.samples_per_chunk) samples += n;
      if (!s.timing.empty()) sound.tables[0] = stts(s.timing);
      // With a constant size of 0, chunk_tables counts the empty size list and writes 0 samples,
      // so the table is made again with the real or requested count. No sizes are listed in it.
      if (s.stsz_sample_count || layout.constant_size == 0)
        sound.tables[1] = stsz(layout.constant_size, s.stsz_sample_count.value_or(static_cast<uint32_t>(samples)));
      // chunk_tables always names description 1, so another index needs the stsc rebuilt, with the
      // same grouping into runs.
      if (s.sample_description_index != 1) {
        std::vector<StscEntry> entries;
        for (size_t k = 0; k < layout.samples_per_chunk.size(); ++k)
          if (entries.empty() || entries.back().samples_per_chunk != layout.samples_per_chunk[k])
            entries.push_back({static_cast<uint32_t>(k + 1), layout.samples_per_chunk[k], s.sample_description_index});
        sound.tables[2] = stsc(entries);
      }
      // The media duration follows the custom timing runs when there are any; otherwise each
      // sample lasts one unit.
      const uint64_t timing = s.timing.empty() ? samples : timing_total(s.timing);
      sound.media_header = mdhd(s.media_timescale, s.media_duration.value_or(timing));
      const auto id = static_cast<uint32_t>(2 + t);
      sound.track_header = tkhd(id, movie_duration, 0, 0, true);
      sound.track_children = {edts({{movie_duration, 0}})};
      tracks.push_back(std::move(sound));
    }
    return tracks;
  };

  if (spec.timecode) {
    m.extra_payload = be32(0);  // the first picture's frame number
    m.extra_tracks = [=, timescale = spec.video_timescale, delta = spec.sample_delta](uint64_t offset) {
      TrackSpec timecode;
      timecode.handler = "tmcd";
      timecode.sample_entries = {timecode_entry(timescale, delta, static_cast<uint8_t>(timescale / delta))};
      // One chunk holding one 4-byte sample that lasts the whole video. Its offset is stored in 32
      // bits, so chunk_offsets throws if the payload lies past that range.
      timecode.tables = chunk_tables({{offset}, {1}, {}, 4, video_duration});
      timecode.media_header = mdhd(timescale, video_duration);
      timecode.track_header = tkhd(timecode_id, movie_duration);
      timecode.track_children = {edts({{movie_duration, 0}})};
      return std::vector<TrackSpec>{timecode};
    };
  }
  return m;
}

}  // namespace movie_builder
