/*
 * Works out how many decoders may run side by side and cuts frame lists into batches, then batches
 * into waves, with one shared splitting helper.
 */
#include "app/records/previews/decode_clip.h"

#include <algorithm>

#include "platform/processors.h"

namespace app {

namespace {

template <typename T>
std::vector<std::vector<T>> runsOf(const std::vector<T>& items, int64_t size) {
  std::vector<std::vector<T>> runs;
  // A step of zero would never advance the loop.
  if (size < 1) return runs;
  const size_t step = static_cast<size_t>(size);
  // Rounds up: 10 items in runs of 4 need (10 + 3) / 4 = 3 runs.
  runs.reserve((items.size() + step - 1) / step);
  for (size_t at = 0; at < items.size(); at += step)
    runs.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(at),
                      items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), at + step)));
  return runs;
}

}  // namespace

int64_t DecodeClip::lanesFor(int64_t processors) {
  // Caps the halving: 11 processors give 5, 12 or more give 6.
  if (processors >= 12) return 6;
  if (processors >= 2) return processors / 2;
  return 1;
}

int64_t DecodeClip::lanes() const { return lanesFor(platform::processor_count()); }

namespace DecodeLanes {

std::vector<FrameBatch> batches(const std::vector<int64_t>& frames, int64_t size) { return runsOf(frames, size); }

std::vector<FrameWave> waves(const std::vector<FrameBatch>& batches, int64_t lanes) {
  return runsOf(batches, std::max<int64_t>(lanes, 1));
}

}  // namespace DecodeLanes

}  // namespace app
