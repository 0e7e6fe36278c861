// Command layer of "extract-file": copies catalogued files out of the read-only source into a
// recreated folder tree under the output root, checks every copy by its type, publishes one
// batch report create-new and prints a summary or the report itself.
//
// One file's trouble never costs the others: an id that cannot be copied (not in the catalog,
// not extractable, an extent outside the source, a name the destination refuses, a folder that
// cannot be created, a full disk) is recorded as one failure text and the run goes on. Only the
// source, the catalog and the report stop the whole run. When any id failed, the summary is
// printed first and the run then ends with "{n} file(s) could not be extracted", so the report
// is always in place when the exit status is 1 after a started batch.
//
// Every copy goes through a hidden partial file beside its final name, is flushed fully, checked
// and then published by an exclusive rename; a failed step removes the partial file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/catalog/extraction.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "platform/file_system.h"

namespace extract_file_command {

inline constexpr std::string_view kBatchPurpose = "create_new_batch_file_extraction";

// The batch report (extraction.json).
struct BatchReport {
  uint32_t schema_version = file_catalog::kExtractionSchemaVersion;
  std::string purpose{kBatchPurpose};
  std::vector<uint64_t> requested_file_ids;  // as given, repeats included
  uint64_t extracted = 0;                    // entries in `extractions`
  uint64_t passed_validation = 0;            // of them, those whose check passed
  std::vector<std::string> failures;         // one per id that produced no copy
  std::vector<file_catalog::FileExtractionReport> extractions;
  // Ids whose copy an interrupted earlier run into the same output root had finished: found
  // whole, checked against the source and kept (they are in `extractions` too).
  std::vector<uint64_t> kept_file_ids;
};

template <int N = 0>
constexpr auto json_record(json::tag<BatchReport>) {
  using R = json::declared<BatchReport, N>;
  return json::record<R>("BatchReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose),
                         json::required("requested_file_ids", &R::requested_file_ids),
                         json::required("extracted", &R::extracted),
                         json::required("passed_validation", &R::passed_validation),
                         json::required("failures", &R::failures), json::required("extractions", &R::extractions),
                         json::required("kept_file_ids", &R::kept_file_ids));
}

}  // namespace extract_file_command

namespace cli {

inline constexpr std::string_view kExtractedFileLabel = "extracted file";
inline constexpr std::string_view kFileExtractionReportLabel = "file extraction report";

// "Reelkeep file extraction", an empty line, one "{name} -> {output} ({n} bytes, validation
// passed|FAILED)" line per copy (the catalogued name, not the sanitized one), one "failed: {}"
// line per failure, then "Report: {path}".
std::string extract_file_text(const extract_file_command::BatchReport& report, const std::string& report_path);

// The run; `fs` creates the folders, the partial files and the report, and publishes them.
common::Status run_extract_file(const ExtractFileArgs& args, const Printer& print,
                                platform::FileSystem& fs = platform::linux_file_system());

// The dispatch arm.
common::Status extract_file_arm(const Command& command, const Printer& print);

}  // namespace cli

JSON_RECORD_EXTERN(extract_file_command::BatchReport)
