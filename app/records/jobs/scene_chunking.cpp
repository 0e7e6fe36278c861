/*
 * Sizes chunks from a group's mean frame size and places windows greedily over the sorted pending
 * frames, keeping no state between calls.
 */
#include "app/records/jobs/scene_chunking.h"

#include <algorithm>

namespace app::SceneChunking {

int64_t frames(const helper_protocol::HelperPhysicalScanGroupSummary& group, uint64_t budgetBytes) {
  const int64_t count = group.frameCount;
  if (count < 1) return 1;
  const uint64_t total = group.totalValidatedFrameBytes;
  // With fewer bytes than frames the division would give 0; the 1 keeps the next division valid.
  const uint64_t perFrame = total < static_cast<uint64_t>(count) ? 1 : total / static_cast<uint64_t>(count);
  const uint64_t fit = budgetBytes / perFrame;
  return std::max<int64_t>(1, static_cast<int64_t>(std::min<uint64_t>(fit, static_cast<uint64_t>(count))));
}

std::vector<FrameRange> windows(std::vector<int64_t> pending, int64_t size, int64_t total) {
  std::vector<FrameRange> out;
  if (size < 1) return out;
  std::sort(pending.begin(), pending.end());
  for (const int64_t index : pending) {
    if (index < 0 || index >= total) continue;
    // Sorted input makes the last window enough to check: with size 4 and total 10, pending 2, 3,
    // 9 give [2, 6) and [9, 10).
    if (!out.empty() && out.back().lower <= index && index < out.back().upper) continue;
    // index + min(size, total − index): never past total, and no sum that can overflow.
    out.push_back({index, index + std::min(size, total - index)});
  }
  return out;
}

}  // namespace app::SceneChunking
