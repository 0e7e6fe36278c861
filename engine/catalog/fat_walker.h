// The catalog of a FAT12, FAT16 or FAT32 volume: its directories walked breadth first from the root,
// deleted folders included (followed as far as their clusters still look like directories),
// and every file with its extents, allocation state and signature. Present files get the
// extents of their chain in the table held in memory; deleted files, whose chains deletion
// cleared, get one contiguous extent as a hypothesis.
//
// Only the boot sector and table reads can fail the cataloger. A directory that cannot be
// read whole keeps the entries of the bytes read before the failure and carries the failure
// as its `read_issue`; a file whose chain is broken has no extents and an `extent_issue`;
// bounds reached become texts in `limits`.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "engine/catalog/assembly.h"
#include "engine/catalog/exfat_walker.h"
#include "engine/sources/read_at.h"

namespace file_catalog {

inline constexpr std::string_view kFatChecksumMethod = "lfn_checksum_or_short_name";

// The "FAT" row of the catalogers: nothing when no FAT volume lies at `volume_offset`.
common::Result<std::optional<ForeignVolumeCatalog>> catalog_fat_volume(const source::ReadAt& source,
                                                                       uint64_t volume_offset,
                                                                       std::string_view discovery_method,
                                                                       uint64_t volume_index);
// The same under the bounds given (directories, files, depth, bytes per directory); tests
// lower them to reach them with small volumes.
common::Result<std::optional<ForeignVolumeCatalog>> catalog_fat_volume(const source::ReadAt& source,
                                                                       uint64_t volume_offset,
                                                                       std::string_view discovery_method,
                                                                       uint64_t volume_index,
                                                                       const WalkLimits& limits);

}  // namespace file_catalog
