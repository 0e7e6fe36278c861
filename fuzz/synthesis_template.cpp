// The template checks of a synthesis over the input as the profile template: its atom tree and
// sample tables, the profile rules (video-only and with sound), the movie atom and its mvhd,
// the frame-geometry check of its first indexed sample against a small fixed frame, and its
// reference picture table. Beyond crashes it checks what the synthesis relies on: a timing it
// accepts has a nonzero timescale and delta, with sound a nonzero indexed sample size, and a
// reference table lies inside the template.
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/synthesis/synthesize.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto atoms = container::parse_atoms(source, fuzz::kMaxAtomDepth, fuzz::kMaxAtoms);
  if (!atoms.ok()) return 0;
  auto tables = sample_table::parse_sample_tables(source, atoms->atoms, fuzz::kMaxIndexedSamples);
  if (!tables.ok()) return 0;
  for (bool video_only : {true, false}) {
    auto timing = synthesize::validate_profile(*tables, video_only);
    if (!timing.ok()) continue;
    if (timing->video_timescale == 0 || timing->video_sample_delta == 0) fuzz::fail("accepted a timing of zero");
    if (!video_only && (timing->audio_timescale == 0 || timing->audio_indexed_sample_size == 0))
      fuzz::fail("accepted sound without a size");
  }
  if (auto moov = synthesize::top_atom(atoms->atoms, "moov"); moov.ok())
    (void)synthesize::parse_mvhd_timescale(source, (*moov)->children);
  synthesize::Frame frame;
  frame.source_offset = 0;
  frame.end_offset = 2048;
  frame.profile = {64, 32, 16, 2, 2};
  const synthesize::Frame frames[] = {frame};
  for (const auto& track : tables->tracks) {
    if (!track.is_braw_video) continue;
    (void)synthesize::validate_profile_frame(source, track.samples, frames);
    auto table = synthesize::profile_picture_table(source, track.samples);
    if (table.ok() && *table && (*table)->bytes.size() > size) fuzz::fail("a picture table larger than the template");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  namespace mb = movie_builder;
  fuzz::add_movie_seeds(seeds);
  mb::ReferenceClipSpec clip;
  clip.frames.resize(2);
  clip.sound.front().chunk_samples = {64};
  seeds.add("reference.mov", mb::braw_movie(mb::reference_clip(clip)).bytes);
  clip.sound.clear();
  clip.timecode = false;
  seeds.add("reference-video-only.mov", mb::braw_movie(mb::reference_clip(clip)).bytes);
}
