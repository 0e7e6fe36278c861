// Small disks for the partition and exFAT readers, made with the test builders: a bare volume,
// one behind an MBR and one behind a GPT, with present, deleted, fragmented and long-named files,
// each a few dozen KiB (one 512-byte sector per cluster).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "support/exfat_image_builder.h"

namespace fuzz {

// A volume of `sectors` sectors holding three files: a contiguous one, a deleted one and one
// whose clusters are chained through the FAT.
inline exfat_test::ExfatImage small_exfat_volume(uint64_t sectors, uint64_t partition_offset_sectors = 0) {
  exfat_test::ExfatImageSpec spec;
  spec.sectors_per_cluster_shift = 0;
  spec.volume_length_sectors = sectors;
  spec.partition_offset_sectors = partition_offset_sectors;
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  const uint32_t first = image.bitmap_clusters.back() + 2;

  exfat_test::FileSetSpec contiguous;
  contiguous.name = u"A001_C001.braw";
  contiguous.first_cluster = first;
  contiguous.valid_data_length = 1024;
  contiguous.data_length = 1024;
  for (uint32_t c = first; c < first + 2; ++c) exfat_test::set_allocated(image, c, true);
  exfat_test::append_root_entries(image, exfat_test::file_entry_set(contiguous));

  exfat_test::FileSetSpec deleted;
  deleted.name = u"a long name of a deleted recording, clip two.braw";
  deleted.first_cluster = first + 3;
  deleted.valid_data_length = 512;
  deleted.data_length = 1536;
  deleted.deleted = true;
  exfat_test::append_root_entries(image, exfat_test::file_entry_set(deleted));

  exfat_test::FileSetSpec chained;
  chained.name = u"chained.bin";
  chained.flags = 1;  // the FAT chain is used
  chained.first_cluster = first + 7;
  chained.valid_data_length = 1024;
  chained.data_length = 1024;
  exfat_test::set_allocated(image, first + 7, true);
  exfat_test::set_allocated(image, first + 9, true);
  exfat_test::set_fat(image, first + 7, first + 9);
  exfat_test::set_fat(image, first + 9, 0xffffffffu);
  exfat_test::append_root_entries(image, exfat_test::file_entry_set(chained));
  return image;
}

inline void add_disk_seeds(Seeds& seeds) {
  seeds.add("bare-volume.img", small_exfat_volume(64).bytes);

  const uint64_t start = 8;  // sectors
  std::vector<uint8_t> mbr_disk(start * 512, 0);
  const exfat_test::ExfatImage in_mbr = small_exfat_volume(64, start);
  exfat_test::write_mbr_entry(mbr_disk, 1, 0x07, start, 64);
  mbr_disk.insert(mbr_disk.end(), in_mbr.bytes.begin(), in_mbr.bytes.end());
  seeds.add("mbr-disk.img", mbr_disk);

  std::vector<uint8_t> gpt_disk(start * 512, 0);
  exfat_test::write_mbr_entry(gpt_disk, 1, 0xee, 1, 0xffffffffu);
  exfat_test::GptSpec gpt;
  gpt.entry_count = 4;
  gpt.entries = {{start, start + 63, true}, {0, 0, false}, {start + 200, start + 100, true}};
  exfat_test::write_gpt(gpt_disk, gpt);
  const exfat_test::ExfatImage in_gpt = small_exfat_volume(64, start);
  gpt_disk.insert(gpt_disk.end(), in_gpt.bytes.begin(), in_gpt.bytes.end());
  seeds.add("gpt-disk.img", gpt_disk);

  // The salvage paths: a primary GPT broken with a sound backup at the disk's end, and with
  // none; a main boot region gone with its backup whole; a volume cut short; an entry set
  // whose checksum a flipped bit broke.
  std::vector<uint8_t> backed = gpt_disk;
  backed.resize(backed.size() + 64 * 512, 0);
  exfat_test::write_backup_gpt(backed, gpt);
  backed[512 + 40] ^= 1;
  seeds.add("gpt-backup-disk.img", backed);
  std::vector<uint8_t> unverified = gpt_disk;
  unverified[512 + 40] ^= 1;
  seeds.add("gpt-unverified-disk.img", unverified);

  // A volume of the least accepted length (1 MiB), of which only the first 64 KiB are there:
  // read as far as they go, they hold the whole tree.
  const auto cut_short = [](exfat_test::ExfatImage image) {
    image.bytes.resize(128 * 512);
    return image.bytes;
  };
  seeds.add("cut-volume.img", cut_short(small_exfat_volume(2048)));
  exfat_test::ExfatImage backup = small_exfat_volume(2048);
  std::copy_n(backup.bytes.begin(), 12 * 512, backup.bytes.begin() + 12 * 512);
  std::fill_n(backup.bytes.begin(), 512, 0);
  seeds.add("backup-boot-volume.img", cut_short(backup));
  exfat_test::ExfatImage stale = small_exfat_volume(2048);
  const uint64_t root = exfat_test::cluster_offset(stale, stale.root_cluster);
  for (uint64_t at = root; at + 32 <= root + stale.cluster_size; at += 32) {
    if (stale.bytes[at] != 0x85) continue;
    stale.bytes[at + 8] ^= 0x01;  // the creation time of the first file
    break;
  }
  seeds.add("stale-checksum-volume.img", cut_short(stale));
}

}  // namespace fuzz
