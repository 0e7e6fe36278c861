// exFAT boot region, geometry and the root directory chain.
#include <algorithm>
#include <cstring>

#include "common/bounded.h"
#include "engine/filesystems/exfat.h"

namespace exfat {

using bounded::le16;
using bounded::le32;
using bounded::le64;
using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

constexpr uint64_t kBootSectorBytes = 512;
constexpr uint64_t kRootDirectoryLimitBytes = 64 * 1024 * 1024;
// The highest cluster index is the count plus 1, so this limit ends at 0xFFFFFFF6, just below the
// bad-cluster mark.
constexpr uint32_t kMaxClusterCount = 0xFFFFFFF5;
constexpr uint32_t kEndOfChain = 0xFFFFFFFF;
constexpr uint32_t kBadCluster = 0xFFFFFFF7;

Error overflow(std::string what) { return Error(std::move(what), ErrorKind::overflow); }

// Clusters are numbered from 2, so a count of 100 gives 2 to 101. The sum is done in 64 bits so
// that a large count cannot wrap.
bool in_heap(const VolumeGeometry& g, uint64_t cluster) {
  return cluster >= 2 && cluster <= uint64_t{g.cluster_count} + 1;
}

}  // namespace

// Picks the layout fields that the cluster and FAT readers need. The initialiser is positional, so
// its order must follow the declaration of VolumeGeometry.
VolumeGeometry geometry_of(const ParsedVolume& v) {
  return VolumeGeometry{v.volume_offset_bytes,
                        v.bytes_per_sector,
                        v.cluster_size_bytes,
                        v.cluster_heap_offset_bytes_absolute,
                        v.fat_offset_sectors,
                        v.fat_length_sectors,
                        v.cluster_count,
                        v.first_cluster_of_root_directory,
                        v.number_of_fats,
                        v.active_fat_index};
}

// One past the last byte of the heap. For an image that was cut short this can lie beyond the end
// of the source.
uint64_t heap_end_bytes(const ParsedVolume& v) {
  // The heap ends within the volume, whose end parse_volume checked against overflow.
  return v.cluster_heap_offset_bytes_absolute + v.cluster_size_bytes * v.cluster_count;
}

// Turns a cluster number into an absolute byte offset: with the heap at 1,048,576 and 4096-byte
// clusters, cluster 5 starts at 1,048,576 + 3 × 4096 = 1,060,864. The upper heap bound is not
// tested here, so callers check it with in_heap.
Result<uint64_t> cluster_offset(const VolumeGeometry& g, uint32_t cluster) {
  auto rel = bounded::checked_mul(uint64_t{cluster} - 2, g.cluster_size_bytes);
  auto abs = rel ? bounded::checked_add(g.cluster_heap_offset_bytes_absolute, *rel) : std::nullopt;
  // For clusters 0 and 1 the subtraction above wraps, and its result may still pass the checked
  // arithmetic; the separate test refuses them whatever came out.
  if (cluster < 2 || !abs) return overflow("exFAT cluster offset overflow");
  return *abs;
}

// Reads the 4-byte link of one cluster from the active FAT. With the FAT at sector 128, 64 sectors
// long, index 1 and 512-byte sectors, the table starts at byte 192 × 512 = 98,304 of the volume
// and the entry of cluster 5 at 98,324. An overflow at any step empties the steps after it and is
// reported once.
Result<uint32_t> read_fat_entry(const source::ReadAt& source, const VolumeGeometry& g, uint32_t cluster) {
  auto fat_sector = bounded::checked_add(
      g.fat_offset_sectors, uint64_t{g.active_fat_index} * g.fat_length_sectors);
  auto fat_start = fat_sector ? bounded::checked_mul(*fat_sector, g.bytes_per_sector) : std::nullopt;
  auto fat_abs = fat_start ? bounded::checked_add(g.volume_offset_bytes, *fat_start) : std::nullopt;
  auto entry = fat_abs ? bounded::checked_add(*fat_abs, uint64_t{cluster} * 4) : std::nullopt;
  if (!entry) return overflow("exFAT FAT entry offset overflow");
  auto bytes = TRY_CTX(bounded::read_region(source, *entry, 4, 4, "exFAT FAT entry"),
                       "reading the FAT entry of cluster " + std::to_string(cluster));
  return le32(bytes, 0);
}

