// HFS+ and HFSX volume header, forks and B-tree files.
#include "engine/filesystems/hfsplus.h"

#include <algorithm>
#include <array>

#include "common/bounded.h"
#include "engine/filesystems/ntfs.h"

namespace hfsplus {

using bounded::be16;
using bounded::be32;
using bounded::be64;
using common::Error;
using common::Result;
using common::Status;

namespace {

// The header is looked for 1,024 bytes into the volume, and its alternate 1,024 bytes before the
// end of the source, so this one distance serves both searches.
constexpr uint64_t kHeaderOffset = 1024;
constexpr size_t kHeaderBytes = 512;
constexpr uint32_t kMaxBlockSize = 1'048'576;
// Bounds the memory of a walk, which keeps one state byte for each node: at most 8,000,000 bytes,
// whatever count a damaged header gives.
constexpr uint32_t kMaxTotalNodes = 8'000'000;
constexpr uint32_t kMinNodeSize = 512;
constexpr uint32_t kMaxNodeSize = 32'768;
constexpr uint64_t kHeaderRecordBytes = 120;
constexpr size_t kNodeDescriptorBytes = 14;
// Node kinds are signed bytes: a leaf is stored as 0xFF and compares equal to -1 only after the
// cast to int8_t that each reader of byte 8 makes.
constexpr int8_t kHeaderNode = 1;
constexpr int8_t kLeafNode = -1;
constexpr int8_t kIndexNode = 0;
constexpr int8_t kMapNode = 2;
constexpr uint8_t kLeafHeight = 1;

// Clearing the lowest set bit of a power of two leaves nothing: 4,096 & 4,095 is 0, while 6 & 5 is
// 4. Zero would pass that test too, so it is excluded first.
bool power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The caller must leave 80 bytes after `offset`. The last fork read here starts at 272 and ends at
// 352, inside the 512-byte header.
Fork fork_at(std::span<const uint8_t> header, size_t offset) {
  return parse_fork(std::span<const uint8_t, 80>(header.subspan(offset, 80)));
}

}  // namespace

namespace {

// past_end means that the header keeps every rule but the source stops before the volume does;
// recognize_volume still accepts such a volume when no sound alternate turns up.
enum class HeaderFit { sound, past_end, not_hfs };

// The volume a 512-byte header describes at `volume_offset`, and whether it fits the source.
HeaderFit parse_header(std::span<const uint8_t> h, uint64_t volume_offset, uint64_t length, Volume& volume) {
  // `volume` is filled in while the checks go on, so after not_hfs it may be half written and must
  // be dropped.
  if (h[0] != 'H' || (h[1] != '+' && h[1] != 'X')) return HeaderFit::not_hfs;
  const uint16_t version = be16(h, 2);
  if (version != 4 && version != 5) return HeaderFit::not_hfs;
  const uint32_t block_size = be32(h, 40);
  if (block_size < 512 || block_size > kMaxBlockSize || !power_of_two(block_size)) return HeaderFit::not_hfs;
  const uint32_t total_blocks = be32(h, 44);
  if (total_blocks == 0) return HeaderFit::not_hfs;
  volume.geometry = {volume_offset, block_size, total_blocks, h[1] == 'X'};
  volume.filesystem = volume.geometry.hfsx ? "hfsx" : "hfsplus";
  volume.allocation = fork_at(h, 112);
  volume.extents_overflow = fork_at(h, 192);
  volume.catalog = fork_at(h, 272);
  // The catalog must have a size and at least one inline extent; an all-zero fork record therefore
  // rejects the header even when the signature and block size are right.
  if (volume.catalog.logical_size == 0 || volume.catalog.extents.empty()) return HeaderFit::not_hfs;
  // Both factors are at most 2^32, so the product fits; the sum is checked.
  const uint64_t volume_bytes = uint64_t{block_size} * total_blocks;
  if (!bounded::fits(volume_offset, volume_bytes, length)) {
    // The fit also fails when the sum would pass 2^64. That case has to leave before the next
    // line, whose addition would wrap and give a meaningless shortage.
    if (volume_offset > UINT64_MAX - volume_bytes) return HeaderFit::not_hfs;
    // With a volume at offset 0 of 1,000 blocks of 4,096 bytes and a source of 4,000,000 bytes,
    // 4,096,000 - 4,000,000 leaves 96,000 bytes missing.
    volume.missing_bytes = volume_offset + volume_bytes - length;
    return HeaderFit::past_end;
  }
  return HeaderFit::sound;
}

}  // namespace

std::optional<Volume> alternate_volume(const source::ReadAt& source, uint64_t volume_offset) {
  // The alternate header lies 1,024 bytes before the volume's end; a volume that ends with the
  // source (a whole-device image, the last partition) has it in the source's last 1,024 bytes.
  // It counts only when the volume it describes ends within its last block of that place, so
  // that a header of some other volume is never taken for this one's.
  const uint64_t length = source.len();
  // The order matters: the first test keeps the additions from wrapping, the second keeps the
  // subtraction from doing so. The third requires the alternate to begin after the main header's
  // end: for a volume at offset 0 the source must hold at least 1,024 + 1,536 = 2,560 bytes.
  if (volume_offset > UINT64_MAX - (kHeaderOffset + kHeaderBytes) || length < kHeaderOffset ||
      length - kHeaderOffset < volume_offset + kHeaderOffset + kHeaderBytes)
    return std::nullopt;
  const uint64_t at = length - kHeaderOffset;
  std::array<uint8_t, kHeaderBytes> alternate{};
  // A failed read here is no volume, as an unrecognised main header is.
  if (!source.read_exact_at(at, alternate)) return std::nullopt;
  Volume spare;
  spare.header_offset = at;
  spare.alternate_header = true;
  // Only a sound fit will do: it guarantees that the volume's end does not pass `length`, so
  // `length - end` below cannot wrap.
  if (parse_header(alternate, volume_offset, length, spare) != HeaderFit::sound) return std::nullopt;
  const uint64_t end = volume_offset + uint64_t{spare.geometry.block_size} * spare.geometry.total_blocks;
  if (length - end >= spare.geometry.block_size) return std::nullopt;
  return spare;
}

Result<std::optional<Volume>> recognize_volume(const source::ReadAt& source, uint64_t volume_offset) {
  const uint64_t length = source.len();
  // Guards the later sum of the volume offset and the header position against wrapping; such an
  // offset is no volume, not an error.
  if (volume_offset >= UINT64_MAX - (kHeaderOffset + kHeaderBytes) + 1) return std::optional<Volume>();
  if (!bounded::fits(volume_offset, kHeaderOffset + kHeaderBytes, length)) return std::optional<Volume>();
  std::array<uint8_t, kHeaderBytes> header{};
  // The source was just found long enough, so a failure here is a real read error and goes to the
  // caller instead of counting as no volume.
  TRY(source.read_exact_at(volume_offset + kHeaderOffset, header));
  Volume main;
  main.header_offset = volume_offset + kHeaderOffset;
  const HeaderFit fit = parse_header(header, volume_offset, length, main);
  if (fit == HeaderFit::sound) return std::optional<Volume>(std::move(main));

  // The alternate is tried for a main header that is cut short as well as for an unrecognised one.
  // A sound alternate wins; otherwise the cut-short main volume is returned with its
  // `missing_bytes`.
  if (auto spare = alternate_volume(source, volume_offset)) return spare;
  if (fit == HeaderFit::past_end) return std::optional<Volume>(std::move(main));
  return std::optional<Volume>();
}

Fork parse_fork(std::span<const uint8_t, 80> record) {
  Fork fork;
  fork.logical_size = be64(record, 0);
  // Eight extents of 8 bytes from byte 16 fill the record exactly to byte 80. Empty ones are
  // skipped, not taken as the end, so a used extent after a gap is kept.
  for (size_t k = 0; k < 8; ++k) {
    const Extent e{be32(record, 16 + 8 * k), be32(record, 20 + 8 * k)};
    if (e.block_count != 0) fork.extents.push_back(e);
  }
  return fork;
}

std::vector<ByteRange> fork_extents(const VolumeGeometry& geometry, const Fork& fork) {
  std::vector<ByteRange> ranges;
  // Counts down the file bytes still to be placed, so the last range is cut at the logical size,
  // not at a block end. With 4,096-byte blocks, a size of 10,000 and extents {100, 2} and {102,
  // 4}, the first takes 8,192 bytes and the second the remaining 1,808; being adjacent, they
  // become one range.
  uint64_t remaining = fork.logical_size;
  for (const Extent& e : fork.extents) {
    if (remaining == 0) break;
    // One extent outside the volume voids the whole fork, because leaving it out would shift all
    // later file bytes. The sum is made in 64 bits, so a start near 2^32 cannot wrap past the
    // test.
    if (uint64_t{e.start_block} + e.block_count > geometry.total_blocks) return {};
    // Within the volume, which recognition checked fits the source: no sum below can wrap.
    const uint64_t start = geometry.volume_offset + uint64_t{geometry.block_size} * e.start_block;
    const uint64_t take = std::min(remaining, uint64_t{geometry.block_size} * e.block_count);
    // Only an extent that follows the previous one both in the file and in the source is merged,
    // so walking the ranges in order still gives the file's bytes in order.
    if (!ranges.empty() && ranges.back().end == start)
      ranges.back().end += take;
    else
      ranges.push_back({start, start + take});
    remaining -= take;
  }
  // Extents that cover less than the logical size give an empty list. A fork continued in the
  // extents overflow file therefore needs append_overflow before it comes here. An empty list also
  // results from a logical size of zero, and both fork readers report that as invalid extents.
  if (remaining != 0) return {};
  return ranges;
}

Result<std::vector<uint8_t>> read_fork(const source::ReadAt& source, const VolumeGeometry& geometry, const Fork& fork,
                                       uint64_t limit_bytes) {
  // Tested before anything is built or allocated, since the logical size comes straight from the
  // volume.
  if (fork.logical_size > limit_bytes) return Error(std::string(kSpecialFileTooLarge), common::ErrorKind::invalid_input);
  const std::vector<ByteRange> ranges = fork_extents(geometry, fork);
  if (ranges.empty()) return Error(std::string(kSpecialFileExtentsInvalid), common::ErrorKind::invalid_input);
  // A volume cut short may name bytes past the source's end: nothing is allocated for them.
  if (ranges.back().end > source.len()) return Error(std::string(kSpecialFilePastEnd), common::ErrorKind::io);
  std::vector<uint8_t> bytes;
  // The ranges lie within the source, so the size is real.
  bytes.resize(static_cast<size_t>(fork.logical_size));
  uint64_t at = 0;
  for (const ByteRange& r : ranges) {
    // The ranges add up to exactly the logical size, so `at` plus the piece never passes the end
    // of the buffer.
    const std::span<uint8_t> piece(bytes.data() + at, static_cast<size_t>(r.end - r.start));
    TRY(source.read_exact_at(r.start, piece));
    at += r.end - r.start;
  }
  return bytes;
}

// ---- B-tree files

Result<BTreeFile> BTreeFile::open(const source::ReadAt& source, const VolumeGeometry& geometry, const Fork& fork,
                                  uint64_t limit_bytes) {
  if (fork.logical_size > limit_bytes) return Error(std::string(kSpecialFileTooLarge), common::ErrorKind::invalid_input);
  std::vector<ByteRange> ranges = fork_extents(geometry, fork);
  if (ranges.empty()) return Error(std::string(kSpecialFileExtentsInvalid), common::ErrorKind::invalid_input);
  BTreeFile file(source, std::move(ranges), fork.logical_size);
  // The first 120 bytes hold the 14-byte node descriptor and the header record, so they can be
  // read before the node size is known. The size test turns a shorter file into a clear message
  // instead of a failed read.
  if (file.length_ < kHeaderRecordBytes) return Error(std::string(kHeaderTooSmall), common::ErrorKind::invalid_input);
  std::array<uint8_t, kHeaderRecordBytes> header{};
  TRY(file.read_file_bytes(0, header));
  const std::span<const uint8_t> h(header);
  if (static_cast<int8_t>(h[8]) != kHeaderNode)
    return Error(std::string(kNodeZeroNotHeader), common::ErrorKind::invalid_input);
  file.root_ = be32(h, 16);
  file.first_leaf_ = be32(h, 24);
  file.last_leaf_ = be32(h, 28);
  file.node_size_ = be16(h, 32);
  file.total_nodes_ = be32(h, 36);
  // The limits protect later code: a node of at least 512 bytes always holds its descriptor, and
  // the node count bounds the walk's state table. The count may still exceed what the file holds;
  // node_count takes the smaller of the two.
  if (file.total_nodes_ < 1 || file.total_nodes_ > kMaxTotalNodes || file.node_size_ < kMinNodeSize ||
      file.node_size_ > kMaxNodeSize || !power_of_two(file.node_size_))
    return Error(std::string(kHeaderGeometryInvalid), common::ErrorKind::invalid_input);
  return file;
}

std::optional<BTreeFile> BTreeFile::open_headerless(const source::ReadAt& source, const VolumeGeometry& geometry,
                                                   const Fork& fork, uint64_t limit_bytes) {
  if (fork.logical_size > limit_bytes) return std::nullopt;
  std::vector<ByteRange> ranges = fork_extents(geometry, fork);
  if (ranges.empty()) return std::nullopt;
  BTreeFile file(source, std::move(ranges), fork.logical_size);
  // Nodes 1 to 64 at each node size; a well-formed leaf or index node has records that keep
  // the node rules, a leaf height 1 and an index node a greater one.
  constexpr uint64_t kProbedNodes = 64;
  uint32_t best_size = 0;
  uint64_t best = 0;
  std::vector<uint8_t> node;
  // Each power of two from 512 to 32,768 is tried as the node size, and the one under which the
  // most probed places look like nodes wins. Node 0 is left out because it is the header node,
  // which is given up here.
  for (uint32_t size = kMinNodeSize; size <= kMaxNodeSize; size *= 2) {
    node.resize(size);
    uint64_t sound = 0;
    // (n + 1) * size is the end of node n, so only whole nodes are read. A failed read ends the
    // probing of this size but keeps what it has counted.
    for (uint64_t n = 1; n <= kProbedNodes && (n + 1) * size <= file.length_; ++n) {
      if (!file.read_file_bytes(n * size, node)) break;
      const int8_t kind = static_cast<int8_t>(node[8]);
      const bool shaped = (kind == kLeafNode && node[9] == kLeafHeight) || (kind == kIndexNode && node[9] > kLeafHeight);
      // A node without records would pass node_records with nothing checked, so a count of zero is
      // refused first.
      if (shaped && be16(node, 10) != 0 && node_records(node, [](const LeafRecord&) { return true; })) ++sound;
    }
    // The comparison is strict, so on a tie the smaller node size stays.
    if (sound > best) best = sound, best_size = size;
  }
  if (best_size == 0) return std::nullopt;
  file.node_size_ = best_size;
  file.total_nodes_ = static_cast<uint32_t>(std::min<uint64_t>(kMaxTotalNodes, file.length_ / best_size));
  // Tells the walk that there is no chain, root or node map to rely on, which sends it directly to
  // the sweep.
  file.header_lost_ = true;
  return file;
}

Status BTreeFile::read_file_bytes(uint64_t offset, std::span<uint8_t> out) const {
  // The ranges are few (eight inline extents plus the overflow ones, merged): a linear search
  // per node costs nothing beside the read.
  uint64_t file_start = 0;
  size_t done = 0;
  for (const ByteRange& r : ranges_) {
    if (done == out.size()) break;
    const uint64_t span_len = r.end - r.start;
    const uint64_t want_at = offset + done;
    if (want_at < file_start + span_len) {
      const uint64_t within = want_at - file_start;
      const uint64_t take = std::min<uint64_t>(span_len - within, out.size() - done);
      TRY(source_->read_exact_at(r.start + within, out.subspan(done, static_cast<size_t>(take))));
      done += static_cast<size_t>(take);
    }
    file_start += span_len;
  }
  // A short read is an error, never a partly filled buffer reported as good.
  if (done != out.size()) return Error("HFS+ B-tree read past the end of its file", common::ErrorKind::io);
  return common::ok();
}

// Record offsets stand at the node's end, growing backwards: in a 4,096-byte node record 0 starts
// where the two bytes at 4,094 say and ends where those at 4,092 say, which is also the start of
// record 1. The result is false only when the layout breaks; records before the break have been
// visited by then.
bool node_records(std::span<const uint8_t> node, const std::function<bool(const LeafRecord&)>& visit) {
  const size_t size = node.size();
  const uint16_t count = be16(node, 10);
  for (size_t i = 0; i < count; ++i) {
    // Keeps size - 2 * (i + 2) from going below zero when a damaged count is larger than the node
    // can hold.
    if (i + 2 > size / 2) return false;
    const size_t start = be16(node, size - 2 * (i + 1));
    const size_t end = be16(node, size - 2 * (i + 2));
    if (end <= start || start + 2 > size || end > size) return false;
    const size_t key_length = be16(node, start);
    // The data follows the two length bytes and the key, moved up to an even position in the node.
    // A record at 14 with a 7-byte key gives 23, rounded to 24, so the visitor gets a data offset
    // of 10 within the record.
    size_t data_start = start + 2 + key_length;
    data_start += data_start & 1;
    if (data_start > end) return false;
    // A visitor that stops early is not damage, so the node still counts as whole.
    if (!visit(LeafRecord{node.subspan(start, end - start), data_start - start})) return true;
  }
  return true;
}

// Nodes numbered below this count lie whole inside the file, which lets the walk index its state
// table and read by number once this bound is checked.
uint64_t BTreeFile::node_count() const { return std::min<uint64_t>(total_nodes_, length_ / node_size_); }

uint64_t BTreeFile::source_offset(uint64_t file_offset) const {
  uint64_t file_start = 0;
  for (const ByteRange& r : ranges_) {
    const uint64_t span_len = r.end - r.start;
    if (file_offset < file_start + span_len) return r.start + (file_offset - file_start);
    file_start += span_len;
  }
  // An offset past the last range still gets a place, the file's first byte, because the result
  // serves to locate records and skips.
  return ranges_.empty() ? 0 : ranges_.front().start;
}

namespace {

constexpr size_t kMapRecord = 2;  // the header node's third record

// What a salvaging walk knows of each node.
enum NodeState : uint8_t { untouched, delivered, passed, unreadable };

std::string node_name(uint64_t n) { return "node " + std::to_string(n); }

// Appends the bytes of record `i` of a node whose records have no key (the header node's and
// the map nodes'), when its offsets lie inside the node.
void append_raw_record(std::span<const uint8_t> node, size_t i, std::vector<uint8_t>& out) {
  const size_t size = node.size();
  // Unlike node_records, the caller names the record here, so it must also be below the node's
  // count; otherwise stale offsets would be taken for a record.
  if (i + 2 > size / 2 || i >= be16(node, 10)) return;
  const size_t start = be16(node, size - 2 * (i + 1));
  const size_t end = be16(node, size - 2 * (i + 2));
  if (end <= start || end > size) return;
  out.insert(out.end(), node.begin() + static_cast<ptrdiff_t>(start), node.begin() + static_cast<ptrdiff_t>(end));
}

}  // namespace

void BTreeFile::walk_leaves_salvaging(const std::function<bool(const LeafRecord&)>& visit,
                                      std::vector<NodeSkip>& skips, std::string_view tree_name,
                                      uint64_t max_salvage_nodes) const {
  // Works in up to three stages: the leaf chain, then the index nodes from the root, then a sweep
  // of the nodes in use. Each later stage runs only when the one before left a gap, and the state
  // table keeps a leaf from being delivered twice. A visitor that returns false ends the whole
  // walk.
  const uint64_t nodes = node_count();
  std::vector<uint8_t> state(static_cast<size_t>(nodes), untouched);
  // One buffer serves every read. A record's bytes are views into it, so a visitor must copy what
  // it keeps, and anything needed from a node has to be taken before the next read_node.
  std::vector<uint8_t> node(node_size_);
  bool go_on = true;
  const auto skip = [&](uint64_t n, std::string why) {
    skips.push_back({source_offset(n * node_size_), std::string(tree_name) + " B-tree " + node_name(n), std::move(why)});
  };
  const auto read_node = [&](uint64_t n) {
    const Status read = read_file_bytes(n * node_size_, node);
    if (read) return true;
    state[n] = unreadable;
    skip(n, "unreadable: " + read.error().text());
    return false;
  };
  const auto deliver = [&](uint64_t n, LeafFound found) {
    state[n] = delivered;
    const bool whole = node_records(node, [&](const LeafRecord& r) {
      LeafRecord tagged = r;
      tagged.found = found;
      tagged.source_offset = source_offset(n * node_size_ + static_cast<uint64_t>(r.bytes.data() - node.data()));
      go_on = visit(tagged);
      return go_on;
    });
    // Damage inside a leaf is noted but does not break the chain, as the link to the next leaf
    // stands in the first four bytes, apart from the records.
    if (!whole) skip(n, "a record breaks the node's layout; the records after it are not read");
  };
  const auto kind_of = [&] { return static_cast<int8_t>(node[8]); };

  // The leaf chain, from the header's first leaf.
  bool broken = header_lost_;
  // First leaf and root both zero is an empty tree and ends without a skip; a root without a first
  // leaf is a contradiction and starts the salvage.
  if (first_leaf_ == 0 && root_ != 0) {
    skip(0, "the header names no first leaf but a root " + node_name(root_));
    broken = true;
  }
  uint64_t from = 0;
  uint64_t current = first_leaf_;
  while (go_on && current != 0) {
    const std::string link = "the leaf chain's link from " + node_name(from) + " to " + node_name(current);
    if (current >= nodes) {
      skip(from, link + " leaves the B-tree file");
      broken = true;
      break;
    }
    // On this first pass a state other than untouched means that the chain itself has been here,
    // so this test is what ends a loop.
    if (state[current] != untouched) {
      skip(from, link + " loops back to a node met before");
      broken = true;
      break;
    }
    if (!read_node(current)) {
      broken = true;
      break;
    }
    if (kind_of() != kLeafNode) {
      state[current] = passed;
      skip(from, link + " leads to a node that is not a leaf (kind " + std::to_string(kind_of()) + ")");
      broken = true;
      break;
    }
    deliver(current, LeafFound::chain);
    // Still the current node's bytes: delivering its records reads no other node.
    const uint32_t next = be32(node, 0);
    // A zero link is a proper end only at the header's last leaf. Any other end would lose the
    // remaining leaves silently, so it counts as broken.
    if (next == 0 && current != last_leaf_) {
      skip(current, "the leaf chain ends here, before the last leaf " + node_name(last_leaf_));
      broken = true;
    }
    from = current;
    current = next;
  }
  if (!broken || !go_on) return;

  // The index nodes, from the root, children in key order: every leaf of a sound tree.
  bool index_sound = true;
  // Counts the nodes examined by the index stage and the sweep together; both stop at
  // `max_salvage_nodes`. The leaf chain is not counted, being bounded by the node count.
  uint64_t tried = 0;
  uint64_t by_index = 0;
  if (header_lost_) {
    index_sound = false;
  } else if (root_ == 0 || root_ >= nodes) {
    skip(0, "the header's root " + node_name(root_) + " is not in the B-tree file");
    index_sound = false;
  } else {
    std::vector<uint32_t> stack{root_};
    std::vector<bool> pushed(static_cast<size_t>(nodes), false);
    pushed[root_] = true;
    std::vector<uint32_t> children;
    while (!stack.empty() && go_on && tried < max_salvage_nodes) {
      const uint32_t n = stack.back();
      stack.pop_back();
      // Leaves that the chain delivered cost nothing of the salvage budget.
      if (state[n] == delivered) continue;
      ++tried;
      // A node the chain could not read is not tried again, so it gets no second skip, but its
      // leaf or subtree is missing and the sweep is needed.
      if (state[n] == unreadable || !read_node(n)) {
        index_sound = false;
        continue;
      }
      if (kind_of() == kLeafNode) {
        deliver(n, LeafFound::index);
        ++by_index;
        continue;
      }
      const uint16_t height = node[9];
      const uint16_t count = be16(node, 10);
      if (kind_of() != kIndexNode || height <= kLeafHeight || count == 0) {
        state[n] = passed;
        skip(n, "named by the index but not a sound index or leaf node (kind " + std::to_string(kind_of()) +
                    ", height " + std::to_string(height) + ", " + std::to_string(count) + " records)");
        index_sound = false;
        continue;
      }
      state[n] = passed;
      // Child numbers are copied out first, since the buffer is overwritten when the next node
      // comes off the stack.
      children.clear();
      const bool whole = node_records(node, [&](const LeafRecord& r) {
        if (r.data().size() >= 4) children.push_back(be32(r.data(), 0));
        return true;
      });
      if (!whole) {
        skip(n, "an index record breaks the node's layout; the children after it are not followed");
        index_sound = false;
      }
      // Pushed in reverse so that the first child is popped first: children 5, 9, 12 go on as 12,
      // 9, 5 and are visited as 5, 9, 12, which keeps the leaves in key order.
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (*child == 0 || *child >= nodes) {
          skip(n, "an index record names " + node_name(*child) + ", outside the B-tree file");
          index_sound = false;
          continue;
        }
        // Each node goes on the stack at most once, so index records that point back to an
        // ancestor cannot loop.
        if (pushed[*child] || state[*child] == delivered) continue;
        pushed[*child] = true;
        stack.push_back(*child);
      }
    }
    // Nodes left on the stack mean that the budget ran out, so the index stage has not seen every
    // leaf.
    if (!stack.empty() && go_on) index_sound = false;
  }
  if (!header_lost_)
    skip(0, "the leaf chain is broken: " + std::to_string(by_index) +
                " leaf nodes it missed were read through the index nodes");
  if (index_sound || !go_on) return;

