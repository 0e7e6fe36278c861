// Builds QuickTime movies byte by byte for tests and benchmarks: what no tool writes (a BRAW
// track over braw_builder frames, damaged headers, hostile tables) from plain specs whose
// defaults give a sound movie. It grows in three layers, each usable alone:
//
//   atoms    atom / atom64 / full_atom / container: any atom, any size field (0, 1..7, a
//            size past the parent's end) for damage; all integers big-endian.
//   tables   the index atoms of one track: hdlr, mdhd, stsd with visual, sound and timecode
//            sample entries, stts, stsz, stsc, stco or co64; `chunk_tables` lays out the
//            usual four from a list of chunks.
//   movies   `track` wraps a TrackSpec into trak/tkhd/mdia/mdhd/hdlr/minf/stbl, `movie_atom`
//            wraps tracks into moov/mvhd; `braw_movie` lays out a whole BRAW recording:
//            ftyp "qt  ", wide, mdat of braw_builder frames, then moov.
//   clips    `reference_clip` fills a BrawMovieSpec as a camera writes a healthy clip: an in24
//            sound track whose chunks lie between the pictures, a timecode track named by the
//            video track's tref, edit lists, a real mvhd and the recording-identity metadata
//            (moov/meta with an mdta hdlr, keys and ilst). Every part is a knob.
//
// A BRAW recording's sound and timecode tracks are further TrackSpecs (handler "soun" with a
// `sound_entry`, "tmcd" with a `timecode_entry`) made by `BrawMovieSpec::extra_tracks`, which
// is told where their payload lies in the file.
//
// Layout of a movie made by `braw_movie`:
//   ftyp (20 bytes) | wide (8) | mdat header (8 or 16) | inserted bytes | frames | extra payload | moov
// where the interleaved blocks, when there are any, lie among the frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/tests/support/braw_builder.h"

