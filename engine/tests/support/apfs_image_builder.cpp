/*
 * Lays out APFS containers in one in-memory image. The free functions encode single records;
 * add_volume sorts a volume's records, packs them into tree nodes from the leaves up and stores an
 * object map and a superblock; commit then maps volume identifiers to those superblocks and writes
 * the container superblocks. Blocks come from a counter that only moves forward, starting after
 * the descriptor area. A checksummed object is built in a fixed order: header() clears its block,
 * the fields follow, and seal() runs last. Volumes must be added before the commit that is to list
 * them.
 */
#include "support/apfs_image_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/filesystems/apfs.h"

namespace test_support {

namespace {

void put16(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 2; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put32(std::span<uint8_t> out, size_t at, uint64_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(std::span<uint8_t> out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void append64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void append32(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void append16(std::vector<uint8_t>& out, uint64_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The record type sits in the top 4 bits and the identifier in the low 60, stored little-endian:
// type 3 with id 2 gives 0x3000000000000002, so the bytes start with 02 and end with 30.
std::vector<uint8_t> head_key(uint64_t type, uint64_t id) {
  std::vector<uint8_t> key;
  append64(key, (type << 60) | (id & 0x0FFF'FFFF'FFFF'FFFFull));
  return key;
}

// Transaction stamped on trees, object maps, volume superblocks and their mappings. Only the
// container superblock and the checkpoint map carry the xid given to commit, so commits with xid 1
// or higher can all resolve these objects.
constexpr uint64_t kObjectXid = 1;
constexpr uint32_t kSubtypeObjectMap = 0x0B;
constexpr uint32_t kSubtypeFileSystemTree = 0x0E;
constexpr uint32_t kTypeCheckpointMap = 0x0C;

}  // namespace

ApfsRecord apfs_inode(uint64_t id, uint64_t parent, uint64_t private_id, uint16_t mode,
                      std::optional<std::string_view> name, std::optional<uint64_t> size, uint64_t created_ns,
                      uint64_t modified_ns) {
  // The fixed part of an inode value is 92 bytes; extended fields, if there are some, are appended
  // directly behind it.
  ApfsRecord r{head_key(3, id), std::vector<uint8_t>(92, 0)};
  put64(r.value, 0, parent);
  put64(r.value, 8, private_id);
  put64(r.value, 16, created_ns);
  put64(r.value, 24, modified_ns);
  put16(r.value, 80, mode);
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> fields;
  if (name) {
    std::vector<uint8_t> data(name->begin(), name->end());
    data.push_back(0);
    fields.emplace_back(4, std::move(data));
  }
  if (size) {
    std::vector<uint8_t> data;
    append64(data, *size);  // logical size
    // Allocated size, rounded up to 4096 whatever the container's block size: 5000 becomes 8192,
    // and 0 stays 0.
    append64(data, (*size + 4095) / 4096 * 4096);
    append64(data, 0);
    append64(data, 0);
    append64(data, 0);
    fields.emplace_back(8, std::move(data));
  }
  // With neither name nor size the value ends at 92 bytes, without an empty field table.
  if (fields.empty()) return r;
  append16(r.value, fields.size());
  append16(r.value, 0);
  // The table of types and lengths precedes all field data and holds no offsets. Data is found by
  // adding up the padded lengths, so both loops must walk the fields in the same order.
  for (const auto& [type, data] : fields) {
    r.value.push_back(type);
    r.value.push_back(0);
    append16(r.value, data.size());
  }
  for (const auto& [type, data] : fields) {
    r.value.insert(r.value.end(), data.begin(), data.end());
    // Pads to a multiple of 8 while the table keeps the unpadded length: 5 bytes get 3 zeros, 40
    // bytes get none.
    r.value.insert(r.value.end(), (8 - data.size() % 8) % 8, 0);
  }
  return r;
}

ApfsRecord apfs_directory_record(uint64_t parent, std::string_view name, uint64_t child, bool hashed, bool folder) {
  ApfsRecord r{head_key(9, parent), {}};
  // The stored length counts the terminating zero, so "a.txt" is recorded as 6.
  const uint64_t length = name.size() + 1;
  // The hashed layout packs the length into the low 10 bits of a 32-bit word and a constant into
  // the 22 bits above. No hash of the name is computed, so names in one directory share the same
  // hash value.
  if (hashed)
    append32(r.key, (length & 0x3FF) | (0xABCDEull << 10));
  else
    append16(r.key, length);
  r.key.insert(r.key.end(), name.begin(), name.end());
  r.key.push_back(0);
  append64(r.value, child);
  append64(r.value, 0);  // date added
  append16(r.value, folder ? 4 : 8);
  return r;
}

ApfsRecord apfs_extent(uint64_t private_id, uint64_t logical, uint64_t length, uint64_t block) {
  ApfsRecord r{head_key(8, private_id), {}};
  append64(r.key, logical);
  append64(r.value, length);
  append64(r.value, block);
  append64(r.value, 0);
  return r;
}

ApfsContainerBuilder::ApfsContainerBuilder(uint64_t block_count, uint32_t block_size)
    : block_size_(block_size), block_count_(block_count), image_(block_count * block_size, 0) {}

// Throws before moving the counter, so a failed request reserves nothing. Blocks are never
// returned to the pool.
uint64_t ApfsContainerBuilder::allocate(uint64_t count) {
  if (next_free_ + count > block_count_) throw std::length_error("APFS test container is full");
  const uint64_t first = next_free_;
  next_free_ += count;
  return first;
}

// A view into the image, not a copy: writes through it change the container directly. The number
// is not checked, so it must be below the block count.
std::span<uint8_t> ApfsContainerBuilder::block(uint64_t number) {
  return std::span<uint8_t>(image_).subspan(number * block_size_, block_size_);
}

// The checksum occupies the first 8 bytes of the block. Any later change to the block makes it
// stale, which a test can use to simulate damage, or call this again to keep the changed object
// valid.
void ApfsContainerBuilder::seal(uint64_t number) {
  auto b = block(number);
  put64(b, 0, apfs::object_checksum(b));
}

// Zeroes the whole block first, so fields the callers do not set read as zero. Calling it after
// other fields were written would erase them.
void ApfsContainerBuilder::header(uint64_t number, uint64_t oid, uint64_t xid, uint32_t type, uint32_t subtype) {
  auto b = block(number);
  std::fill(b.begin(), b.end(), 0);
  put64(b, 8, oid);
  put64(b, 16, xid);
  put32(b, 24, type);
  put32(b, 28, subtype);
}

uint64_t ApfsContainerBuilder::add_data(std::span<const uint8_t> bytes) {
  // Rounds up to whole blocks and reserves one even for empty input; with 4096-byte blocks, 4097
  // bytes take two. Data blocks get no header or checksum.
  const uint64_t first = allocate(std::max<uint64_t>(1, (bytes.size() + block_size_ - 1) / block_size_));
  std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<ptrdiff_t>(first * block_size_));
  return first;
}

// The table of contents starts at byte 56, keys grow upward behind it, and values grow downward
// from the end of the block, or from the 40-byte tree information in a root. Entries are written
// in the order given, so callers must pass them sorted.
void ApfsContainerBuilder::write_node(uint64_t number, bool root, bool fixed, uint16_t level,
                                      const std::vector<ApfsRecord>& entries) {
  // Object map trees have fixed-size entries, file-system trees variable ones.
  // Object map nodes are physical objects (storage flag 0x40000000), file-system tree nodes
  // virtual ones.
  header(number, number, kObjectXid,
         (root ? apfs::kTypeBtreeRoot : apfs::kTypeBtreeNode) | (fixed ? 0x4000'0000u : 0u),
         fixed ? kSubtypeObjectMap : kSubtypeFileSystemTree);
  auto b = block(number);
  uint16_t flags = 0;
  if (root) flags |= apfs::kNodeRoot;
  if (level == 0) flags |= apfs::kNodeLeaf;
  if (fixed) flags |= apfs::kNodeFixed;
  b[32] = static_cast<uint8_t>(flags);
  b[33] = static_cast<uint8_t>(flags >> 8);
  b[34] = static_cast<uint8_t>(level);
  put32(b, 36, entries.size());
  const size_t toc_entry = fixed ? 4 : 8;
  const size_t toc_length = toc_entry * entries.size();
  b[40] = 0;
  b[41] = 0;
  b[42] = static_cast<uint8_t>(toc_length);
  b[43] = static_cast<uint8_t>(toc_length >> 8);
  const size_t key_area = 56 + toc_length;
  const size_t value_end = block_size_ - (root ? 40 : 0);
  size_t key_at = 0;
  size_t value_at = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    // Value offsets count backward from value_end, so the size is added before the copy. In a
    // 4096-byte root value_end is 4056; two 16-byte values land at 4040 and 4024 with offsets 16
    // and 32.
    value_at += e.value.size();
    if (key_area + key_at + e.key.size() > value_end - value_at) throw std::length_error("APFS test node overflows");
    std::copy(e.key.begin(), e.key.end(), b.begin() + static_cast<ptrdiff_t>(key_area + key_at));
    std::copy(e.value.begin(), e.value.end(), b.begin() + static_cast<ptrdiff_t>(value_end - value_at));
    const size_t toc = 56 + toc_entry * i;
    auto put = [&](size_t at, size_t v) {
      b[toc + at] = static_cast<uint8_t>(v);
      b[toc + at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(0, key_at);
    // Fixed-size entries store only the two offsets, 4 bytes in all; variable ones also store both
    // lengths and take 8.
    if (fixed) {
      put(2, value_at);
    } else {
      put(2, e.key.size());
      put(4, value_at);
      put(6, e.value.size());
    }
    key_at += e.key.size();
  }
  if (root) {
    // The tree information outside readers check: node size, fixed key and value sizes.
    const size_t info = block_size_ - 40;
    put32(b, info, fixed ? 0x7 : 0x0);
    put32(b, info + 4, block_size_);
    put32(b, info + 8, fixed ? 16 : 0);
    put32(b, info + 12, fixed ? 16 : 0);
    put64(b, info + 24, entries.size());
    put64(b, info + 32, 1);
  }
  seal(number);
}

uint64_t ApfsContainerBuilder::add_object_map(const std::vector<Mapping>& mappings) {
  // Fixed-size nodes: leaves of up to 100 mappings, index levels of up to 100 children, each
  // child named by its first key and its physical block.
  constexpr size_t kPerNode = 100;
  const uint64_t object = allocate();
  struct Child {
    std::vector<uint8_t> key;
    uint64_t block;
  };
  std::vector<Child> nodes;
  // Whether a leaf is also the root must be known before it is written, because a root gives up 40
  // bytes to the tree information and is sealed at once.
  const bool single = mappings.size() <= kPerNode;
  // The extra condition lets an empty map through once, giving an empty root leaf that the object
  // can point to. Mappings are not sorted here; 250 of them make leaves of 100, 100 and 50 under
  // one level 1 root.
  for (size_t at = 0; at < mappings.size() || (at == 0 && mappings.empty()); at += kPerNode) {
    std::vector<ApfsRecord> entries;
    for (size_t i = at; i < std::min(mappings.size(), at + kPerNode); ++i) {
      const Mapping& m = mappings[i];
      ApfsRecord r;
      append64(r.key, m.oid);
      append64(r.key, m.xid);
      append32(r.value, 0);
      append32(r.value, block_size_);
      append64(r.value, m.block);
      entries.push_back(std::move(r));
    }
    const uint64_t number = allocate();
    write_node(number, single, true, 0, entries);
    nodes.push_back({entries.empty() ? std::vector<uint8_t>(16, 0) : entries.front().key, number});
    if (mappings.empty()) break;
  }
  uint16_t level = 0;
  while (nodes.size() > 1) {
    ++level;
    std::vector<Child> parents;
    const bool root = nodes.size() <= kPerNode;
    for (size_t at = 0; at < nodes.size(); at += kPerNode) {
      std::vector<ApfsRecord> entries;
      for (size_t i = at; i < std::min(nodes.size(), at + kPerNode); ++i) {
        // Children are referenced by physical block, since this tree is what resolves identifiers
        // in the first place.
        ApfsRecord r{nodes[i].key, {}};
        append64(r.value, nodes[i].block);
        entries.push_back(std::move(r));
      }
      const uint64_t number = allocate();
      write_node(number, root, true, level, entries);
      parents.push_back({entries.front().key, number});
    }
    nodes = std::move(parents);
  }
  header(object, object, kObjectXid, apfs::kTypeObjectMap | 0x4000'0000u);
  put64(block(object), 48, nodes.front().block);
  seal(object);
  return object;
}

uint64_t ApfsContainerBuilder::add_volume(const ApfsVolumeSpec& spec) {
  // The argument of value_or is evaluated even when the spec names an identifier, so the counter
  // advances on every call: after a first volume with an explicit identifier, the next automatic
  // one is 1025.
  const uint64_t oid = spec.oid.value_or(next_oid_++);
  // File-system tree: leaves of `records_per_leaf`, then index levels of up to 64 children,
  // every node named by a virtual identifier that the volume object map resolves.
  std::vector<Mapping> mappings;
  struct Child {
    std::vector<uint8_t> first_key;
    uint64_t oid;
  };
  std::vector<Child> level_nodes;
  // Leaves in key order (identifier, then record type, then the rest), as readers that search
  // the tree expect.
  std::vector<ApfsRecord> records = spec.records;
  auto order = [](const ApfsRecord& r) {
    uint64_t head = 0;
    for (int i = 0; i < 8 && i < static_cast<int>(r.key.size()); ++i) head |= uint64_t{r.key[i]} << (8 * i);
    return std::pair(head & 0x0FFF'FFFF'FFFF'FFFFull, head >> 60);
  };
  // The sort compares only the 8-byte key head. Being stable, it keeps the caller's order among
  // records with equal heads, such as the extents of one stream, so those must already be passed
  // in order.
  std::stable_sort(records.begin(), records.end(),
                   [&](const ApfsRecord& a, const ApfsRecord& b) { return order(a) < order(b); });
  const size_t per_leaf = std::max<size_t>(1, spec.records_per_leaf);
  // Spaces the node identifiers of different volumes 0x100000 apart; volume 1024 starts at
  // 0x40010000.
  uint64_t tree_oid = 0x10000 + oid * 0x100000;
  const bool single = records.size() <= per_leaf;
  for (size_t at = 0; at < records.size() || (at == 0 && records.empty()); at += per_leaf) {
    const size_t end = std::min(records.size(), at + per_leaf);
    std::vector<ApfsRecord> leaf(records.begin() + static_cast<ptrdiff_t>(at),
                                 records.begin() + static_cast<ptrdiff_t>(end));
    const uint64_t number = allocate();
    write_node(number, single, false, 0, leaf);
    // Node identifiers rise with each node written, so the mappings are already in the ascending
    // order the object map needs.
    mappings.push_back({tree_oid, kObjectXid, number});
    level_nodes.push_back({leaf.empty() ? std::vector<uint8_t>(8, 0) : leaf.front().key, tree_oid});
    ++tree_oid;
    if (records.empty()) break;
  }
  uint16_t level = 0;
  while (level_nodes.size() > 1) {
    ++level;
    std::vector<Child> parents;
    const bool root = level_nodes.size() <= 64;
    for (size_t at = 0; at < level_nodes.size(); at += 64) {
      std::vector<ApfsRecord> entries;
      for (size_t i = at; i < std::min(level_nodes.size(), at + 64); ++i) {
        ApfsRecord r{level_nodes[i].first_key, {}};
        // Index keys keep only the 8-byte head, dropping names and offsets. Leaves that split one
        // directory's records can therefore carry equal index keys.
        r.key.resize(8);
        append64(r.value, level_nodes[i].oid);
        entries.push_back(std::move(r));
      }
      const uint64_t number = allocate();
      write_node(number, root, false, level, entries);
      mappings.push_back({tree_oid, kObjectXid, number});
      parents.push_back({entries.front().key, tree_oid});
      ++tree_oid;
    }
    level_nodes = std::move(parents);
  }
  const uint64_t omap = add_object_map(mappings);
  const uint64_t superblock = allocate();
  header(superblock, oid, kObjectXid, apfs::kTypeVolumeSuperblock);
  auto b = block(superblock);
  std::memcpy(b.data() + 32, "APSB", 4);
  put64(b, 56, spec.features);
  put64(b, 128, omap);
  put32(b, 116, apfs::kTypeBtreeRoot);  // the root tree's type: a virtual B-tree
  // The loop above leaves a single node, the root. It is stored by virtual identifier, so a reader
  // must go through the volume object map to find its block.
  put64(b, 136, level_nodes.front().oid);
  put64(b, 264, spec.encrypted ? 0 : 1);
  // Stopping at 255 bytes leaves a zero behind the longest name, because header() cleared the
  // block.
  std::memcpy(b.data() + 704, spec.name.data(), std::min<size_t>(spec.name.size(), 255));
  seal(superblock);
  // Adding an identifier again replaces its entry for lookups and later commits. The old blocks
  // stay in the image, so container superblocks committed earlier still lead to the old volume.
  std::erase_if(volumes_, [&](const auto& v) { return v.first == oid; });
  std::erase_if(volume_omaps_, [&](const auto& v) { return v.first == oid; });
  volumes_.emplace_back(oid, superblock);
  volume_omaps_.emplace_back(oid, omap);
  return oid;
}

uint64_t ApfsContainerBuilder::volume_block(uint64_t oid) const {
  for (const auto& [id, number] : volumes_)
    if (id == oid) return number;
  throw std::out_of_range("no such APFS test volume");
}

uint64_t ApfsContainerBuilder::volume_omap_block(uint64_t oid) const {
  for (const auto& [id, number] : volume_omaps_)
    if (id == oid) return number;
  throw std::out_of_range("no such APFS test volume");
}

void ApfsContainerBuilder::commit(uint64_t xid, std::vector<uint64_t> blocks, std::vector<uint64_t> volumes,
                                  std::vector<Mapping> extra) {
  if (volumes.empty())
    for (const auto& v : volumes_) volumes.push_back(v.first);
  std::vector<Mapping> mappings;
  // An identifier that was never added gets no mapping here but is still listed in the superblock
  // below. Mappings follow the order of the list, with the extra ones behind them.
  for (uint64_t oid : volumes)
    for (const auto& [id, number] : volumes_)
      if (id == oid) mappings.push_back({oid, kObjectXid, number});
  mappings.insert(mappings.end(), extra.begin(), extra.end());
  const uint64_t omap = add_object_map(mappings);
  // An empty checkpoint map first in the descriptor area, as outside readers expect.
  header(1, 1, xid, kTypeCheckpointMap | 0x4000'0000u);
  put32(block(1), 32, 1);
  seal(1);
  for (uint64_t number : blocks) {
    header(number, 1, xid, apfs::kTypeContainerSuperblock | 0x8000'0000u);
    auto b = block(number);
    std::memcpy(b.data() + 32, "NXSB", 4);
    put32(b, 36, block_size_);
    put64(b, 40, block_count_);
    put32(b, 104, 8);
    put64(b, 112, 1);
    put32(b, 136, 0);  // the checkpoint's first descriptor: the map in block 1
    put32(b, 140, 2);
    put64(b, 160, omap);
    put32(b, 180, 100);
    // The identifier array has room for the 100 entries declared just before it; volumes beyond
    // that are mapped but not listed.
    for (size_t i = 0; i < volumes.size() && i < 100; ++i) put64(b, 184 + 8 * i, volumes[i]);
    seal(number);
  }
}

}  // namespace test_support
