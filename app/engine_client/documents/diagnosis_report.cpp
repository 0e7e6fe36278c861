/*
 * Joins a preview entry's three numbers into its id and instantiates the summary's JSON record.
 */
#include "app/engine_client/documents/diagnosis_report.h"

namespace app {

std::string DiagnosisPreviewEntry::id() const {
  // The dashes keep 1-12-0 apart from 11-2-0.
  return std::to_string(groupId) + "-" + std::to_string(candidateIndex) + "-" + std::to_string(sourceOffset);
}

}  // namespace app

JSON_RECORD_INSTANTIATE(app::DiagnosisReportSummary)