  // The node map (the header's map record and the map nodes after it): a node it marks free
  // holds stale records and is left alone; nodes past the map are tried.
  std::vector<uint8_t> map;
  if (!header_lost_ && nodes != 0 && state[0] != unreadable && read_node(0)) {
    append_raw_record(node, kMapRecord, map);
    uint64_t next = be32(node, 0);
    // The hop limit and the untouched test both bound the chain of map nodes; a break keeps the
    // bits gathered so far.
    for (uint64_t hops = 0; next != 0 && next < nodes && hops < nodes; ++hops) {
      if (state[next] != untouched || !read_node(next) || kind_of() != kMapNode) break;
      state[next] = passed;
      append_raw_record(node, 0, map);
      next = be32(node, 0);
    }
  }
  // The highest bit of a byte stands for the lowest node: node 10 is in byte 1, shifted by 7 - 2 =
  // 5. With no map at all, every node counts as in use.
  const auto in_use = [&](uint64_t n) { return n / 8 >= map.size() || ((map[n / 8] >> (7 - n % 8)) & 1) != 0; };
  uint64_t swept = 0;
  for (uint64_t n = 1; n < nodes && go_on && tried < max_salvage_nodes; ++n) {
    if (state[n] != untouched || !in_use(n)) continue;
    ++tried;
    if (!read_node(n)) continue;
    if (kind_of() != kLeafNode || node[9] != kLeafHeight || be16(node, 10) == 0) continue;
    deliver(n, LeafFound::sweep);
    ++swept;
  }
  skip(0, std::string(header_lost_ ? "the header node is lost: " : "the index nodes are damaged too: ") +
              std::to_string(swept) + " leaf nodes in use that no sound path reaches were found by a sweep of the file's " +
              std::to_string(nodes) + " nodes of " + std::to_string(node_size_) + " bytes");
}

