// The BRAW picture reader as the device scan runs it: every "braw" magic in the input validated
// as a picture on its own and related to the frames validated from the "bmdf" markers.
#include "engine/braw/braw.h"
#include "fuzz/support/braw_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  const std::vector<uint64_t> markers = fuzz::find_all(bytes, "bmdf", fuzz::kMaxBrawCandidates);
  auto frames = braw::validate_frame_markers(source, markers, false);
  if (!frames.ok()) fuzz::fail("frame validation failed on a readable input: " + frames.error().text());

  const std::vector<uint64_t> pictures = fuzz::find_all(bytes, "braw", fuzz::kMaxBrawCandidates);
  auto scan = braw::validate_picture_markers(source, pictures, pictures.size() == fuzz::kMaxBrawCandidates,
                                             frames->candidates);
  if (!scan.ok()) fuzz::fail("picture validation failed on a readable input: " + scan.error().text());
  if (scan->validated_complete_count + scan->truncated_declared_region_count + scan->rejected_structure_count !=
      scan->candidate_count)
    fuzz::fail("picture statuses do not add up");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_braw_seeds(seeds); }
