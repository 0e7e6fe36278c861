// The group extraction report. The privileged helper and the application decode it by its
// snake-case keys, so every key and its order is part of the contract.
#include "engine/recovery/extract.h"

namespace extract {

using common::Status;

namespace {

// The text of the "purpose" member, written as it stands by write_report.
constexpr std::string_view kPurpose =
    "exact read-only extraction of revalidated BRAW frame samples into a non-playable frame pack";
constexpr std::string_view kOpenMode = "read_only_direct_device";

// The limitation texts from here on are emitted by write_report in the order they are declared,
// except that the verified and the inherited text share the second place and exclude each other.
constexpr std::string_view kLimitationNotPlayable =
    "the output is an evidence artifact and is not a playable BRAW container";
constexpr std::string_view kLimitationVerified =
    "each returned source byte was checked against an original scan block hash; historical path "
    "and endpoint anchors were not used as current whole-source identity";
// Stands in for kLimitationVerified when scan_blocks_verified is false: the hash is then carried
// over from the scan, with the checkpoint's checks behind it.
constexpr std::string_view kLimitationInherited =
    "the inherited full-source SHA-256 is not recomputed during extraction; the completed "
    "checkpoint revalidates path, size, endpoint anchors, marker order, and completion";
constexpr std::string_view kLimitationStructural =
    "structural frame validation is not equivalent to Blackmagic RAW SDK decode success";
constexpr std::string_view kLimitationAllocation =
    "allocation state and physical grouping do not establish an original filename or recording "
    "sequence";
constexpr std::string_view kLimitationInterFrame =
    "when included, inter-frame bytes remain unclassified until a separate deterministic audio or "
    "padding validator accepts bounded ranges";

// Writes the source object by hand, key by key. The full-source digest is copied from the report's
// source record, so the key names it as inherited and the next boolean is a constant false.
void write_source(json::DocumentWriter& w, const ReportSource& s) {
  w.begin_object();
  w.key("current_path");
  w.string(s.current_path);
  w.unsigned_member("size_bytes", s.size_bytes);
  w.key("open_mode");
  w.plain_string(kOpenMode);
  w.key("full_source_sha256_inherited_from_scan");
  w.string(s.full_source_sha256_inherited_from_scan);
  w.boolean_member("full_hash_recomputed_during_extraction", false);
  w.key("scan_block_verification");
  // An absent verification is written as a default json::Value, so the key is present in every
  // report and a decoder can look it up without a condition.
  w.value(s.scan_block_verification ? source::to_json(*s.scan_block_verification) : json::Value());
  w.end_object();
}

// Writes the group's figures as the catalog states them. The frame count and the byte total go out
// under "expected_" keys, apart from the revalidated results, which write_report puts under
// "validation". Of the profile, this object carries the width and the height.
void write_group(json::DocumentWriter& w, const CatalogGroupInput& g) {
  w.begin_object();
  w.unsigned_member("group_id", g.group_id);
  w.unsigned_member("recovery_rank", g.recovery_rank);
  w.key("recovery_tier");
  w.string(g.recovery_tier);
  w.key("allocation_classification");
  w.string(g.allocation_classification);
  w.unsigned_member("expected_frame_count", g.frame_count);
  w.unsigned_member("expected_total_validated_frame_bytes", g.total_validated_frame_bytes);
  w.unsigned_member("source_start_offset", g.start_offset);
  w.unsigned_member("source_end_offset_exclusive", g.end_offset_exclusive);
  w.unsigned_member("width", g.profile.width);
  w.unsigned_member("height", g.profile.height);
  w.end_object();
}

}  // namespace

// Writes the members straight to the stream in the order of the calls, so moving a call changes
// the contract. A failing json::write returns at once and leaves the document half written; the
// caller has to discard it.
Status write_report(json::DocumentWriter& w, const GroupExtractionReport& r) {
  w.begin_object();
  w.unsigned_member("schema_version", 1);
  w.key("purpose");
  w.plain_string(kPurpose);
  w.key("preview_sample_candidate_indices");
  TRY(json::write(w, r.preview_sample_candidate_indices));
  w.key("frame_range");
  // An absent range becomes null and keeps its key. A present one becomes a two-element array, so
  // the pair (10, 20) is written as [10, 20].
  if (r.frame_range) {
    w.begin_array();
    w.unsigned_integer(r.frame_range->first);
    w.unsigned_integer(r.frame_range->second);
    w.end_array();
  } else {
    w.null();
  }
  w.key("source");
  write_source(w, r.source);
  w.key("catalog");
  TRY(json::write(w, r.catalog));
  w.key("checkpoint_audit");
  TRY(json::write(w, r.checkpoint_audit, kCheckpointAudit));
  w.key("selected_group");
  write_group(w, r.selected_group);
  w.key("validation");
  TRY(json::write(w, r.validation));
  w.key("output");
  TRY(json::write(w, r.output));
  // Unlike frame_range, an absent sound leaves out the key itself, so a decoder has to treat
  // "sound" as optional.
  if (r.sound) {
    w.key("sound");
    TRY(json::write(w, *r.sound));
  }
  w.key("frames");
  TRY(json::write(w, r.frames));
  w.key("limitations");
  w.begin_array();
  // The list has five lines in both cases; scan_blocks_verified decides the second one and leaves
  // the others in place.
  for (std::string_view line : {kLimitationNotPlayable, r.scan_blocks_verified ? kLimitationVerified : kLimitationInherited,
                                kLimitationStructural, kLimitationAllocation, kLimitationInterFrame})
    w.plain_string(line);
  w.end_array();
  w.end_object();
  return common::ok();
}

// Builds the summary for a person to read; decoders use the JSON report instead. The frame count
// comes from the validation result and not from the catalog, while the dimensions come from the
// catalog group's profile. A group 3 with 120 frames reads "Group 3: 120 revalidated frame(s),
// 6144x3456".
std::string print_group_extraction(const GroupExtractionReport& r, const std::string& report_path) {
  std::string t = "Reelkeep exact frame-group extraction\n\n";
  t += "Source: " + r.source.current_path + "\n";
  t += "Group " + std::to_string(r.selected_group.group_id) + ": " +
       std::to_string(r.validation.valid_frames_revalidated) + " revalidated frame(s), " +
       std::to_string(r.selected_group.profile.width) + "x" +
       std::to_string(r.selected_group.profile.height) + "\n";
  t += "Frame pack: " + r.output.path + "\n";
  t += "Output bytes: " + std::to_string(r.output.size_bytes) + "\n";
  t += "Validated frame bytes: " + std::to_string(r.output.validated_frame_bytes) +
       "; included inter-frame bytes: " + std::to_string(r.output.included_inter_frame_bytes) + "\n";
  t += "Output SHA-256: " + r.output.sha256 + "\n";
  t += "Manifest: " + report_path + "\n";
  t += "Source writes: none\n";
  t += "Important: this exact-frame pack is not yet a playable BRAW file.\n";
  return t;
}

}  // namespace extract

// The list joins the catalog records behind read_catalog with the report records that write_report
// passes to json::write. It stands outside the namespace, so the names are qualified.
JSON_RECORD_INSTANTIATE(extract::CatalogProvenanceInput)
JSON_RECORD_INSTANTIATE(extract::CatalogSourceInput)
JSON_RECORD_INSTANTIATE(extract::CatalogFrameSummaryInput)
JSON_RECORD_INSTANTIATE(extract::CatalogGroupInput)
JSON_RECORD_INSTANTIATE(extract::CatalogInput)
JSON_RECORD_INSTANTIATE(extract::ExtractedFrame)
JSON_RECORD_INSTANTIATE(extract::SoundGap)
JSON_RECORD_INSTANTIATE(extract::ExtractedSound)
JSON_RECORD_INSTANTIATE(extract::ReportCatalog)
JSON_RECORD_INSTANTIATE(extract::ReportValidation)
JSON_RECORD_INSTANTIATE(extract::ReportOutput)
