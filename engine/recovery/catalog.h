// The recovery catalog: the frame groups of a completed device scan, ranked into four
// recovery tiers for triage, with playing-time scenarios and the first groups worth a test
// extraction, bound to the scan report (its SHA-256) and to the scanned source.
//
// The ranking is deterministic and claims nothing about recoverability. The catalog is
// published once, create-new, and written as it is produced, so that a report of millions of
// candidates never needs the whole document in memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/recovery/scan_evidence.h"

namespace recovery_catalog {

inline constexpr std::string_view kCatalogLabel = "recovery group catalog";
inline constexpr std::string_view kProgressLabel = "recovery catalog progress";
inline constexpr uint32_t kCatalogSchemaVersion = 2;
inline constexpr uint32_t kProgressSchemaVersion = 1;
inline constexpr std::string_view kCatalogPurpose =
    "deterministic prioritization of physical BRAW frame groups without recovery claims";

inline constexpr std::string_view kTierA = "priority_a_available_clean_boundary";
inline constexpr std::string_view kTierB = "priority_b_available_overlap_boundary";
inline constexpr std::string_view kTierC = "priority_c_currently_allocated";
inline constexpr std::string_view kTierD = "priority_d_mixed_or_unknown";

// Frame rates of the playing-time scenarios, in their order.
inline constexpr uint32_t kScenarioRates[] = {24, 25, 30, 50, 60};
// At most this many tier-A groups are recommended.
inline constexpr size_t kMaxRecommendations = 10;
// The text summary lists this many groups.
inline constexpr size_t kTextSummaryGroups = 10;

struct DurationScenario {
  uint32_t frames_per_second = 0;
  double seconds = 0.0;
  std::string display;  // "HH:MM:SS.mmm", hours not wrapped

  friend bool operator==(const DurationScenario&, const DurationScenario&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<DurationScenario>) {
  using R = json::declared<DurationScenario, N>;
  return json::record<R>("DurationScenario",
                         json::required("frames_per_second", &R::frames_per_second),
                         json::required("seconds", &R::seconds),
                         json::required("display", &R::display));
}

// The validated candidate indices of one group: the candidates from `first` to `last`
// (inclusive) whose flag is set in the scan's candidate list. The list is shared by all groups
// of a catalog instead of copied into each, and the indices are produced when written.
struct ValidatedCandidateIndices {
  std::shared_ptr<const std::vector<bool>> candidate_validated;
  uint64_t first = 0;
  uint64_t last = 0;  // inclusive; below `first` for an empty range
  std::vector<uint64_t> to_vector() const;
};

struct RecoveryGroup {
  uint64_t recovery_rank = 0;  // 0 until ranked
  std::string recovery_tier;
  std::vector<std::string> selection_reasons;
  uint64_t group_id = 0;
  std::optional<ValidatedCandidateIndices> validated_candidate_indices;
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;
  uint64_t frame_count = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t extent_bytes = 0;
  uint64_t total_validated_frame_bytes = 0;
  uint64_t intervening_bytes = 0;
  uint64_t largest_inter_frame_gap_bytes = 0;
  std::string start_reason;
  bool boundary_overlap_ambiguity = false;
  bool overlaps_previous_group = false;
  bool overlaps_next_group = false;
  std::string physical_layout;
  ProfileEvidence profile;
  std::string allocation_classification;
  uint64_t clusters_intersected = 0;
  uint64_t allocated_clusters = 0;
  uint64_t available_clusters = 0;
  std::vector<DurationScenario> duration_scenarios;
};

struct ProfileSummary {
  ProfileEvidence profile;
  uint64_t group_count = 0;
  uint64_t frame_count = 0;
  uint64_t total_validated_frame_bytes = 0;

  friend bool operator==(const ProfileSummary&, const ProfileSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ProfileSummary>) {
  using R = json::declared<ProfileSummary, N>;
  return json::record<R>("ProfileSummary",
                         json::required("profile", &R::profile),
                         json::required("group_count", &R::group_count),
                         json::required("frame_count", &R::frame_count),
                         json::required("total_validated_frame_bytes", &R::total_validated_frame_bytes));
}

struct CatalogReportProvenance {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  uint32_t schema_version = 0;

  friend bool operator==(const CatalogReportProvenance&, const CatalogReportProvenance&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CatalogReportProvenance>) {
  using R = json::declared<CatalogReportProvenance, N>;
  return json::record<R>("CatalogReportProvenance",
                         json::required("path", &R::path),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("sha256", &R::sha256),
                         json::required("schema_version", &R::schema_version));
}

struct CatalogSource {
  std::string recorded_path;
  uint64_t size_bytes = 0;
  std::string full_source_sha256;
  std::string source_open_mode;
  uint64_t full_hash_bytes_recorded = 0;

  friend bool operator==(const CatalogSource&, const CatalogSource&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CatalogSource>) {
  using R = json::declared<CatalogSource, N>;
  return json::record<R>("CatalogSource",
                         json::required("recorded_path", &R::recorded_path),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("full_source_sha256", &R::full_source_sha256),
                         json::required("source_open_mode", &R::source_open_mode),
                         json::required("full_hash_bytes_recorded", &R::full_hash_bytes_recorded));
}

struct FrameSummary {
  uint64_t candidate_count = 0;
  uint64_t validated_count = 0;
  uint64_t rejected_count = 0;
  uint64_t maximum_non_overlapping_validated_count = 0;
  uint64_t adjacent_validated_overlap_count = 0;
  bool candidate_limit_reached = false;

