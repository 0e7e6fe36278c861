// Scan evidence attached to a source: the per-block SHA-256 digests that a completed device
// scan recorded in its checkpoint. Once attached (FileSource::verify_reads_against_scan in
// source.h), every read of the source is served from whole scan blocks, each read, hashed and
// compared with its recorded digest before any of its bytes is handed out, so that later work
// never trusts bytes that changed since the scan. The checkpoint itself is only read.
//
// Thread safety: the block cache and the verified set each have a lock. A verified read holds
// the block cache lock across its I/O and hashing (verified reads of one source are
// serialised) and takes the verified-set lock inside it, briefly; the summary takes only the
// verified-set lock. Order: block cache, then verified set; nothing takes them the other way.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "common/sha256.h"
#include "engine/sources/resumable_sha256.h"

namespace source {

// A checkpoint larger than this is not read as evidence.
inline constexpr uint64_t kMaxScanEvidenceBytes = 536'870'912;
// Largest block size of scan evidence.
inline constexpr uint64_t kMaxScanBlockBytes = 8'388'608;

// The part of a scan checkpoint that verified reads use. All seven keys are required, a key
// given twice is refused and other keys are ignored.
struct ScanBlocks {
  std::string source_path;  // as the scan recorded it
  uint64_t source_size_bytes = 0;
  uint64_t chunk_size_bytes = 0;  // the block size of the recorded digests
  bool completed = false;
  uint64_t next_offset = 0;
  std::vector<std::string> range_sha256;  // one digest per block, in block order
  resumable_sha256::Sha256State hash_state;

  friend bool operator==(const ScanBlocks&, const ScanBlocks&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ScanBlocks>) {
  using R = json::declared<ScanBlocks, N>;
  return json::record<R>("ScanBlocks", json::required("source_path", &R::source_path),
                         json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("chunk_size_bytes", &R::chunk_size_bytes),
                         json::required("completed", &R::completed),
                         json::required("next_offset", &R::next_offset),
                         json::required("range_sha256", &R::range_sha256),
                         json::required("hash_state", &R::hash_state));
}

common::Result<ScanBlocks> scan_blocks_from_json(const json::Value& value);

// A stretch of a source that coming reads will take: [start, end).
struct ByteRange {
  uint64_t start = 0;
  uint64_t end = 0;
};

// Which blocks verified reads have proved so far. Blocks never read are never checked.
struct ScanBlockVerification {
  std::string scope = "only_blocks_read_for_selected_group";
  std::string checkpoint_sha256;
  uint64_t verified_blocks = 0;
  uint64_t verified_bytes = 0;
  bool every_returned_byte_verified = true;
  bool whole_source_verified = false;

  friend bool operator==(const ScanBlockVerification&, const ScanBlockVerification&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ScanBlockVerification>) {
  using R = json::declared<ScanBlockVerification, N>;
  return json::record<R>("ScanBlockVerification", json::required("scope", &R::scope),
                         json::required("checkpoint_sha256", &R::checkpoint_sha256),
                         json::required("verified_blocks", &R::verified_blocks),
                         json::required("verified_bytes", &R::verified_bytes),
                         json::required("every_returned_byte_verified", &R::every_returned_byte_verified),
                         json::required("whole_source_verified", &R::whole_source_verified));
}

json::Value to_json(const ScanBlockVerification& summary);

// The evidence as attached to a source. The three values at the top are fixed once attached.
struct VerifiedReads {
  ScanBlocks blocks;
  // SHA-256 of the checkpoint file's bytes exactly as read, lower-case hexadecimal.
  std::string checkpoint_sha256;
  // SHA-256 of the whole source as the scan computed it (its hash state, finished).
  std::string scan_source_sha256;

  // The whole blocks a small read last missed, read at once (the device's small-read window,
  // or one block where blocks are larger), each hashed and compared the first time a read takes
  // bytes of it: small reads pay one system read per window, and no block is hashed that no
  // read asked for. The room the next window is read into is the spare, made once and swapped
  // in only when its read succeeded, so that a pass over gigabytes neither allocates nor clears
  // memory for every window, and a failed read leaves the window before it in place.
  struct BlockCache {
    std::mutex lock;
    uint64_t start_bytes = 0;
    size_t size = 0;  // 0: nothing cached
    std::unique_ptr<uint8_t[]> bytes;
    std::unique_ptr<uint8_t[]> spare;
    // Per block of the window: its digest is in `digests` (a read-ahead run hashed it), and it
    // matched the recorded one and was counted.
    std::vector<bool> hashed;
    std::vector<common::Sha256Digest> digests;
    std::vector<bool> checked;
  } block_cache;

  // Runs of whole blocks read and hashed ahead of the reads that will take them
  // (FileSource::read_ahead), each on a thread of its own, a few at a time: the reading thread
  // finds them hashed and only compares. Guarded by the block cache's lock; the threads touch
  // only their own job, and each is joined before its job is looked at.
  struct ReadAhead {
    struct Run {
      uint64_t start = 0;
      uint64_t length = 0;
      uint64_t end() const { return start + length; }
    };
    struct Job {
      Run run;
      std::unique_ptr<uint8_t[]> bytes;
      std::vector<common::Sha256Digest> digests;
      common::Status read = common::ok();
      std::thread thread;
    };
    std::vector<Run> plan;  // ascending
    size_t next = 0;        // the first run of the plan not yet started
    std::deque<std::unique_ptr<Job>> jobs;  // started, in plan order
    std::vector<std::unique_ptr<uint8_t[]>> rooms;  // buffers to read the next runs into
    ~ReadAhead() { stop(); }
    // Waits for every job and drops it and the plan.
    void stop();
  } read_ahead;

  struct VerifiedSet {
    std::mutex lock;
    std::set<uint64_t> start_offsets;
  } verified;
};

// Reads and checks the evidence of the checkpoint at `checkpoint_path` for a source of
// `source_length_bytes` (device sources give their sector size, regular files 0). Used by
// FileSource::verify_reads_against_scan, which attaches the result.
common::Result<std::unique_ptr<VerifiedReads>> load_verified_reads(
    const std::string& checkpoint_path, uint64_t source_length_bytes,
    uint64_t device_sector_size_bytes);

// The summary of a source's evidence.
ScanBlockVerification scan_block_verification(VerifiedReads& evidence, uint64_t source_length_bytes);

// Whether two digests in text are equal: the same length and equal ignoring ASCII case.
bool same_digest_text(const std::string& a, const std::string& b);

}  // namespace source

JSON_RECORD_EXTERN(source::ScanBlocks)
JSON_RECORD_EXTERN(source::ScanBlockVerification)
