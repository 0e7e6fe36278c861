// Seeds for the readers of BRAW frames and pictures: sound frames and pictures as the builders
// make them, a movie start, and the damages the validation names, each a few hundred bytes.
#pragma once

#include "fuzz/support/fuzz_target.h"
#include "support/braw_builder.h"

namespace fuzz {

// The most frame or picture candidates a BRAW target validates per input: enough for every
// check, few enough to keep runs fast.
inline constexpr size_t kMaxBrawCandidates = 64;

inline void add_braw_seeds(Seeds& seeds) {
  using namespace braw_builder;
  auto add = [&](const char* name, const Image& image) { seeds.add(name, image.bytes); };

  Image run;
  for (int k = 0; k < 3; ++k) append_frame(run, FrameSpec{});
  add("three-frames.bin", run);

  Image movie;
  append_movie_start(movie, ftyp_atom("qt  ", {"qt  "}), FrameSpec{});
  append_frame(movie, FrameSpec{});
  append_filler(movie, 40);
  append_movie_start(movie, qt_atom("wide"), FrameSpec{}, true);
  add("movie-starts.bin", movie);

  Image mixed;
  FrameSpec wide;
  wide.picture.width = 128;
  wide.picture.slice_columns = 3;
  append_frame(mixed, wide);
  append_filler(mixed, 17, 0xff);
  append_picture(mixed, PictureSpec{});
  FrameSpec odd_atoms;
  odd_atoms.atoms = {atom("info", {1, 2, 3, 4}), srte_atom(25, 1), atom("\x01\x02\x03\x04")};
  odd_atoms.trailing_metadata_bytes = {0, 0, 0};
  append_frame(mixed, odd_atoms);
  add("mixed.bin", mixed);

  Image damaged;
  FrameSpec short_header;
  short_header.declared_header_size = 6;
  append_frame(damaged, short_header);
  FrameSpec long_picture;
  long_picture.picture.declared_size = 0xfffffff0u;
  append_frame(damaged, long_picture);
  FrameSpec bad_offsets;
  bad_offsets.picture.slice_offsets = std::vector<uint32_t>{0xffffffffu, 4, 2, 1, 0, 7};
  append_frame(damaged, bad_offsets);
  FrameSpec zero_rate;
  zero_rate.atoms = {srte_atom(0, 0)};
  append_frame(damaged, zero_rate);
  add("damaged.bin", damaged);
}

}  // namespace fuzz
