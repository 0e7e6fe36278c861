// The combined checkpoint: the whole resumable state of the single-pass device scan, saved to
// one file every 256 MiB of scanned data and once more at the end, so that a pass interrupted
// after hours continues where it stopped. The completed checkpoint is also the lasting
// evidence of the scan: it binds the marker hits, the signature candidates and the per-block
// SHA-256 digests to the source, and later readers only read it.
//
// The file is written compact (no white space between tokens, one final line feed). Floating
// values that a resumed scan must continue with exactly travel as the unsigned 64-bit integer
// of their IEEE 754 bits, in members ending in "_bits"; the file holds no floating-point
// number. The file is replaced in place at every save by a rename, so a reader always finds
// the previous complete checkpoint or the new one; a failed load never changes it.
//
// Everything here runs on the scan's main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/carve/carve_report.h"
#include "engine/carve/file_carve.h"
#include "engine/scan/device_progress.h"
#include "engine/sources/analysis.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/read_at.h"
#include "engine/sources/resumable_sha256.h"
#include "engine/sources/verified_reads.h"
#include "platform/file_system.h"

namespace combined_scan {

inline constexpr uint32_t kCheckpointSchemaVersion = 1;
// The marker patterns in their fixed order: index 0 is "bmdf", index 1 is "braw".
inline constexpr std::array<std::string_view, 2> kMarkerPatterns = {"bmdf", "braw"};
// Most verification blocks a scan records (8 TiB with 8 MiB chunks).
inline constexpr uint64_t kMaxVerificationBlocks = 1'048'576;
// The checkpoint is read through a buffer of this size and written through one of the other.
inline constexpr size_t kCheckpointReadBufferBytes = 8'192;
inline constexpr size_t kCheckpointWriteBufferBytes = 1'048'576;
inline constexpr size_t kEntropyCounters = 256;
// The largest checkpoint any reader takes: a scan at all its limits (8,000,000 hits per
// pattern, 1,048,576 block digests, 400,000 signature candidates) writes about 320 MiB.
inline constexpr uint64_t kMaxCheckpointBytes = source::kMaxScanEvidenceBytes;
// How the scan reads its own checkpoint: reached through links as the path names it, a
// regular file, within the ceiling.
inline constexpr source::DocumentRules kCheckpointDocument{
    .role = "checkpoint", .maximum_bytes = kMaxCheckpointBytes, .follow_final_link = true};
// The completed checkpoint an extension starts from, read the same way.
inline constexpr source::DocumentRules kParentCheckpointDocument{
    .role = "completed checkpoint", .maximum_bytes = kMaxCheckpointBytes, .follow_final_link = true};

// Two lower-case hexadecimal digits per byte, in order: "bmdf" gives "626d6466".
std::string encode_hex(std::span<const uint8_t> bytes);
std::string encode_hex(std::string_view bytes);
// The checkpoint's "patterns_hex": "626d6466", "62726177".
std::vector<std::string> marker_patterns_hex();

// The options of one single-pass scan, as the device scan command gives them.
struct CombinedScanOptions {
  std::string checkpoint_path;
  uint64_t entropy_block_size_bytes = 1'048'576;
  uint64_t chunk_size_bytes = 8'388'608;  // also the size of a verification block
  uint64_t maximum_hits_per_pattern = 8'000'000;
  uint64_t checkpoint_interval_bytes = 268'435'456;
  bool collect_signature_candidates = false;
};

// What binds a checkpoint to its source: the canonical path as text (lossy UTF-8) and the
// source anchor digest.
struct SourceIdentity {
  std::string canonical_path;
  std::string anchor_sha256;
};

// A place where a carvable file or a run of frames begins: the carver's own record, which
// reads the scan's candidates back, so the two sides share one declaration.
using SignatureCandidate = file_carve::SignatureCandidate;

json::Value to_json(const SignatureCandidate& candidate);
common::Result<SignatureCandidate> signature_candidate_from_json(const json::Value& value);

struct EntropyPointCheckpoint {
  uint64_t offset = 0;  // the block's first byte
  uint64_t bytes = 0;   // the block's length
  uint64_t bits_per_byte_bits = 0;  // IEEE 754 bits of its entropy in bits per byte

  friend bool operator==(const EntropyPointCheckpoint&, const EntropyPointCheckpoint&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<EntropyPointCheckpoint>) {
  using R = json::declared<EntropyPointCheckpoint, N>;
  return json::record<R>("EntropyPointCheckpoint", json::required("offset", &R::offset),
                         json::required("bytes", &R::bytes),
                         json::required("bits_per_byte_bits", &R::bits_per_byte_bits));
}

struct EntropyCheckpoint {
  std::vector<uint64_t> counts;  // 256 counters of the current block, index = byte value
  uint64_t block_used = 0;       // 0 in a completed checkpoint
  uint64_t block_offset = 0;
  uint64_t block_count = 0;
  uint64_t weighted_entropy_sum_bits = 0;  // IEEE 754 bits of the weighted sum
  std::optional<EntropyPointCheckpoint> minimum;
  std::optional<EntropyPointCheckpoint> maximum;

