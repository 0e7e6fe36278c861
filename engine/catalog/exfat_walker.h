// The walk of exFAT directory trees for the file catalog: breadth first from the root, into
// present and deleted folders alike, every directory read through its cluster chain (or as a
// contiguous run), its entry sets parsed (deleted hypotheses included) and each file turned
// into a catalog record with its extents, allocation state and signature.
//
// Nothing stops the walk: read errors and broken chains become a directory's `read_issue` or a
// file's `extent_issue`, and every bound reached becomes a text in `limits`, once. A directory
// whose chain breaks part way keeps the entry sets of the clusters read before the break (a
// deleted folder whose FAT entries were cleared still lists the files of its first cluster).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalog/records.h"
#include "engine/filesystems/exfat.h"
#include "engine/sources/read_at.h"

namespace file_catalog {

// Records bounded by the walk, shared by every exFAT volume of one catalog.
inline constexpr uint64_t kMaxWalkedDirectories = 100'000;
inline constexpr uint64_t kMaxDirectoryDepth = 48;
inline constexpr uint64_t kMaxDirectoryBytes = 67'108'864;
inline constexpr uint64_t kMaxTotalDirectoryBytes = 1'073'741'824;
// Clusters a FAT chain may need: a file of more is not followed.
inline constexpr uint64_t kMaxChainClusters = 67'108'864;
inline constexpr uint64_t kMaxFileExtents = 65'536;

inline constexpr std::string_view kDirectoryCountLimit = "directory count limit reached";
inline constexpr std::string_view kFileCountLimit = "file count limit reached";
inline constexpr std::string_view kDirectoryDepthLimit = "directory depth limit reached";
inline constexpr std::string_view kDirectoryTooLarge = "exFAT directory exceeds the bounded 64 MiB parser limit";
inline constexpr std::string_view kDirectoriesTooLarge =
    "total exFAT directory bytes exceed the bounded 1 GiB parser limit";
inline constexpr std::string_view kReusedFolderCluster =
    "deleted folder's first cluster is allocated again; its entries there are not this folder's";

// The bounds of one walker; every catalog uses the defaults (tests lower them to reach them
// with small volumes).
struct WalkLimits {
  uint64_t directories = kMaxWalkedDirectories;
  uint64_t files = kMaxCatalogFiles;
  uint64_t depth = kMaxDirectoryDepth;
  uint64_t directory_bytes = kMaxDirectoryBytes;
  uint64_t total_directory_bytes = kMaxTotalDirectoryBytes;
};

// What contiguous extents are measured against.
struct HeapGeometry {
  uint64_t cluster_heap_offset_bytes = 0;
  uint64_t cluster_size_bytes = 0;
  uint32_t cluster_count = 0;
  uint64_t heap_end_bytes = 0;
};
HeapGeometry heap_geometry_of(const exfat::ParsedVolume& volume);

struct ResolvedExtents {
  ExtentMethod method = ExtentMethod::unknown;
  std::vector<FileExtent> extents;
  std::optional<std::string> issue;
  friend bool operator==(const ResolvedExtents&, const ResolvedExtents&) = default;
};

// Clusters marked in a set as large as a volume's cluster count, with memory only for the
// stretches actually touched. Cleared after each chain, so one set serves a whole walk.
class ClusterSet {
 public:
  explicit ClusterSet(uint64_t cluster_limit = 0);
  ClusterSet(ClusterSet&&) noexcept;
  ClusterSet& operator=(ClusterSet&&) noexcept;
  ~ClusterSet();
  // Marks `cluster` (below the limit); false when it was marked already.
  bool insert(uint32_t cluster);
  void clear();

 private:
  struct Pages;
  std::unique_ptr<Pages> pages_;
};

// Sets a file record's category from its name and, when it has extents, its category and
// signature status from its first bytes (at most 512, within the first extent and the valid
// data length); a failed read leaves the status "not_checked". Every volume walker classifies
// its files this way.
void classify_file(const source::ReadAt& source, CatalogedFile& file);

class Walker {
 public:
  // `volumes` (with their volume indices set) are used to classify extents; the walker keeps a
  // view of them and of the source for its lifetime.
  Walker(const source::ReadAt& source, std::span<const exfat::ParsedVolume> volumes, WalkLimits limits = {});
  ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // Appends the directories, files and limits of one volume. Never fails.
  void walk_volume(const exfat::ParsedVolume& volume);
  // Appends `text` to `limits` unless it is there already.
  void note_limit(std::string_view text);

  // One extent [start, start + data length) from the first cluster with `method`, or no
  // extent, method unknown and the reason.
  static ResolvedExtents resolve_extents(const HeapGeometry& geometry, uint32_t first_cluster,
                                         uint64_t data_length, ExtentMethod method);

  std::vector<CatalogedDirectory> directories;
  std::vector<CatalogedFile> files;
  std::vector<std::string> limits;
  CatalogSkips skipped;  // entry sets, folders and clusters not read, each with its place and why

 private:
  struct Volume;
  struct Queued;
  struct DirectoryBytes {
    std::vector<uint8_t> bytes;
    std::optional<std::string> issue;
    std::vector<uint64_t> cluster_offsets;  // absolute, one per cluster read, in order
  };
  // Where the `entry_index`th 32-byte entry of a directory's bytes lies in the source.
  static uint64_t entry_offset(const DirectoryBytes& read, uint64_t cluster_size, uint64_t entry_index);
  // The skip records and damage text of a set listed from a damaged structure.
  std::optional<std::string> note_damaged_set(const Volume& volume, const DirectoryBytes& read,
                                              const Queued& directory, const exfat::DirectoryEntrySet& set);
  DirectoryBytes read_directory(Volume& volume, const Queued& directory);
  void add_file(Volume& volume, const Queued& directory, const exfat::DirectoryEntrySet& set,
                std::optional<std::string> damage);
  ResolvedExtents file_extents(Volume& volume, const exfat::DirectoryEntrySet& set);
  std::optional<exfat::AllocationClassification> classify(const std::vector<FileExtent>& extents) const;

  const source::ReadAt& source_;
  std::span<const exfat::ParsedVolume> volumes_;
  WalkLimits limits_;
  uint64_t total_directory_bytes_ = 0;
};

}  // namespace file_catalog