  friend bool operator==(const FrameSummary&, const FrameSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<FrameSummary>) {
  using R = json::declared<FrameSummary, N>;
  return json::record<R>("FrameSummary",
                         json::required("candidate_count", &R::candidate_count),
                         json::required("validated_count", &R::validated_count),
                         json::required("rejected_count", &R::rejected_count),
                         json::required("maximum_non_overlapping_validated_count", &R::maximum_non_overlapping_validated_count),
                         json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
                         json::required("candidate_limit_reached", &R::candidate_limit_reached));
}

struct GroupSummary {
  uint64_t group_count = 0;
  uint64_t priority_a_count = 0;
  uint64_t priority_b_count = 0;
  uint64_t allocated_count = 0;
  uint64_t mixed_or_unknown_count = 0;

  friend bool operator==(const GroupSummary&, const GroupSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<GroupSummary>) {
  using R = json::declared<GroupSummary, N>;
  return json::record<R>("GroupSummary",
                         json::required("group_count", &R::group_count),
                         json::required("priority_a_count", &R::priority_a_count),
                         json::required("priority_b_count", &R::priority_b_count),
                         json::required("allocated_count", &R::allocated_count),
                         json::required("mixed_or_unknown_count", &R::mixed_or_unknown_count));
}

struct RecoveryCatalogReport {
  uint32_t schema_version = kCatalogSchemaVersion;
  uint32_t preview_sampling_index_version = 0;
  std::string purpose{kCatalogPurpose};
  CatalogReportProvenance source_scan_report;
  std::optional<CatalogReportProvenance> parent_catalog;  // left out when absent
  CatalogSource source_device;
  FrameSummary frame_summary;
  AllocationSummaryEvidence allocation_summary;
  GroupSummary group_summary;
  std::vector<ProfileSummary> profile_summaries;
  std::vector<uint64_t> recommended_first_group_ids;
  std::vector<RecoveryGroup> groups;  // in rank order
  std::vector<std::string> limitations;
};

// The five scenarios of a frame count.
std::vector<DurationScenario> duration_scenarios(uint64_t frame_count);
// "{:02}:{:02}:{:02}.{:03}" of a duration given in seconds, rounded to whole milliseconds.
std::string duration_display(double seconds);

// One unranked group: tier, reasons, copied fields and scenarios; rank 0, no indices.
RecoveryGroup make_recovery_group(const GroupEvidence& group, const GroupAllocationEvidence& allocation,
                                  bool overlaps_previous, bool overlaps_next);

uint64_t count_tier(const std::vector<RecoveryGroup>& groups, std::string_view tier);

// The checks of the scan evidence, then the groups built, ranked and summarised, reporting
// "indexing_groups". The document holds nothing of the run itself (no time, process or
// output path), so the same report always gives the same catalog.
common::Result<RecoveryCatalogReport> build_recovery_catalog_with_policy(
    const ScanEvidence& evidence, const ReportFingerprint& fingerprint, bool allow_partial,
    const ProgressReporter& report);

// The catalog document through a pretty writer (the caller finishes the writer).
void write_catalog_document(const RecoveryCatalogReport& catalog, json::PrettyWriter& out);
// The catalog document's whole text with its final line feed.
std::string catalog_document_text(const RecoveryCatalogReport& catalog);

// Publishes the catalog create-new at `output` (checked again here) through a temporary file
// that is removed on failure; returns the resolved path.
common::Result<std::string> write_recovery_catalog(const RecoveryCatalogReport& catalog,
                                                   const std::string& output);

// The text summary of the catalog published at `catalog_path`.
std::string print_recovery_catalog(const RecoveryCatalogReport& catalog, const std::string& catalog_path);

// The progress file: without a path every report succeeds and writes nothing; with one, a
// report replaces the file whole, unflushed: it is polled about once a second and holds no
// evidence. A phase's first and last reports are always written; the reports between them at
// most once per `minimum_interval`.
ProgressReporter progress_reporter(std::optional<std::string> progress_path,
                                   std::chrono::steady_clock::duration minimum_interval = std::chrono::seconds(1));

// Whether `path` holds a progress document of this command (a regular file, not reached
// through a link, of at most 64 KiB, schema 1 with one of the five phases): the progress file
// of an earlier run, which a rerun may replace.
bool is_progress_document(const std::string& path);
// The same test of a document's text.
bool is_progress_text(std::string_view text);

}  // namespace recovery_catalog

JSON_RECORD_EXTERN(recovery_catalog::DurationScenario)
JSON_RECORD_EXTERN(recovery_catalog::ProfileSummary)
JSON_RECORD_EXTERN(recovery_catalog::CatalogReportProvenance)
JSON_RECORD_EXTERN(recovery_catalog::CatalogSource)
JSON_RECORD_EXTERN(recovery_catalog::FrameSummary)
JSON_RECORD_EXTERN(recovery_catalog::GroupSummary)