  friend bool operator==(const EntropyCheckpoint&, const EntropyCheckpoint&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<EntropyCheckpoint>) {
  using R = json::declared<EntropyCheckpoint, N>;
  return json::record<R>("EntropyCheckpoint", json::required("counts", &R::counts),
                         json::required("block_used", &R::block_used),
                         json::required("block_offset", &R::block_offset),
                         json::required("block_count", &R::block_count),
                         json::required("weighted_entropy_sum_bits", &R::weighted_entropy_sum_bits),
                         json::optional("minimum", &R::minimum), json::optional("maximum", &R::maximum));
}

struct CombinedCheckpoint {
  uint32_t schema_version = kCheckpointSchemaVersion;
  std::string source_path;
  uint64_t source_size_bytes = 0;
  std::string source_anchor_sha256;
  std::vector<std::string> patterns_hex;
  uint64_t chunk_size_bytes = 0;
  uint64_t entropy_block_size_bytes = 0;
  uint64_t maximum_hits_per_pattern = 0;
  bool collect_signature_candidates = false;
  uint64_t next_offset = 0;
  resumable_sha256::Sha256State hash_state;
  // Block evidence: entry i is the digest of the bytes from i x chunk up to the next multiple
  // or `next_offset`. Absent in a checkpoint written without block evidence. Maintained by the
  // scan itself and written unchanged by save_checkpoint.
  std::optional<std::vector<std::string>> range_sha256;
  EntropyCheckpoint entropy;
  std::vector<std::vector<uint64_t>> pattern_hits;  // "bmdf", then "braw"
  std::vector<bool> pattern_hit_limit_reached;
  std::vector<SignatureCandidate> signature_candidates;
  bool signature_candidate_limit_reached = false;
  uint64_t next_candidate_offset = 0;
  bool completed = false;

  friend bool operator==(const CombinedCheckpoint&, const CombinedCheckpoint&) = default;
};

// The candidates grow with the media: a streamed list can take the vector's place.
template <int N = 0>
constexpr auto json_record(json::tag<CombinedCheckpoint>) {
  using R = json::declared<CombinedCheckpoint, N>;
  return json::record<R>("CombinedCheckpoint", json::required("schema_version", &R::schema_version),
                         json::required("source_path", &R::source_path),
                         json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("source_anchor_sha256", &R::source_anchor_sha256),
                         json::required("patterns_hex", &R::patterns_hex),
                         json::required("chunk_size_bytes", &R::chunk_size_bytes),
                         json::required("entropy_block_size_bytes", &R::entropy_block_size_bytes),
                         json::required("maximum_hits_per_pattern", &R::maximum_hits_per_pattern),
                         json::required("collect_signature_candidates", &R::collect_signature_candidates),
                         json::required("next_offset", &R::next_offset),
                         json::required("hash_state", &R::hash_state),
                         json::optional("range_sha256", &R::range_sha256),
                         json::required("entropy", &R::entropy),
                         json::required("pattern_hits", &R::pattern_hits),
                         json::required("pattern_hit_limit_reached", &R::pattern_hit_limit_reached),
                         json::required("signature_candidates", &R::signature_candidates),
                         json::required("signature_candidate_limit_reached",
                                        &R::signature_candidate_limit_reached),
                         json::required("next_candidate_offset", &R::next_candidate_offset),
                         json::required("completed", &R::completed));
}

// Members in the order written; the extension writes the same value in pretty form.
json::Value to_json(const CombinedCheckpoint& checkpoint);
// Every member required except "range_sha256" and the extremes of "entropy" (missing or null:
// absent); a key given twice refused; unknown keys ignored.
common::Result<CombinedCheckpoint> combined_checkpoint_from_json(const json::Value& value);
// The same read from an open checkpoint file as a stream, through kCheckpointReadBufferBytes,
// with the same messages; with `sha256_hex`, the digest of the bytes read.
common::Result<CombinedCheckpoint> read_combined_checkpoint(const source::OpenDocument& file,
                                                            std::string* sha256_hex = nullptr);
// The file's text: compact, with one final line feed.
std::string checkpoint_text(const CombinedCheckpoint& checkpoint);

// The state of a fresh scan: nothing scanned, block evidence on (an empty "range_sha256").
CombinedCheckpoint fresh_checkpoint(const SourceIdentity& identity, uint64_t source_size_bytes,
                                    const CombinedScanOptions& options);

// The entropy measurement in its working form.
struct EntropyPoint {
  uint64_t offset = 0;
  uint64_t bytes = 0;
  double bits_per_byte = 0;

