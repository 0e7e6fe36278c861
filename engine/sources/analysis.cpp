/*
 * Hashes a whole source front to back through one reused buffer, reporting progress after each
 * chunk; the plain variant is the same loop without a sink.
 */
#include "engine/sources/analysis.h"

#include <algorithm>
#include <vector>

#include "common/sha256.h"

namespace analysis {

common::Result<std::string> sha256(const source::ReadAt& source) {
  return sha256_with_progress(source, nullptr);
}

common::Result<std::string> sha256_with_progress(const source::ReadAt& source,
                                                 const HashProgressSink& sink) {
  const uint64_t total = source.len();
  common::Sha256 hasher;
  std::vector<uint8_t> buffer;
  if (total > 0) buffer.assign(static_cast<size_t>(std::min(kHashChunkBytes, total)), 0);
  uint64_t offset = 0;
  while (offset < total) {
    // The last chunk may be shorter: 20,000,000 bytes go as 8,388,608 twice, then 3,222,784. An
    // empty source skips the loop, so the sink is not called.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kHashChunkBytes, total - offset));
    std::span<uint8_t> chunk(buffer.data(), n);
    TRY_CTX(source.read_exact_at(offset, chunk), "failed while hashing source");
    hasher.update(chunk.data(), chunk.size());
    offset += n;
    if (sink) TRY(sink(offset, total));
  }
  return common::to_hex(hasher.finish());
}

}  // namespace analysis
