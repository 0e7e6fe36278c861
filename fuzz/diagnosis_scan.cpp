// The single pass of the video-diagnosis job over one input, at a chunk size and a marker
// limit taken from the input's first bytes. Beyond crashes: both markers' offsets are those a
// plain search finds (each list cut at the limit, its flag set exactly when a further hit
// exists), the digest is the input's, and the entropy blocks cover every byte.
#include <string>

#include "common/sha256.h"
#include "engine/jobs/video_diagnosis_job.h"
#include "fuzz/support/braw_seeds.h"
#include "fuzz/support/fuzz_target.h"

namespace {

void check_hits(const analysis::PatternHits& got, std::span<const uint8_t> bytes, std::string_view marker,
                uint64_t limit) {
  const std::vector<uint64_t> all = fuzz::find_all(bytes, marker, SIZE_MAX);
  const size_t kept = static_cast<size_t>(std::min<uint64_t>(limit, all.size()));
  if (got.hits != std::vector<uint64_t>(all.begin(), all.begin() + static_cast<ptrdiff_t>(kept)))
    fuzz::fail(std::string(marker) + " offsets differ from a plain search");
  if (got.limit_reached != (all.size() > limit)) fuzz::fail(std::string(marker) + " limit flag wrong");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t chunk = size > 0 ? 1 + data[0] % 64 : 1;
  const uint64_t limit = size > 1 ? data[1] % 16 : 0;
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  uint64_t last = 0;
  auto scan = recovery_job::combined_diagnosis_scan(source, size, chunk, limit, [&](uint64_t processed) {
    if (processed <= last && size > 0) fuzz::fail("progress went backwards");
    last = processed;
    return common::ok();
  });
  if (!scan.ok()) fuzz::fail("the pass failed on a readable input: " + scan.error().text());
  check_hits(scan->bmdf, bytes, "bmdf", limit);
  check_hits(scan->braw, bytes, "braw", limit);
  if (scan->stream_analysis.sha256 != common::sha256_hex(fuzz::text_of(data, size)))
    fuzz::fail("the digest is not the input's");
  const uint64_t blocks = (size + recovery_job::kEntropyBlockBytes - 1) / recovery_job::kEntropyBlockBytes;
  if (scan->stream_analysis.entropy.block_count != blocks || scan->stream_analysis.bytes_read != size)
    fuzz::fail("the entropy blocks do not cover the input");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_braw_seeds(seeds); }