// Sums the first 11 sectors of a boot region and compares the result with the twelfth. A region
// that does not fit in the source gives false, not an error; only a failed read is an error.
Result<bool> verify_boot_checksum(const source::ReadAt& source, uint64_t volume_offset,
                                  uint64_t bytes_per_sector) {
  const auto region_bytes = bounded::checked_mul(12, bytes_per_sector);
  if (!region_bytes || !bounded::fits(volume_offset, *region_bytes, source.len())) return false;
  const uint64_t region = *region_bytes;
  auto bytes = TRY(bounded::read_region(source, volume_offset, region, region, "exFAT boot region"));
  uint32_t sum = 0;
  for (uint64_t k = 0; k < 11 * bytes_per_sector; ++k) {
    // The volume flags (106-107) and the percentage in use (112) change while the volume is in
    // service, so the checksum leaves them out.
    if (k == 106 || k == 107 || k == 112) continue;
    // Rotates the sum right by one bit, then adds the byte: a sum of 1 and a byte of 3 give
    // 0x80000003.
    sum = ((sum & 1) ? 0x80000000u : 0) + (sum >> 1) + bytes[k];
  }
  // The twelfth sector repeats the sum in every 4-byte word, 128 times in a 512-byte sector, and a
  // single differing word fails the region.
  for (uint64_t k = 11 * bytes_per_sector; k < region; k += 4) {
    if (le32(bytes, k) != sum) return false;
  }
  return true;
}

