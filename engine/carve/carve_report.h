// The documents of signature carving: the carve report (written by the carve pass, read back by
// the extraction and the frame sampler), the carve progress file, and the scan's signature
// candidates that a carve may take in place of reading the whole source.
//
// Each record is declared once; writers and readers come from the declaration. The report's
// file list is streamed both ways: written file by file, and read file by file into a consumer,
// so neither direction holds the document's text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/carve/file_carve.h"
#include "engine/filesystems/exfat.h"
#include "engine/filetypes/classification.h"
#include "engine/sources/source_identity.h"

namespace file_carve {

inline constexpr uint32_t kCarveReportSchema = 1;
inline constexpr uint64_t kSignatureAlignmentBytes = 512;
inline constexpr std::string_view kCarvePurpose = "read_only_signature_carving_for_files_without_directory_entries";
// A report lists at most this many files.
inline constexpr uint64_t kMaxCarvedFiles = 200'000;

inline constexpr std::string_view kCarveReportLabel = "carve report";
inline constexpr std::string_view kCarveProgressLabel = "carve progress";

// The limits every carve report states, in this order.
inline constexpr std::string_view kCarveLimitations[6] = {
    "every carved range is a hypothesis; overwritten clusters inside the range are not detectable without decoding",
    "only sector-aligned file starts are tested, which matches exFAT cluster allocation but not embedded or "
    "appended files",
    "ProRes frames without the start of their file are found at any offset and followed while one begins within "
    "16 MiB of the last; a recording with a longer hole is found in two parts",
    "a fragmented file yields a truncated carve at the first foreign cluster; fragmented reassembly is not attempted",
    "QuickTime files whose moov precedes a damaged mdat are carved to the last consistent atom and marked incomplete",
    "TIFF-family raw images (DNG, CR2, NEF, ARW) are not carved because their length is not derivable without full "
    "IFD parsing",
};

// One carved range.
struct CarvedFile {
  uint64_t carve_id = 0;
  CarveFormat format = CarveFormat::quick_time;
  file_catalog::FileCategory category = file_catalog::FileCategory::other;
  std::string suggested_extension;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  uint64_t length_bytes = 0;
  LengthMethod length_method = LengthMethod::structural_end;
  bool complete = false;
  std::vector<std::string> details;
  std::optional<exfat::AllocationClassification> allocation_classification;  // null: no exFAT volume
  bool directory_entry_known = false;
  bool extractable = false;
  std::optional<uint64_t> rebuildable_frames;
  std::optional<uint64_t> rebuildable_duration_ms;
};
template <int N = 0>
constexpr auto json_record(json::tag<CarvedFile>) {
  using R = json::declared<CarvedFile, N>;
  return json::record<R>("CarvedFile", json::required("carve_id", &R::carve_id),
                         json::required("format", &R::format), json::required("category", &R::category),
                         json::required("suggested_extension", &R::suggested_extension),
                         json::required("start_offset", &R::start_offset),
                         json::required("end_offset_exclusive", &R::end_offset_exclusive),
                         json::required("length_bytes", &R::length_bytes),
                         json::required("length_method", &R::length_method), json::required("complete", &R::complete),
                         json::required("details", &R::details),
                         json::optional("allocation_classification", &R::allocation_classification),
                         json::required("directory_entry_known", &R::directory_entry_known),
                         json::required("extractable", &R::extractable),
                         json::omittable("rebuildable_frames", &R::rebuildable_frames),
                         json::omittable("rebuildable_duration_ms", &R::rebuildable_duration_ms));
}

struct CarveSource {
  std::string path;
  uint64_t size_bytes = 0;
  std::string source_open_mode = "read-only";
  // What the carve read of its source, to tell it from another of the same size; reports
  // written before it was recorded have none.
  std::optional<source::SourceIdentity> identity;
};
template <int N = 0>
constexpr auto json_record(json::tag<CarveSource>) {
  using R = json::declared<CarveSource, N>;
  return json::record<R>("CarveSource", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("source_open_mode", &R::source_open_mode),
                         json::omittable("identity", &R::identity));
}

struct CarveSummary {
  uint64_t sector_aligned_offsets_tested = 0;
  uint64_t hits = 0;
  uint64_t complete_files = 0;
  uint64_t truncated_files = 0;
  uint64_t video_files = 0;
  uint64_t image_files = 0;
  uint64_t audio_files = 0;
  uint64_t document_files = 0;
  uint64_t directory_entry_known = 0;
  uint64_t total_carved_bytes = 0;
  bool hit_limit_reached = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<CarveSummary>) {
  using R = json::declared<CarveSummary, N>;
  return json::record<R>(
      "CarveSummary", json::required("sector_aligned_offsets_tested", &R::sector_aligned_offsets_tested),
      json::required("hits", &R::hits), json::required("complete_files", &R::complete_files),
      json::required("truncated_files", &R::truncated_files), json::required("video_files", &R::video_files),
      json::required("image_files", &R::image_files), json::required("audio_files", &R::audio_files),
      json::required("document_files", &R::document_files),
      json::required("directory_entry_known", &R::directory_entry_known),
      json::required("total_carved_bytes", &R::total_carved_bytes),
      json::required("hit_limit_reached", &R::hit_limit_reached));
}

// The summary of a list of files; `offsets_tested` and the limit flag come from the pass.
CarveSummary summarize(const std::vector<CarvedFile>& files, uint64_t offsets_tested, bool hit_limit_reached);

// The report. Its files are streamed: `files.produce` writes them, `files.consume` takes them
// as they are read.
struct CarveReport {
  uint32_t schema_version = kCarveReportSchema;
  std::string purpose = std::string(kCarvePurpose);
  CarveSource source;
  uint64_t signature_alignment_bytes = kSignatureAlignmentBytes;
  json::StreamedList<CarvedFile> files;
  CarveSummary summary;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<CarveReport>) {
  using R = json::declared<CarveReport, N>;
  return json::record<R>("CarveReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose), json::required("source", &R::source),
                         json::required("signature_alignment_bytes", &R::signature_alignment_bytes),
                         json::required("files", &R::files), json::required("summary", &R::summary),
                         json::required("limitations", &R::limitations))
      .objects_only();
}

// The report of a finished pass, its file list produced from `files` (which must outlive it).
CarveReport report_of(const CarveSource& source, const std::vector<CarvedFile>& files, const CarveSummary& summary);

// A report read back whole: its file list held (a report holds at most 200,000 files).
struct LoadedCarveReport {
  CarveSource source;
  std::vector<CarvedFile> files;
  CarveSummary summary;
};

// The context over every fault of a carve report's text or shape.
inline constexpr std::string_view kNotACarveReport = "not a schema-1 carve report";

// Reads a carve report from a stream: every key required except a file's
// "allocation_classification" (absent or null), "rebuildable_frames" and
// "rebuildable_duration_ms"; unknown keys skipped; unknown names of formats, categories,
// length methods and classifications refused; at most 200,000 files ("carve report lists more
// than 200000 files"); only white space after the document. Each of these faults reads "not a
// schema-1 carve report" over the reader's error. Then schema 1 only ("unsupported carve report
// schema {}"). `on_file` takes every file as it is read; without it the files are kept in the
// result.
common::Result<LoadedCarveReport> read_carve_report(
    json::ByteSource& bytes, const std::function<common::Status(CarvedFile&&)>& on_file = nullptr);
// The same from a file, opened as the engine opens every document it reads back: "cannot read
// {path}" in front of a failure to open or read the file.
common::Result<LoadedCarveReport> load_carve_report(
    const std::string& path, const std::function<common::Status(CarvedFile&&)>& on_file = nullptr);

// The extensions the carver gives its files; a report naming any other is not the carver's.
bool is_carved_extension(std::string_view extension);

// The folder of a category under the output root: "Video", "Images", "Audio", "Documents",
// "Other".
std::string_view category_folder(file_catalog::FileCategory category);

// "carved-{id:06}-{start:012x}.{extension}".
std::string carved_file_name(uint64_t carve_id, uint64_t start_offset, std::string_view extension);

// The carve progress document.
struct CarveProgress {
  uint32_t schema_version = 1;
  std::string phase = "signature_carving";
  uint64_t phase_completed_bytes = 0;
  uint64_t phase_total_bytes = 0;
  uint64_t overall_basis_points = 0;
  uint64_t hits = 0;
  bool completed = false;
  bool source_writes_performed = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<CarveProgress>) {
  using R = json::declared<CarveProgress, N>;
  return json::record<R>("CarveProgress", json::required("schema_version", &R::schema_version),
                         json::required("phase", &R::phase),
                         json::required("phase_completed_bytes", &R::phase_completed_bytes),
                         json::required("phase_total_bytes", &R::phase_total_bytes),
                         json::required("overall_basis_points", &R::overall_basis_points),
                         json::required("hits", &R::hits), json::required("completed", &R::completed),
                         json::required("source_writes_performed", &R::source_writes_performed));
}

// min(10,000, completed × 10,000 ÷ total), the product saturating; 10,000 for a total of 0.
uint64_t basis_points(uint64_t completed, uint64_t total);

// Replaces the progress file at `path` whole (temporary file, flush, rename over it, folder
// flushed); nothing without a path. Refuses "carve progress path must name a file", "cannot
// resolve carve progress parent directory", "carve progress filename is not valid UTF-8", and
// any failure of the replacement under "cannot atomically replace carve progress".
common::Status publish_progress(const std::optional<std::string>& path, uint64_t completed_bytes,
                                uint64_t total_bytes, uint64_t hits, bool completed);

// One candidate of the scan.
struct SignatureCandidate {
  uint64_t offset = 0;
  CarveFormat format = CarveFormat::quick_time;
  friend bool operator==(const SignatureCandidate&, const SignatureCandidate&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SignatureCandidate>) {
  using R = json::declared<SignatureCandidate, N>;
  return json::record<R>("SignatureCandidate", json::required("offset", &R::offset),
                         json::required("format", &R::format));
}

// The scan's candidate document as the carver reads it.
struct StoredCandidates {
  uint32_t schema_version = 0;
  uint64_t source_size_bytes = 0;
  uint64_t signature_alignment_bytes = 0;
  bool candidate_limit_reached = false;
  json::StreamedList<SignatureCandidate> candidates;
};
template <int N = 0>
constexpr auto json_record(json::tag<StoredCandidates>) {
  using R = json::declared<StoredCandidates, N>;
  return json::record<R>("StoredCandidates", json::required("schema_version", &R::schema_version),
                         json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("signature_alignment_bytes", &R::signature_alignment_bytes),
                         json::defaulted("candidate_limit_reached", &R::candidate_limit_reached),
                         json::required("candidates", &R::candidates));
}

// A scan keeps at most this many candidates; a document with more is no scan's.
inline constexpr uint64_t kMaxSignatureCandidates = 400'000;

// What the carve takes from a candidate document that passed its checks.
struct CandidateList {
  bool limit_reached = false;
  std::vector<SignatureCandidate> candidates;  // in document order
};

// Reads and checks the candidates for a source of `source_length` bytes, in this order: the
// document whole ("signature candidate report is not valid JSON" over the reader's message,
// trailing text included, and over "signature candidate report lists more than 400000
// candidates"), then "unsupported signature candidate schema {}", "signature candidates were
// recorded for a source of a different size", "signature candidates use a different alignment
// than this carver" and "signature candidate at offset {} lies outside the source" (the first).
common::Result<CandidateList> read_signature_candidates(json::ByteSource& bytes, uint64_t source_length);
// The same from a file: "signature candidate report is unreadable" over an opening or reading
// failure.
common::Result<CandidateList> load_signature_candidates(const std::string& path, uint64_t source_length);

}  // namespace file_carve

JSON_RECORD_EXTERN(file_carve::CarvedFile)
JSON_RECORD_EXTERN(file_carve::CarveSource)
JSON_RECORD_EXTERN(file_carve::CarveSummary)
JSON_STREAMED_RECORD_EXTERN(file_carve::CarveReport)
JSON_RECORD_EXTERN(file_carve::CarveProgress)
JSON_RECORD_EXTERN(file_carve::SignatureCandidate)
JSON_STREAMED_RECORD_EXTERN(file_carve::StoredCandidates)
