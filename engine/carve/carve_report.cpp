/*
 * Turns carve results into reports and reads them back. summarize counts the recorded files,
 * report_of builds a report that streams them, and the two read functions take in a report or a
 * candidate list entry by entry, so the count limits apply while a document is still being parsed.
 * The load functions open a path under a size limit and wrap those readers, telling a failed read
 * from a bad document. Progress records and carved file names are made here too.
 */
#include "engine/carve/carve_report.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>

#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"

namespace file_carve {
namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

// A report of 200,000 files with long details stays far below this; a larger file is not one.
constexpr uint64_t kMaxReportBytes = 1ull << 30;
constexpr uint64_t kMaxCandidateDocumentBytes = 256ull << 20;
constexpr size_t kReadBufferBytes = 65'536;

uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t sum;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

CarveSummary summarize(const std::vector<CarvedFile>& files, uint64_t offsets_tested, bool hit_limit_reached) {
  CarveSummary s;
  s.sector_aligned_offsets_tested = offsets_tested;
  s.hits = files.size();
  s.hit_limit_reached = hit_limit_reached;
  for (const CarvedFile& f : files) {
    (f.complete ? s.complete_files : s.truncated_files) += 1;
    switch (f.category) {
      case file_catalog::FileCategory::video: ++s.video_files; break;
      case file_catalog::FileCategory::image: ++s.image_files; break;
      case file_catalog::FileCategory::audio: ++s.audio_files; break;
      case file_catalog::FileCategory::document: ++s.document_files; break;
      // These files count as hits but in no category of their own, so the four category counts may
      // add up to less than hits.
      case file_catalog::FileCategory::other: break;
    }
    if (f.directory_entry_known) ++s.directory_entry_known;
    // The lengths of nested files are added as well as those of the files around them, so the
    // total can exceed the size of the source.
    s.total_carved_bytes = saturating_add(s.total_carved_bytes, f.length_bytes);
  }
  return s;
}

CarveReport report_of(const CarveSource& source, const std::vector<CarvedFile>& files, const CarveSummary& summary) {
  CarveReport r;
  r.source = source;
  r.summary = summary;
  r.limitations.assign(std::begin(kCarveLimitations), std::end(kCarveLimitations));
  // Captures files by reference, so the vector must outlive the report; source and summary are
  // copied. The first visit that fails ends the list.
  r.files.produce = [&files](const json::StreamedList<CarvedFile>::Visit& visit) -> Status {
    for (const CarvedFile& f : files) TRY(visit(f));
    return common::ok();
  };
  return r;
}

Result<LoadedCarveReport> read_carve_report(json::ByteSource& bytes,
                                            const std::function<Status(CarvedFile&&)>& on_file) {
  LoadedCarveReport loaded;
  CarveReport report;
  uint64_t count = 0;
  report.files.consume = [&](CarvedFile&& file) -> Status {
    // Counted apart from loaded.files, which stays empty when on_file takes the files. Counting
    // comes first, so exactly kMaxCarvedFiles pass and the next is an error.
    if (++count > kMaxCarvedFiles)
      return Error("carve report lists more than " + std::to_string(kMaxCarvedFiles) + " files",
                   ErrorKind::invalid_data);
    // on_file runs while the document is still being parsed and before its schema is checked, so
    // files already handed over may belong to a report that is then rejected.
    if (on_file) return on_file(std::move(file));
    loaded.files.push_back(std::move(file));
    return common::ok();
  };
  json::StreamReader in(bytes, kReadBufferBytes);
  Status read = json::read(in, report);
  if (read.ok()) read = in.finish();
  if (!read.ok()) return std::move(read).error().context(std::string(kNotACarveReport));
  if (report.schema_version != kCarveReportSchema)
    return Error("unsupported carve report schema " + std::to_string(report.schema_version), ErrorKind::invalid_data);
  loaded.source = std::move(report.source);
  loaded.summary = report.summary;
  return loaded;
}

Result<LoadedCarveReport> load_carve_report(const std::string& path,
                                            const std::function<Status(CarvedFile&&)>& on_file) {
  const std::string cannot_read = "cannot read " + path;
  auto opened = TRY_CTX(source::open_document(path, {.role = "carve report", .maximum_bytes = kMaxReportBytes}),
                        cannot_read);
  source::DocumentBytes bytes(opened.fd.get(), static_cast<uint64_t>(opened.status.st_size));
  auto report = read_carve_report(bytes, on_file);
  // A failed read is the file's fault, not the document's: it is reported as such.
  if (bytes.failure()) return Error(*bytes.failure()).context(cannot_read);
  return report;
}

namespace {

// Every extension the carve pass gives a file (its formats' own, and the QuickTime brands').
constexpr std::array<std::string_view, 16> kCarvedExtensions = {
    "mov", "mp4", "braw", "crm", "nev", "mxf", "r3d", "avi", "wav", "mkv", "m2ts", "jpg", "png", "pdf", "zip", "prores",
};

}  // namespace

// Compares exactly, in lower case and without the dot: "mov" matches, "MOV" and ".mov" do not.
bool is_carved_extension(std::string_view extension) {
  return std::find(kCarvedExtensions.begin(), kCarvedExtensions.end(), extension) != kCarvedExtensions.end();
}

std::string_view category_folder(file_catalog::FileCategory category) {
  switch (category) {
    case file_catalog::FileCategory::video: return "Video";
    case file_catalog::FileCategory::image: return "Images";
    case file_catalog::FileCategory::audio: return "Audio";
    case file_catalog::FileCategory::document: return "Documents";
    case file_catalog::FileCategory::other: break;
  }
  return "Other";
}

std::string carved_file_name(uint64_t carve_id, uint64_t start_offset, std::string_view extension) {
  char head[64];
  // The widths are minimums, and the longest result, with 20 decimal and 16 hex digits, needs 46
  // bytes with its terminator. File 7 at offset 1048576 becomes "carved-000007-000000100000."
  // before the extension.
  std::snprintf(head, sizeof head, "carved-%06" PRIu64 "-%012" PRIx64 ".", carve_id, start_offset);
  return std::string(head) + std::string(extension);
}

// Counts in hundredths of a percent, rounded down: 1 of 3 gives 3,333. A total of zero counts as
// done, and a completed count above the total is held at 10,000.
uint64_t basis_points(uint64_t completed, uint64_t total) {
  if (total == 0) return 10'000;
  uint64_t product;
  if (__builtin_mul_overflow(completed, uint64_t{10'000}, &product)) product = UINT64_MAX;
  return std::min<uint64_t>(10'000, product / total);
}

Status publish_progress(const std::optional<std::string>& path, uint64_t completed_bytes, uint64_t total_bytes,
                        uint64_t hits, bool completed) {
  if (!path) return common::ok();
  CarveProgress p;
  p.phase_completed_bytes = completed_bytes;
  p.phase_total_bytes = total_bytes;
  p.overall_basis_points = basis_points(completed_bytes, total_bytes);
  p.hits = hits;
  p.completed = completed;
  TRY(artifact::write_json_atomic_replace(*path, json::to_json(p), kCarveProgressLabel));
  return common::ok();
}

Result<CandidateList> read_signature_candidates(json::ByteSource& bytes, uint64_t source_length) {
  CandidateList list;
  StoredCandidates stored;
  stored.candidates.consume = [&](SignatureCandidate&& c) -> Status {
    // Checked before appending, so the list does not grow past the limit; one candidate too many
    // fails the document instead of being cut off.
    if (list.candidates.size() >= kMaxSignatureCandidates)
      return Error("signature candidate report lists more than " + std::to_string(kMaxSignatureCandidates) +
                       " candidates",
                   ErrorKind::invalid_data);
    list.candidates.push_back(c);
    return common::ok();
  };
  json::StreamReader in(bytes, kReadBufferBytes);
  Status read = json::read(in, stored);
  if (read.ok()) read = in.finish();
  if (!read.ok()) return std::move(read).error().context("signature candidate report is not valid JSON");
  // The fields are judged only after the whole document is read, so an error from here on discards
  // candidates already collected.
  if (stored.schema_version != 1)
    return Error("unsupported signature candidate schema " + std::to_string(stored.schema_version),
                 ErrorKind::invalid_data);
  // Offsets mean something only for the source they were found in, and an equal length is the one
  // sign of that checked here.
  if (stored.source_size_bytes != source_length)
    return Error("signature candidates were recorded for a source of a different size", ErrorKind::invalid_data);
  if (stored.signature_alignment_bytes != kSignatureAlignmentBytes)
    return Error("signature candidates use a different alignment than this carver", ErrorKind::invalid_data);
  // An offset equal to the length is already outside. The order of the list is not checked, since
  // candidate_pass sorts it.
  for (const SignatureCandidate& c : list.candidates)
    if (c.offset >= source_length)
      return Error("signature candidate at offset " + std::to_string(c.offset) + " lies outside the source",
                   ErrorKind::invalid_data);
  list.limit_reached = stored.candidate_limit_reached;
  return list;
}

Result<CandidateList> load_signature_candidates(const std::string& path, uint64_t source_length) {
  constexpr std::string_view kUnreadable = "signature candidate report is unreadable";
  auto opened = TRY_CTX(source::open_document(path, {.role = "signature candidate report",
                                                     .maximum_bytes = kMaxCandidateDocumentBytes}),
                        std::string(kUnreadable));
  source::DocumentBytes bytes(opened.fd.get(), static_cast<uint64_t>(opened.status.st_size));
  auto list = read_signature_candidates(bytes, source_length);
  // Asked before the list is returned, so that a read failure replaces the parse error it led to.
  if (bytes.failure()) return Error(*bytes.failure()).context(std::string(kUnreadable));
  return list;
}

}  // namespace file_carve

// CarveReport and StoredCandidates hold lists that are produced or consumed one entry at a time
// and use the streamed macro; the other records use the plain one.
JSON_RECORD_INSTANTIATE(file_carve::CarvedFile)
JSON_RECORD_INSTANTIATE(file_carve::CarveSource)
JSON_RECORD_INSTANTIATE(file_carve::CarveSummary)
JSON_STREAMED_RECORD_INSTANTIATE(file_carve::CarveReport)
JSON_RECORD_INSTANTIATE(file_carve::CarveProgress)
JSON_RECORD_INSTANTIATE(file_carve::SignatureCandidate)
JSON_STREAMED_RECORD_INSTANTIATE(file_carve::StoredCandidates)
