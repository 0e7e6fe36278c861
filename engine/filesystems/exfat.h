// Partition discovery (MBR and GPT) and the exFAT structures that the scan, the catalog and
// the carve read: the boot region and geometry, the root directory chain, directory entry sets
// (present ones and deleted hypotheses), the active allocation bitmap and the classification
// of byte ranges against it.
//
// Every reader is bounded (two sectors plus a 16 MiB GPT partition array, 12 boot sectors,
// 64 MiB of root directory, 128 MiB of allocation bitmap) and reads only through
// `source::ReadAt`; nothing is written. Records are plain values owned by the caller. All
// byte offsets are absolute offsets in the source.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/sources/read_at.h"

namespace exfat {

// ---------------------------------------------------------------------------------------------
// Partition discovery

// One candidate volume start and the method that found it: "raw_volume_start",
// "mbr_partition_{1..4}" or "gpt_partition_{array index + 1}".
struct VolumeProbe {
  std::string discovery_method;
  uint64_t byte_offset = 0;
};

// What discovery saw; the JSON object `partition_discovery` of the catalog and the scan report.
struct PartitionDiscoveryReport {
  uint64_t logical_sector_size_bytes = 0;
  bool mbr_signature_present = false;
  uint64_t mbr_partition_candidates = 0;
  bool gpt_signature_present = false;
  bool gpt_header_crc_valid = false;
  bool gpt_partition_array_crc_valid = false;
  uint64_t gpt_partition_candidates = 0;
  std::vector<uint64_t> volume_probe_offsets;
  // Discovery adds at most "GPT ignored: {}"; callers append their probe warnings.
  std::vector<std::string> warnings;