// ---- Extents overflow

OverflowResult read_overflow_table(const source::ReadAt& source, const VolumeGeometry& geometry,
                                   const Fork& overflow_fork, uint64_t record_budget) {
  OverflowResult out;
  // No overflow file is normal for a volume without heavily fragmented files. Without this exit,
  // the empty fork would be reported as invalid extents.
  if (overflow_fork.logical_size == 0) return out;
  auto file = BTreeFile::open(source, geometry, overflow_fork, kSpecialFileLimit);
  if (!file) {
    const uint64_t at = overflow_fork.extents.empty()
                            ? geometry.volume_offset
                            : geometry.volume_offset + uint64_t{geometry.block_size} * overflow_fork.extents[0].start_block;
    out.skips.push_back({at, "extents overflow file", "not read: " + file.error().text() +
                                                          "; files continued there lack those extents"});
    return out;
  }
  // Takes whatever leaves the walk can reach, so a damaged tree gives a partial table, with the
  // reasons in `skips`.
  file->walk_leaves_salvaging([&](const LeafRecord& r) {
    const auto key = r.key();
    const auto data = r.data();
    // A usable key has two length bytes and at least 10 more: fork type at 2, file ID at 4, first
    // file block at 8. The data must hold eight extents of 8 bytes. A record that falls short is
    // passed over and the walk goes on.
    if (key.size() < 12 || be16(key, 0) < 10 || data.size() < 64) return true;
    if (key[2] != 0x00) return true;  // resource forks are never followed
    // Tested before storing, so the flag is set only when a further data-fork record exists:
    // exactly `record_budget` records leave it false.
    if (out.records >= record_budget) {
      out.budget_reached = true;
      return false;
    }
    OverflowEntry entry;
    entry.start_block = be32(key, 8);
    for (size_t k = 0; k < 8; ++k) {
      const Extent e{be32(data, 8 * k), be32(data, 8 * k + 4)};
      if (e.block_count != 0) entry.extents.push_back(e);
    }
    out.table[be32(key, 4)].push_back(std::move(entry));
    ++out.records;
    return true;
  }, out.skips, "extents overflow");
  // Salvaged leaves can arrive out of key order, while append_overflow joins the entries just as
  // they stand in the list.
  for (auto& [id, list] : out.table)
    std::stable_sort(list.begin(), list.end(),
                     [](const OverflowEntry& a, const OverflowEntry& b) { return a.start_block < b.start_block; });
  return out;
}

