// The active exFAT allocation bitmap and the classification of byte ranges against it.
#include <algorithm>
#include <bit>

#include "common/bounded.h"
#include "engine/filesystems/exfat.h"

namespace exfat {

using bounded::le32;
using bounded::le64;
using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

// Loads a volume's active allocation bitmap and uses such bitmaps to tell whether the clusters
// under a byte range are in use. `load_active_bitmap` checks the bitmap entries in the root
// directory, then follows the FAT chain until it has one bit per cluster. `classify_range` works
// on volumes already parsed, turning offsets into cluster numbers and counting their bits. Both
// halves rely on bit k standing for cluster k + 2.
constexpr uint64_t kBitmapLimitBytes = 128 * 1024 * 1024;
// At one bit per cluster, 2^30 clusters take 2^27 bytes, which is the 128 MiB above; change the
// two limits together.
constexpr uint64_t kMaxBitmapClusters = uint64_t{1} << 30;
constexpr uint32_t kEndOfChain = 0xFFFFFFFF;

struct BitmapEntry {
  uint8_t identifier = 0;
  uint32_t first_cluster = 0;
  uint64_t data_length = 0;
};

Error bad(std::string message) { return Error(std::move(message), ErrorKind::invalid_data); }

Error outside_heap(uint64_t cluster) {
  return bad("exFAT cluster index " + std::to_string(cluster) + " is outside the cluster heap");
}

bool in_heap(const VolumeGeometry& g, uint64_t cluster) {
  // With 100 clusters the valid numbers are 2 to 101. Widening to 64 bits keeps the + 1 from
  // wrapping at the largest 32-bit count.
  return cluster >= 2 && cluster <= uint64_t{g.cluster_count} + 1;
}

// Set bits among clusters [first, last] of the bitmap.
uint64_t count_allocated(const std::vector<uint8_t>& bits, uint64_t first, uint64_t last) {
  // Needs 2 <= first <= last and a bitmap that reaches `last`; the caller checks both. Clusters 5
  // to 20 become bits 3 to 18: five single bits, one whole byte, then three single bits.
  uint64_t k = first - 2;
  const uint64_t end = last - 2 + 1;
  uint64_t count = 0;
  while (k < end && k % 8 != 0) {
    count += (bits[k / 8] >> (k % 8)) & 1;
    ++k;
  }
  while (end - k >= 8) {
    count += static_cast<uint64_t>(std::popcount(bits[k / 8]));
    k += 8;
  }
  while (k < end) {
    count += (bits[k / 8] >> (k % 8)) & 1;
    ++k;
  }
  return count;
}

}  // namespace

