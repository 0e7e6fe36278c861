// The APFS catalog: a container at a volume probe, catalogued from its newest sound checkpoint,
// every unencrypted volume's folders and regular files merged into one foreign volume catalog.
// Deleted files and snapshots are not enumerated. Only reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/catalog/assembly.h"
#include "engine/filesystems/apfs.h"

namespace apfs {

inline constexpr std::string_view kFilesystem = "apfs";
inline constexpr std::string_view kContainerOmapUnreadable = "APFS container object map unreadable";
inline constexpr std::string_view kVolumeOmapUnreadable = "APFS volume object map unreadable";
inline constexpr std::string_view kRootTreeUnmapped = "APFS root tree object is not in the volume object map";
inline constexpr std::string_view kVolumeLimit =
    "APFS deleted files and snapshots are not enumerated; signature carving covers their content";
inline constexpr std::string_view kNoReadableVolume = "no readable unencrypted APFS volume in the container";
inline constexpr std::string_view kRecordBudgetLimit = "APFS record budget reached";
inline constexpr std::string_view kOrphanPath = "/$Orphan";

// Bounds of one container's catalog. Tests lower them; the defaults are the product's.
struct CatalogLimits {
  uint64_t files = 2'000'000;     // per volume and per container
  uint64_t records = 16'777'216;  // inode, extent and directory records held per volume
  uint64_t nodes = kMaxWalkNodes;  // distinct nodes one tree walk reads
};

// "APFS volume '{}' is encrypted (FileVault); its files cannot be cataloged without the key"
std::string encrypted_volume_text(std::string_view volume_name);

// Nanoseconds since 1970 as "YYYY-MM-DDTHH:MM:SSZ" (whole seconds, UTC); nothing for 0.
std::optional<std::string> time_to_iso(uint64_t nanoseconds);

// One volume of the container `container` whose superblock is `volume_block`: nothing when
// the block is not a volume superblock, an error when its object map or root tree cannot be
// reached, else its catalog numbered `volume_index`.
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> catalog_volume(
    const source::ReadAt& source, const ContainerSuperblock& container, std::span<const uint8_t> volume_block,
    uint64_t volume_index, std::string_view discovery_method, const CatalogLimits& limits = {});

// The container at `volume_offset`, its volumes numbered from `volume_index` upwards: nothing
// when no APFS container with a sound superblock lies there.
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> catalog_container(
    const source::ReadAt& source, uint64_t volume_offset, std::string_view discovery_method, uint64_t volume_index,
    const CatalogLimits& limits);
// The same with the product's bounds: the catalog assembly's "APFS" row.
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> catalog_container(
    const source::ReadAt& source, uint64_t volume_offset, std::string_view discovery_method, uint64_t volume_index);

}  // namespace apfs
