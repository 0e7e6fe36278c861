// FAT12, FAT16 and FAT32 volumes: the boot sector and the geometry derived from it, the first
// file allocation table held in memory, directories read through their cluster chains
// (continuing into the physically next cluster where a deleted folder's chain was cleared),
// 32-byte directory entries with their long names, 8.3 short names and FAT dates.
//
// Everything goes through `source::ReadAt`; nothing is written. The table is at most 512 MiB
// and a directory at most 64 MiB, so every structure has a fixed upper size. Records are plain values owned by the
// caller; byte offsets are absolute offsets in the source.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace fat {

inline constexpr uint64_t kMinClusters = 4'085;         // fewer: FAT12
inline constexpr uint64_t kMinFat32Clusters = 65'525;
inline constexpr uint64_t kMaxFatBytes = 536'870'912;    // 512 MiB of the first table
inline constexpr uint64_t kMaxDirectoryBytes = 67'108'864;  // 64 MiB per directory
inline constexpr size_t kEntryBytes = 32;
// A long name holds at most 255 code units, 20 entries of 13; a longer run is damage.
inline constexpr size_t kMaxLongNameEntries = 20;

inline constexpr std::string_view kDirectoryOutsideData = "directory cluster outside the data region";
inline constexpr std::string_view kDirectoryCycle = "cycle in FAT directory chain";
inline constexpr std::string_view kDirectoryTooLarge = "directory exceeds the bounded 64 MiB parser limit";
inline constexpr std::string_view kEntryOutsideTable = "FAT entry outside the table";

enum class Kind { fat12, fat16, fat32 };

// "fat12", "fat16" or "fat32": the file-system name of catalog records.
std::string_view filesystem_name(Kind kind);

// What the boot sector gives, with the derived layout. Every offset fits the source once a
// volume is accepted.
struct Geometry {
  Kind kind = Kind::fat16;
  uint64_t volume_offset_bytes = 0;
  uint64_t bytes_per_sector = 0;
  uint64_t sectors_per_cluster = 0;
  uint64_t cluster_size_bytes = 0;
  uint64_t reserved_sectors = 0;
  uint64_t number_of_fats = 0;
  uint64_t root_entry_count = 0;
  uint64_t total_sectors = 0;
  uint64_t sectors_per_fat = 0;
  uint64_t first_data_sector = 0;
  uint32_t cluster_count = 0;
  uint32_t root_cluster = 0;         // FAT32 only
  uint64_t fat_offset_bytes = 0;     // absolute start of the first table
  uint64_t fat_bytes_needed = 0;     // (cluster count + 2) entries
  uint64_t root_offset_bytes = 0;    // FAT16: the fixed root region
  uint64_t root_length_bytes = 0;
  uint64_t data_offset_bytes = 0;    // cluster 2
  uint64_t data_end_bytes = 0;       // end of the last cluster
  uint64_t volume_bytes = 0;         // total sectors × bytes per sector
  uint64_t bytes_past_source_end = 0;  // of a volume cut short by the end of the source
};

// The geometry of the 512-byte boot sector `sector` read at `volume_offset` of a source of
// `source_length` bytes, or nothing when a rule fails: the table's rules in order, then at
// least one cluster (fewer than 4,085 make FAT12, which keeps the 16-bit table size field), a
// table that holds every cluster's entry within 512 MiB, and a volume
// end that does not overflow. A volume longer than the source is accepted (a dump that stopped
// early is read as far as it goes) with the bytes it lacks in `bytes_past_source_end`. Pure.
std::optional<Geometry> parse_boot_sector(std::span<const uint8_t> sector, uint64_t volume_offset,
                                          uint64_t source_length);

// An accepted volume with the needed bytes of its first table.
struct Volume {
  Geometry geometry;
  std::vector<uint8_t> table;
  bool backup_boot_sector_used = false;  // the main one failed; FAT32's copy at sector 6 was taken
};

// Whether a FAT16 or FAT32 volume begins at `volume_offset`: nothing when it does not (a rule
// fails, the boot sector or the table passes the end of the source), an error only when the
// boot sector or the table cannot be read. When the main boot sector fails, FAT32's backup
// boot sector (sector 6, as the copy itself records) is taken if it holds.
common::Result<std::optional<Volume>> open_volume(const source::ReadAt& source, uint64_t volume_offset);

// Whether the 512 bytes at `volume_offset` end in the boot signature and name a FAT type
// ("FAT12   " or "FAT16   " at byte 54, "FAT32   " at byte 82). False when they cannot be read.
bool names_fat_type(const source::ReadAt& source, uint64_t volume_offset);