Result<AllocationBitmap> load_active_bitmap(const source::ReadAt& source, const VolumeGeometry& g,
                                            std::span<const uint8_t> root_directory) {
  std::vector<BitmapEntry> entries;
  for (size_t e = 0; e + 32 <= root_directory.size(); e += 32) {
    auto entry = root_directory.subspan(e, 32);
    if (entry[0] != 0x81 || entry[1] > 1) continue;
    // An entry with nonzero bytes here is passed over, so it surfaces as a wrong entry count
    // below.
    if (std::any_of(entry.begin() + 2, entry.begin() + 20, [](uint8_t b) { return b != 0; })) continue;
    entries.push_back(BitmapEntry{entry[1], le32(entry, 20), le64(entry, 24)});
  }
  if (entries.size() != g.number_of_fats) {
    return bad("exFAT root directory contains " + std::to_string(entries.size()) +
               " Allocation Bitmap entries; expected " + std::to_string(g.number_of_fats));
  }
  for (uint8_t id = 0; id < g.number_of_fats; ++id) {
    // With two FATs, identifiers 0 and 0 pass the count check above but fail here.
    if (std::count_if(entries.begin(), entries.end(), [id](const BitmapEntry& b) { return b.identifier == id; }) != 1) {
      return bad("exFAT Allocation Bitmap identifiers are missing or duplicated");
    }
  }
  auto active = std::find_if(entries.begin(), entries.end(),
                             [&](const BitmapEntry& b) { return b.identifier == g.active_fat_index; });
  // Reached when the active index is not below the number of FATs.
  if (active == entries.end()) return bad("active exFAT Allocation Bitmap entry not found in root directory");

  // Rounds up to whole bytes: 100 clusters need 13.
  const uint64_t required = (uint64_t{g.cluster_count} + 7) / 8;
  if (active->data_length < required) return bad("exFAT Allocation Bitmap is shorter than ClusterCount requires");
  // Must precede the `reserve` below, whose size comes from the volume's own data.
  if (g.cluster_count > kMaxBitmapClusters) return bad("exFAT Allocation Bitmap exceeds the bounded 128 MiB parser limit");
  if (!in_heap(g, active->first_cluster)) return outside_heap(active->first_cluster);

  AllocationBitmap out;
  out.bitmap_identifier = active->identifier;
  out.first_cluster = active->first_cluster;
  out.declared_data_length_bytes = active->data_length;
  out.required_bitmap_bytes = required;
  out.bits.reserve(static_cast<size_t>(required));

  bounded::ChainGuard guard;
  uint64_t cluster = active->first_cluster;
  while (true) {
    if (!guard.visit(cluster)) return bad("cycle in exFAT Allocation Bitmap cluster chain");
    if (!in_heap(g, cluster)) return outside_heap(cluster);
    const uint64_t offset = TRY(cluster_offset(g, static_cast<uint32_t>(cluster)));
    // The final read takes only the missing bytes, so `bits` never exceeds `required`.
    const uint64_t want = std::min<uint64_t>(g.cluster_size_bytes, required - out.bits.size());
    auto bytes = TRY_CTX(bounded::read_region(source, offset, want, kBitmapLimitBytes, "exFAT cluster"),
                         "reading exFAT Allocation Bitmap cluster " + std::to_string(cluster));
    out.bits.insert(out.bits.end(), bytes.begin(), bytes.end());
    ++out.cluster_chain_length;
    // Leaves before the next FAT lookup, so the entry of the last cluster needed is not read.
    if (out.bits.size() >= required) break;
    const uint32_t next = TRY(read_fat_entry(source, g, static_cast<uint32_t>(cluster)));
    // Tested before the heap check, which would otherwise report the end marker as a bad cluster
    // number.
    if (next == kEndOfChain) return bad("exFAT Allocation Bitmap cluster chain ends before declared data length");
    if (!in_heap(g, next)) return outside_heap(next);
    cluster = next;
  }
  out.loaded_bitmap_bytes = out.bits.size();
  return out;
}

std::string_view to_text(AllocationClassification c) { return kAllocationClassifications.name(c);
}

Result<AllocationClassification> allocation_classification_from_json(const json::Value& value) {
  return json::from_json<AllocationClassification>(value);
}

RangeClassification classify_range(std::span<const ParsedVolume> volumes, uint64_t start, uint64_t end) {
  RangeClassification r;
  if (start >= end) return r;
  for (const auto& v : volumes) {
    const uint64_t heap_start = v.cluster_heap_offset_bytes_absolute;
    const uint64_t heap_end = heap_end_bytes(v);
    // The whole range must fit in one heap. A range crossing either edge matches no volume and
    // gets the default result; otherwise the first match in list order decides.
    if (start < heap_start || start >= heap_end || end > heap_end) continue;
    const uint64_t first = (start - heap_start) / v.cluster_size_bytes + 2;
    // `end` is exclusive, so the last byte is end - 1. With 4096-byte clusters, heap offsets 4096
    // to 8192 give cluster 3 for both ends, not 3 and 4.
    const uint64_t last = (end - 1 - heap_start) / v.cluster_size_bytes + 2;
    r.volume_index = v.volume_index;
    r.first_cluster = static_cast<uint32_t>(first);
    r.last_cluster = static_cast<uint32_t>(last);
    r.clusters_intersected = last - first + 1;
    // A hand-built record may carry fewer bitmap bytes than its clusters need: then the
    // bitmap cannot answer for this range.
    if (!v.allocation_bitmap || (last - 2) / 8 >= v.allocation_bitmap->bits.size()) {
      // The cluster numbers and `clusters_intersected` are already set, but the allocated and
      // available counts keep their defaults and must not be read as findings.
      r.classification = AllocationClassification::allocation_bitmap_unavailable;
      return r;
    }
    r.allocated_clusters = count_allocated(v.allocation_bitmap->bits, first, last);
    r.available_clusters = r.clusters_intersected - r.allocated_clusters;
    r.classification = r.allocated_clusters == r.clusters_intersected ? AllocationClassification::allocated
                       : r.allocated_clusters == 0                   ? AllocationClassification::available_for_allocation
                                                                     : AllocationClassification::mixed;
    return r;
  }
  return r;
}

void add_classification_members(json::Value& o, const RangeClassification& r) {
  json::Value members = json::to_json(r);
  // Moves the members to `o` in the order the record declares them, so they sit flat beside what
  // `o` already holds.
  for (json::Member& member : *members.as_object()) o.add(std::move(member.first), std::move(member.second));
}

}  // namespace exfat
