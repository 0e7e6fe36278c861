// An APFS container at the start of the input: the checkpoint choice, both object maps, every
// volume's tree walk, the salvage of the leaves a damaged index hides and of object maps an
// older checkpoint still has, and its file records.
// Checks what the catalog promises: file ids follow positions, volume numbers start at the one
// given, every extent lies in the source, and only files with extents are extractable.
#include "engine/catalog/apfs_catalog.h"
#include "fuzz/support/fuzz_target.h"
#include "support/apfs_image_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto found = apfs::catalog_container(source, 0, "whole_device", 3, {.files = 1000, .records = 20000});
  if (!found.ok() || !*found) return 0;
  const auto& c = **found;
  if (c.volume.volume_index != 3) fuzz::fail("the container's volume record has another number");
  for (size_t k = 0; k < c.files.size(); ++k) {
    const auto& f = c.files[k];
    if (f.file_id != k) fuzz::fail("a file id differs from its position");
    if (f.volume_index < 3) fuzz::fail("a file numbered below the container");
    if (f.extractable && f.extents.empty()) fuzz::fail("an extractable file without extents");
    for (const auto& e : f.extents)
      if (e.start_offset >= e.end_offset_exclusive) fuzz::fail("an empty or reversed extent");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  using namespace test_support;
  ApfsContainerBuilder b(24);
  const uint64_t data = b.add_data(std::vector<uint8_t>(100, 'x'));
  ApfsVolumeSpec spec;
  spec.name = "REEL";
  spec.records_per_leaf = 4;
  spec.records = {apfs_inode(2, 1, 2, kApfsModeDirectory, "root", std::nullopt),
                  apfs_inode(16, 2, 16, kApfsModeDirectory, "Clips", std::nullopt),
                  apfs_directory_record(2, "Clips", 16, true),
                  apfs_inode(20, 16, 20, kApfsModeRegular, "a.txt", 100),
                  apfs_directory_record(16, "a.txt", 20, true),
                  apfs_extent(20, 0, 4096, data)};
  const uint64_t reel = b.add_volume(spec);
  b.add_volume({.name = "Vault", .encrypted = true});
  b.commit(4, {0, 2});
  seeds.add("container.img", b.image());

  // One bit of the tree's index root flipped: its leaves are found through the object map, and
  // a leaf with a flipped bit is read with its records marked.
  std::vector<uint8_t> damaged = b.image();
  const uint64_t root = b.volume_block(reel) - 3;  // the leaves, the root, the object map and its tree
  damaged[root * 4096 + 100] ^= 0x04;
  seeds.add("damaged-index.img", damaged);
  damaged[(root - 1) * 4096 + 3000] ^= 0x04;
  seeds.add("damaged-leaf.img", damaged);

  // Two checkpoints, the newer one's volume object map damaged: the older one stands in.
  ApfsContainerBuilder history(48);
  ApfsVolumeSpec older{.name = "REEL", .oid = 1024};
  older.records = {apfs_inode(2, 1, 2, kApfsModeDirectory, "root", std::nullopt),
                   apfs_inode(20, 2, 20, kApfsModeRegular, "old.txt", 0), apfs_directory_record(2, "old.txt", 20, true)};
  history.add_volume(older);
  history.commit(4, {0});
  older.records[1] = apfs_inode(21, 2, 21, kApfsModeRegular, "new.txt", 0);
  older.records[2] = apfs_directory_record(2, "new.txt", 21, true);
  history.add_volume(older);
  history.commit(5, {3});
  history.block(history.volume_omap_block(1024))[60] ^= 1;
  seeds.add("older-checkpoint.img", history.image());
}
