#include "engine/catalog/validation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/carve/file_carve.h"
#include "engine/catalog/quicktime_check.h"
#include "engine/sources/source.h"

namespace file_catalog {

FileExtractionValidation substitute_validation() {
  FileExtractionValidation v;
  v.signature_status = SignatureStatus::not_checked;
  v.validation_scope = ValidationScope::validation_failed;
  v.failure_reason = std::string(kValidationFailed);
  v.conditions = {std::string(kValidationFailed)};
  return v;
}

namespace {

// The formats whose copies are measured the way the carver measures a hit.
std::optional<file_carve::CarveFormat> measured_format(std::string_view extension) {
  if (extension == "mxf") return file_carve::CarveFormat::mxf;
  if (extension == "r3d") return file_carve::CarveFormat::r3d;
  if (extension == "prores") return file_carve::CarveFormat::prores_frames;
  return std::nullopt;
}

}  // namespace

common::Result<FileExtractionValidation> validate_named_output(std::string_view extension, uint64_t expected_bytes,
                                                               const std::string& path,
                                                               std::string_view file_name) {
  const source::FileSource file = TRY(source::FileSource::open(path));
  const uint64_t length = file.len();
  std::vector<uint8_t> sample(static_cast<size_t>(std::min<uint64_t>(length, kSignatureSampleBytes)));
  TRY(file.read_exact_at(0, sample));
  const FileClassification classification =
      classify_named_file(file_name, extension, ContentSample::of_file(sample, length));
  // Names the classification moves to another category (an AppleDouble companion of a clip)
  // are not what their extension says, so their structure is not checked.
  const bool own_category = classification.category == category_for_extension(extension);

  FileExtractionValidation v;
  v.size_matches_valid_data_length = length == expected_bytes;
  v.signature_status = classification.signature_status;
  if (!v.size_matches_valid_data_length) v.conditions.emplace_back(kSizeMismatch);
  if (v.signature_status == SignatureStatus::mismatch || v.signature_status == SignatureStatus::not_checked)
    v.conditions.emplace_back(kSignatureMismatch);

  const bool quicktime = own_category && quicktime_family_extension(extension);
  std::vector<std::string> notes;
  if (quicktime) {
    QuickTimeCheck check = check_quicktime(file);
    v.container_parsed = check.parsed;
    v.container_complete = check.complete;
    v.container_top_level_atoms = std::move(check.top_level_atoms);
    v.container_issue_count = check.structure_issue_count;
    v.trailing_zero_bytes = check.trailing_zero_bytes;
    v.sample_tables_inspected = check.sample_tables_inspected;
    v.indexed_video_samples = check.indexed_video_samples;
    v.unindexed_media_bytes = check.unindexed_media_bytes;
    for (std::string& issue : check.issues) v.conditions.push_back(std::move(issue));
    notes = std::move(check.notes);
  }
  const std::optional<file_carve::CarveFormat> measured = own_category ? measured_format(extension) : std::nullopt;
  if (measured) {
    const std::optional<file_carve::Measurement> m = file_carve::measure(file, *measured, 0);
    v.container_parsed = m.has_value();
    // The carver never calls a run of ProRes frames complete, since on a disk it cannot see
    // where the file began; a copy starts at its file's start, so frames that run exactly to
    // its end are the whole file.
    const bool whole = m && (m->complete || (*measured == file_carve::CarveFormat::prores_frames &&
                                             m->length_method == file_carve::LengthMethod::unit_run_end));
    v.container_complete = whole && m->end == length;
    v.container_issue_count = v.container_complete ? 0 : 1;
    if (!v.container_complete) v.conditions.emplace_back(kContainerIncomplete);
  }
  if (own_category && (extension == "ari" || extension == "arx") && length < kMinArriFrameBytes)
    v.conditions.emplace_back(kFrameTooSmall);

  v.validation_scope = measured || quicktime ? ValidationScope::size_signature_container_structure
                       : v.signature_status == SignatureStatus::no_known_signature
                           ? ValidationScope::size_only_format_unverified
                           : ValidationScope::size_and_signature;
  v.passed = v.conditions.empty();
  if (!v.passed) v.failure_reason = v.conditions.front();
  // Notes say what the check saw (zero padding, tables it did not read); they fail nothing.
  for (std::string& note : notes) v.conditions.push_back(std::move(note));
  return v;
}

}  // namespace file_catalog

JSON_RECORD_INSTANTIATE(file_catalog::FileExtractionValidation)
JSON_RECORD_INSTANTIATE(file_catalog::FileExtractionReport)
