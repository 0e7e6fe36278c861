/*
 * Turns one source into a single file catalog. Partition discovery yields probes; exFAT is tried
 * at each, and a probe that gave no exFAT volume goes to the foreign catalogers in turn until one
 * accepts it. The exFAT volumes are then walked by one Walker, and the foreign results are merged
 * behind them under the same file cap. Volume numbers must be settled before the walk and file ids
 * are settled during the merge, because records carry both. Trouble with a single volume ends up
 * in warnings, skips or limits, and the run goes on.
 */
#include "engine/catalog/assembly.h"

#include <algorithm>
#include <map>

#include "common/json.h"
#include "engine/catalog/apfs_catalog.h"
#include "engine/catalog/exfat_walker.h"
#include "engine/catalog/fat_walker.h"
#include "engine/catalog/hfsplus_catalog.h"
#include "engine/catalog/ntfs_catalog.h"
#include "engine/catalog/summary.h"
#include "engine/filesystems/exfat.h"

namespace file_catalog {

namespace {

using common::Error;
using common::Result;

// Each file system's issue fills its own row.
constexpr ForeignCatalogerRow kForeignCatalogers[] = {
    {"NTFS", ntfs::catalog_volume},
    {"FAT", catalog_fat_volume},
    {"HFS+", hfsplus::catalog_volume},
    {"APFS", apfs::catalog_container},
};

// A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 1536 & 1535 leaves
// 1024 and is refused. The lower bound also keeps 0 out, which would pass the bit test.
bool sound_sector_size(uint64_t size) { return size >= 512 && (size & (size - 1)) == 0; }

}  // namespace

std::span<const ForeignCatalogerRow> foreign_catalogers() { return kForeignCatalogers; }

Result<FileCatalogReport> catalog_files(const source::ReadAt& source, std::string_view source_path,
                                        uint64_t sector_size) {
  return catalog_files(source, source_path, sector_size, foreign_catalogers());
}

Result<FileCatalogReport> catalog_files(const source::ReadAt& source, std::string_view source_path,
                                        uint64_t sector_size, std::span<const ForeignCatalogerRow> catalogers,
                                        const WalkLimits& bounds) {
  if (!sound_sector_size(sector_size))
    return Error("sector size must be a power of two of at least 512 bytes", common::ErrorKind::invalid_input);
  exfat::PartitionDiscovery discovery = TRY(exfat::discover_volume_offsets(source, sector_size));
  // A reference into the discovery report, so warnings added below travel with it when it is moved
  // into the result near the end.
  auto& warnings = discovery.report.warnings;
  CatalogSkips skipped;
  // Volume index 0 marks a skip that belongs to no numbered volume.
  for (auto& s : discovery.skipped)
    skipped.add({0, s.what.rfind("MBR", 0) == 0 ? "MBR" : "GPT", s.offset_bytes, std::move(s.what), std::move(s.why)});

  std::vector<exfat::ParsedVolume> parsed;
  std::map<size_t, std::string> boot_notes;  // per parsed volume: why its main boot region was not taken as it is
  // An error here costs only this probe. The offset stays out of `parsed`, so the foreign
  // catalogers still get their turn at it.
  for (const exfat::VolumeProbe& probe : discovery.probes) {
    auto outcome = exfat::probe_volume(source, probe.byte_offset, probe.discovery_method);
    if (!outcome) {
      warnings.push_back("exFAT probe at byte " + std::to_string(probe.byte_offset) +
                         " ignored: " + outcome.error().text());
      skipped.add({0, "exFAT", probe.byte_offset, "volume probe", outcome.error().text()});
      continue;
    }
    if (outcome->rejected) skipped.add({0, "exFAT", probe.byte_offset, "boot sector", *outcome->rejected});
    if (outcome->volume) {
      parsed.push_back(std::move(*outcome->volume));
      // Keyed by position in `parsed`, since the volume numbers are given out only in the next
      // loop.
      if (outcome->backup_boot_region_used)
        boot_notes[parsed.size() - 1] =
            "main boot region not taken (" + *outcome->backup_boot_region_used + "); backup boot region used";
      if (outcome->main_boot_region_unchecked)
        boot_notes[parsed.size() - 1] =
            "boot region checksum mismatch and no sound backup boot region; the main boot sector's fields used";
    }
  }
  for (size_t k = 0; k < parsed.size(); ++k) {
    exfat::ParsedVolume& v = parsed[k];
    // Numbers start at 1 and follow probe order. They must be set before the walk, which copies
    // them into each directory and file record.
    v.volume_index = k + 1;
    const std::string at = std::to_string(v.volume_offset_bytes);
    if (auto note = boot_notes.find(k); note != boot_notes.end()) {
      warnings.push_back("exFAT volume at byte " + at + ": " + note->second);
      skipped.add({v.volume_index, "exFAT", v.volume_offset_bytes, "main boot region", note->second});
    }
    if (v.bytes_past_source_end != 0) {
      const std::string why = "volume cut short by the end of the source: " +
                              std::to_string(v.bytes_past_source_end) + " of its " +
                              std::to_string(v.volume_length_bytes) + " bytes missing";
      warnings.push_back("exFAT volume at byte " + at + ": " + why);
      // Placed at the end of the source, where the missing bytes would begin, not at the start of
      // the volume.
      skipped.add({v.volume_index, "exFAT", source.len(), "volume end", why});
    }
  }

  std::vector<ForeignVolumeCatalog> foreign;
  // A catalog may number several volumes (an APFS container numbers its further volumes
  // upward), so the next probe gets a number no accepted record carries yet.
  uint64_t highest_index = parsed.size();
  for (const exfat::VolumeProbe& probe : discovery.probes) {
    bool exfat_there = false;
    for (const auto& v : parsed) exfat_there = exfat_there || v.volume_offset_bytes == probe.byte_offset;
    if (exfat_there) continue;
    const uint64_t index = highest_index + 1;
    for (const ForeignCatalogerRow& row : catalogers) {
      if (!row.cataloger) continue;
      auto found = row.cataloger(source, probe.byte_offset, probe.discovery_method, index);
      // An error does not end the search: the next cataloger is still tried at the same offset.
      // Only an accepted catalog breaks out, so the row order decides between two that would both
      // accept.
      if (!found) {
        warnings.push_back(std::string(row.name) + " probe at byte " + std::to_string(probe.byte_offset) +
                           " ignored: " + found.error().text());
        skipped.add({0, std::string(row.name), probe.byte_offset, "volume probe", found.error().text()});
        continue;
      }
      if (*found) {
        const ForeignVolumeCatalog& accepted = **found;
        // With two exFAT volumes, a container is offered number 3; if its records run up to 5, the
        // next probe is offered 6. Looking at the volume record alone would hand out 4 a second
        // time.
        highest_index = std::max(highest_index, accepted.volume.volume_index);
        for (const auto& d : accepted.directories) highest_index = std::max(highest_index, d.volume_index);
        for (const auto& f : accepted.files) highest_index = std::max(highest_index, f.volume_index);
        foreign.push_back(std::move(**found));
        break;
      }
    }
  }

  FileCatalogReport report;
  {
    // One walker serves all exFAT volumes, so its lists and their caps run across volumes.
    // `parsed` is complete by now and is not changed while the walker works on it.
    Walker walker(source, parsed, bounds);
    for (const auto& volume : parsed) walker.walk_volume(volume);
    report.directories = std::move(walker.directories);
    report.files = std::move(walker.files);
    report.summary.limits_reached = std::move(walker.limits);
    skipped.add_all(std::move(walker.skipped));
  }
  std::vector<std::string>& limits = report.summary.limits_reached;
  for (const auto& v : parsed) {
    report.volumes.push_back({v.volume_index, std::string(kDefaultFilesystem), v.discovery_method,
                              v.volume_offset_bytes, v.cluster_size_bytes, v.cluster_count,
                              v.allocation_bitmap.has_value()});
  }
  for (ForeignVolumeCatalog& other : foreign) {
    report.volumes.push_back(std::move(other.volume));
    for (auto& d : other.directories) report.directories.push_back(std::move(d));
    // Moving the list is possible only when nothing has been catalogued before it and it fits the
    // cap whole; otherwise files are appended one at a time.
    if (report.files.empty() && other.files.size() <= bounds.files) {
      // Taken whole, so that a volume of a million files is not held twice while it is merged.
      report.files = std::move(other.files);
      for (size_t k = 0; k < report.files.size(); ++k) report.files[k].file_id = k;
    } else {
      for (auto& f : other.files) {
        // With a cap of 10 and 8 files held, a volume of 5 gives two files, ids 8 and 9, and then
        // the limit is noted. Its directories, limits and skips are merged all the same.
        if (report.files.size() >= bounds.files) {
          add_limit_once(limits, kFileCountLimit);
          break;
        }
        f.file_id = report.files.size();
        report.files.push_back(std::move(f));
      }
    }
    for (const auto& text : other.limits) add_limit_once(limits, text);
    skipped.add_all(std::move(other.skipped));
  }
  // Runs on the merged list, so files of every file system are covered, and before `limits` is
  // moved away below, so that its texts are included.
  check_recordings_within(source, report.files, limits);

  report.source.path = json::lossy_utf8(std::string(source_path));
  report.source.size_bytes = source.len();
  report.partition_discovery = std::move(discovery.report);
  // `limits` refers into the report itself. The texts are taken out first, so finish_catalog gets
  // them apart from the report it changes.
  const std::vector<std::string> met = std::move(limits);
  finish_catalog(report, met, std::move(skipped));
  return report;
}

}  // namespace file_catalog
