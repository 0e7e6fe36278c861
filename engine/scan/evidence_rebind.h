// Rebinding the evidence of a completed device scan (its checkpoint and its recovery catalog)
// to the same disk after it came back under another device path.
//
// Nothing is trusted on the disk's word: the whole source is read again and its SHA-256 must
// equal the one the catalog recorded before anything names the new path. Only then are copies
// of the checkpoint and the catalog written, with the new path, into a new output directory,
// beside a receipt. The given checkpoint and catalog are only ever read.
//
// The output directory shows how far a run came: "progress.json" (replaced as the source is
// read), "verification-diagnostic.json" (matched, mismatched or read_failed), then
// "checkpoint.json", "catalog.json" and "receipt.json", and last "progress.json" with the
// phase "completed". A run that stops leaves what it wrote so far; only the receipt together
// with the phase "completed" marks a finished rebind.
//
// The checkpoint and the catalog are read through the streaming reader and copied without being
// held whole (a sorted copy from an index of their objects), since a checkpoint of a full card
// runs to tens of MiB.
//
// Single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/sources/process_guard.h"
#include "engine/sources/source.h"
#include "platform/file_system.h"

namespace evidence_rebind {

// Ceiling of the checkpoint and catalog, given and rebound.
inline constexpr uint64_t kEvidenceMaximumBytes = 67'108'864;
// Ceiling of the diagnostic and the receipt.
inline constexpr uint64_t kSmallDocumentMaximumBytes = 65'536;
// The read buffer without range evidence, and the largest range size accepted.
inline constexpr uint64_t kDefaultReadBytes = 8'388'608;
// "progress.json" is replaced whenever the bytes read reach a multiple of this, and at the end.
inline constexpr uint64_t kProgressIntervalBytes = 268'435'456;
inline constexpr uint64_t kMaximumRangeEntries = 65'536;
inline constexpr size_t kMaximumListedRanges = 128;

inline constexpr std::string_view kProgressFile = "progress.json";
inline constexpr std::string_view kDiagnosticFile = "verification-diagnostic.json";
inline constexpr std::string_view kCheckpointFile = "checkpoint.json";
inline constexpr std::string_view kCatalogFile = "catalog.json";
inline constexpr std::string_view kReceiptFile = "receipt.json";

inline constexpr const char* kEvidenceFileRefused =
    "rebinding evidence must be a regular file no larger than 64 MiB";
inline constexpr const char* kCatalogRefused =
    "rebinding requires a completed source-bound catalog with an exact size and SHA-256";
inline constexpr const char* kOutputDirectoryRefused =
    "rebinding requires a new output directory on separate storage";
inline constexpr const char* kDigestDiffers =
    "reconnected source SHA-256 differs from the completed scan; original evidence was preserved";
inline constexpr const char* kSourceSizeChanged = "source size changed while rebinding";
inline constexpr const char* kEvidenceChanged = "saved evidence changed during source verification";

// The "source_device" object of the recovery catalog, as far as the rebind reads it.
struct CatalogSourceInput {
  uint64_t size_bytes = 0;
  std::string recorded_path;
  std::string full_source_sha256;  // as written: either case
  uint64_t full_hash_bytes_recorded = 0;

  friend bool operator==(const CatalogSourceInput&, const CatalogSourceInput&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CatalogSourceInput>) {
  using R = json::declared<CatalogSourceInput, N>;
  return json::record<R>("CatalogSourceInput",
                         json::required("size_bytes", &R::size_bytes),
                         json::required("recorded_path", &R::recorded_path),
                         json::required("full_source_sha256", &R::full_source_sha256),
                         json::required("full_hash_bytes_recorded", &R::full_hash_bytes_recorded));
}

// What the rebind reads from the recovery catalog.
struct CatalogBinding {
  uint32_t schema_version = 0;
  CatalogSourceInput source_device;

