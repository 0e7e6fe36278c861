/*
 * Lays out an HFS+ or HFSX volume in memory, with its numbers big-endian. File content goes into
 * allocation blocks as soon as it is added, while catalog and overflow records gather in lists;
 * build turns those lists into B-trees, places them like other content, then writes the bitmap and
 * the volume header. Block size and block count must be set before the first content is placed,
 * because that call sizes the image. Placement moves one free pointer forward and never back, so
 * blocks are not reused.
 */
#include "support/hfsplus_image_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hfsplus_test {

namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v >> 16));
  put16(b, at + 2, static_cast<uint16_t>(v));
}
void put64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  put32(b, at, static_cast<uint32_t>(v >> 32));
  put32(b, at + 4, static_cast<uint32_t>(v));
}

// A fork data record: logical size, then the first eight extents.
void put_fork(std::vector<uint8_t>& b, size_t at, const hfsplus::Fork& fork) {
  put64(b, at, fork.logical_size);
  uint32_t blocks = 0;
  for (size_t k = 0; k < fork.extents.size() && k < 8; ++k) {
    put32(b, at + 16 + 8 * k, fork.extents[k].start_block);
    put32(b, at + 20 + 8 * k, fork.extents[k].block_count);
    blocks += fork.extents[k].block_count;
  }
  put32(b, at + 12, blocks);
}

std::vector<uint8_t> catalog_key(uint32_t parent, const std::u16string& name) {
  std::vector<uint8_t> key(8 + 2 * name.size());
  // The length leaves out its own two bytes: a 4-character name gives 14 in a 16-byte key.
  put16(key, 0, static_cast<uint16_t>(6 + 2 * name.size()));
  put32(key, 2, parent);
  put16(key, 6, static_cast<uint16_t>(name.size()));
  for (size_t k = 0; k < name.size(); ++k) put16(key, 8 + 2 * k, name[k]);
  return key;
}

}  // namespace

Record catalog_folder(uint32_t parent, const std::u16string& name, uint32_t id) {
  Record r{catalog_key(parent, name), std::vector<uint8_t>(88)};
  put16(r.data, 0, 1);
  put32(r.data, 8, id);
  return r;
}

Record catalog_file(uint32_t parent, const std::u16string& name, uint32_t id, const hfsplus::Fork& data,
                    uint32_t created, uint32_t modified) {
  Record r{catalog_key(parent, name), std::vector<uint8_t>(248)};
  put16(r.data, 0, 2);
  put32(r.data, 8, id);
  put32(r.data, 12, created);
  put32(r.data, 16, modified);
  put_fork(r.data, 88, data);
  return r;
}

Record overflow_extents(uint32_t file_id, uint8_t fork_type, uint32_t start_block,
                        std::span<const hfsplus::Extent> extents) {
  Record r{std::vector<uint8_t>(12), std::vector<uint8_t>(64)};
  put16(r.key, 0, 10);
  r.key[2] = fork_type;
  put32(r.key, 4, file_id);
  // start_block counts from the start of the fork, not of the volume; with the file id it tells a
  // reader which part of the fork these extents continue.
  put32(r.key, 8, start_block);
  for (size_t k = 0; k < extents.size() && k < 8; ++k) {
    put32(r.data, 8 * k, extents[k].start_block);
    put32(r.data, 8 * k + 4, extents[k].block_count);
  }
  return r;
}

namespace {

// One node: descriptor, records packed from byte 14, the offset table at the end.
std::vector<uint8_t> make_node(uint16_t node_size, int8_t kind, uint8_t height, uint32_t forward, uint32_t backward,
                               const std::vector<Record>& records) {
  std::vector<uint8_t> node(node_size);
  put32(node, 0, forward);
  put32(node, 4, backward);
  node[8] = static_cast<uint8_t>(kind);
  node[9] = height;
  put16(node, 10, static_cast<uint16_t>(records.size()));
  size_t at = 14;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    const size_t key_bytes = r.key.size() + (r.key.size() & 1);
    // The offset table takes two bytes per record plus two for the start of free space: with three
    // records in a 512-byte node, the records must end by byte 504.
    if (at + key_bytes + r.data.size() > node_size - 2 * (records.size() + 1))
      throw std::runtime_error("records do not fit in one node");
    put16(node, node_size - 2 * (i + 1), static_cast<uint16_t>(at));
    std::copy(r.key.begin(), r.key.end(), node.begin() + static_cast<ptrdiff_t>(at));
    std::copy(r.data.begin(), r.data.end(), node.begin() + static_cast<ptrdiff_t>(at + key_bytes));
    at += key_bytes + r.data.size();
  }
  put16(node, node_size - 2 * (records.size() + 1), static_cast<uint16_t>(at));
  return node;
}

}  // namespace

