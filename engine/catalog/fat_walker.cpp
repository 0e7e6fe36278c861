/*
 * Catalogs one FAT volume: opens it at an offset, reads its folders breadth first from the root
 * and turns their entries into queued folders or file records. catalog_fat_volume notes the
 * findings on the volume itself first, then hands the catalog to a FatWalk, which appends
 * directories, files, limits and skip records to it. For a file, the extents are resolved first,
 * since allocation, damage and signature are all judged from them. Damage met during the walk
 * becomes an issue text or a skip record, and the walk goes on.
 */
#include "engine/catalog/fat_walker.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <deque>
#include <unordered_set>

#include "common/output_naming.h"
#include "engine/catalog/summary.h"
#include "engine/filesystems/fat.h"
#include "engine/filetypes/classification.h"

namespace file_catalog {

namespace {

using common::Result;

// "FAT12", "FAT16", "FAT32": how skip records name the file system.
std::string upper_name(fat::Kind kind) {
  std::string name(fat::filesystem_name(kind));
  // The cast matters because std::toupper is undefined for negative values other than EOF.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// One walk over one volume. It keeps references and views into the source, the opened volume and
// the output catalog, so all three must outlive it.
class FatWalk {
 public:
  FatWalk(const source::ReadAt& source, const fat::Volume& volume, const WalkLimits& limits,
          ForeignVolumeCatalog& out)
      : source_(source),
        g_(volume.geometry),
        table_(volume.table),
        limits_(limits),
        out_(out),
        filesystem_(fat::filesystem_name(g_.kind)),
        chain_(uint64_t{g_.cluster_count} + 2) {}

  void run() {
    std::deque<fat::Queued> queue;
    queue.push_back({"/", true, 0, 0, false, false});
    // First clusters already queued: a deleted copy of a live folder is not walked twice.
    std::unordered_set<uint32_t> queued_clusters;
    // Directories past the record bound would never be read: they are not held, only noted
    // when the walk gets there.
    bool dropped = false;
    // With an empty queue the loop is entered only when folders were dropped, so that the limit is
    // noted after the held folders have been read.
    while (!queue.empty() || dropped) {
      if (out_.directories.size() >= limits_.directories || queue.empty()) {
        add_limit_once(out_.limits, kDirectoryCountLimit);
        return;
      }
      const fat::Queued dir = std::move(queue.front());
      queue.pop_front();
      fat::DirectoryRead read = dir.root ? fat::read_root_directory(source_, g_, table_, limits_.directory_bytes)
                                         : fat::read_chain_directory(source_, g_, table_, dir.first_cluster,
                                                                     limits_.directory_bytes, dir.inside_deleted);
      const std::vector<fat::Entry> entries = fat::parse_entries(read.bytes);
      // The raw bytes are freed once parsed; assigning an empty vector may keep the capacity,
      // hence the shrink. The rest of the read stays in use: its pieces and issue are needed
      // below.
      read.bytes = {};
      read.bytes.shrink_to_fit();
      note_directory(dir, read);
      CatalogedDirectory record;
      record.volume_index = out_.volume.volume_index;
      record.filesystem = std::string(filesystem_);
      record.path = dir.path;
      // Only the folder's own mark counts here: an unmarked folder inside a deleted one stays
      // active, while files in it become deleted candidates.
      record.entry_state = dir.own_deleted ? EntryState::deleted_candidate : EntryState::active;
      record.depth = dir.depth;
      record.entry_sets = entries.size();
      if (read.first_cluster_reused) record.read_issue = std::string(kReusedFolderCluster);
      if (read.issue) {
        // A read issue replaces the reused-cluster text set just above; the reuse still has its
        // own skip record from note_directory.
        record.read_issue = read.issue->text();
        if (read.issue->messages.front() == fat::kDirectoryTooLarge) add_limit_once(out_.limits, fat::kDirectoryTooLarge);
      }
      if (dir.separator_in_name) note_separator_issue("/", record.read_issue);
      out_.directories.push_back(std::move(record));

      for (const fat::Entry& entry : entries) {
        if (entry.directory) {
          // The dot entries lead back to the folder itself and its parent. Folders at the depth
          // bound are still read and their files listed, but their subfolders are not queued.
          if (entry.name == "." || entry.name == ".." || dir.depth >= limits_.depth) continue;
          // A deleted folder whose first cluster the table gives to another chain does not
          // take that cluster from the folder that owns it now.
          const auto link = fat::table_entry(g_, table_, entry.first_cluster);
          // A table entry that is not free counts as reuse, for a deleted folder or one below a
          // deleted folder. Such a folder is still queued, but leaves no mark in queued_clusters:
          // if a deleted folder and a live one both name cluster 9, the live one is queued even
          // when it comes second.
          const bool reused = (entry.deleted || dir.inside_deleted) && link && link->link != fat::Link::free;
          const bool tracked = entry.first_cluster >= 2 && !reused;
          if (tracked && queued_clusters.count(entry.first_cluster)) continue;
          // The folder being read is already in the records, so the sum is the number the walk
          // will end with. With a bound of 3, one record and two queued folders, the next one is
          // dropped.
          if (out_.directories.size() + queue.size() >= limits_.directories) {
            dropped = true;
            continue;
          }
          if (tracked) queued_clusters.insert(entry.first_cluster);
          // The deleted state is inherited by everything below, whereas the own-mark flag after it
          // is not.
          queue.push_back({join_catalog_path(dir.path, entry.name), false, entry.first_cluster, dir.depth + 1,
                           dir.inside_deleted || entry.deleted, entry.deleted, holds_path_separator(entry.name)});
          continue;
        }
        if (out_.files.size() >= limits_.files) {
          add_limit_once(out_.limits, kFileCountLimit);
          break;
        }
        add_file(dir, entry, read);
      }
    }
  }

 private:
  // Either a method with at least one extent and no issue, or method unknown, no extents and an
  // issue; no partial result leaves extents_of.
  struct Extents {
    ExtentMethod method = ExtentMethod::unknown;
    std::vector<FileExtent> extents;
    std::optional<std::string> issue;
  };

  static Extents failed(std::string_view issue) { return {ExtentMethod::unknown, {}, std::string(issue)}; }
  // The chain failures that a damaged table gives (a cleared stretch, a link out of the data).
  static bool broken_chain(std::string_view issue) {
    // Matched by text, so these must stay equal to the reasons extents_of gives; a reworded one
    // would lose its damage text and skip record. An empty file, a first cluster outside the data
    // region and the bounds are not counted as broken chains.
    return issue == "FAT chain contains a free or bad cluster" || issue == "FAT chain ends before the file size" ||
           issue == "chain leaves the data region" || issue == "chain cycles" || issue == fat::kEntryOutsideTable;
  }

  // Gives the byte ranges that hold the file's data. A live file is followed through the table
  // cluster by cluster; a deleted one is assumed to lie in one run from its first cluster, and its
  // method says that this is a hypothesis.
  Extents extents_of(const fat::Entry& entry) {
    const uint64_t size = entry.size;
    if (size == 0) return failed("empty file");
    if (!fat::in_data_region(g_, entry.first_cluster)) return failed("first cluster outside the data region");
    const uint64_t cs = g_.cluster_size_bytes;
    if (entry.deleted) {
      // Deletion clears the chain; contiguous data is the one reading left.
      const uint64_t start = fat::cluster_offset(g_, entry.first_cluster);
      if (size > g_.data_end_bytes - start) return failed("contiguous extent exceeds the data region");
      return {ExtentMethod::contiguity_hypothesis, {{start, start + size}}, std::nullopt};
    }
    // Rounds up to whole clusters, so the bound is checked before any link is followed: 10000
    // bytes in clusters of 4096 need 3.
    if ((size + cs - 1) / cs > kMaxChainClusters) return failed("chain limit reached");
    Extents out;
    std::optional<std::string_view> failure;
    uint64_t remaining = size;
    uint32_t cluster = entry.first_cluster;
    while (true) {
      // A cluster already marked for this file means that the chain loops.
      if (!chain_.insert(cluster)) {
        failure = "chain cycles";
        break;
      }
      const uint64_t start = fat::cluster_offset(g_, cluster);
      const uint64_t take = std::min(cs, remaining);
      // Adjacent clusters grow one extent. With clusters of 4096, a file of 10000 bytes in
      // clusters 5, 6 and 9 takes 4096, 4096 and 1808 bytes, giving one extent of 8192 and one of
      // 1808. The extent bound is therefore met only when a new run has to be opened.
      if (!out.extents.empty() && out.extents.back().end_offset_exclusive == start) {
        out.extents.back().end_offset_exclusive += take;
      } else if (out.extents.size() >= kMaxFileExtents) {
        failure = "extent limit reached";
        break;
      } else {
        out.extents.push_back({start, start + take});
      }
      remaining -= take;
      // Tested before the table is read: the size ends the file, so the last cluster's entry is
      // not looked at, whether it marks an end or links on.
      if (remaining == 0) break;
      const auto next = fat::table_entry(g_, table_, cluster);
      if (!next) {
        failure = fat::kEntryOutsideTable;
        break;
      }
      if (next->link == fat::Link::end) {
        failure = "FAT chain ends before the file size";
        break;
      }
      if (next->link != fat::Link::next) {
        failure = "FAT chain contains a free or bad cluster";
        break;
      }
      if (!fat::in_data_region(g_, next->next)) {
        failure = "chain leaves the data region";
        break;
      }
      cluster = next->next;
    }
    // Every break above arrives here, and the earlier returns come before the first insert, so the
    // next file starts with an empty set.
    chain_.clear();
    // Extents gathered before the failure are discarded.
    if (failure) return failed(*failure);
    out.method = ExtentMethod::active_fat_chain;
    return out;
  }

  // The table's word on the clusters under the extents: it reads nothing.
  std::optional<exfat::AllocationClassification> allocation_of(const std::vector<FileExtent>& extents) const {
    using exfat::AllocationClassification;
    if (extents.empty()) return std::nullopt;
    uint64_t used = 0;
    uint64_t free = 0;
    for (const FileExtent& e : extents) {
      // Turns byte offsets back into cluster numbers. With clusters of 4096, an extent from 8192
      // to 16384 past the data start covers clusters 4 and 5; the 1 taken from the exclusive end
      // keeps cluster 6 out.
      const uint64_t first = (e.start_offset - g_.data_offset_bytes) / g_.cluster_size_bytes + 2;
      const uint64_t last = (e.end_offset_exclusive - 1 - g_.data_offset_bytes) / g_.cluster_size_bytes + 2;
      for (uint64_t c = first; c <= last; ++c) {
        const auto entry = fat::table_entry(g_, table_, static_cast<uint32_t>(c));
        if (!entry) return AllocationClassification::outside_exfat_cluster_heap;
        // Anything but free counts as used, including bad clusters and chain ends.
        ++(entry->link == fat::Link::free ? free : used);
      }
    }
    if (free == 0) return AllocationClassification::allocated;
    if (used == 0) return AllocationClassification::available_for_allocation;
    return AllocationClassification::mixed;
  }

  // The skip records of a folder read only in part, or not at all.
  void note_directory(const fat::Queued& dir, const fat::DirectoryRead& read) {
    // A cluster outside the data region has no offset of its own, so the skip is placed at the
    // volume's start.
    const auto at = [&](uint32_t cluster) {
      return fat::in_data_region(g_, cluster) ? fat::cluster_offset(g_, cluster) : g_.volume_offset_bytes;
    };
    const auto skip = [&](uint64_t offset, std::string why) {
      out_.skipped.add({out_.volume.volume_index, skip_name(), offset, "folder " + dir.path, std::move(why)});
    };
    if (read.first_cluster_reused)
      skip(at(dir.first_cluster), "first cluster " + std::to_string(dir.first_cluster) + ": " +
                                      std::string(kReusedFolderCluster));
    if (read.chain_break)
      skip(at(*read.chain_break), "folder's chain breaks: the table entry of cluster " +
                                      std::to_string(*read.chain_break) + " is free");
    // Folders inside deleted ones get no skip record for this; their issue stays in the directory
    // record.
    if (read.issue && !dir.inside_deleted) {
      // The place given is the last cluster read, or the first cluster when none was. The root of
      // FAT12 and FAT16 lies in a fixed area outside the clusters, so its own offset is used.
      const uint32_t last = read.pieces.empty() ? dir.first_cluster : read.pieces.back().cluster;
      skip(dir.root && g_.kind != fat::Kind::fat32 ? g_.root_offset_bytes : at(last),
           "read only in part: " + read.issue->text());
    }
  }

  // Whether the entry at byte `at` of a directory's bytes came from a cluster read past a break
  // in the folder's chain.
  static bool past_break(const fat::DirectoryRead& read, size_t at) {
    // The last piece starting at or before the entry decides, which relies on pieces being in byte
    // order. With pieces at 0 and 4096 owned and one at 8192 not, an entry at 8224 is past the
    // break. Without pieces the answer is false.
    bool owned = true;
    for (const fat::DirectoryPiece& piece : read.pieces) {
      if (piece.byte_start > at) break;
      owned = piece.owned;
    }
    return !owned;
  }

  void add_file(const fat::Queued& dir, const fat::Entry& entry, const fat::DirectoryRead& read) {
    CatalogedFile f;
    // The id is the record's position in the files list, which holds because the record is
    // appended at the end of this call.
    f.file_id = out_.files.size();
    f.volume_index = out_.volume.volume_index;
    f.filesystem = std::string(filesystem_);
    f.directory_path = dir.path;
    f.file_name = entry.name;
    f.extension = extension_of(entry.name);
    // An entry in a deleted folder's cluster is no live file, whatever its own mark says: the
    // folder that held it is gone (and a cluster it no longer owns is never read as its own).
    f.entry_state = entry.deleted || dir.inside_deleted ? EntryState::deleted_candidate : EntryState::active;
    f.hypothesis_only = entry.deleted || dir.inside_deleted;
    f.inside_deleted_directory = dir.inside_deleted;
    f.checksum_validation_method = std::string(kFatChecksumMethod);
    f.file_attributes = entry.attributes;
    f.created = entry.created;
    f.modified = entry.modified;
    f.no_fat_chain = false;
    f.first_cluster = entry.first_cluster;
    f.data_length_bytes = entry.size;
    // A FAT entry has a single size, so both lengths are the same.
    f.valid_data_length_bytes = entry.size;
    Extents resolved = extents_of(entry);
    f.extent_method = resolved.method;
    f.extents = std::move(resolved.extents);
    f.extent_issue = std::move(resolved.issue);
    f.allocation_classification = allocation_of(f.extents);

    std::vector<std::string> damage;
    if (!dir.inside_deleted && past_break(read, entry.at))
      damage.push_back("listed from a cluster read past a break in its folder's chain");
    if (!entry.deleted && !dir.inside_deleted && f.extent_issue && broken_chain(*f.extent_issue)) {
      damage.push_back("its FAT chain is broken: " + *f.extent_issue);
      // The first cluster has a valid offset here, since the broken-chain reasons arise only after
      // extents_of has checked it.
      out_.skipped.add({out_.volume.volume_index, skip_name(), fat::cluster_offset(g_, entry.first_cluster),
                        "file " + join_catalog_path(dir.path, entry.name), "chain not followed: " + *f.extent_issue});
    }
    // Counts the part of each extent beyond the source: with a source of 10000 bytes, an extent
    // from 8000 to 12000 adds 2000 and one from 14000 to 15000 adds 1000.
    uint64_t missing = 0;
    for (const FileExtent& e : f.extents)
      if (e.end_offset_exclusive > source_.len())
        missing += e.end_offset_exclusive - std::max(e.start_offset, source_.len());
    if (missing != 0) {
      damage.push_back("extents reach past the end of the source: " + std::to_string(missing) + " bytes missing");
      out_.skipped.add({out_.volume.volume_index, skip_name(), source_.len(),
                        "file " + join_catalog_path(dir.path, entry.name), damage.back()});
    }
    if (!damage.empty()) {
      std::string text = damage.front();
      for (size_t k = 1; k < damage.size(); ++k) text += "; " + damage[k];
      f.damage = std::move(text);
    }

    // Must follow the extents, whose first bytes it reads, and precede the next test, which uses
    // the signature status it sets.
    classify_file(source_, f);
    // Only a signature mismatch rules a file with extents out; an unchecked signature or a damage
    // text does not.
    f.extractable = f.extent_method != ExtentMethod::unknown && !f.extents.empty() &&
                    f.signature_status != SignatureStatus::mismatch;
    out_.files.push_back(std::move(f));
  }

  std::string skip_name() const { return upper_name(g_.kind); }

  const source::ReadAt& source_;
  const fat::Geometry& g_;
  std::span<const uint8_t> table_;
  WalkLimits limits_;
  ForeignVolumeCatalog& out_;
  std::string_view filesystem_;
  ClusterSet chain_;  // the clusters of the file chain being followed
};

}  // namespace

Result<std::optional<ForeignVolumeCatalog>> catalog_fat_volume(const source::ReadAt& source, uint64_t volume_offset,
                                                               std::string_view discovery_method,
                                                               uint64_t volume_index) {
  return catalog_fat_volume(source, volume_offset, discovery_method, volume_index, WalkLimits{});
}

// Has three outcomes: an error, an empty optional when no FAT volume is recognised at the offset,
// or the finished catalog.
Result<std::optional<ForeignVolumeCatalog>> catalog_fat_volume(const source::ReadAt& source, uint64_t volume_offset,
                                                               std::string_view discovery_method,
                                                               uint64_t volume_index, const WalkLimits& limits) {
  std::optional<fat::Volume> volume = TRY(fat::open_volume(source, volume_offset));
  if (!volume) {
    // A boot sector that names its FAT type but is not taken was meant to be a volume: that is
    // said (as the probe's warning and skip), not passed over as an empty probe.
    if (fat::names_fat_type(source, volume_offset))
      return common::Error("its boot sector names a FAT file system but fails the checks of its fields, and no "
                           "backup boot sector holds",
                           common::ErrorKind::invalid_data);
    return std::optional<ForeignVolumeCatalog>();
  }
  const fat::Geometry& g = volume->geometry;
  ForeignVolumeCatalog out;
  out.volume = {volume_index,          std::string(fat::filesystem_name(g.kind)), std::string(discovery_method),
                volume_offset,         g.cluster_size_bytes,
                g.cluster_count,       true};
  const std::string name = upper_name(g.kind);
  if (volume->backup_boot_sector_used)
    out.skipped.add({volume_index, name, volume_offset, "main boot sector",
                     "main boot sector fails its checks; the backup boot sector at sector 6 used"});
  if (g.bytes_past_source_end != 0)
    out.skipped.add({volume_index, name, source.len(), "volume end",
                     "volume cut short by the end of the source: " + std::to_string(g.bytes_past_source_end) +
                         " of its " + std::to_string(g.volume_bytes) + " bytes missing"});
  // The walk appends after the volume's own skip records, and its references into the volume and
  // catalog end with this statement, before the catalog is moved out.
  FatWalk(source, *volume, limits, out).run();
  return std::optional<ForeignVolumeCatalog>(std::move(out));
}

}  // namespace file_catalog
