// The file catalog of one HFS+ or HFSX volume, from its catalog B-tree: every folder record as
// a directory, every file record with its data fork's extents (inline, then those continued in
// the extents overflow file), times, category, signature and allocation state. It lists only
// what the catalog holds now: no deleted-file hypotheses, no resource forks, and the hard-link
// store's files hidden. Only reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/result.h"
#include "engine/catalog/assembly.h"
#include "engine/filesystems/hfsplus.h"
#include "engine/sources/read_at.h"

namespace hfsplus {

struct Folder {
  std::string name;
  uint32_t parent = 0;
  bool units_replaced = false;  // its name held a NUL or an unpaired surrogate, each now U+FFFD
};
using FolderTable = std::unordered_map<uint32_t, Folder>;
using PathCache = std::unordered_map<uint32_t, std::string>;

inline constexpr uint32_t kRootParentId = 1;
inline constexpr uint32_t kRootFolderId = 2;
// Folders a path climbs at most; a deeper or looping chain is an orphan.
inline constexpr size_t kMaxPathDepth = 65;

// The path of folder `folder_id`: "/" for the root folder whatever its name, "/$Orphan/..."
// for a folder whose chain misses a parent, loops or climbs past kMaxPathDepth folders. Every
// path built on the way is added to `cache` (which starts out holding 2 -> "/").
std::string resolve_path(const FolderTable& folders, PathCache& cache, uint32_t folder_id);

// The bounds of one volume's catalog; every catalog uses the defaults (tests lower them).
struct CatalogLimits {
  uint64_t files = file_catalog::kMaxCatalogFiles;
  uint64_t records = kRecordBudget;
};

// Nothing when no HFS+ or HFSX volume lies at `volume_offset`; an error when its header or its
// catalog file cannot be read or checked; else the volume's catalog. The extents overflow file
// and the volume bitmap are optional. Everything found and not read (the main header replaced
// by the alternate one, the part of a volume past the source's end, a broken leaf chain and how
// its leaves were found, bad nodes, records, an unreadable special file) is in `skipped`; files
// from a leaf only a sweep found, or with extents past the source's end, carry a `damage` text.
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> catalog_volume(
    const source::ReadAt& source, uint64_t volume_offset, std::string_view discovery_method,
    uint64_t volume_index);
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> catalog_volume(
    const source::ReadAt& source, uint64_t volume_offset, std::string_view discovery_method,
    uint64_t volume_index, const CatalogLimits& limits);

}  // namespace hfsplus
