// Raising the marker limit of a finished scan. The single pass records at most a fixed number
// of positions per marker pattern; a pattern with more occurrences gets its limit flag and the
// scan counts as partial. Extension searches again only where the missing positions can lie
// (from the block holding the earliest restart point of a limited pattern to the end, or the
// whole source once when the completed checkpoint has no per-block proofs, since the whole-
// source hash must then be rebuilt), for only the limited patterns, up to the new limit, and
// writes the result as a new completed checkpoint, create-new. The completed checkpoint it
// starts from (the parent) is only ever read.
//
// The work is resumable. Beside the new checkpoint, under its name with the extension of the
// file name replaced, lie three side files while it runs:
//   "<stem>.extension-hits.bin"      12-byte records: pattern index (u32 LE), offset (u64 LE)
//   "<stem>.extension-proofs.bin"    32-byte raw block digests, from block 0 (only when the
//                                    parent has no block proofs)
//   "<stem>.extension-progress.json" the header: position and committed record counts
// The logs are made durable before the header that counts their records is replaced, so a
// crash anywhere leaves a header whose counts the logs cover; bytes past the committed counts
// are an interrupted run's tail and are cut away on resume. After success the side files are
// removed.
//
// Two extensions of one checkpoint at once would interleave their records and counts. A run
// therefore holds an exclusive advisory lock (flock) on the hits log from before it reads the
// header until it has removed the side files; a second run finds the lock taken and stops
// with an error instead of waiting.
//
// Single-threaded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/sources/artifact.h"
#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/scan/device_progress.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/resumable_sha256.h"
#include "engine/sources/source.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace combined_scan {

inline constexpr uint32_t kExtensionFormat = 2;
// The largest limit an extension may raise a scan to.
inline constexpr uint64_t kMaxExtensionTarget = 8'000'000;
// The largest chunk (verification block) of a parent that can be extended.
inline constexpr uint64_t kMaxExtensionChunkBytes = 8'388'608;
// The logs are committed whenever at least this much has been processed since the last commit.
inline constexpr uint64_t kExtensionCommitIntervalBytes = 268'435'456;
inline constexpr size_t kExtensionLogBufferBytes = 1'048'576;
inline constexpr uint64_t kHitRecordBytes = 12;
inline constexpr uint64_t kProofRecordBytes = 32;

inline constexpr const char* kExtensionProgressLabel = "extension progress";
inline constexpr const char* kExtendedCheckpointLabel = "extended checkpoint";

// The progress file as written: the position of the last commit and how many records of each
// log it covers.
struct ExtensionHeader {
  uint32_t format = kExtensionFormat;
  std::string parent_sha256;  // of the parent checkpoint file's bytes
  uint64_t target_limit = 0;
  uint64_t start_offset = 0;
  uint64_t next_offset = 0;
  // Covers bytes 0 to next_offset when the parent has no block proofs; the empty state
  // otherwise.
  resumable_sha256::Sha256State hash_state;
  std::vector<bool> limit_reached;  // one current flag per pattern
  uint64_t hit_records = 0;
  uint64_t proof_records = 0;

  friend bool operator==(const ExtensionHeader&, const ExtensionHeader&) = default;
};

// Strict: all nine keys required (missing ones reported in the order above), a repeated key
// refused, any other key refused with "unknown field `{}`, expected ...".
template <int N = 0>
constexpr auto json_record(json::tag<ExtensionHeader>) {
  using R = json::declared<ExtensionHeader, N>;
  return json::record<R>("ExtensionHeader", json::required("format", &R::format),
                         json::required("parent_sha256", &R::parent_sha256),
                         json::required("target_limit", &R::target_limit),
                         json::required("start_offset", &R::start_offset),
                         json::required("next_offset", &R::next_offset),
                         json::required("hash_state", &R::hash_state),
                         json::required("limit_reached", &R::limit_reached),
                         json::required("hit_records", &R::hit_records),
                         json::required("proof_records", &R::proof_records))
      .strict();
}

json::Value to_json(const ExtensionHeader& header);
common::Result<ExtensionHeader> extension_header_from_json(const json::Value& value);

