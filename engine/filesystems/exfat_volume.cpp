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
constexpr uint32_t kMaxClusterCount = 0xFFFFFFF5;
constexpr uint32_t kEndOfChain = 0xFFFFFFFF;
constexpr uint32_t kBadCluster = 0xFFFFFFF7;

Error overflow(std::string what) { return Error(std::move(what), ErrorKind::overflow); }

bool in_heap(const VolumeGeometry& g, uint64_t cluster) {
  return cluster >= 2 && cluster <= uint64_t{g.cluster_count} + 1;
}

}  // namespace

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

uint64_t heap_end_bytes(const ParsedVolume& v) {
  // parse_volume accepted the volume only when the heap lies inside the source, so this fits.
  return v.cluster_heap_offset_bytes_absolute + v.cluster_size_bytes * v.cluster_count;
}

Result<uint64_t> cluster_offset(const VolumeGeometry& g, uint32_t cluster) {
  auto rel = bounded::checked_mul(uint64_t{cluster} - 2, g.cluster_size_bytes);
  auto abs = rel ? bounded::checked_add(g.cluster_heap_offset_bytes_absolute, *rel) : std::nullopt;
  if (cluster < 2 || !abs) return overflow("exFAT cluster offset overflow");
  return *abs;
}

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

Result<bool> verify_boot_checksum(const source::ReadAt& source, uint64_t volume_offset,
                                  uint64_t bytes_per_sector) {
  const auto region_bytes = bounded::checked_mul(12, bytes_per_sector);
  if (!region_bytes || !bounded::fits(volume_offset, *region_bytes, source.len())) return false;
  const uint64_t region = *region_bytes;
  auto bytes = TRY(bounded::read_region(source, volume_offset, region, region, "exFAT boot region"));
  uint32_t sum = 0;
  for (uint64_t k = 0; k < 11 * bytes_per_sector; ++k) {
    if (k == 106 || k == 107 || k == 112) continue;
    sum = ((sum & 1) ? 0x80000000u : 0) + (sum >> 1) + bytes[k];
  }
  for (uint64_t k = 11 * bytes_per_sector; k < region; k += 4) {
    if (le32(bytes, k) != sum) return false;
  }
  return true;
}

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
    if (!guard.visit(cluster)) {
      return Error("cycle in exFAT root directory cluster chain", ErrorKind::invalid_data);
    }
    total += g.cluster_size_bytes;
    if (total > kRootDirectoryLimitBytes) {
      return Error("exFAT root directory exceeds the bounded 64 MiB parser limit", ErrorKind::invalid_data);
    }
    const uint64_t offset = TRY(cluster_offset(g, cluster));
    auto bytes = TRY_CTX(bounded::read_region(source, offset, g.cluster_size_bytes, kRootDirectoryLimitBytes,
                                              "exFAT cluster"),
                         "reading exFAT root directory cluster " + std::to_string(cluster));
    for (size_t e = 0; e + 32 <= bytes.size(); e += 32) {
      if (bytes[e] == 0x00) {
        out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(e));
        return out;
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    const uint32_t next = TRY(read_fat_entry(source, g, cluster));
    if (next == kEndOfChain) return out;
    if (!in_heap(g, next) || next == kBadCluster) {
      return Error("invalid cluster in exFAT root directory FAT chain", ErrorKind::invalid_data);
    }
    cluster = next;
  }
}

