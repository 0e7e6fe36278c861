// Classification of byte ranges against the cluster heaps and bitmaps of parsed volumes.
#include <gtest/gtest.h>

#include "common/json.h"
#include "engine/filesystems/exfat.h"

namespace {
namespace exfat_classify_cases {

using exfat::AllocationClassification;

// Heap [1000, 3000): 20 clusters of 100 bytes, numbered 2..21. Clusters 2-5 and 10 allocated.
exfat::ParsedVolume volume(uint64_t index, bool with_bitmap) {
  exfat::ParsedVolume v;
  v.volume_index = index;
  // The heap offset is absolute, so test ranges are positions on the source, not within the
  // volume. Byte p lies in cluster (p - 1000) / 100 + 2: byte 1250 gives 250 / 100 = 2, so cluster
  // 4.
  v.cluster_heap_offset_bytes_absolute = 1000;
  v.cluster_size_bytes = 100;
  v.cluster_count = 20;
  if (with_bitmap) {
    exfat::AllocationBitmap b;
    // Bits run from the lowest of byte 0, and bit n stands for cluster n + 2. 0x0F sets bits 0-3
    // (clusters 2-5), 0x01 in the second byte sets bit 8 (cluster 10). Twenty clusters need three
    // bytes.
    b.bits = {0x0F, 0x01, 0x00};
    v.allocation_bitmap = b;
  }
  return v;
}

TEST(ExfatClassifyRange, Table) {
  const std::vector<exfat::ParsedVolume> volumes = {volume(1, true)};
  struct Case {
    const char* name;
    // Half-open: end is the first byte not in the range, so [1000, 1400) stops at cluster 5 while
    // 1401 reaches cluster 6.
    uint64_t start, end;
    AllocationClassification expected;
    std::optional<uint32_t> first, last;
    // For a heap with a usable bitmap, allocated and available add up to intersected; both nonzero
    // means mixed.
    uint64_t intersected, allocated, available;
  };
  using C = AllocationClassification;
  const Case cases[] = {
      {"empty range", 1100, 1100, C::outside_exfat_cluster_heap, {}, {}, 0, 0, 0},
      {"inverted range", 1200, 1100, C::outside_exfat_cluster_heap, {}, {}, 0, 0, 0},
      {"before the heap", 900, 1100, C::outside_exfat_cluster_heap, {}, {}, 0, 0, 0},
      {"one byte past the heap end", 2900, 3001, C::outside_exfat_cluster_heap, {}, {}, 0, 0, 0},
      {"starts at the heap end", 3000, 3001, C::outside_exfat_cluster_heap, {}, {}, 0, 0, 0},
      {"one byte", 1250, 1251, C::allocated, 4, 4, 1, 1, 0},
      {"ends on a cluster boundary", 1000, 1400, C::allocated, 2, 5, 4, 4, 0},
      {"one byte into the next cluster", 1000, 1401, C::mixed, 2, 6, 5, 4, 1},
      {"free clusters", 1500, 1800, C::available_for_allocation, 7, 9, 3, 0, 3},
      {"up to the heap end", 1050, 3000, C::mixed, 2, 21, 20, 5, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = exfat::classify_range(volumes, c.start, c.end);
    EXPECT_EQ(r.classification, c.expected);
    EXPECT_EQ(r.first_cluster, c.first);
    EXPECT_EQ(r.last_cluster, c.last);
    EXPECT_EQ(r.clusters_intersected, c.intersected);
    EXPECT_EQ(r.allocated_clusters, c.allocated);
    EXPECT_EQ(r.available_clusters, c.available);
    // The volume is named just when clusters are, so a range that isn't wholly inside a heap
    // carries no volume index.
    EXPECT_EQ(r.volume_index.has_value(), c.first.has_value());
  }
}

TEST(ExfatClassifyRange, VolumesWithoutBitmapAndListOrder) {
  EXPECT_EQ(exfat::classify_range({}, 0, 10).classification, AllocationClassification::outside_exfat_cluster_heap);

  // Both volumes claim the same heap. The first in the list that holds the range decides, even
  // without a bitmap; the second would have answered allocated.
  const std::vector<exfat::ParsedVolume> volumes = {volume(1, false), volume(2, true)};
  auto r = exfat::classify_range(volumes, 1000, 1400);
  EXPECT_EQ(r.classification, AllocationClassification::allocation_bitmap_unavailable);
  EXPECT_EQ(r.volume_index, std::optional<uint64_t>(1));
  // Clusters are still counted from the geometry, but neither the allocated nor the available
  // count may guess at their state.
  EXPECT_EQ(r.clusters_intersected, 4u);
  EXPECT_EQ(r.allocated_clusters, 0u);
  EXPECT_EQ(r.available_clusters, 0u);

  // A record whose bitmap is shorter than its clusters cannot answer for them.
  auto short_bitmap = volume(1, true);
  // One byte covers clusters 2-9. Byte 2500 is in cluster 17, bit 15, which would be in the second
  // byte.
  short_bitmap.allocation_bitmap->bits.resize(1);
  EXPECT_EQ(exfat::classify_range(std::vector{short_bitmap}, 2500, 2600).classification,
            AllocationClassification::allocation_bitmap_unavailable);
}

TEST(ExfatClassifyRange, JsonTexts) {
  using C = AllocationClassification;
  // Each text must read back to the value it was written from.
  for (auto c : {C::allocated, C::available_for_allocation, C::mixed, C::outside_exfat_cluster_heap,
                 C::allocation_bitmap_unavailable}) {
    auto back = exfat::allocation_classification_from_json(json::Value(exfat::to_text(c)));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, c);
  }
  EXPECT_FALSE(exfat::allocation_classification_from_json(json::Value("unallocated")).ok());
  EXPECT_FALSE(exfat::allocation_classification_from_json(json::Value(3)).ok());

  json::Value o = json::Value::object();
  exfat::add_classification_members(o, exfat::classify_range({}, 0, 1));
  // Compares the exact text, so member order, nulls for absent values and the closing newline are
  // all fixed here.
  EXPECT_EQ(json::write_compact(o),
            "{\"volume_index\":null,\"first_cluster\":null,\"last_cluster\":null,\"clusters_intersected\":0,"
            "\"allocated_clusters\":0,\"available_clusters\":0,\"classification\":\"outside_exfat_cluster_heap\"}\n");
}

}  // namespace exfat_classify_cases
}  // namespace
