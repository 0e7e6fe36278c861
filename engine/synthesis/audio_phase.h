// By how many pictures a camera's buffers of sound run ahead of its frames, read from the
// index of a healthy profile template: where its first sound chunk lies among the pictures and
// how many pictures that chunk lasts.
#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"
#include "engine/quicktime/sample_table.h"

namespace audio {

// The first chunk of a sound track.
struct SoundChunk {
  uint64_t offset = 0;
  uint64_t first_sample = 0;  // 0 when the chunk begins the sound
  uint64_t moments = 0;
};

struct ProfileAudioPhase {
  uint64_t last_picture_before_chunk = 0;  // the index of the last picture ending at or before it
  uint64_t chunk_moments = 0;
  int64_t phase = 0;  // pictures the chunk lasts minus pictures written before it: -2 to 2
};

// The phase of `chunk` among the picture samples: N = chunk moments / moments_per_picture (the
// chunk must begin the sound and last whole pictures), K = the index + 1 of the picture sample
// with the greatest offset among those ending at or before the chunk (the later on equal
// offsets), phase = N - K. Fails when any of that cannot be measured or the phase lies outside
// -2 to 2; callers take a failure to mean "not measured".
common::Result<ProfileAudioPhase> infer_profile_audio_phase(std::span<const sample_table::IndexedSample> pictures,
                                                            const SoundChunk& chunk, uint32_t moments_per_picture);

}  // namespace audio
