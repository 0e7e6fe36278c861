// The HFS+ and HFSX volume catalog.
#include "engine/catalog/hfsplus_catalog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/bounded.h"
#include "engine/catalog/exfat_walker.h"
#include "common/output_naming.h"
#include "engine/filesystems/utf16_names.h"
#include "engine/filetypes/classification.h"
#include "platform/huge_pages.h"

namespace hfsplus {

using bounded::be16;
using bounded::be32;
using common::Result;
using file_catalog::CatalogedDirectory;
using file_catalog::CatalogedFile;
using file_catalog::ExtentMethod;
using file_catalog::FileExtent;
using file_catalog::ForeignVolumeCatalog;

namespace {

constexpr uint16_t kFolderRecord = 1;
constexpr uint16_t kFileRecord = 2;
constexpr size_t kFolderRecordBytes = 88;
constexpr size_t kFileRecordBytes = 248;
constexpr size_t kMinCatalogKey = 6;
constexpr uint16_t kFileAttributes = 32;
constexpr std::string_view kCatalogRecordMethod = "catalog_btree_record";
constexpr std::string_view kOrphanBase = "/$Orphan";
// The hard-link store at the root: "/", four NULs and "HFS+ Private Data".
constexpr std::string_view kHardLinkStore{"/\0\0\0\0HFS+ Private Data", 22};
// How skipped structures name the file system.
constexpr std::string_view kSkipName = "HFS+";
constexpr std::string_view kSweptLeafDamage =
    "listed from a catalog leaf that no sound path of the B-tree reaches (found by a sweep of its nodes)";
constexpr std::string_view kPastSourceEndDamage = "extents reach past the end of the source";

struct FileRecord {
  std::string name;
  std::optional<std::string> damage;  // what was wrong with the structure it was read from
  Fork data;
  uint32_t created = 0;  // HFS+ dates, rendered when listed
  uint32_t modified = 0;
  uint32_t parent = 0;
  uint32_t file_id = 0;
};

struct CatalogKey {
  uint32_t parent = 0;
  std::string name;
  bool units_replaced = false;  // the name held a NUL or an unpaired surrogate, each now U+FFFD
};

// The key's parent and name, or nothing when the key is short or its name does not fit in it.
// A NUL or an unpaired surrogate of the name is replaced, so that the file is still listed,
// except the NULs of the hard-link store's folder name, which are its name.
std::optional<CatalogKey> parse_key(std::span<const uint8_t> record, bool folder) {
  if (record.size() < 2) return std::nullopt;
  const size_t key_length = be16(record, 0);
  if (key_length < kMinCatalogKey) return std::nullopt;
  // The record rules put the data start, which lies past the key, within the record.
  const uint16_t name_units = be16(record, 6);
  if (kMinCatalogKey + 2 * size_t{name_units} > key_length) return std::nullopt;
  const uint32_t parent = be32(record, 2);
  const auto units = record.subspan(8, 2 * size_t{name_units});
  utf16_names::DecodedName name = utf16_names::decode_be(units, utf16_names::Nul::kept);
  const bool store = folder && parent == kRootFolderId && name.text == kHardLinkStore.substr(1);
  if (!store && name.text.find('\0') != std::string::npos)
    name = utf16_names::decode_be(units, utf16_names::Nul::replaced);
  posix_name(name.text);
  return CatalogKey{parent, std::move(name.text), name.units_replaced != 0};
}

void append_damage(std::optional<std::string>& damage, std::string_view what) {
  if (damage)
    *damage += "; " + std::string(what);
  else
    damage = std::string(what);
}

// The allocation state of a file's ranges in the volume bitmap (most significant bit first).
exfat::AllocationClassification classify_allocation(const VolumeGeometry& g, std::span<const uint8_t> bitmap,
                                                    const std::vector<FileExtent>& ranges) {
  using exfat::AllocationClassification;
  // A block past the bitmap anywhere stops the count, whatever was seen before it.
  for (const FileExtent& r : ranges)
    if ((r.end_offset_exclusive - 1 - g.volume_offset) / g.block_size / 8 >= bitmap.size())
      return AllocationClassification::outside_exfat_cluster_heap;
  bool used = false;
  bool free = false;
  for (const FileExtent& r : ranges) {
    uint64_t b = (r.start_offset - g.volume_offset) / g.block_size;
    const uint64_t last = (r.end_offset_exclusive - 1 - g.volume_offset) / g.block_size;
    while (b <= last && !(used && free)) {
      const uint8_t byte = bitmap[static_cast<size_t>(b / 8)];
      if (b % 8 == 0 && last - b >= 7 && (byte == 0x00 || byte == 0xFF)) {
        (byte ? used : free) = true;
        b += 8;
        continue;
      }
      ((byte >> (7 - b % 8)) & 1 ? used : free) = true;
      ++b;
    }
  }
  if (used && free) return AllocationClassification::mixed;
  return used ? AllocationClassification::allocated : AllocationClassification::available_for_allocation;
}

std::optional<std::vector<uint8_t>> load_bitmap(const source::ReadAt& source, const Volume& volume,
                                                const OverflowTable& overflow) {
  const uint64_t total = volume.geometry.total_blocks;
  const uint64_t needed = (total + 7) / 8;
  if (total > 2'147'483'648ull || volume.allocation.logical_size < needed) return std::nullopt;
  Fork fork = volume.allocation;
  append_overflow(fork, overflow, kAllocationFileId);
  auto bytes = read_fork(source, volume.geometry, fork, kBitmapLimit);
  if (!bytes || bytes->size() < needed) return std::nullopt;
  return std::move(*bytes);
}

// First bytes of files read through a window: files that lie close together in catalog order,
// as on a card written in one go, share one read; a file far from the one before is read on its
// own, so a volume of large files reads no more than its samples. A failed window read falls
// back to the file's own bytes, so damage past a file never costs its sample.
class SampleReader {
 public:
  explicit SampleReader(const source::ReadAt& source) : source_(source) {}

  bool read(uint64_t offset, std::span<uint8_t> out) {
    if (!window_.empty() && offset >= start_ && out.size() <= window_.size() &&
        offset - start_ <= window_.size() - out.size()) {
      std::memcpy(out.data(), window_.data() + (offset - start_), out.size());
      return true;
    }
    const bool near = offset > last_ && offset - last_ <= kNearBytes;
    last_ = offset;
    const uint64_t length = std::min<uint64_t>(kWindowBytes, source_.len() - std::min(offset, source_.len()));
    if (near && length >= out.size()) {
      window_.resize(static_cast<size_t>(length));
      if (source_.read_exact_at(offset, window_)) {
        start_ = offset;
        std::memcpy(out.data(), window_.data(), out.size());
        return true;
      }
      window_.clear();
    }
    return source_.read_exact_at(offset, out).ok();
  }

 private:
  static constexpr uint64_t kNearBytes = 65'536;
  static constexpr uint64_t kWindowBytes = 262'144;
  const source::ReadAt& source_;
  std::vector<uint8_t> window_;
  uint64_t start_ = 0;
  uint64_t last_ = UINT64_MAX;
};

}  // namespace

std::string resolve_path(const FolderTable& folders, PathCache& cache, uint32_t folder_id) {
  if (auto hit = cache.find(folder_id); hit != cache.end()) return hit->second;
  std::vector<std::pair<uint32_t, const std::string*>> stack;
  std::string base;
  uint32_t id = folder_id;
  while (true) {
    if (id == kRootParentId) {
      base.clear();
      break;
    }
    const auto folder = folders.find(id);
    if (folder == folders.end()) {
      base = kOrphanBase;
      break;
    }
    stack.emplace_back(id, &folder->second.name);
    if (stack.size() == kMaxPathDepth || folder->second.parent == id) {
      base = kOrphanBase;
      break;
    }
    id = folder->second.parent;
    if (auto hit = cache.find(id); hit != cache.end()) {
      base = hit->second;
      break;
    }
  }
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    std::string path;
    if (!base.empty() && base != "/")
      path = file_catalog::join_catalog_path(base, *it->second);
    else
      path = it->first == kRootFolderId ? std::string("/") : file_catalog::join_catalog_path("/", *it->second);
    cache[it->first] = path;
    base = std::move(path);
  }
  return base;
}

Result<std::optional<ForeignVolumeCatalog>> catalog_volume(const source::ReadAt& source, uint64_t volume_offset,
                                                           std::string_view discovery_method, uint64_t volume_index) {
  return catalog_volume(source, volume_offset, discovery_method, volume_index, CatalogLimits{});
}

Result<std::optional<ForeignVolumeCatalog>> catalog_volume(const source::ReadAt& source, uint64_t volume_offset,
                                                           std::string_view discovery_method, uint64_t volume_index,
                                                           const CatalogLimits& limits) {
  std::optional<Volume> recognised = TRY(recognize_volume(source, volume_offset));
  if (!recognised) return std::optional<ForeignVolumeCatalog>();
  file_catalog::CatalogSkips skipped;
  const auto note = [&](uint64_t offset, std::string what, std::string why) {
    skipped.add({volume_index, std::string(kSkipName), offset, std::move(what), std::move(why)});
  };
  // A main header whose forks cannot be followed to a sound catalog file gives way to the
  // alternate header's, when there is a sound one.
  std::optional<OverflowResult> overflow;
  std::optional<BTreeFile> opened;
  for (bool retry = false;; retry = true) {
    const Volume& v = *recognised;
    overflow = read_overflow_table(source, v.geometry, v.extents_overflow, limits.records);
    // A catalog file that grew past its eight inline extents continues in the overflow file.
    Fork catalog_fork = v.catalog;
    append_overflow(catalog_fork, overflow->table, kCatalogFileId);
    auto catalog_file = BTreeFile::open(source, v.geometry, catalog_fork, kSpecialFileLimit);
    if (catalog_file) {
      opened.emplace(std::move(*catalog_file));
      break;
    }
    std::optional<Volume> spare = retry || v.alternate_header ? std::nullopt : alternate_volume(source, volume_offset);
    if (!spare) {
      // A lost header node (the header record is the only way to the node size) leaves the
      // sweep of the nodes at the size that makes them well-formed.
      const std::string failure = catalog_file.error().text();
      if (failure != kNodeZeroNotHeader && failure != kHeaderGeometryInvalid) return std::move(catalog_file).error();
      auto headerless = BTreeFile::open_headerless(source, v.geometry, catalog_fork, kSpecialFileLimit);
      if (!headerless) return std::move(catalog_file).error();
      note(headerless->source_offset(0), "catalog B-tree node 0", failure + "; its leaves are swept for");
      opened.emplace(std::move(*headerless));
      break;
    }
    note(v.header_offset, "catalog file",
         "not read through the main volume header (" + catalog_file.error().text() +
             "); the alternate volume header's catalog file was read instead");
    recognised = std::move(spare);
  }
  const Volume& volume = *recognised;
  const VolumeGeometry& g = volume.geometry;
  if (volume.alternate_header && !skipped.total)
    note(g.volume_offset + 1024, "volume header",
         "fails its checks; the alternate volume header at byte " + std::to_string(volume.header_offset) +
             " was read instead");
  if (volume.missing_bytes != 0)
    note(source.len(), "volume",
         "the source ends " + std::to_string(volume.missing_bytes) +
             " bytes before the volume does; it is read as far as the source holds it");
  for (NodeSkip& s : overflow->skips) note(s.offset, std::move(s.what), std::move(s.why));
  uint64_t records = overflow->records;
  bool budget_reached = overflow->budget_reached;
  const BTreeFile& catalog = *opened;

  FolderTable folders;
  // A deque: a million records are never moved to a larger block while they are read.
  std::deque<FileRecord> file_records;
  // Keys of the records taken, made only once a leaf off the chain is read: a leaf found by a
  // sweep may repeat records of a live one, and a sound tree never holds one key twice.
  std::optional<std::unordered_set<std::string>> keys;
  const auto key_text = [](uint32_t parent, bool folder, std::string_view name) {
    std::string text(reinterpret_cast<const char*>(&parent), sizeof parent);
    text += folder ? 'd' : 'f';
    text += name;
    return text;
  };
  const auto note_replaced = [&](uint64_t offset, std::string_view kind, const std::string& name) {
    note(offset, std::string(kind) + " name " + name, std::string(utf16_names::kNameUnitsReplaced));
  };
  std::vector<NodeSkip> node_skips;
  catalog.walk_leaves_salvaging([&](const LeafRecord& r) {
    // Only folder and file records are kept, so the names of the others (threads, half of all
    // records) are never decoded; skipping them first or after a bad key is the same.
    const auto data = r.data();
    if (data.size() < 2) return true;
    const uint16_t type = be16(data, 0);
    const bool folder = type == kFolderRecord && data.size() >= kFolderRecordBytes;
    const bool file = type == kFileRecord && data.size() >= kFileRecordBytes;
    if (!folder && !file) return true;
    auto key = parse_key(r.key(), folder);
    const std::string_view record_kind = folder ? "catalog folder record" : "catalog file record";
    if (!key) {
      note(r.source_offset, std::string(record_kind), "its key is malformed");
      return true;
    }
    if (r.found != LeafFound::chain) {
      if (!keys) {
        keys.emplace();
        for (const auto& [id, f] : folders) keys->insert(key_text(f.parent, true, f.name));
        for (const FileRecord& f : file_records) keys->insert(key_text(f.parent, false, f.name));
      }
      if (!keys->insert(key_text(key->parent, folder, key->name)).second) return true;
    } else if (keys) {
      keys->insert(key_text(key->parent, folder, key->name));
    }
    if (folder) {
      const uint32_t id = be32(data, 8);
      auto [it, added] = folders.try_emplace(id);
      if (added) {
        if (records >= limits.records) {
          folders.erase(it);
          budget_reached = true;
          return false;
        }
        ++records;
      }
      if (key->units_replaced)
        note_replaced(r.source_offset, record_kind, key->name);
      it->second = Folder{std::move(key->name), key->parent, key->units_replaced};
    } else {
      if (key->name.empty()) {
        note(r.source_offset, "catalog file record", "its name is empty");
        return true;
      }
      if (records >= limits.records) {
        budget_reached = true;
        return false;
      }
      ++records;
      FileRecord f;
      if (r.found == LeafFound::sweep) f.damage = std::string(kSweptLeafDamage);
      if (key->units_replaced) {
        note_replaced(r.source_offset, record_kind, key->name);
        append_damage(f.damage, utf16_names::kNameUnitsReplaced);
      }
      f.name = std::move(key->name);
      f.parent = key->parent;
      f.file_id = be32(data, 8);
      f.created = be32(data, 12);
      f.modified = be32(data, 16);
      f.data = parse_fork(std::span<const uint8_t, 80>(data.subspan(88, 80)));
      append_overflow(f.data, overflow->table, f.file_id);
      file_records.push_back(std::move(f));
    }
    return true;
  }, node_skips, "catalog");
  for (NodeSkip& s : node_skips) note(s.offset, std::move(s.what), std::move(s.why));
  node_skips = {};
  keys.reset();
  const std::optional<std::vector<uint8_t>> bitmap = load_bitmap(source, volume, overflow->table);
  if (!bitmap && volume.allocation.logical_size != 0 && !volume.allocation.extents.empty())
    note(g.volume_offset + uint64_t{g.block_size} * volume.allocation.extents[0].start_block, "allocation file",
         "not read (too short for the volume's blocks, or past the source's end); files have no allocation state");
  overflow.reset();

  ForeignVolumeCatalog out;
  out.volume = {volume_index,       volume.filesystem, std::string(discovery_method), g.volume_offset,
                g.block_size,       g.total_blocks,    bitmap.has_value()};
  out.skipped = std::move(skipped);
  if (budget_reached) out.limits.emplace_back(kRecordBudgetReached);

  PathCache paths{{kRootFolderId, "/"}};
  SampleReader samples(source);
  std::vector<uint32_t> folder_ids;
  folder_ids.reserve(folders.size());
  for (const auto& [id, folder] : folders) folder_ids.push_back(id);
  std::sort(folder_ids.begin(), folder_ids.end());
  out.directories.reserve(folder_ids.size());
  for (uint32_t id : folder_ids) {
    CatalogedDirectory d;
    d.volume_index = volume_index;
    d.filesystem = volume.filesystem;
    d.path = resolve_path(folders, paths, id);
    const Folder& folder = folders.at(id);
    if (folder.units_replaced) d.read_issue = std::string(utf16_names::kNameUnitsReplaced);
    if (id != kRootFolderId) file_catalog::note_separator_issue(folder.name, d.read_issue);
    out.directories.push_back(std::move(d));
  }
  folder_ids = {};

  // Sized once: a list grown step by step moves every record again at each step; a list of a
  // million records is first touched a large page at a time.
  out.files.reserve(static_cast<size_t>(std::min<uint64_t>(file_records.size(), limits.files)));
  platform::advise_huge_pages(out.files.data(), out.files.capacity() * sizeof(CatalogedFile));
  for (FileRecord& rec : file_records) {
    std::string directory = resolve_path(folders, paths, rec.parent);
    if (directory.starts_with(kHardLinkStore)) continue;
    if (out.files.size() >= limits.files) {
      out.limits.emplace_back(file_catalog::kFileCountLimit);
      break;
    }
    CatalogedFile f;
    f.file_id = out.files.size();
    f.volume_index = volume_index;
    f.filesystem = volume.filesystem;
    f.directory_path = std::move(directory);
    f.file_name = std::move(rec.name);
    f.extension = file_catalog::extension_of(f.file_name);
    f.checksum_validation_method = kCatalogRecordMethod;
    f.file_attributes = kFileAttributes;
    f.created = date_to_iso(rec.created);
    f.modified = date_to_iso(rec.modified);
    f.first_cluster = rec.data.extents.empty() ? 0 : rec.data.extents.front().start_block;
    f.data_length_bytes = rec.data.logical_size;
    f.valid_data_length_bytes = rec.data.logical_size;
    f.damage = std::move(rec.damage);
    file_catalog::FileClassification kind = file_catalog::classify_named_file(f.file_name, f.extension);
    f.category = kind.category;
    f.signature_status = file_catalog::SignatureStatus::not_checked;
    const std::vector<ByteRange> ranges = fork_extents(g, rec.data);
    rec.data = {};
    if (f.data_length_bytes == 0) {
      f.extent_issue = "empty data fork";
    } else if (ranges.empty()) {
      f.extent_issue = "fork extents leave the volume";
    } else {
      for (const ByteRange& r : ranges) f.extents.push_back({r.start, r.end});
      if (std::any_of(ranges.begin(), ranges.end(), [&](const ByteRange& r) { return r.end > source.len(); })) {
        append_damage(f.damage, kPastSourceEndDamage);
      }
      std::array<uint8_t, file_catalog::kSignatureSampleBytes> sample{};
      const std::span<uint8_t> bytes(
          sample.data(), static_cast<size_t>(std::min<uint64_t>(f.data_length_bytes, sample.size())));
      if (samples.read(ranges.front().start, bytes)) {
        kind = file_catalog::classify_named_file(
            f.file_name, f.extension, file_catalog::ContentSample::of_file(bytes, f.data_length_bytes));
        f.category = kind.category;
        f.signature_status = kind.signature_status;
      }
      f.extent_method = ExtentMethod::active_fat_chain;
      if (bitmap) f.allocation_classification = classify_allocation(g, *bitmap, f.extents);
      f.extractable = f.signature_status != file_catalog::SignatureStatus::mismatch;
    }
    out.files.push_back(std::move(f));
  }
  return std::optional<ForeignVolumeCatalog>(std::move(out));
}

}  // namespace hfsplus
