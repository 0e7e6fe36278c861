// The group extraction report. The privileged helper and the application decode it by its
// snake-case keys, so every key and its order is part of the contract.
#include "engine/recovery/extract.h"

namespace extract {

namespace {

constexpr std::string_view kPurpose =
    "exact read-only extraction of revalidated BRAW frame samples into a non-playable frame pack";
constexpr std::string_view kOpenMode = "read_only_direct_device";

constexpr std::string_view kLimitationNotPlayable =
    "the output is an evidence artifact and is not a playable BRAW container";
constexpr std::string_view kLimitationVerified =
    "each returned source byte was checked against an original scan block hash; historical path "
    "and endpoint anchors were not used as current whole-source identity";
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

json::Value u64_array(const std::vector<uint64_t>& values) {
  json::Value out = json::Value::array();
  for (uint64_t v : values) out.push(v);
  return out;
}

json::Value source_json(const ReportSource& s) {
  json::Value o = json::Value::object();
  o.add("current_path", s.current_path);
  o.add("size_bytes", s.size_bytes);
  o.add("open_mode", kOpenMode);
  o.add("full_source_sha256_inherited_from_scan", s.full_source_sha256_inherited_from_scan);
  o.add("full_hash_recomputed_during_extraction", false);
  o.add("scan_block_verification",
        s.scan_block_verification ? source::to_json(*s.scan_block_verification) : json::Value());
  return o;
}

json::Value group_json(const CatalogGroupInput& g) {
  json::Value o = json::Value::object();
  o.add("group_id", g.group_id);
  o.add("recovery_rank", g.recovery_rank);
  o.add("recovery_tier", g.recovery_tier);
  o.add("allocation_classification", g.allocation_classification);
  o.add("expected_frame_count", g.frame_count);
  o.add("expected_total_validated_frame_bytes", g.total_validated_frame_bytes);
  o.add("source_start_offset", g.start_offset);
  o.add("source_end_offset_exclusive", g.end_offset_exclusive);
  o.add("width", static_cast<unsigned>(g.profile.width));
  o.add("height", static_cast<unsigned>(g.profile.height));
  return o;
}

}  // namespace

json::Value report_json(const GroupExtractionReport& r) {
  json::Value o = json::Value::object();
  o.add("schema_version", 1u);
  o.add("purpose", kPurpose);
  o.add("preview_sample_candidate_indices", json::to_json(r.preview_sample_candidate_indices));
  o.add("frame_range", r.frame_range ? u64_array({r.frame_range->first, r.frame_range->second}) : json::Value());
  o.add("source", source_json(r.source));
  o.add("catalog", json::to_json(r.catalog));
  o.add("checkpoint_audit", json::to_json(r.checkpoint_audit, kCheckpointAudit));
  o.add("selected_group", group_json(r.selected_group));
  o.add("validation", json::to_json(r.validation));
  o.add("output", json::to_json(r.output));
  if (r.sound) o.add("sound", json::to_json(*r.sound));
  o.add("frames", json::to_json(r.frames));
  json::Value limitations = json::Value::array();
  limitations.push(kLimitationNotPlayable);
  limitations.push(r.scan_blocks_verified ? kLimitationVerified : kLimitationInherited);
  limitations.push(kLimitationStructural);
  limitations.push(kLimitationAllocation);
  limitations.push(kLimitationInterFrame);
  o.add("limitations", std::move(limitations));
  return o;
}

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
