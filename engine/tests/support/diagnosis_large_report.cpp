// The diagnosis report at a scale no scanned source gives (diagnosis_report_builder.h), apart
// from the builder's scanning so that it needs nothing beyond the JSON writer.
#include <algorithm>

#include "support/diagnosis_report_builder.h"

namespace diagnosis_builder {

// Streams a report straight into the writer, so its size is bounded by the spec's counts and not
// by a tree in memory. Calls must keep the order in which they stand: each key is followed by its
// value, and each object or array is closed before its parent goes on. The sections share one
// made-up geometry: a frame takes 262,144 bytes and a group is ten frames end to end, 2,621,440
// bytes. The three counts in the spec are not checked against one another, and the status returned
// is that of finish().
common::Status write_large_report(json::DocumentWriter& w, const LargeReportSpec& spec) {
  const std::string digest(64, 'a');
  w.begin_object();
  w.key("schema_version");
  w.unsigned_integer(2);
  w.key("safety");
  w.begin_object();
  w.boolean_member("source_writes_performed", false);
  w.boolean_member("preview_media_created", false);
  w.boolean_member("recovered_media_created", false);
  w.end_object();
  w.key("evidence");
  w.begin_object();
  w.key("frame_scan");
  w.begin_object();
  w.key("candidates");
  w.begin_array();
  // Candidates lie end to end: candidate 1 covers 262,144 up to 524,288. Their number comes from
  // the spec alone and need not match the frame counts in the assessment.
  for (uint64_t k = 0; k < spec.scan_candidates; ++k) {
    w.begin_object();
    w.unsigned_member("sample_offset", k * 262'144);
    w.unsigned_member("candidate_end", (k + 1) * 262'144);
    w.boolean_member("validated", true);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  w.key("assessment");
  w.begin_object();
  w.key("primary_category");
  w.string("braw_frames_found");
  w.key("confidence");
  w.string("high");
  // Ten frames for each group, the same figure as each group's frame_count below.
  w.unsigned_member("valid_frame_count", spec.groups * 10);
  w.unsigned_member("rejected_frame_candidate_count", 0);
  w.unsigned_member("complete_picture_count", spec.groups * 10);
  w.unsigned_member("indexed_braw_video_sample_count", 0);
  w.boolean_member("candidate_limit_reached", false);
  w.end_object();
  w.end_object();
  w.key("catalog_identity");
  w.begin_object();
  w.unsigned_member("schema_version", 1);
  w.key("serialization");
  w.string("compact_json_declared_key_order_v1");
  // A rough figure, not a measurement of the catalog written below; the digest is likewise 64
  // fixed characters, the length of a SHA-256 in hex.
  w.unsigned_member("serialized_size_bytes", spec.groups * 500);
  w.key("sha256");
  w.string(digest);
  w.end_object();
  w.key("catalog");
  w.begin_object();
  w.boolean_member("complete_within_candidate_limit", true);
  w.unsigned_member("group_count", spec.groups);
  w.unsigned_member("eligible_group_count", spec.groups);
  w.unsigned_member("evidence_only_group_count", 0);
  w.unsigned_member("excluded_overlap_group_count", 0);
  w.key("groups");
  w.begin_array();
  for (uint64_t g = 0; g < spec.groups; ++g) {
    // Each group starts where the one before it ends, which is why the gaps are 0 and the overlap
    // flags false: group_id 2 covers 2,621,440 up to 5,242,880.
    const uint64_t start = g * 2'621'440;
    w.begin_object();
    w.unsigned_member("group_id", g + 1);
    w.key("catalog_tier");
    w.string("eligible");
    w.boolean_member("selection_eligible", true);
    w.key("selection_reasons");
    w.begin_array();
    w.string("complete_non_overlapping_validated_run");
    w.end_array();
    w.unsigned_member("physical_rank", g + 1);
    w.unsigned_member("frame_count", 10);
    w.unsigned_member("start_offset", start);
    w.unsigned_member("end_offset_exclusive", start + 2'621'440);
    w.unsigned_member("total_validated_frame_bytes", 2'621'440);
    w.unsigned_member("intervening_bytes", 0);
    w.unsigned_member("largest_inter_frame_gap_bytes", 0);
    w.boolean_member("overlaps_previous_group", false);
    w.boolean_member("overlaps_next_group", false);
    w.key("physical_layout");
    w.string("contiguous_frames");
    w.key("profile");
    w.begin_object();
    w.unsigned_member("width", 4096);
    w.unsigned_member("height", 2160);
    w.unsigned_member("slice_columns", 4);
    w.unsigned_member("slice_rows", 2);
    w.unsigned_member("slice_height", 1080);
    w.unsigned_member("metadata_header_size", 1024);
    w.unsigned_member("metadata_atom_count", 12);
    w.key("metadata_layout_sha256");
    w.string(digest);
    w.end_object();
    w.end_object();
  }
  w.end_array();
  w.end_object();
  w.key("selection");
  w.begin_object();
  w.key("policy");
  w.string("largest_complete_groups");
  // At most 16 groups are selected, and the list and both totals use the same limit. With 100
  // groups that makes ids 1 to 16, 160 frames and 41,943,040 bytes; with 3 groups, all three.
  w.unsigned_member("selected_group_count", std::min<uint64_t>(spec.groups, 16));
  w.key("selected_group_ids");
  w.begin_array();
  for (uint64_t g = 0; g < std::min<uint64_t>(spec.groups, 16); ++g) w.unsigned_integer(g + 1);
  w.end_array();
  w.unsigned_member("selected_validated_frame_count", std::min<uint64_t>(spec.groups, 16) * 10);
  w.unsigned_member("selected_validated_frame_bytes", std::min<uint64_t>(spec.groups, 16) * 2'621'440);
  w.end_object();
  w.key("preview_evidence");
  w.begin_object();
  w.unsigned_member("entry_count", spec.preview_entries);
  w.boolean_member("sdk_decode_attempted", false);
  w.boolean_member("rendered_preview_files_created", false);
  w.unsigned_member("direct_source_sdk_attempt_eligible_count", spec.preview_entries);
  w.unsigned_member("reconstruction_required_before_sdk_attempt_count", 0);
  w.key("entries");
  w.begin_array();
  // Entry e describes the first frame of group e + 1, so its candidate index is e * 10 and its
  // offset the group's start: entry 2 has group_id 3, candidate 20 and offset 5,242,880. Keep
  // preview_entries no larger than groups, or entries name groups that the catalog lacks.
  for (uint64_t e = 0; e < spec.preview_entries; ++e) {
    w.begin_object();
    w.unsigned_member("group_id", e + 1);
    w.unsigned_member("candidate_index", e * 10);
    w.key("selection_role");
    w.string("first_frame");
    w.unsigned_member("source_offset", e * 2'621'440);
    w.unsigned_member("frame_size_bytes", 262'144);
    w.key("exact_frame_sha256");
    w.string(digest);
    w.unsigned_member("width", 4096);
    w.unsigned_member("height", 2160);
    w.key("preview_status");
    w.string("direct_source_sdk_attempt_eligible");
    w.key("sdk_decode_succeeded");
    // Null and not false, in line with sdk_decode_attempted above: no decode was tried, so there
    // is no outcome and no picture path.
    w.null();
    w.key("rendered_preview_path");
    w.null();
    w.end_object();
  }
  w.end_array();
  w.end_object();
  w.key("limitations");
  w.begin_array();
  w.string("preview evidence is not a decoded picture");
  w.end_array();
  w.end_object();
  // Called once the outermost object is closed; its status is the only one passed on to the
  // caller.
  return w.finish();
}

}  // namespace diagnosis_builder
