// The APFS container and volume catalog.
#include "engine/catalog/apfs_catalog.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "common/bounded.h"
#include "common/json.h"
#include "engine/catalog/exfat_walker.h"
#include "common/output_naming.h"
#include "engine/catalog/summary.h"
#include "engine/filesystems/ntfs.h"
#include "engine/filetypes/classification.h"

namespace apfs {

using bounded::checked_add;
using bounded::le16;
using bounded::le32;
using bounded::le64;
using file_catalog::CatalogedDirectory;
using file_catalog::CatalogedFile;
using file_catalog::ForeignVolumeCatalog;

namespace {

constexpr std::string_view kChecksumMethod = "fletcher64_object_checksums";
// How skipped structures name the file system.
constexpr std::string_view kSkipName = "APFS";
constexpr uint32_t kSubtypeFileSystemTree = 0x0E;
// Checkpoints tried, newest first, when object maps are damaged.
constexpr size_t kMaxCheckpointsTried = 8;
constexpr std::string_view kOlderCheckpointDamage =
    "listed from the volume as an older checkpoint left it; it may have changed since";
constexpr std::string_view kFailedChecksumDamage =
    "listed from a file-system tree node that fails its checksum";
constexpr uint16_t kFileAttributes = 32;
constexpr uint64_t kRootDirectory = 2;
constexpr uint64_t kMaxPathLevels = 65;
constexpr uint64_t kIdMask = 0x0FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kRecordInode = 3;
constexpr uint64_t kRecordExtent = 8;
constexpr uint64_t kRecordDirectory = 9;
constexpr uint64_t kCaseInsensitive = 0x1;
constexpr uint64_t kNormalizationInsensitive = 0x8;
constexpr uint64_t kUnencrypted = 0x1;
constexpr uint16_t kKindMask = 0xF000;
constexpr uint16_t kKindDirectory = 0x4000;
constexpr uint16_t kKindRegular = 0x8000;
constexpr uint32_t kMaxExtendedFields = 64;
constexpr uint8_t kFieldName = 4;
constexpr uint8_t kFieldDataStream = 8;

constexpr std::string_view kExtentGap = "extent gap in the file's logical range";
constexpr std::string_view kExtentOutside = "extent leaves the container";
constexpr std::string_view kExtentsShort = "extents cover less than the recorded size";
constexpr std::string_view kEmptyFile = "empty file";

// The bytes before the first NUL.
std::span<const uint8_t> up_to_nul(std::span<const uint8_t> bytes) {
  const auto* nul = static_cast<const uint8_t*>(std::memchr(bytes.data(), 0, bytes.size()));
  return nul ? bytes.first(static_cast<size_t>(nul - bytes.data())) : bytes;
}

std::string lossy(std::span<const uint8_t> bytes) {
  return json::lossy_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

uint32_t capped_count(uint64_t count) { return static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX)); }

file_catalog::FileCatalogVolume volume_record(const ContainerSuperblock& container, uint64_t index,
                                              std::string discovery_method) {
  return {index,
          std::string(kFilesystem),
          std::move(discovery_method),
          container.container_offset,
          container.block_size,
          capped_count(container.block_count),
          false};
}

// Small fixed records of one volume: times stay numbers until a file is listed.
struct Inode {
  uint64_t parent = 0;
  uint64_t private_id = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
  std::optional<uint64_t> size;
  std::optional<std::string> name;
  uint16_t mode = 0;
};

struct Extent {
  uint64_t logical = 0;
  uint64_t length = 0;
  uint64_t block = 0;
};

struct NameEntry {
  uint64_t parent = 0;
  std::string name;
};

void read_extended_fields(std::span<const uint8_t> value, Inode& inode) {
  if (value.size() < 96) return;
  const uint32_t count = le16(value, 92);
  if (count == 0) return;
  const uint32_t used = std::min(count, kMaxExtendedFields);
  uint64_t data = 92 + 4 + 4 * uint64_t{count};
  for (uint32_t k = 0; k < used; ++k) {
    const uint64_t descriptor = 92 + 4 + 4 * uint64_t{k};
    if (descriptor + 4 > value.size()) return;
    const uint8_t type = value[descriptor];
    const uint64_t size = le16(value, descriptor + 2);
    const uint64_t end = data + size;
    if (end > value.size()) return;
    const auto field = value.subspan(data, size);
    if (type == kFieldName) {
      const auto name = up_to_nul(field);
      inode.name.reset();
      if (file_catalog::is_utf8_text(name, false))
        inode.name.emplace(reinterpret_cast<const char*>(name.data()), name.size());
    } else if (type == kFieldDataStream && size >= 8) {
      inode.size = le64(field, 0);
    }
    data += (size + 7) / 8 * 8;
  }
}

// The name of a directory record's key, in the layout the volume's features choose; nothing
// when the key is too short for its header or its name.
std::optional<std::string> directory_name(std::span<const uint8_t> key, bool hashed) {
  const size_t header = hashed ? 12 : 10;
  if (key.size() < header) return std::nullopt;
  const uint64_t length = hashed ? (le32(key, 8) & 0x3FF) : le16(key, 8);
  if (length > key.size() - header) return std::nullopt;
  return lossy(up_to_nul(key.subspan(header, length)));
}

class VolumeCatalog {
 public:
  VolumeCatalog(const source::ReadAt& source, const ContainerSuperblock& container, const CatalogLimits& limits,
                bool hashed_names, ForeignVolumeCatalog& out)
      : source_(source), container_(container), limits_(limits), hashed_(hashed_names), out_(out) {
    paths_.emplace(kRootDirectory, "/");
  }

