// exFAT boot checks, geometry, root directory chain and allocation bitmap, on byte-level volumes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/filesystems/exfat.h"
#include "support/exfat_image_builder.h"
#include "support/memory_source.h"

namespace {
namespace exfat_volume_cases {

using exfat_test::ExfatImage;
using exfat_test::ExfatImageSpec;
using test_support::MemorySource;

// The source dies when this returns, so callers may use only what the parsed volume itself holds.
// Tests that read the volume again, or need a failing read, build their own source.
common::Result<std::optional<exfat::ParsedVolume>> parse(const ExfatImage& img, uint64_t offset = 0) {
  MemorySource src(img.bytes);
  return exfat::parse_volume(src, offset, "raw_volume_start");
}

// EXPECT is used because gtest's ASSERT macros need a function returning void. After a failure the
// caller gets a default ParsedVolume and runs on, so its later mismatches are often just echoes of
// the first one.
exfat::ParsedVolume parse_ok(const ExfatImage& img) {
  auto r = parse(img);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
  EXPECT_TRUE(r.ok() && r->has_value());
  return r.ok() && r->has_value() ? **r : exfat::ParsedVolume{};
}

// Sizes come from the boot sector's shifts: 512-byte sectors times 8 give 4096-byte clusters, and
// 2048 sectors give a volume of 1 MiB.
TEST(ExfatVolume, SoundVolumeGeometry) {
  ExfatImage img = exfat_test::make_exfat_image();
  auto v = parse_ok(img);
  EXPECT_TRUE(v.boot_region_checksum_valid);
  EXPECT_EQ(v.discovery_method, "raw_volume_start");
  EXPECT_EQ(v.bytes_per_sector, 512u);
  EXPECT_EQ(v.sectors_per_cluster, 8u);
  EXPECT_EQ(v.cluster_size_bytes, 4096u);
  EXPECT_EQ(v.volume_length_bytes, 2048u * 512);
  EXPECT_EQ(v.cluster_count, img.cluster_count);
  // The boot sector counts the heap offset in sectors from the volume start. This volume starts at
  // byte 0, so here the absolute offset equals the relative one.
  EXPECT_EQ(v.cluster_heap_offset_bytes_absolute, uint64_t{img.heap_offset_sectors} * 512);
  EXPECT_EQ(v.percent_in_use, std::optional<uint8_t>(0));
  EXPECT_FALSE(v.partition_offset_matches_source_position.has_value());
  ASSERT_TRUE(v.allocation_bitmap.has_value()) << v.allocation_bitmap_error.value_or("");
  // One bit per cluster, rounded up to whole bytes: 9 clusters would need (9 + 7) / 8 = 2 bytes.
  EXPECT_EQ(v.allocation_bitmap->required_bitmap_bytes, (img.cluster_count + 7) / 8);
  EXPECT_EQ(v.allocation_bitmap->loaded_bitmap_bytes, v.allocation_bitmap->required_bitmap_bytes);
  EXPECT_EQ(v.allocation_bitmap->cluster_chain_length, 1u);
  EXPECT_FALSE(v.root_directory_file_entry_error.has_value());

  // The same volume inside a disk: offsets become absolute.
  MemorySource disk([&] {
    // 1 MiB of zeros stands before the volume, so its first byte lies at 1 << 20, the offset given
    // to parse_volume below.
    std::vector<uint8_t> d(1 << 20, 0);
    d.insert(d.end(), img.bytes.begin(), img.bytes.end());
    return d;
  }());
  auto inside = exfat::parse_volume(disk, 1 << 20, "mbr_partition_1");
  ASSERT_TRUE(inside.ok() && inside->has_value());
  EXPECT_EQ((*inside)->cluster_heap_offset_bytes_absolute, (1u << 20) + uint64_t{img.heap_offset_sectors} * 512);
}

// A boot sector that breaks a rule yields success without a volume, not an error, so that a caller
// can try any offset and simply find nothing there.
TEST(ExfatVolume, BootSectorRulesRejectWithoutMessage) {
  struct Case {
    const char* name;
    uint64_t at;
    uint8_t value;
  };
  // Most rows set one byte just outside its field's range. Sector shifts run from 9 to 12, so 8
  // and 13 fail; a cluster shift of 17 on top of sector shift 9 makes 26, past the limit of 25 (32
  // MiB clusters).
  const Case cases[] = {
      {"jump", 0, 0xE9},          {"name", 3, 'N'},           {"must-be-zero first", 11, 1},
      {"must-be-zero last", 63, 1}, {"signature", 510, 0},    {"sector shift 8", 108, 8},
      {"sector shift 13", 108, 13}, {"cluster shift too large", 109, 17}, {"no FATs", 110, 0},
      {"three FATs", 110, 3},     {"FAT offset below 24", 80, 23}, {"root cluster 1", 96, 1},
      {"cluster count one short", 92, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExfatImage img = exfat_test::make_exfat_image();
    // The right count depends on the image built, so this row goes by its name and leaves its
    // offset and value unused.
    if (std::string(c.name) == "cluster count one short") {
      exfat_test::put32(img.bytes, 92, img.cluster_count - 1);
    } else {
      img.bytes[c.at] = c.value;
    }
    // With the checksum made to agree again, the broken rule is the one thing left that can reject
    // the volume.
    exfat_test::refresh_boot_checksum(img);
    auto r = parse(img);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_FALSE(r->has_value());
  }
}

// Unlike parse, this keeps the whole outcome: besides the volume, whether the main region's
// checksum failed, whether the backup was used, and why a boot sector was turned down.
exfat::VolumeProbeOutcome probe(const ExfatImage& img) {
  MemorySource src(img.bytes);
  auto r = exfat::probe_volume(src, 0, "raw_volume_start");
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? std::move(*r) : exfat::VolumeProbeOutcome{};
}

// The backup boot region as a formatter writes it: sectors 0-11 again at 12-23.
void write_backup_region(ExfatImage& img) {
  // Twelve sectors of 512 bytes are 6144 bytes, so the copy fills bytes 6144 to 12287 and ends
  // before sector 24, the lowest place a FAT may start.
  const uint64_t region = 12 * img.bytes_per_sector;
  std::copy_n(img.bytes.begin(), region, img.bytes.begin() + static_cast<std::ptrdiff_t>(region));
}

// Bytes 106 and 112 may change while a volume is in use, so the checksum leaves them out. The
// other rows hit the serial number, sector 5, and sector 11, where the stored checksum itself
// changes rather than the bytes it sums.
TEST(ExfatVolume, ChecksumCoversAllButFlagsAndPercent) {
  struct Case {
    uint64_t at;
    bool checksum_holds;
  };
  for (const Case& c : {Case{106, true}, Case{112, true}, Case{100, false}, Case{5 * 512 + 7, false},
                        Case{11 * 512 + 3, false}}) {
    SCOPED_TRACE(c.at);
    ExfatImage img = exfat_test::make_exfat_image();
    // One flipped bit keeps every field legal; the percentage, for one, goes from 0 to 1. So no
    // rule rejects the volume and the checksum alone decides the outcome.
    img.bytes[c.at] ^= 0x01;
    // Without a backup region the main boot sector's fields, each within its rule, still give
    // the volume; the outcome says its checksum failed.
    const auto outcome = probe(img);
    ASSERT_TRUE(outcome.volume.has_value());
    EXPECT_EQ(outcome.volume->boot_region_checksum_valid, c.checksum_holds);
    EXPECT_EQ(outcome.main_boot_region_unchecked, !c.checksum_holds);
    EXPECT_FALSE(outcome.volume->backup_boot_region_used);
  }
}

TEST(ExfatVolume, BackupBootRegionStandsInForAFailedMainOne) {
  struct Case {
    const char* what;
    // The lambdas in the table capture nothing, which is what lets them convert to this plain
    // function pointer.
    void (*damage)(ExfatImage&);
    bool with_backup;
    bool found;
    bool backup_used;
  };
  // The damage leaves the checksum stale on purpose. Serial number and boot code break no rule, so
  // only the checksum can send the probe to the backup; a FAT count of 3 breaks a rule, and
  // without a backup nothing is found.
  const Case cases[] = {
      {"serial number", [](ExfatImage& i) { i.bytes[100] ^= 1; }, true, true, true},
      {"boot code", [](ExfatImage& i) { i.bytes[300] ^= 0x10; }, true, true, true},
      {"zeroed sector 0", [](ExfatImage& i) { std::fill_n(i.bytes.begin(), 512, 0); }, true, true, true},
      {"zeroed sector 0, no backup", [](ExfatImage& i) { std::fill_n(i.bytes.begin(), 512, 0); }, false, false, false},
      {"a broken rule", [](ExfatImage& i) { i.bytes[110] = 3; }, true, true, true},
      {"a broken rule, no backup", [](ExfatImage& i) { i.bytes[110] = 3; }, false, false, false},
      {"the backup broken too", [](ExfatImage& i) {
         // Byte 110 is hit in sector 0 and at 12 * 512 + 110 = 6254, the same field of the copy,
         // so neither region can give a volume.
         i.bytes[110] = 3;
         i.bytes[12 * 512 + 110] = 3;
       }, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExfatImage img = exfat_test::make_exfat_image();
    // The backup is copied before the damage, or it would carry the same damage and could not
    // stand in.
    if (c.with_backup) write_backup_region(img);
    c.damage(img);
    const auto outcome = probe(img);
    // ASSERT, because the block below dereferences the volume whenever the row expects one.
    ASSERT_EQ(outcome.volume.has_value(), c.found);
    if (c.found) {
      EXPECT_EQ(outcome.volume->backup_boot_region_used, c.backup_used);
      EXPECT_EQ(outcome.backup_boot_region_used.has_value(), c.backup_used);
      EXPECT_EQ(outcome.volume->cluster_count, img.cluster_count);
      EXPECT_FALSE(outcome.volume->root_directory_file_entry_error.has_value());
    }
    // A boot sector that names exFAT and is not taken says why.
    const bool named = img.bytes[3] == 'E';
    // The name starts at byte 3. A zeroed sector has no 'E' there and is passed over in silence,
    // while a FAT count of 3 leaves the name in place and must come with a reason.
    EXPECT_EQ(outcome.rejected.has_value(), !c.found && named);
  }
}

TEST(ExfatVolume, RecordedFieldsAndActiveFat) {
  ExfatImageSpec spec;
  // 0xFF is exFAT's mark for a percentage that is not known, so it must come out as no value
  // rather than as 255.
  spec.percent_in_use = 0xFF;
  spec.partition_offset_sectors = 2048;
  spec.number_of_fats = 2;
  // Bit 0 of the flags selects the active FAT. With two FATs, 1 means the second FAT and the
  // second bitmap.
  spec.volume_flags = 1;
  ExfatImage img = exfat_test::make_exfat_image(spec);
  auto v = parse_ok(img);
  EXPECT_FALSE(v.percent_in_use.has_value());
  // Found at the raw start of an image of the partition alone: the recorded place differs.
  EXPECT_EQ(v.partition_offset_matches_source_position, std::optional<bool>(false));
  EXPECT_EQ(v.active_fat_index, 1);
  ASSERT_TRUE(v.allocation_bitmap.has_value()) << v.allocation_bitmap_error.value_or("");
  EXPECT_EQ(v.allocation_bitmap->bitmap_identifier, 1);
  EXPECT_EQ(v.allocation_bitmap->first_cluster, img.bitmap_clusters[1]);

  // The second FAT rules every chain: break the root chain only there, behind a full cluster.
  std::vector<uint8_t> filler(img.cluster_size - 32 * img.root_entries_used, 0);
  // A type byte of 0 would end the directory. Filling the rest of the cluster with non-zero types
  // forces the reader on to the FAT for the next cluster.
  for (size_t k = 0; k < filler.size(); k += 32) filler[k] = 0xA0;
  exfat_test::append_root_entries(img, filler);
  // The last argument picks the second FAT. Its entry becomes 0, which is no valid next cluster,
  // while the first FAT stays intact; an error therefore proves which of the two was read.
  exfat_test::set_fat(img, img.root_cluster, 0, 1);
  auto broken = parse_ok(img);
  EXPECT_EQ(broken.root_directory_file_entry_error,
            std::optional<std::string>("invalid cluster in exFAT root directory FAT chain"));

  // With one FAT the flag is ignored.
  spec.number_of_fats = 1;
  // 100 is the highest real percentage and must be kept as a value. The flag from above is still
  // 1, so the index 0 expected below comes from the FAT count.
  spec.percent_in_use = 100;
  auto one = parse_ok(exfat_test::make_exfat_image(spec));
  EXPECT_EQ(one.active_fat_index, 0);
  EXPECT_EQ(one.percent_in_use, std::optional<uint8_t>(100));
}

// The volume length stays the one recorded in the boot sector, and what the source lacks is
// reported beside it. The root directory lies near the start, so even half of the volume still
// lists it.
TEST(ExfatVolume, VolumeCutByTheSourceEndIsReadAsFarAsItGoes) {
  ExfatImage img = exfat_test::make_exfat_image();
  const uint64_t whole = img.bytes.size();
  for (const uint64_t missing : {uint64_t{1}, whole / 2}) {
    SCOPED_TRACE(missing);
    ExfatImage cut = img;
    cut.bytes.resize(whole - missing);
    auto v = parse_ok(cut);
    EXPECT_EQ(v.bytes_past_source_end, missing);
    EXPECT_EQ(v.volume_length_bytes, whole);
    EXPECT_FALSE(v.root_directory_file_entry_error.has_value());
  }
  // Cut inside the boot region: the checksum cannot be proven, the fields still give the volume.
  ExfatImage boot_only = img;
  // Sectors 0 to 5 remain. The checksum in sector 11 is gone, and so is the root directory, which
  // is why the volume comes with a root directory error.
  boot_only.bytes.resize(6 * 512);
  MemorySource src(boot_only.bytes);
  auto outcome = exfat::probe_volume(src, 0, "raw_volume_start");
  ASSERT_TRUE(outcome.ok());
  ASSERT_TRUE(outcome->volume.has_value());
  EXPECT_TRUE(outcome->main_boot_region_unchecked);
  EXPECT_TRUE(outcome->volume->root_directory_file_entry_error.has_value());
}

TEST(ExfatVolume, RootDirectoryChain) {
  // Cut at the end-of-directory entry: the next cluster is never read.
  {
    ExfatImage img = exfat_test::make_exfat_image();
    const uint32_t second = 10;
    exfat_test::set_fat(img, img.root_cluster, second);
    exfat_test::set_fat(img, second, 0xFFFFFFFF);
    MemorySource src(img.bytes);
    // Reading the second cluster is made to fail, so a result without error shows that the reader
    // stopped inside the first one, although the FAT links the two.
    src.failing_offset = exfat_test::cluster_offset(img, second);
    auto v = exfat::parse_volume(src, 0, "raw_volume_start");
    ASSERT_TRUE(v.ok() && v->has_value());
    EXPECT_FALSE((*v)->root_directory_file_entry_error.has_value());
    auto bytes = exfat::read_root_directory_bytes(src, exfat::geometry_of(**v));
    ASSERT_TRUE(bytes.ok());
    // The bytes stop before the end-of-directory entry: the used entries at 32 bytes each, not a
    // whole cluster.
    EXPECT_EQ(bytes->size(), 32u * img.root_entries_used);
  }
  struct Case {
    const char* name;
    void (*damage)(ExfatImage&);
    const char* error;
  };
  const Case cases[] = {
      {"cycle",
       [](ExfatImage& img) {
         // A full first cluster so the chain is followed, back to itself.
         std::vector<uint8_t> filler(img.cluster_size - 32 * img.root_entries_used, 0);
         for (size_t k = 0; k < filler.size(); k += 32) filler[k] = 0xA0;
         exfat_test::append_root_entries(img, filler);
         // The root's own FAT entry names the root again, so the second step of the chain meets a
         // cluster already visited.
         exfat_test::set_fat(img, img.root_cluster, img.root_cluster);
       },
       "cycle in exFAT root directory cluster chain"},
      {"bad next",
       [](ExfatImage& img) {
         std::vector<uint8_t> filler(img.cluster_size - 32 * img.root_entries_used, 0);
         for (size_t k = 0; k < filler.size(); k += 32) filler[k] = 0xA0;
         exfat_test::append_root_entries(img, filler);
         // This is exFAT's mark for a bad cluster, neither a link nor the end of a chain, which is
         // 0xFFFFFFFF.
         exfat_test::set_fat(img, img.root_cluster, 0xFFFFFFF7);
       },
       "invalid cluster in exFAT root directory FAT chain"},
      {"root outside heap",
       [](ExfatImage& img) {
         // Keep the boot rules: move the root to the last cluster, then read that cluster as end.
         exfat_test::put32(img.bytes, 96, img.cluster_count + 1);
         exfat_test::refresh_boot_checksum(img);
         // Cluster numbers start at 2, so ClusterCount + 1 is the last valid one: 100 clusters are
         // numbered 2 to 101.
         exfat_test::set_fat(img, img.cluster_count + 1, 0xFFFFFFFF);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExfatImage img = exfat_test::make_exfat_image();
    c.damage(img);
    auto v = parse_ok(img);
    if (!c.error) {
      // An empty root cluster: a sound, empty directory without a bitmap entry.
      EXPECT_FALSE(v.root_directory_file_entry_error.has_value());
      // The bitmap entry sits in the old root cluster, which the boot sector no longer points to,
      // so none is found. That is an error of the bitmap, not of the directory.
      EXPECT_EQ(v.allocation_bitmap_error,
                std::optional<std::string>("exFAT root directory contains 0 Allocation Bitmap entries; expected 1"));
      continue;
    }
    EXPECT_EQ(v.root_directory_file_entry_error, std::optional<std::string>(c.error));
    // The bitmap is found through the root directory, so a broken root chain costs the bitmap too
    // and the message names that cause.
    EXPECT_EQ(v.allocation_bitmap_error,
              std::optional<std::string>("root directory unavailable for Allocation Bitmap discovery"));
    EXPECT_FALSE(v.allocation_bitmap.has_value());
    EXPECT_TRUE(v.root_files.empty());
  }
}

// The geometry is filled in by hand and no boot sector is parsed. Clusters 2 and 3 make exactly 64
// MiB, so the bound is passed at cluster 4, before the chain runs out.
TEST(ExfatVolume, RootDirectoryOverTheBoundIsRefused) {
  // 32 MiB clusters: the third cluster of the chain passes 64 MiB.
  exfat::VolumeGeometry g;
  g.volume_offset_bytes = 0;
  g.bytes_per_sector = 512;
  g.cluster_size_bytes = 32u << 20;
  g.fat_offset_sectors = 24;
  g.fat_length_sectors = 1;
  g.cluster_count = 4;
  g.cluster_heap_offset_bytes_absolute = 32768;
  g.first_cluster_of_root_directory = 2;
  g.number_of_fats = 1;
  // A source whose reads of clusters are served by a pattern without holding 96 MiB.
  struct PatternSource : source::ReadAt {
    common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
      // Each byte is worked out from its absolute offset, so reads of any size and place agree
      // with one another.
      for (size_t i = 0; i < buffer.size(); ++i) {
        const uint64_t at = offset + i;
        // FAT entries: 2 -> 3 -> 4 -> 5; directory entries all of a vendor type.
        if (at >= 24 * 512 && at < 25 * 512) {
          // FAT entries are 4 bytes, lowest byte first. Entry 2 starts at 12288 + 8 and reads 3,
          // 0, 0, 0, which links cluster 2 to cluster 3.
          const uint64_t word = (at - 24 * 512) / 4, byte = (at - 24 * 512) % 4;
          buffer[i] = byte == 0 && word >= 2 && word <= 4 ? static_cast<uint8_t>(word + 1) : 0;
        } else {
          // The heap starts at 32768, a multiple of 32, so these offsets are the type bytes of the
          // directory entries, and no entry ends the directory.
          buffer[i] = (at % 32 == 0) ? 0xA0 : 0;
        }
      }
      return common::ok();
    }
    uint64_t len() const override { return 32768 + 4 * (32ull << 20); }
  } src;
  auto r = exfat::read_root_directory_bytes(src, g);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "exFAT root directory exceeds the bounded 64 MiB parser limit");
}

// The rows patch the first root entry, which is the bitmap's: identifier at byte 1, first cluster
// at 20, length at 24. A bad bitmap must leave the volume itself parsed, which is why parse_ok is
// used for every row.
TEST(ExfatBitmap, EntryAndChainRules) {
  struct Case {
    const char* name;
    void (*damage)(ExfatImage&);
    const char* error;  // nullptr: loads
  };
  const Case cases[] = {
      {"stray second entry",
       [](ExfatImage& img) {
         // A second entry of the bitmap's type, 0x81, in a volume with one FAT. The count is
         // reported ahead of the identifier, cluster or length of the stray entry.
         std::vector<uint8_t> e(32, 0);
         e[0] = 0x81;
         e[1] = 1;
         exfat_test::put32(e, 20, 5);
         exfat_test::put64(e, 24, 400);
         exfat_test::append_root_entries(img, e);
       },
       "exFAT root directory contains 2 Allocation Bitmap entries; expected 1"},
      {"reserved byte set",
       [](ExfatImage& img) { img.bytes[exfat_test::cluster_offset(img, img.root_cluster) + 5] = 1; },
       "exFAT root directory contains 0 Allocation Bitmap entries; expected 1"},
      {"identifier 1 with one FAT",
       [](ExfatImage& img) { img.bytes[exfat_test::cluster_offset(img, img.root_cluster) + 1] = 1; },
       "exFAT Allocation Bitmap identifiers are missing or duplicated"},
      {"too short",
       [](ExfatImage& img) { exfat_test::put64(img.bytes, exfat_test::cluster_offset(img, img.root_cluster) + 24, 1); },
       "exFAT Allocation Bitmap is shorter than ClusterCount requires"},
      {"first cluster outside",
       [](ExfatImage& img) { exfat_test::put32(img.bytes, exfat_test::cluster_offset(img, img.root_cluster) + 20, 1); },
       "exFAT cluster index 1 is outside the cluster heap"},
      {"longer declared length is fine",
       [](ExfatImage& img) { exfat_test::put64(img.bytes, exfat_test::cluster_offset(img, img.root_cluster) + 24, 1 << 20); },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExfatImage img = exfat_test::make_exfat_image();
    c.damage(img);
    auto v = parse_ok(img);
    if (c.error) {
      EXPECT_EQ(v.allocation_bitmap_error, std::optional<std::string>(c.error));
      EXPECT_FALSE(v.allocation_bitmap.has_value());
    } else {
      // A declared length of 1 MiB is far more than the one cluster there is. It still loads,
      // because no more is read than ClusterCount needs.
      EXPECT_TRUE(v.allocation_bitmap.has_value()) << v.allocation_bitmap_error.value_or("");
    }
  }

  // Two FATs with both identifiers 0.
  ExfatImageSpec two;
  two.number_of_fats = 2;
  ExfatImage img = exfat_test::make_exfat_image(two);
  // The second bitmap entry follows the first, 32 bytes on. Two entries suit two FATs, so here the
  // repeated identifier is what fails.
  img.bytes[exfat_test::cluster_offset(img, img.root_cluster) + 32 + 1] = 0;
  EXPECT_EQ(parse_ok(img).allocation_bitmap_error,
            std::optional<std::string>("exFAT Allocation Bitmap identifiers are missing or duplicated"));
}

TEST(ExfatBitmap, ChainFollowedThroughTheFat) {
  // 512-byte clusters and over 4096 clusters: the bitmap spans two clusters.
  ExfatImageSpec spec;
  // A 512-byte cluster holds 4096 bits, so more than 4096 clusters need a second bitmap cluster.
  // The two ASSERTs below hold the image to that premise.
  spec.sectors_per_cluster_shift = 0;
  spec.volume_length_sectors = 2048 * 4;
  ExfatImage img = exfat_test::make_exfat_image(spec);
  const uint64_t required = (img.cluster_count + 7) / 8;
  ASSERT_GT(required, 512u);  // two clusters
  ASSERT_LE(required, 1024u);
  const uint32_t first = img.bitmap_clusters[0];
  // Move the second half to cluster 20 and chain it.
  exfat_test::set_fat(img, first, 20);
  exfat_test::set_fat(img, 20, 0xFFFFFFFF);
  img.bytes[exfat_test::cluster_offset(img, 20)] = 0xFF;  // clusters 4098.. allocated
  exfat_test::put64(img.bytes, exfat_test::cluster_offset(img, img.root_cluster) + 24, required);
  auto v = parse_ok(img);
  ASSERT_TRUE(v.allocation_bitmap.has_value()) << v.allocation_bitmap_error.value_or("");
  EXPECT_EQ(v.allocation_bitmap->cluster_chain_length, 2u);
  EXPECT_EQ(v.allocation_bitmap->loaded_bitmap_bytes, required);
  // Byte 512 is the first byte of the second cluster. Finding 0xFF there shows that cluster 20 was
  // read through the FAT, not the cluster lying next to the first.
  EXPECT_EQ(v.allocation_bitmap->bits[512], 0xFF);

  struct Case {
    uint32_t next;
    const char* error;
  };
  for (const Case& c : {Case{0xFFFFFFFF, "exFAT Allocation Bitmap cluster chain ends before declared data length"},
                        Case{first, "cycle in exFAT Allocation Bitmap cluster chain"},
                        Case{0, "exFAT cluster index 0 is outside the cluster heap"}}) {
    SCOPED_TRACE(c.error);
    // Every row overwrites this same FAT entry, so nothing is left over from the row before. The
    // first row ends the chain after 512 bytes, the second links the cluster to itself, and the
    // third names a cluster below 2.
    exfat_test::set_fat(img, first, c.next);
    EXPECT_EQ(parse_ok(img).allocation_bitmap_error, std::optional<std::string>(c.error));
  }
}

}  // namespace exfat_volume_cases
}  // namespace
