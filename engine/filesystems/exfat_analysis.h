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

// Declares the ranges the analysis takes in, the records it returns and the JSON layout of those
// records. A scan's candidates pass through `candidate_spans` and go with the `GroupSpan` list to
// `analyze_exfat_allocation`, which returns one `ExfatAnalysisReport` holding the other report
// types. Each report type pairs a plain struct, compared member by member, with a `json_record`
// that binds JSON keys to its fields. The two correlation types share `RangeClassification`, which
// `correlation_record` and `RangeMemberForm` spread flat into the JSON object. Offsets are
// absolute positions on the source and ranges are half-open, so an end minus its start is a
// length.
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
  // Unvalidated records and records without offsets are copied too, so position i in the result is
  // position i in the caller's list. Filtering here would shift every later index, and an index
  // taken from the result would point at the wrong candidate.
  for (const auto& c : candidates) out.push_back(CandidateSpan{c.sample_offset, c.candidate_end, c.validated});
  return out;
}

// A recording group as a half-open range: start 1000 and end 5000 cover 4000 bytes, the last at
// offset 4999. Nothing here enforces start below end; `classify_range` answers an empty or
// reversed range with a default `RangeClassification`.
struct GroupSpan {
  uint64_t group_id = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t intervening_bytes = 0;
};

// The figures of a loaded bitmap without its bits. For 100,000 clusters the bitmap needs (100000 +
// 7) / 8 = 12,500 bytes; with 4096-byte clusters `load_active_bitmap` reads three full clusters
// and 212 bytes of a fourth, giving a chain length of 4.
struct AllocationBitmapReport {
  uint8_t bitmap_identifier = 0;
  uint32_t first_cluster = 0;
  // The length recorded in the directory entry. It may exceed the required size, in which case the
  // surplus is not loaded; a smaller value makes `load_active_bitmap` fail.
  uint64_t declared_data_length_bytes = 0;
  uint64_t required_bitmap_bytes = 0;
  // Equals `required_bitmap_bytes` after a successful load, because the last read is cut to the
  // bytes still missing.
  uint64_t loaded_bitmap_bytes = 0;
  // Counts the clusters read to reach the required size, not the full chain: the walk stops there
  // even if the FAT links further clusters.
  uint64_t cluster_chain_length = 0;

  friend bool operator==(const AllocationBitmapReport&, const AllocationBitmapReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<AllocationBitmapReport>) {
  using R = json::declared<AllocationBitmapReport, N>;
  // The string is the JSON key and the pointer is the C++ field, so renaming a field leaves the
  // output unchanged while editing a string changes the format. A new field takes part in the
  // defaulted comparison at once, but reaches the JSON only when it is listed here.
  return json::record<R>("AllocationBitmapReport",
                         json::required("bitmap_identifier", &R::bitmap_identifier),
                         json::required("first_cluster", &R::first_cluster),
                         json::required("declared_data_length_bytes", &R::declared_data_length_bytes),
                         json::required("required_bitmap_bytes", &R::required_bitmap_bytes),
                         json::required("loaded_bitmap_bytes", &R::loaded_bitmap_bytes),
                         json::required("cluster_chain_length", &R::cluster_chain_length));
}

// One volume's geometry and what could be learned from its bitmap and root directory. The suffix
// gives the unit, and mixing units is the easy mistake: with 512-byte sectors and 256 sectors per
// cluster, `cluster_size_bytes` is 131,072. The error strings sit beside the data so that a volume
// can still be reported when its bitmap or file entries could not be read.
struct ExfatVolumeReport {
  uint64_t volume_index = 0;
  std::string discovery_method;
  uint64_t volume_offset_bytes = 0;
  bool boot_region_checksum_valid = false;
  uint64_t partition_offset_sectors_recorded = 0;
  // Has three states: absent means that no comparison result is given, which a reader must not
  // take for false.
  std::optional<bool> partition_offset_matches_source_position;
  uint64_t volume_length_sectors = 0;
  uint64_t volume_length_bytes = 0;
  uint64_t bytes_per_sector = 0;
  uint64_t sectors_per_cluster = 0;
  uint64_t cluster_size_bytes = 0;
  uint32_t fat_offset_sectors = 0;
  uint32_t fat_length_sectors = 0;
  uint8_t number_of_fats = 0;
  // Selects the bitmap as well as the FAT: `load_active_bitmap` takes the directory entry whose
  // identifier equals this index.
  uint8_t active_fat_index = 0;
  uint32_t cluster_heap_offset_sectors = 0;
  // Measured from the start of the source, unlike the sector offset above, which is relative to
  // the volume. For a volume at byte 1,048,576 with its heap at sector 8192 of 512 bytes, this is
  // 1,048,576 + 4,194,304 = 5,242,880. `classify_range` can therefore subtract the same kind of
  // offset from a source position directly.
  uint64_t cluster_heap_offset_bytes_absolute = 0;
  // Clusters are numbered from 2, so the highest valid number is this count plus 1, not the count
  // itself.
  uint32_t cluster_count = 0;
  uint32_t first_cluster_of_root_directory = 0;
  std::optional<uint8_t> percent_in_use;
  std::optional<AllocationBitmapReport> allocation_bitmap;
  std::optional<std::string> allocation_bitmap_error;
  std::optional<std::string> root_directory_file_entry_error;