std::vector<uint8_t> btree_file(uint16_t node_size, const std::vector<std::vector<Record>>& leaves,
                                std::optional<uint32_t> last_link) {
  std::vector<std::vector<uint8_t>> nodes(1);  // node 0, the header, written last
  uint32_t leaf_records = 0;
  for (size_t n = 0; n < leaves.size(); ++n) {
    // Leaf n becomes node n + 1, so its back link is n and its forward link n + 2; 0 ends the
    // chain at both ends. last_link can point the last leaf elsewhere, such as back to an earlier
    // one to make a cycle.
    const bool last = n + 1 == leaves.size();
    nodes.push_back(make_node(node_size, -1, 1, last ? last_link.value_or(0) : static_cast<uint32_t>(n + 2),
                              static_cast<uint32_t>(n), leaves[n]));
    leaf_records += static_cast<uint32_t>(leaves[n].size());
  }
  // Index levels over the leaves, each record the first key of a child and its node number,
  // as many children to a node as fit.
  struct Child {
    std::vector<uint8_t> key;
    uint32_t node;
  };
  std::vector<Child> level;
  for (size_t n = 0; n < leaves.size(); ++n)
    level.push_back({leaves[n].empty() ? std::vector<uint8_t>{0, 6, 0, 0, 0, 0, 0, 0} : leaves[n].front().key,
                     static_cast<uint32_t>(n + 1)});
  uint8_t height = 1;
  // Each pass builds one level over the last until a single node is left, the root; a lone leaf is
  // its own root at height 1. The level shrinks only if nodes take two or more children, so
  // node_size must have room for two of the longest keys.
  while (level.size() > 1) {
    ++height;
    std::vector<Child> parents;
    std::vector<Record> records;
    size_t bytes = 14;
    const auto flush = [&] {
      if (records.empty()) return;
      parents.push_back({records.front().key, static_cast<uint32_t>(nodes.size())});
      nodes.push_back(make_node(node_size, 0, height, 0, 0, records));
      records.clear();
      bytes = 14;
    };
    for (const Child& c : level) {
      Record r{c.key, std::vector<uint8_t>(4)};
      put32(r.data, 0, c.node);
      // Padded key, 4-byte child number and 2-byte offset; the further 2 in the test is for the
      // free-space offset, matching the limit make_node checks.
      const size_t need = r.key.size() + (r.key.size() & 1) + 4 + 2;
      if (bytes + need + 2 > node_size) flush();
      bytes += need;
      records.push_back(std::move(r));
    }
    flush();
    level = std::move(parents);
  }
  const uint32_t total = static_cast<uint32_t>(nodes.size());
  const uint32_t root = leaves.empty() ? 0 : level.front().node;

  // Header node: the header record, the user data record and the node map, every node in use.
  Record header_record{{}, std::vector<uint8_t>(106)};
  put16(header_record.data, 0, leaves.empty() ? 0 : height);
  put32(header_record.data, 2, root);
  put32(header_record.data, 6, leaf_records);
  put32(header_record.data, 10, leaves.empty() ? 0 : 1);  // first leaf
  put32(header_record.data, 14, static_cast<uint32_t>(leaves.size()));  // last leaf
  put16(header_record.data, 18, node_size);
  put32(header_record.data, 22, total);
  // The map runs from 248 up to the four 2-byte offsets at the end, so node_size has to be above
  // 256. In a 512-byte node that is 256 bytes, one bit for each of 2,048 nodes.
  std::vector<uint8_t> map(node_size - 256);
  for (uint32_t n = 0; n < total && n / 8 < map.size(); ++n) map[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
  std::vector<uint8_t> header(node_size);
  header[8] = 1;
  put16(header, 10, 3);
  std::copy(header_record.data.begin(), header_record.data.end(), header.begin() + 14);
  std::copy(map.begin(), map.end(), header.begin() + 248);
  put16(header, node_size - 2, 14);
  put16(header, node_size - 4, 120);
  put16(header, node_size - 6, 248);
  put16(header, node_size - 8, static_cast<uint16_t>(248 + map.size()));
  nodes[0] = std::move(header);

  std::vector<uint8_t> file;
  file.reserve(size_t{node_size} * total);
  for (const auto& node : nodes) file.insert(file.end(), node.begin(), node.end());
  return file;
}

void HfsBuilder::ensure_image() {
  if (!image.empty()) return;
  image.assign(size_t{block_size} * total_blocks, 0);
  used_.assign(total_blocks, false);
  // The boot blocks and the volume header.
  next_free_ = (1536 + block_size - 1) / block_size;
  // The volume header ends at byte 1536, so 512-byte blocks reserve 3 and 4096-byte blocks reserve
  // 1.
  for (uint32_t b = 0; b < next_free_; ++b) used_[b] = true;
}

hfsplus::Fork HfsBuilder::place(std::span<const uint8_t> bytes, uint32_t pieces, uint32_t file_id) {
  ensure_image();
  hfsplus::Fork fork;
  fork.logical_size = bytes.size();
  const uint64_t blocks = (bytes.size() + block_size - 1) / block_size;
  if (blocks == 0) return fork;
  pieces = static_cast<uint32_t>(std::min<uint64_t>(std::max<uint32_t>(pieces, 1), blocks));
  uint64_t written = 0;
  for (uint32_t p = 0; p < pieces; ++p) {
    // The remainder goes to the first pieces: 10 blocks in 3 pieces become 4, 3 and 3.
    const uint32_t count = static_cast<uint32_t>(blocks / pieces + (p < blocks % pieces ? 1 : 0));
    if (uint64_t{next_free_} + count > total_blocks) throw std::runtime_error("the volume is full");
    fork.extents.push_back({next_free_, count});
    for (uint32_t b = 0; b < count; ++b) used_[next_free_ + b] = true;
    const uint64_t take = std::min<uint64_t>(bytes.size() - written, uint64_t{count} * block_size);
    std::memcpy(image.data() + uint64_t{next_free_} * block_size, bytes.data() + written, take);
    written += take;
    // A block left free between pieces keeps the extents from touching, so the fork is really
    // fragmented; the gap stays unmarked in used_.
    next_free_ += count + (pieces > 1 ? 1 : 0);
  }
  // Descriptors past the eighth continue in the overflow file, eight to a record.
  uint32_t start = 0;
  for (size_t k = 0; k < fork.extents.size(); ++k) {
    // start is the number of fork blocks before extent k, which goes into the record's key. With
    // 20 pieces, k = 8 gives a record of eight extents and k = 16 one of four.
    if (k >= 8 && k % 8 == 0) {
      const size_t n = std::min<size_t>(8, fork.extents.size() - k);
      overflow.push_back(overflow_extents(file_id, 0x00, start, std::span(fork.extents).subspan(k, n)));
    }
    start += fork.extents[k].block_count;
  }
  return fork;
}

void HfsBuilder::folder(uint32_t parent, const std::u16string& name, uint32_t id) {
  catalog.push_back(catalog_folder(parent, name, id));
}

hfsplus::Fork HfsBuilder::file(uint32_t parent, const std::u16string& name, uint32_t id,
                               std::span<const uint8_t> content, uint32_t pieces, uint32_t created,
                               uint32_t modified) {
  hfsplus::Fork fork = place(content, pieces, id);
  catalog.push_back(catalog_file(parent, name, id, fork, created, modified));
  return fork;
}

void HfsBuilder::root(const std::u16string& volume_name) { folder(1, volume_name, 2); }

std::vector<uint8_t> HfsBuilder::build() {
  ensure_image();
  // Cuts in the order the records were added; nothing here sorts them, so key order is the
  // caller's to keep. Ten records at 4 per leaf become 4, 4 and 2, and records_per_leaf must not
  // be 0.
  const auto chunk = [&](const std::vector<Record>& records) {
    std::vector<std::vector<Record>> leaves;
    for (size_t k = 0; k < records.size(); k += records_per_leaf)
      leaves.emplace_back(records.begin() + static_cast<ptrdiff_t>(k),
                          records.begin() + static_cast<ptrdiff_t>(std::min(records.size(), k + records_per_leaf)));
    return leaves;
  };
  const std::vector<uint8_t> catalog_bytes = btree_file(node_size, chunk(catalog), catalog_cycle_to);
  // Placed before the overflow tree is built: a catalog in more than eight pieces adds overflow
  // records of its own here.
  const hfsplus::Fork catalog_fork = place(catalog_bytes, catalog_pieces, hfsplus::kCatalogFileId);

  hfsplus::Fork overflow_fork;
  if (!overflow.empty()) {
    std::vector<uint8_t> overflow_bytes = btree_file(node_size, chunk(overflow));
    // Byte 8 is the kind of the header node; 0 marks it as an index node instead.
    if (corrupt_overflow_header) overflow_bytes[8] = 0;
    overflow_fork = place(overflow_bytes);
  }

  const uint64_t bitmap_bytes = (uint64_t{total_blocks} + 7) / 8;
  std::vector<uint8_t> bitmap(bitmap_bytes);
  // The bitmap must mark its own blocks, so it is placed empty first, filled in once used_ is
  // final, then copied over the same extents.
  hfsplus::Fork allocation_fork = place(bitmap);
  for (uint32_t b = 0; b < total_blocks; ++b)
    if (used_[b]) bitmap[b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));
  const hfsplus::VolumeGeometry geometry{0, block_size, total_blocks, hfsx};
  uint64_t at = 0;
  for (const auto& r : hfsplus::fork_extents(geometry, allocation_fork)) {
    std::memcpy(image.data() + r.start, bitmap.data() + at, r.end - r.start);
    at += r.end - r.start;
  }
  // Done after the copy, so the bitmap on the volume stays whole and only the size in the header
  // is halved.
  if (allocation_short) allocation_fork.logical_size = bitmap_bytes / 2;

  std::vector<uint8_t> header(512);
  header[0] = 'H';
  header[1] = hfsx ? 'X' : '+';
  put16(header, 2, version);
  put32(header, 40, block_size);
  put32(header, 44, total_blocks);
  // The three fork records are 80 bytes each and lie end to end at 112, 192 and 272. Without
  // overflow records the second stays zero.
  put_fork(header, 112, allocation_fork);
  put_fork(header, 192, overflow_fork);
  put_fork(header, 272, catalog_fork);
  std::copy(header.begin(), header.end(), image.begin() + 1024);
  return image;
}

}  // namespace hfsplus_test
