// Recovery-triage evidence built from the recording groups of one BRAW source:
//
// - the candidate catalog: every group classified into a tier ("eligible", "evidence_only",
//   "excluded_overlap"), numbered in physical order, and the best eligible groups selected by
//   one fixed policy;
// - the preview evidence: up to three representative frames of each selected group (first,
//   middle, last), each with its exact byte range and the SHA-256 of those bytes, and whether
//   a later SDK decode could start from the source as it is;
// - the embedded identity of each: the size and SHA-256 of its compact serialization, which
//   a later run recomputes from the record it read to prove it holds exactly this catalog.
//
// Nothing here decodes a picture or writes a file. Every failure returns an error and no
// partial catalog or evidence. Tiers and selection are evidence for a person or a later step,
// not proof of a recording's identity or quality.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/jobs/diagnosis.h"
#include "engine/runs/catalog_identity.h"
#include "engine/braw/braw.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/read_at.h"

namespace recovery_job {

// The serialization an embedded identity names (compact JSON in declared key order); every
// reader of a diagnosis report checks this same constant before it recomputes an identity.
inline constexpr std::string_view kIdentitySerialization = catalog_identity::kSerialization;

inline constexpr std::string_view kCatalogPurpose =
    "source-bound deterministic catalog of video candidate recordings for later recovery "
    "decisions";
inline constexpr std::string_view kSelectionPolicy =
    "complete_non_overlapping_groups_then_frame_count_desc_intervening_bytes_asc_group_id_asc";
inline constexpr std::string_view kPreviewPurpose =
    "exact frame sampling and honest preview eligibility for later SDK rendering";

enum class CatalogTier { eligible, evidence_only, excluded_overlap };
inline constexpr auto kCatalogTiers = json::enum_table<CatalogTier>({
    {CatalogTier::eligible, "eligible"},
    {CatalogTier::evidence_only, "evidence_only"},
    {CatalogTier::excluded_overlap, "excluded_overlap"},
});
constexpr auto json_form(json::tag<CatalogTier>) { return kCatalogTiers; }

enum class PreviewStatus {
  eligible_for_sdk_decode_attempt_from_exact_source,
  requires_container_reconstruction_before_sdk_decode_attempt,
};
inline constexpr auto kPreviewStatuses = json::enum_table<PreviewStatus>({
    {PreviewStatus::eligible_for_sdk_decode_attempt_from_exact_source,
     "eligible_for_sdk_decode_attempt_from_exact_source"},
    {PreviewStatus::requires_container_reconstruction_before_sdk_decode_attempt,
     "requires_container_reconstruction_before_sdk_decode_attempt"},
});
constexpr auto json_form(json::tag<PreviewStatus>) { return kPreviewStatuses; }

struct VideoCatalogGroup {
  uint64_t group_id = 0;
  CatalogTier catalog_tier = CatalogTier::evidence_only;
  bool selection_eligible = false;
  std::vector<std::string> selection_reasons;  // the tier reason, then the adjacency reason
  uint64_t physical_rank = 0;                  // 1 for the first group in physical order
  uint64_t frame_count = 0;
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t total_validated_frame_bytes = 0;
  uint64_t intervening_bytes = 0;
  uint64_t largest_inter_frame_gap_bytes = 0;
  bool overlaps_previous_group = false;  // recorded for excluded groups only
  bool overlaps_next_group = false;
  std::string physical_layout;
  image_scan::FrameProfile profile;

  friend bool operator==(const VideoCatalogGroup&, const VideoCatalogGroup&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<VideoCatalogGroup>) {
  using R = json::declared<VideoCatalogGroup, N>;
  return json::record<R>(
      "VideoCatalogGroup", json::required("group_id", &R::group_id),
      json::required("catalog_tier", &R::catalog_tier),
      json::required("selection_eligible", &R::selection_eligible),
      json::required("selection_reasons", &R::selection_reasons),
      json::required("physical_rank", &R::physical_rank),
      json::required("frame_count", &R::frame_count),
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
      json::required("profile", &R::profile, catalog_identity::kCatalogProfile));
}

struct CatalogSelection {
  uint32_t schema_version = 1;
  std::string policy{kSelectionPolicy};
  uint64_t requested_maximum_groups = 0;
  uint64_t selected_group_count = 0;
  std::vector<uint64_t> selected_group_ids;  // best first
  uint64_t selected_validated_frame_count = 0;
  uint64_t selected_validated_frame_bytes = 0;

