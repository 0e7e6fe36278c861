// The APFS object layer.
#include "engine/filesystems/apfs.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "common/bounded.h"

namespace apfs {

using bounded::checked_add;
using bounded::checked_mul;
using bounded::le16;
using bounded::le32;
using bounded::le64;

namespace {

constexpr uint64_t kMod = 0xFFFF'FFFFull;
constexpr size_t kHeaderBytes = 32;
// Where a node's table space begins; the table offset stored in the node counts from here.
constexpr size_t kNodeStorage = 56;

bool has_magic(std::span<const uint8_t> block, const char (&magic)[5]) {
  return block.size() >= 36 && std::memcmp(block.data() + 32, magic, 4) == 0;
}

// The transaction stays beside the block so that read_omap can compare a later mapping of the same
// object.
struct OmapMapping {
  uint64_t block = 0;
  uint64_t xid = 0;
};

}  // namespace

uint64_t object_checksum(std::span<const uint8_t> object) {
  uint64_t s1 = 0;
  uint64_t s2 = 0;
  // Starts at 8 because the first 8 bytes hold the checksum itself. Both sums stay below 2^32, so
  // the 64-bit additions cannot wrap.
  for (size_t at = 8; at + 4 <= object.size(); at += 4) {
    s1 = (s1 + le32(object, at)) % kMod;
    s2 = (s2 + s1) % kMod;
  }
  // Chosen so that running the sums on over low and then high brings both to zero. A block of
  // zeros gives all one bits here, not 0, so a wiped block never passes checksum_valid.
  const uint64_t low = kMod - ((s1 + s2) % kMod);
  const uint64_t high = kMod - ((s1 + low) % kMod);
  return (high << 32) | low;
}

bool checksum_valid(std::span<const uint8_t> object) {
  return object.size() >= kHeaderBytes && le64(object, 0) == object_checksum(object);
}

bool valid_block_size(uint64_t size) {
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 6144 & 6143 is
  // 4096.
  return size >= kMinBlockSize && size <= kMaxBlockSize && (size & (size - 1)) == 0;
}

std::optional<ContainerSuperblock> parse_superblock(std::span<const uint8_t> block, uint64_t container_offset) {
  // The size test also covers the fixed offsets read below, the last of which ends at byte 984.
  if (block.size() < kMinBlockSize || !has_magic(block, "NXSB")) return std::nullopt;
  if ((le32(block, 24) & 0xFFFF) != kTypeContainerSuperblock) return std::nullopt;
  ContainerSuperblock sb;
  sb.block_size = le32(block, 36);
  sb.block_count = le64(block, 40);
  if (!valid_block_size(sb.block_size) || sb.block_count == 0) return std::nullopt;
  // The count comes from the disk, so it is capped before it drives reads: slot 99 is the last one
  // and starts at byte 976.
  const uint32_t slots = std::min<uint32_t>(le32(block, 180), kMaxVolumes);
  for (uint32_t i = 0; i < slots; ++i) {
    const uint64_t id = le64(block, 184 + 8 * size_t{i});
    if (id != 0) sb.volume_ids.push_back(id);
  }
  sb.container_offset = container_offset;
  sb.xid = le64(block, 16);
  sb.omap_block = le64(block, 160);
  return sb;
}

std::optional<uint64_t> block_address(const ContainerSuperblock& container, uint64_t block, uint64_t source_length) {
  if (block >= container.block_count) return std::nullopt;
  // The block count is also a disk value and may be huge, so the product and the sum are both
  // checked. Block 5 of 4096 bytes in a container at 1048576 lies at 1069056.
  const auto relative = checked_mul(block, container.block_size);
  if (!relative) return std::nullopt;
  const auto address = checked_add(container.container_offset, *relative);
  if (!address || !bounded::fits(*address, container.block_size, source_length)) return std::nullopt;
  return address;
}

common::Result<std::optional<std::vector<uint8_t>>> read_object(const source::ReadAt& source,
                                                                const ContainerSuperblock& container,
                                                                uint64_t block, uint16_t type) {
  const auto address = block_address(container, block, source.len());
  if (!address) return std::optional<std::vector<uint8_t>>();
  std::vector<uint8_t> bytes(container.block_size);
  TRY(source.read_exact_at(*address, bytes));
  if (!checksum_valid(bytes) || (le32(bytes, 24) & 0xFFFF) != type) return std::optional<std::vector<uint8_t>>();
  return std::optional<std::vector<uint8_t>>(std::move(bytes));
}

std::optional<BtreeNode> parse_node(std::span<const uint8_t> block) {
  if (block.size() < kNodeStorage) return std::nullopt;
  BtreeNode node;
  node.flags = le16(block, 32);
  node.level = le16(block, 34);
  const uint32_t keys = le32(block, 36);
  // Bounds the reserve below, which happens before a single entry has been tested.
  if (keys > kMaxNodeKeys) return std::nullopt;
  // Key offsets count forward from the end of the table, value offsets backward from value_end.
  // With a table offset of 0 and a length of 64, keys start at byte 120.
  const uint64_t table = kNodeStorage + uint64_t{le16(block, 40)};
  const uint64_t key_area = table + le16(block, 42);
  const uint64_t footer = (node.flags & kNodeRoot) ? kRootFooterBytes : 0;
  if (block.size() < footer) return std::nullopt;
  const uint64_t value_end = block.size() - footer;
  if (value_end < key_area) return std::nullopt;
  const bool fixed = (node.flags & kNodeFixed) != 0;
  // A fixed entry holds only the two offsets; the other form adds a length to each.
  const uint64_t entry_bytes = fixed ? 4 : 8;
  const uint64_t size = block.size();
  node.entries.reserve(keys);
  for (uint64_t i = 0; i < keys; ++i) {
    const uint64_t at = table + entry_bytes * i;
    // key_area lies within the block by now, so this also keeps the table reads inside it.
    if (at + entry_bytes > key_area) return std::nullopt;
    const uint64_t key_offset = le16(block, at);
    uint64_t key_length = 0;
    uint64_t value_offset = 0;
    uint64_t value_length = 0;
    if (fixed) {
      value_offset = le16(block, at + 2);
    } else {
      key_length = le16(block, at + 2);
      value_offset = le16(block, at + 4);
      value_length = le16(block, at + 6);
    }
    // Keeps the subtraction for value_start from wrapping below zero.
    if (value_offset > value_end) return std::nullopt;
    const uint64_t key_start = key_area + key_offset;
    const uint64_t value_start = value_end - value_offset;
    if (fixed) {
      // Fixed entries carry no lengths, so 16-byte keys and 8-byte (index) or 16-byte (leaf)
      // values are taken, cut short at the area's or block's end. Readers must therefore test the
      // sizes they get.
      key_length = key_start >= value_end ? 0 : std::min<uint64_t>(16, value_end - key_start);
      value_length = std::min<uint64_t>(node.level != 0 ? 8 : 16, size - value_start);
    }
    if (key_start > size || key_length > size - key_start) return std::nullopt;
    if (value_length > size - value_start) return std::nullopt;
    node.entries.push_back({block.subspan(key_start, key_length), block.subspan(value_start, value_length)});
  }
  return node;
}

std::optional<std::string> node_fault(std::span<const uint8_t> block) {
  // The checksum is reported first and hides any fault in type or layout, which is why walk_tree
  // asks well_formed_node as well.
  if (!checksum_valid(block)) return std::string("checksum mismatch");
  const uint32_t type = le32(block, 24) & 0xFFFF;
  if (type != kTypeBtreeRoot && type != kTypeBtreeNode) return "not a B-tree node (object type " + std::to_string(type) + ")";
  if (!parse_node(block)) return std::string("its table of contents leaves the block");
  return std::nullopt;
}

bool well_formed_node(std::span<const uint8_t> block) {
  if (block.size() < kNodeStorage) return false;
  const uint32_t type = le32(block, 24) & 0xFFFF;
  return (type == kTypeBtreeRoot || type == kTypeBtreeNode) && parse_node(block).has_value();
}

common::Status walk_tree(const source::ReadAt& source, const ContainerSuperblock& container, uint64_t root_block,
                         const std::function<std::optional<uint64_t>(uint64_t child_value)>& child_block,
                         const std::function<WalkStep(const BtreeNode& leaf)>& leaf, uint64_t max_nodes,
                         const WalkNotes& notes) {
  // A block enters `met` when pushed, so a damaged tree that names a child from many parents,
  // or names an ancestor, neither grows the stack without bound nor reads a block twice.
  std::unordered_set<uint64_t> own;
  std::unordered_set<uint64_t>& met = notes.met ? *notes.met : own;
  const auto skip = [&](uint64_t block, std::string why) {
    if (notes.skipped) notes.skipped(block, std::move(why));
  };
  std::vector<uint64_t> stack;
  // With a caller's set, a root that an earlier walk already took is not read again and the walk
  // ends at once with success.
  if (met.insert(root_block).second) stack.push_back(root_block);
  uint64_t read = 0;
  while (!stack.empty() && read < max_nodes) {
    const uint64_t block = stack.back();
    stack.pop_back();
    const auto address = block_address(container, block, source.len());
    if (!address) {
      skip(block, "outside the container or the source");
      continue;
    }
    // Only blocks about to be read count towards max_nodes; unreachable addresses do not.
    ++read;
    std::vector<uint8_t> bytes(container.block_size);
    TRY(source.read_exact_at(*address, bytes));
    // Parsed before the fault test, but used only when that test passes or `keep` holds, and both
    // mean the parse succeeded.
    auto node = parse_node(bytes);
    if (auto fault = node_fault(bytes)) {
      // Type and layout are tested again here, so a node that is kept can have failed nothing but
      // its checksum.
      const bool keep = notes.read_failed_checksums && well_formed_node(bytes);
      skip(block, keep ? *fault + "; its well-formed records are read, marked as damaged" : std::move(*fault));
      if (!keep) continue;
      node->checksum_failed = true;
    }
    if (node->leaf()) {
      if (leaf(*node) == WalkStep::stop) return common::ok();
      continue;
    }
    // Children are pushed in entry order and popped from the back, so the last child's subtree is
    // walked first. Leaf visitors must not expect ascending keys.
    for (const BtreeEntry& entry : node->entries) {
      if (entry.value.size() < 8) continue;
      const uint64_t value = le64(entry.value, 0);
      const auto child = child_block(value);
      if (!child) {
        skip(block, "its child object " + std::to_string(value) + " is not in the object map");
        continue;
      }
      // A sound tree names each node once: a second naming hides the child it should have named.
      if (met.insert(*child).second)
        stack.push_back(*child);
      else
        skip(block, "names block " + std::to_string(*child) + " that the walk met before");
    }
  }
  return common::ok();
}

common::Result<std::optional<ObjectMap>> read_omap(const source::ReadAt& source, const ContainerSuperblock& container,
                                                   uint64_t omap_block, uint64_t max_nodes, const WalkSkip& skipped) {
  const auto object = TRY(read_object(source, container, omap_block, kTypeObjectMap));
  if (!object) return std::optional<ObjectMap>();
  std::unordered_map<uint64_t, OmapMapping> found;
  // The child values in this tree are already physical block numbers, so they pass through
  // unchanged.
  TRY(walk_tree(
      source, container, le64(*object, 48), [](uint64_t child) { return std::optional<uint64_t>(child); },
      [&](const BtreeNode& node) {
        for (const BtreeEntry& entry : node.entries) {
          if (entry.key.size() < 16 || entry.value.size() < 16) continue;
          const uint64_t id = le64(entry.key, 0);
          const uint64_t xid = le64(entry.key, 8);
          // The container's transaction is the upper limit; a newer mapping does not belong to the
          // state being read.
          if (xid > container.xid) continue;
          auto [at, fresh] = found.try_emplace(id, OmapMapping{le64(entry.value, 8), xid});
          // The newest remaining mapping wins in whatever order leaves arrive: with the container
          // at 50 and mappings at 40, 48 and 53, the one at 48 is kept.
          if (!fresh && xid > at->second.xid) at->second = {le64(entry.value, 8), xid};
        }
        return WalkStep::more;
      },
      max_nodes, WalkNotes{skipped, nullptr}));
  ObjectMap map;
  map.reserve(found.size());
  for (const auto& [id, mapping] : found) map.emplace(id, mapping.block);
  return std::optional<ObjectMap>(std::move(map));
}

}  // namespace apfs
