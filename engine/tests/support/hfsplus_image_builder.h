// Byte-level HFS+ and HFSX volumes for tests: a catalog B-tree of small leaf nodes, an extents
// overflow B-tree, an allocation file and the volume header, with files placed in as many
// pieces as asked (pieces past eight continue in the overflow file).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/filesystems/hfsplus.h"

namespace hfsplus_test {

// One leaf record: its key (from the key length field on) and its data.
struct Record {
  std::vector<uint8_t> key;
  std::vector<uint8_t> data;
};

// HFS+ dates of some moments.
inline constexpr uint32_t kDate2021 = 3'705'395'696;  // 2021-06-01T12:34:56Z
inline constexpr uint32_t kDate1969 = 2'082'844'799;  // 1969-12-31T23:59:59Z

Record catalog_folder(uint32_t parent, const std::u16string& name, uint32_t id);
Record catalog_file(uint32_t parent, const std::u16string& name, uint32_t id, const hfsplus::Fork& data,
                    uint32_t created = kDate2021, uint32_t modified = kDate2021);
Record overflow_extents(uint32_t file_id, uint8_t fork_type, uint32_t start_block,
                        std::span<const hfsplus::Extent> extents);

// A B-tree file: the header node 0 (its node map marking every node in use), one leaf per entry
// of `leaves` (nodes 1 to L, chained in order), then the index nodes over them up to the root;
// with `last_link`, the last leaf links to that node instead of ending the chain.
std::vector<uint8_t> btree_file(uint16_t node_size, const std::vector<std::vector<Record>>& leaves,
                                std::optional<uint32_t> last_link = std::nullopt);

struct HfsBuilder {
  uint32_t block_size = 4096;
  uint32_t total_blocks = 256;
  uint16_t node_size = 4096;
  bool hfsx = false;
  uint16_t version = 4;
  size_t records_per_leaf = 4;
  uint32_t catalog_pieces = 1;              // extents of the catalog file
  std::optional<uint32_t> catalog_cycle_to;  // the last catalog leaf links back to this node
  bool allocation_short = false;            // an allocation file too small for the blocks
  bool corrupt_overflow_header = false;     // node 0 of the overflow file is not a header node

  std::vector<Record> catalog;   // in leaf order
  std::vector<Record> overflow;  // in leaf order
  std::vector<uint8_t> image;    // set up by the first place() or build()

  // Writes `bytes` into `pieces` runs of blocks with a free block between runs, and returns the
  // fork; the pieces past eight are left to `overflow` for `file_id`.
  hfsplus::Fork place(std::span<const uint8_t> bytes, uint32_t pieces = 1, uint32_t file_id = 0);
  void folder(uint32_t parent, const std::u16string& name, uint32_t id);
  // Places the content and adds the file record; its fork.
  hfsplus::Fork file(uint32_t parent, const std::u16string& name, uint32_t id, std::span<const uint8_t> content,
                     uint32_t pieces = 1, uint32_t created = kDate2021, uint32_t modified = kDate2021);
  // The root folder (named `volume_name`) and its thread-less record.
  void root(const std::u16string& volume_name = u"Volume");
  // Lays out the trees, the allocation file and the volume header; the volume's bytes.
  std::vector<uint8_t> build();

 private:
  void ensure_image();
  uint32_t next_free_ = 0;
  std::vector<bool> used_;
};

}  // namespace hfsplus_test