void append_overflow(Fork& fork, const OverflowTable& table, uint32_t file_id) {
  const auto found = table.find(file_id);
  if (found == table.end()) return;
  // Adds the entries after the fork's inline extents, in the order of their first file block. This
  // must happen once and before fork_extents, which needs the full list to cover the logical size.
  for (const OverflowEntry& entry : found->second)
    fork.extents.insert(fork.extents.end(), entry.extents.begin(), entry.extents.end());
}

// HFS+ names may hold "/", which would split a POSIX path; ":" takes its place, as macOS does.
void posix_name(std::string& catalog_name) { std::replace(catalog_name.begin(), catalog_name.end(), '/', ':'); }

std::optional<std::string> date_to_iso(uint32_t hfs_date) {
  // Seconds from 1904 to 1970; earlier dates have no text.
  constexpr uint32_t kUnixEpoch = 2'082'844'800;
  if (hfs_date < kUnixEpoch) return std::nullopt;
  // Converts to 100-nanosecond units since 1601, the constant being the span from 1601 to 1904.
  // The date 2,082,844,800 gives 20,828,448,000,000,000 + 95,616,288,000,000,000 =
  // 116,444,736,000,000,000, which is 1970-01-01. The largest 32-bit date stays far below 2^64.
  return ntfs::filetime_to_iso(uint64_t{hfs_date} * 10'000'000 + 95'616'288'000'000'000ull);
}

}  // namespace hfsplus