  friend bool operator==(const EntropyPoint&, const EntropyPoint&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<EntropyPoint>) {
  using R = json::declared<EntropyPoint, N>;
  return json::record<R>("EntropyPoint",
                         json::required("offset", &R::offset),
                         json::required("bytes", &R::bytes),
                         json::required("bits_per_byte", &R::bits_per_byte));
}

struct EntropyState {
  std::array<uint64_t, kEntropyCounters> counts{};
  uint64_t block_used = 0;
  uint64_t block_offset = 0;
  double weighted_sum = 0;
  uint64_t block_count = 0;
  std::optional<EntropyPoint> minimum;
  std::optional<EntropyPoint> maximum;
};

// The working entropy state from its saved form, bit for bit, and back. The saved form must
// hold at least 256 counters (loading checks exactly 256).
EntropyState entropy_state(const EntropyCheckpoint& saved);
EntropyCheckpoint entropy_checkpoint(const EntropyState& state);
// Each pattern's hits and limit flag, in pattern order.
std::vector<analysis::PatternHits> pattern_hits(const CombinedCheckpoint& checkpoint);

// Where the single pass continues: the record that later saves update, and the running state
// restored from it.
struct ScanState {
  CombinedCheckpoint checkpoint;
  bool loaded = false;  // read from an existing checkpoint file, not fresh
  resumable_sha256::ResumableSha256 hash;
  EntropyState entropy;
  std::vector<analysis::PatternHits> pattern_hits;  // two entries, "bmdf" then "braw"
  std::vector<SignatureCandidate> signature_candidates;
  bool signature_candidate_limit_reached = false;
  uint64_t next_candidate_offset = 0;
  uint64_t next_offset = 0;  // the pass starts here
  // Time spent re-checking the recorded blocks of an unfinished checkpoint.
  double resume_verification_seconds = 0;
};

// What the pass records lies inside what it has scanned: a marker hit ends at or before
// next_offset (its last byte was read), the hits of a pattern rise strictly and stay within
// their limit, a signature candidate starts before next_offset, and the next aligned offset to
// test for a signature is a multiple of 512 not beyond it. A checkpoint edited against these
// would resume into a scan that silently loses what lies behind the stray entry; it is refused
// with a message naming the field ("checkpoint pattern_hits[0] entry 3 at offset {} lies
// beyond next_offset {}; checkpoint preserved"). Loading applies it to every checkpoint.
common::Status check_recorded_positions(const CombinedCheckpoint& checkpoint);

// The running state a checkpoint holds (after its checks). Fails only when its hash state does
// not import or does not cover exactly `next_offset` bytes.
common::Result<ScanState> restore_scan_state(CombinedCheckpoint checkpoint);

// Loads the checkpoint at `options.checkpoint_path` for a scan of `source`, or gives the fresh
// state when nothing is found there; checks it against the source identity and the options;
// re-reads and re-hashes the recorded blocks of an unfinished checkpoint (checking the parent
// with `check_parent`, which may be empty, and publishing progress through `progress`); then
// restores the running state. The checkpoint file is never changed.
common::Result<ScanState> load_checkpoint(const source::ReadAt& source,
                                          const SourceIdentity& identity,
                                          const CombinedScanOptions& options,
                                          DeviceProgressWriter& progress,
                                          const std::function<common::Status()>& check_parent);

// The re-check of a resume: every recorded block read again, hashed and compared with its
// digest.
common::Status verify_recorded_blocks(const CombinedCheckpoint& checkpoint,
                                      const source::ReadAt& source, DeviceProgressWriter& progress,
                                      const std::function<common::Status()>& check_parent);

// Updates the record with the scan's state (its "range_sha256" is left as the scan keeps it)
// and replaces the file at `path` atomically: a temporary ".{name}.partial-{pid}" beside it,
// written, fully flushed and closed, then renamed over the file. The folder is not flushed.
// Returns the size of the file now at the path.
common::Result<uint64_t> save_checkpoint(
    const std::string& path, CombinedCheckpoint& checkpoint, uint64_t next_offset,
    const resumable_sha256::ResumableSha256& hash, const EntropyState& entropy,
    std::span<const analysis::PatternHits> pattern_hits,
    const std::vector<SignatureCandidate>& signature_candidates,
    bool signature_candidate_limit_reached, uint64_t next_candidate_offset, bool completed,
    platform::FileSystem& fs = platform::linux_file_system());

}  // namespace combined_scan

JSON_RECORD_EXTERN(combined_scan::EntropyPointCheckpoint)
JSON_RECORD_EXTERN(combined_scan::EntropyCheckpoint)
JSON_RECORD_EXTERN(combined_scan::CombinedCheckpoint)
JSON_RECORD_EXTERN(combined_scan::EntropyPoint)
