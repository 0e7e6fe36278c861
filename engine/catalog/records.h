// The file catalog's records: the source, the partition discovery, every volume, directory and
// file found, the summary and the fixed limitation texts. The same `CatalogedFile` and source
// record are embedded in the extraction report.
//
// Records are plain values, each declared once below for the JSON layer: the writers and the
// readers of the catalog and of the extraction report all work from those declarations.
// Enumerated members are enums; texts whose value set is open (file system names, checksum
// methods, issues, times) are texts, because a catalog read back may carry values a later
// engine wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "engine/filesystems/exfat.h"
#include "engine/filetypes/classification.h"
#include "engine/sources/source_identity.h"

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
  // What the catalog read of its source, to tell it from another of the same size; catalogs
  // written before it was recorded have none.
  std::optional<source::SourceIdentity> identity;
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
  // Set when the file is listed from a damaged structure (a failed checksum, a replaced name
  // unit, extents past the end of the source): what was wrong, so that nobody takes it as sound.
  std::optional<std::string> damage;
  friend bool operator==(const CatalogedFile&, const CatalogedFile&) = default;
};

// A structure a reader found and did not read, or read only in part: a probe, a boot region
// replaced by its backup, a folder, an entry set, a node or a record.
struct CatalogSkip {
  uint64_t volume_index = 0;  // 0 while no volume was accepted at that place (a probe)
  std::string filesystem;
  uint64_t offset_bytes = 0;  // absolute in the source
  std::string what;
  std::string why;
  friend bool operator==(const CatalogSkip&, const CatalogSkip&) = default;
};

// The skipped structures of a catalog: the first `kMaxCatalogSkipsKept` kept, all counted, so
// that a card whose every node is damaged does not grow the document without bound.
inline constexpr size_t kMaxCatalogSkipsKept = 10'000;
struct CatalogSkips {
  std::vector<CatalogSkip> kept;
  uint64_t total = 0;
  void add(CatalogSkip skip) {
    ++total;
    if (kept.size() < kMaxCatalogSkipsKept) kept.push_back(std::move(skip));
  }
  void add_all(CatalogSkips&& other) {
    total += other.total - other.kept.size();
    for (auto& s : other.kept) add(std::move(s));
  }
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
  uint64_t structures_skipped = 0;  // all of them, also those past the kept list's bound
  uint64_t files_listed_damaged = 0;  // files with a `damage` text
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
  std::vector<CatalogSkip> skipped;  // at most kMaxCatalogSkipsKept; the summary counts them all
  friend bool operator==(const FileCatalogReport&, const FileCatalogReport&) = default;
};

// ---- JSON forms

inline constexpr auto kExtentMethods = json::enum_table<ExtentMethod>({
    {ExtentMethod::no_fat_chain, "no_fat_chain", "NoFatChain"},
    {ExtentMethod::active_fat_chain, "active_fat_chain", "ActiveFatChain"},
    {ExtentMethod::contiguity_hypothesis, "contiguity_hypothesis", "ContiguityHypothesis"},
    {ExtentMethod::unknown, "unknown", "Unknown"},
});
constexpr auto json_form(json::tag<ExtentMethod>) { return kExtentMethods; }

inline constexpr auto kRecordingStates = json::enum_table<RecordingState>({
    {RecordingState::complete, "complete"},
    {RecordingState::index_empty, "index_empty"},
    {RecordingState::index_partial, "index_partial"},
    {RecordingState::damaged, "damaged"},
});
constexpr auto json_form(json::tag<RecordingState>) { return kRecordingStates; }

inline constexpr auto kEntryStates = json::enum_table<EntryState>({
    {EntryState::active, "active"},
    {EntryState::deleted_candidate, "deleted_candidate"},
});
constexpr auto json_form(json::tag<EntryState>) { return kEntryStates; }

// The names extraction messages show for an extent method: NoFatChain, ActiveFatChain,
// ContiguityHypothesis, Unknown.
constexpr std::string_view display_name(ExtentMethod method) { return kExtentMethods.display(method); }

template <int N = 0>
constexpr auto json_record(json::tag<FileCatalogSource>) {
  using R = json::declared<FileCatalogSource, N>;
  return json::record<R>("FileCatalogSource", json::required("path", &R::path),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("source_open_mode", &R::source_open_mode),
                         json::omittable("identity", &R::identity));
}

template <int N = 0>
constexpr auto json_record(json::tag<FileCatalogVolume>) {
  using R = json::declared<FileCatalogVolume, N>;
  return json::record<R>("FileCatalogVolume", json::required("volume_index", &R::volume_index),
                         json::defaulted("filesystem", &R::filesystem),
                         json::required("discovery_method", &R::discovery_method),
                         json::required("volume_offset_bytes", &R::volume_offset_bytes),
                         json::required("cluster_size_bytes", &R::cluster_size_bytes),
                         json::required("cluster_count", &R::cluster_count),
                         json::required("allocation_bitmap_available", &R::allocation_bitmap_available));
}

template <int N = 0>
constexpr auto json_record(json::tag<CatalogedDirectory>) {
  using R = json::declared<CatalogedDirectory, N>;
  return json::record<R>("CatalogedDirectory", json::required("volume_index", &R::volume_index),
                         json::defaulted("filesystem", &R::filesystem), json::required("path", &R::path),
                         json::required("entry_state", &R::entry_state), json::required("depth", &R::depth),
                         json::required("entry_sets", &R::entry_sets),
                         json::optional("read_issue", &R::read_issue));
}

