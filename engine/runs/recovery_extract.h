// The extraction run of a recovery job: one group of a completed video diagnosis copied byte
// for byte out of the source into an exact frame pack, and a bounded report beside it, both in
// the run's output folder (run_output.h). Nothing is published unless every check held:
//
//   - the diagnosis report describes this very source, its accounting is complete, and its
//     embedded catalog re-serialises to exactly the identity it records and the caller expects;
//   - the chosen group is eligible, does not overlap its neighbours, fits the output ceiling
//     and its boundaries are those of its validated frame candidates;
//   - every frame of the group validates again in the source now, as one non-overlapping run
//     with the geometry and metadata the diagnosis recorded;
//   - the source is unchanged at the end (same length and SHA-256, through the same handle).
//
// The diagnosis report is hashed and then parsed through one retained read-only handle, with
// positional reads; the parse hashes the bytes it reads once more, so the digest the report
// records is that of the bytes parsed ("diagnosis report changed while it was read").
//
// The report is read as a stream into small typed records: a frame candidate costs a fixed
// record of about a hundred bytes, whatever the report's size.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/runs/catalog_identity.h"
#include "engine/runs/run_output.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/source.h"

namespace recovery_extract {

// The report lists every frame candidate of the source, several KiB each: a card with an
// hour-long recording gives a report of GiB. Read as a stream into fixed records, it is held to
// the ceiling of the largest report a diagnosis job may write, so that every report a job
// wrote can be extracted from.
inline constexpr uint64_t kMaximumDiagnosisReportBytes = 17'179'869'184;
// The report's ceiling: a fixed base, and room per frame of the group it describes, so that the
// ceiling of an hour-long recording's report is never that of a short one.
inline constexpr uint64_t kReportBaseBytes = 16'777'216;
inline constexpr uint64_t kReportBytesPerFrame = 1'024;
// kReportBaseBytes plus kReportBytesPerFrame for each of `frames`, stopping at the largest value.
uint64_t report_ceiling_bytes(uint64_t frames);
inline constexpr std::string_view kFramePackSuffix = ".frames.bin";
inline constexpr std::string_view kFramePackLabel = "exact frame pack";
inline constexpr std::string_view kReportLabel = "extraction run report";
inline constexpr std::string_view kOperation = "extract_validated_group_v1";
inline constexpr std::string_view kFramePackFormat =
    "concatenated_exact_braw_frame_samples_v1_not_playable_braw";
inline constexpr std::string_view kRetainedOpenMode = "retained-read-only-handle";
inline constexpr std::string_view kEligibleTier = "eligible";
inline constexpr std::string_view kPurpose =
    "execute one source-bound extraction of a diagnosis-eligible BRAW frame group into an exact "
    "frame pack";

// --- The diagnosis report as read.

// A frame's metadata layout digest as a diagnosis candidate records it, held as its 32 bytes.
// Only 64 lower-case hexadecimal digits can equal what the validation computes; any other text
// is kept as "not canonical" and then never matches.
struct LayoutDigest {
  std::array<uint8_t, 32> bytes{};
  bool canonical = false;
  friend bool operator==(const LayoutDigest&, const LayoutDigest&) = default;
};
// The digest of canonical text; a non-canonical one for anything else.
LayoutDigest layout_digest_of(std::string_view text);
struct LayoutDigestForm {
  json::Value to_value(const LayoutDigest& d) const;
  common::Status from_value(const json::Value& v, LayoutDigest& out) const;
};
constexpr LayoutDigestForm json_form(json::tag<LayoutDigest>) { return {}; }

struct FrameCandidateInput {
  uint64_t bmdf_marker_offset = 0;
  std::optional<uint64_t> sample_offset;
  std::optional<uint64_t> candidate_end;
  std::optional<uint32_t> metadata_header_size;
  std::optional<uint32_t> metadata_atom_count;
  std::optional<uint16_t> width;
  std::optional<uint16_t> height;
  std::optional<uint16_t> slice_height;
  std::optional<uint8_t> slice_columns;
  std::optional<uint8_t> slice_rows;
  bool validated = false;
  std::optional<LayoutDigest> metadata_layout_sha256;
};
template <int N = 0>
constexpr auto json_record(json::tag<FrameCandidateInput>) {
  using R = json::declared<FrameCandidateInput, N>;
  return json::record<R>(
      "FrameCandidateInput", json::required("bmdf_marker_offset", &R::bmdf_marker_offset),
      json::required("validated", &R::validated), json::optional("sample_offset", &R::sample_offset),
      json::optional("candidate_end", &R::candidate_end), json::optional("width", &R::width),
      json::optional("height", &R::height), json::optional("slice_columns", &R::slice_columns),
      json::optional("slice_rows", &R::slice_rows), json::optional("slice_height", &R::slice_height),
      json::optional("metadata_header_size", &R::metadata_header_size),
      json::optional("metadata_atom_count", &R::metadata_atom_count),
      json::optional("metadata_layout_sha256", &R::metadata_layout_sha256));
}

// The candidates are handed one by one to the list's `consume` as they are read.
struct FrameScanInput {
  json::StreamedList<FrameCandidateInput> candidates;
  uint64_t candidate_count = 0;
  uint64_t validated_count = 0;
  uint64_t adjacent_validated_overlap_count = 0;
  bool candidate_limit_reached = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<FrameScanInput>) {
  using R = json::declared<FrameScanInput, N>;
  return json::record<R>(
      "FrameScanInput", json::required("candidates", &R::candidates),
      json::required("candidate_count", &R::candidate_count),
      json::required("validated_count", &R::validated_count),
      json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
      json::required("candidate_limit_reached", &R::candidate_limit_reached));
}

struct DiagnosisEvidenceInput {
  FrameScanInput frame_scan;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisEvidenceInput>) {
  using R = json::declared<DiagnosisEvidenceInput, N>;
  return json::record<R>("DiagnosisEvidenceInput", json::required("frame_scan", &R::frame_scan));
}

struct DiagnosisSourceInput {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string source_open_mode;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisSourceInput>) {
  using R = json::declared<DiagnosisSourceInput, N>;
  return json::record<R>("DiagnosisSourceInput", json::required("path", &R::path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("source_open_mode", &R::source_open_mode));
}

// Inside "catalog_identity" and "catalog" every key is required and an unknown key is refused,
// so that the identity covers everything the catalog says.
struct EmbeddedIdentityInput {
  uint32_t schema_version = 0;
  std::string serialization;
  uint64_t serialized_size_bytes = 0;
  std::string sha256;
};
template <int N = 0>
constexpr auto json_record(json::tag<EmbeddedIdentityInput>) {
  using R = json::declared<EmbeddedIdentityInput, N>;
  return json::record<R>("EmbeddedIdentityInput", json::required("schema_version", &R::schema_version),
                         json::required("serialization", &R::serialization),
                         json::required("serialized_size_bytes", &R::serialized_size_bytes),
                         json::required("sha256", &R::sha256))
      .strict();
}

struct CatalogGroupInput {
  uint64_t group_id = 0;
  std::string catalog_tier;
  bool selection_eligible = false;
  std::vector<std::string> selection_reasons;
  uint64_t physical_rank = 0;
  uint64_t frame_count = 0;
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t total_validated_frame_bytes = 0;
  uint64_t intervening_bytes = 0;
  uint64_t largest_inter_frame_gap_bytes = 0;
  bool overlaps_previous_group = false;
  bool overlaps_next_group = false;
  std::string physical_layout;
  image_scan::FrameProfile profile;
};
template <int N = 0>
constexpr auto json_record(json::tag<CatalogGroupInput>) {
  using R = json::declared<CatalogGroupInput, N>;
  return json::record<R>(
             "CatalogGroupInput", json::required("group_id", &R::group_id),
             json::required("catalog_tier", &R::catalog_tier),
             json::required("selection_eligible", &R::selection_eligible),
             json::required("selection_reasons", &R::selection_reasons),
             json::required("physical_rank", &R::physical_rank), json::required("frame_count", &R::frame_count),
             json::required("first_candidate_index", &R::first_candidate_index),
             json::required("last_candidate_index", &R::last_candidate_index),
             json::required("start_offset", &R::start_offset),
             json::required("end_offset_exclusive", &R::end_offset_exclusive),
             json::required("total_validated_frame_bytes", &R::total_validated_frame_bytes),
             json::required("intervening_bytes", &R::intervening_bytes),
             json::required("largest_inter_frame_gap_bytes", &R::largest_inter_frame_gap_bytes),
             json::required("overlaps_previous_group", &R::overlaps_previous_group),
             json::required("overlaps_next_group", &R::overlaps_next_group),
             json::required("physical_layout", &R::physical_layout),
             json::required("profile", &R::profile,
                            catalog_identity::kCatalogProfile.named("CatalogProfileInput").strict()))
      .strict();
}

struct CatalogInput {
  uint32_t schema_version = 0;
  std::string purpose;
  std::string source_sha256;
  bool complete_within_candidate_limit = false;
  uint64_t minimum_selected_group_frames = 0;
  uint64_t maximum_selected_groups = 0;
  uint64_t group_count = 0;
  uint64_t eligible_group_count = 0;
  uint64_t evidence_only_group_count = 0;
  uint64_t excluded_overlap_group_count = 0;
  std::vector<CatalogGroupInput> groups;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<CatalogInput>) {
  using R = json::declared<CatalogInput, N>;
  return json::record<R>(
             "CatalogInput", json::required("schema_version", &R::schema_version),
             json::required("purpose", &R::purpose), json::required("source_sha256", &R::source_sha256),
             json::required("complete_within_candidate_limit", &R::complete_within_candidate_limit),
             json::required("minimum_selected_group_frames", &R::minimum_selected_group_frames),
             json::required("maximum_selected_groups", &R::maximum_selected_groups),
             json::required("group_count", &R::group_count),
             json::required("eligible_group_count", &R::eligible_group_count),
             json::required("evidence_only_group_count", &R::evidence_only_group_count),
             json::required("excluded_overlap_group_count", &R::excluded_overlap_group_count),
             json::required("groups", &R::groups), json::required("limitations", &R::limitations))
      .strict();
}

// Keys of the report that the run does not use are skipped.
struct DiagnosisInput {
  uint32_t schema_version = 0;
  DiagnosisSourceInput source;
  DiagnosisEvidenceInput evidence;
  EmbeddedIdentityInput catalog_identity;
  CatalogInput catalog;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisInput>) {
  using R = json::declared<DiagnosisInput, N>;
  return json::record<R>("DiagnosisInput", json::required("schema_version", &R::schema_version),
                         json::required("source", &R::source), json::required("evidence", &R::evidence),
                         json::required("catalog_identity", &R::catalog_identity),
                         json::required("catalog", &R::catalog));
}

// A diagnosis report as the run holds it: its records, and the frame candidates of
// "evidence"."frame_scan"."candidates" in list order (a deque, so that a long list grows
// without copying what it holds).
struct ParsedDiagnosis {
  DiagnosisInput report;
  std::deque<FrameCandidateInput> candidates;
  uint64_t validated_candidates = 0;  // of `candidates`, counted while read
};

// Reads one diagnosis report from `in`, nothing but white space after it. The reader's own
// messages, with line and column; the caller adds its context.
common::Result<ParsedDiagnosis> read_diagnosis(json::StreamReader& in);

// The catalog's identity: its compact serialization in declared key order (catalog_identity.h).
common::Result<catalog_identity::CompactIdentity> catalog_identity_of(const CatalogInput& catalog);

// --- The run.

// The operation values of the command line.
struct ExtractionRequest {
  uint64_t expected_group_id = 0;
  std::string job_id;
  std::string operation_id;
  std::string output_role;
  uint64_t maximum_output_bytes = 0;
  std::string source_sha256;
  uint64_t source_size_bytes = 0;
  std::string embedded_catalog_sha256;
};

// The accounting and identity checks of a parsed diagnosis against the request and the
// source's canonical path.
common::Status validate_diagnosis(const ExtractionRequest& request, std::string_view canonical_source_path,
                                  const ParsedDiagnosis& diagnosis);

// The group checks; returns the indices of the group's validated candidates, in list order.
common::Result<std::vector<uint64_t>> validate_group(const CatalogGroupInput& group,
                                                     const ParsedDiagnosis& diagnosis,
                                                     uint64_t maximum_output_bytes);

// One frame of the group as it validated again in the source.
struct RevalidatedFrame {
  std::optional<uint64_t> sample_offset;
  std::optional<uint64_t> candidate_end;
};

// Validates the markers of `indices` again in `source` and compares each frame with its
// diagnosis candidate; the frames, and the sum of their sizes.
struct Revalidation {
  std::vector<RevalidatedFrame> frames;
  uint64_t frame_bytes = 0;
};
common::Result<Revalidation> revalidate_group(const source::ReadAt& source, const ParsedDiagnosis& diagnosis,
                                              std::span<const uint64_t> indices);

// The frame pack written into its temporary file beside `final_path` and flushed; on failure
// the temporary file is gone.
struct WrittenFramePack {
  std::string temporary_path;
  std::string sha256;
  uint64_t size_bytes = 0;
};
common::Result<WrittenFramePack> write_exact_frames_temporary(const source::ReadAt& source,
                                                              std::span<const RevalidatedFrame> frames,
                                                              const std::string& final_path,
                                                              uint64_t maximum_output_bytes);

// --- The report.

struct ExtractionExecution {
  std::string operation{kOperation};
  std::string operation_id;
  std::string job_id;
  std::string output_role;
  uint64_t maximum_output_bytes = 0;
  uint32_t operations_executed = 1;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionExecution>) {
  using R = json::declared<ExtractionExecution, N>;
  return json::record<R>("ExtractionExecution", json::required("operation", &R::operation),
                         json::required("operation_id", &R::operation_id), json::required("job_id", &R::job_id),
                         json::required("output_role", &R::output_role),
                         json::required("maximum_output_bytes", &R::maximum_output_bytes),
                         json::required("operations_executed", &R::operations_executed));
}

// A report is written only when every check held: these values never vary.
struct ExtractionSafety {
  bool retained_verified_source_handle = true;
  bool diagnosis_catalog_identity_recomputed = true;
  bool diagnosis_source_identity_match = true;
  bool selected_group_was_eligible = true;
  bool every_frame_structurally_revalidated = true;
  uint64_t adjacent_validated_overlap_count = 0;
  bool final_source_sha256_recomputed = true;
  bool final_source_sha256_match = true;
  bool output_limit_enforced_at_writer = true;
  bool source_mutation_api_exposed = false;
  bool source_writes_performed = false;
  bool recovered_playable_media_created = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionSafety>) {
  using R = json::declared<ExtractionSafety, N>;
  return json::record<R>(
      "ExtractionSafety", json::required("retained_verified_source_handle", &R::retained_verified_source_handle),
      json::required("diagnosis_catalog_identity_recomputed", &R::diagnosis_catalog_identity_recomputed),
      json::required("diagnosis_source_identity_match", &R::diagnosis_source_identity_match),
      json::required("selected_group_was_eligible", &R::selected_group_was_eligible),
      json::required("every_frame_structurally_revalidated", &R::every_frame_structurally_revalidated),
      json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
      json::required("final_source_sha256_recomputed", &R::final_source_sha256_recomputed),
      json::required("final_source_sha256_match", &R::final_source_sha256_match),
      json::required("output_limit_enforced_at_writer", &R::output_limit_enforced_at_writer),
      json::required("source_mutation_api_exposed", &R::source_mutation_api_exposed),
      json::required("source_writes_performed", &R::source_writes_performed),
      json::required("recovered_playable_media_created", &R::recovered_playable_media_created));
}

struct ExtractionSource {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string source_open_mode{kRetainedOpenMode};
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionSource>) {
  using R = json::declared<ExtractionSource, N>;
  return json::record<R>("ExtractionSource", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("source_open_mode", &R::source_open_mode));
}

struct ExtractionDiagnosis {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string embedded_catalog_sha256;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionDiagnosis>) {
  using R = json::declared<ExtractionDiagnosis, N>;
  return json::record<R>("ExtractionDiagnosis", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("embedded_catalog_sha256", &R::embedded_catalog_sha256));
}

struct ExtractionSelectedGroup {
  uint64_t group_id = 0;
  uint64_t frame_count = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint64_t source_start_offset = 0;
  uint64_t source_end_offset_exclusive = 0;
  uint64_t exact_frame_bytes = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionSelectedGroup>) {
  using R = json::declared<ExtractionSelectedGroup, N>;
  return json::record<R>("ExtractionSelectedGroup", json::required("group_id", &R::group_id),
                         json::required("frame_count", &R::frame_count), json::required("width", &R::width),
                         json::required("height", &R::height),
                         json::required("source_start_offset", &R::source_start_offset),
                         json::required("source_end_offset_exclusive", &R::source_end_offset_exclusive),
                         json::required("exact_frame_bytes", &R::exact_frame_bytes));
}

struct ExtractionOutput {
  std::string path;
  std::string format{kFramePackFormat};
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string report_path;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionOutput>) {
  using R = json::declared<ExtractionOutput, N>;
  return json::record<R>("ExtractionOutput", json::required("path", &R::path, json::as_path),
                         json::required("format", &R::format), json::required("size_bytes", &R::size_bytes),
                         json::required("sha256", &R::sha256),
                         json::required("report_path", &R::report_path, json::as_path));
}

// The three sentences of "limitations".
std::vector<std::string> extraction_limitations();

struct ExtractionRunReport {
  uint32_t schema_version = 1;
  std::string purpose{kPurpose};
  ExtractionExecution execution;
  ExtractionSafety safety;
  ExtractionSource source;
  ExtractionDiagnosis diagnosis;
  ExtractionSelectedGroup selected_group;
  ExtractionOutput output;
  std::vector<std::string> limitations = extraction_limitations();
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionRunReport>) {
  using R = json::declared<ExtractionRunReport, N>;
  return json::record<R>("ExtractionRunReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose), json::required("execution", &R::execution),
                         json::required("safety", &R::safety), json::required("source", &R::source),
                         json::required("diagnosis", &R::diagnosis),
                         json::required("selected_group", &R::selected_group),
                         json::required("output", &R::output), json::required("limitations", &R::limitations));
}

struct ExtractionResult {
  ExtractionRunReport report;
  std::string report_path;
};

// Where a test may act between the steps of a run; a failure it returns ends the run as a
// failure of that step would.
enum class ExtractionStage {
  diagnosis_hashed,      // the report hashed through its handle, not yet parsed
  frame_pack_written,    // the temporary pack flushed, the final hash not yet taken
  frame_pack_published,  // the pack under its final name, the report not yet written
};
using StageHook = std::function<common::Status(ExtractionStage)>;

// The whole run over `source`, the one read-only handle the caller opened on the canonical
// source path and keeps for every read of the run.
common::Result<ExtractionResult> execute_extraction(const source::FileSource& source,
                                                    const ExtractionRequest& request,
                                                    const std::string& diagnosis_report_path,
                                                    const run_output::RunOutputRoot& output_root,
                                                    const StageHook& hook = {});

// The report's text lines (title, empty line, then key and value lines).
std::string print_extraction_run(const ExtractionRunReport& report, const std::string& report_path);

}  // namespace recovery_extract
