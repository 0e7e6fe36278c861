// Building the file catalog of one source: the volume probes of the partition tables, exFAT at
// every probe, the other file systems' catalogers at the probes exFAT did not take, the walk
// of the exFAT volumes, the merge of every volume's records under one file cap, the recording
// checks, and the summary with the fixed limitation texts. Only reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/catalog/exfat_walker.h"
#include "engine/catalog/records.h"
#include "engine/sources/read_at.h"

namespace file_catalog {

// What the cataloger of a file system other than exFAT returns for one probe: its volume
// record (carrying the volume index it was given), its directories, its files (numbered
// within this list; the merge renumbers them) and the limits it reached.
struct ForeignVolumeCatalog {
  FileCatalogVolume volume;
  std::vector<CatalogedDirectory> directories;
  std::vector<CatalogedFile> files;
  std::vector<std::string> limits;
  CatalogSkips skipped;  // what it found and did not read, each with its place and why
};

// Whether the file system lies at `volume_offset`: nothing when it does not, an error when it
// seems to but cannot be read, else its catalog.
using ForeignCataloger = common::Result<std::optional<ForeignVolumeCatalog>> (*)(
    const source::ReadAt& source, uint64_t volume_offset, std::string_view discovery_method,
    uint64_t volume_index);

struct ForeignCatalogerRow {
  std::string_view name;  // as probe warnings name it: "NTFS", "FAT", "HFS+", "APFS"
  ForeignCataloger cataloger = nullptr;  // none: this build does not read the file system yet
};

// The catalogers offered every probe that is not an exFAT volume, in the order they are tried.
std::span<const ForeignCatalogerRow> foreign_catalogers();

// Fills each file's recording check where it lies, appending its limit texts. Never fails.
// (recording_checks.h: the bounds it holds itself to.)
void check_recordings_within(const source::ReadAt& source, std::vector<CatalogedFile>& files,
                             std::vector<std::string>& limits);

// The catalog of `source` (whose `path` the caller names; it goes into the report as text).
// Fails only on a sector size that is not a power of two of at least 512 ("sector size must be
// a power of two of at least 512 bytes") and on a failed partition discovery; every problem of
// a volume becomes a warning, a read issue, an extent issue or a limit.
common::Result<FileCatalogReport> catalog_files(const source::ReadAt& source, std::string_view source_path,
                                                uint64_t sector_size);
// The same with the foreign catalogers and the bounds given (tests stand in for file systems
// and lower the bounds this way); `limits.files` also caps the merged list.
common::Result<FileCatalogReport> catalog_files(const source::ReadAt& source, std::string_view source_path,
                                                uint64_t sector_size,
                                                std::span<const ForeignCatalogerRow> catalogers,
                                                const WalkLimits& limits = {});

}  // namespace file_catalog
