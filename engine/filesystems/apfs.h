// APFS containers: the object checksum, the container superblock, one object by physical
// block, B-tree nodes, object maps, and the bounded depth-first walk every tree read shares.
// Everything reads hostile bytes and only reads: sizes, offsets and counts are tested before
// use, a block is read at most once per walk, and a walk reads a bounded number of nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace apfs {

inline constexpr uint16_t kTypeContainerSuperblock = 1;
inline constexpr uint16_t kTypeBtreeRoot = 2;
inline constexpr uint16_t kTypeBtreeNode = 3;
inline constexpr uint16_t kTypeObjectMap = 11;
inline constexpr uint16_t kTypeVolumeSuperblock = 13;

inline constexpr uint16_t kNodeRoot = 0x1;
inline constexpr uint16_t kNodeLeaf = 0x2;
inline constexpr uint16_t kNodeFixed = 0x4;

inline constexpr uint32_t kMinBlockSize = 4096;
inline constexpr uint32_t kMaxBlockSize = 65536;
inline constexpr uint32_t kMaxVolumes = 100;
inline constexpr uint32_t kMaxNodeKeys = 65536;
// A root node's tree information lies in its last bytes, below which its values end.
inline constexpr uint32_t kRootFooterBytes = 40;
// Distinct nodes one tree walk reads at most.
inline constexpr uint64_t kMaxWalkNodes = 4'000'000;

// The Fletcher-64 of bytes 8 onwards as APFS stores it in an object's first 8 bytes.
uint64_t object_checksum(std::span<const uint8_t> object);
// Whether an object of at least 32 bytes carries its own checksum.
bool checksum_valid(std::span<const uint8_t> object);

// A sound block size: a power of two from 4 to 64 KiB.
bool valid_block_size(uint64_t size);

// The chosen container superblock: the context of every object read.
struct ContainerSuperblock {
  std::vector<uint64_t> volume_ids;  // non-empty slots, in slot order, at most 100
  uint64_t container_offset = 0;     // absolute byte offset in the source
  uint32_t block_size = 0;
  uint64_t block_count = 0;
  uint64_t xid = 0;
  uint64_t omap_block = 0;
};

// The container superblock in `block`, or nothing when its magic, type, block size or block
// count is wrong. The checksum is the caller's to test.
std::optional<ContainerSuperblock> parse_superblock(std::span<const uint8_t> block, uint64_t container_offset);

// The byte address of a block, or nothing when the block is outside the container or the
// block does not fit in a source of `source_length` bytes.
std::optional<uint64_t> block_address(const ContainerSuperblock& container, uint64_t block, uint64_t source_length);

// One object of exactly one block: nothing when the block is outside the container or the
// source, fails its checksum, or is of another type (low 16 bits); a read failure is the error.
common::Result<std::optional<std::vector<uint8_t>>> read_object(const source::ReadAt& source,
                                                                const ContainerSuperblock& container,
                                                                uint64_t block, uint16_t type);

// A B-tree node's entries borrow the bytes of the block they were parsed from.
struct BtreeEntry {
  std::span<const uint8_t> key;
  std::span<const uint8_t> value;
};
struct BtreeNode {
  std::vector<BtreeEntry> entries;  // table-of-contents order
  uint16_t flags = 0;
  uint16_t level = 0;
  // Set by a walk that reads well-formed nodes whose checksum fails: their records are damaged.
  bool checksum_failed = false;
  bool leaf() const { return (flags & kNodeLeaf) != 0 && level == 0; }
};

// One node of a block, or nothing when it claims too many keys or any entry leaves its area.
std::optional<BtreeNode> parse_node(std::span<const uint8_t> block);

// Object identifier -> physical block number.
using ObjectMap = std::unordered_map<uint64_t, uint64_t>;

// What a tree walk's leaf visitor says: go on, or stop the walk with what was read.
enum class WalkStep { more, stop };

// What a walk passed over: the block (a node, or the index node whose child could not be
// resolved) and why.
using WalkSkip = std::function<void(uint64_t block, std::string why)>;

// What one walk tells its caller besides the leaves: every node passed over, and the blocks it
// took (read or waiting), so that a salvage reads none of them again.
struct WalkNotes {
  WalkSkip skipped;
  std::unordered_set<uint64_t>* met = nullptr;
  // Whether a node that fails only its checksum (its type and layout sound) is still read, its
  // leaves delivered marked checksum_failed: one flipped bit then costs no records.
  bool read_failed_checksums = false;
};

// Whether `block` is a well-formed B-tree node of type 2 or 3 whatever its checksum.
bool well_formed_node(std::span<const uint8_t> block);

// Why a block read as a tree node is not one: its checksum, its type (low 16 bits) or its
// layout; nothing when it is a sound node of type 2 or 3.
std::optional<std::string> node_fault(std::span<const uint8_t> block);

// Depth-first walk of the tree rooted at `root_block`. Each node is read once and accepted as
// either node type; a node failing its checksum, type or node checks is passed over with its
// subtree, and so is a child `child_block` cannot resolve or that was met before (a sound tree
// names each node once), each told to `notes.skipped`.
// `child_block` turns an index entry's value (at least 8 bytes) into the child's block, or
// nothing to pass it over; `leaf` sees every leaf. A block met twice (read or waiting) is not
// taken again, and the walk ends after `max_nodes` distinct nodes were read. Read failures end
// the walk with the error.
common::Status walk_tree(const source::ReadAt& source, const ContainerSuperblock& container, uint64_t root_block,
                         const std::function<std::optional<uint64_t>(uint64_t child_value)>& child_block,
                         const std::function<WalkStep(const BtreeNode& leaf)>& leaf,
                         uint64_t max_nodes = kMaxWalkNodes, const WalkNotes& notes = {});

// The object map at `omap_block`, mappings newer than the context's transaction left out:
// nothing when the object map object itself is absent or not sound. Its nodes passed over are
// told to `skipped`.
common::Result<std::optional<ObjectMap>> read_omap(const source::ReadAt& source, const ContainerSuperblock& container,
                                                   uint64_t omap_block, uint64_t max_nodes = kMaxWalkNodes,
                                                   const WalkSkip& skipped = {});

}  // namespace apfs