// Joins the root directory's clusters in chain order, up to but without the first entry of type
// 0x00. On an error the bytes gathered so far are not returned.
Result<std::vector<uint8_t>> read_root_directory_bytes(const source::ReadAt& source,
                                                       const VolumeGeometry& g) {
  uint32_t cluster = g.first_cluster_of_root_directory;
  if (!in_heap(g, cluster)) {
    return Error("exFAT cluster index " + std::to_string(cluster) + " is outside the cluster heap",
                 ErrorKind::invalid_data);
  }
  std::vector<uint8_t> out;
  bounded::ChainGuard guard;
  uint64_t total = 0;
  while (true) {
    // The guard refuses a cluster it has seen before; without it a looped chain would be read
    // again and again until the size limit.
    if (!guard.visit(cluster)) {
      return Error("cycle in exFAT root directory cluster chain", ErrorKind::invalid_data);
    }
    // Counted before the read, so a cluster that would pass the limit is never loaded.
    total += g.cluster_size_bytes;
    if (total > kRootDirectoryLimitBytes) {
      return Error("exFAT root directory exceeds the bounded 64 MiB parser limit", ErrorKind::invalid_data);
    }
    const uint64_t offset = TRY(cluster_offset(g, cluster));
    auto bytes = TRY_CTX(bounded::read_region(source, offset, g.cluster_size_bytes, kRootDirectoryLimitBytes,
                                              "exFAT cluster"),
                         "reading exFAT root directory cluster " + std::to_string(cluster));
    // The end marker is looked for before the FAT is asked for a next cluster, so a damaged link
    // after the directory's end does no harm.
    for (size_t e = 0; e + 32 <= bytes.size(); e += 32) {
      if (bytes[e] == 0x00) {
        out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(e));
        return out;
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    const uint32_t next = TRY(read_fat_entry(source, g, cluster));
    if (next == kEndOfChain) return out;
    // A link of 0, which marks a free cluster, also falls outside the heap and is refused here.
    if (!in_heap(g, next) || next == kBadCluster) {
      return Error("invalid cluster in exFAT root directory FAT chain", ErrorKind::invalid_data);
    }
    cluster = next;
  }
}

namespace {

// The geometry one boot sector gives, checked field by field; `why` when a rule fails.
struct BootGeometry {
  uint64_t partition_offset = 0;
  // Length and offsets, here and below, count sectors from the start of the volume, not bytes.
  uint64_t volume_length = 0;
  uint32_t fat_offset = 0;
  uint32_t fat_length = 0;
  uint32_t heap_offset = 0;
  uint32_t cluster_count = 0;
  uint32_t root_cluster = 0;
  uint16_t volume_flags = 0;
  uint8_t bps_shift = 0;
  uint8_t spc_shift = 0;
  uint8_t number_of_fats = 0;
  uint8_t percent_in_use = 0;
  // From here on the values are derived, and stay zero until the shifts above have passed their
  // range checks.
  uint64_t bytes_per_sector = 0;
  uint64_t sectors_per_cluster = 0;
  uint64_t cluster_size = 0;
  uint64_t volume_bytes = 0;
};

// Holds the verdict on one boot sector or region. At most one of `geometry` and `unchecked` is
// set, and `why` is filled whenever `geometry` is empty.
struct BootCheck {
  std::optional<BootGeometry> geometry;
  std::string why;        // set when there is no geometry
  bool named = false;     // the sector carries the exFAT name: a volume was meant to be here
  std::optional<BootGeometry> unchecked;  // every rule holds but the region's checksum fails
};

// Needs at least 512 bytes. A broken rule comes back as a BootCheck with a reason; only arithmetic
// overflow is returned as an error.
Result<BootCheck> check_boot_sector(std::span<const uint8_t> boot) {
  BootCheck out;
  const auto no = [&](std::string why) {
    out.why = std::move(why);
    return out;
  };
  static constexpr uint8_t kJump[3] = {0xEB, 0x76, 0x90};
  // Tested before all other rules, so `named` is right even when a later one fails; probe_volume
  // uses it to decide whether a failure is worth reporting.
  out.named = std::memcmp(boot.data() + 3, "EXFAT   ", 8) == 0;
  if (!out.named) return no("no exFAT name in the boot sector");
  if (std::memcmp(boot.data(), kJump, 3) != 0) return no("boot sector jump instruction is not EB 76 90");
  // A FAT boot sector keeps its parameters in this range, so the rule also keeps the two layouts
  // apart.
  if (std::any_of(boot.begin() + 11, boot.begin() + 64, [](uint8_t b) { return b != 0; }))
    return no("boot sector bytes 11-63 are not zero");
  if (boot[510] != 0x55 || boot[511] != 0xAA) return no("boot sector signature missing");
  BootGeometry g;
  g.partition_offset = le64(boot, 64);
  g.volume_length = le64(boot, 72);
  g.fat_offset = le32(boot, 80);
  g.fat_length = le32(boot, 84);
  g.heap_offset = le32(boot, 88);
  g.cluster_count = le32(boot, 92);
  g.root_cluster = le32(boot, 96);
  g.volume_flags = le16(boot, 106);
  g.bps_shift = boot[108];
  g.spc_shift = boot[109];
  g.number_of_fats = boot[110];
  g.percent_in_use = boot[112];

  // Allows 512 to 4096 bytes per sector. It must come before the shifts and the subtraction below,
  // which rely on the range.
  if (g.bps_shift < 9 || g.bps_shift > 12) return no("bytes per sector shift out of range");
  // The two shifts together may reach 25, which limits a cluster to 32 MiB; with 4096-byte sectors
  // that leaves at most 8192 sectors per cluster.
  if (g.spc_shift > 25 - g.bps_shift) return no("sectors per cluster shift out of range");
  g.bytes_per_sector = uint64_t{1} << g.bps_shift;
  g.sectors_per_cluster = uint64_t{1} << g.spc_shift;
  g.cluster_size = TRY(bounded::mul_or(g.bytes_per_sector, g.sectors_per_cluster, "exFAT cluster size overflow"));
  // The main and backup boot regions take 12 sectors each, so the FAT cannot begin before sector
  // 24.
  if (g.volume_length == 0 || g.fat_offset < 24 || g.fat_length == 0) return no("volume or FAT layout out of range");
  if (g.root_cluster < 2 || uint64_t{g.root_cluster} > uint64_t{g.cluster_count} + 1)
    return no("root directory cluster outside the cluster heap");
  if (g.number_of_fats != 1 && g.number_of_fats != 2) return no("number of FATs is neither 1 nor 2");
  // One MiB in sectors: 2048 at shift 9, 256 at shift 12.
  if (g.volume_length < ((uint64_t{1} << 20) >> g.bps_shift)) return no("volume shorter than 1 MiB");
  if (g.cluster_count > kMaxClusterCount) return no("cluster count out of range");
  // Four bytes per cluster plus 8 for the two reserved entries, rounded up to sectors: 1000
  // clusters with 512-byte sectors need (4000 + 8 + 511) / 512 = 8.
  const uint64_t fat_needed = (uint64_t{g.cluster_count} * 4 + 8 + g.bytes_per_sector - 1) / g.bytes_per_sector;
  if (g.fat_length < fat_needed) return no("FAT too short for the cluster count");
  if (uint64_t{g.fat_offset} + uint64_t{g.fat_length} * g.number_of_fats > g.heap_offset)
    return no("FAT overlaps the cluster heap");
  const uint64_t heap_sectors =
      TRY(bounded::mul_or(g.cluster_count, g.sectors_per_cluster, "exFAT cluster heap size overflow"));
  const uint64_t heap_end = TRY(bounded::add_or(heap_sectors, g.heap_offset, "exFAT cluster heap end overflow"));
  if (g.volume_length < heap_end) return no("cluster heap passes the volume length");
  // The count must be exactly what fits, not merely small enough. With 1003 sectors after the heap
  // offset and 8 sectors per cluster it must be 125, and 3 sectors stay unused. The subtraction
  // cannot wrap, because the heap end was checked just above.
  const uint64_t fitting = std::min<uint64_t>((g.volume_length - g.heap_offset) >> g.spc_shift, kMaxClusterCount);
  if (fitting != g.cluster_count) return no("cluster count disagrees with the volume length");
  g.volume_bytes = TRY(bounded::mul_or(g.volume_length, g.bytes_per_sector, "exFAT volume byte size overflow"));
  out.geometry = g;
  return out;
}

// The boot sector at `at` checked, and the checksum of the 12-sector region it begins.
Result<BootCheck> check_boot_region(const source::ReadAt& source, uint64_t at) {
  if (!bounded::fits(at, kBootSectorBytes, source.len()))
    return BootCheck{std::nullopt, "boot sector past the end of the source", false};
  auto boot = TRY(bounded::read_region(source, at, kBootSectorBytes, kBootSectorBytes, "exFAT boot sector"));
  BootCheck check = TRY(check_boot_sector(boot));
  // Without a valid sector size the length of the region is unknown, so the checksum cannot be
  // tried.
  if (!check.geometry) return check;
  if (!TRY(verify_boot_checksum(source, at, check.geometry->bytes_per_sector))) {
    check.unchecked = std::move(check.geometry);
    // Moving out of an optional leaves it engaged; without the reset the failed geometry would
    // still look accepted.
    check.geometry.reset();
    check.why = "boot region checksum mismatch";
  }
  return check;
}

}  // namespace

// Tries one offset and reports a volume, a rejection with its reason, or nothing when the place
// does not look like exFAT. Layout comes from the main boot region, else from the backup, else
// from a main sector whose checksum alone failed.
Result<VolumeProbeOutcome> probe_volume(const source::ReadAt& source, uint64_t volume_offset,
                                        std::string_view discovery_method) {
  VolumeProbeOutcome outcome;
  if (!bounded::fits(volume_offset, kBootSectorBytes, source.len())) return outcome;
  BootCheck main = TRY(check_boot_region(source, volume_offset));
  std::optional<BootGeometry> chosen = main.geometry;
  if (!chosen) {
    // The backup boot region (sectors 12-23) is the main one's copy: a changed byte, a lost
    // sector 0 or a failed checksum of the main region leaves it whole. Its sector size is
    // not known when sector 0 is gone, so each possible one is tried; the copy must name it.
    for (uint8_t shift = 9; shift <= 12 && !chosen; ++shift) {
      // Twelve sectors on: byte 6144 for shift 9, 49,152 for shift 12.
      const auto at = bounded::checked_add(volume_offset, uint64_t{12} << shift);
      if (!at) break;
      auto backup = check_boot_region(source, *at);
      if (!backup) continue;  // the copy unreadable: the main region's failure stands
      // A copy found at 6144 must itself state shift 9; one that states another size does not
      // belong to a volume starting at this offset.
      if (backup->geometry && backup->geometry->bps_shift == shift) {
        chosen = backup->geometry;
        outcome.backup_boot_region_used = main.why;
      }
    }
    if (!chosen && main.unchecked) {
      // No sound copy: a main boot sector whose every field passes its rule still gives the
      // volume's layout; only its checksum, over bytes the layout does not depend on, failed.
      chosen = main.unchecked;
      outcome.main_boot_region_unchecked = true;
    }
    if (!chosen) {
      // Offsets without the exFAT name stay silent, so probing places that hold other data does
      // not fill the report with rejections.
      if (main.named) outcome.rejected = main.why;
      return outcome;
    }
  }
  const BootGeometry& g = *chosen;
  // A 32-bit offset times at most 4096 cannot overflow; only adding the probe offset can.
  const uint64_t heap_abs = TRY(bounded::add_or(volume_offset, uint64_t{g.heap_offset} * g.bytes_per_sector,
                                                "exFAT cluster heap absolute offset overflow"));
  const auto volume_end = bounded::checked_add(volume_offset, g.volume_bytes);
  if (!volume_end) return Error("exFAT volume end overflow", ErrorKind::overflow);

  ParsedVolume v;
  v.discovery_method = std::string(discovery_method);
  v.volume_offset_bytes = volume_offset;
  v.boot_region_checksum_valid = main.geometry.has_value();
  v.backup_boot_region_used = !main.geometry.has_value() && !outcome.main_boot_region_unchecked;
  // A volume cut short by the end of an image (a failing card's dump that stopped early) is
  // read as far as the image holds it; what is missing is counted, never invented.
  v.bytes_past_source_end = *volume_end > source.len() ? *volume_end - source.len() : 0;
  v.partition_offset_sectors_recorded = g.partition_offset;
  // A recorded offset of 0 makes no claim, so the match field is left as it was. Otherwise 2048
  // sectors of 512 bytes match only a volume found at byte 1,048,576.
  if (g.partition_offset != 0) {
    if (auto p = bounded::checked_mul(g.partition_offset, g.bytes_per_sector)) {
      v.partition_offset_matches_source_position = *p == volume_offset;
    }
  }
  v.volume_length_sectors = g.volume_length;
  v.volume_length_bytes = g.volume_bytes;
  v.bytes_per_sector = g.bytes_per_sector;
  v.sectors_per_cluster = g.sectors_per_cluster;
  v.cluster_size_bytes = g.cluster_size;
  v.fat_offset_sectors = g.fat_offset;
  v.fat_length_sectors = g.fat_length;
  v.number_of_fats = g.number_of_fats;
  // Bit 0 of the volume flags selects the second FAT, and counts only when the volume has two.
  v.active_fat_index = (g.number_of_fats == 2 && (g.volume_flags & 1)) ? 1 : 0;
  v.cluster_heap_offset_sectors = g.heap_offset;
  v.cluster_heap_offset_bytes_absolute = heap_abs;
  v.cluster_count = g.cluster_count;
  v.first_cluster_of_root_directory = g.root_cluster;
  // A value above 100 is no percentage, so the field is then left unset.
  if (g.percent_in_use <= 100) v.percent_in_use = g.percent_in_use;

  const VolumeGeometry geometry = geometry_of(v);
  auto root = read_root_directory_bytes(source, geometry);
  // An unreadable root directory does not undo the find: the volume is returned with its geometry
  // and the error text. The bitmap is located through the root's entries, so it gets an error of
  // its own.
  if (!root) {
    v.root_directory_file_entry_error = root.error().text();
    v.allocation_bitmap_error = "root directory unavailable for Allocation Bitmap discovery";
    outcome.volume = std::move(v);
    return outcome;
  }
  // The bitmap and the file list are independent; if the bitmap fails to load, the root files are
  // still parsed.
  auto bitmap = load_active_bitmap(source, geometry, *root);
  if (bitmap) {
    v.allocation_bitmap = std::move(*bitmap);
  } else {
    v.allocation_bitmap_error = bitmap.error().text();
  }
  v.root_files = parse_root_file_candidates(*root);
  outcome.volume = std::move(v);
  return outcome;
}

// Gives the volume alone. An empty result does not tell a rejected exFAT sector from unrelated
// data; probe_volume keeps that difference.
Result<std::optional<ParsedVolume>> parse_volume(const source::ReadAt& source, uint64_t volume_offset,
                                                 std::string_view discovery_method) {
  VolumeProbeOutcome outcome = TRY(probe_volume(source, volume_offset, discovery_method));
  return std::move(outcome.volume);
}

}  // namespace exfat

JSON_RECORD_INSTANTIATE(exfat::PartitionDiscoveryReport)
JSON_RECORD_INSTANTIATE(exfat::RangeClassification)
