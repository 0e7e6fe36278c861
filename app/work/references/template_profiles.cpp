/*
 * Sorts candidate clips by whether their probe matches a scanned group, then orders the fitting
 * ones for decoding.
 */
#include "app/work/references/template_profiles.h"

#include <algorithm>

namespace app {

SimpleProfileFit simpleProfileFit(const std::optional<BrawProfileProbe>& probe,
                                  const helper_protocol::HelperPhysicalScanGroupSummary& group) {
  if (!probe || !probe->contractValid()) return SimpleProfileFit::passedOver;
  if (probe->codedWidth != group.width || probe->codedHeight != group.height ||
      probe->sliceColumns != group.sliceColumns || probe->sliceRows != group.sliceRows) {
    return SimpleProfileFit::passedOver;
  }
  // A missing delta counts as 0, so constantTiming alone is not enough to fit.
  if (!probe->constantTiming || probe->constantSampleDelta.value_or(0) == 0) return SimpleProfileFit::variableTiming;
  return SimpleProfileFit::fits;
}

std::vector<std::filesystem::path> simpleSdkPassOrder(std::vector<SimpleFittingCandidate> candidates) {
  // Must be stable to keep the given order within each part: A (two tracks), B (one), C (one)
  // becomes B, C, A.
  std::stable_partition(candidates.begin(), candidates.end(),
                        [](const SimpleFittingCandidate& c) { return c.singleSoundTrack; });
  std::vector<std::filesystem::path> order;
  order.reserve(candidates.size());
  for (auto& candidate : candidates) order.push_back(std::move(candidate.file));
  return order;
}

}  // namespace app
