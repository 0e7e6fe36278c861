// Byte-level builders of small exFAT volumes and of MBR and GPT tables, for tests that damage
// one field of a valid structure. Every builder writes a sound structure; the tests break it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace exfat_test {

void put16(std::vector<uint8_t>& b, uint64_t at, uint16_t v);
void put32(std::vector<uint8_t>& b, uint64_t at, uint32_t v);
void put64(std::vector<uint8_t>& b, uint64_t at, uint64_t v);

struct ExfatImageSpec {
  uint8_t bytes_per_sector_shift = 9;
  uint8_t sectors_per_cluster_shift = 3;
  uint64_t volume_length_sectors = 2048;
  uint8_t number_of_fats = 1;
  uint16_t volume_flags = 0;
  uint64_t partition_offset_sectors = 0;
  uint8_t percent_in_use = 0;
};

// One volume, alone in `bytes`: root directory in cluster 2, the bitmap(s) in the next
// cluster(s) with one entry each in the root directory, those clusters marked allocated.
struct ExfatImage {
  std::vector<uint8_t> bytes;
  uint64_t bytes_per_sector = 0;
  uint64_t cluster_size = 0;
  uint32_t fat_offset_sectors = 0;
  uint32_t fat_length_sectors = 0;
  uint32_t heap_offset_sectors = 0;
  uint32_t cluster_count = 0;
  uint32_t root_cluster = 2;
  std::vector<uint32_t> bitmap_clusters;  // per bitmap identifier
  size_t root_entries_used = 0;           // 32-byte entries written into the root directory
};

ExfatImage make_exfat_image(const ExfatImageSpec& spec = {});

// Recomputes the main boot region checksum after a boot-sector field was changed.
void refresh_boot_checksum(ExfatImage& image);
uint64_t cluster_offset(const ExfatImage& image, uint32_t cluster);
// Writes `value` as the entry of `cluster` in FAT number `fat_index`.
void set_fat(ExfatImage& image, uint32_t cluster, uint32_t value, unsigned fat_index = 0);
// Sets or clears the cluster's bit in every bitmap.
void set_allocated(ExfatImage& image, uint32_t cluster, bool allocated);
// Appends 32-byte entries to the root directory (in cluster 2, which must have room).
void append_root_entries(ExfatImage& image, std::span<const uint8_t> entries);

struct FileSetSpec {
  std::u16string name = u"clip.braw";
  uint16_t attributes = 0x20;
  uint8_t flags = 3;  // AllocationPossible | NoFatChain
  uint32_t first_cluster = 0;
  uint64_t valid_data_length = 0;
  uint64_t data_length = 0;
  bool deleted = false;       // every InUse bit cleared, the checksum of the in-use set kept
  size_t extra_secondaries = 0;
};

// A File entry set with a correct SetChecksum.
std::vector<uint8_t> file_entry_set(const FileSetSpec& spec);
// Recomputes the SetChecksum of the set (as in-use) in place.
void refresh_set_checksum(std::span<uint8_t> set);

// MBR: entry n (1-4) and the boot signature.
void write_mbr_entry(std::vector<uint8_t>& disk, int n, uint8_t type, uint32_t first_sector,
                     uint32_t sector_count);

struct GptEntrySpec {
  uint64_t first_lba = 0;
  uint64_t last_lba = 0;
  bool used = true;
};

struct GptSpec {
  uint64_t sector_size = 512;
  uint32_t header_size = 92;
  uint64_t array_lba = 2;
  uint32_t entry_count = 128;
  uint32_t entry_size = 128;
  std::vector<GptEntrySpec> entries;
};

// Writes the header at LBA 1 and the array at `array_lba`, both CRCs correct. `disk` must
// hold them.
void write_gpt(std::vector<uint8_t>& disk, const GptSpec& spec);
// Recomputes the header CRC after a header field was changed.
void refresh_gpt_header_crc(std::vector<uint8_t>& disk, uint64_t sector_size);
// The backup GPT as partitioning tools write it, from the primary that write_gpt wrote: the
// array again just before the disk's last sector, and a header in the last sector naming it.
void write_backup_gpt(std::vector<uint8_t>& disk, const GptSpec& spec);

}  // namespace exfat_test

namespace exfat_test {

// A folder tree laid out on a volume of make_exfat_image: folders and files are declared first,
// then layout() sizes every folder from its entries, hands out clusters upward from the first
// free one (folders contiguous; a fragmented file every second cluster), writes the FAT chains,
// the bitmap and the entry sets, and applies the deletions. Tests then break what they need
// through the node's clusters.
class ExfatTree {
 public:
  struct Node {
    std::u16string name;
    bool folder = false;
    int parent = -1;  // -1: the root
    bool deleted = false;      // InUse bits cleared; the data's FAT entries and bitmap bits cleared
    bool no_fat_chain = true;  // contiguous, flagged NoFatChain; false: a FAT chain
    bool fragmented = false;   // with a FAT chain: one free cluster between two of the file's
    uint64_t data_length = 0;  // files; folders take their laid-out size unless set
    std::optional<uint32_t> first_cluster;  // stands in for the laid-out one
    int same_data_as = -1;                  // takes that node's first cluster instead
    std::optional<uint64_t> recorded_length;  // the DataLength written, when it differs
    std::vector<uint8_t> head;               // the file's first bytes (the rest is zero)
    // Filled by layout():
    std::vector<uint32_t> clusters;
  };

  explicit ExfatTree(ExfatImage& image) : image_(image) {}
  // Returns the node's number; `parent` -1 is the root.
  int folder(int parent, std::u16string name);
  int file(int parent, std::u16string name, uint64_t length);
  Node& node(int n) { return nodes_.at(static_cast<size_t>(n)); }
  void layout();
  uint32_t first_free_cluster() const { return next_free_; }

 private:
  uint32_t take(uint64_t count, bool spaced);
  ExfatImage& image_;
  std::vector<Node> nodes_;
  uint32_t next_free_ = 0;
};

}  // namespace exfat_test
