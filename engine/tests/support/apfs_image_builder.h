// Byte-level APFS containers for tests: checkpoint superblocks, object maps, volume
// superblocks and file-system trees of index and leaf nodes, each object with its checksum.
// Tests build the records they need and damage the blocks they want damaged afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// One B-tree entry.
struct ApfsRecord {
  std::vector<uint8_t> key;
  std::vector<uint8_t> value;
};

inline constexpr uint16_t kApfsModeDirectory = 0x4000;
inline constexpr uint16_t kApfsModeRegular = 0x8000;
inline constexpr uint16_t kApfsModeSymlink = 0xA000;

// An inode record: its name and data stream size go into extended fields when given.
ApfsRecord apfs_inode(uint64_t id, uint64_t parent, uint64_t private_id, uint16_t mode,
                      std::optional<std::string_view> name, std::optional<uint64_t> size,
                      uint64_t created_ns = 0, uint64_t modified_ns = 0);
// A directory record of `parent` naming `child`, in the hashed or the plain key layout; its flags
// give the child's kind as outside readers read it (a folder or, by default, a regular file).
ApfsRecord apfs_directory_record(uint64_t parent, std::string_view name, uint64_t child, bool hashed,
                                 bool folder = false);
// A file extent of the stream stored under `private_id`.
ApfsRecord apfs_extent(uint64_t private_id, uint64_t logical, uint64_t length, uint64_t block);

struct ApfsVolumeSpec {
  std::string name = "Untitled";
  uint64_t features = 0x1;  // incompatible features: 0x1 case-insensitive, 0x8 normalization-insensitive
  bool encrypted = false;
  std::optional<uint64_t> oid;  // the volume's object identifier; the builder picks one when absent
  std::vector<ApfsRecord> records;
  size_t records_per_leaf = 16;
};

class ApfsContainerBuilder {
 public:
  // Blocks 1 to 8 are the checkpoint descriptor area.
  explicit ApfsContainerBuilder(uint64_t block_count = 512, uint32_t block_size = 4096);

  uint64_t block_size() const { return block_size_; }
  // Reserves `count` free blocks and returns the first.
  uint64_t allocate(uint64_t count = 1);
  std::span<uint8_t> block(uint64_t number);
  // Writes a fresh checksum into the object at `number`.
  void seal(uint64_t number);

  // Writes `bytes` into free blocks and returns the first.
  uint64_t add_data(std::span<const uint8_t> bytes);
  // Writes the volume's superblock, object map and tree; returns the volume's object identifier.
  uint64_t add_volume(const ApfsVolumeSpec& spec);
  // Block of the superblock of volume `oid` as last added.
  uint64_t volume_block(uint64_t oid) const;
  // Block of the object map of volume `oid` as last added.
  uint64_t volume_omap_block(uint64_t oid) const;

  struct Mapping {
    uint64_t oid = 0;
    uint64_t xid = 0;
    uint64_t block = 0;
  };
  // An object map at a fresh block whose tree is one fixed-size root leaf; returns its block.
  uint64_t add_object_map(const std::vector<Mapping>& mappings);
  // A container superblock with transaction `xid` at each of `blocks` (0 and descriptor blocks
  // 2 to 8; block 1 holds an empty checkpoint map), listing `volumes` (all added volumes when empty), over a fresh container object
  // map that maps them and `extra` mappings.
  void commit(uint64_t xid, std::vector<uint64_t> blocks = {0, 2}, std::vector<uint64_t> volumes = {},
              std::vector<Mapping> extra = {});

  std::vector<uint8_t>& image() { return image_; }

 private:
  void write_node(uint64_t block, bool root, bool fixed, uint16_t level, const std::vector<ApfsRecord>& entries);
  void header(uint64_t block, uint64_t oid, uint64_t xid, uint32_t type, uint32_t subtype = 0);

  uint32_t block_size_;
  uint64_t block_count_;
  uint64_t next_free_ = 9;
  uint64_t next_oid_ = 1024;
  std::vector<uint8_t> image_;
  std::vector<std::pair<uint64_t, uint64_t>> volumes_;       // oid, superblock block
  std::vector<std::pair<uint64_t, uint64_t>> volume_omaps_;  // oid, object map block
};

}  // namespace test_support