  friend bool operator==(const ExfatVolumeReport&, const ExfatVolumeReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ExfatVolumeReport>) {
  using R = json::declared<ExfatVolumeReport, N>;
  // The `std::optional` fields are listed with `json::optional` and the others with
  // `json::required`. Keep that pairing when a field's type changes, or a value that may be absent
  // would be declared as one that must be there.
  return json::record<R>("ExfatVolumeReport",
                         json::required("volume_index", &R::volume_index),
                         json::required("discovery_method", &R::discovery_method),
                         json::required("volume_offset_bytes", &R::volume_offset_bytes),
                         json::required("boot_region_checksum_valid", &R::boot_region_checksum_valid),
                         json::required("partition_offset_sectors_recorded", &R::partition_offset_sectors_recorded),
                         json::optional("partition_offset_matches_source_position", &R::partition_offset_matches_source_position),
                         json::required("volume_length_sectors", &R::volume_length_sectors),
                         json::required("volume_length_bytes", &R::volume_length_bytes),
                         json::required("bytes_per_sector", &R::bytes_per_sector),
                         json::required("sectors_per_cluster", &R::sectors_per_cluster),
                         json::required("cluster_size_bytes", &R::cluster_size_bytes),
                         json::required("fat_offset_sectors", &R::fat_offset_sectors),
                         json::required("fat_length_sectors", &R::fat_length_sectors),
                         json::required("number_of_fats", &R::number_of_fats),
                         json::required("active_fat_index", &R::active_fat_index),
                         json::required("cluster_heap_offset_sectors", &R::cluster_heap_offset_sectors),
                         json::required("cluster_heap_offset_bytes_absolute", &R::cluster_heap_offset_bytes_absolute),
                         json::required("cluster_count", &R::cluster_count),
                         json::required("first_cluster_of_root_directory", &R::first_cluster_of_root_directory),
                         json::optional("percent_in_use", &R::percent_in_use),
                         json::optional("allocation_bitmap", &R::allocation_bitmap),
                         json::optional("allocation_bitmap_error", &R::allocation_bitmap_error),
                         json::optional("root_directory_file_entry_error", &R::root_directory_file_entry_error));
}

// A candidate's position in the list together with the verdict on its bytes. Both offsets are
// plain integers here but optional in `CandidateSpan`, so a candidate needs both of them known
// before it can be recorded.
struct CandidateCorrelation {
  uint64_t candidate_index = 0;
  uint64_t sample_offset = 0;
  uint64_t end_offset_exclusive = 0;
  // Stays at its default, with no volume or cluster numbers, when no single volume's cluster heap
  // holds the entire range.
  RangeClassification range;

  friend bool operator==(const CandidateCorrelation&, const CandidateCorrelation&) = default;
};

// The same verdict for a whole recording group, identified by `group_id` and not by a list
// position.
struct GroupCorrelation {
  uint64_t group_id = 0;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  // When set, the range also covers bytes lying between frames. A mixed verdict may then come from
  // clusters that hold no frame of the group, so it says less about the frames than a candidate's
  // own verdict does.
  bool includes_inter_frame_bytes = false;
  RangeClassification range;

