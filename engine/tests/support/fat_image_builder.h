// Byte-level builder of small FAT16 and FAT32 volumes for the cases the formatting tools will
// not make: exact cluster counts, odd OEM names, damaged chains, long-name runs that do not
// match their short entry. Every builder writes a sound structure; tests then break it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fat_test {

struct FatImageSpec {
  bool fat32 = false;  // FAT32 layout: 16-bit sectors per FAT 0, root in a cluster chain
  uint16_t bytes_per_sector = 512;
  uint8_t sectors_per_cluster = 1;
  uint16_t reserved_sectors = 4;
  uint8_t number_of_fats = 2;
  uint16_t root_entries = 64;  // FAT16 only
  uint32_t cluster_count = 4'085;
  std::string oem = "MSWIN4.1";
};

struct FatImage {
  std::vector<uint8_t> bytes;
  FatImageSpec spec;
  uint64_t sectors_per_fat = 0;
  uint64_t fat_offset = 0;      // the first table
  uint64_t root_offset = 0;     // FAT16: the fixed root region
  uint64_t data_offset = 0;     // cluster 2
  uint64_t cluster_size = 0;
  uint32_t root_cluster = 2;    // FAT32: the root's cluster (marked end of chain)
};

FatImage make_fat_image(const FatImageSpec& spec = {});

// Writes `value` as the entry of `cluster` in every table copy.
void set_fat(FatImage& image, uint32_t cluster, uint32_t value);
// The end-of-chain mark of the image's table width.
uint32_t end_of_chain(const FatImage& image);
uint64_t cluster_offset(const FatImage& image, uint32_t cluster);
// Links `clusters` in order in the table, the last one marked end of chain.
void link_chain(FatImage& image, const std::vector<uint32_t>& clusters);
// Writes `data` across `clusters` in order, one cluster after another (no table change).
void write_clusters(FatImage& image, const std::vector<uint32_t>& clusters, std::span<const uint8_t> data);
// Writes entries into the root directory (FAT16 region or FAT32 root cluster) from its start.
void write_root(FatImage& image, std::span<const uint8_t> entries);

// One 32-byte short entry; `name11` is the 8 + 3 name bytes exactly as stored.
std::vector<uint8_t> short_entry(std::string_view name11, uint8_t attributes, uint32_t first_cluster, uint32_t size,
                                 uint16_t date = 0x5A21, uint16_t time = 0x7BBD);
// The long-name entries of `name` in on-disk order (last logical entry first, flagged 0x40),
// carrying `checksum`.
std::vector<uint8_t> long_name_entries(std::u16string_view name, uint8_t checksum);
// Long-name entries with the right checksum followed by their short entry.
std::vector<uint8_t> named_entry(std::u16string_view name, std::string_view name11, uint8_t attributes,
                                 uint32_t first_cluster, uint32_t size);
// Marks every 32-byte entry of `entries` deleted (byte 0 = 0xE5).
void delete_entries(std::span<uint8_t> entries);
// "." and ".." of a folder.
std::vector<uint8_t> dot_entries(uint32_t self, uint32_t parent);
// Appends `b` to `a`.
void append(std::vector<uint8_t>& a, std::span<const uint8_t> b);

}  // namespace fat_test
