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

}  // namespace image_scan
