/*
 * Turns the engine's JSON into typed values in two ways. The catalog and carve summary reports are
 * streamed from a byte source through one shared template, which hands the nested source object to
 * its own reader; they differ in the summary type and in whether that object has a path. Carve
 * progress is instead decoded from bytes already in memory. A bad report gives its caller an
 * error, bad progress only an empty optional.
 */
#include "helper/engine_file_reports.h"

#include <vector>

#include "helper-protocol/helper_json.h"

namespace helper {

namespace {

// "source": "size_bytes" and, for the catalog, a "path" that must be a text.
common::Status readSource(json::StreamReader& in, bool withPath, uint64_t& sizeBytes) {
  // The order matters: the callback's `k` is an index into this list, so `size_bytes` must stay at
  // 0 and `path` after it.
  std::vector<json::StreamField> fields{{"size_bytes", true}};
  if (withPath) fields.push_back({"path", true});
  return json::read_record(in, "Source", fields, [&](size_t k) -> common::Status {
    if (k == 0) return helper_protocol::coding::read(in, sizeBytes);
    // Any length of text: it is passed over, never held.
    auto type = TRY(in.peek_type());
    // The value is discarded, so its type is checked here, while it is only peeked at.
    if (type != json::Type::string) {
      const auto at = in.position();
      return common::Error("invalid type: expected a string for `path` at line " + std::to_string(at.line) +
                               " column " + std::to_string(at.column),
                           common::ErrorKind::invalid_data);
    }
    return in.skip_value();
  });
}

template <typename Summary>
common::Result<EngineSummaryReport<Summary>> readReport(json::ByteSource& source, bool withPath) {
  json::StreamReader in(source);
  EngineSummaryReport<Summary> report;
  // Built once per Summary type, unlike the source's list, which depends on `withPath`. Reordering
  // it means renumbering the switch below.
  static const std::vector<json::StreamField> fields{{"schema_version", true}, {"source", true}, {"summary", true}};
  auto read = json::read_record(in, "Report", fields, [&](size_t k) -> common::Status {
    switch (k) {
      case 0: return helper_protocol::coding::read(in, report.schemaVersion);
      case 1: return readSource(in, withPath, report.sourceSizeBytes);
      default: return helper_protocol::coding::read(in, report.summary);
    }
  });
  if (!read.ok()) return std::move(read).error();
  TRY(in.finish());
  return report;
}

}  // namespace

common::Result<EngineFileCatalogSummaryReport> readCatalogSummaryReport(json::ByteSource& source) {
  return readReport<EngineFileCatalogSummary>(source, true);
}

common::Result<EngineCarveSummaryReport> readCarveSummaryReport(json::ByteSource& source) {
  return readReport<EngineCarveSummary>(source, false);
}

std::optional<EngineCarveProgress> decodeCarveProgress(std::string_view bytes) {
  // Checked before any parsing; input of exactly the maximum size is still decoded.
  if (bytes.size() > maximumCarveProgressBytes) return std::nullopt;
  auto decoded = helper_protocol::HelperJSON::decode<EngineCarveProgress>(bytes);
  // The decoding error is dropped, so callers cannot tell malformed from oversized input.
  if (!decoded.ok()) return std::nullopt;
  return std::move(decoded).value();
}

}  // namespace helper
