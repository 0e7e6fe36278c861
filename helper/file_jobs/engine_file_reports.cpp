/*
 * Takes the few members the helper needs out of the engine's JSON reports, reading them as a
 * stream so that long lists pass by without being kept. Reading and judging are separate steps: a
 * reader returns whatever numbers decode, and acceptedBatchReport, or acceptedReport in the
 * header, then decides whether they may be believed. Carve progress is the exception, decoded
 * whole from bytes already in memory, with failure given as nothing instead of an error.
 */
#include "helper/file_jobs/engine_file_reports.h"

#include <vector>

#include "helper-protocol/helper_json.h"

namespace helper {

namespace {

// Callers have only peeked at the type, so the position is taken before the offending value is
// consumed.
common::Error wrongType(json::StreamReader& in, std::string_view expected, std::string_view where) {
  const auto at = in.position();
  return common::Error("invalid type: expected " + std::string(expected) + " " + std::string(where) + " at line " +
                           std::to_string(at.line) + " column " + std::to_string(at.column),
                       common::ErrorKind::invalid_data);
}

// "source": "size_bytes" and, for the catalog, a "path" that must be a text.
common::Status readSource(json::StreamReader& in, bool withPath, uint64_t& sizeBytes) {
  std::vector<json::StreamField> fields{{"size_bytes", true}};
  // The callback's index follows this list, so "size_bytes" must stay first. Without `withPath` a
  // "path" is just another unlisted member, whatever its type.
  if (withPath) fields.push_back({"path", true});
  return json::read_record(in, "Source", fields, [&](size_t k) -> common::Status {
    if (k == 0) return helper_protocol::coding::read(in, sizeBytes);
    // Any length of text: it is passed over, never held.
    if (TRY(in.peek_type()) != json::Type::string) return wrongType(in, "a string", "for `path`");
    return in.skip_value();
  });
}

template <typename Summary>
common::Result<EngineSummaryReport<Summary>> readReport(json::ByteSource& source, bool withPath) {
  json::StreamReader in(source);
  EngineSummaryReport<Summary> report;
  static const std::vector<json::StreamField> fields{{"schema_version", true}, {"source", true}, {"summary", true}};
  // The cases match the order of `fields`; reordering one without the other would decode a member
  // into the wrong place.
  auto read = json::read_record(in, "Report", fields, [&](size_t k) -> common::Status {
    switch (k) {
      case 0: return helper_protocol::coding::read(in, report.schemaVersion);
      case 1: return readSource(in, withPath, report.sourceSizeBytes);
      default: return helper_protocol::coding::read(in, report.summary);
    }
  });
  // A failed read returns here, so a half-filled report never reaches the caller.
  if (!read.ok()) return std::move(read).error();
  TRY(in.finish());
  return report;
}

// "failures": a list of texts, each passed over once it is known to be one.
common::Status countFailures(json::StreamReader& in, int64_t& count) {
  if (TRY(in.peek_type()) != json::Type::array) return wrongType(in, "a sequence", "for `failures`");
  TRY(in.begin_array());
  while (TRY(in.next_element())) {
    if (TRY(in.peek_type()) != json::Type::string) return wrongType(in, "a string", "in `failures`");
    TRY(in.skip_value());
    ++count;  // at least three bytes each: never near the type's end within any stream
  }
  return common::ok();
}

}  // namespace

common::Result<EngineFileExtractionBatchReport> readFileExtractionBatchReport(json::ByteSource& source) {
  json::StreamReader in(source);
  EngineFileExtractionBatchReport report;
  static const std::vector<json::StreamField> fields{
      {"schema_version", true}, {"extracted", true}, {"passed_validation", true}, {"failures", true}};
  auto read = json::read_record(in, "EngineFileExtractionBatchReport", fields, [&](size_t k) -> common::Status {
    switch (k) {
      case 0: return helper_protocol::coding::read(in, report.schemaVersion);
      case 1: return helper_protocol::coding::read(in, report.extracted);
      case 2: return helper_protocol::coding::read(in, report.passedValidation);
      default: return countFailures(in, report.failureCount);
    }
  });
  if (!read.ok()) return std::move(read).error();
  TRY(in.finish());
  return report;
}

// With 5 requested, 3 extracted and 3 passed is accepted, while 6 extracted, or 3 extracted with 4
// passed, is refused. A negative `requested` refuses everything. The failure count plays no part.
bool acceptedBatchReport(const EngineFileExtractionBatchReport& report, int64_t requested) {
  return report.schemaVersion == 1 && report.extracted >= 0 && report.extracted <= requested &&
         report.passedValidation >= 0 && report.passedValidation <= report.extracted;
}

common::Result<EngineFileCatalogSummaryReport> readCatalogSummaryReport(json::ByteSource& source) {
  return readReport<EngineFileCatalogSummary>(source, true);
}

common::Result<EngineCarveSummaryReport> readCarveSummaryReport(json::ByteSource& source) {
  return readReport<EngineCarveSummary>(source, false);
}

std::optional<EngineCarveProgress> decodeCarveProgress(std::string_view bytes) {
  // The limit is inclusive: 65,536 bytes are still decoded, 65,537 are not.
  if (bytes.size() > maximumCarveProgressBytes) return std::nullopt;
  auto decoded = helper_protocol::HelperJSON::decode<EngineCarveProgress>(bytes);
  if (!decoded.ok()) return std::nullopt;
  return std::move(decoded).value();
}

}  // namespace helper