template <int N = 0>
constexpr auto json_record(json::tag<FileExtent>) {
  using R = json::declared<FileExtent, N>;
  return json::record<R>("FileExtent", json::required("start_offset", &R::start_offset),
                         json::required("end_offset_exclusive", &R::end_offset_exclusive));
}

// Only `state` is always written; every other member is left out while it has no value.
template <int N = 0>
constexpr auto json_record(json::tag<RecordingCheck>) {
  using R = json::declared<RecordingCheck, N>;
  return json::record<R>("RecordingCheck", json::required("state", &R::state),
                         json::omittable("reason", &R::reason),
                         json::omittable("indexed_video_samples", &R::indexed_video_samples),
                         json::omittable("unindexed_media_bytes", &R::unindexed_media_bytes),
                         json::omittable("video_duration_ms", &R::video_duration_ms),
                         json::omittable("rebuildable_frames", &R::rebuildable_frames),
                         json::omittable("rebuildable_duration_ms", &R::rebuildable_duration_ms),
                         json::omittable("rebuildable_kind", &R::rebuildable_kind));
}

template <int N = 0>
constexpr auto json_record(json::tag<CatalogedFile>) {
  using R = json::declared<CatalogedFile, N>;
  return json::record<R>(
      "CatalogedFile", json::required("file_id", &R::file_id), json::required("volume_index", &R::volume_index),
      json::defaulted("filesystem", &R::filesystem), json::required("directory_path", &R::directory_path),
      json::required("file_name", &R::file_name), json::required("extension", &R::extension),
      json::required("category", &R::category), json::required("entry_state", &R::entry_state),
      json::required("hypothesis_only", &R::hypothesis_only),
      json::required("inside_deleted_directory", &R::inside_deleted_directory),
      json::required("checksum_validation_method", &R::checksum_validation_method),
      json::required("file_attributes", &R::file_attributes), json::optional("created", &R::created),
      json::optional("modified", &R::modified), json::required("no_fat_chain", &R::no_fat_chain),
      json::required("first_cluster", &R::first_cluster), json::required("data_length_bytes", &R::data_length_bytes),
      json::required("valid_data_length_bytes", &R::valid_data_length_bytes),
      json::required("extent_method", &R::extent_method), json::required("extents", &R::extents),
      json::optional("extent_issue", &R::extent_issue),
      json::optional("allocation_classification", &R::allocation_classification),
      json::required("signature_status", &R::signature_status), json::required("extractable", &R::extractable),
      json::omittable("recording_check", &R::recording_check), json::omittable("damage", &R::damage));
}

template <int N = 0>
constexpr auto json_record(json::tag<CatalogSkip>) {
  using R = json::declared<CatalogSkip, N>;
  return json::record<R>("CatalogSkip", json::required("volume_index", &R::volume_index),
                         json::required("filesystem", &R::filesystem),
                         json::required("offset_bytes", &R::offset_bytes), json::required("what", &R::what),
                         json::required("why", &R::why));
}

template <int N = 0>
constexpr auto json_record(json::tag<FileCatalogSummary>) {
  using R = json::declared<FileCatalogSummary, N>;
  return json::record<R>(
      "FileCatalogSummary", json::required("volume_count", &R::volume_count),
      json::required("directories_walked", &R::directories_walked), json::required("files_total", &R::files_total),
      json::required("active_files", &R::active_files),
      json::required("deleted_file_hypotheses", &R::deleted_file_hypotheses),
      json::required("extractable_files", &R::extractable_files), json::required("video_files", &R::video_files),
      json::required("image_files", &R::image_files), json::required("audio_files", &R::audio_files),
      json::required("document_files", &R::document_files), json::required("other_files", &R::other_files),
      json::required("total_extractable_bytes", &R::total_extractable_bytes),
      json::required("limits_reached", &R::limits_reached),
      json::defaulted("recordings_checked", &R::recordings_checked),
      json::defaulted("recordings_with_problems", &R::recordings_with_problems),
      json::defaulted("structures_skipped", &R::structures_skipped),
      json::defaulted("files_listed_damaged", &R::files_listed_damaged));
}

// The whole document. Its file list is read by load_catalog, which sizes the list first.
template <int N = 0>
constexpr auto json_record(json::tag<FileCatalogReport>) {
  using R = json::declared<FileCatalogReport, N>;
  return json::record<R>("FileCatalogReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose), json::required("source", &R::source),
                         json::required("partition_discovery", &R::partition_discovery),
                         json::required("volumes", &R::volumes), json::required("directories", &R::directories),
                         json::required("files", &R::files), json::required("summary", &R::summary),
                         json::required("limitations", &R::limitations),
                         json::defaulted("skipped", &R::skipped));
}

}  // namespace file_catalog

JSON_RECORD_EXTERN(file_catalog::FileCatalogSource)
JSON_RECORD_EXTERN(file_catalog::FileCatalogVolume)
JSON_RECORD_EXTERN(file_catalog::CatalogedDirectory)
JSON_RECORD_EXTERN(file_catalog::FileExtent)
JSON_RECORD_EXTERN(file_catalog::RecordingCheck)
JSON_RECORD_EXTERN(file_catalog::CatalogedFile)
JSON_RECORD_EXTERN(file_catalog::CatalogSkip)
JSON_RECORD_EXTERN(file_catalog::FileCatalogSummary)
JSON_RECORD_EXTERN(file_catalog::FileCatalogReport)
