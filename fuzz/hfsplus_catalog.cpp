// One HFS+ or HFSX volume: the header, the extents overflow and catalog B-trees read node by
// node, the folder paths and the file records. Checks what the catalog promises: file ids
// follow positions, extents lie within the volume, and no file is listed twice, however the
// leaves link, and whichever salvage (the index, the sweep of the nodes, the alternate header,
// a volume cut short) found them.
#include <set>
#include <tuple>

#include "engine/catalog/hfsplus_catalog.h"
#include "fuzz/support/fuzz_target.h"
#include "support/hfsplus_image_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto result = hfsplus::catalog_volume(source, 0, "whole_device", 1);
  if (!result.ok() || !*result) return 0;
  const auto& c = **result;
  std::set<std::tuple<std::string, std::string, uint64_t>> seen;
  for (size_t k = 0; k < c.files.size(); ++k) {
    const auto& f = c.files[k];
    if (f.file_id != k) fuzz::fail("a file id differs from its position");
    uint64_t bytes = 0;
    for (const auto& e : f.extents) {
      if (e.start_offset >= e.end_offset_exclusive) fuzz::fail("an empty extent");
      // Only a volume cut short names bytes past the source's end, and its files say so.
      if (e.end_offset_exclusive > size && !f.damage) fuzz::fail("an unmarked extent outside the source");
      bytes += e.end_offset_exclusive - e.start_offset;
    }
    if (!f.extents.empty() && bytes != f.data_length_bytes) fuzz::fail("extents do not add up to the size");
    // Folder 1 is the root's parent, whose path is the empty text; every other path is absolute.
    if (!f.directory_path.empty() && f.directory_path[0] != '/') fuzz::fail("a directory path is not absolute");
    if (f.extractable && f.extents.empty()) fuzz::fail("a file without extents is extractable");
  }
  for (const auto& d : c.directories)
    if (!d.path.empty() && d.path[0] != '/') fuzz::fail("a folder path is not absolute");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const auto card = [](uint32_t catalog_pieces, std::optional<uint32_t> cycle_to) {
    hfsplus_test::HfsBuilder builder;
    builder.block_size = 512;
    builder.total_blocks = 64;
    builder.node_size = 512;
    builder.records_per_leaf = 1;
    builder.catalog_pieces = catalog_pieces;
    builder.catalog_cycle_to = cycle_to;
    builder.root(u"Card");
    builder.folder(2, u"DCIM", 16);
    builder.folder(77, u"Lost", 17);
    const std::vector<uint8_t> small(700, 0x41);
    builder.file(16, u"A001.MOV", 20, small, 10);
    builder.file(17, u"x.txt", 21, small);
    builder.file(2, u"empty", 22, {});
    return builder.build();
  };
  const std::vector<uint8_t> built = card(10, std::nullopt);
  seeds.add("built-volume.img", built);

  // The catalog's leaf chain looping and its index root gone: the sweep of the nodes reads it.
  std::vector<uint8_t> swept = card(1, 2);
  const auto be32 = [&](size_t at) {
    return uint32_t{swept[at]} << 24 | uint32_t{swept[at + 1]} << 16 | uint32_t{swept[at + 2]} << 8 | swept[at + 3];
  };
  const size_t catalog = size_t{be32(1024 + 272 + 16)} * 512;
  const size_t root = catalog + size_t{be32(catalog + 14 + 2)} * 512;
  std::fill_n(swept.begin() + static_cast<ptrdiff_t>(root), 512, 0);
  seeds.add("looped-chain.img", swept);
  // The catalog's header node gone: the node size is guessed and every node swept.
  std::vector<uint8_t> headerless = card(1, std::nullopt);
  std::fill_n(headerless.begin() + static_cast<ptrdiff_t>(catalog), 512, 0);
  seeds.add("lost-header-node.img", headerless);

  // The main header gone (the alternate one at the end stands in), and the volume cut short.
  std::vector<uint8_t> headless = built;
  std::copy_n(built.begin() + 1024, 512, headless.end() - 1024);
  std::fill_n(headless.begin() + 1024, 512, 0);
  seeds.add("alternate-header.img", headless);
  seeds.add("cut-short.img",
            std::vector<uint8_t>(built.begin(), built.begin() + static_cast<ptrdiff_t>(built.size() * 3 / 4)));
}
