// Seeds for the readers of QuickTime atoms and sample tables: the recordings ffmpeg made for the
// tests (ProRes with sound and timecode, H.264 with an ISO meta, a fragmented MP4, H.265), and
// what the movie builder makes that no tool writes: a BRAW recording in place and shifted, a
// QuickTime meta, an index behind a truncated mdat, extended sizes and a hostile stsz.
#pragma once

#include "fuzz/support/fuzz_target.h"
#include "support/movie_builder.h"

namespace fuzz {

// The limits a QuickTime target parses with: enough for every seed, small enough to keep runs
// fast.
inline constexpr uint64_t kMaxAtomDepth = 12;
inline constexpr uint64_t kMaxAtoms = 10'000;
inline constexpr uint64_t kMaxIndexedSamples = 10'000;

inline void add_movie_seeds(Seeds& seeds) {
  namespace mb = movie_builder;
  for (const char* name : {"prores_pcm_tc.mov", "prores_in24_tc.mov", "prores_aac_tc.mov", "h264_aac.mp4",
                           "frag.mp4", "hevc.mov"})
    seeds.add_data_file(std::string("quicktime/") + name);

  seeds.add("braw.mov", mb::braw_movie({}).bytes);
  mb::BrawMovieSpec shifted;
  shifted.inserted_bytes = 64;
  shifted.samples_per_chunk = 2;
  shifted.wide_offsets = true;
  shifted.large_mdat = true;
  seeds.add("braw-shifted.mov", mb::braw_movie(shifted).bytes);

  const mb::Bytes handler = mb::atom("hdlr", mb::Bytes(25, 0));
  seeds.add("meta-forms.mov", mb::container("udta", {mb::container("meta", {handler}),
                                                      mb::container("meta", {mb::Bytes(4, 0), handler})}));
  seeds.add("hidden-moov.mov", mb::join({mb::atom("ftyp", mb::Bytes(8, 'q')), mb::atom("mdat", mb::Bytes(16, 0), 4096),
                                         mb::movie_atom({})}));
  seeds.add("extended-sizes.mov", mb::join({mb::atom64("mdat", {}, 16), mb::atom64("free", {}, 15)}));

  mb::TrackSpec hostile;
  hostile.sample_entries = {mb::visual_entry("apch")};
  hostile.tables = {mb::stts({{1, 1}}), mb::stsz(2, UINT32_MAX), mb::stsc({{1, UINT32_MAX, 1}}), mb::chunk_offsets({8, 8})};
  mb::SoundEntrySpec in24;
  in24.type = "in24";
  in24.version = 1;
  in24.bytes_per_frame = 6;
  mb::TrackSpec sound;
  sound.handler = "soun";
  sound.sample_entries = {mb::sound_entry(in24)};
  sound.tables = mb::chunk_tables({{8, 80}, {10, 5}, {}, 1});
  seeds.add("hostile-tables.mov", mb::movie_atom({mb::track(hostile), mb::track(sound)}));
}

}  // namespace fuzz