// The older single-document form of the progress file, still read but never written: the
// working checkpoint itself with the hit lists found so far, and the new proofs as text.
struct ExtensionState {
  uint64_t next_offset = 0;
  resumable_sha256::Sha256State hash_state;
  uint64_t start_offset = 0;
  std::string parent_sha256;
  uint64_t target_limit = 0;
  CombinedCheckpoint checkpoint;
  std::optional<std::vector<std::string>> new_proofs;  // null or missing: absent

  friend bool operator==(const ExtensionState&, const ExtensionState&) = default;
};

// Lenient: unknown keys ignored, a repeated key refused. Missing members are reported in the
// order above.
template <int N = 0>
constexpr auto json_record(json::tag<ExtensionState>) {
  using R = json::declared<ExtensionState, N>;
  return json::record<R>("ExtensionState", json::required("next_offset", &R::next_offset),
                         json::required("hash_state", &R::hash_state),
                         json::required("start_offset", &R::start_offset),
                         json::required("parent_sha256", &R::parent_sha256),
                         json::required("target_limit", &R::target_limit),
                         json::required("checkpoint", &R::checkpoint),
                         json::optional("new_proofs", &R::new_proofs));
}

common::Result<ExtensionState> extension_state_from_json(const json::Value& value);

// The three side files of a new checkpoint path.
struct ExtensionPaths {
  std::string progress;
  std::string hits;
  std::string proofs;
};

// "a/b.json" gives "a/b.extension-progress.json" and so on; a name without an extension (or a
// name whose only dot leads it, ".b") gets ".extension-progress.json" appended.
ExtensionPaths extension_paths(const std::string& new_checkpoint_path);

// An append writer on a log, positioned at its committed length, behind a 1 MiB buffer.
struct ExtensionLog {
  std::string path;
  platform::UniqueFd fd;
  artifact::BufferedFile buffer{-1, kExtensionLogBufferBytes};

  common::Status append(std::span<const uint8_t> bytes);
};

// Opens (creating when missing, 0666 less the umask, never truncating on open) the log at
// `path`, refuses one shorter than `committed_bytes`, cuts away anything beyond it and
// positions the writer at its end.
common::Result<ExtensionLog> open_extension_log(const std::string& path, uint64_t committed_bytes);

// The first `committed_bytes` of the log at `path`. With 0 committed, a missing file reads as
// empty; otherwise a missing file is the system's error.
common::Result<std::vector<uint8_t>> read_extension_log(const std::string& path,
                                                        uint64_t committed_bytes);

// Makes the hits log and then the proofs log (when given) durable, then replaces the progress
// file with the header (atomic replace, folder flushed).
common::Status commit_extension(ExtensionLog& hits, ExtensionLog* proofs,
                                const ExtensionHeader& header, const std::string& progress_path,
                                platform::FileSystem& fs = platform::linux_file_system());

// The 32 bytes of a 64-digit hexadecimal digest (either case).
common::Result<std::array<uint8_t, 32>> decode_digest(const std::string& text);

// What tests may change; the command uses the defaults.
struct ExtensionSettings {
  uint64_t commit_interval_bytes = kExtensionCommitIntervalBytes;
  process_guard::ParentPidFn parent_pid = process_guard::system_parent_pid;
  platform::FileSystem* file_system = &platform::linux_file_system();
};

// Extends the completed checkpoint at `parent_checkpoint_path` (a scan of `source`) to
// `target_limit` positions per pattern and writes the result create-new at
// `new_checkpoint_path`, resuming from the side files of an earlier run with the same parent,
// path and target. Reads the parent and the source; writes only the side files, the new
// checkpoint and, through `progress`, the progress file ("extending_saved_scan"). Stops with
// the parent-gone message when `expected_parent` is given and is no longer this process's
// parent. On any failure the side files of the last commit stay for a later resume.
common::Status extend_completed_checkpoint(const source::FileSource& source,
                                           const std::string& parent_checkpoint_path,
                                           const std::string& new_checkpoint_path,
                                           uint64_t target_limit,
                                           std::optional<uint32_t> expected_parent,
                                           DeviceProgressWriter& progress,
                                           const ExtensionSettings& settings = {});

}  // namespace combined_scan

JSON_RECORD_EXTERN(combined_scan::ExtensionHeader)
JSON_RECORD_EXTERN(combined_scan::ExtensionState)
