// The exFAT directory entry set reader on its own: the input is a directory's bytes, read as the
// root directory and as any directory, present sets and deleted hypotheses alike.
#include "engine/filesystems/exfat.h"
#include "fuzz/support/exfat_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto sets = exfat::parse_directory_entry_sets(bytes);
  for (const auto& set : sets)
    if (set.entry_index >= size / 32) fuzz::fail("an entry set outside the directory");
  const auto files = exfat::parse_root_file_candidates(bytes);
  if (files.size() > sets.size()) fuzz::fail("more root files than entry sets");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // The root directory cluster of the seed volume, where its three files' sets lie.
  const exfat_test::ExfatImage image = fuzz::small_exfat_volume(64);
  const uint64_t root = exfat_test::cluster_offset(image, image.root_cluster);
  seeds.add("root-directory.bin", std::span<const uint8_t>(image.bytes.data() + root, image.cluster_size));
  exfat_test::FileSetSpec folder;
  folder.name = u"CLIPS";
  folder.attributes = 0x10;
  exfat_test::FileSetSpec many;
  many.name = u"x";
  many.extra_secondaries = 3;
  std::vector<uint8_t> entries = exfat_test::file_entry_set(folder);
  const auto more = exfat_test::file_entry_set(many);
  entries.insert(entries.end(), more.begin(), more.end());
  seeds.add("folder-and-extras.bin", entries);
}
