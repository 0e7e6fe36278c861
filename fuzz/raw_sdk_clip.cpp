// The RAW SDK stand-in's opening of a clip: the QuickTime index, the first BRAW video track
// and the first frame's picture header. Beyond crashes it checks what a clip promises its
// callers: at least one sample, dimensions from a sound picture header, a frame rate that is
// a number, and a first sample inside the input.
#include <cmath>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"
#include "validator/sdk-standin/bitstream.h"
#include "validator/sdk-standin/clip_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto clip = raw_standin::index_clip(source, {fuzz::kMaxAtomDepth, fuzz::kMaxAtoms, fuzz::kMaxIndexedSamples});
  if (!clip.ok()) return 0;
  if (clip->samples.empty() || clip->samples.size() > fuzz::kMaxIndexedSamples) fuzz::fail("sample count out of range");
  if (clip->width == 0 || clip->height == 0 || clip->width > raw_standin::kMaxPictureDimension ||
      clip->height > raw_standin::kMaxPictureDimension)
    fuzz::fail("clip dimensions out of range");
  if (!std::isfinite(clip->frame_rate) || clip->frame_rate < 0) fuzz::fail("frame rate is not a number of frames");
  if (!raw_standin::readable_sample(clip->samples.front(), size)) fuzz::fail("first sample outside the input");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_movie_seeds(seeds);
  movie_builder::BrawMovieSpec coded;
  coded.frames.resize(2);
  for (auto& frame : coded.frames) frame.picture.pixels = braw_builder::sample_gradient(12);
  coded.video_timescale = 24000;
  coded.video_timing = {{2, 1001}};
  seeds.add("braw-coded.mov", movie_builder::braw_movie(coded).bytes);
}
