// Byte-level builders of NTFS records and small NTFS volumes, for tests that damage one field of
// a valid structure. Every builder writes a sound structure; the tests break it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ntfs_test {

// One attribute's bytes, header included, padded to a multiple of 8.
using Attribute = std::vector<uint8_t>;

Attribute standard_information(uint64_t created, uint64_t modified);
// A $FILE_NAME of `name` (ASCII or UTF-8 of the Basic Multilingual Plane) in namespace `ns`
// (0 POSIX, 1 Win32, 2 DOS, 3 Win32 and DOS).
Attribute file_name(uint64_t parent, const std::string& name, uint8_t ns = 1);
// The same with the name given as UTF-16 code units (unpaired surrogates allowed).
Attribute file_name_units(uint64_t parent, const std::vector<uint16_t>& units, uint8_t ns = 1);
Attribute resident_data(const std::vector<uint8_t>& value, uint16_t flags = 0, uint8_t name_units = 0);
Attribute nonresident_data(const std::vector<uint8_t>& runs, uint64_t real_size, uint64_t initialized_size,
                           uint16_t flags = 0, uint8_t name_units = 0);
struct ListEntry {
  uint32_t type = 0x80;
  uint8_t name_units = 0;
  uint64_t record = 0;
};
Attribute attribute_list(const std::vector<ListEntry>& entries);

// Run bytes: each run a cluster count and, unless sparse, its starting cluster (encoded as a
// signed offset from the previous run's), then the 0 header.
struct Run {
  uint64_t clusters = 0;
  std::optional<int64_t> start;
};
std::vector<uint8_t> encode_runs(const std::vector<Run>& runs);

struct RecordSpec {
  bool in_use = true;
  bool directory = false;
  uint64_t base_record = 0;
  uint16_t sequence = 0;  // the record's sequence number (0 leaves references unchecked)
  std::vector<Attribute> attributes;
};

// A record of `size` bytes with its update sequence applied (one word per 512 bytes), as it
// lies on disk.
std::vector<uint8_t> build_record(const RecordSpec& spec, size_t size = 1024, uint16_t sequence = 7);

// A volume at offset 0 of its own bytes: 512-byte sectors, 4,096-byte clusters, 1,024-byte
// records, the $MFT contiguous from cluster 4 with `mft_records` slots (record 0 describing it,
// record 5 the root directory, record 6 a $Bitmap marking the clusters in use), data clusters
// after it. Other slots are empty until set.
struct Volume {
  std::vector<uint8_t> bytes;
  uint64_t cluster_size = 4096;
  uint64_t record_size = 1024;
  uint64_t mft_offset = 4 * 4096;
  uint64_t mft_records = 0;
  uint64_t cluster_count = 0;
  uint64_t next_free_cluster = 0;
  uint64_t bitmap_cluster = 0;

  // Writes record `number` of the $MFT.
  void set_record(uint64_t number, const RecordSpec& spec);
  // Writes `data` into fresh clusters and returns the first one; marks them in the bitmap.
  uint64_t add_data(const std::vector<uint8_t>& data);
  uint64_t record_offset(uint64_t number) const { return mft_offset + number * record_size; }
  // Appends the copy of the boot sector that NTFS keeps in the sector after the volume.
  void add_boot_copy();
};
Volume make_volume(uint64_t cluster_count = 256, uint64_t mft_records = 64);

// A named file record with the given $DATA attribute, in directory `parent` (a reference: the
// parent's sequence number may stand in its top 16 bits).
RecordSpec file_record(const std::string& name, uint64_t parent, Attribute data, bool in_use = true);
RecordSpec directory_record(const std::string& name, uint64_t parent, bool in_use = true);

}  // namespace ntfs_test
