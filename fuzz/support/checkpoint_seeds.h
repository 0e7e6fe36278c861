// Checkpoints as the single pass writes them, for the readers of checkpoints and of the
// extension's progress file: a fresh one, one stopped part way with hits, candidates and block
// digests, and a completed one, each over a few KiB of built BRAW frames.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/sha256.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/scan/combined_scan.h"
#include "fuzz/support/fuzz_target.h"
#include "support/braw_builder.h"

namespace fuzz {

struct SampleCheckpoint {
  std::string name;
  combined_scan::CombinedCheckpoint checkpoint;
};

// `next_offset` bytes of `bytes` scanned, in chunks of `chunk` bytes.
inline combined_scan::CombinedCheckpoint scanned_checkpoint(const std::vector<uint8_t>& bytes, uint64_t next_offset,
                                                            uint64_t chunk) {
  combined_scan::CombinedScanOptions options;
  options.chunk_size_bytes = chunk;
  options.entropy_block_size_bytes = 1024;
  options.maximum_hits_per_pattern = 4;
  options.collect_signature_candidates = true;
  // The second field is the digest of the first 64 bytes, taken without a length check, so `bytes`
  // must hold at least 64.
  combined_scan::CombinedCheckpoint c = combined_scan::fresh_checkpoint(
      {"/dev/sdb", common::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), 64))},
      bytes.size(), options);
  // Hash state, entropy, range digests and pattern hits are all taken from this one prefix, so
  // they agree on where the scan stopped. `next_offset` must not exceed the size of `bytes`.
  const std::span<const uint8_t> scanned(bytes.data(), next_offset);
  resumable_sha256::ResumableSha256 hash;
  hash.update(scanned);
  c.hash_state = hash.export_state();
  combined_scan::EntropyState entropy;
  combined_scan::count_entropy(entropy, scanned, options.entropy_block_size_bytes);
  if (next_offset == bytes.size()) combined_scan::finish_entropy(entropy);
  c.entropy = combined_scan::entropy_checkpoint(entropy);
  // One digest per chunk, the last cut to what was scanned: 2500 bytes in chunks of 1024 give
  // ranges of 1024, 1024 and 452. At offset 0 the list stays empty.
  for (uint64_t at = 0; at < next_offset; at += chunk) {
    const uint64_t length = std::min(chunk, next_offset - at);
    c.range_sha256->push_back(common::sha256_hex(
        std::string_view(reinterpret_cast<const char*>(bytes.data() + at), length)));
  }
  // Asks for five hits where `maximum_hits_per_pattern` is four: the fifth is never stored and
  // only shows that there were more. Exactly four hits leave the flag false.
  const std::vector<uint64_t> frames = find_all(scanned, "bmdf", 5);
  c.pattern_hits[0].assign(frames.begin(), frames.begin() + std::min<size_t>(frames.size(), 4));
  c.pattern_hit_limit_reached[0] = frames.size() > 4;
  c.pattern_hits[1] = find_all(scanned, "braw", 4);
  // Fixed entries, not searched for in the bytes, so they are the same in each sample.
  c.signature_candidates = {{0, file_carve::CarveFormat::quick_time}, {4096, file_carve::CarveFormat::prores_frames}};
  c.next_candidate_offset = next_offset;
  c.next_offset = next_offset;
  c.completed = next_offset == bytes.size();
  return c;
}

inline std::vector<SampleCheckpoint> sample_checkpoints() {
  braw_builder::Image image;
  for (int k = 0; k < 6; ++k) braw_builder::append_frame(image, braw_builder::FrameSpec{});
  braw_builder::append_filler(image, 700);
  std::vector<SampleCheckpoint> out;
  out.push_back({"fresh", scanned_checkpoint(image.bytes, 0, 1024)});
  // Half the image need not be a multiple of 1024, so the last range digest may cover a short
  // chunk.
  out.push_back({"partway", scanned_checkpoint(image.bytes, image.bytes.size() / 2, 1024)});
  out.push_back({"completed", scanned_checkpoint(image.bytes, image.bytes.size(), 1024)});
  // A finished scan with two optional parts absent, so that readers also meet a checkpoint lacking
  // them.
  combined_scan::CombinedCheckpoint without_blocks = scanned_checkpoint(image.bytes, image.bytes.size(), 1024);
  without_blocks.range_sha256.reset();
  without_blocks.entropy.minimum.reset();
  out.push_back({"completed-without-blocks", std::move(without_blocks)});
  return out;
}

}  // namespace fuzz