  friend bool operator==(const GroupCorrelation&, const GroupCorrelation&) = default;
};

// One member of a correlation's `range`, written among the correlation's own members: the
// seven members of the range classification sit flat in each correlation object.
template <auto Member>
struct RangeMemberForm {
  // `Member` is a pointer to member fixed at compile time, so each instantiation handles one field
  // although it is handed the whole `RangeClassification`.
  json::Value to_value(const RangeClassification& r) const { return json::to_json(r.*Member); }
  // Scalars only: nothing but the writer's sink can fail, and the writer keeps that failure.
  void write(json::DocumentWriter& w, const RangeClassification& r) const {
    static_cast<void>(json::write(w, r.*Member));
  }
  // Writes one field and leaves the others alone. Seven such calls on the same `range` therefore
  // fill it together, and a value that cannot be read comes back as a failed status.
  common::Status from_value(const json::Value& v, RangeClassification& r) const { return json::read(v, r.*Member); }
};

// A correlation record: its own members, then the range classification's seven. The three that
// may be absent are written as null; read back, a missing one stays absent.
template <typename R, typename... Own>
constexpr auto correlation_record(std::string_view name, Own... own) {
  using C = RangeClassification;
  // The record's own entries come first, then seven entries that all bind to the same `range` and
  // differ only in their form. Because the object is flat, a correlation type must not give an own
  // member a key used below, such as `volume_index` or `classification`.
  return json::record<R>(name, own...,
                         json::defaulted("volume_index", &R::range, RangeMemberForm<&C::volume_index>{}),
                         json::defaulted("first_cluster", &R::range, RangeMemberForm<&C::first_cluster>{}),
                         json::defaulted("last_cluster", &R::range, RangeMemberForm<&C::last_cluster>{}),
                         json::required("clusters_intersected", &R::range, RangeMemberForm<&C::clusters_intersected>{}),
                         json::required("allocated_clusters", &R::range, RangeMemberForm<&C::allocated_clusters>{}),
                         json::required("available_clusters", &R::range, RangeMemberForm<&C::available_clusters>{}),
                         json::required("classification", &R::range, RangeMemberForm<&C::classification>{}));
}

template <int N = 0>
constexpr auto json_record(json::tag<CandidateCorrelation>) {
  using R = json::declared<CandidateCorrelation, N>;
  // Three own keys and the seven shared ones make a JSON object of ten keys.
  return correlation_record<R>("CandidateCorrelation", json::required("candidate_index", &R::candidate_index),
                               json::required("sample_offset", &R::sample_offset),
                               json::required("end_offset_exclusive", &R::end_offset_exclusive));
}

template <int N = 0>
constexpr auto json_record(json::tag<GroupCorrelation>) {
  using R = json::declared<GroupCorrelation, N>;
  // Four own keys and the seven shared ones make a JSON object of eleven keys.
  return correlation_record<R>("GroupCorrelation", json::required("group_id", &R::group_id),
                               json::required("start_offset", &R::start_offset),
                               json::required("end_offset_exclusive", &R::end_offset_exclusive),
                               json::required("includes_inter_frame_bytes", &R::includes_inter_frame_bytes));
}

// One file found in a root directory, where it lies on the source if that is known, and which
// candidates and groups share bytes with it. `entry_state` and `hypothesis_only` must be read
// along with the rest, since a deleted entry's clusters may since have been given to another file.
struct RootDirectoryFileEntryReport {
  uint64_t volume_index = 0;
  uint64_t entry_index = 0;
  std::string entry_state;  // "active" or "deleted_candidate"
  bool hypothesis_only = false;
  std::string checksum_validation_method;
  std::string file_name;
  bool braw_file_name_extension = false;
  uint16_t file_attributes = 0;
  // In exFAT this flag means that the file's clusters are consecutive and the FAT is not
  // consulted. First cluster and length then give the location: cluster 10 and 10,000 bytes with
  // 4096-byte clusters mean clusters 10, 11 and 12.
  bool no_fat_chain = false;
  uint32_t first_cluster = 0;
  // May be lower than `data_length_bytes`: exFAT counts here only the part that has been written,
  // and what lies beyond it in the allocation is not file content.
  uint64_t valid_data_length_bytes = 0;
  uint64_t data_length_bytes = 0;
  // Check this before using the offsets below, which are optional because a location cannot be
  // given for every entry.
  bool physical_extent_known = false;
  std::optional<uint64_t> physical_extent_start_offset;
  std::optional<uint64_t> physical_extent_end_offset_exclusive;
  std::optional<uint64_t> initialized_data_end_offset_exclusive;
  // Holds the verdict alone, without the cluster counts that a `RangeClassification` carries.
  std::optional<AllocationClassification> allocation_classification;
  // Overlap needs only one shared byte, containment needs all of them: for a file at [1000, 2000),
  // a candidate at [1500, 2500) overlaps but is not contained. The candidate lists hold positions
  // in the scan's list, while the group list holds `group_id` values.
  std::vector<uint64_t> overlapping_candidate_indices;
  std::vector<uint64_t> fully_contained_candidate_indices;
  std::vector<uint64_t> overlapping_group_ids;

