// What the recovery catalog takes from a completed device scan report, and how it reads it.
//
// The report can list millions of candidates with all their checks, so it is never held
// whole: it is hashed in 8 MiB chunks, then parsed as a stream, keeping only the members the
// catalog needs (one validated flag per candidate, the groups, the allocation correlations).
// Everything else is skipped unread into memory. The bytes parsed are the bytes hashed: the
// length is checked read by read and the content by a second digest taken while parsing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "common/sha256.h"
#include "engine/filesystems/exfat_analysis.h"

namespace recovery_catalog {

// Reports one progress state: phase, its unit, completed and total units. A failure ends the
// run that reported it.
using ProgressReporter = std::function<common::Status(std::string_view phase, std::string_view unit,
                                                      uint64_t completed, uint64_t total)>;

struct SourceEvidence {
  std::string path;  // the source as the scan recorded it
  uint64_t size_bytes = 0;
  std::string source_open_mode;

  friend bool operator==(const SourceEvidence&, const SourceEvidence&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SourceEvidence>) {
  using R = json::declared<SourceEvidence, N>;
  return json::record<R>("SourceEvidence",
                         json::required("path", &R::path),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("source_open_mode", &R::source_open_mode));
}

struct StreamEvidence {
  std::string sha256;       // the whole-source SHA-256 as the scan wrote it
  uint64_t bytes_read = 0;  // bytes that hash covers

  friend bool operator==(const StreamEvidence&, const StreamEvidence&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<StreamEvidence>) {
  using R = json::declared<StreamEvidence, N>;
  return json::record<R>("StreamEvidence",
                         json::required("sha256", &R::sha256),
                         json::required("bytes_read", &R::bytes_read));
}

struct FrameEvidence {
  uint64_t candidate_count = 0;
  uint64_t validated_count = 0;
  uint64_t rejected_count = 0;
  uint64_t maximum_non_overlapping_validated_count = 0;
  uint64_t adjacent_validated_overlap_count = 0;
  bool candidate_limit_reached = false;
  // The `validated` flag of each entry of the report's candidate list, by candidate index;
  // empty when the report has no list. One bit per candidate is all the catalog keeps.
  std::vector<bool> candidate_validated;
};

// The frame profile shared by the frames of a group. Ordered by its members in declaration
// order, an absent layout fingerprint before any present one.
struct ProfileEvidence {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t slice_columns = 0;
  uint8_t slice_rows = 0;
  uint16_t slice_height = 0;
  uint32_t metadata_header_size = 0;
  uint32_t metadata_atom_count = 0;
  std::optional<std::string> metadata_layout_sha256;

  friend auto operator<=>(const ProfileEvidence&, const ProfileEvidence&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ProfileEvidence>) {
  using R = json::declared<ProfileEvidence, N>;
  return json::record<R>("ProfileEvidence", json::required("width", &R::width), json::required("height", &R::height),
                         json::required("slice_columns", &R::slice_columns),
                         json::required("slice_rows", &R::slice_rows),
                         json::required("slice_height", &R::slice_height),
                         json::required("metadata_header_size", &R::metadata_header_size),
                         json::required("metadata_atom_count", &R::metadata_atom_count),
                         json::optional("metadata_layout_sha256", &R::metadata_layout_sha256));
}

struct GroupEvidence {
  uint64_t group_id = 0;
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;  // inclusive
  uint64_t frame_count = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t extent_bytes = 0;
  uint64_t total_validated_frame_bytes = 0;
  uint64_t intervening_bytes = 0;
  uint64_t largest_inter_frame_gap_bytes = 0;
  std::string start_reason;
  std::string physical_layout;
  ProfileEvidence profile;

  friend bool operator==(const GroupEvidence&, const GroupEvidence&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<GroupEvidence>) {
  using R = json::declared<GroupEvidence, N>;
  return json::record<R>("GroupEvidence",
                         json::required("group_id", &R::group_id),
                         json::required("first_candidate_index", &R::first_candidate_index),
                         json::required("last_candidate_index", &R::last_candidate_index),
                         json::required("frame_count", &R::frame_count),
                         json::required("start_offset", &R::start_offset),
                         json::required("end_offset_exclusive", &R::end_offset_exclusive),
                         json::required("extent_bytes", &R::extent_bytes),
                         json::required("total_validated_frame_bytes", &R::total_validated_frame_bytes),
                         json::required("intervening_bytes", &R::intervening_bytes),
                         json::required("largest_inter_frame_gap_bytes", &R::largest_inter_frame_gap_bytes),
                         json::required("start_reason", &R::start_reason),
                         json::required("physical_layout", &R::physical_layout),
                         json::required("profile", &R::profile));
}

struct GroupingEvidence {
  uint64_t group_count = 0;  // as the scan recorded it
  std::vector<GroupEvidence> groups;

