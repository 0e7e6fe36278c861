// The BRAW picture reader as the device scan runs it: every "braw" magic in the input validated
// as a picture on its own and related to the frames validated from the "bmdf" markers, and the
// section and check lines written as the report writes them.
#include "common/json.h"
#include "engine/scan/braw.h"
#include "fuzz/support/braw_seeds.h"
#include "fuzz/support/fuzz_target.h"

namespace {

constexpr size_t kMaxCandidates = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  const std::vector<uint64_t> markers = fuzz::find_all(bytes, "bmdf", kMaxCandidates);
  auto frames = braw::validate_frame_markers(source, markers, false);
  if (!frames.ok()) fuzz::fail("frame validation failed on a readable input: " + frames.error().text());

  const std::vector<uint64_t> pictures = fuzz::find_all(bytes, "braw", kMaxCandidates);
  auto scan = braw::validate_picture_markers(source, pictures, pictures.size() == kMaxCandidates,
                                             frames->candidates);
  if (!scan.ok()) fuzz::fail("picture validation failed on a readable input: " + scan.error().text());
  if (scan->validated_complete_count + scan->truncated_declared_region_count + scan->rejected_structure_count !=
      scan->candidate_count)
    fuzz::fail("picture statuses do not add up");
  for (size_t k = 0; k < scan->candidates.size(); ++k) (void)braw::picture_check_line(scan->candidates[k], k);
  (void)json::write_compact(braw::picture_scan_json(*scan));
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_braw_seeds(seeds); }
