/*
 * Measures by how many pictures the first sound chunk outlasts the pictures stored before it. It
 * works only on the offsets, sizes and counts passed in, and each value that cannot be measured
 * ends in an invalid_data error.
 */
#include "engine/synthesis/audio_phase.h"

#include <optional>

namespace audio {

using common::Error;
using common::ErrorKind;

common::Result<ProfileAudioPhase> infer_profile_audio_phase(std::span<const sample_table::IndexedSample> pictures,
                                                            const SoundChunk& chunk, uint32_t moments_per_picture) {
  if (chunk.first_sample != 0) return Error("the first sound chunk does not begin the sound", ErrorKind::invalid_data);
  if (chunk.moments == 0) return Error("the first sound chunk holds no sound", ErrorKind::invalid_data);
  if (moments_per_picture == 0 || chunk.moments % moments_per_picture != 0)
    return Error("the first sound chunk does not last whole pictures", ErrorKind::invalid_data);
  const uint64_t chunk_pictures = chunk.moments / moments_per_picture;

  const sample_table::IndexedSample* before = nullptr;
  for (const auto& p : pictures) {
    uint64_t end = 0;
    // A picture ending exactly at the chunk's start still counts as before it; one whose end
    // overflows is passed over.
    if (__builtin_add_overflow(p.offset, uint64_t{p.size}, &end) || end > chunk.offset) continue;
    if (!before || p.offset >= before->offset) before = &p;
  }
  if (!before) return Error("no picture ends before the first sound chunk", ErrorKind::invalid_data);

  // A 24-picture chunk after picture index 21 gives 24 - 22 = 2 and passes; after index 20 it
  // gives 3 and is refused. Signed 128-bit arithmetic keeps the difference from wrapping.
  const __int128 phase = __int128{chunk_pictures} - (__int128{before->sample_index} + 1);
  if (phase < -2 || phase > 2)
    return Error("the first sound chunk lies more than two pictures from its frame", ErrorKind::invalid_data);
  return ProfileAudioPhase{before->sample_index, chunk.moments, static_cast<int64_t>(phase)};
}

}  // namespace audio