  friend bool operator==(const GroupingEvidence&, const GroupingEvidence&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<GroupingEvidence>) {
  using R = json::declared<GroupingEvidence, N>;
  return json::record<R>("GroupingEvidence",
                         json::required("group_count", &R::group_count),
                         json::required("groups", &R::groups));
}

// The exFAT analysis's own summary, read under the name the scan evidence gives it.
using AllocationSummaryEvidence = exfat::CorrelationSummary;

struct GroupAllocationEvidence {
  uint64_t group_id = 0;
  std::string classification;
  uint64_t clusters_intersected = 0;
  uint64_t allocated_clusters = 0;
  uint64_t available_clusters = 0;

  friend bool operator==(const GroupAllocationEvidence&, const GroupAllocationEvidence&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<GroupAllocationEvidence>) {
  using R = json::declared<GroupAllocationEvidence, N>;
  return json::record<R>("GroupAllocationEvidence",
                         json::required("group_id", &R::group_id),
                         json::required("classification", &R::classification),
                         json::required("clusters_intersected", &R::clusters_intersected),
                         json::required("allocated_clusters", &R::allocated_clusters),
                         json::required("available_clusters", &R::available_clusters));
}

struct ExfatEvidence {
  AllocationSummaryEvidence summary;
  std::vector<GroupAllocationEvidence> group_correlations;

  friend bool operator==(const ExfatEvidence&, const ExfatEvidence&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ExfatEvidence>) {
  using R = json::declared<ExfatEvidence, N>;
  return json::record<R>("ExfatEvidence",
                         json::required("summary", &R::summary,
                                        json::declaration<AllocationSummaryEvidence>().named("AllocationSummaryEvidence")),
                         json::required("group_correlations", &R::group_correlations));
}

struct ScanEvidence {
  uint32_t schema_version = 0;
  SourceEvidence source;
  StreamEvidence stream_analysis;
  FrameEvidence frame_scan;
  GroupingEvidence grouping;
  ExfatEvidence exfat_allocation;
};

// What identifies the report file itself.
struct ReportFingerprint {
  std::string canonical_path;  // as text; bytes that are not UTF-8 became U+FFFD
  uint64_t size_bytes = 0;     // bytes hashed and parsed
  std::string sha256;          // of exactly those bytes, lower-case hexadecimal
};

struct ScanReport {
  ReportFingerprint fingerprint;
  ScanEvidence evidence;
};

// Bytes read for the reading phase are reported at least this far apart.
inline constexpr uint64_t kReadProgressStepBytes = 1'048'576;
// The buffer under the JSON reader.
inline constexpr size_t kReportReadBufferBytes = 262'144;

// The bytes of the opened report as the JSON reader pulls them: reads from the descriptor's
// start, adds every read to a running total and a digest, refuses a file that turns out longer
// or shorter than the length hashed ("scan report length changed during catalog parsing") and
// reports "reading_scan_report" progress every 1 MiB and once at the end. The descriptor stays
// the caller's.
class ProgressReader final : public json::ByteSource {
 public:
  ProgressReader(int fd, uint64_t expected_bytes, const ProgressReporter& report);
  common::Result<size_t> read(std::span<uint8_t> buffer) override;
  uint64_t total_bytes() const { return total_; }
  // Lower-case hexadecimal SHA-256 of the bytes read; call once, at the end.
  std::string finish_sha256();

 private:
  int fd_;
  uint64_t expected_;
  const ProgressReporter& report_;
  uint64_t total_ = 0;
  uint64_t last_reported_ = 0;
  common::Sha256 hasher_;
};

// Parses one `ScanEvidence` document from the stream, white space only after it.
common::Result<ScanEvidence> parse_scan_evidence(json::StreamReader& in);

// Resolves, opens, hashes and parses the report at `path`, reporting the phases
// "hashing_scan_report" and "reading_scan_report".
common::Result<ScanReport> read_scan_report(const std::string& path, const ProgressReporter& report);

// The allocation correlations by group id; a later entry with the same id replaces an earlier.
using CorrelationIndex = std::unordered_map<uint64_t, const GroupAllocationEvidence*>;

// The refusals applied before any group is built, in their fixed order; yields the
// correlation index (pointing into `evidence`).
common::Result<CorrelationIndex> check_scan_evidence(const ScanEvidence& evidence, bool allow_partial);

}  // namespace recovery_catalog

JSON_RECORD_EXTERN(recovery_catalog::SourceEvidence)
JSON_RECORD_EXTERN(recovery_catalog::StreamEvidence)
JSON_RECORD_EXTERN(recovery_catalog::ProfileEvidence)
JSON_RECORD_EXTERN(recovery_catalog::GroupEvidence)
JSON_RECORD_EXTERN(recovery_catalog::GroupingEvidence)
JSON_RECORD_EXTERN(recovery_catalog::GroupAllocationEvidence)
JSON_RECORD_EXTERN(recovery_catalog::ExfatEvidence)