namespace movie_builder {

using Bytes = std::vector<uint8_t>;

Bytes be16(uint16_t value);
Bytes be32(uint32_t value);
Bytes be64(uint64_t value);
Bytes join(const std::vector<Bytes>& parts);

// u32 size | type | payload; `size` replaces the size field (default 8 + payload).
Bytes atom(std::string_view type, const Bytes& payload = {}, std::optional<uint32_t> size = {});
// u32 1 | type | u64 size | payload; `size` replaces the 64-bit field (default 16 + payload).
Bytes atom64(std::string_view type, const Bytes& payload = {}, std::optional<uint64_t> size = {});
// Version, 24-bit flags, then the payload.
Bytes full_atom(std::string_view type, uint8_t version, const Bytes& payload, uint32_t flags = 0);
// An atom whose payload is its children, one after another.
Bytes container(std::string_view type, const std::vector<Bytes>& children);

// --- The index atoms of one track.

// QuickTime handler: component type ("mhlr"), the handler type, zeros, an empty name.
Bytes hdlr(std::string_view handler_type, std::string_view component_type = "mhlr");
// Version 0 stores 32-bit times; version 1 64-bit ones.
Bytes mdhd(uint32_t timescale, uint64_t duration, uint8_t version = 0);
// A visual sample entry with its 78 bytes of fields, then `children` (fiel, pasp, ...).
Bytes visual_entry(std::string_view type, uint16_t width = 64, uint16_t height = 40,
                   const std::vector<Bytes>& children = {});

struct SoundEntrySpec {
  std::string type = "sowt";
  uint16_t version = 0;  // 1 adds the four 32-bit fields below
  uint16_t channels = 2;
  uint16_t sample_size_bits = 16;
  uint32_t sample_rate_16_16 = 48000u << 16;
  uint32_t samples_per_packet = 1;
  uint32_t bytes_per_packet = 2;
  uint32_t bytes_per_frame = 4;
  uint32_t bytes_per_sample = 2;
};
Bytes sound_entry(const SoundEntrySpec& spec);
// An MPEG-4 audio ES descriptor atom (esds): object type `object_type` (0x40 for MPEG-4
// audio), `es_flags` in the ES descriptor (their optional fields zero), and the two bytes of
// the decoder specific information. Every descriptor length takes `length_bytes` bytes (1 to
// 5; more than 4 is damage).
Bytes esds(uint16_t audio_specific_config, int length_bytes = 1, uint8_t object_type = 0x40, uint8_t es_flags = 0);
// The two bytes of an AAC audio specific configuration: object type, sampling frequency
// index, channel configuration, and the 960-sample frame flag.
uint16_t aac_config(uint8_t object_type, uint8_t frequency_index, uint8_t channels, bool short_frames = false);
// An "mp4a" sound entry (version 0, 16 bits) holding `children` (an esds).
Bytes aac_entry(uint16_t channels, const std::vector<Bytes>& children);
// A "tmcd" entry: flags, timescale, frame duration and frames per second.
Bytes timecode_entry(uint32_t timescale = 25, uint32_t frame_duration = 1, uint8_t frames = 25);

// stsd with version 0, flags 0 and the entry count.
Bytes stsd(const std::vector<Bytes>& entries);
struct TimingRun {
  uint32_t sample_count = 0;
  uint32_t sample_delta = 0;
};
Bytes stts(const std::vector<TimingRun>& runs);
// `count` samples: a constant size, or (constant 0) the listed sizes. `count` may differ from
// the list for damage.
Bytes stsz(uint32_t constant_size, uint32_t count, const std::vector<uint32_t>& sizes = {});
struct StscEntry {
  uint32_t first_chunk = 1;
  uint32_t samples_per_chunk = 1;
  uint32_t sample_description_index = 1;
};
Bytes stsc(const std::vector<StscEntry>& entries);
// Chunk offsets in 32 bits (stco, each offset must fit) or 64 bits (co64).
Bytes chunk_offsets(const std::vector<uint64_t>& offsets, bool wide = false);

// Samples laid out in chunks: one stsc entry per run of equal samples per chunk, one stts run.
struct ChunkLayout {
  std::vector<uint64_t> chunk_offsets;
  std::vector<uint32_t> samples_per_chunk;  // one per chunk
  std::vector<uint32_t> sample_sizes;       // one per sample; ignored when constant_size is set
  uint32_t constant_size = 0;
  uint32_t sample_delta = 1;
  bool wide_offsets = false;
};
// stts, stsz, stsc and stco (or co64), in that order.
std::vector<Bytes> chunk_tables(const ChunkLayout& layout);

// --- Tracks and movies.

struct TrackSpec {
  std::string handler = "vide";
  Bytes media_header = mdhd(25, 0);
  std::vector<Bytes> sample_entries = {visual_entry("brxq")};
  // The children of stbl after stsd, in order (chunk_tables gives the usual four).
  std::vector<Bytes> tables;
  bool with_stbl = true;
  // The tkhd: version 1 stores 64-bit times; `display` is its 16.16 width and height.
  uint8_t track_header_version = 0;
  std::optional<std::pair<uint32_t, uint32_t>> display;
  // Replacements and additions for reference clips and their damage; the defaults write the
  // track as before.
  std::optional<Bytes> track_header;        // in place of the tkhd made above (see `tkhd`)
  std::vector<Bytes> track_children;        // after tkhd, before mdia: edts, tref, a second mdia
  std::optional<Bytes> media_handler;       // in place of mdia's hdlr made from `handler`
  std::optional<Bytes> sample_description;  // in place of the stsd made from `sample_entries`
};
// trak: tkhd, mdia (mdhd, hdlr, minf (a media handler header, stbl (stsd, tables...))).
Bytes track(const TrackSpec& spec);
// moov: mvhd, then the tracks.
Bytes movie_atom(const std::vector<Bytes>& tracks);

struct Movie;

// Bytes laid between the frames of a BRAW recording, after `after_frames` of them (0: before
// the first; more than there are: after the last), as cameras interleave sound chunks.
struct Interleaved {
  uint64_t after_frames = 0;
  Bytes bytes;
};

struct BrawMovieSpec {
  std::vector<braw_builder::FrameSpec> frames = std::vector<braw_builder::FrameSpec>(3);
  // Frames as found elsewhere (read off a card): when not empty, these bytes are the samples
  // and `frames` is not used.
  std::vector<Bytes> frame_bytes;
  std::string entry_type = "brxq";
  uint32_t samples_per_chunk = 1;  // the last chunk takes what is left
  bool wide_offsets = false;       // co64 in place of stco
  bool large_mdat = false;         // the mdat header in its 16-byte form
  // Zero bytes put in front of the frames after the index was laid out: every frame then lies
  // this many bytes after the offset the index gives it.
  uint64_t inserted_bytes = 0;
  // Bytes placed in the mdat after the frames (sound, timecode samples), and the tracks that
  // index them, made once the payload's absolute offset is known.
  Bytes extra_payload;
  std::function<std::vector<TrackSpec>(uint64_t extra_payload_offset)> extra_tracks;