  friend bool operator==(const CatalogBinding&, const CatalogBinding&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CatalogBinding>) {
  using R = json::declared<CatalogBinding, N>;
  return json::record<R>("CatalogBinding",
                         json::required("schema_version", &R::schema_version),
                         json::required("source_device", &R::source_device));
}

// Whether the binding describes a completed scan of exactly `source_length_bytes` bytes with a
// well-formed digest.
bool catalog_binds_source(const CatalogBinding& binding, uint64_t source_length_bytes);

// Per-range digests of the completed scan: entry i covers the bytes from i x chunk up to the
// next multiple or the end of the source.
struct RangeEvidence {
  uint64_t chunk_size_bytes = 0;
  std::vector<std::string> range_sha256;  // as written: either case
};

// The checkpoint's range evidence, read from its document streamed through `checkpoint`, when
// it is usable for a source of `source_length_bytes`: "range_sha256" present, the chunk size
// 1 to 8 MiB, one well-formed digest per range and at most 65,536 of them. Anything else,
// malformed input included, is no evidence (not an error); the reading then stops where it
// found that, and nothing beyond 65,536 digests is held.
std::optional<RangeEvidence> read_range_evidence(json::ByteSource& checkpoint, uint64_t source_length_bytes);

// True for exactly 64 bytes of 0-9, a-f and A-F.
bool is_sha256_text(std::string_view text);
// Digest texts compared ignoring letter case; both are expected to be well formed.
bool same_sha256(std::string_view a, std::string_view b);

struct RebindingReceipt {
  uint32_t schema_version = 1;
  std::string source_identity_sha256;
  std::string previous_source_path;
  std::string current_source_path;
  uint64_t source_size_bytes = 0;
  std::string source_sha256;
  bool full_source_hash_verified = true;
  std::string original_checkpoint_sha256;
  std::string original_catalog_sha256;
  std::string checkpoint_path;
  std::string catalog_path;
  std::string checkpoint_sha256;
  std::string catalog_sha256;
  bool source_writes_performed = false;
  bool original_evidence_preserved = true;

  friend bool operator==(const RebindingReceipt&, const RebindingReceipt&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<RebindingReceipt>) {
  using R = json::declared<RebindingReceipt, N>;
  return json::record<R>("RebindingReceipt", json::required("schema_version", &R::schema_version),
                         json::required("source_identity_sha256", &R::source_identity_sha256),
                         json::required("previous_source_path", &R::previous_source_path),
                         json::required("current_source_path", &R::current_source_path),
                         json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("source_sha256", &R::source_sha256),
                         json::required("full_source_hash_verified", &R::full_source_hash_verified),
                         json::required("original_checkpoint_sha256", &R::original_checkpoint_sha256),
                         json::required("original_catalog_sha256", &R::original_catalog_sha256),
                         json::required("checkpoint_path", &R::checkpoint_path),
                         json::required("catalog_path", &R::catalog_path),
                         json::required("checkpoint_sha256", &R::checkpoint_sha256),
                         json::required("catalog_sha256", &R::catalog_sha256),
                         json::required("source_writes_performed", &R::source_writes_performed),
                         json::required("original_evidence_preserved", &R::original_evidence_preserved));
}

json::Value to_json(const RebindingReceipt& receipt);

// Repeats the command's comparison of the reconnected disk with what it was given; its failure
// is returned unchanged.
using DeviceCheck = std::function<common::Status()>;

struct RebindRequest {
  std::string checkpoint_path;
  std::string catalog_path;
  std::string output_directory;  // created by the rebind; must not exist yet
  std::string source_identity_sha256;
  DeviceCheck device_check;  // run again after the source was read; empty: no check
  std::optional<uint32_t> expected_parent_pid;
  process_guard::ParentPidFn parent_pid = process_guard::system_parent_pid;
};

// The request's paths checked before the device is opened: both evidence files are regular
// files within the evidence ceiling (kEvidenceFileRefused otherwise; a missing one names its
// role and path), and nothing exists yet at the output directory, whose parent resolves and
// takes a temporary file (kOutputDirectoryRefused, the cause saying why).
common::Status check_request_paths(const RebindRequest& request);

// Proves that `source` is, byte for byte, the source the completed scan read, then writes the
// rebound checkpoint and catalog and the receipt into the new output directory and returns the
// receipt. `fs` publishes every file (the real file system unless a test hands in its own).
common::Result<RebindingReceipt> rebind_completed_evidence(
    const source::FileSource& source, const RebindRequest& request,
    platform::FileSystem& fs = platform::linux_file_system());

}  // namespace evidence_rebind

JSON_RECORD_EXTERN(evidence_rebind::CatalogSourceInput)
JSON_RECORD_EXTERN(evidence_rebind::CatalogBinding)
JSON_RECORD_EXTERN(evidence_rebind::RebindingReceipt)