  friend bool operator==(const RootDirectoryFileEntryReport&, const RootDirectoryFileEntryReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<RootDirectoryFileEntryReport>) {
  using R = json::declared<RootDirectoryFileEntryReport, N>;
  return json::record<R>("RootDirectoryFileEntryReport",
                         json::required("volume_index", &R::volume_index),
                         json::required("entry_index", &R::entry_index),
                         json::required("entry_state", &R::entry_state),
                         json::required("hypothesis_only", &R::hypothesis_only),
                         json::required("checksum_validation_method", &R::checksum_validation_method),
                         json::required("file_name", &R::file_name),
                         json::required("braw_file_name_extension", &R::braw_file_name_extension),
                         json::required("file_attributes", &R::file_attributes),
                         json::required("no_fat_chain", &R::no_fat_chain),
                         json::required("first_cluster", &R::first_cluster),
                         json::required("valid_data_length_bytes", &R::valid_data_length_bytes),
                         json::required("data_length_bytes", &R::data_length_bytes),
                         json::required("physical_extent_known", &R::physical_extent_known),
                         json::optional("physical_extent_start_offset", &R::physical_extent_start_offset),
                         json::optional("physical_extent_end_offset_exclusive", &R::physical_extent_end_offset_exclusive),
                         json::optional("initialized_data_end_offset_exclusive", &R::initialized_data_end_offset_exclusive),
                         json::optional("allocation_classification", &R::allocation_classification),
                         json::required("overlapping_candidate_indices", &R::overlapping_candidate_indices),
                         json::required("fully_contained_candidate_indices", &R::fully_contained_candidate_indices),
                         json::required("overlapping_group_ids", &R::overlapping_group_ids));
}

// Totals over the root directory entries. The categories are not disjoint, since one entry can be
// active, carry the extension and overlap a candidate all at once, so the fields do not add up to
// the number of entry sets.
struct RootDirectoryFileSummary {
  uint64_t validated_entry_sets = 0;
  uint64_t active_entry_sets = 0;
  uint64_t deleted_entry_set_hypotheses = 0;
  uint64_t braw_file_name_extensions = 0;
  uint64_t contiguous_physical_extents = 0;
  uint64_t entries_overlapping_validated_candidates = 0;
  uint64_t entries_overlapping_recording_groups = 0;

  friend bool operator==(const RootDirectoryFileSummary&, const RootDirectoryFileSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<RootDirectoryFileSummary>) {
  using R = json::declared<RootDirectoryFileSummary, N>;
  return json::record<R>("RootDirectoryFileSummary",
                         json::required("validated_entry_sets", &R::validated_entry_sets),
                         json::required("active_entry_sets", &R::active_entry_sets),
                         json::required("deleted_entry_set_hypotheses", &R::deleted_entry_set_hypotheses),
                         json::required("braw_file_name_extensions", &R::braw_file_name_extensions),
                         json::required("contiguous_physical_extents", &R::contiguous_physical_extents),
                         json::required("entries_overlapping_validated_candidates", &R::entries_overlapping_validated_candidates),
                         json::required("entries_overlapping_recording_groups", &R::entries_overlapping_recording_groups));
}

// A total and one counter per verdict. `classify_range` gives a range a single verdict, so a
// candidate belongs under one counter; a new `AllocationClassification` value would need a counter
// here and a key in the record below.
struct CorrelationSummary {
  uint64_t validated_candidates_correlated = 0;
  uint64_t allocated_candidates = 0;
  uint64_t available_candidates = 0;
  uint64_t mixed_candidates = 0;
  uint64_t outside_cluster_heap_candidates = 0;
  uint64_t bitmap_unavailable_candidates = 0;

