// The records of a copied file: the check of the copy (also embedded by the carved-file
// extraction) and the entry the extraction report gives each published copy, with the
// catalogue entry it was made from. Only the engine writes them; nothing reads them back, so
// they declare their members for the writers alone. No key is ever left out: absent values are
// written as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "engine/catalog/records.h"
#include "engine/filetypes/classification.h"

namespace file_catalog {

// What the check of a copy covered.
enum class ValidationScope {
  size_and_signature,
  size_only_format_unverified,  // the extension has no signature test
  size_signature_container_structure,
  validation_failed,  // the check itself could not be carried out
};

inline constexpr auto kValidationScopes = json::enum_table<ValidationScope>({
    {ValidationScope::size_and_signature, "size_and_signature"},
    {ValidationScope::size_only_format_unverified, "size_only_format_unverified"},
    {ValidationScope::size_signature_container_structure, "size_signature_container_structure"},
    {ValidationScope::validation_failed, "validation_failed"},
});
constexpr auto json_form(json::tag<ValidationScope>) { return kValidationScopes; }

// The failed conditions of a check, each a fixed text.
inline constexpr std::string_view kSizeMismatch = "size_mismatch";
inline constexpr std::string_view kSignatureMismatch = "signature_mismatch";
inline constexpr std::string_view kContainerIncomplete = "container_incomplete";
inline constexpr std::string_view kFrameTooSmall = "frame_too_small";
inline constexpr std::string_view kValidationFailed = "validation_failed";
// The source ends before the file does (a dump that stopped early): the copy is its beginning.
inline constexpr std::string_view kSourceEndedEarly = "source_ends_before_the_file";

struct FileExtractionValidation {
  bool size_matches_valid_data_length = false;
  SignatureStatus signature_status = SignatureStatus::not_checked;
  bool container_parsed = false;
  bool container_complete = false;
  std::vector<std::string> container_top_level_atoms;
  uint64_t container_issue_count = 0;
  bool passed = false;
  ValidationScope validation_scope = ValidationScope::size_and_signature;
  bool playback_verified = false;  // the engine never plays a copy
  std::optional<std::string> failure_reason;  // the first failed condition
  std::vector<std::string> conditions;  // failed conditions, then the container check's notes
  uint64_t trailing_zero_bytes = 0;
  bool sample_tables_inspected = false;
  std::optional<uint64_t> indexed_video_samples;
  std::optional<uint64_t> unindexed_media_bytes;
  friend bool operator==(const FileExtractionValidation&, const FileExtractionValidation&) = default;
};

// The record a copy gets when its check could not be carried out: nothing passed, one
// condition "validation_failed".
FileExtractionValidation substitute_validation();

inline constexpr uint32_t kExtractionSchemaVersion = 1;
// The same text whatever the file system the entry came from.
inline constexpr std::string_view kFileExtractionPurpose = "create_new_file_extraction_from_cataloged_exfat_extents";
inline constexpr std::string_view kOutputCreationMode = "create-new-then-atomic-rename";

struct FileExtractionReport {
  uint32_t schema_version = kExtractionSchemaVersion;
  std::string purpose{kFileExtractionPurpose};
  FileCatalogSource source;
  std::string catalog_path;  // bytes as given; written as text, non-UTF-8 bytes as U+FFFD
  CatalogedFile file;
  std::string output_path;  // the same
  uint64_t output_bytes = 0;
  // The bytes of the file that lie past the end of the source: the copy holds what comes before
  // the first of them, so it is never taken for the whole file.
  uint64_t bytes_missing_past_source_end = 0;
  std::string output_sha256;  // 64 lower-case hexadecimal digits
  std::string output_creation_mode{kOutputCreationMode};
  bool source_writes_performed = false;
  FileExtractionValidation validation;
};

// How many of the bytes a copy of `file` would take from its extents (up to its valid data
// length) lie at or past `source_bytes`, the end of the source.
uint64_t bytes_past_source_end(const CatalogedFile& file, uint64_t source_bytes);

// The `damage` text of a listed file of which `missing` of its `valid_bytes` lie past the end
// of the source.
std::string past_source_end_note(uint64_t missing, uint64_t valid_bytes);

template <int N = 0>
constexpr auto json_record(json::tag<FileExtractionValidation>) {
  using R = json::declared<FileExtractionValidation, N>;
  return json::record<R>(
      "FileExtractionValidation",
      json::required("size_matches_valid_data_length", &R::size_matches_valid_data_length),
      json::required("signature_status", &R::signature_status),
      json::required("container_parsed", &R::container_parsed),
      json::required("container_complete", &R::container_complete),
      json::required("container_top_level_atoms", &R::container_top_level_atoms),
      json::required("container_issue_count", &R::container_issue_count), json::required("passed", &R::passed),
      json::required("validation_scope", &R::validation_scope),
      json::required("playback_verified", &R::playback_verified),
      json::optional("failure_reason", &R::failure_reason), json::required("conditions", &R::conditions),
      json::required("trailing_zero_bytes", &R::trailing_zero_bytes),
      json::required("sample_tables_inspected", &R::sample_tables_inspected),
      json::optional("indexed_video_samples", &R::indexed_video_samples),
      json::optional("unindexed_media_bytes", &R::unindexed_media_bytes));
}

template <int N = 0>
constexpr auto json_record(json::tag<FileExtractionReport>) {
  using R = json::declared<FileExtractionReport, N>;
  return json::record<R>(
      "FileExtractionReport", json::required("schema_version", &R::schema_version),
      json::required("purpose", &R::purpose), json::required("source", &R::source),
      json::required("catalog_path", &R::catalog_path, json::as_path), json::required("file", &R::file),
      json::required("output_path", &R::output_path, json::as_path),
      json::required("output_bytes", &R::output_bytes),
      json::defaulted("bytes_missing_past_source_end", &R::bytes_missing_past_source_end),
      json::required("output_sha256", &R::output_sha256),
      json::required("output_creation_mode", &R::output_creation_mode),
      json::required("source_writes_performed", &R::source_writes_performed),
      json::required("validation", &R::validation));
}

}  // namespace file_catalog

JSON_RECORD_EXTERN(file_catalog::FileExtractionValidation)
JSON_RECORD_EXTERN(file_catalog::FileExtractionReport)
