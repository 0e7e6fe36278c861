/*
 * Builds the small derived sections of the device scan report and renders the finished report as
 * JSON or as plain text. The builders copy or compute values from the single pass's analysis and
 * from the source's size, and keep no state between calls. The text summary reads a filled report
 * and picks out its main counts, so it can show nothing that the report itself does not hold,
 * apart from its fixed wording.
 */
#include "engine/scan/device_scan_report.h"

#include <string>

json::Value stream_analysis_json(const StreamAnalysisSummary& s) { return json::to_json(s); }

// The values are matched to the fields by position alone. Two neighbouring seconds values swapped
// here would still compile and would end up under each other's key in the report.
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
  // Leaves before the divisions below. An unknown sector size of 0 therefore gives zero counts and
  // keeps the default of true for the alignment flag.
  if (sector_size_bytes == 0) return g;
  // For 1,000,000 bytes and 512-byte sectors this gives 1953 complete sectors (999,936 bytes) and
  // 64 trailing bytes, so the size is not aligned.
  g.complete_logical_sectors = size_bytes / sector_size_bytes;
  g.trailing_partial_sector_bytes = size_bytes % sector_size_bytes;
  g.source_size_is_sector_aligned = g.trailing_partial_sector_bytes == 0;
  return g;
}

StreamAnalysisSummary stream_analysis_summary(const analysis::MultiPatternStreamAnalysis& a) {
  StreamAnalysisSummary s;
  s.sha256 = a.sha256;
  // Takes the hashed count and not a.bytes_read, which goes into the timings. After a resume the
  // two can differ, and this one has to match what the digest covers.
  s.bytes_read = a.bytes_hashed;
  s.entropy.block_size = a.entropy_block_size_bytes;
  s.entropy.block_count = a.entropy_block_count;
  s.entropy.weighted_mean_bits_per_byte = a.weighted_mean_bits_per_byte;
  s.entropy.minimum = a.entropy_minimum;
  s.entropy.maximum = a.entropy_maximum;
  return s;
}

json::Value to_json(const DeviceScanOutput& r) { return json::to_json(r); }

std::string print_device_scan(const DeviceScanOutput& r) {
  using std::to_string;
  std::string out;
  // Captures the output by reference, so each call appends to the same string and adds the line
  // feed.
  const auto line = [&out](const std::string& text) { out += text + "\n"; };
  line("Reelkeep emergency direct-device scan");
  line("");
  line("Source device: " + r.source.path);
  line("Open mode: " + r.source.source_open_mode);
  line("Size: " + to_string(r.source.size_bytes) + " bytes (" + process_guard::human_size(r.source.size_bytes) +
       ")");
  line("SHA-256: " + r.stream_analysis.sha256);
  const auto& f = r.frame_scan;
  // The note about the limit matters because the counts beside it then describe only part of the
  // source.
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
  const exfat::ExfatAnalysisReport& x = r.exfat_allocation;
  line("Filesystem: " + x.assessment);
  // With no exFAT volume there is nothing to correlate, so only the assessment line above is
  // printed and the zero counts are left out.
  if (x.volume_count > 0) {
    const exfat::CorrelationSummary& c = x.summary;
    // The last figure joins two separate counts of the report: 3 candidates outside the cluster
    // heap and 2 without a usable bitmap print as 5 unknown/outside.
    line("exFAT candidate allocation: " + to_string(c.allocated_candidates) + " allocated, " +
         to_string(c.available_candidates) + " available, " + to_string(c.mixed_candidates) + " mixed, " +
         to_string(c.outside_cluster_heap_candidates + c.bitmap_unavailable_candidates) + " unknown/outside");
    const exfat::RootDirectoryFileSummary& fs = x.root_directory_file_summary;
    line("exFAT root files: " + to_string(fs.active_entry_sets) + " active, " +
         to_string(fs.deleted_entry_set_hypotheses) + " deleted hypothesis/hypotheses, " +
         to_string(fs.braw_file_name_extensions) + " .braw name(s), " +
         to_string(fs.entries_overlapping_validated_candidates) + " candidate-overlap(s)");
  }
  line("");
  // Fixed text, printed for every report; it is not derived from the report's
  // output_media_created.
  line("No recovered media was written; groups remain hypotheses.");
  return out;
}

JSON_RECORD_INSTANTIATE(SinglePassTimings)
JSON_RECORD_INSTANTIATE(DeviceScanTimings)
JSON_RECORD_INSTANTIATE(DeviceScanExecution)
JSON_RECORD_INSTANTIATE(DeviceScanSource)
JSON_RECORD_INSTANTIATE(DeviceScanSafety)
JSON_RECORD_INSTANTIATE(DeviceScanGeometry)
JSON_RECORD_INSTANTIATE(EntropySummary)
JSON_RECORD_INSTANTIATE(StreamAnalysisSummary)
JSON_RECORD_INSTANTIATE(DeviceScanOutput)