Result<std::optional<ParsedVolume>> parse_volume(const source::ReadAt& source, uint64_t volume_offset,
                                                 std::string_view discovery_method) {
  const std::optional<ParsedVolume> none;
  if (!bounded::fits(volume_offset, kBootSectorBytes, source.len())) return none;
  auto boot = TRY(bounded::read_region(source, volume_offset, kBootSectorBytes, kBootSectorBytes,
                                       "exFAT boot sector"));
  static constexpr uint8_t kJump[3] = {0xEB, 0x76, 0x90};
  if (std::memcmp(boot.data(), kJump, 3) != 0 || std::memcmp(boot.data() + 3, "EXFAT   ", 8) != 0 ||
      std::any_of(boot.begin() + 11, boot.begin() + 64, [](uint8_t b) { return b != 0; }) ||
      boot[510] != 0x55 || boot[511] != 0xAA) {
    return none;
  }
  const uint64_t partition_offset = le64(boot, 64);
  const uint64_t volume_length = le64(boot, 72);
  const uint32_t fat_offset = le32(boot, 80);
  const uint32_t fat_length = le32(boot, 84);
  const uint32_t heap_offset = le32(boot, 88);
  const uint32_t cluster_count = le32(boot, 92);
  const uint32_t root_cluster = le32(boot, 96);
  const uint16_t volume_flags = le16(boot, 106);
  const uint8_t bps_shift = boot[108];
  const uint8_t spc_shift = boot[109];
  const uint8_t number_of_fats = boot[110];
  const uint8_t percent_in_use = boot[112];

  if (bps_shift < 9 || bps_shift > 12) return none;
  if (spc_shift > 25 - bps_shift) return none;
  const uint64_t bytes_per_sector = uint64_t{1} << bps_shift;
  const uint64_t sectors_per_cluster = uint64_t{1} << spc_shift;
  const uint64_t cluster_size = TRY(bounded::mul_or(bytes_per_sector, sectors_per_cluster, "exFAT cluster size overflow"));
  if (volume_length == 0 || fat_offset < 24 || fat_length == 0) return none;
  if (root_cluster < 2 || uint64_t{root_cluster} > uint64_t{cluster_count} + 1) return none;
  if (number_of_fats != 1 && number_of_fats != 2) return none;
  if (volume_length < ((uint64_t{1} << 20) >> bps_shift)) return none;
  if (cluster_count > kMaxClusterCount) return none;
  const uint64_t fat_needed = (uint64_t{cluster_count} * 4 + 8 + bytes_per_sector - 1) / bytes_per_sector;
  if (fat_length < fat_needed) return none;
  if (uint64_t{fat_offset} + uint64_t{fat_length} * number_of_fats > heap_offset) return none;

  const uint64_t heap_sectors = TRY(bounded::mul_or(cluster_count, sectors_per_cluster, "exFAT cluster heap size overflow"));
  const uint64_t heap_end = TRY(bounded::add_or(heap_sectors, heap_offset, "exFAT cluster heap end overflow"));
  if (volume_length < heap_end) return none;
  const uint64_t fitting = std::min<uint64_t>((volume_length - heap_offset) >> spc_shift, kMaxClusterCount);
  if (fitting != cluster_count) return none;

  const uint64_t volume_bytes = TRY(bounded::mul_or(volume_length, bytes_per_sector, "exFAT volume byte size overflow"));
  // A volume cut short by the end of an image is not taken: its heap would point past the source.
  if (!bounded::fits(volume_offset, volume_bytes, source.len())) return none;
  const uint64_t heap_abs = TRY(bounded::add_or(volume_offset, uint64_t{heap_offset} * bytes_per_sector,
                                                "exFAT cluster heap absolute offset overflow"));
  if (!TRY(verify_boot_checksum(source, volume_offset, bytes_per_sector))) return none;

  ParsedVolume v;
  v.discovery_method = std::string(discovery_method);
  v.volume_offset_bytes = volume_offset;
  v.boot_region_checksum_valid = true;
  v.partition_offset_sectors_recorded = partition_offset;
  if (partition_offset != 0) {
    if (auto p = bounded::checked_mul(partition_offset, bytes_per_sector)) {
      v.partition_offset_matches_source_position = *p == volume_offset;
    }
  }
  v.volume_length_sectors = volume_length;
  v.volume_length_bytes = volume_bytes;
  v.bytes_per_sector = bytes_per_sector;
  v.sectors_per_cluster = sectors_per_cluster;
  v.cluster_size_bytes = cluster_size;
  v.fat_offset_sectors = fat_offset;
  v.fat_length_sectors = fat_length;
  v.number_of_fats = number_of_fats;
  v.active_fat_index = (number_of_fats == 2 && (volume_flags & 1)) ? 1 : 0;
  v.cluster_heap_offset_sectors = heap_offset;
  v.cluster_heap_offset_bytes_absolute = heap_abs;
  v.cluster_count = cluster_count;
  v.first_cluster_of_root_directory = root_cluster;
  if (percent_in_use <= 100) v.percent_in_use = percent_in_use;

  const VolumeGeometry g = geometry_of(v);
  auto root = read_root_directory_bytes(source, g);
  if (!root) {
    v.root_directory_file_entry_error = root.error().text();
    v.allocation_bitmap_error = "root directory unavailable for Allocation Bitmap discovery";
    return std::optional<ParsedVolume>(std::move(v));
  }
  auto bitmap = load_active_bitmap(source, g, *root);
  if (bitmap) {
    v.allocation_bitmap = std::move(*bitmap);
  } else {
    v.allocation_bitmap_error = bitmap.error().text();
  }
  v.root_files = parse_root_file_candidates(*root);
  return std::optional<ParsedVolume>(std::move(v));
}

}  // namespace exfat

JSON_RECORD_INSTANTIATE(exfat::PartitionDiscoveryReport)
JSON_RECORD_INSTANTIATE(exfat::RangeClassification)
