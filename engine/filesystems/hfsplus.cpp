// HFS+ and HFSX volume header, forks and B-tree files.
#include "engine/filesystems/hfsplus.h"

#include <algorithm>
#include <array>

#include "common/bounded.h"
#include "engine/filesystems/exfat.h"
#include "engine/filesystems/ntfs.h"

namespace hfsplus {

using bounded::be16;
using bounded::be32;
using bounded::be64;
using common::Error;
using common::Result;
using common::Status;

namespace {

constexpr uint64_t kHeaderOffset = 1024;
constexpr size_t kHeaderBytes = 512;
constexpr uint32_t kMaxBlockSize = 1'048'576;
constexpr uint32_t kMaxTotalNodes = 8'000'000;
constexpr uint32_t kMinNodeSize = 512;
constexpr uint32_t kMaxNodeSize = 32'768;
constexpr uint64_t kHeaderRecordBytes = 120;
constexpr size_t kNodeDescriptorBytes = 14;
constexpr int8_t kHeaderNode = 1;
constexpr int8_t kLeafNode = -1;

bool power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

Fork fork_at(std::span<const uint8_t> header, size_t offset) {
  return parse_fork(std::span<const uint8_t, 80>(header.subspan(offset, 80)));
}

}  // namespace

Result<std::optional<Volume>> recognize_volume(const source::ReadAt& source, uint64_t volume_offset) {
  const uint64_t length = source.len();
  if (volume_offset >= UINT64_MAX - (kHeaderOffset + kHeaderBytes) + 1) return std::optional<Volume>();
  if (!bounded::fits(volume_offset, kHeaderOffset + kHeaderBytes, length)) return std::optional<Volume>();
  std::array<uint8_t, kHeaderBytes> header{};
  TRY(source.read_exact_at(volume_offset + kHeaderOffset, header));
  const std::span<const uint8_t> h(header);
  if (h[0] != 'H' || (h[1] != '+' && h[1] != 'X')) return std::optional<Volume>();
  const uint16_t version = be16(h, 2);
  if (version != 4 && version != 5) return std::optional<Volume>();
  const uint32_t block_size = be32(h, 40);
  if (block_size < 512 || block_size > kMaxBlockSize || !power_of_two(block_size)) return std::optional<Volume>();
  const uint32_t total_blocks = be32(h, 44);
  if (total_blocks == 0) return std::optional<Volume>();
  // Both factors are at most 2^32, so the product fits; the sum is checked.
  const uint64_t volume_bytes = uint64_t{block_size} * total_blocks;
  if (!bounded::fits(volume_offset, volume_bytes, length)) return std::optional<Volume>();

  Volume volume;
  volume.geometry = {volume_offset, block_size, total_blocks, h[1] == 'X'};
  volume.filesystem = volume.geometry.hfsx ? "hfsx" : "hfsplus";
  volume.allocation = fork_at(h, 112);
  volume.extents_overflow = fork_at(h, 192);
  volume.catalog = fork_at(h, 272);
  if (volume.catalog.logical_size == 0 || volume.catalog.extents.empty()) return std::optional<Volume>();
  return std::optional<Volume>(std::move(volume));
}

Fork parse_fork(std::span<const uint8_t, 80> record) {
  Fork fork;
  fork.logical_size = be64(record, 0);
  for (size_t k = 0; k < 8; ++k) {
    const Extent e{be32(record, 16 + 8 * k), be32(record, 20 + 8 * k)};
    if (e.block_count != 0) fork.extents.push_back(e);
  }
  return fork;
}

std::vector<ByteRange> fork_extents(const VolumeGeometry& geometry, const Fork& fork) {
  std::vector<ByteRange> ranges;
  uint64_t remaining = fork.logical_size;
  for (const Extent& e : fork.extents) {
    if (remaining == 0) break;
    if (uint64_t{e.start_block} + e.block_count > geometry.total_blocks) return {};
    // Within the volume, which recognition checked fits the source: no sum below can wrap.
    const uint64_t start = geometry.volume_offset + uint64_t{geometry.block_size} * e.start_block;
    const uint64_t take = std::min(remaining, uint64_t{geometry.block_size} * e.block_count);
    if (!ranges.empty() && ranges.back().end == start)
      ranges.back().end += take;
    else
      ranges.push_back({start, start + take});
    remaining -= take;
  }
  if (remaining != 0) return {};
  return ranges;
}

Result<std::vector<uint8_t>> read_fork(const source::ReadAt& source, const VolumeGeometry& geometry, const Fork& fork,
                                       uint64_t limit_bytes) {
  if (fork.logical_size > limit_bytes) return Error(std::string(kSpecialFileTooLarge), common::ErrorKind::invalid_input);
  const std::vector<ByteRange> ranges = fork_extents(geometry, fork);
  if (ranges.empty()) return Error(std::string(kSpecialFileExtentsInvalid), common::ErrorKind::invalid_input);
  std::vector<uint8_t> bytes;
  // The ranges lie within the source (recognition checked the volume fits), so the size is real.
  bytes.resize(static_cast<size_t>(fork.logical_size));
  uint64_t at = 0;
  for (const ByteRange& r : ranges) {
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
  if (file.length_ < kHeaderRecordBytes) return Error(std::string(kHeaderTooSmall), common::ErrorKind::invalid_input);
  std::array<uint8_t, kHeaderRecordBytes> header{};
  TRY(file.read_file_bytes(0, header));
  const std::span<const uint8_t> h(header);
  if (static_cast<int8_t>(h[8]) != kHeaderNode)
    return Error(std::string(kNodeZeroNotHeader), common::ErrorKind::invalid_input);
  file.first_leaf_ = be32(h, 24);
  file.node_size_ = be16(h, 32);
  file.total_nodes_ = be32(h, 36);
  if (file.total_nodes_ < 1 || file.total_nodes_ > kMaxTotalNodes || file.node_size_ < kMinNodeSize ||
      file.node_size_ > kMaxNodeSize || !power_of_two(file.node_size_))
    return Error(std::string(kHeaderGeometryInvalid), common::ErrorKind::invalid_input);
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
  if (done != out.size()) return Error("HFS+ B-tree read past the end of its file", common::ErrorKind::io);
  return common::ok();
}

void node_records(std::span<const uint8_t> node, const std::function<bool(const LeafRecord&)>& visit) {
  const size_t size = node.size();
  const uint16_t count = be16(node, 10);
  for (size_t i = 0; i < count; ++i) {
    if (i + 2 > size / 2) return;
    const size_t start = be16(node, size - 2 * (i + 1));
    const size_t end = be16(node, size - 2 * (i + 2));
    if (end <= start || start + 2 > size || end > size) return;
    const size_t key_length = be16(node, start);
    size_t data_start = start + 2 + key_length;
    data_start += data_start & 1;
    if (data_start > end) return;
    if (!visit(LeafRecord{node.subspan(start, end - start), data_start - start})) return;
  }
}

Status BTreeFile::walk_leaves(const std::function<bool(const LeafRecord&)>& visit) const {
  if (first_leaf_ == 0) return common::ok();
  // Only nodes that lie within the file can be read, so only they need a mark.
  std::vector<bool> seen(static_cast<size_t>(std::min<uint64_t>(total_nodes_, length_ / node_size_)), false);
  std::vector<uint8_t> node(node_size_);
  uint32_t current = first_leaf_;
  uint64_t visited = 0;
  bool go_on = true;
  while (go_on) {
    const uint64_t at = uint64_t{current} * node_size_;
    if (!bounded::fits(at, node_size_, length_)) break;
    // A link back to a node read before would deliver its records again: the chain ends there.
    // Nodes past total-nodes cannot be marked; the visit count still bounds them.
    if (current < seen.size()) {
      if (seen[current]) break;
      seen[current] = true;
    }
    TRY(read_file_bytes(at, node));
    const std::span<const uint8_t> n(node);
    if (static_cast<int8_t>(n[8]) == kLeafNode && be16(n, 10) != 0) {
      node_records(n, [&](const LeafRecord& r) {
        go_on = visit(r);
        return go_on;
      });
    }
    ++visited;
    const uint32_t next = be32(n, 0);
    if (next == 0 || visited >= total_nodes_) break;
    current = next;
  }
  return common::ok();
}

// ---- Extents overflow

OverflowResult read_overflow_table(const source::ReadAt& source, const VolumeGeometry& geometry,
                                   const Fork& overflow_fork, uint64_t record_budget) {
  OverflowResult out;
  if (overflow_fork.logical_size == 0) return out;
  auto file = BTreeFile::open(source, geometry, overflow_fork, kSpecialFileLimit);
  if (!file) return out;
  const Status walked = file->walk_leaves([&](const LeafRecord& r) {
    const auto key = r.key();
    const auto data = r.data();
    if (key.size() < 12 || be16(key, 0) < 10 || data.size() < 64) return true;
    if (key[2] != 0x00) return true;  // resource forks are never followed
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
  });
  // A file that cannot be read through is no table at all, as when its header fails.
  if (!walked) return OverflowResult{};
  for (auto& [id, list] : out.table)
    std::stable_sort(list.begin(), list.end(),
                     [](const OverflowEntry& a, const OverflowEntry& b) { return a.start_block < b.start_block; });
  return out;
}

void append_overflow(Fork& fork, const OverflowTable& table, uint32_t file_id) {
  const auto found = table.find(file_id);
  if (found == table.end()) return;
  for (const OverflowEntry& entry : found->second)
    fork.extents.insert(fork.extents.end(), entry.extents.begin(), entry.extents.end());
}

std::optional<std::string> decode_utf16be(std::span<const uint8_t> bytes) {
  // Catalog names hold at most 255 units; longer keys are decoded through the heap.
  std::array<uint16_t, 256> small{};
  std::vector<uint16_t> large;
  const size_t count = bytes.size() / 2;
  uint16_t* units = small.data();
  if (count > small.size()) {
    large.resize(count);
    units = large.data();
  }
  for (size_t k = 0; k < count; ++k) units[k] = be16(bytes, 2 * k);
  return exfat::decode_utf16(std::span<const uint16_t>(units, count));
}

std::optional<std::string> date_to_iso(uint32_t hfs_date) {
  // Seconds from 1904 to 1970; earlier dates have no text.
  constexpr uint32_t kUnixEpoch = 2'082'844'800;
  if (hfs_date < kUnixEpoch) return std::nullopt;
  return ntfs::filetime_to_iso(uint64_t{hfs_date} * 10'000'000 + 95'616'288'000'000'000ull);
}

}  // namespace hfsplus