  friend bool operator==(const PartitionDiscoveryReport&, const PartitionDiscoveryReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PartitionDiscoveryReport>) {
  using R = json::declared<PartitionDiscoveryReport, N>;
  return json::record<R>("PartitionDiscoveryReport",
                         json::required("logical_sector_size_bytes", &R::logical_sector_size_bytes),
                         json::required("mbr_signature_present", &R::mbr_signature_present),
                         json::required("mbr_partition_candidates", &R::mbr_partition_candidates),
                         json::required("gpt_signature_present", &R::gpt_signature_present),
                         json::required("gpt_header_crc_valid", &R::gpt_header_crc_valid),
                         json::required("gpt_partition_array_crc_valid", &R::gpt_partition_array_crc_valid),
                         json::required("gpt_partition_candidates", &R::gpt_partition_candidates),
                         json::required("volume_probe_offsets", &R::volume_probe_offsets),
                         json::required("warnings", &R::warnings));
}

// A partition structure discovery found and did not take as it stands (a primary GPT that
// fails its check, a partition starting past the end of the source), with its place and why.
struct DiscoverySkip {
  uint64_t offset_bytes = 0;
  std::string what;
  std::string why;
};

struct PartitionDiscovery {
  // Ordered, no two with the same offset, always starting with "raw_volume_start" at 0.
  std::vector<VolumeProbe> probes;
  PartitionDiscoveryReport report;
  std::vector<DiscoverySkip> skipped;
};

// Reads the first two logical sectors (and at most one GPT partition array of 16 MiB) and
// lists the volume probes. `logical_sector_size` must be a power of two of at least 512: the
// callers check it first. Fails only when sector 0 or LBA 1 cannot be read; every GPT defect
// becomes the warning "GPT ignored: {}". When the primary GPT is missing or fails its checks,
// the backup GPT (its header in the disk's last sector, or where the primary names it) is
// read; when neither holds, the entries of a primary whose only fault is a CRC are still
// offered as probes (a probe is a candidate that each volume reader checks for itself). Each
// such step is a warning and a skip.
common::Result<PartitionDiscovery> discover_volume_offsets(const source::ReadAt& source,
                                                           uint64_t logical_sector_size);

// Appends a probe unless `byte_offset` is in `seen`; a duplicate is dropped silently and the
// earlier probe keeps its method.
void push_probe(std::vector<VolumeProbe>& probes, std::unordered_set<uint64_t>& seen,
                uint64_t byte_offset, std::string discovery_method);

struct GptEntryOffset {
  uint64_t entry_index = 0;  // from 0, in array order
  uint64_t byte_offset = 0;  // first LBA × logical sector size
};

struct GptParse {
  std::vector<GptEntryOffset> entries;  // empty unless both CRCs matched
  std::vector<GptEntryOffset> unverified_entries;  // the same entries, whatever the CRCs say
  std::vector<GptEntryOffset> past_source_end;     // used entries starting past the source's end
  bool header_crc_valid = false;
  bool partition_array_crc_valid = false;
};

// Parses the GPT whose header is `lba1` (one logical sector, read at byte `logical_sector_size`).
common::Result<GptParse> parse_gpt(const source::ReadAt& source, std::span<const uint8_t> lba1,
                                   uint64_t logical_sector_size);

json::Value to_json(const PartitionDiscoveryReport& report);
// Every key is required; a value that is not an object is refused with the reader's type error.
common::Result<PartitionDiscoveryReport> partition_discovery_report_from_json(const json::Value& value);

// ---------------------------------------------------------------------------------------------
// Directory entry sets

inline constexpr std::string_view kRecordedChecksum = "recorded_entry_set_checksum";
inline constexpr std::string_view kRestoredInUseBits = "restored_in_use_bits_hypothesis";

// One accepted file entry set: a present file or folder, or a deleted one whose entries are
// intact apart from their cleared InUse bits (a hypothesis, never a fact).
struct DirectoryEntrySet {
  std::string file_name;
  std::string checksum_validation_method;  // kRecordedChecksum or kRestoredInUseBits
  uint64_t entry_index = 0;                // the File entry's position, in 32-byte entries
  bool deleted = false;
  bool directory = false;
  uint16_t file_attributes = 0;
  bool no_fat_chain = false;
  uint32_t first_cluster = 0;
  uint64_t valid_data_length_bytes = 0;
  uint64_t data_length_bytes = 0;
  uint32_t create_timestamp = 0;
  uint32_t last_modified_timestamp = 0;
  uint8_t create_10ms_increment = 0;
  uint8_t last_modified_10ms_increment = 0;
  uint8_t create_utc_offset = 0;
  uint8_t last_modified_utc_offset = 0;
  bool checksum_mismatch = false;  // SetChecksum disagrees; the entries themselves are well formed
  size_t name_units_replaced = 0;  // unpaired surrogates of the name, each now U+FFFD
};

// A non-directory set of the root directory.
struct RootFileCandidate {
  std::string file_name;
  std::string checksum_validation_method;
  uint64_t entry_index = 0;
  bool deleted = false;
  uint16_t file_attributes = 0;
  bool no_fat_chain = false;
  uint32_t first_cluster = 0;
  uint64_t valid_data_length_bytes = 0;
  uint64_t data_length_bytes = 0;
};

// The accepted sets of one directory's bytes, in directory order. Pure; never fails: a set that
// breaks a rule is skipped one entry at a time. A set that is well formed but fails its
// checksum, or whose name holds an unpaired surrogate, is accepted and says so. Does not stop
// at an end-of-directory entry.
std::vector<DirectoryEntrySet> parse_directory_entry_sets(std::span<const uint8_t> directory);
std::vector<RootFileCandidate> parse_root_file_candidates(std::span<const uint8_t> directory);

// The 16-bit entry set checksum over `set` (whole 32-byte entries), skipping bytes 2-3 of the
// first entry; with `restore_in_use` every entry's type byte counts with bit 7 set.
uint16_t entry_set_checksum(std::span<const uint8_t> set, bool restore_in_use);

// ---------------------------------------------------------------------------------------------
// Volume

// What the chain readers need of a volume.
struct VolumeGeometry {
  uint64_t volume_offset_bytes = 0;
  uint64_t bytes_per_sector = 0;
  uint64_t cluster_size_bytes = 0;
  uint64_t cluster_heap_offset_bytes_absolute = 0;
  uint32_t fat_offset_sectors = 0;
  uint32_t fat_length_sectors = 0;
  uint32_t cluster_count = 0;
  uint32_t first_cluster_of_root_directory = 0;
  uint8_t number_of_fats = 0;
  uint8_t active_fat_index = 0;
};

// The active allocation bitmap, loaded whole.
struct AllocationBitmap {
  uint8_t bitmap_identifier = 0;
  uint32_t first_cluster = 0;
  uint64_t declared_data_length_bytes = 0;
  uint64_t required_bitmap_bytes = 0;
  uint64_t loaded_bitmap_bytes = 0;
  uint64_t cluster_chain_length = 0;
  std::vector<uint8_t> bits;  // bit k (LSB first) describes cluster k + 2; 1 = allocated
};

struct ParsedVolume {
  uint64_t volume_index = 0;  // 0 when parsed; callers number volumes from 1 in probe order
  std::string discovery_method;
  uint64_t volume_offset_bytes = 0;
  bool boot_region_checksum_valid = false;  // of the main boot region
  bool backup_boot_region_used = false;     // the main one failed; the geometry is the backup's
  uint64_t bytes_past_source_end = 0;       // of a volume cut short by the end of the source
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
  std::optional<AllocationBitmap> allocation_bitmap;
  std::optional<std::string> allocation_bitmap_error;
  std::optional<std::string> root_directory_file_entry_error;
  std::vector<RootFileCandidate> root_files;
};

VolumeGeometry geometry_of(const ParsedVolume& volume);
// End of the cluster heap: heap offset + cluster size × ClusterCount (fits for a parsed volume).
uint64_t heap_end_bytes(const ParsedVolume& volume);

// What one probe holds: a volume, or none and, when an exFAT boot sector was there (its name
// at byte 3) but neither it nor its backup could be taken, why.
struct VolumeProbeOutcome {
  std::optional<ParsedVolume> volume;
  std::optional<std::string> rejected;
  // Why the main boot region was not taken when the backup (sectors 12-23) was.
  std::optional<std::string> backup_boot_region_used;
  // The main boot region fails its checksum and no backup holds: its fields, each within its
  // rule, were used all the same.
  bool main_boot_region_unchecked = false;
};

// Whether an exFAT volume begins at `volume_offset`. The main boot region is checked rule by
// rule and by its checksum; when it fails, the backup boot region is taken if it holds, and
// failing that a main boot sector whose fields all hold though its checksum does not. A
// volume longer than the source is taken and read as far as the source goes (its
// `bytes_past_source_end` says how much is missing). An error only for arithmetic overflow
// or a read failure of the main boot region. Root directory and bitmap failures are kept as
// texts inside the returned volume.
common::Result<VolumeProbeOutcome> probe_volume(const source::ReadAt& source, uint64_t volume_offset,
                                                std::string_view discovery_method);
// The volume of probe_volume alone.
common::Result<std::optional<ParsedVolume>> parse_volume(const source::ReadAt& source,
                                                         uint64_t volume_offset,
                                                         std::string_view discovery_method);

// Whether the main boot region's checksum holds (false when its 12 sectors pass the source end).
common::Result<bool> verify_boot_checksum(const source::ReadAt& source, uint64_t volume_offset,
                                          uint64_t bytes_per_sector);

// The root directory's bytes through its FAT chain, cut at the first end-of-directory entry.
common::Result<std::vector<uint8_t>> read_root_directory_bytes(const source::ReadAt& source,
                                                               const VolumeGeometry& geometry);

// Absolute byte offset of cluster `cluster` (≥ 2), or "exFAT cluster offset overflow".
common::Result<uint64_t> cluster_offset(const VolumeGeometry& geometry, uint32_t cluster);
// The active FAT's entry for `cluster`.
common::Result<uint32_t> read_fat_entry(const source::ReadAt& source, const VolumeGeometry& geometry,
                                        uint32_t cluster);

// ---------------------------------------------------------------------------------------------
// Allocation bitmap and range classification

common::Result<AllocationBitmap> load_active_bitmap(const source::ReadAt& source,
                                                    const VolumeGeometry& geometry,
                                                    std::span<const uint8_t> root_directory);

enum class AllocationClassification {
  allocated,
  available_for_allocation,
  mixed,
  outside_exfat_cluster_heap,
  allocation_bitmap_unavailable,
};

inline constexpr auto kAllocationClassifications = json::enum_table<AllocationClassification>({
    {AllocationClassification::allocated, "allocated"},
    {AllocationClassification::available_for_allocation, "available_for_allocation"},
    {AllocationClassification::mixed, "mixed"},
    {AllocationClassification::outside_exfat_cluster_heap, "outside_exfat_cluster_heap"},
    {AllocationClassification::allocation_bitmap_unavailable, "allocation_bitmap_unavailable"},
});
constexpr auto json_form(json::tag<AllocationClassification>) { return kAllocationClassifications; }

std::string_view to_text(AllocationClassification classification);
// Exactly the five texts; anything else is refused as an unknown variant.
common::Result<AllocationClassification> allocation_classification_from_json(const json::Value& value);

struct RangeClassification {
  std::optional<uint64_t> volume_index;
  std::optional<uint32_t> first_cluster;
  std::optional<uint32_t> last_cluster;
  uint64_t clusters_intersected = 0;
  uint64_t allocated_clusters = 0;
  uint64_t available_clusters = 0;
  AllocationClassification classification = AllocationClassification::outside_exfat_cluster_heap;

  friend bool operator==(const RangeClassification&, const RangeClassification&) = default;
};

// The seven correlation members, which the correlation records carry among their own.
template <int N = 0>
constexpr auto json_record(json::tag<RangeClassification>) {
  using R = json::declared<RangeClassification, N>;
  return json::record<R>("RangeClassification", json::optional("volume_index", &R::volume_index),
                         json::optional("first_cluster", &R::first_cluster),
                         json::optional("last_cluster", &R::last_cluster),
                         json::required("clusters_intersected", &R::clusters_intersected),
                         json::required("allocated_clusters", &R::allocated_clusters),
                         json::required("available_clusters", &R::available_clusters),
                         json::required("classification", &R::classification));
}

// Classifies [start, end) against the first volume, in list order, whose cluster heap holds it
// whole. Reads nothing and never fails.
RangeClassification classify_range(std::span<const ParsedVolume> volumes, uint64_t start,
                                   uint64_t end);

// The seven correlation members (`volume_index` … `classification`), appended to `object`.
void add_classification_members(json::Value& object, const RangeClassification& result);

}  // namespace exfat

JSON_RECORD_EXTERN(exfat::PartitionDiscoveryReport)
JSON_RECORD_EXTERN(exfat::RangeClassification)
