/*
 * Hands the results of a scan to the exFAT allocation analysis and times it. correlate_allocation
 * bundles references to the scan's data and calls the supplied function; the function from
 * exfat_allocation_analysis turns that bundle into plain offset spans first.
 */
#include "engine/scan/allocation_correlation.h"

#include <chrono>
#include <vector>

#include "engine/filesystems/exfat_analysis.h"

namespace image_scan {

AllocationAnalysis exfat_allocation_analysis() {
  // The lambda captures nothing, so it can outlive this function; both span lists are locals that
  // last until the analysis returns.
  return [](const AllocationAnalysisInput& input) -> common::Result<exfat::ExfatAnalysisReport> {
    // Every candidate is handed over, rejected ones included, so that the analysis numbers
    // them by their position in the scan's list.
    const std::vector<exfat::CandidateSpan> candidates = exfat::candidate_spans(input.candidates);
    std::vector<exfat::GroupSpan> groups;
    groups.reserve(input.groups.size());
    for (const RecordingGroup& g : input.groups) {
      groups.push_back(exfat::GroupSpan{g.group_id, g.start_offset, g.end_offset_exclusive,
                                        g.intervening_bytes});
    }
    return exfat::analyze_exfat_allocation(input.source, candidates, groups, input.sector_size_bytes);
  };
}

common::Result<AllocationCorrelation> correlate_allocation(
    const source::ReadAt& source, const braw::FrameScanReport& frame_scan,
    const ImageGroupingReport& grouping, uint64_t sector_size_bytes,
    const AllocationAnalysis& analysis) {
  const AllocationAnalysisInput input{source, frame_scan.candidates, grouping.groups,
                                      sector_size_bytes};
  // A steady clock keeps the duration right when the system time is changed during the call.
  const auto started = std::chrono::steady_clock::now();
  // On an error TRY returns here, before a duration is taken.
  exfat::ExfatAnalysisReport section = TRY(analysis(input));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  return AllocationCorrelation{std::move(section), elapsed.count()};
}

}  // namespace image_scan