  friend bool operator==(const CatalogSelection&, const CatalogSelection&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<CatalogSelection>) {
  using R = json::declared<CatalogSelection, N>;
  return json::record<R>(
      "CatalogSelection", json::required("schema_version", &R::schema_version),
      json::required("policy", &R::policy),
      json::required("requested_maximum_groups", &R::requested_maximum_groups),
      json::required("selected_group_count", &R::selected_group_count),
      json::required("selected_group_ids", &R::selected_group_ids),
      json::required("selected_validated_frame_count", &R::selected_validated_frame_count),
      json::required("selected_validated_frame_bytes", &R::selected_validated_frame_bytes));
}

// The catalog with its selection. The selection is written as a record of its own and is no
// part of the catalog's JSON or identity.
struct VideoCandidateCatalog {
  uint32_t schema_version = 1;
  std::string purpose{kCatalogPurpose};
  std::string source_sha256;
  bool complete_within_candidate_limit = false;
  uint64_t minimum_selected_group_frames = 0;
  uint64_t maximum_selected_groups = 0;
  uint64_t group_count = 0;
  uint64_t eligible_group_count = 0;
  uint64_t evidence_only_group_count = 0;
  uint64_t excluded_overlap_group_count = 0;
  std::vector<VideoCatalogGroup> groups;  // physical order
  std::vector<std::string> limitations;
  CatalogSelection selection;

  friend bool operator==(const VideoCandidateCatalog&, const VideoCandidateCatalog&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<VideoCandidateCatalog>) {
  using R = json::declared<VideoCandidateCatalog, N>;
  return json::record<R>(
      "VideoCandidateCatalog", json::required("schema_version", &R::schema_version),
      json::required("purpose", &R::purpose), json::required("source_sha256", &R::source_sha256),
      json::required("complete_within_candidate_limit", &R::complete_within_candidate_limit),
      json::required("minimum_selected_group_frames", &R::minimum_selected_group_frames),
      json::required("maximum_selected_groups", &R::maximum_selected_groups),
      json::required("group_count", &R::group_count),
      json::required("eligible_group_count", &R::eligible_group_count),
      json::required("evidence_only_group_count", &R::evidence_only_group_count),
      json::required("excluded_overlap_group_count", &R::excluded_overlap_group_count),
      json::required("groups", &R::groups), json::required("limitations", &R::limitations));
}

struct PreviewEvidenceEntry {
  uint64_t group_id = 0;
  uint64_t candidate_index = 0;
  std::string selection_role;  // "first_and_only", "first", "middle" or "last"
  uint64_t source_offset = 0;
  uint64_t source_end_offset_exclusive = 0;
  uint64_t frame_size_bytes = 0;
  std::string exact_frame_sha256;
  std::optional<uint16_t> width;
  std::optional<uint16_t> height;
  PreviewStatus preview_status =
      PreviewStatus::requires_container_reconstruction_before_sdk_decode_attempt;
  std::optional<bool> sdk_decode_succeeded;         // never attempted here: always null
  std::optional<std::string> rendered_preview_path;  // nothing rendered here: always null

