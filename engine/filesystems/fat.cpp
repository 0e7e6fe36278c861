/*
 * Recognises a FAT12, FAT16 or FAT32 volume and turns its directories into lists of live and
 * deleted entries. open_volume checks the boot sector, or its copy, through parse_boot_sector and
 * loads the allocation table. The geometry and table then go to the directory readers, which ask
 * table_entry where a chain leads next. The bytes they gather, cut at the end marker, go to
 * parse_entries, which joins long-name parts to the short entry behind them. Nothing is kept
 * between calls, so the caller must pass a geometry and a table of the same volume.
 */
#include "engine/filesystems/fat.h"

#include <array>
#include <cstdio>

#include "common/bounded.h"
#include "common/json.h"
#include "engine/filesystems/utf16_names.h"

namespace fat {

namespace {

using bounded::le16;
using bounded::le32;
using common::Error;
using common::Result;

constexpr size_t kBootSectorBytes = 512;
constexpr uint8_t kLongNameAttributes = 0x0F;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kDeletedMark = 0xE5;
constexpr uint8_t kLastLongEntry = 0x40;

// Clearing the lowest set bit leaves zero only for a power of two: 512 & 511 is 0, but 768 & 767
// is 512. Zero would pass that test too, so `low` must be at least 1.
bool power_of_two_between(uint64_t v, uint64_t low, uint64_t high) {
  return v >= low && v <= high && (v & (v - 1)) == 0;
}

// Whether 32 bytes look like a live entry of a directory: used to follow a cleared chain only
// while the next cluster still holds directory entries rather than file data.
bool plausible_entry(std::span<const uint8_t> e) {
  // At least one common attribute bit is required and the label bit 0x08 forbidden: 0x20 passes,
  // while 0x00 and the long-name value 0x0F fail.
  constexpr uint8_t kUsual = 0x01 | 0x02 | 0x04 | 0x10 | 0x20;
  return e[0] != 0x00 && (e[11] & kUsual) != 0 && (e[11] & kVolumeLabel) == 0;
}

Error directory_error(std::string_view text) { return Error(std::string(text), common::ErrorKind::invalid_data); }

// The pending long-name run while a directory's entries are parsed.
struct LongNameRun {
  // The disk stores the last part of a name first, so name() walks this list backwards.
  std::vector<std::array<uint16_t, 13>> parts;  // in on-disk order, at most kMaxLongNameEntries
  // Set when a run has more parts than allowed; parse_entries then falls back to the short name.
  bool overlong = false;
  bool deleted = false;
  std::optional<uint8_t> checksum;

