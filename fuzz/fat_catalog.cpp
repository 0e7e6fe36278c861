// The FAT12/FAT16/FAT32 catalog of one volume: boot sector, table, the walk of present and deleted
// folders and every file record. A FAT16 volume is at least 2 MiB, so the input is the start
// of a source whose remaining bytes read as zeros, up to 3 MiB: small inputs still describe
// whole volumes. Checks what the catalog promises: file ids follow positions, an extent past
// the source is marked, bounds hold, allocation goes with extents, every
// folder path has one level per depth.
#include <algorithm>
#include <cstring>

#include "engine/catalog/fat_walker.h"
#include "engine/filesystems/fat.h"
#include "fuzz/support/fuzz_target.h"
#include "support/fat_image_builder.h"

namespace {

class ZeroExtended final : public source::ReadAt {
 public:
  explicit ZeroExtended(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    if (offset > kLength || buffer.size() > kLength - offset) return common::Error("past the end", common::ErrorKind::io);
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    // An empty read may come with no buffer at all, which memcpy must never be given.
    if (offset < bytes_.size() && !buffer.empty()) {
      const size_t n = std::min<size_t>(buffer.size(), bytes_.size() - offset);
      std::memcpy(buffer.data(), bytes_.data() + offset, n);
    }
    return common::ok();
  }
  uint64_t len() const override { return kLength; }
  static constexpr uint64_t kLength = 3 << 20;

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ZeroExtended source(std::span<const uint8_t>(data, size));
  file_catalog::WalkLimits limits;
  limits.directories = 2'000;
  limits.files = 20'000;
  auto found = file_catalog::catalog_fat_volume(source, 0, "raw_volume_start", 1, limits);
  if (!found.ok() || !found->has_value()) return 0;
  const auto& c = **found;
  if (c.directories.size() > limits.directories || c.files.size() > limits.files) fuzz::fail("a bound was passed");
  for (size_t k = 0; k < c.files.size(); ++k) {
    const auto& f = c.files[k];
    if (f.file_id != k) fuzz::fail("a file id differs from its position");
    if (f.extents.empty() != !f.allocation_classification.has_value()) fuzz::fail("allocation without extents");
    uint64_t total = 0;
    for (const auto& e : f.extents) {
      if (e.start_offset >= e.end_offset_exclusive) fuzz::fail("an empty extent");
      if (e.end_offset_exclusive > ZeroExtended::kLength && !f.damage)
        fuzz::fail("an extent past the source without a damage text");
      total += e.end_offset_exclusive - e.start_offset;
    }
    if (!f.extents.empty() && total != f.data_length_bytes) fuzz::fail("extents do not add up to the size");
    if (f.file_name.empty()) fuzz::fail("an empty name");
  }
  // A name holding "/" keeps its folder one level deep: a path has one "/" per level.
  for (const auto& d : c.directories) {
    const auto slashes = static_cast<uint64_t>(std::count(d.path.begin(), d.path.end(), '/'));
    if (d.path.empty() || d.path[0] != '/' || slashes != std::max<uint64_t>(d.depth, 1))
      fuzz::fail("a folder path at the wrong depth: " + d.path);
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const bool fat32 : {false, true}) {
    fat_test::FatImageSpec spec;
    spec.fat32 = fat32;
    fat_test::FatImage image = fat_test::make_fat_image(spec);
    std::vector<uint8_t> root = fat_test::named_entry(u"A001 clip.mov", "A001CL~1MOV", 0x20, 10, 700);
    fat_test::append(root, fat_test::named_entry(u"DCIM", "DCIM       ", 0x10, 12, 0));
    auto gone = fat_test::named_entry(u"gone folder", "GONEFO~1   ", 0x10, 14, 0);
    fat_test::delete_entries(gone);
    fat_test::append(root, gone);
    fat_test::write_root(image, root);
    fat_test::link_chain(image, {10, 11});
    fat_test::link_chain(image, {12});
    std::vector<uint8_t> dcim = fat_test::dot_entries(12, 0);
    fat_test::append(dcim, fat_test::short_entry("FRAG    TXT", 0x20, 16, 1100));
    fat_test::link_chain(image, {16, 18, 19});
    fat_test::write_clusters(image, {12}, dcim);
    std::vector<uint8_t> inside = fat_test::dot_entries(14, 0);
    auto old = fat_test::short_entry("OLD     MOV", 0x20, 20, 100);
    old[0] = 0xE5;
    fat_test::append(inside, old);
    fat_test::write_clusters(image, {14}, inside);
    // Cut after the last nonzero byte: the target reads the rest as zeros.
    size_t end = image.bytes.size();
    while (end > 0 && image.bytes[end - 1] == 0) --end;
    seeds.add(fat32 ? "fat32-tree.img" : "fat16-tree.img", std::span<const uint8_t>(image.bytes).first(end));
  }
  // FAT32 with its main boot sector gone and the copy at sector 6 whole.
  fat_test::FatImageSpec spec;
  spec.fat32 = true;
  spec.reserved_sectors = 8;
  fat_test::FatImage image = fat_test::make_fat_image(spec);
  image.bytes[50] = 6;
  image.bytes[51] = 0;
  std::copy_n(image.bytes.begin(), 512, image.bytes.begin() + 6 * 512);
  std::fill_n(image.bytes.begin(), 512, 0);
  size_t end = image.bytes.size();
  while (end > 0 && image.bytes[end - 1] == 0) --end;
  seeds.add("fat32-backup-boot.img", std::span<const uint8_t>(image.bytes).first(end));
  seeds.add_gz_data_file("fat/fat16.img.gz", 64 << 10);
}
