#include "engine/sources/verified_reads.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "common/sha256.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/streamed_document.h"
#include "engine/sources/source.h"

namespace source {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr const char* kNotBounded = "scan block evidence is not a bounded regular checkpoint";
constexpr const char* kUnavailable = "scan block evidence unavailable; a new scan is required";
constexpr size_t kEvidenceReadBufferBytes = 8'192;
constexpr const char* kInconsistent = "scan block evidence is incomplete or inconsistent";

bool is_power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

bool is_hex_digest(const std::string& text) {
  if (text.size() != 64) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

uint64_t block_count(uint64_t length, uint64_t block) {
  return length / block + (length % block != 0 ? 1 : 0);
}

// The checks that make the evidence usable for this source, in their fixed order.
Status check_consistent(const ScanBlocks& blocks, uint64_t length, uint64_t sector_size) {
  const uint64_t block = blocks.chunk_size_bytes;
  const bool consistent =
      blocks.completed && block >= 1 && block <= kMaxScanBlockBytes &&
      blocks.source_size_bytes == length && length == blocks.next_offset &&
      is_power_of_two(block) && (sector_size == 0 || block % sector_size == 0) &&
      blocks.range_sha256.size() == block_count(length, block) &&
      std::all_of(blocks.range_sha256.begin(), blocks.range_sha256.end(), is_hex_digest) &&
      blocks.hash_state.total_length_bytes == length;
  if (!consistent) return Error(kInconsistent, ErrorKind::invalid_data);
  return common::ok();
}

}  // namespace

Result<ScanBlocks> scan_blocks_from_json(const json::Value& value) { return json::from_json<ScanBlocks>(value); }

json::Value to_json(const ScanBlockVerification& summary) { return json::to_json(summary); }

bool same_digest_text(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

Result<std::unique_ptr<VerifiedReads>> load_verified_reads(const std::string& checkpoint_path,
                                                            uint64_t source_length_bytes,
                                                            uint64_t device_sector_size_bytes) {
  const OpenDocument file = TRY(open_document(
      checkpoint_path, {.role = "scan checkpoint", .maximum_bytes = kMaxScanEvidenceBytes,
                        .follow_final_link = true, .refusal = kNotBounded}));

  // Streamed through a small buffer: the hit lists the checkpoint also holds are passed over
  // without being kept, and the digest is taken over the very bytes that were checked.
  ScanBlocks blocks;
  std::string checkpoint_sha256;
  Status read = read_streamed_document(
      file.fd.get(), static_cast<uint64_t>(file.status.st_size), kEvidenceReadBufferBytes,
      [&](json::StreamReader& in) { return json::read(in, blocks); }, &checkpoint_sha256);
  if (!read.ok()) {
    if (read.error().os_error != 0)
      return std::move(read).error().context("cannot read scan checkpoint " + json::lossy_utf8(checkpoint_path));
    return std::move(read).error().context(kUnavailable);
  }

  TRY(check_consistent(blocks, source_length_bytes, device_sector_size_bytes));

  auto hash = TRY(resumable_sha256::ResumableSha256::import_state(blocks.hash_state));

  auto evidence = std::make_unique<VerifiedReads>();
  evidence->scan_source_sha256 = hash.finish_hex();
  evidence->checkpoint_sha256 = std::move(checkpoint_sha256);
  evidence->blocks = std::move(blocks);
  return evidence;
}

ScanBlockVerification scan_block_verification(VerifiedReads& evidence, uint64_t source_length_bytes) {
  ScanBlockVerification summary;
  summary.checkpoint_sha256 = evidence.checkpoint_sha256;
  const uint64_t block = evidence.blocks.chunk_size_bytes;
  std::lock_guard<std::mutex> guard(evidence.verified.lock);
  summary.verified_blocks = evidence.verified.start_offsets.size();
  for (uint64_t start : evidence.verified.start_offsets)
    if (start < source_length_bytes)
      summary.verified_bytes += std::min(block, source_length_bytes - start);
  return summary;
}

Result<FileSource> FileSource::verify_reads_against_scan(const std::string& checkpoint_path) && {
  // Owned here from the start, so that every failure below closes the source.
  FileSource self = std::move(*this);
  const uint64_t sector = self.is_device() ? self.kind_.sector_size_bytes : 0;
  self.verified_ = TRY(load_verified_reads(checkpoint_path, self.length_bytes_, sector));
  return self;
}

std::optional<ScanBlockVerification> FileSource::scan_block_verification() const {
  if (!verified_) return std::nullopt;
  return source::scan_block_verification(*verified_, length_bytes_);
}

// Serves the read from whole scan blocks: each block is read with the direct-read loop, hashed
// and compared with its recorded digest before any of its bytes is copied out. Block starts are
// multiples of the block size, itself a multiple of a device's sector size, and the last block
// ends at the length, so device reads stay sector-aligned. A block enters the cache and the
// verified set only once it matched; a failed read leaves the previous cached block in place.
Status FileSource::read_verified(uint64_t offset, std::span<uint8_t> buffer) const {
  VerifiedReads& evidence = *verified_;
  std::lock_guard<std::mutex> cache_guard(evidence.block_cache.lock);
  const uint64_t block = evidence.blocks.chunk_size_bytes;
  size_t done = 0;
  while (done < buffer.size()) {
    const uint64_t position = offset + done;  // inside len(), checked by the caller
    const uint64_t index = position / block;
    const uint64_t start = index * block;
    auto& cache = evidence.block_cache;
    if (cache.size == 0 || cache.start_bytes != start) {
      if (index >= evidence.blocks.range_sha256.size())
        return Error(kInconsistent, ErrorKind::invalid_data);
      // The block size is bounded when the evidence is loaded (kMaxScanBlockBytes).
      if (!cache.spare) cache.spare = std::make_unique_for_overwrite<uint8_t[]>(block);
      const std::span<uint8_t> fresh(cache.spare.get(), std::min(block, length_bytes_ - start));
      TRY(read_direct(start, fresh));
      const std::string observed = common::to_hex(common::sha256(fresh.data(), fresh.size()));
      const std::string& expected = evidence.blocks.range_sha256[index];
      if (!same_digest_text(observed, expected))
        return Error("selected source block changed at offset " + std::to_string(start) +
                         ", length " + std::to_string(fresh.size()) + ": expected " + expected +
                         ", observed " + observed + "; original scan preserved",
                     ErrorKind::invalid_data);
      {
        std::lock_guard<std::mutex> set_guard(evidence.verified.lock);
        evidence.verified.start_offsets.insert(start);
      }
      std::swap(cache.bytes, cache.spare);
      cache.size = fresh.size();
      cache.start_bytes = start;
    }
    const uint64_t within = position - start;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(buffer.size() - done, cache.size - within));
    std::memcpy(buffer.data() + done, cache.bytes.get() + within, take);
    done += take;
  }
  return common::ok();
}

}  // namespace source

JSON_RECORD_INSTANTIATE(source::ScanBlocks)
JSON_RECORD_INSTANTIATE(source::ScanBlockVerification)