  friend bool operator==(const PreviewEvidenceEntry&, const PreviewEvidenceEntry&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewEvidenceEntry>) {
  using R = json::declared<PreviewEvidenceEntry, N>;
  return json::record<R>(
      "PreviewEvidenceEntry", json::required("group_id", &R::group_id),
      json::required("candidate_index", &R::candidate_index),
      json::required("selection_role", &R::selection_role),
      json::required("source_offset", &R::source_offset),
      json::required("source_end_offset_exclusive", &R::source_end_offset_exclusive),
      json::required("frame_size_bytes", &R::frame_size_bytes),
      json::required("exact_frame_sha256", &R::exact_frame_sha256),
      json::optional("width", &R::width), json::optional("height", &R::height),
      json::required("preview_status", &R::preview_status),
      json::optional("sdk_decode_succeeded", &R::sdk_decode_succeeded),
      json::optional("rendered_preview_path", &R::rendered_preview_path));
}

struct PreviewEvidenceReport {
  uint32_t schema_version = 1;
  std::string purpose{kPreviewPurpose};
  uint64_t maximum_entries = 0;
  uint64_t entry_count = 0;
  bool sdk_decode_attempted = false;
  bool rendered_preview_files_created = false;
  uint64_t direct_source_sdk_attempt_eligible_count = 0;
  uint64_t reconstruction_required_before_sdk_attempt_count = 0;
  std::vector<PreviewEvidenceEntry> entries;
  std::vector<std::string> limitations;

  friend bool operator==(const PreviewEvidenceReport&, const PreviewEvidenceReport&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<PreviewEvidenceReport>) {
  using R = json::declared<PreviewEvidenceReport, N>;
  return json::record<R>(
      "PreviewEvidenceReport", json::required("schema_version", &R::schema_version),
      json::required("purpose", &R::purpose),
      json::required("maximum_entries", &R::maximum_entries),
      json::required("entry_count", &R::entry_count),
      json::required("sdk_decode_attempted", &R::sdk_decode_attempted),
      json::required("rendered_preview_files_created", &R::rendered_preview_files_created),
      json::required("direct_source_sdk_attempt_eligible_count",
                     &R::direct_source_sdk_attempt_eligible_count),
      json::required("reconstruction_required_before_sdk_attempt_count",
                     &R::reconstruction_required_before_sdk_attempt_count),
      json::required("entries", &R::entries), json::required("limitations", &R::limitations));
}

struct EmbeddedIdentity {
  uint32_t schema_version = 1;
  std::string serialization{kIdentitySerialization};
  uint64_t serialized_size_bytes = 0;
  std::string sha256;

  friend bool operator==(const EmbeddedIdentity&, const EmbeddedIdentity&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<EmbeddedIdentity>) {
  using R = json::declared<EmbeddedIdentity, N>;
  return json::record<R>("EmbeddedIdentity", json::required("schema_version", &R::schema_version),
                         json::required("serialization", &R::serialization),
                         json::required("serialized_size_bytes", &R::serialized_size_bytes),
                         json::required("sha256", &R::sha256));
}

// Tiers every group of `grouping` in its order (physical order) and selects the best
// eligible ones. Fails only when a sum over the selected groups passes 64 bits.
common::Result<VideoCandidateCatalog> build_video_candidate_catalog(
    std::string_view source_sha256, const image_scan::ImageGroupingReport& grouping,
    uint64_t minimum_selected_group_frames, uint64_t maximum_selected_groups);

// The representative frames of the selected groups, in selection order, at most
// `maximum_entries` in all, each hashed from `source` through one 1 MiB buffer. Fails, with
// no partial evidence, on a selected id the grouping lacks, a group whose validated
// candidates do not add up to its frame count, a representative that is not a validated frame
// with a range inside the source, and a read error (passed on unchanged).
common::Result<PreviewEvidenceReport> build_preview_evidence(
    const source::ReadAt& source, std::span<const braw::FrameCandidate> candidates,
    std::span<const image_scan::RecordingGroup> groups,
    std::span<const uint64_t> selected_group_ids, bool index_and_candidates_exactly_agree,
    const diagnosis::RecoveryDiagnosis& diagnosis, uint64_t maximum_entries);

// The identity of the catalog (its selection excluded) and of the preview evidence: the
// serialization is streamed into the hash, never held whole.
common::Result<EmbeddedIdentity> embedded_identity(const VideoCandidateCatalog& catalog);
common::Result<EmbeddedIdentity> embedded_identity(const PreviewEvidenceReport& preview);

}  // namespace recovery_job
