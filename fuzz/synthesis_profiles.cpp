// The two checks of a healthy reference clip: the BRAW profile probe and the reference-audio
// profile, over the input as a file that does not change while it is read. Beyond crashes it
// checks what their reports promise: a probe report describes at least one frame that fits the
// input and its timing fields agree; the audio profile makes four checks, or sixteen with a
// sound track, its status follows its checks, and both documents read back as the same records.
#include "common/json.h"
#include "engine/synthesis/audio.h"
#include "engine/synthesis/profile_probe.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));

  auto probe = profile_probe::probe(source, [&] { return common::Result<uint64_t>(source.len()); }, "clip");
  if (probe.ok()) {
    if (probe->indexed_frame_count == 0 || probe->indexed_frame_count > size) fuzz::fail("frames the input cannot hold");
    if (probe->constant_timing != probe->constant_sample_delta.has_value()) fuzz::fail("timing fields disagree");
    if (probe->size_bytes != size || probe->video_timescale == 0) fuzz::fail("size or timescale wrong");
    const std::string text = json::write_pretty(profile_probe::to_json(*probe));
    auto back = json::parse(text);
    if (!back.ok() || json::write_pretty(*back) != text) fuzz::fail("the probe report does not read back");
    auto record = json::from_json<profile_probe::ProbeReport>(*back);
    if (!record.ok() || !(*record == *probe)) fuzz::fail("the probe report reads back as another record");
  }

  auto profile = audio::profile_reference_audio(source, "clip", {fuzz::kMaxAtomDepth, fuzz::kMaxAtoms,
                                                                 fuzz::kMaxIndexedSamples});
  if (!profile.ok()) fuzz::fail("the audio profile failed on a readable input: " + profile.error().text());
  if (profile->checks.size() != (profile->audio ? 16u : 4u)) fuzz::fail("checks not as many as the sound asks");
  if (profile->audio.has_value() != (profile->track_counts.audio > 0)) fuzz::fail("audio without a sound track");
  bool all = true;
  for (const auto& c : profile->checks) all = all && c.passed;
  if (all != profile->eligibility.deterministic_parameter_profile ||
      (all ? audio::kSupportedStatus : audio::kUnsupportedStatus) != profile->eligibility.status)
    fuzz::fail("the status does not follow the checks");
  const std::string text = json::write_pretty(audio::to_json(*profile));
  auto back = json::parse(text);
  if (!back.ok() || json::write_pretty(*back) != text) fuzz::fail("the audio profile does not read back");
  auto record = json::from_json<audio::ReferenceAudioProfileReport>(*back);
  if (!record.ok() || json::write_pretty(json::to_json(*record)) != text)
    fuzz::fail("the audio profile reads back as another record");
  if (audio::to_text(*profile).back() != '\n') fuzz::fail("text without its final line feed");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  namespace mb = movie_builder;
  fuzz::add_movie_seeds(seeds);
  // Small reference clips: two pictures, a short sound chunk, timecode and identity metadata.
  mb::ReferenceClipSpec clip;
  clip.frames.resize(2);
  clip.sound.front().chunk_samples = {64};
  seeds.add("reference.mov", mb::braw_movie(mb::reference_clip(clip)).bytes);
  clip.sound.push_back(clip.sound.front());
  clip.sound.back().entry = mb::SoundEntrySpec{};
  seeds.add("reference-two-sounds.mov", mb::braw_movie(mb::reference_clip(clip)).bytes);
  clip.sound.clear();
  clip.metadata.clear();
  seeds.add("reference-silent.mov", mb::braw_movie(mb::reference_clip(clip)).bytes);
}
