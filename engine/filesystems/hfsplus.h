// Bounded HFS+ and HFSX primitives: the volume header at a probe, fork data records, the byte
// ranges of a fork on the source, B-tree files read node by node through their forks, the leaf
// walk, and the table of data-fork extents continued in the extents overflow file. All on-disk
// integers are big-endian. Nothing here writes, and no journal is replayed: a journaled volume
// is read as its structures stand on the medium. The B-trees are never searched by key: their
// leaves are read in chain order, and only when that chain breaks through the index nodes or,
// failing that, by a sweep of the file's nodes.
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
inline constexpr std::string_view kSpecialFilePastEnd = "HFS+ special file lies past the end of the source";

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
  // Where the header that was read lies: at volume offset + 1,024, or, when that one fails its
  // checks, the alternate header in the last 1,024 bytes of the source.
  uint64_t header_offset = 0;
  bool alternate_header = false;
  // Bytes of the volume past the source's end (a dump that stopped early): read as far as it goes.
  uint64_t missing_bytes = 0;
};

// Nothing when neither the bytes at `volume_offset` + 1,024 nor the alternate header at the
// source's last 1,024 bytes (for a volume that ends there) are an HFS+ or HFSX volume header
// whose catalog fork is not empty; an error only when the main header cannot be read. A main
// header whose volume passes the source's end, with no sound alternate, is a volume cut short.
common::Result<std::optional<Volume>> recognize_volume(const source::ReadAt& source, uint64_t volume_offset);

// The volume the alternate header in the source's last 1,024 bytes describes at `volume_offset`,
// when it passes every check and its volume ends with the source (within its last block).
std::optional<Volume> alternate_volume(const source::ReadAt& source, uint64_t volume_offset);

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

// How a leaf was reached: along the leaf chain, through the index nodes when the chain broke,
// or by a sweep of the file's nodes when the index was damaged too (such a leaf is in use by
// the node map, but no sound path of the tree leads to it).
enum class LeafFound { chain, index, sweep };

// One leaf record: the record's bytes (from its key length field to its end) and where its
// data starts within them (even, and at most the record's size).
struct LeafRecord {
  std::span<const uint8_t> bytes;
  size_t data_start = 0;
  LeafFound found = LeafFound::chain;
  uint64_t source_offset = 0;  // where the record starts in the source (walks that know it)
  std::span<const uint8_t> key() const { return bytes.first(data_start); }
  std::span<const uint8_t> data() const { return bytes.subspan(data_start); }
};

// A node of a B-tree file that a walk could not follow or read whole: where it lies in the
// source, which node, and why.
struct NodeSkip {
  uint64_t offset = 0;  // absolute in the source
  std::string what;
  std::string why;
};

// The largest number of nodes a walk tries past the leaf chain (the index and the sweep).
inline constexpr uint64_t kMaxSalvageNodes = 8'000'000;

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

  // A B-tree file whose header node is lost (not a header node, or its geometry refused): the
  // node size that makes the most of the first nodes well-formed is taken, and the walk goes
  // straight to the sweep of every node. Nothing when the fork cannot be mapped or no node
  // size makes a node well-formed.
  static std::optional<BTreeFile> open_headerless(const source::ReadAt& source, const VolumeGeometry& geometry,
                                                  const Fork& fork, uint64_t limit_bytes);
  bool header_lost() const { return header_lost_; }

  // Calls `visit` for every record of every leaf in chain order, from the first leaf; records
  // that break a node's rules are never delivered; `visit` returning false ends the walk. A
  // chain that breaks (a forward link of 0 before
  // the last leaf, a link out of the file, to a node that is not a leaf, or back to a node met
  // before) or a node that cannot be read is not the end: the leaves are then found through
  // the index nodes from the root, and when the index is damaged too, by a sweep of the nodes
  // in use that are leaves of height 1. No node is delivered twice. Every break, loop, bad node
  // and salvage is added to `skips`. Never fails: what cannot be read is a skip.
  void walk_leaves_salvaging(const std::function<bool(const LeafRecord&)>& visit,
                             std::vector<NodeSkip>& skips, std::string_view tree_name,
                             uint64_t max_salvage_nodes = kMaxSalvageNodes) const;

  // The absolute source offset of a byte of the file (its start when past the file's end).
  uint64_t source_offset(uint64_t file_offset) const;

  uint32_t node_size() const { return node_size_; }
  uint32_t total_nodes() const { return total_nodes_; }
  uint32_t first_leaf() const { return first_leaf_; }

 private:
  BTreeFile(const source::ReadAt& source, std::vector<ByteRange> ranges, uint64_t length)
      : source_(&source), ranges_(std::move(ranges)), length_(length) {}
  common::Status read_file_bytes(uint64_t offset, std::span<uint8_t> out) const;
  // Nodes the file holds whole, at most total-nodes.
  uint64_t node_count() const;

  const source::ReadAt* source_;
  std::vector<ByteRange> ranges_;
  uint64_t length_ = 0;
  uint32_t node_size_ = 0;
  uint32_t total_nodes_ = 0;
  uint32_t first_leaf_ = 0;
  uint32_t last_leaf_ = 0;
  uint32_t root_ = 0;
  bool header_lost_ = false;
};

// The records of one node (`node` is node-size bytes): the records that keep the node rules,
// in order; a record breaking one ends the node. False when a record broke a node rule (the
// node was read only in part), true otherwise, also when `visit` stopped it.
bool node_records(std::span<const uint8_t> node, const std::function<bool(const LeafRecord&)>& visit);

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
  std::vector<NodeSkip> skips;  // the file itself when it could not be read, its bad nodes
};

// The table of the extents overflow fork. A file that cannot be opened leaves it empty, with
// one skip saying why; at most `record_budget` entries are kept.
OverflowResult read_overflow_table(const source::ReadAt& source, const VolumeGeometry& geometry,
                                   const Fork& overflow_fork, uint64_t record_budget = kRecordBudget);

// `fork` with the extents of `file_id`'s overflow entries appended in start-block order.
void append_overflow(Fork& fork, const OverflowTable& table, uint32_t file_id);

// A catalog name as the file's POSIX path shows it: HFS+ keeps ":" as the separator of its
// own paths, so a "/" in a catalog name is what a user typed as ":" and is shown as ":".
void posix_name(std::string& catalog_name);

// "YYYY-MM-DDTHH:MM:SSZ" of an HFS+ date (seconds since 1904-01-01 UTC); nothing before 1970.
std::optional<std::string> date_to_iso(uint32_t hfs_date);

}  // namespace hfsplus
