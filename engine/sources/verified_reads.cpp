#include "engine/sources/verified_reads.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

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

namespace {

// Read-ahead runs are this long (whole blocks, at least one), and at most this many are under
// way at a time. A shorter run is not worth a thread of its own: its blocks are read when a
// read asks for them, as without a plan.
constexpr uint64_t kReadAheadRunBytes = 1'048'576;
constexpr uint64_t kShortestReadAheadBytes = 262'144;
constexpr size_t kReadAheadRuns = 3;

Error changed_block(uint64_t start, size_t length, const std::string& expected, const std::string& observed) {
  return Error("selected source block changed at offset " + std::to_string(start) + ", length " +
                   std::to_string(length) + ": expected " + expected + ", observed " + observed +
                   "; original scan preserved",
               ErrorKind::invalid_data);
}

// The room every window and run is read into: whole blocks, the longer of the two.
uint64_t window_bytes(uint64_t block) { return std::max<uint64_t>(kWindowBytes / block, 1) * block; }
uint64_t run_bytes(uint64_t block) { return std::max<uint64_t>(kReadAheadRunBytes / block, 1) * block; }
uint64_t room_bytes(uint64_t block) { return std::max(window_bytes(block), run_bytes(block)); }

std::unique_ptr<uint8_t[]> take_room(std::vector<std::unique_ptr<uint8_t[]>>& rooms, uint64_t block) {
  if (rooms.empty()) return std::make_unique_for_overwrite<uint8_t[]>(room_bytes(block));
  std::unique_ptr<uint8_t[]> room = std::move(rooms.back());
  rooms.pop_back();
  return room;
}

// Waits for the first job and drops it, keeping its room.
void retire_first(VerifiedReads::ReadAhead& ahead) {
  VerifiedReads::ReadAhead::Job& job = *ahead.jobs.front();
  if (job.thread.joinable()) job.thread.join();
  if (job.bytes) ahead.rooms.push_back(std::move(job.bytes));
  ahead.jobs.pop_front();
}

// Starts the next runs of the plan that end after `after`, until kReadAheadRuns are under way.
void start_runs(VerifiedReads::ReadAhead& ahead, uint64_t after, uint64_t block,
                const std::shared_ptr<const SourceSystem>& system, int fd) {
  while (ahead.jobs.size() < kReadAheadRuns && ahead.next < ahead.plan.size()) {
    const VerifiedReads::ReadAhead::Run run = ahead.plan[ahead.next++];
    if (run.end() <= after) continue;
    auto job = std::make_unique<VerifiedReads::ReadAhead::Job>();
    job->run = run;
    job->bytes = take_room(ahead.rooms, block);
    job->digests.resize(static_cast<size_t>((run.length + block - 1) / block));
    VerifiedReads::ReadAhead::Job* const own = job.get();
    try {
      job->thread = std::thread([own, system, fd, block] {
        own->read = read_fully(*system, fd, own->run.start,
                               std::span<uint8_t>(own->bytes.get(), static_cast<size_t>(own->run.length)));
        if (!own->read.ok()) return;
        for (size_t k = 0; k < own->digests.size(); ++k) {
          const uint64_t at = k * block;
          own->digests[k] = common::sha256(own->bytes.get() + at, std::min(block, own->run.length - at));
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the reads read their blocks themselves from here on.
      ahead.rooms.push_back(std::move(job->bytes));
      ahead.plan.clear();
      ahead.next = 0;
      return;
    }
    ahead.jobs.push_back(std::move(job));
  }
}

}  // namespace

void VerifiedReads::ReadAhead::stop() {
  for (auto& job : jobs)
    if (job->thread.joinable()) job->thread.join();
  jobs.clear();
  plan.clear();
  next = 0;
}

void FileSource::read_ahead(std::span<const ByteRange> ranges) const {
  if (!verified_) return;
  VerifiedReads& evidence = *verified_;
  std::lock_guard<std::mutex> cache_guard(evidence.block_cache.lock);
  auto& ahead = evidence.read_ahead;
  ahead.stop();
  const uint64_t block = evidence.blocks.chunk_size_bytes;
  const uint64_t most = run_bytes(block);
  for (const ByteRange& range : ranges) {
    const uint64_t end = std::min(range.end, length_bytes_);
    if (range.start >= end) continue;
    uint64_t from = range.start / block * block;
    // Whole blocks, the last one ending at the source's end.
    const uint64_t to = std::min(length_bytes_, (end - 1) / block * block + block);
    if (!ahead.plan.empty()) from = std::max(from, ahead.plan.back().end());
    while (from < to) {
      if (!ahead.plan.empty() && ahead.plan.back().end() == from && ahead.plan.back().length < most) {
        const uint64_t grow = std::min(most - ahead.plan.back().length, to - from);
        ahead.plan.back().length += grow;
        from += grow;
      } else {
        const uint64_t length = std::min(most, to - from);
        ahead.plan.push_back({from, length});
        from += length;
      }
    }
  }
  std::erase_if(ahead.plan, [&](const VerifiedReads::ReadAhead::Run& run) {
    return run.length < std::min(most, kShortestReadAheadBytes);
  });
  start_runs(ahead, 0, block, system_, fd_.get());
}

// Serves the read from whole scan blocks, each compared with its recorded digest before any
// of its bytes is handed out. A read that misses the window takes the first read-ahead run when
// that run holds the block (its blocks read and hashed on the run's thread), else reads a
// window of whole blocks itself; either way the next runs of the plan are started. Block starts
// are multiples of the block size, itself a multiple of a device's sector size, and the last
// block ends at the length, so device reads stay sector-aligned. A block enters the verified set
// only once it matched; a failed read leaves the window before it in place.
Status FileSource::read_verified(uint64_t offset, std::span<uint8_t> buffer) const {
  VerifiedReads& evidence = *verified_;
  std::lock_guard<std::mutex> cache_guard(evidence.block_cache.lock);
  const uint64_t block = evidence.blocks.chunk_size_bytes;
  const uint64_t blocks_recorded = evidence.blocks.range_sha256.size();
  auto& cache = evidence.block_cache;
  auto& ahead = evidence.read_ahead;
  size_t done = 0;
  while (done < buffer.size()) {
    const uint64_t position = offset + done;  // inside len(), checked by the caller
    const uint64_t index = position / block;
    const uint64_t start = index * block;
    if (index >= blocks_recorded) return Error(kInconsistent, ErrorKind::invalid_data);

    if (cache.size == 0 || position < cache.start_bytes || position >= cache.start_bytes + cache.size) {
      // Runs wholly before this block will not be read from.
      while (!ahead.jobs.empty() && ahead.jobs.front()->run.end() <= start) retire_first(ahead);
      bool taken = false;
      if (!ahead.jobs.empty() && ahead.jobs.front()->run.start <= start) {
        VerifiedReads::ReadAhead::Job& job = *ahead.jobs.front();
        if (job.thread.joinable()) job.thread.join();
        // A run that could not be read is read again here, where its failure is reported.
        if (job.read.ok()) {
          std::swap(cache.bytes, job.bytes);
          cache.start_bytes = job.run.start;
          cache.size = static_cast<size_t>(job.run.length);
          cache.digests = std::move(job.digests);
          cache.hashed.assign(cache.digests.size(), true);
          cache.checked.assign(cache.digests.size(), false);
          taken = true;
        }
        retire_first(ahead);
      }
      if (!taken) {
        if (!cache.spare) cache.spare = take_room(ahead.rooms, block);
        uint64_t length = std::min(window_bytes(block), length_bytes_ - start);
        Status read = read_direct(start, std::span<uint8_t>(cache.spare.get(), static_cast<size_t>(length)));
        // A window that reaches into a bad stretch after the block asked for is not the
        // block's failure: the block alone is read instead.
        if (!read.ok() && length > block) {
          length = std::min(block, length_bytes_ - start);
          read = read_direct(start, std::span<uint8_t>(cache.spare.get(), static_cast<size_t>(length)));
        }
        TRY(std::move(read));
        std::swap(cache.bytes, cache.spare);
        cache.start_bytes = start;
        cache.size = static_cast<size_t>(length);
        const size_t count = static_cast<size_t>((length + block - 1) / block);
        cache.hashed.assign(count, false);
        cache.digests.resize(count);
        cache.checked.assign(count, false);
      }
      // The next runs of the plan, after the window.
      start_runs(ahead, cache.start_bytes + cache.size, block, system_, fd_.get());
    }

    const size_t slot = static_cast<size_t>((start - cache.start_bytes) / block);
    const size_t within_window = static_cast<size_t>(start - cache.start_bytes);
    const size_t block_length = static_cast<size_t>(std::min<uint64_t>(block, cache.size - within_window));
    if (!cache.checked[slot]) {
      const uint8_t* bytes = cache.bytes.get() + within_window;
      if (!cache.hashed[slot]) {
        cache.digests[slot] = common::sha256(bytes, block_length);
        cache.hashed[slot] = true;
      }
      const std::string observed = common::to_hex(cache.digests[slot]);
      const std::string& expected = evidence.blocks.range_sha256[index];
      if (!same_digest_text(observed, expected)) return changed_block(start, block_length, expected, observed);
      {
        std::lock_guard<std::mutex> set_guard(evidence.verified.lock);
        evidence.verified.start_offsets.insert(start);
      }
      cache.checked[slot] = true;
    }
    const uint64_t within = position - start;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(buffer.size() - done, block_length - within));
    std::memcpy(buffer.data() + done, cache.bytes.get() + within_window + within, take);
    done += take;
  }
  return common::ok();
}

}  // namespace source

JSON_RECORD_INSTANTIATE(source::ScanBlocks)
JSON_RECORD_INSTANTIATE(source::ScanBlockVerification)
