// The frame validator's candidate picture read from a damaged file, its placement in a
// reference bitstream and the seam metrics of a picture cut along its slice layout. The first
// two input bytes give the sample offset, the rest is the file (and the bitstream). Checks
// beyond crashes: an accepted picture lies whole inside the file and starts with its marker;
// a placement's match fits the buffer; seam values stay between 0 and 255 and add up.
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "support/braw_builder.h"
#include "validator/frame/candidate.h"
#include "validator/frame/measures.h"

namespace {

// Pictures measured are at most this many pixels, so that each run stays fast.
constexpr uint64_t kMaxMeasuredPixels = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint64_t offset = data[0] | (uint64_t{data[1]} << 8);
  const std::span<const uint8_t> file(data + 2, size - 2);
  const auto read = frameverify::read_candidate(file, offset);
  if (std::holds_alternative<frameverify::CandidateError>(read)) return 0;
  const auto& candidate = std::get<frameverify::CandidatePicture>(read);
  const uint64_t picture_offset = offset + candidate.metadata_size;
  if (candidate.bytes.size() != candidate.picture_size || picture_offset > file.size() ||
      candidate.picture_size > file.size() - picture_offset)
    fuzz::fail("an accepted picture does not lie whole inside the file");
  if (std::memcmp(candidate.bytes.data(), "braw", 4) != 0) fuzz::fail("an accepted picture without its marker");

  const frameverify::Placement placement = frameverify::locate_placement(file, candidate.picture_size);
  if (placement.match_count > placement.marker_count) fuzz::fail("more matches than markers");
  if (placement.match_count > 0 && (placement.offset > file.size() ||
                                    placement.reference_picture_size > file.size() - placement.offset))
    fuzz::fail("a match that does not fit the buffer");

  // The file's bytes as an RGBA picture as wide as the candidate says (within bounds).
  const uint32_t width = candidate.raw_width % 257;
  const uint32_t height = width == 0 ? 0 : static_cast<uint32_t>(std::min<uint64_t>(file.size() / 4 / width, kMaxMeasuredPixels / width));
  const frameverify::SliceMetrics metrics = frameverify::measure_slice_seams(
      file, width, height, {candidate.slice_columns, candidate.slice_rows, candidate.raw_height, candidate.slice_height});
  if (metrics.available != (metrics.count > 0)) fuzz::fail("metrics available without seams");
  // A mean of equal values may round one unit in the last place above them.
  if (metrics.max_abs_diff > 255 || metrics.mean_abs_diff > metrics.max_abs_diff * (1 + 1e-12) ||
      !std::isfinite(metrics.mean_abs_diff))
    fuzz::fail("a seam value outside 0 to 255");
  if (metrics.count_over_50 > metrics.count_over_25 || metrics.count_over_25 > metrics.count_over_10 ||
      metrics.count_over_10 > metrics.count)
    fuzz::fail("seam counts that do not nest");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  using namespace braw_builder;
  FrameSpec spec;
  spec.picture.width = 32;
  spec.picture.height = 16;
  spec.picture.slice_columns = 8;
  spec.picture.slice_rows = 4;
  spec.picture.slice_height = 4;
  spec.picture.pixels = sample_gradient(2);
  std::vector<uint8_t> input = {0, 0};
  const std::vector<uint8_t> frame = build_frame(spec).bytes;
  input.insert(input.end(), frame.begin(), frame.end());
  seeds.add("frame-at-0.bin", input);
  // The same frame 16 bytes into the file, followed by a second copy of its picture.
  std::vector<uint8_t> later = {16, 0};
  later.insert(later.end(), 16, 0x5a);
  later.insert(later.end(), frame.begin(), frame.end());
  const auto picture = build_picture(spec.picture);
  later.insert(later.end(), picture.begin(), picture.end());
  seeds.add("frame-at-16-twice.bin", later);
}
