// The catalog of one NTFS volume: its $MFT walked record by record within fixed bounds, data
// runs that an attribute list spread over extension records joined, the volume bitmap loaded,
// paths rebuilt from the $FILE_NAME parent references, and every named file, present or
// deleted, turned into a catalog record. Deleted records stay listed as hypotheses.
//
// Only reads. The volume fails only on its first structures (boot sector, record 0, the $MFT's
// extents); damage further in becomes a limit text or a file's extent issue.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "engine/catalog/assembly.h"
#include "engine/filesystems/ntfs.h"
#include "engine/sources/read_at.h"

namespace ntfs {

inline constexpr std::string_view kRecord0Unreadable = "NTFS $MFT record 0 is unreadable";
inline constexpr std::string_view kMftWithoutRuns = "NTFS $MFT has no data runs";
inline constexpr std::string_view kRecord0Misplaced = "NTFS $MFT record 0 describes a stream that starts elsewhere";
inline constexpr std::string_view kMftTooLarge = "NTFS $MFT exceeds the bounded parser limit";
inline constexpr std::string_view kRecordCountLimit = "NTFS record count limit reached";
inline constexpr std::string_view kUnreadableSlotLimit = "NTFS unreadable $MFT slot limit reached";
inline constexpr std::string_view kRunBudgetLimit = "NTFS data run budget reached";
inline constexpr std::string_view kRecordRunBudget = "data run budget reached";
inline constexpr std::string_view kOrphanPath = "/$Orphan";
inline constexpr std::string_view kSkipFilesystem = "NTFS";
inline constexpr std::string_view kFixupMethod = "mft_record_fixups";
inline constexpr uint64_t kRootRecord = 5;
inline constexpr uint64_t kBitmapRecord = 6;
inline constexpr uint64_t kMaxPathLevels = 65;

// The bounds of one volume's walk; catalogs use the defaults (tests lower them to reach them
// with small images).
struct CatalogLimits {
  uint64_t records = 4'000'000;
  uint64_t runs = 16'777'216;  // kept over the whole volume
  uint64_t unreadable_slots = 1'024;
  uint64_t mft_bytes = 17'179'869'184;
  uint64_t bitmap_bytes = 268'435'456;
  uint64_t read_block_bytes = 1 << 20;  // the $MFT is read in blocks of about this size
};

// One parsed record and the absolute byte offset its slot was read at.
struct RecordEntry {
  ParsedRecord record;
  uint64_t offset_bytes = 0;
  // The record names a base record, yet is one itself (it holds $STANDARD_INFORMATION, or the
  // record it names is no base record): it is listed as a base record, with a note.
  bool base_field_damaged = false;
  // A named file whose value is resident, classified by its name and first bytes while its
  // repaired record was at hand, so that listing it reads nothing again.
  std::optional<file_catalog::FileClassification> resident_kind;
};

// The records of one walk by record number, in ascending order.
class RecordMap {
 public:
  // Record numbers below `slot_bound` may be stored.
  explicit RecordMap(uint64_t slot_bound = 0) : index_(slot_bound, 0) {}
  // Stores `entry` under its record number (below the bound), replacing an earlier one.
  void put(RecordEntry entry);
  const RecordEntry* find(uint64_t number) const;
  RecordEntry* find(uint64_t number);
  std::deque<RecordEntry>& entries() { return entries_; }
  const std::deque<RecordEntry>& entries() const { return entries_; }

 private:
  std::vector<uint32_t> index_;  // record number -> position in entries_ + 1; 0 when absent
  // A deque grows without moving what it holds, so a million records never stand twice in memory.
  std::deque<RecordEntry> entries_;
};

// A resolved path and the names it holds below its base ("/" or "/$Orphan").
struct CachedPath {
  std::string path;
  uint64_t levels = 0;
};
using PathCache = std::unordered_map<uint64_t, CachedPath>;

// A path cache holding only the root directory, "/".
PathCache root_path_cache();

// Whether the parent reference of `child` still names the folder it was made in: the parent
// record is there and is a folder, and for a deleted child its sequence number is the one
// the reference carries (or one more, for a parent deleted since, which raises it once).
// A record reused for another file since then is a stranger, not the child's folder.
bool parent_link_holds(const RecordMap& records, const ParsedRecord& child);

// The full path of record `number`, climbing parent references; a missing or unnamed ancestor,
// a parent whose link does not hold (`parent_link_holds`), a record that is its own parent,
// or a chain of more than 65 levels gives a path under "/$Orphan" with at most the 65 nearest
// names. Every path built is cached; a cached path is
// built on only while the result stays within 65 names, so no path grows past that bound
// however the directories are ordered.
std::string resolve_path(const RecordMap& records, PathCache& cache, uint64_t number);

// The catalog of the NTFS volume at `volume_offset_bytes`: nothing when it is not NTFS, an error
// when its first structures cannot be read.
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> catalog_volume(
    const source::ReadAt& source, uint64_t volume_offset_bytes, std::string_view discovery_method,
    uint64_t volume_index, const CatalogLimits& limits);
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> catalog_volume(
    const source::ReadAt& source, uint64_t volume_offset_bytes, std::string_view discovery_method,
    uint64_t volume_index);

// Extraction's view of resident values: the catalog points a resident value at its bytes in
// the $MFT, but raw they carry update sequence numbers, so the value is copied from the record
// repaired again. One reader per volume and run; it keeps only the $MFT's extents.
class ResidentValueReader {
 public:
  // Reads the boot sector and record 0 of the volume at `volume_offset_bytes` again.
  static common::Result<ResidentValueReader> open(const source::ReadAt& source, uint64_t volume_offset_bytes);

  // Nothing when [start, end) does not lie inside one record slot of the $MFT (the stream is
  // not resident); else the value's bytes, or the error "resident NTFS value at byte {start}
  // cannot be read from its repaired record" with the cause after it.
  common::Result<std::optional<std::vector<uint8_t>>> value(const source::ReadAt& source, uint64_t start,
                                                            uint64_t end) const;

 private:
  VolumeGeometry geometry_;
  std::vector<ByteExtent> mft_extents_;
};

// The resident values of every NTFS volume of one extraction run: each volume's boot sector
// and $MFT extents are read once, when its first file asks.
class ResidentValues {
 public:
  // Nothing when `file` is not an NTFS entry whose one extent lies inside a record slot of its
  // volume's $MFT (its bytes are then copied from its extents as they are); else the value
  // from the repaired record, or the error "resident NTFS value at byte {} cannot be read from
  // its repaired record". A volume whose $MFT cannot be read again holds no resident values.
  common::Result<std::optional<std::vector<uint8_t>>> value_of(const source::ReadAt& source,
                                                               const std::vector<file_catalog::FileCatalogVolume>& volumes,
                                                               const file_catalog::CatalogedFile& file);

 private:
  std::unordered_map<uint64_t, std::optional<ResidentValueReader>> readers_;  // by volume index
};

}  // namespace ntfs