  friend bool operator==(const CorrelationSummary&, const CorrelationSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CorrelationSummary>) {
  using R = json::declared<CorrelationSummary, N>;
  return json::record<R>("CorrelationSummary",
                         json::required("validated_candidates_correlated", &R::validated_candidates_correlated),
                         json::required("allocated_candidates", &R::allocated_candidates),
                         json::required("available_candidates", &R::available_candidates),
                         json::required("mixed_candidates", &R::mixed_candidates),
                         json::required("outside_cluster_heap_candidates", &R::outside_cluster_heap_candidates),
                         json::required("bitmap_unavailable_candidates", &R::bitmap_unavailable_candidates));
}

// The complete result. Correlations and file entries refer to volumes by `volume_index` instead of
// holding copies, so they must be read together with `volumes`.
struct ExfatAnalysisReport {
  uint64_t analyzer_version = 2;
  std::string assessment;
  PartitionDiscoveryReport partition_discovery;
  std::vector<ExfatVolumeReport> volumes;
  // Stored separately from `volumes`, with nothing in the type to keep the two in step, so code
  // that fills or edits the report has to set both.
  uint64_t volume_count = 0;
  uint64_t allocation_bitmap_available_count = 0;
  std::vector<CandidateCorrelation> candidate_correlations;
  std::vector<GroupCorrelation> group_correlations;
  std::vector<RootDirectoryFileEntryReport> root_directory_files;
  RootDirectoryFileSummary root_directory_file_summary;
  CorrelationSummary summary;
  std::vector<std::string> limitations;

  friend bool operator==(const ExfatAnalysisReport&, const ExfatAnalysisReport&) = default;
};

// The scan report's "exfat_allocation" section. Its correlations grow with the candidates of
// the scan, so the report writes it from this record piece by piece, never as a tree.
template <int N = 0>
constexpr auto json_record(json::tag<ExfatAnalysisReport>) {
  using R = json::declared<ExfatAnalysisReport, N>;
  // The nested records are described by their own `json_record` functions. A key added, renamed or
  // moved here needs the same change in the hand-built `to_json` below, because the two outputs
  // are meant to agree.
  return json::record<R>("ExfatAnalysisReport",
                         json::required("analyzer_version", &R::analyzer_version),
                         json::required("assessment", &R::assessment),
                         json::required("partition_discovery", &R::partition_discovery),
                         json::required("volumes", &R::volumes),
                         json::required("volume_count", &R::volume_count),
                         json::required("allocation_bitmap_available_count", &R::allocation_bitmap_available_count),
                         json::required("candidate_correlations", &R::candidate_correlations),
                         json::required("group_correlations", &R::group_correlations),
                         json::required("root_directory_files", &R::root_directory_files),
                         json::required("root_directory_file_summary", &R::root_directory_file_summary),
                         json::required("summary", &R::summary),
                         json::required("limitations", &R::limitations));
}

// Discovers the volumes, classifies the candidates and groups and lists the root files. Fails
// only for a sector size that is not a power of two of at least 512 and for a discovery that
// cannot read the first two sectors; a probe whose parse fails becomes a warning.
common::Result<ExfatAnalysisReport> analyze_exfat_allocation(const source::ReadAt& source,
                                                             std::span<const CandidateSpan> candidates,
                                                             std::span<const GroupSpan> groups,
                                                             uint64_t logical_sector_size);

// Whether `name`, with ASCII letters lower-cased, ends with ".braw".
bool has_braw_extension(std::string_view name);

// The result has room for the bitmap's figures but not for its bits, so its size does not grow
// with the number of clusters in the volume.
ExfatVolumeReport volume_report(const ParsedVolume& volume);

json::Value to_json(const ExfatVolumeReport& volume);
// The section as a tree, built by hand member by member as the scan report has always written
// it: the reference the declared record's writers are held to, for small reports only.
json::Value to_json(const ExfatAnalysisReport& report);

}  // namespace exfat

// These stand outside the namespace and use qualified names. The list covers all eight types with
// a `json_record` above; `CandidateSpan` and `GroupSpan` are inputs only and have none.
JSON_RECORD_EXTERN(exfat::AllocationBitmapReport)
JSON_RECORD_EXTERN(exfat::ExfatVolumeReport)
JSON_RECORD_EXTERN(exfat::RootDirectoryFileEntryReport)
JSON_RECORD_EXTERN(exfat::RootDirectoryFileSummary)
JSON_RECORD_EXTERN(exfat::CorrelationSummary)
JSON_RECORD_EXTERN(exfat::CandidateCorrelation)
JSON_RECORD_EXTERN(exfat::GroupCorrelation)
JSON_RECORD_EXTERN(exfat::ExfatAnalysisReport)
