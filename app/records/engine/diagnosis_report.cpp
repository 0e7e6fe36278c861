/*
 * Reads a diagnosis report's summary by putting the filter between the source and the record
 * decoder, so the limit counts the bytes that the filter keeps and not the report's full size.
 */
#include "app/records/engine/diagnosis_report.h"

namespace app {

std::string DiagnosisPreviewEntry::id() const {
  return std::to_string(groupId) + "-" + std::to_string(candidateIndex) + "-" + std::to_string(sourceOffset);
}

DocumentFilter::Value DiagnosisReportFilter::valueOf(std::string_view key) {
  // The members of the summary's records that hold a list or an object.
  static constexpr std::string_view kRead[] = {
      "safety",     "evidence",        "assessment",       "catalogIdentity", "catalog",
      "groups",     "selectionReasons", "profile",         "selection",       "selectedGroupIds",
      "previewEvidence", "entries",     "limitations",
  };
  // Keys are matched by name alone, wherever they occur. A list or object member added to the
  // summary's records must be named here too, or it reaches the decoder empty.
  for (const std::string_view read : kRead)
    if (key == read) return Value::kept;
  return Value::emptied;
}

common::Result<DiagnosisReportSummary> readDiagnosisReport(json::ByteSource& bytes) {
  DiagnosisReportFilter filter;
  FilteredBytes kept(bytes, filter, diagnosisSummaryKeptLimit, "the diagnosis report");
  return decodeEngineDocument<DiagnosisReportSummary>(kept);
}

}  // namespace app

JSON_RECORD_INSTANTIATE(app::DiagnosisReportSummary)
