#include "engine/scan/device_scan_report.h"

#include <string>

namespace {

json::Value entropy_point_json(const std::optional<combined_scan::EntropyPoint>& point) {
  if (!point) return json::Value(nullptr);
  json::Value v = json::Value::object();
  v.add("offset", point->offset);
  v.add("bytes", point->bytes);
  v.add("bits_per_byte", point->bits_per_byte);
  return v;
}

json::Value single_pass_json(const SinglePassTimings& t) {
  json::Value v = json::Value::object();
  v.add("resume_verification_seconds", t.resume_verification_seconds);
  v.add("read_seconds", t.read_seconds);
  v.add("source_hash_seconds", t.source_hash_seconds);
  v.add("block_hash_seconds", t.block_hash_seconds);
  v.add("entropy_seconds", t.entropy_seconds);
  v.add("marker_search_seconds", t.marker_search_seconds);
  v.add("signature_seconds", t.signature_seconds);
  v.add("checkpoint_seconds", t.checkpoint_seconds);
  v.add("checkpoint_saves", t.checkpoint_saves);
  v.add("checkpoint_bytes_written", t.checkpoint_bytes_written);
  v.add("bytes_read", t.bytes_read);
  v.add("total_seconds", t.total_seconds);
  return v;
}

json::Value timings_json(const DeviceScanTimings& t) {
  json::Value v = json::Value::object();
  v.add("single_pass", single_pass_json(t.single_pass));
  v.add("frame_validation_seconds", t.frame_validation_seconds);
  v.add("picture_validation_seconds", t.picture_validation_seconds);
  v.add("boundaries_and_grouping_seconds", t.boundaries_and_grouping_seconds);
  v.add("allocation_analysis_seconds", t.allocation_analysis_seconds);
  v.add("total_before_report_seconds", t.total_before_report_seconds);
  v.add("process", process_guard::resource_usage_json(t.process));
  return v;
}

json::Value execution_json(const DeviceScanExecution& e) {
  json::Value v = json::Value::object();
  v.add("marker_scan_mode", e.marker_scan_mode);
  v.add("checkpoint_path", e.checkpoint_path ? json::Value(*e.checkpoint_path) : json::Value(nullptr));
  v.add("resumed_from_offset", e.resumed_from_offset);
  v.add("final_marker_scan_offset", e.final_marker_scan_offset);
  if (e.timings) v.add("timings", timings_json(*e.timings));
  return v;
}

json::Value source_json(const DeviceScanSource& s) {
  json::Value v = json::Value::object();
  v.add("path", s.path);
  v.add("size_bytes", s.size_bytes);
  v.add("source_open_mode", s.source_open_mode);
  v.add("is_regular_file", s.is_regular_file);
  return v;
}

json::Value safety_json(const DeviceScanSafety& s) {
  json::Value v = json::Value::object();
  v.add("source_mutation_api_exposed", s.source_mutation_api_exposed);
  v.add("source_open_mode", s.source_open_mode);
  v.add("forensic_image_available", s.forensic_image_available);
  v.add("caller_acknowledged_no_image", s.caller_acknowledged_no_image);
  v.add("caller_acknowledged_source_unmounted", s.caller_acknowledged_source_unmounted);
  v.add("output_media_created", s.output_media_created);
  v.add("warning", s.warning);
  return v;
}

json::Value geometry_json(const DeviceScanGeometry& g) {
  json::Value v = json::Value::object();
  v.add("logical_sector_size_bytes", g.logical_sector_size_bytes);
  v.add("complete_logical_sectors", g.complete_logical_sectors);
  v.add("trailing_partial_sector_bytes", g.trailing_partial_sector_bytes);
  v.add("source_size_is_sector_aligned", g.source_size_is_sector_aligned);
  return v;
}

// A count of the exFAT section; the section is the analysis's own document, so a member it
// lacks reads as 0 rather than failing a summary printed after the report is already out.
uint64_t count_at(const json::Value& section, std::string_view object, std::string_view key) {
  const json::Value* parent = object.empty() ? &section : section.find(object);
  if (!parent) return 0;
  const json::Value* v = parent->find(key);
  return v ? v->as_u64().value_or(0) : 0;
}

std::string text_at(const json::Value& section, std::string_view key) {
  const json::Value* v = section.find(key);
  const std::string* s = v ? v->as_string() : nullptr;
  return s ? *s : std::string();
}

}  // namespace

json::Value stream_analysis_json(const StreamAnalysisSummary& s) {
  json::Value entropy = json::Value::object();
  entropy.add("block_size", s.entropy.block_size);
  entropy.add("block_count", s.entropy.block_count);
  entropy.add("weighted_mean_bits_per_byte", s.entropy.weighted_mean_bits_per_byte);
  entropy.add("minimum", entropy_point_json(s.entropy.minimum));
  entropy.add("maximum", entropy_point_json(s.entropy.maximum));
  json::Value v = json::Value::object();
  v.add("sha256", s.sha256);
  v.add("bytes_read", s.bytes_read);
  v.add("entropy", std::move(entropy));
  return v;
}