  WalkStep take_leaf(const BtreeNode& node);
  void list();

 private:
  bool room();
  const std::string& resolve(uint64_t id);
  void list_file(uint64_t id, Inode& inode);

  const source::ReadAt& source_;
  const ContainerSuperblock& container_;
  const CatalogLimits& limits_;
  const bool hashed_;
  ForeignVolumeCatalog& out_;
  std::unordered_map<uint64_t, Inode> inodes_;
  std::unordered_map<uint64_t, std::vector<Extent>> extents_;
  std::unordered_map<uint64_t, NameEntry> names_;
  std::unordered_map<uint64_t, std::string> paths_;
  // Identifiers with a record read from a node that failed its checksum.
  std::unordered_set<uint64_t> damaged_;
  uint64_t extent_count_ = 0;
  bool budget_reached_ = false;
};

// Whether one more record may be held; past the budget the walk stops and says so.
bool VolumeCatalog::room() {
  if (inodes_.size() + extent_count_ + names_.size() < limits_.records) return true;
  budget_reached_ = true;
  file_catalog::add_limit_once(out_.limits, kRecordBudgetLimit);
  return false;
}

WalkStep VolumeCatalog::take_leaf(const BtreeNode& node) {
  for (const BtreeEntry& entry : node.entries) {
    if (entry.key.size() < 8) continue;
    const uint64_t head = le64(entry.key, 0);
    const uint64_t type = head >> 60;
    const uint64_t id = head & kIdMask;
    const auto value = entry.value;
    if (node.checksum_failed) {
      damaged_.insert(id);
      if (type == kRecordDirectory && value.size() >= 8) damaged_.insert(le64(value, 0));
    }
    if (type == kRecordInode && value.size() >= 92) {
      Inode inode;
      inode.parent = le64(value, 0);
      inode.private_id = le64(value, 8);
      inode.created = le64(value, 16);
      inode.modified = le64(value, 24);
      inode.mode = le16(value, 80);
      read_extended_fields(value, inode);
      auto at = inodes_.find(id);
      if (at != inodes_.end()) {
        at->second = std::move(inode);
      } else {
        if (!room()) return WalkStep::stop;
        inodes_.emplace(id, std::move(inode));
      }
    } else if (type == kRecordExtent && entry.key.size() >= 16 && value.size() >= 24) {
      if (!room()) return WalkStep::stop;
      extents_[id].push_back({le64(entry.key, 8), le64(value, 0) & 0x00FF'FFFF'FFFF'FFFFull, le64(value, 8)});
      ++extent_count_;
    } else if (type == kRecordDirectory && value.size() >= 18) {
      auto name = directory_name(entry.key, hashed_);
      if (!name) continue;
      const uint64_t child = le64(value, 0);
      // The first directory record of a child names it; a hard link's later records do not.
      if (names_.contains(child)) continue;
      if (!room()) return WalkStep::stop;
      names_.emplace(child, NameEntry{id, std::move(*name)});
    }
  }
  return WalkStep::more;
}

const std::string& VolumeCatalog::resolve(uint64_t id) {
  if (auto cached = paths_.find(id); cached != paths_.end()) return cached->second;
  std::vector<std::pair<uint64_t, const std::string*>> climbed;
  std::string base;
  uint64_t at = id;
  while (true) {
    const auto named = names_.find(at);
    if (named == names_.end()) {
      base = kOrphanPath;
      break;
    }
    climbed.emplace_back(at, &named->second.name);
    if (climbed.size() >= kMaxPathLevels || named->second.parent == at) {
      base = kOrphanPath;
      break;
    }
    at = named->second.parent;
    if (auto cached = paths_.find(at); cached != paths_.end()) {
      base = cached->second;
      break;
    }
  }
  if (climbed.empty()) return paths_.emplace(id, std::move(base)).first->second;
  std::string path = std::move(base);
  const std::string* last = nullptr;
  for (auto step = climbed.rbegin(); step != climbed.rend(); ++step) {
    path = file_catalog::join_catalog_path(path, *step->second);
    // A climb that ran into its own start (a loop) names the start last: keep the first path.
    last = &paths_.try_emplace(step->first, path).first->second;
  }
  return *last;
}

// Byte ranges of a file of `size` bytes from its extents in logical order, or the issue that
// makes it unreadable.
struct ByteRanges {
  std::vector<file_catalog::FileExtent> ranges;
  std::optional<std::string> issue;
};

ByteRanges byte_ranges(const ContainerSuperblock& container, const std::vector<Extent>& extents, uint64_t size) {
  ByteRanges out;
  if (size == 0) {
    out.issue = std::string(kEmptyFile);
    return out;
  }
  uint64_t remaining = size;
  uint64_t expected = 0;
  const uint64_t b = container.block_size;
  for (const Extent& extent : extents) {
    if (remaining == 0) break;
    // A physical block of 0 marks a hole of a sparse file, not the container's first block.
    if (extent.logical != expected || extent.block == 0) {
      out.issue = std::string(kExtentGap);
      break;
    }
    const uint64_t blocks = extent.length / b + (extent.length % b != 0);
    const auto end_block = checked_add(extent.block, blocks);
    const auto relative = bounded::checked_mul(extent.block, b);
    const auto start = relative ? checked_add(container.container_offset, *relative) : std::nullopt;
    if (!end_block || *end_block > container.block_count || !start) {
      out.issue = std::string(kExtentOutside);
      break;
    }
    const uint64_t take = std::min(remaining, extent.length);
    if (!out.ranges.empty() && out.ranges.back().end_offset_exclusive == *start)
      out.ranges.back().end_offset_exclusive += take;
    else
      out.ranges.push_back({*start, *start + take});
    remaining -= take;
    expected = checked_add(expected, extent.length).value_or(UINT64_MAX);
  }
  if (!out.issue && remaining > 0) out.issue = std::string(kExtentsShort);
  if (out.issue) out.ranges.clear();
  return out;
}

void VolumeCatalog::list_file(uint64_t id, Inode& inode) {
  uint64_t parent = inode.parent;
  std::string name;
  if (auto named = names_.find(id); named != names_.end()) {
    parent = named->second.parent;
    name = named->second.name;
  } else if (inode.name) {
    name = *inode.name;
  } else {
    return;
  }
  if (name.empty()) return;

  CatalogedFile file;
  file.file_id = out_.files.size();
  file.volume_index = out_.volume.volume_index;
  file.filesystem = std::string(kFilesystem);
  file.directory_path = resolve(parent);
  file.file_name = std::move(name);
  file.extension = file_catalog::extension_of(file.file_name);
  file.checksum_validation_method = std::string(kChecksumMethod);
  file.file_attributes = kFileAttributes;
  file.created = time_to_iso(inode.created);
  file.modified = time_to_iso(inode.modified);
  const uint64_t size = inode.size.value_or(0);
  file.data_length_bytes = size;
  file.valid_data_length_bytes = size;

  std::vector<Extent> extents;
  if (auto held = extents_.extract(inode.private_id)) extents = std::move(held.mapped());
  std::stable_sort(extents.begin(), extents.end(),
                   [](const Extent& a, const Extent& b) { return a.logical < b.logical; });
  ByteRanges ranges = byte_ranges(container_, extents, size);
  file.extents = std::move(ranges.ranges);
  file.extent_issue = std::move(ranges.issue);
  file.extent_method =
      file.extents.empty() ? file_catalog::ExtentMethod::unknown : file_catalog::ExtentMethod::active_fat_chain;

  auto classified = file_catalog::classify_named_file(file.file_name, file.extension);
  if (!file.extents.empty() && size > 0) {
    const auto& first = file.extents.front();
    const uint64_t want = std::min({size, file_catalog::kSignatureSampleBytes,
                                    first.end_offset_exclusive - first.start_offset});
    std::vector<uint8_t> head(want);
    if (source_.read_exact_at(first.start_offset, head))
      classified = file_catalog::classify_named_file(file.file_name, file.extension,
                                                     file_catalog::ContentSample::of_file(head, size));
  }
  file.category = classified.category;
  file.signature_status = classified.signature_status;
  file.extractable = !file.extents.empty() && size > 0 && file.signature_status != file_catalog::SignatureStatus::mismatch;
  if (damaged_.contains(id) || damaged_.contains(inode.private_id)) file.damage = std::string(kFailedChecksumDamage);
  out_.files.push_back(std::move(file));
}

void VolumeCatalog::list() {
  std::vector<uint64_t> ids;
  ids.reserve(inodes_.size());
  for (const auto& [id, inode] : inodes_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (uint64_t id : ids) {
    if ((inodes_[id].mode & kKindMask) != kKindDirectory) continue;
    CatalogedDirectory directory;
    directory.volume_index = out_.volume.volume_index;
    directory.filesystem = std::string(kFilesystem);
    directory.path = resolve(id);
    if (const auto named = names_.find(id); named != names_.end())
      file_catalog::note_separator_issue(named->second.name, directory.read_issue);
    out_.directories.push_back(std::move(directory));
  }
  uint64_t regular = 0;
  for (const auto& [id, inode] : inodes_) regular += (inode.mode & kKindMask) == kKindRegular;
  out_.files.reserve(std::min(regular, limits_.files));
  for (uint64_t id : ids) {
    Inode& inode = inodes_[id];
    if ((inode.mode & kKindMask) != kKindRegular) continue;
    if (out_.files.size() >= limits_.files) {
      file_catalog::add_limit_once(out_.limits, file_catalog::kFileCountLimit);
      break;
    }
    list_file(id, inode);
  }
  file_catalog::add_limit_once(out_.limits, kVolumeLimit);
}

common::Result<std::vector<uint8_t>> read_block(const source::ReadAt& source, uint64_t offset, uint64_t size) {
  std::vector<uint8_t> bytes(size);
  TRY(source.read_exact_at(offset, bytes));
  return bytes;
}

void merge_volume(ForeignVolumeCatalog& container, ForeignVolumeCatalog&& volume, bool first,
                  const CatalogLimits& limits) {
  if (first)
    container.volume = std::move(volume.volume);
  else
    container.limits.push_back("additional APFS volume '" + volume.volume.discovery_method +
                               "' merged into the container catalog");
  for (auto& directory : volume.directories) container.directories.push_back(std::move(directory));
  // A lone volume's list is already numbered from 0 and within the cap: taken whole.
  if (container.files.empty() && volume.files.size() <= limits.files) {
    container.files = std::move(volume.files);
    volume.files.clear();
  }
  container.files.reserve(container.files.size() +
                          std::min<uint64_t>(volume.files.size(), limits.files - std::min<uint64_t>(
                                                                                     limits.files,
                                                                                     container.files.size())));
  for (auto& file : volume.files) {
    if (container.files.size() >= limits.files) {
      container.limits.push_back(std::string(file_catalog::kFileCountLimit));
      break;
    }
    file.file_id = container.files.size();
    container.files.push_back(std::move(file));
  }
  for (auto& text : volume.limits) container.limits.push_back(std::move(text));
  container.skipped.add_all(std::move(volume.skipped));
}

}  // namespace

std::string encrypted_volume_text(std::string_view volume_name) {
  return "APFS volume '" + std::string(volume_name) +
         "' is encrypted (FileVault); its files cannot be cataloged without the key";
}

std::optional<std::string> time_to_iso(uint64_t nanoseconds) {
  if (nanoseconds == 0) return std::nullopt;
  // The same text as an NTFS time: 100 ns steps, counted from 1601 (no overflow: 2^64 ns is
  // under 2^58 steps).
  return ntfs::filetime_to_iso(nanoseconds / 100 + 116'444'736'000'000'000ull);
}

common::Result<std::optional<ForeignVolumeCatalog>> catalog_volume(const source::ReadAt& source,
                                                                   const ContainerSuperblock& container,
                                                                   std::span<const uint8_t> volume_block,
                                                                   uint64_t volume_index,
                                                                   std::string_view discovery_method,
                                                                   const CatalogLimits& limits) {
  if (volume_block.size() < kMinBlockSize || std::memcmp(volume_block.data() + 32, "APSB", 4) != 0)
    return std::optional<ForeignVolumeCatalog>();
  const uint64_t features = le64(volume_block, 56);
  const uint64_t omap_block = le64(volume_block, 128);
  const uint64_t root_id = le64(volume_block, 136);
  const uint64_t flags = le64(volume_block, 264);
  const std::string name = lossy(up_to_nul(volume_block.subspan(704, 256)));

  ForeignVolumeCatalog out;
  out.volume = volume_record(container, volume_index, std::string(discovery_method) + ":apfs:" + name);
  if ((flags & kUnencrypted) == 0) {
    out.limits.push_back(encrypted_volume_text(name));
    return std::optional<ForeignVolumeCatalog>(std::move(out));
  }
  const auto note = [&](uint64_t block, std::string what, std::string why) {
    const auto relative = bounded::checked_mul(block, container.block_size);
    const auto at = relative ? checked_add(container.container_offset, *relative) : std::nullopt;
    out.skipped.add({volume_index, std::string(kSkipName), at.value_or(container.container_offset), std::move(what),
                     std::move(why)});
  };
  const auto omap = TRY(read_omap(source, container, omap_block, limits.nodes, [&](uint64_t block, std::string why) {
    note(block, "volume object map node", std::move(why));
  }));
  if (!omap) return common::Error(std::string(kVolumeOmapUnreadable), common::ErrorKind::invalid_data);
  const auto root = omap->find(root_id);

  // Case-sensitive volumes that ignore normalization hash their names too: only a volume with
  // neither feature keeps the plain key.
  const bool hashed = (features & (kCaseInsensitive | kNormalizationInsensitive)) != 0;
  VolumeCatalog catalog(source, container, limits, hashed, out);
  std::unordered_set<uint64_t> met;
  bool damaged = false;
  bool stopped = false;
  const auto take = [&](const BtreeNode& node) {
    const WalkStep step = catalog.take_leaf(node);
    stopped = stopped || step == WalkStep::stop;
    return step;
  };
  if (root == omap->end()) {
    note(omap_block, "file-system tree", std::string(kRootTreeUnmapped));
    damaged = true;
  } else {
    TRY(walk_tree(
        source, container, root->second,
        [&](uint64_t child) -> std::optional<uint64_t> {
          const auto mapped = omap->find(child);
          if (mapped == omap->end()) return std::nullopt;
          return mapped->second;
        },
        take, limits.nodes,
        WalkNotes{[&](uint64_t block, std::string why) {
                    damaged = true;
                    note(block, "file-system tree node", std::move(why));
                  },
                  &met, true}));
  }
  // A damaged index hides sound leaves below it; every node of the tree is a virtual object
  // the volume object map names, so the leaves the walk missed are found there.
  if (damaged && !stopped) {
    std::vector<std::pair<uint64_t, uint64_t>> mapped(omap->begin(), omap->end());
    std::sort(mapped.begin(), mapped.end());
    uint64_t tried = 0;
    uint64_t found = 0;
    std::vector<uint8_t> bytes(container.block_size);
    for (const auto& [oid, block] : mapped) {
      if (stopped || tried >= limits.nodes) break;
      if (!met.insert(block).second) continue;
      const auto address = block_address(container, block, source.len());
      if (!address) continue;
      ++tried;
      TRY(source.read_exact_at(*address, bytes));
      if (!well_formed_node(bytes) || (le32(bytes, 28) & 0xFFFF) != kSubtypeFileSystemTree) continue;
      auto node = parse_node(bytes);
      if (!checksum_valid(bytes)) {
        note(block, "file-system tree node", "checksum mismatch; its well-formed records are read, marked as damaged");
        node->checksum_failed = true;
      }
      if (!node->leaf()) continue;
      ++found;
      take(*node);
    }
    note(root == omap->end() ? omap_block : root->second, "file-system tree",
         "damaged: " + std::to_string(found) +
             " leaf nodes the walk from the root could not reach were read through the volume object map");
  }
  catalog.list();
  return std::optional<ForeignVolumeCatalog>(std::move(out));
}

common::Result<std::optional<ForeignVolumeCatalog>> catalog_container(const source::ReadAt& source,
                                                                      uint64_t volume_offset,
                                                                      std::string_view discovery_method,
                                                                      uint64_t volume_index,
                                                                      const CatalogLimits& limits) {
  const uint64_t length = source.len();
  if (volume_offset >= UINT64_MAX - kMinBlockSize + 1 || !bounded::fits(volume_offset, kMinBlockSize, length))
    return std::optional<ForeignVolumeCatalog>();
  // Only the magic and the block size decide whether a container is here: the probe of another
  // file system's volume reads nothing further, so that volume's unreadable sectors stay its own.
  const auto head = TRY(read_block(source, volume_offset, 40));
  const uint32_t block_size = le32(head, 36);
  if (std::memcmp(head.data() + 32, "NXSB", 4) != 0 || !valid_block_size(block_size) ||
      !bounded::fits(volume_offset, block_size, length))
    return std::optional<ForeignVolumeCatalog>();

  // Every sound checkpoint superblock, block 0 first: the newest is read, the older ones stand
  // in where its object maps are damaged.
  const auto block0 = TRY(read_block(source, volume_offset, block_size));
  std::vector<ContainerSuperblock> checkpoints;
  if (checksum_valid(block0))
    if (auto sb = parse_superblock(block0, volume_offset)) checkpoints.push_back(std::move(*sb));
  const uint32_t descriptors = le32(block0, 104) & 0x7FFF'FFFF;
  const uint64_t base = le64(block0, 112);
  if (descriptors >= 1 && descriptors <= 4096) {
    for (uint64_t i = 0; i < descriptors; ++i) {
      const auto index = checked_add(base, i);
      const auto relative = index ? bounded::checked_mul(*index, block_size) : std::nullopt;
      const auto address = relative ? checked_add(volume_offset, *relative) : std::nullopt;
      if (!address || !bounded::fits(*address, block_size, length)) break;
      const auto block = TRY(read_block(source, *address, block_size));
      if (std::memcmp(block.data() + 32, "NXSB", 4) != 0 || !checksum_valid(block)) continue;
      if (auto candidate = parse_superblock(block, volume_offset)) checkpoints.push_back(std::move(*candidate));
    }
  }
  if (checkpoints.empty()) return std::optional<ForeignVolumeCatalog>();
  // Newest first; of equal transactions block 0, then the lower descriptor. One checkpoint
  // written to several places is tried once.
  std::stable_sort(checkpoints.begin(), checkpoints.end(),
                   [](const ContainerSuperblock& x, const ContainerSuperblock& y) { return x.xid > y.xid; });
  std::vector<ContainerSuperblock> distinct;
  for (auto& c : checkpoints) {
    const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const ContainerSuperblock& d) {
      return d.xid == c.xid && d.omap_block == c.omap_block;
    });
    if (!seen && distinct.size() < kMaxCheckpointsTried) distinct.push_back(std::move(c));
  }

  ForeignVolumeCatalog merged;
  const auto address_of = [&](const ContainerSuperblock& c, uint64_t block) {
    const auto relative = bounded::checked_mul(block, c.block_size);
    const auto at = relative ? checked_add(volume_offset, *relative) : std::nullopt;
    return at.value_or(volume_offset);
  };
  // The container object maps, read once each, as the checkpoints are tried.
  std::vector<std::optional<std::optional<ObjectMap>>> omaps(distinct.size());
  const auto omap_of = [&](size_t k) -> common::Result<const std::optional<ObjectMap>*> {
    if (!omaps[k]) {
      const ContainerSuperblock& c = distinct[k];
      omaps[k] = TRY(read_omap(source, c, c.omap_block, limits.nodes, [&](uint64_t block, std::string why) {
        merged.skipped.add({volume_index, std::string(kSkipName), address_of(c, block), "container object map node",
                            std::move(why)});
      }));
    }
    return &*omaps[k];
  };
  size_t used = 0;
  while (true) {
    const auto* omap = TRY(omap_of(used));
    if (*omap) break;
    if (used + 1 == distinct.size())
      return common::Error(std::string(kContainerOmapUnreadable), common::ErrorKind::invalid_data);
    merged.skipped.add({volume_index, std::string(kSkipName), address_of(distinct[used], distinct[used].omap_block),
                        "container object map",
                        "of checkpoint " + std::to_string(distinct[used].xid) + " unreadable; checkpoint " +
                            std::to_string(distinct[used + 1].xid) + " is tried instead"});
    ++used;
  }
  const ContainerSuperblock* chosen = &distinct[used];

  uint64_t next = volume_index;
  bool any = false;
  // One volume as checkpoint `k` holds it: its catalog, or why it could not be read there. A
  // failed read of the container's own objects ends the whole container, as it always has.
  std::optional<common::Error> fatal;
  bool superblock_read = false;  // whether the last try got as far as the volume's own objects
  const auto volume_at = [&](size_t k, uint64_t id, uint64_t& block) -> common::Result<std::optional<ForeignVolumeCatalog>> {
    auto omap = omap_of(k);
    if (!omap) {
      fatal = omap.error();
      return std::move(omap).error();
    }
    if (!**omap) return common::Error(std::string(kContainerOmapUnreadable), common::ErrorKind::invalid_data);
    const auto mapped = (**omap)->find(id);
    if (mapped == (**omap)->end())
      return common::Error("volume " + std::to_string(id) + " is not in the container object map",
                           common::ErrorKind::invalid_data);
    block = mapped->second;
    auto superblock = read_object(source, distinct[k], mapped->second, kTypeVolumeSuperblock);
    if (!superblock) {
      fatal = superblock.error();
      return std::move(superblock).error();
    }
    if (!*superblock)
      return common::Error("the superblock of volume " + std::to_string(id) +
                               " fails its checksum or type, or lies outside the container",
                           common::ErrorKind::invalid_data);
    superblock_read = true;
    return catalog_volume(source, distinct[k], **superblock, next, discovery_method, limits);
  };
  for (uint64_t id : chosen->volume_ids) {
    uint64_t block = 0;
    superblock_read = false;
    auto volume = volume_at(used, id, block);
    if (fatal) return std::move(*fatal);
    const bool volume_failed = superblock_read;
    if (!volume) {
      // The volume as an older checkpoint left it: copy-on-write keeps its older object map and
      // tree until their blocks are reused.
      const std::string failure = volume.error().text();
      for (size_t k = used + 1; k < distinct.size(); ++k) {
        uint64_t older_block = 0;
        auto older = volume_at(k, id, older_block);
        if (fatal) return std::move(*fatal);
        if (!older || !*older) continue;
        for (auto& file : (*older)->files) file.damage = std::string(kOlderCheckpointDamage);
        merged.skipped.add({next, std::string(kSkipName), address_of(*chosen, block), "volume",
                            "volume " + std::to_string(id) + " unreadable at checkpoint " +
                                std::to_string(chosen->xid) + " (" + failure +
                                "); read as it stood at the older checkpoint " + std::to_string(distinct[k].xid)});
        volume = std::move(older);
        break;
      }
    }
    if (!volume) {
      // A volume the container cannot reach is passed over; one whose own objects fail says so.
      if (volume_failed)
        merged.limits.push_back("APFS volume " + std::to_string(id) + " skipped: " + volume.error().text());
      merged.skipped.add({next, std::string(kSkipName), address_of(*chosen, block), "volume", volume.error().text()});
      continue;
    }
    if (!*volume) continue;
    merge_volume(merged, std::move(**volume), !any, limits);
    any = true;
    ++next;
  }
  if (used > 0)
    for (auto& file : merged.files) file.damage = std::string(kOlderCheckpointDamage);
  if (!any) {
    merged.volume = volume_record(*chosen, volume_index, std::string(discovery_method));
    merged.limits.push_back(std::string(kNoReadableVolume));
  }
  return std::optional<ForeignVolumeCatalog>(std::move(merged));
}

common::Result<std::optional<ForeignVolumeCatalog>> catalog_container(const source::ReadAt& source,
                                                                      uint64_t volume_offset,
                                                                      std::string_view discovery_method,
                                                                      uint64_t volume_index) {
  return catalog_container(source, volume_offset, discovery_method, volume_index, CatalogLimits{});
}

}  // namespace apfs