  // The video track's clock: its media timescale and its timing runs (default one run of
  // every frame with delta 1); the media header's duration is their total.
  uint32_t video_timescale = 25;
  std::vector<TimingRun> video_timing;
  std::optional<Bytes> video_track_header;  // tkhd
  std::vector<Bytes> video_track_children;  // edts, tref
  // Blocks among the frames, in ascending `after_frames`, and the tracks that index them, told
  // where each block lies (in the index's terms, as `sample_offsets`); they come after the
  // video track and before the extra tracks.
  std::vector<Interleaved> interleaved;
  std::function<std::vector<TrackSpec>(const std::vector<uint64_t>& block_offsets)> interleaved_tracks;
  std::optional<Bytes> movie_header;  // in place of the zero mvhd (see `mvhd`)
  std::vector<Bytes> movie_children;  // after the tracks: meta, udta
  // The last word on the video track once its tables are laid out: damage for tests.
  std::function<void(TrackSpec& video, const Movie& layout)> edit_video_track;
};

struct Movie {
  Bytes bytes;
  std::vector<uint64_t> sample_offsets;  // where the index puts each frame
  std::vector<uint32_t> sample_sizes;
  std::vector<uint64_t> frame_offsets;   // where each frame really lies
  uint64_t mdat_offset = 0;
  uint64_t moov_offset = 0;
  std::vector<uint64_t> interleaved_offsets;  // where the index puts each interleaved block
};
Movie braw_movie(const BrawMovieSpec& spec);

// One recording laid as a camera writes a clip into its own file: ftyp "qt  ", wide, one mdat
// over every frame, the frames, then the moov that indexes them (a movie header, a video track at
// the rate the frames' metadata names, 24000/1001 a second, with the frames in one chunk, and the
// recording-identity metadata). Appended to `image` in place, so that a long recording is
// held once; `frame_of(k)` gives frame k. Offsets are in `image`.
struct CameraMovie {
  uint64_t start = 0;        // the ftyp atom
  uint64_t first_frame = 0;  // where the first frame (its sample) begins
  uint64_t frames_end = 0;   // one past the last frame: the moov
  uint64_t end = 0;          // one past the moov
};
CameraMovie append_camera_movie(braw_builder::Image& image, uint64_t count,
                                const std::function<braw_builder::FrameSpec(uint64_t)>& frame_of);

// --- Reference clips: what a camera writes around its frames.

// tkhd version 0: track id, duration (movie timescale), identity matrix, the picture size
// in whole pixels, volume 1.0 for a sound track.
Bytes tkhd(uint32_t track_id, uint32_t duration, uint16_t width = 0, uint16_t height = 0, bool sound = false);
// mvhd version 0: timescale, duration, rate and volume 1.0, identity matrix, next track id.
Bytes mvhd(uint32_t timescale, uint32_t duration, uint32_t next_track_id);
// edts holding an elst of version 0, each entry with rate 1.0.
struct EditEntry {
  uint32_t segment_duration = 0;
  int32_t media_time = 0;
};
Bytes edts(const std::vector<EditEntry>& entries);
// tref with one reference atom (such as "tmcd") naming track ids.
Bytes tref(std::string_view type, const std::vector<uint32_t>& track_ids);

// A metadata item of moov/meta: the key's name and the value's UTF-8 bytes (type indicator 1,
// locale 0).
struct MetadataItem {
  std::string key;
  std::string value;
};
// The eleven recording-identity keys with values a camera might write, each at least as long
// as the neutral value that replaces it: camera_id, clip_number, reel_name, scene, take,
// good_take, environment, day_night, lens_type, camera_number, date_recorded.
std::vector<MetadataItem> identity_items();
// meta in the QuickTime form (children right after the header): hdlr "mdta", keys (one
// "mdta" entry per item, numbered from 1) and ilst (one item per key, its type the key's
// number, holding one data atom).
Bytes mdta_meta(const std::vector<MetadataItem>& items);

// The supported reference sound: in24 version 1, stereo, 24 bits (legacy field 16), 48 kHz,
// 6 bytes per sample frame.
SoundEntrySpec in24_entry();

// A sound track whose chunks lie between the pictures.
struct SoundTrackSpec {
  SoundEntrySpec entry = in24_entry();
  uint32_t pictures_per_chunk = 24;    // a chunk follows each run of this many pictures
  uint32_t samples_per_chunk = 48000;  // one second at 48 kHz
  // Chunks and their sample counts in place of one full chunk per run of pictures.
  std::vector<uint32_t> chunk_samples;
  uint32_t media_timescale = 48000;
  std::optional<uint64_t> media_duration;     // default: the timing total
  std::vector<TimingRun> timing;              // default: one run of every sample with delta 1
  std::optional<uint32_t> stsz_sample_size;   // default: the bytes of one sample frame
  std::optional<uint32_t> stsz_sample_count;  // default: every sample
  uint32_t sample_description_index = 1;
  bool wide_offsets = false;  // co64 in place of stco
};

struct ReferenceClipSpec {
  std::vector<braw_builder::FrameSpec> frames = std::vector<braw_builder::FrameSpec>(24);
  uint32_t video_timescale = 24000;
  uint32_t sample_delta = 1000;  // 24 pictures per second
  uint32_t movie_timescale = 1000;
  std::vector<SoundTrackSpec> sound = {SoundTrackSpec{}};  // none, one or several
  bool timecode = true;  // a tmcd track, named by the video track's tref
  std::vector<MetadataItem> metadata = identity_items();  // empty: no meta
};
// The BrawMovieSpec of a reference clip: tracks video, sound..., timecode, with track ids
// from 1 in that order, then meta as the movie atom's last child. Adjust it further (an
// `edit_video_track`, more tracks) before `braw_movie`.
BrawMovieSpec reference_clip(const ReferenceClipSpec& spec);

}  // namespace movie_builder
