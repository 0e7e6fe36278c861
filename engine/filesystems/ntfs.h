// NTFS primitives under the volume catalog: recognising a boot sector and deriving the volume
// geometry, repairing one MFT record through its update sequence array, reading from a record
// the attributes the catalog needs, decoding data runs, turning a record's unnamed data stream
// into absolute byte extents of the source, and rendering NTFS times.
//
// Apart from `recognise_volume`, which reads the boot sector, these are pure functions over
// bytes the caller has read. None of them fails hard on malformed bytes: every offset is
// bounded before it is read, and no record bytes can make a read leave the record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace ntfs {

inline constexpr uint64_t kBootSectorBytes = 512;
// NTFS protects every 512 bytes of a record with one update sequence word, whatever the
// sector size of the volume.
inline constexpr uint64_t kFixupStrideBytes = 512;
inline constexpr uint64_t kMaxRunsPerAttribute = 65'536;

inline constexpr std::string_view kVolumeSizeOverflow = "NTFS volume size overflow";
inline constexpr std::string_view kInvalidRunHeader = "invalid data run header";
inline constexpr std::string_view kTruncatedRun = "truncated data run";
inline constexpr std::string_view kRunOffsetOverflow = "data run offset overflow";
inline constexpr std::string_view kNegativeCluster = "negative cluster number";
inline constexpr std::string_view kRunLimit = "data run limit reached";

struct VolumeGeometry {
  uint64_t volume_offset_bytes = 0;  // absolute offset of the boot sector in the source
  uint64_t bytes_per_sector = 0;
  uint64_t cluster_size_bytes = 0;
  uint64_t cluster_count = 0;
  uint64_t total_sectors = 0;
  uint64_t mft_first_cluster = 0;
  uint64_t record_size_bytes = 0;
  uint64_t mft_mirror_cluster = 0;  // where $MFTMirr keeps copies of the $MFT's first records
  friend bool operator==(const VolumeGeometry&, const VolumeGeometry&) = default;
};

// The geometry of a 512-byte boot sector found at `volume_offset_bytes`, or nothing when the
// bytes break a rule of the boot sector (which is no error: the volume is not NTFS).
std::optional<VolumeGeometry> parse_boot_sector(std::span<const uint8_t> boot, uint64_t volume_offset_bytes);

// Absolute offset of the $MFT's first byte; nothing when it overflows.
std::optional<uint64_t> mft_offset(const VolumeGeometry& geometry);

// Reads the boot sector at `volume_offset_bytes`: nothing when the volume is not NTFS (the
// sector does not fit in the source, a field is refused, or the volume passes the source's end
// while record 0 of its $MFT does too); an error when the sector cannot be read or the volume
// size overflows ("NTFS volume size overflow").
common::Result<std::optional<VolumeGeometry>> recognise_volume(const source::ReadAt& source,
                                                               uint64_t volume_offset_bytes);

// The copy of the boot sector that NTFS keeps in the volume's last sector, for a volume whose
// own boot sector fails its checks or points at no $MFT. A damaged boot sector cannot be
// trusted to say where the volume ends, so the places tried are the end its size fields still
// give (when they are plausible) and the last sector of the source for every sector size; a
// copy is taken only when its own size fields put it exactly where it was found, so that a
// boot sector of another volume further on is never mistaken for this one's. Nothing when no
// such copy is there; an error when a place cannot be read.
struct BootSectorCopy {
  VolumeGeometry geometry;  // of the volume at `volume_offset_bytes`, from the copy
  uint64_t copy_offset_bytes = 0;  // absolute
};
common::Result<std::optional<BootSectorCopy>> find_boot_sector_copy(const source::ReadAt& source,
                                                                    uint64_t volume_offset_bytes);

// Checks the update sequence of one record and puts the saved words back, in place. One word
// protects the last two bytes of every 512-byte stride; the count includes the sequence number,
// so n - 1 strides must fit in the record. False when the record cannot be trusted.
bool apply_fixups(std::span<uint8_t> record);

struct DataRun {
  uint64_t cluster_count = 0;
  std::optional<int64_t> start_cluster;  // absent for a sparse run
  friend bool operator==(const DataRun&, const DataRun&) = default;
};

// Decodes the data runs of one attribute; fails with one of the run texts above.
common::Result<std::vector<DataRun>> decode_data_runs(std::span<const uint8_t> runs);

struct ResidentValue {
  uint64_t offset = 0;  // inside the record: attribute offset + value offset
  uint64_t length = 0;
  friend bool operator==(const ResidentValue&, const ResidentValue&) = default;
};

// What one record contributes to the catalog. Times stay FILETIME numbers (only values that
// `filetime_to_iso` renders are kept) and become texts when written.
struct ParsedRecord {
  uint64_t record_number = 0;
  uint64_t base_record = 0;  // 0 in a base record
  // The header's sequence number: raised each time the record is freed, so that a reference
  // made before tells whether the record it names is still the one it meant.
  uint16_t sequence = 0;
  bool in_use = false;
  bool is_directory = false;
  std::optional<std::string> name;  // name and parent are both present or both absent
  std::optional<uint64_t> parent;
  uint16_t parent_sequence = 0;  // the parent's sequence number when the name was made; 0 unknown
  bool name_units_replaced = false;  // the name held a NUL or an unpaired surrogate
  bool has_standard_information = false;  // only a base record holds one
  std::optional<uint64_t> created;
  std::optional<uint64_t> modified;
  bool has_data = false;  // an unnamed $DATA attribute was seen
  bool compressed = false;
  bool encrypted = false;
  bool sparse = false;
  std::optional<ResidentValue> resident_value;
  std::vector<DataRun> runs;  // of every unnamed non-resident $DATA, in attribute order
  std::optional<std::string> data_run_error;  // the last data-run failure met
  uint64_t data_size = 0;
  uint64_t valid_size = 0;
  std::vector<uint64_t> extension_records;  // distinct, in first-seen order
  friend bool operator==(const ParsedRecord&, const ParsedRecord&) = default;
};

// Whether `record` starts with the magic "FILE".
bool has_record_magic(std::span<const uint8_t> record);

// Reads a repaired record; never fails: what cannot be read is left out.
ParsedRecord parse_record(std::span<const uint8_t> record, uint64_t record_number);

struct ByteExtent {
  uint64_t start = 0;
  uint64_t end = 0;  // exclusive
  friend bool operator==(const ByteExtent&, const ByteExtent&) = default;
};

// The absolute byte ranges that hold the record's unnamed data stream, or an empty list: a
// sparse run, or a run that starts or ends past the volume's clusters, empties it. A resident
// value (when allowed) is one range inside the record at `record_offset_bytes`; the raw bytes
// there still carry update sequence numbers, so callers take the value from the repaired record.
std::vector<ByteExtent> stream_extents(const VolumeGeometry& geometry, const ParsedRecord& record,
                                       bool allow_resident, uint64_t record_offset_bytes);

// Whether `filetime_to_iso` renders the time: 1970 or later.
inline bool has_iso_time(uint64_t filetime) { return filetime >= 116'444'736'000'000'000ull; }

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, or nothing for 0 and every time before 1970.
std::optional<std::string> filetime_to_iso(uint64_t filetime);

}  // namespace ntfs