SinglePassTimings single_pass_timings(const analysis::MultiPatternStreamAnalysis& a) {
  return SinglePassTimings{a.resume_verification_seconds,
                           a.read_seconds,
                           a.source_hash_seconds,
                           a.block_hash_seconds,
                           a.entropy_seconds,
                           a.marker_search_seconds,
                           a.signature_seconds,
                           a.checkpoint_seconds,
                           a.checkpoint_saves,
                           a.checkpoint_bytes_written,
                           a.bytes_read,
                           a.total_seconds};
}

DeviceScanGeometry device_scan_geometry(uint64_t size_bytes, uint64_t sector_size_bytes) {
  DeviceScanGeometry g;
  g.logical_sector_size_bytes = sector_size_bytes;
  if (sector_size_bytes == 0) return g;
  g.complete_logical_sectors = size_bytes / sector_size_bytes;
  g.trailing_partial_sector_bytes = size_bytes % sector_size_bytes;
  g.source_size_is_sector_aligned = g.trailing_partial_sector_bytes == 0;
  return g;
}

StreamAnalysisSummary stream_analysis_summary(const analysis::MultiPatternStreamAnalysis& a) {
  StreamAnalysisSummary s;
  s.sha256 = a.sha256;
  s.bytes_read = a.bytes_hashed;
  s.entropy.block_size = a.entropy_block_size_bytes;
  s.entropy.block_count = a.entropy_block_count;
  s.entropy.weighted_mean_bits_per_byte = a.weighted_mean_bits_per_byte;
  s.entropy.minimum = a.entropy_minimum;
  s.entropy.maximum = a.entropy_maximum;
  return s;
}

json::Value to_json(const DeviceScanOutput& r) {
  json::Value v = json::Value::object();
  v.add("validation_checks_path", r.validation_checks_path);
  v.add("schema_version", r.schema_version);
  v.add("purpose", r.purpose);
  v.add("source_kind", r.source_kind);
  v.add("execution", execution_json(r.execution));
  v.add("source", source_json(r.source));
  v.add("safety", safety_json(r.safety));
  v.add("geometry", geometry_json(r.geometry));
  v.add("exfat_allocation", r.exfat_allocation);
  v.add("stream_analysis", stream_analysis_json(r.stream_analysis));
  v.add("frame_scan", braw::frame_scan_json(r.frame_scan));
  v.add("picture_scan", braw::picture_scan_json(r.picture_scan));
  v.add("metadata_continuity", image_scan::metadata_continuity_json(r.metadata_continuity));
  v.add("container_boundaries", image_scan::container_boundaries_json(r.container_boundaries));
  v.add("grouping", image_scan::grouping_json(r.grouping));
  return v;
}

std::string print_device_scan(const DeviceScanOutput& r) {
  using std::to_string;
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + "\n"; };
  line("Reelkeep emergency direct-device scan");
  line("");
  line("Source device: " + r.source.path);
  line("Open mode: " + r.source.source_open_mode);
  line("Size: " + to_string(r.source.size_bytes) + " bytes (" + process_guard::human_size(r.source.size_bytes) +
       ")");
  line("SHA-256: " + r.stream_analysis.sha256);
  const auto& f = r.frame_scan;
  line("Candidates: " + to_string(f.candidate_count) + " total, " + to_string(f.validated_count) +
       " validated, " + to_string(f.rejected_count) + " rejected" +
       (f.candidate_limit_reached ? " (candidate limit reached; result incomplete)" : ""));
  const auto& p = r.picture_scan;
  line("Picture-only: " + to_string(p.validated_complete_count) + " complete, " +
       to_string(p.truncated_declared_region_count) + " truncated, " + to_string(p.rejected_structure_count) +
       " rejected; " + to_string(p.validated_without_full_frame_count) + " complete without bmdf");
  line("Physical candidate groups: " + to_string(r.grouping.group_count));
  line("Validated container starts: " + to_string(r.container_boundaries.boundary_count));
  line("Assessment: " + r.grouping.assessment);
  const auto& m = r.metadata_continuity;
  line("Metadata continuity: " + to_string(m.unique_layout_fingerprint_count) + " layout(s), " +
       to_string(m.adjacent_layout_change_count) + " layout boundary/boundaries, " +
       to_string(m.adjacent_exact_metadata_same_count) + " exact adjacent match(es)");
  const json::Value& x = r.exfat_allocation;
  line("Filesystem: " + text_at(x, "assessment"));
  if (count_at(x, "", "volume_count") > 0) {
    line("exFAT candidate allocation: " + to_string(count_at(x, "summary", "allocated_candidates")) +
         " allocated, " + to_string(count_at(x, "summary", "available_candidates")) + " available, " +
         to_string(count_at(x, "summary", "mixed_candidates")) + " mixed, " +
         to_string(count_at(x, "summary", "outside_cluster_heap_candidates") +
                   count_at(x, "summary", "bitmap_unavailable_candidates")) +
         " unknown/outside");
    const std::string_view fs = "root_directory_file_summary";
    line("exFAT root files: " + to_string(count_at(x, fs, "active_entry_sets")) + " active, " +
         to_string(count_at(x, fs, "deleted_entry_set_hypotheses")) + " deleted hypothesis/hypotheses, " +
         to_string(count_at(x, fs, "braw_file_name_extensions")) + " .braw name(s), " +
         to_string(count_at(x, fs, "entries_overlapping_validated_candidates")) + " candidate-overlap(s)");
  }
  line("");
  line("No recovered media was written; groups remain hypotheses.");
  return out;
}
