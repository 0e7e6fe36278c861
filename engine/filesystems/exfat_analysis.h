// What the exFAT file system says about the bytes the device scan found: every validated frame
// candidate and every recording group classified against the allocation bitmaps of the exFAT
// volumes on the source, and the root directory files (present and deleted hypotheses) with
// their contiguous extents and the candidates and groups they overlap. The result is the scan
// report's `exfat_allocation` member.
//
// The inputs are plain offset ranges so that this module does not depend on the scan: the scan
// passes, per frame candidate in its list order, `sample_offset`, `candidate_end` and
// `validated`, and per recording group `group_id`, start, exclusive end and `intervening_bytes`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "engine/filesystems/exfat.h"
#include "engine/sources/read_at.h"

namespace exfat {

struct CandidateSpan {
  std::optional<uint64_t> sample_offset;  // absolute offset of the frame's first byte
  std::optional<uint64_t> candidate_end;  // exclusive end
  bool validated = false;
};

// The spans of a scan's candidate list, in its order: any record with `sample_offset`,
// `candidate_end` (optional offsets) and `validated` (such as braw::FrameCandidate) fits.
template <typename Candidate>
std::vector<CandidateSpan> candidate_spans(std::span<const Candidate> candidates) {
  std::vector<CandidateSpan> out;
  out.reserve(candidates.size());
  for (const auto& c : candidates) out.push_back(CandidateSpan{c.sample_offset, c.candidate_end, c.validated});
  return out;
}

struct GroupSpan {
  uint64_t group_id = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t intervening_bytes = 0;
};

struct AllocationBitmapReport {
  uint8_t bitmap_identifier = 0;
  uint32_t first_cluster = 0;
  uint64_t declared_data_length_bytes = 0;
  uint64_t required_bitmap_bytes = 0;
  uint64_t loaded_bitmap_bytes = 0;
  uint64_t cluster_chain_length = 0;
};

struct ExfatVolumeReport {
  uint64_t volume_index = 0;
  std::string discovery_method;
  uint64_t volume_offset_bytes = 0;
  bool boot_region_checksum_valid = false;
  uint64_t partition_offset_sectors_recorded = 0;
  std::optional<bool> partition_offset_matches_source_position;
  uint64_t volume_length_sectors = 0;
  uint64_t volume_length_bytes = 0;
  uint64_t bytes_per_sector = 0;
  uint64_t sectors_per_cluster = 0;
  uint64_t cluster_size_bytes = 0;
  uint32_t fat_offset_sectors = 0;
  uint32_t fat_length_sectors = 0;
  uint8_t number_of_fats = 0;
  uint8_t active_fat_index = 0;
  uint32_t cluster_heap_offset_sectors = 0;
  uint64_t cluster_heap_offset_bytes_absolute = 0;
  uint32_t cluster_count = 0;
  uint32_t first_cluster_of_root_directory = 0;
  std::optional<uint8_t> percent_in_use;
  std::optional<AllocationBitmapReport> allocation_bitmap;
  std::optional<std::string> allocation_bitmap_error;
  std::optional<std::string> root_directory_file_entry_error;
};

struct CandidateCorrelation {
  uint64_t candidate_index = 0;
  uint64_t sample_offset = 0;
  uint64_t end_offset_exclusive = 0;
  RangeClassification range;
};

struct GroupCorrelation {
  uint64_t group_id = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  bool includes_inter_frame_bytes = false;
  RangeClassification range;
};

struct RootDirectoryFileEntryReport {
  uint64_t volume_index = 0;
  uint64_t entry_index = 0;
  std::string entry_state;  // "active" or "deleted_candidate"
  bool hypothesis_only = false;
  std::string checksum_validation_method;
  std::string file_name;
  bool braw_file_name_extension = false;
  uint16_t file_attributes = 0;
  bool no_fat_chain = false;
  uint32_t first_cluster = 0;
  uint64_t valid_data_length_bytes = 0;
  uint64_t data_length_bytes = 0;
  bool physical_extent_known = false;
  std::optional<uint64_t> physical_extent_start_offset;
  std::optional<uint64_t> physical_extent_end_offset_exclusive;
  std::optional<uint64_t> initialized_data_end_offset_exclusive;
  std::optional<AllocationClassification> allocation_classification;
  std::vector<uint64_t> overlapping_candidate_indices;
  std::vector<uint64_t> fully_contained_candidate_indices;
  std::vector<uint64_t> overlapping_group_ids;
};

struct RootDirectoryFileSummary {
  uint64_t validated_entry_sets = 0;
  uint64_t active_entry_sets = 0;
  uint64_t deleted_entry_set_hypotheses = 0;
  uint64_t braw_file_name_extensions = 0;
  uint64_t contiguous_physical_extents = 0;
  uint64_t entries_overlapping_validated_candidates = 0;
  uint64_t entries_overlapping_recording_groups = 0;
};

struct CorrelationSummary {
  uint64_t validated_candidates_correlated = 0;
  uint64_t allocated_candidates = 0;
  uint64_t available_candidates = 0;
  uint64_t mixed_candidates = 0;
  uint64_t outside_cluster_heap_candidates = 0;
  uint64_t bitmap_unavailable_candidates = 0;
};

struct ExfatAnalysisReport {
  uint64_t analyzer_version = 2;
  std::string assessment;
  PartitionDiscoveryReport partition_discovery;
  std::vector<ExfatVolumeReport> volumes;
  uint64_t volume_count = 0;
  uint64_t allocation_bitmap_available_count = 0;
  std::vector<CandidateCorrelation> candidate_correlations;
  std::vector<GroupCorrelation> group_correlations;
  std::vector<RootDirectoryFileEntryReport> root_directory_files;
  RootDirectoryFileSummary root_directory_file_summary;
  CorrelationSummary summary;
  std::vector<std::string> limitations;
};

// Discovers the volumes, classifies the candidates and groups and lists the root files. Fails
// only for a sector size that is not a power of two of at least 512 and for a discovery that
// cannot read the first two sectors; a probe whose parse fails becomes a warning.
common::Result<ExfatAnalysisReport> analyze_exfat_allocation(const source::ReadAt& source,
                                                             std::span<const CandidateSpan> candidates,
                                                             std::span<const GroupSpan> groups,
                                                             uint64_t logical_sector_size);

// Whether `name`, with ASCII letters lower-cased, ends with ".braw".
bool has_braw_extension(std::string_view name);

ExfatVolumeReport volume_report(const ParsedVolume& volume);

json::Value to_json(const ExfatVolumeReport& volume);
json::Value to_json(const ExfatAnalysisReport& report);

}  // namespace exfat