// Whether `cluster` lies in 2 to cluster count + 1.
bool in_data_region(const Geometry& geometry, uint64_t cluster);
// Absolute offset of a cluster in the data region (no overflow for an accepted volume).
uint64_t cluster_offset(const Geometry& geometry, uint32_t cluster);

enum class Link { free, reserved, bad, end, next };
struct TableEntry {
  Link link = Link::free;
  uint32_t next = 0;  // the raw value; the next cluster when `link` is next (not yet range-checked)
};
// The table entry of `cluster`, or nothing when it lies beyond the bytes read.
std::optional<TableEntry> table_entry(const Geometry& geometry, std::span<const uint8_t> table, uint32_t cluster);

// One cluster of a directory's bytes: where its bytes begin in `DirectoryRead::bytes` and
// whether the table names it as the folder's (`owned`) or the reader went on into it past a
// break, guessing from its entries that the folder goes on there.
struct DirectoryPiece {
  size_t byte_start = 0;
  uint32_t cluster = 0;
  bool owned = true;
};

// A directory's bytes cut at its first end entry, and what stopped the read early: the bytes
// gathered before a failure are kept (their entries are still listed) together with the issue.
struct DirectoryRead {
  std::vector<uint8_t> bytes;
  std::optional<common::Error> issue;
  std::vector<DirectoryPiece> pieces;  // in order
  // A live folder's chain that the table breaks (a free entry where a link or an end mark
  // belongs): the cluster whose entry is free.
  std::optional<uint32_t> chain_break;
  // A deleted folder's first cluster that the table gives to another chain: the folder no
  // longer owns it, so nothing is read.
  bool first_cluster_reused = false;
};

// Reads a directory through its chain from `first_cluster`. A cleared (free) table entry
// continues into the physically next cluster while that one is free in the table and begins
// with a plausible live entry, so a deleted folder is read as far as its clusters still look
// like a directory; a cluster that belongs to another chain is never read as this folder's.
// A `deleted` folder (its entry or an ancestor's deleted) follows no table links: deletion
// cleared its chain, so a link found there is another file's; its first cluster is read only
// while it is free. Failures: kDirectoryOutsideData, kDirectoryCycle, kDirectoryTooLarge (over
// `limit_bytes`), kEntryOutsideTable, a read error with "reading FAT directory cluster {} at
// byte {}" in front.
DirectoryRead read_chain_directory(const source::ReadAt& source, const Geometry& geometry,
                                   std::span<const uint8_t> table, uint32_t first_cluster,
                                   uint64_t limit_bytes = kMaxDirectoryBytes, bool deleted = false);

// The root directory: the fixed region on FAT16, the chain from the root cluster on FAT32.
DirectoryRead read_root_directory(const source::ReadAt& source, const Geometry& geometry,
                                  std::span<const uint8_t> table, uint64_t limit_bytes = kMaxDirectoryBytes);

// One parsed short entry with the name it carries.
struct Entry {
  size_t at = 0;     // the short entry's byte position in the directory's bytes
  std::string name;  // UTF-8
  bool deleted = false;
  bool directory = false;
  uint8_t attributes = 0;
  uint32_t first_cluster = 0;
  uint32_t size = 0;
  std::optional<std::string> created;
  std::optional<std::string> modified;
};

// The entries of a directory's bytes in order, up to the first end entry: long-name runs
// joined to their short entry when their checksum holds (or the short entry is deleted),
// volume labels skipped, entries whose name is empty or holds NUL dropped (a "/" is kept). Pure.
std::vector<Entry> parse_entries(std::span<const uint8_t> directory);

// One directory waiting in a breadth-first walk (first in, first out).
struct Queued {
  std::string path;  // "/" for the root
  bool root = false;
  uint32_t first_cluster = 0;  // unused for the root
  uint64_t depth = 0;          // root 0
  bool inside_deleted = false;  // this directory or an ancestor was a deleted entry
  bool own_deleted = false;     // its own entry was deleted
  bool separator_in_name = false;  // its own name holds "/" or "\"
};

// The 8.3 name of a 32-byte entry as ISO 8859-1 text, trailing blanks removed from both parts,
// 0x05 read as 0xE5, "?" for the first character of a deleted entry, "." before a nonempty
// extension, each part in lower case where the entry's case flags (byte 12) say so.
std::string short_name(std::span<const uint8_t> entry, bool deleted);

// The checksum of an 11-byte short name that long-name entries carry.
uint8_t short_name_checksum(std::span<const uint8_t> name);

// "YYYY-MM-DDTHH:MM:SS" without zone, or nothing for a zero date or day, a month outside 1-12,
// an hour above 23 or a minute above 59. Seconds are twice the stored count (up to 62).
std::optional<std::string> dos_timestamp(uint16_t date, uint16_t time);

}  // namespace fat
