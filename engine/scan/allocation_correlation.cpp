#include "engine/scan/allocation_correlation.h"

#include <chrono>

namespace image_scan {

common::Result<AllocationCorrelation> correlate_allocation(
    const source::ReadAt& source, const braw::FrameScanReport& frame_scan,
    const ImageGroupingReport& grouping, uint64_t sector_size_bytes,
    const AllocationAnalysis& analysis) {
  const AllocationAnalysisInput input{source, frame_scan.candidates, grouping.groups,
                                      sector_size_bytes};
  const auto started = std::chrono::steady_clock::now();
  json::Value section = TRY(analysis(input));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  return AllocationCorrelation{std::move(section), elapsed.count()};
}

std::vector<CandidateRange> allocation_candidate_ranges(
    std::span<const braw::FrameCandidate> candidates) {
  std::vector<CandidateRange> ranges;
  for (uint64_t index = 0; index < candidates.size(); ++index) {
    const braw::FrameCandidate& c = candidates[index];
    if (!c.validated || !c.sample_offset || !c.candidate_end) continue;
    ranges.push_back(CandidateRange{index, *c.sample_offset, *c.candidate_end});
  }
  return ranges;
}

std::vector<GroupRange> allocation_group_ranges(std::span<const RecordingGroup> groups) {
  std::vector<GroupRange> ranges;
  ranges.reserve(groups.size());
  for (const RecordingGroup& g : groups) {
    ranges.push_back(
        GroupRange{g.group_id, g.start_offset, g.end_offset_exclusive, g.intervening_bytes != 0});
  }
  return ranges;
}

}  // namespace image_scan
