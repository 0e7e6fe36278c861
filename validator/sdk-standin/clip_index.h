// Opening a BRAW movie for the stand-in: the file read-only, its QuickTime index, the samples
// of its first BRAW video track and what the clip reports about itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/sources/source.h"

namespace raw_standin {

// Limits of the index walk: atom nesting, atoms, and samples indexed.
inline constexpr uint32_t kMaxAtomDepth = 12;
inline constexpr uint64_t kMaxAtoms = 100'000;
inline constexpr uint64_t kMaxIndexedSamples = 1'000'000;
// No frame's bitstream is read whole above this size.
inline constexpr uint64_t kMaxBitstreamBytes = 268'435'456;

struct Sample {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// An opened clip: shared by the clip object and its read jobs, never changed after opening.
struct ClipData {
  source::FileSource source;
  std::vector<Sample> samples;  // of the first BRAW video track, in order
  uint32_t width = 0;           // from the first frame's picture header
  uint32_t height = 0;
  float frame_rate = 0.0f;      // media timescale / first sample delta; 0 when unknown
};

// Opens the movie at `path`. Refused: a file that cannot be opened, is not QuickTime, has no
// BRAW video track or no samples, or whose first frame has no readable picture header.
common::Result<std::shared_ptr<const ClipData>> open_clip(const std::string& path);

// Whether `sample` can be read whole: inside the file and not above kMaxBitstreamBytes.
bool readable_sample(const ClipData& clip, const Sample& sample);

}  // namespace raw_standin