  bool pending() const { return overlong || !parts.empty(); }
  void clear() { *this = {}; }
  // Adds one long-name entry, starting a new run where needed. A live run starts at the entry with
  // bit 0x40 in its sequence byte. Deletion overwrites that byte with 0xE5, so a deleted run
  // starts wherever no deleted run is pending. The checksum is taken from the entry that starts
  // the run.
  void append(std::span<const uint8_t> e, bool entry_deleted) {
    if ((entry_deleted && !(pending() && deleted)) || (!entry_deleted && (e[0] & kLastLongEntry))) {
      clear();
      checksum = e[13];
    }
    deleted = entry_deleted;
    if (parts.size() >= kMaxLongNameEntries) {
      overlong = true;
      return;
    }
    std::array<uint16_t, 13> units{};
    // The 13 units lie in three groups of 5, 6 and 2, around the attribute, type and checksum
    // bytes (11-13) and the cluster field (26-27).
    constexpr std::array<size_t, 13> kAt = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (size_t k = 0; k < kAt.size(); ++k) units[k] = le16(e, kAt[k]);
    parts.push_back(units);
  }
  // The name the run spells, or nothing when it is empty or not UTF-16.
  std::optional<std::string> name() const {
    std::vector<uint16_t> units;
    bool cut = false;
    for (auto part = parts.rbegin(); part != parts.rend() && !cut; ++part) {
      for (uint16_t u : *part) {
        // 0x0000 ends the name and 0xFFFF pads the rest of its last part, so either one stops both
        // loops.
        cut = u == 0x0000 || u == 0xFFFF;
        if (cut) break;
        units.push_back(u);
      }
    }
    // A long name with a bad unit gives way to the short name, which is whole.
    utf16_names::DecodedName text = utf16_names::decode(units, utf16_names::Nul::kept);
    if (text.units_replaced != 0 || text.text.empty()) return std::nullopt;
    return std::move(text.text);
  }
};

}  // namespace

std::string_view filesystem_name(Kind kind) {
  return kind == Kind::fat12 ? "fat12" : kind == Kind::fat16 ? "fat16" : "fat32";
}

std::optional<Geometry> parse_boot_sector(std::span<const uint8_t> b, uint64_t volume_offset,
                                          uint64_t source_length) {
  // `volume_offset` is where the volume begins, not where these bytes were read; for a backup copy
  // the two differ. An empty result means that some rule failed, without saying which.
  if (b.size() < kBootSectorBytes) return std::nullopt;
  if (b[0] != 0xE9 && b[0] != 0xEB) return std::nullopt;
  const std::string_view oem(reinterpret_cast<const char*>(b.data()) + 3, 8);
  // NTFS and exFAT boot sectors share the jump byte and the end signature with FAT, so they are
  // turned away by name.
  if (oem == "NTFS    " || oem == "EXFAT   ") return std::nullopt;
  Geometry g;
  g.volume_offset_bytes = volume_offset;
  g.bytes_per_sector = le16(b, 11);
  if (!power_of_two_between(g.bytes_per_sector, 512, 4096)) return std::nullopt;
  g.sectors_per_cluster = b[13];
  if (!power_of_two_between(g.sectors_per_cluster, 1, 128)) return std::nullopt;
  g.reserved_sectors = le16(b, 14);
  if (g.reserved_sectors == 0) return std::nullopt;
  g.number_of_fats = b[16];
  if (g.number_of_fats != 1 && g.number_of_fats != 2) return std::nullopt;
  g.root_entry_count = le16(b, 17);
  const uint16_t total16 = le16(b, 19);
  const uint16_t per_fat16 = le16(b, 22);
  // Zero in a 16-bit field means that the 32-bit one holds the value; the same goes for the FAT
  // size below.
  g.total_sectors = total16 != 0 ? total16 : le32(b, 32);
  g.sectors_per_fat = per_fat16 != 0 ? per_fat16 : le32(b, 36);
  if (b[510] != 0x55 || b[511] != 0xAA) return std::nullopt;
  if (g.total_sectors == 0 || g.sectors_per_fat == 0) return std::nullopt;

  // All fields are at most 32 bits wide and the sector at most 4096 bytes, so the sums below
  // stay far below 2^64; only the probe offset can push an end past it.
  const uint64_t root_sectors = (g.root_entry_count * 32 + g.bytes_per_sector - 1) / g.bytes_per_sector;
  // Data starts after the reserved sectors, the FATs and the fixed root. A floppy with 1 reserved
  // sector, two FATs of 9 and 224 root entries (7168 bytes, 14 sectors) has its first data sector
  // at 1 + 18 + 14 = 33.
  g.first_data_sector = g.reserved_sectors + g.number_of_fats * g.sectors_per_fat + root_sectors;
  if (g.first_data_sector >= g.total_sectors) return std::nullopt;
  const uint64_t clusters = (g.total_sectors - g.first_data_sector) / g.sectors_per_cluster;
  // A cluster count in the FAT12 range must come with a 16-bit FAT size, otherwise the fields
  // contradict each other.
  if (clusters == 0 || (clusters < kMinClusters && per_fat16 == 0)) return std::nullopt;
  g.cluster_count = static_cast<uint32_t>(clusters);  // total sectors are 32-bit
  // The cluster count decides the kind, not the type text in the sector. Between the two limits,
  // the 16-bit FAT size field tells FAT16 from a small FAT32.
  g.kind = clusters < kMinClusters                            ? Kind::fat12
           : per_fat16 != 0 && clusters < kMinFat32Clusters ? Kind::fat16
                                                              : Kind::fat32;
  // FAT12 entries take a byte and a half, rounded up: 2847 clusters need (2849 × 3 + 1) / 2 = 4274
  // bytes, which 9 sectors of 512 hold. The 2 added are the reserved entries 0 and 1.
  g.fat_bytes_needed = g.kind == Kind::fat12 ? ((clusters + 2) * 3 + 1) / 2
                                             : (clusters + 2) * (g.kind == Kind::fat16 ? 2 : 4);
  if (g.sectors_per_fat * g.bytes_per_sector < g.fat_bytes_needed || g.fat_bytes_needed > kMaxFatBytes)
    return std::nullopt;
  g.volume_bytes = g.total_sectors * g.bytes_per_sector;
  const auto end = bounded::checked_add(volume_offset, g.volume_bytes);
  if (!end) return std::nullopt;
  // A volume that runs past the source is accepted and the missing bytes counted, so a truncated
  // image can still be read.
  g.bytes_past_source_end = *end > source_length ? *end - source_length : 0;

  g.cluster_size_bytes = g.bytes_per_sector * g.sectors_per_cluster;
  // Not checked here; read_chain_directory refuses a first cluster outside the data region.
  g.root_cluster = g.kind == Kind::fat32 ? le32(b, 44) : 0;
  g.fat_offset_bytes = volume_offset + g.reserved_sectors * g.bytes_per_sector;
  g.root_offset_bytes = volume_offset + (g.reserved_sectors + g.number_of_fats * g.sectors_per_fat) * g.bytes_per_sector;
  g.root_length_bytes = g.root_entry_count * 32;
  g.data_offset_bytes = volume_offset + g.first_data_sector * g.bytes_per_sector;
  // Counts whole clusters only, so sectors at the end that do not fill a cluster lie outside.
  g.data_end_bytes = g.data_offset_bytes + clusters * g.cluster_size_bytes;
  return g;
}

// An empty optional means that no usable FAT volume starts here; an error means that the main boot
// sector or the table could not be read.
Result<std::optional<Volume>> open_volume(const source::ReadAt& source, uint64_t volume_offset) {
  if (!bounded::fits(volume_offset, kBootSectorBytes, source.len())) return std::optional<Volume>();
  std::array<uint8_t, kBootSectorBytes> sector{};
  if (auto read = source.read_exact_at(volume_offset, sector); !read)
    return std::move(read).error().context("reading FAT boot sector at byte " + std::to_string(volume_offset));
  auto geometry = parse_boot_sector(sector, volume_offset, source.len());
  bool backup = false;
  // Looks at byte 3072 for 512-byte sectors and at 24,576 for 4096-byte ones, and stops at the
  // first copy accepted.
  for (uint64_t bps = 512; !geometry && bps <= 4096; bps *= 2) {
    // FAT32 keeps a copy of its boot sector at sector 6; with the main one gone its sector
    // size is unknown, so each is tried and the copy must agree with the place it was found.
    const auto at = bounded::checked_add(volume_offset, 6 * bps);
    if (!at || !bounded::fits(*at, kBootSectorBytes, source.len())) break;
    if (!source.read_exact_at(*at, sector)) continue;
    auto copy = parse_boot_sector(sector, volume_offset, source.len());
    // Besides agreeing on the sector size, the copy must be FAT32 and name sector 6 as the
    // backup's place in its field at byte 50.
    if (copy && copy->kind == Kind::fat32 && copy->bytes_per_sector == bps && le16(sector, 50) == 6) {
      geometry = copy;
      backup = true;
    }
  }
  if (!geometry) return std::optional<Volume>();
  // Missing file data is tolerated, but the table must lie wholly within the source, since every
  // chain is followed through it.
  if (!bounded::fits(geometry->fat_offset_bytes, geometry->fat_bytes_needed, source.len()))
    return std::optional<Volume>();
  Volume volume{*geometry, {}, backup};
  // Loads the first FAT only; a second one is neither read nor compared.
  volume.table = TRY(bounded::read_region(source, geometry->fat_offset_bytes, geometry->fat_bytes_needed,
                                          kMaxFatBytes, "file allocation table"));
  return std::optional<Volume>(std::move(volume));
}

// Looks only at the end signature and the type text, at byte 54 for FAT12 and FAT16 and at 82 for
// FAT32. parse_boot_sector does not use that text, so the two can disagree. A failed read counts
// as no.
bool names_fat_type(const source::ReadAt& source, uint64_t volume_offset) {
  std::array<uint8_t, kBootSectorBytes> sector{};
  if (!bounded::fits(volume_offset, kBootSectorBytes, source.len()) || !source.read_exact_at(volume_offset, sector))
    return false;
  const auto text = [&](size_t at) { return std::string_view(reinterpret_cast<const char*>(sector.data()) + at, 8); };
  return sector[510] == 0x55 && sector[511] == 0xAA &&
         (text(54) == "FAT12   " || text(54) == "FAT16   " || text(82) == "FAT32   ");
}

bool in_data_region(const Geometry& g, uint64_t cluster) {
  return cluster >= 2 && cluster <= uint64_t{g.cluster_count} + 1;
}

// The cluster must be 2 or more, or the subtraction wraps. There is no check here; callers test
// in_data_region first.
uint64_t cluster_offset(const Geometry& g, uint32_t cluster) {
  return g.data_offset_bytes + (uint64_t{cluster} - 2) * g.cluster_size_bytes;
}

// Classifies a cluster's table entry and keeps its raw value. An empty result means that the table
// is too short to hold the entry.
std::optional<TableEntry> table_entry(const Geometry& g, std::span<const uint8_t> table, uint32_t cluster) {
  if (g.kind == Kind::fat12) {
    // Two entries share three bytes: an even cluster the low 12 bits of the word at 1.5 × n,
    // an odd one the high 12.
    const uint64_t at = uint64_t{cluster} * 3 / 2;
    // Clusters 4 and 5 share bytes 6-8. If these hold 34 12 56, cluster 4 reads the word 0x1234
    // and keeps 0x234, and cluster 5 reads 0x5612 and keeps 0x561.
    if (!bounded::fits(at, 2, table.size())) return std::nullopt;
    const uint32_t word = le16(table, static_cast<size_t>(at));
    const uint32_t v = (cluster & 1) ? word >> 4 : word & 0x0FFF;
    if (v == 0) return TableEntry{Link::free, v};
    if (v == 1) return TableEntry{Link::reserved, v};
    if (v == 0x0FF7) return TableEntry{Link::bad, v};
    if (v >= 0x0FF8) return TableEntry{Link::end, v};
    return TableEntry{Link::next, v};
  }
  if (g.kind == Kind::fat16) {
    const uint64_t at = uint64_t{cluster} * 2;
    if (!bounded::fits(at, 2, table.size())) return std::nullopt;
    const uint32_t v = le16(table, static_cast<size_t>(at));
    if (v == 0) return TableEntry{Link::free, v};
    if (v == 1) return TableEntry{Link::reserved, v};
    if (v == 0xFFF7) return TableEntry{Link::bad, v};
    if (v >= 0xFFF8) return TableEntry{Link::end, v};
    return TableEntry{Link::next, v};
  }
  const uint64_t at = uint64_t{cluster} * 4;
  if (!bounded::fits(at, 4, table.size())) return std::nullopt;
  // FAT32 entries use 28 bits; the top four are reserved and must not affect the comparisons.
  const uint32_t v = le32(table, static_cast<size_t>(at)) & 0x0FFFFFFF;
  if (v == 0) return TableEntry{Link::free, v};
  if (v == 1) return TableEntry{Link::reserved, v};
  if (v == 0x0FFFFFF7) return TableEntry{Link::bad, v};
  if (v >= 0x0FFFFFF8) return TableEntry{Link::end, v};
  return TableEntry{Link::next, v};
}

// Reads a directory cluster by cluster until its end marker or the end of its chain. A live one
// follows the table; a deleted one, whose links are gone, is assumed to run on through
// neighbouring free clusters. On failure `issue` is set and the bytes gathered before it are kept.
DirectoryRead read_chain_directory(const source::ReadAt& source, const Geometry& g, std::span<const uint8_t> table,
                                   uint32_t first_cluster, uint64_t limit_bytes, bool deleted) {
  DirectoryRead out;
  const auto fail = [&](Error error) {
    out.issue = std::move(error);
    return std::move(out);
  };
  if (!in_data_region(g, first_cluster)) return fail(directory_error(kDirectoryOutsideData));
  const auto is_free = [&](uint64_t cluster) {
    const auto e = table_entry(g, table, static_cast<uint32_t>(cluster));
    return e && e->link == Link::free;
  };
  // A first cluster that is in use again holds another file's data, so nothing is read and only
  // the reuse is reported.
  if (deleted && !is_free(first_cluster)) {
    out.first_cluster_reused = true;
    return out;
  }
  bounded::ChainGuard seen;
  std::vector<uint8_t> cluster_bytes(static_cast<size_t>(g.cluster_size_bytes));
  uint32_t cluster = first_cluster;
  // Turns false once a cluster is reached by guessing the next one instead of by a link, and is
  // stored with each piece so that callers can tell them apart.
  bool owned = true;
  bool have_bytes = false;  // the cluster was read already (peeked at after a cleared entry)
  while (true) {
    if (!seen.visit(cluster)) return fail(directory_error(kDirectoryCycle));
    // Tested before the read, so the result never grows past the limit.
    if (out.bytes.size() + g.cluster_size_bytes > limit_bytes) return fail(directory_error(kDirectoryTooLarge));
    const uint64_t at = cluster_offset(g, cluster);
    if (!have_bytes) {
      if (auto read = source.read_exact_at(at, cluster_bytes); !read)
        return fail(std::move(read).error().context("reading FAT directory cluster " + std::to_string(cluster) +
                                                    " at byte " + std::to_string(at)));
    }
    have_bytes = false;
    // Ties a position in `out.bytes` to its cluster. With 4096-byte clusters the second piece
    // starts at 4096, so an entry at 4160 is byte 64 of that piece's cluster.
    out.pieces.push_back({out.bytes.size(), cluster, owned});
    for (size_t k = 0; k < cluster_bytes.size(); k += kEntryBytes) {
      if (cluster_bytes[k] == 0x00) {
        out.bytes.insert(out.bytes.end(), cluster_bytes.begin(), cluster_bytes.begin() + static_cast<std::ptrdiff_t>(k));
        return out;
      }
    }
    out.bytes.insert(out.bytes.end(), cluster_bytes.begin(), cluster_bytes.end());

    const auto entry = table_entry(g, table, cluster);
    if (!entry) return fail(directory_error(kEntryOutsideTable));
    const Link link = deleted ? Link::free : entry->link;
    switch (link) {
      // A bad or reserved link ends the directory like a normal end mark, without an issue.
      case Link::end:
      case Link::bad:
      case Link::reserved:
        return out;
      case Link::free: {
        // Records where a live chain ran into a cleared entry. Only the first such place is kept,
        // since `owned` is false from then on.
        if (!deleted && owned && !out.chain_break) out.chain_break = cluster;
        // A deleted folder's chain is cleared: its clusters are most often still in a row. A
        // next cluster that the table gives to another chain holds someone else's bytes.
        const uint64_t next = uint64_t{cluster} + 1;
        if (!in_data_region(g, next) || !is_free(next)) return out;
        const uint64_t next_at = cluster_offset(g, static_cast<uint32_t>(next));
        // The buffer can be overwritten because the current cluster was already appended to
        // `out.bytes`. `have_bytes` then spares the next pass a second read.
        if (auto read = source.read_exact_at(next_at, cluster_bytes); !read)
          return fail(std::move(read).error().context("reading FAT directory cluster " + std::to_string(next) +
                                                      " at byte " + std::to_string(next_at)));
        // The first entry of the candidate decides; if it does not look like a directory entry,
        // the directory ends here without an issue.
        if (!plausible_entry(std::span<const uint8_t>(cluster_bytes).first(kEntryBytes))) return out;
        cluster = static_cast<uint32_t>(next);
        owned = false;
        have_bytes = true;
        break;
      }
      case Link::next:
        if (!in_data_region(g, entry->next)) return fail(directory_error(kDirectoryOutsideData));
        cluster = entry->next;
        break;
    }
  }
}

// On FAT32 the root is an ordinary cluster chain. On FAT12 and FAT16 it is a fixed region before
// the data, where `limit_bytes` plays no part.
DirectoryRead read_root_directory(const source::ReadAt& source, const Geometry& g, std::span<const uint8_t> table,
                                  uint64_t limit_bytes) {
  if (g.kind == Kind::fat32) return read_chain_directory(source, g, table, g.root_cluster, limit_bytes);
  DirectoryRead out;
  // At most 65,535 entries of 32 bytes: the fixed region is always below 2 MiB.
  auto bytes = bounded::read_region(source, g.root_offset_bytes, g.root_length_bytes, kMaxDirectoryBytes,
                                    "FAT16 root directory");
  if (!bytes) {
    out.issue = std::move(bytes).error();
    return out;
  }
  for (size_t k = 0; k + kEntryBytes <= bytes->size(); k += kEntryBytes) {
    if ((*bytes)[k] == 0x00) {
      bytes->resize(k);
      break;
    }
  }
  out.bytes = std::move(*bytes);
  return out;
}

// Walks the 32-byte slots in order, holding long-name parts until the short entry that follows
// them. Any other entry clears the run, so that a name never attaches to the wrong file. A
// folder's `.` and `..` entries are returned like the rest.
std::vector<Entry> parse_entries(std::span<const uint8_t> directory) {
  std::vector<Entry> out;
  LongNameRun run;
  for (size_t k = 0; k + kEntryBytes <= directory.size(); k += kEntryBytes) {
    const auto e = directory.subspan(k, kEntryBytes);
    if (e[0] == 0x00) break;
    const bool deleted = e[0] == kDeletedMark;
    const uint8_t attributes = e[11];
    // Must come before the label test: 0x0F includes the label bit 0x08, so long-name entries
    // would otherwise be dropped as labels.
    if ((attributes & 0x3F) == kLongNameAttributes) {
      run.append(e, deleted);
      continue;
    }
    if (attributes & kVolumeLabel) {
      run.clear();
      continue;
    }
    Entry entry;
    // A byte offset into `directory`; together with the pieces of a DirectoryRead it leads back to
    // the cluster on disk.
    entry.at = k;
    entry.deleted = deleted;
    entry.directory = (attributes & kDirectory) != 0;
    entry.attributes = attributes;
    // The high half is at byte 20 and the low half at 26: 0x0001 and 0x0002 give cluster 65,538.
    entry.first_cluster = uint32_t{le16(e, 20)} << 16 | le16(e, 26);
    entry.size = le32(e, 28);
    entry.created = dos_timestamp(le16(e, 16), le16(e, 14));
    entry.modified = dos_timestamp(le16(e, 24), le16(e, 22));
    std::optional<std::string> long_name;
    if (run.pending() && !run.overlong) {
      // A live run must carry the checksum of this short name, or it was left behind by another
      // entry. For a deleted entry the name's first byte is overwritten, so the checksum cannot be
      // recomputed and the run is accepted untested.
      const bool accepted = deleted || (run.checksum && *run.checksum == short_name_checksum(e.first(11)));
      if (accepted) long_name = run.name();
    }
    run.clear();
    entry.name = long_name ? std::move(*long_name) : short_name(e, deleted);
    // A name holding "/" is kept: the catalog writes the character so that the tree keeps its
    // shape and marks the folder.
    if (entry.name.empty() || entry.name.find('\0') != std::string::npos) continue;
    out.push_back(std::move(entry));
  }
  return out;
}

// Builds the name from the 8 base and 3 extension bytes without their padding: `README  TXT`
// becomes `README.TXT`, or `readme.txt` when byte 12 is 0x18.
std::string short_name(std::span<const uint8_t> e, bool deleted) {
  // Byte 12 holds the case of a name that fits 8.3 in lower case (0x08 the base name, 0x10 the
  // extension): the name is shown as the system that wrote it shows it.
  const uint8_t case_flags = e.size() > 12 ? e[12] : 0;
  const auto part = [&](size_t from, size_t count, bool first_is_name) {
    const bool lower = (case_flags & (first_is_name ? 0x08 : 0x10)) != 0;
    size_t length = count;
    while (length > 0 && e[from + length - 1] == ' ') --length;
    std::string text;
    for (size_t k = 0; k < length; ++k) {
      uint8_t byte = e[from + k];
      // 0xE5 as a first byte marks deletion, so a name that really begins with it is stored with
      // 0x05 instead.
      if (byte == 0x05) byte = 0xE5;
      if (first_is_name && k == 0 && deleted) {
        // Deletion destroyed the first character, so a question mark holds its place.
        text.push_back('?');
        continue;
      }
      if (lower && byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte - 'A' + 'a');
      json::append_utf8(text, byte);
    }
    return text;
  };
  std::string name = part(0, 8, true);
  const std::string extension = part(8, 3, false);
  if (!extension.empty()) name += "." + extension;
  return name;
}

// Rotates the 8-bit sum right by one bit, then adds the next of the 11 raw name bytes: a sum of 1
// and 0x41 give 0xC1. It works on the padded bytes as stored, not on the text from short_name.
uint8_t short_name_checksum(std::span<const uint8_t> name) {
  uint8_t sum = 0;
  for (size_t k = 0; k < 11 && k < name.size(); ++k)
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[k]);
  return sum;
}

// Unpacks year, month and day from 7, 4 and 5 bits, and the time from 5, 6 and 5: 0x5A21 and
// 0x6C20 give 2025-01-01T13:33:00. Seconds are stored halved. The text names no time zone, since
// the fields hold none.
std::optional<std::string> dos_timestamp(uint16_t date, uint16_t time) {
  const unsigned year = 1980 + (date >> 9);
  const unsigned month = (date >> 5) & 0x0F;
  const unsigned day = date & 0x1F;
  const unsigned hours = time >> 11;
  const unsigned minutes = (time >> 5) & 0x3F;
  const unsigned seconds = (time & 0x1F) * 2;
  // A date of zero means that no time was recorded; it and the out-of-range fields tested here
  // give no timestamp.
  if (date == 0 || day == 0 || month < 1 || month > 12 || hours > 23 || minutes > 59) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", year, month, day, hours, minutes, seconds);
  return std::string(text);
}

}  // namespace fat
