// Opening a BRAW movie for the stand-in: the file read-only, its QuickTime index, the samples
// of its first BRAW video track and what the clip reports about itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"
#include "engine/sources/source.h"

namespace raw_standin {

// Limits of the index walk: atom nesting, atoms, and samples indexed.
struct IndexLimits {
  uint64_t max_depth = 12;
  uint64_t max_atoms = 100'000;
  uint64_t max_indexed_samples = 1'000'000;
};
// No frame's bitstream is read whole above this size.
inline constexpr uint64_t kMaxBitstreamBytes = 268'435'456;

struct Sample {
  uint64_t offset = 0;
  uint32_t size = 0;
};

// What a movie's index says of its first BRAW video track.
struct ClipIndex {
  std::vector<Sample> samples;  // in order
  uint32_t width = 0;           // from the first frame's picture header
  uint32_t height = 0;
  float frame_rate = 0.0f;      // media timescale / first sample delta; 0 when either is unknown or 0
};

// Reads the index of the movie in `source`. Refused (kind invalid_data): no "moov" atom (not
// a QuickTime movie), no BRAW video track, a first BRAW video track without samples, or a
// first frame that cannot be read whole or has no sound picture header. Fails with the
// source's error when a read fails.
common::Result<ClipIndex> index_clip(const source::ReadAt& source, const IndexLimits& limits = {});

// Whether `sample` can be read whole from a source of `source_bytes`: not empty, inside it,
// and not above kMaxBitstreamBytes.
bool readable_sample(const Sample& sample, uint64_t source_bytes);

// An opened clip: shared by the clip object and its read jobs, never changed after opening.
struct ClipData {
  source::FileSource source;
  ClipIndex index;
};

// Opens the movie at `path` read-only and reads its index.
common::Result<std::shared_ptr<const ClipData>> open_clip(const std::string& path);

}  // namespace raw_standin
