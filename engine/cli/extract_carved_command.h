// Command layer of "extract-carved": copies chosen carved ranges of a carve report out of the
// same read-only source into new files, one folder per category under the output root, checks
// every copy by its type, publishes one batch report create-new and prints a summary or the
// report itself.
//
// One carve's trouble never costs the others: an id that cannot be copied (not in the report,
// a report made for another source size, a range the report does not hold, an extension the
// carver never writes, an existing output, a failed copy, check or publication) is recorded as
// one failure text and the run goes on. The source, the carve report, the batch report path
// and a category folder that cannot be created stop the whole run. When any id failed, the
// summary is printed first and the run then ends with "{n} carve(s) could not be extracted",
// so the report is in place when the exit status is 1 after a started batch.
//
// Every copy goes through a hidden partial file beside its final name, is flushed fully,
// checked and then published by an exclusive rename; every failed step removes the partial
// file, so the folder handed to the user holds only published copies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/carve/carve_report.h"
#include "engine/catalog/extraction.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "platform/file_system.h"

namespace file_carve {

inline constexpr std::string_view kCarvedExtractionPurpose = "create_new_extraction_of_signature_carved_range";
inline constexpr std::string_view kCarvedBatchPurpose = "create_new_batch_extraction_of_carved_files";

// One published copy of a carved range.
struct CarvedExtractionReport {
  uint32_t schema_version = 1;
  std::string purpose{kCarvedExtractionPurpose};
  CarveSource source;             // the source as opened now
  std::string carve_report_path;  // as given on the command line
  CarvedFile file;                // the report's entry, unchanged
  std::string output_path;
  uint64_t output_bytes = 0;
  std::string output_sha256;  // 64 lower-case hexadecimal digits
  std::string output_creation_mode{file_catalog::kOutputCreationMode};
  bool source_writes_performed = false;
  file_catalog::FileExtractionValidation validation;
};

template <int N = 0>
constexpr auto json_record(json::tag<CarvedExtractionReport>) {
  using R = json::declared<CarvedExtractionReport, N>;
  return json::record<R>(
      "CarvedExtractionReport", json::required("schema_version", &R::schema_version),
      json::required("purpose", &R::purpose), json::required("source", &R::source),
      json::required("carve_report_path", &R::carve_report_path, json::as_path), json::required("file", &R::file),
      json::required("output_path", &R::output_path, json::as_path),
      json::required("output_bytes", &R::output_bytes), json::required("output_sha256", &R::output_sha256),
      json::required("output_creation_mode", &R::output_creation_mode),
      json::required("source_writes_performed", &R::source_writes_performed),
      json::required("validation", &R::validation));
}

// The batch report.
struct CarvedBatchReport {
  uint32_t schema_version = 1;
  std::string purpose{kCarvedBatchPurpose};
  std::vector<uint64_t> requested_carve_ids;  // as given, repeats included
  uint64_t extracted = 0;                     // entries in `extractions`
  uint64_t passed_validation = 0;             // of them, those whose check passed
  std::vector<std::string> failures;          // one per id that produced no copy
  std::vector<CarvedExtractionReport> extractions;
  // Ids whose copy an interrupted earlier run into the same output root had finished: found
  // whole, checked against the source and kept (they are in `extractions` too).
  std::vector<uint64_t> kept_carve_ids;
};

template <int N = 0>
constexpr auto json_record(json::tag<CarvedBatchReport>) {
  using R = json::declared<CarvedBatchReport, N>;
  return json::record<R>("CarvedBatchReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose),
                         json::required("requested_carve_ids", &R::requested_carve_ids),
                         json::required("extracted", &R::extracted),
                         json::required("passed_validation", &R::passed_validation),
                         json::required("failures", &R::failures), json::required("extractions", &R::extractions),
                         json::required("kept_carve_ids", &R::kept_carve_ids));
}

}  // namespace file_carve

namespace cli {

inline constexpr std::string_view kCarvedFileLabel = "carved file";
inline constexpr std::string_view kCarvedExtractionReportLabel = "carved extraction report";

// "Reelkeep carved file extraction", an empty line, one "carve {id} -> {output} ({n} bytes,
// validation passed|FAILED)" line per copy, one "failed: {}" line per failure, then
// "Report: {path}".
std::string extract_carved_text(const file_carve::CarvedBatchReport& report, const std::string& report_path);

// The run; `fs` creates the folders, the partial files and the report, flushes and publishes
// them.
common::Status run_extract_carved(const ExtractCarvedArgs& args, const Printer& print,
                                  platform::FileSystem& fs = platform::linux_file_system());

// The dispatch arm.
common::Status extract_carved_arm(const Command& command, const Printer& print);

}  // namespace cli

JSON_RECORD_EXTERN(file_carve::CarvedExtractionReport)
JSON_RECORD_EXTERN(file_carve::CarvedBatchReport)
