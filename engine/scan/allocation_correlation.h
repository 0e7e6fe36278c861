// The device scan's last analysis step: relating the validated frames and the recording groups
// to the exFAT allocation of the source. The work is the file-system readers' allocation
// analysis; this module fixes what the scan hands it, calls it once, times the call and keeps
// its "exfat_allocation" section, the analysis's record, unchanged for the report. The allocation state never changes
// the grouping, which is finished before this runs.
//
// The analysis is reached through `AllocationAnalysis`, a function the caller supplies:
// `exfat_allocation_analysis()` is the real one, and tests may stand in for it. The analysis
// reads of each candidate only `validated`, `sample_offset` and `candidate_end`, and of each
// group only `group_id`, `start_offset`, `end_offset_exclusive` and `intervening_bytes`.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "common/json.h"
#include "engine/filesystems/exfat_analysis.h"
#include "common/result.h"
#include "engine/braw/braw.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/read_at.h"

namespace image_scan {

// What the scan passes to the analysis. Every view is valid for the call only.
struct AllocationAnalysisInput {
  const source::ReadAt& source;
  // The frame scan's whole candidate list: a candidate's index is its 0-based position here,
  // rejected candidates included.
  std::span<const braw::FrameCandidate> candidates;
  std::span<const RecordingGroup> groups;  // in group_id order
  uint64_t sector_size_bytes = 0;          // the scan's "sector-size" option
};

// The analysis: the "exfat_allocation" section, or the error that ends the scan
// (a sector size below 512 or not a power of two; a source whose partition tables cannot be
// read).
using AllocationAnalysis =
    std::function<common::Result<exfat::ExfatAnalysisReport>(const AllocationAnalysisInput& input)>;

// The file-system readers' exFAT allocation analysis: the candidates and groups handed over as
// the offset spans it reads, its report the "exfat_allocation" section.
AllocationAnalysis exfat_allocation_analysis();

struct AllocationCorrelation {
  exfat::ExfatAnalysisReport exfat_allocation;  // the analysis's section, unchanged
  double allocation_analysis_seconds = 0;  // wall time of the one call
};

// Calls `analysis` once with the candidates and groups, timing the call. An error of the
// analysis is returned unchanged and nothing else is produced.
common::Result<AllocationCorrelation> correlate_allocation(
    const source::ReadAt& source, const braw::FrameScanReport& frame_scan,
    const ImageGroupingReport& grouping, uint64_t sector_size_bytes,
    const AllocationAnalysis& analysis);

}  // namespace image_scan
