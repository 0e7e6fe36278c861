// The file catalog's records: the source, the partition discovery, every volume, directory and
// file found, the summary and the fixed limitation texts. The same `CatalogedFile` and source
// record are embedded in the extraction report.
//
// Records are plain values. Enumerated members are enums; texts whose value set is open (file
// system names, checksum methods, issues, times) are texts, because a catalog read back may
// carry values a later engine wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/filesystems/exfat.h"
#include "engine/filetypes/classification.h"

namespace file_catalog {

inline constexpr uint32_t kCatalogSchemaVersion = 1;
inline constexpr std::string_view kCatalogPurpose = "read_only_file_catalog_for_all_file_types";
inline constexpr std::string_view kReadOnlyOpenMode = "read-only";
// At most this many file records in one catalog.
inline constexpr uint64_t kMaxCatalogFiles = 2'000'000;

// The file system a volume, directory or file record names when its document leaves it out.
inline constexpr std::string_view kDefaultFilesystem = "exfat";
std::string default_filesystem();

// How a file's extents were derived.
enum class ExtentMethod {
  no_fat_chain,           // one contiguous run recorded as such: exact
  active_fat_chain,       // the live allocation records of the file system
  contiguity_hypothesis,  // a deleted entry's data assumed contiguous, or a chain not proven its own
  unknown,                // no usable extents (the extent issue says why)
};

enum class RecordingState { complete, index_empty, index_partial, damaged };

enum class EntryState { active, deleted_candidate };

struct FileCatalogSource {
  std::string path;  // as the caller gave it
  uint64_t size_bytes = 0;
  std::string source_open_mode{kReadOnlyOpenMode};
  friend bool operator==(const FileCatalogSource&, const FileCatalogSource&) = default;
};

struct FileCatalogVolume {
  uint64_t volume_index = 0;  // from 1
  std::string filesystem{kDefaultFilesystem};
  std::string discovery_method;
  uint64_t volume_offset_bytes = 0;
  uint64_t cluster_size_bytes = 0;
  uint32_t cluster_count = 0;
  bool allocation_bitmap_available = false;
  friend bool operator==(const FileCatalogVolume&, const FileCatalogVolume&) = default;
};

struct CatalogedDirectory {
  uint64_t volume_index = 0;
  std::string filesystem{kDefaultFilesystem};
  std::string path;  // "/" for the root
  EntryState entry_state = EntryState::active;
  uint64_t depth = 0;
  uint64_t entry_sets = 0;
  std::optional<std::string> read_issue;
  friend bool operator==(const CatalogedDirectory&, const CatalogedDirectory&) = default;
};

struct FileExtent {
  uint64_t start_offset = 0;          // absolute byte offset in the source
  uint64_t end_offset_exclusive = 0;
  friend bool operator==(const FileExtent&, const FileExtent&) = default;
};

// The in-place check of a recording; every member but `state` may be absent.
struct RecordingCheck {
  RecordingState state = RecordingState::complete;
  std::optional<std::string> reason;
  std::optional<uint64_t> indexed_video_samples;
  std::optional<uint64_t> unindexed_media_bytes;
  std::optional<uint64_t> video_duration_ms;
  std::optional<uint64_t> rebuildable_frames;
  std::optional<uint64_t> rebuildable_duration_ms;
  std::optional<std::string> rebuildable_kind;  // "prores", "h264", "h265", "mpeg2", "r3d", "crm", "nev"
  friend bool operator==(const RecordingCheck&, const RecordingCheck&) = default;
};

struct CatalogedFile {
  uint64_t file_id = 0;  // its position in the catalog's file list
  uint64_t volume_index = 0;
  std::string filesystem{kDefaultFilesystem};
  std::string directory_path;
  std::string file_name;
  std::string extension;  // lower case, without the dot
  FileCategory category = FileCategory::other;
  EntryState entry_state = EntryState::active;
  bool hypothesis_only = false;
  bool inside_deleted_directory = false;
  std::string checksum_validation_method;
  uint16_t file_attributes = 0;
  std::optional<std::string> created;
  std::optional<std::string> modified;
  bool no_fat_chain = false;
  uint32_t first_cluster = 0;
  uint64_t data_length_bytes = 0;
  uint64_t valid_data_length_bytes = 0;  // the bytes extraction copies
  ExtentMethod extent_method = ExtentMethod::unknown;
  std::vector<FileExtent> extents;  // in file order
  std::optional<std::string> extent_issue;
  std::optional<exfat::AllocationClassification> allocation_classification;
  SignatureStatus signature_status = SignatureStatus::not_checked;
  bool extractable = false;
  std::optional<RecordingCheck> recording_check;  // only files that were checked
  friend bool operator==(const CatalogedFile&, const CatalogedFile&) = default;
};

struct FileCatalogSummary {
  uint64_t volume_count = 0;
  uint64_t directories_walked = 0;
  uint64_t files_total = 0;
  uint64_t active_files = 0;
  uint64_t deleted_file_hypotheses = 0;
  uint64_t extractable_files = 0;
  uint64_t video_files = 0;
  uint64_t image_files = 0;
  uint64_t audio_files = 0;
  uint64_t document_files = 0;
  uint64_t other_files = 0;
  uint64_t total_extractable_bytes = 0;  // saturates at 2^64 - 1
  std::vector<std::string> limits_reached;  // in the order met, each once
  uint64_t recordings_checked = 0;
  uint64_t recordings_with_problems = 0;
  friend bool operator==(const FileCatalogSummary&, const FileCatalogSummary&) = default;
};

struct FileCatalogReport {
  uint32_t schema_version = kCatalogSchemaVersion;
  std::string purpose{kCatalogPurpose};
  FileCatalogSource source;
  exfat::PartitionDiscoveryReport partition_discovery;
  std::vector<FileCatalogVolume> volumes;
  std::vector<CatalogedDirectory> directories;
  std::vector<CatalogedFile> files;
  FileCatalogSummary summary;
  std::vector<std::string> limitations;
  friend bool operator==(const FileCatalogReport&, const FileCatalogReport&) = default;
};

// The names extraction messages show for an extent method: NoFatChain, ActiveFatChain,
// ContiguityHypothesis, Unknown.
std::string_view display_name(ExtentMethod method);

}  // namespace file_catalog
