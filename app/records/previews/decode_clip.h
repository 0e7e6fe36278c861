// The BRAW clip the frame validator decodes, and how a list of its frames is cut into work: one
// validator process a batch of frames, the batches of a wave on parallel lanes, the waves one
// after another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app {

struct DecodeClip {
  std::filesystem::path named;  // the clip file

  // How many validator processes may decode this clip at once, from the processors this process
  // may use now (read afresh at every call).
  int64_t lanes() const;
  // The rule behind it: 1 below 2 processors, half of them (rounded down) below 12, else 6.
  static int64_t lanesFor(int64_t processors);

  friend bool operator==(const DecodeClip&, const DecodeClip&) = default;
};

using FrameBatch = std::vector<int64_t>;
using FrameWave = std::vector<FrameBatch>;

namespace DecodeLanes {

// Consecutive runs of at most `size` frame numbers, in order, the last one shorter when needed;
// none for an empty list or a size below 1.
std::vector<FrameBatch> batches(const std::vector<int64_t>& frames, int64_t size);
// Consecutive runs of at most `lanes` batches (a lane count below 1 counts as 1).
std::vector<FrameWave> waves(const std::vector<FrameBatch>& batches, int64_t lanes);

}  // namespace DecodeLanes

}  // namespace app
