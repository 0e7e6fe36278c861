// The BRAW frame reader as the device scan runs it: every "bmdf" marker in the input found and
// validated as a frame candidate, then the container boundaries read before the validated frames,
// the metadata continuity and the grouping. The markers the search finds must be exactly those in
// the input, whatever the chunk size.
#include <string>

#include "engine/braw/braw.h"
#include "engine/scan/continuity.h"
#include "engine/scan/recording_groups.h"
#include "fuzz/support/braw_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  // A chunk of a few dozen bytes, so that markers straddle chunk ends.
  auto scan = braw::scan_frames(source, 29 + size % 37, fuzz::kMaxBrawCandidates);
  if (!scan.ok()) fuzz::fail("the frame scan failed on a readable input: " + scan.error().text());

  const std::vector<uint64_t> markers = fuzz::find_all(bytes, "bmdf", fuzz::kMaxBrawCandidates);
  if (scan->candidates.size() != markers.size()) fuzz::fail("the frame scan missed or invented a marker");
  for (size_t k = 0; k < markers.size(); ++k)
    if (scan->candidates[k].bmdf_marker_offset != markers[k]) fuzz::fail("the frame scan put a marker elsewhere");
  if (scan->validated_count + scan->rejected_count != scan->candidate_count)
    fuzz::fail("validated and rejected candidates do not add up");

  (void)image_scan::analyze_metadata_continuity(scan->candidates);
  auto boundaries = image_scan::discover_container_boundaries(source, scan->candidates);
  if (!boundaries.ok()) fuzz::fail("the boundary search failed on a readable input: " + boundaries.error().text());
  auto grouping = image_scan::group_image_candidates(*scan, boundaries->boundaries, 512, 1'048'576);
  if (!grouping.ok()) fuzz::fail("the grouping failed: " + grouping.error().text());
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_braw_seeds(seeds); }
