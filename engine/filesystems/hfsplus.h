// Bounded HFS+ and HFSX primitives: the volume header at a probe, fork data records, the byte
// ranges of a fork on the source, B-tree files read node by node through their forks, the leaf
// walk, and the table of data-fork extents continued in the extents overflow file. All on-disk
// integers are big-endian. Nothing here writes, and no journal is replayed: a journaled volume
// is read as its structures stand on the medium. The B-trees are never searched by key: their
// leaves are read in chain order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace hfsplus {

// The largest catalog or extents overflow file read, and the largest volume bitmap.
inline constexpr uint64_t kSpecialFileLimit = 8'589'934'592;
inline constexpr uint64_t kBitmapLimit = 268'435'456;
// Folder, file and overflow-extent records kept per volume.
inline constexpr uint64_t kRecordBudget = 16'777'216;

// File identifiers of the special files whose data forks the overflow file may continue.
inline constexpr uint32_t kExtentsFileId = 3;
inline constexpr uint32_t kCatalogFileId = 4;
inline constexpr uint32_t kAllocationFileId = 6;

inline constexpr std::string_view kSpecialFileTooLarge = "HFS+ special file exceeds the bounded parser limit";
inline constexpr std::string_view kSpecialFileExtentsInvalid = "HFS+ special file extents are invalid";
inline constexpr std::string_view kHeaderTooSmall = "HFS+ B-tree header too small";
inline constexpr std::string_view kNodeZeroNotHeader = "HFS+ B-tree node 0 is not a header node";
inline constexpr std::string_view kHeaderGeometryInvalid = "HFS+ B-tree header geometry invalid";
inline constexpr std::string_view kRecordBudgetReached = "HFS+ record budget reached";

struct VolumeGeometry {
  uint64_t volume_offset = 0;  // the probe's absolute byte offset
  uint32_t block_size = 0;
  uint32_t total_blocks = 0;
  bool hfsx = false;
  friend bool operator==(const VolumeGeometry&, const VolumeGeometry&) = default;
};

struct Extent {
  uint32_t start_block = 0;
  uint32_t block_count = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

struct Fork {
  std::vector<Extent> extents;  // descriptors with a block count, in order
  uint64_t logical_size = 0;
  friend bool operator==(const Fork&, const Fork&) = default;
};

// [start, end) in absolute source bytes.
struct ByteRange {
  uint64_t start = 0;
  uint64_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A recognised volume: its geometry, file-system name ("hfsplus" or "hfsx") and the forks of
// the allocation, extents overflow and catalog files from the volume header.
struct Volume {
  VolumeGeometry geometry;
  std::string filesystem;
  Fork allocation;
  Fork extents_overflow;
  Fork catalog;
};

// Nothing when the bytes at `volume_offset` + 1,024 are not an HFS+ or HFSX volume header
// whose geometry fits the source and whose catalog fork is not empty; an error only when the
// header cannot be read.
common::Result<std::optional<Volume>> recognize_volume(const source::ReadAt& source, uint64_t volume_offset);

// The 80 bytes of a fork data record; descriptors with a block count of 0 are dropped, also
// between others.
Fork parse_fork(std::span<const uint8_t, 80> record);

// The fork's byte ranges on the source, physically contiguous extents merged; empty when an
// extent passes the volume's last block or the extents cover less than the logical size (and
// for a logical size of 0). Arithmetic is 64-bit: start + count never wraps.
std::vector<ByteRange> fork_extents(const VolumeGeometry& geometry, const Fork& fork);

// The fork's bytes (exactly its logical size), or kSpecialFileTooLarge above `limit_bytes`,
// kSpecialFileExtentsInvalid when it cannot be mapped, or the read error.
common::Result<std::vector<uint8_t>> read_fork(const source::ReadAt& source, const VolumeGeometry& geometry,
                                               const Fork& fork, uint64_t limit_bytes);

// One leaf record: the record's bytes (from its key length field to its end) and where its
// data starts within them (even, and at most the record's size).
struct LeafRecord {
  std::span<const uint8_t> bytes;
  size_t data_start = 0;
  std::span<const uint8_t> key() const { return bytes.first(data_start); }
  std::span<const uint8_t> data() const { return bytes.subspan(data_start); }
};

// A B-tree file (catalog or extents overflow) read on demand, one node at a time, through its
// fork's byte ranges, so that memory does not grow with the file. Keeps a view of the source,
// which must outlive it.
class BTreeFile {
 public:
  // Maps the fork (kSpecialFileTooLarge above `limit_bytes`, kSpecialFileExtentsInvalid when it
  // cannot be mapped) and checks the header node (kHeaderTooSmall, kNodeZeroNotHeader,
  // kHeaderGeometryInvalid); a read failure is the error.
  static common::Result<BTreeFile> open(const source::ReadAt& source, const VolumeGeometry& geometry,
                                        const Fork& fork, uint64_t limit_bytes);

  // Calls `visit` for every record of every leaf in chain order, from the first leaf; records
  // that break a node's rules are never delivered. A node whose bytes pass the file's end, a
  // forward link of 0, a node met before, or total-nodes visits end the walk; so does `visit`
  // returning false. A failed node read is the error (the walk has delivered what came before).
  common::Status walk_leaves(const std::function<bool(const LeafRecord&)>& visit) const;

  uint32_t node_size() const { return node_size_; }
  uint32_t total_nodes() const { return total_nodes_; }
  uint32_t first_leaf() const { return first_leaf_; }

 private:
  BTreeFile(const source::ReadAt& source, std::vector<ByteRange> ranges, uint64_t length)
      : source_(&source), ranges_(std::move(ranges)), length_(length) {}
  common::Status read_file_bytes(uint64_t offset, std::span<uint8_t> out) const;

  const source::ReadAt* source_;
  std::vector<ByteRange> ranges_;
  uint64_t length_ = 0;
  uint32_t node_size_ = 0;
  uint32_t total_nodes_ = 0;
  uint32_t first_leaf_ = 0;
};

// The records of one node (`node` is node-size bytes): the records that keep the node rules,
// in order; a record breaking one ends the node.
void node_records(std::span<const uint8_t> node, const std::function<bool(const LeafRecord&)>& visit);

// Data-fork extents continued in the extents overflow file, per file identifier: (start block
// within the fork, extents) in start-block order.
struct OverflowEntry {
  uint32_t start_block = 0;
  std::vector<Extent> extents;
};
using OverflowTable = std::unordered_map<uint32_t, std::vector<OverflowEntry>>;

struct OverflowResult {
  OverflowTable table;
  uint64_t records = 0;        // entries kept, counted against the record budget
  bool budget_reached = false;
};

// The table of the extents overflow fork. Every failure of that file leaves it empty, unreported;
// at most `record_budget` entries are kept.
OverflowResult read_overflow_table(const source::ReadAt& source, const VolumeGeometry& geometry,
                                   const Fork& overflow_fork, uint64_t record_budget = kRecordBudget);

// `fork` with the extents of `file_id`'s overflow entries appended in start-block order.
void append_overflow(Fork& fork, const OverflowTable& table, uint32_t file_id);

// UTF-8 of big-endian UTF-16 code units, or nothing when a surrogate is unpaired.
std::optional<std::string> decode_utf16be(std::span<const uint8_t> units);

// "YYYY-MM-DDTHH:MM:SSZ" of an HFS+ date (seconds since 1904-01-01 UTC); nothing before 1970.
std::optional<std::string> date_to_iso(uint32_t hfs_date);

}  // namespace hfsplus
