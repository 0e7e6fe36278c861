// What the helper reads of the engine's file catalog and carve documents: the summary, the
// schema and the source size of catalog.json and carve.json, the carve's progress file, the
// read-twice check and the batch report of a file extraction. The engine wrote them from a damaged disk; the helper judges them as
// hostile bytes.
//
// catalog.json lists every file of a disk and can be gigabytes long, carve.json every hit:
// both are read as a stream, taking the three members the helper needs and passing over the
// rest without building it, so that memory stays the reader's buffer whatever the size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/declared_type.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "helper-protocol/message.h"
#include "helper-protocol/read_only_open.h"

namespace helper {

struct EngineFileCatalogSummary {
  int64_t volumeCount = 0;  // decoded, never reported
  int64_t filesTotal = 0;
  int64_t activeFiles = 0;
  int64_t deletedFileHypotheses = 0;
  int64_t extractableFiles = 0;
  int64_t videoFiles = 0;
  int64_t imageFiles = 0;
  int64_t audioFiles = 0;
  int64_t documentFiles = 0;
  int64_t otherFiles = 0;
  uint64_t totalExtractableBytes = 0;

  friend bool operator==(const EngineFileCatalogSummary&, const EngineFileCatalogSummary&) = default;
  static constexpr std::string_view messageName = "Summary";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<EngineFileCatalogSummary, N>;
    using helper_protocol::field;
    return std::tuple{field("volume_count", &M::volumeCount),
                      field("files_total", &M::filesTotal),
                      field("active_files", &M::activeFiles),
                      field("deleted_file_hypotheses", &M::deletedFileHypotheses),
                      field("extractable_files", &M::extractableFiles),
                      field("video_files", &M::videoFiles),
                      field("image_files", &M::imageFiles),
                      field("audio_files", &M::audioFiles),
                      field("document_files", &M::documentFiles),
                      field("other_files", &M::otherFiles),
                      field("total_extractable_bytes", &M::totalExtractableBytes)};
  }
};

struct EngineCarveSummary {
  int64_t hits = 0;
  int64_t completeFiles = 0;
  int64_t videoFiles = 0;
  int64_t imageFiles = 0;
  int64_t audioFiles = 0;
  int64_t documentFiles = 0;
  int64_t directoryEntryKnown = 0;

  friend bool operator==(const EngineCarveSummary&, const EngineCarveSummary&) = default;
  static constexpr std::string_view messageName = "Summary";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<EngineCarveSummary, N>;
    using helper_protocol::field;
    return std::tuple{field("hits", &M::hits),
                      field("complete_files", &M::completeFiles),
                      field("video_files", &M::videoFiles),
                      field("image_files", &M::imageFiles),
                      field("audio_files", &M::audioFiles),
                      field("document_files", &M::documentFiles),
                      field("directory_entry_known", &M::directoryEntryKnown)};
  }
};

// "schema_version", "source"."size_bytes" and "summary" of a document, all required; other
// members are passed over. The catalog's "source" must also carry "path", a text (passed over
// unread: it is never used).
template <typename Summary>
struct EngineSummaryReport {
  int64_t schemaVersion = 0;
  uint64_t sourceSizeBytes = 0;
  Summary summary;
};
using EngineFileCatalogSummaryReport = EngineSummaryReport<EngineFileCatalogSummary>;
using EngineCarveSummaryReport = EngineSummaryReport<EngineCarveSummary>;

common::Result<EngineFileCatalogSummaryReport> readCatalogSummaryReport(json::ByteSource& source);
common::Result<EngineCarveSummaryReport> readCarveSummaryReport(json::ByteSource& source);

// The report is accepted only on schema 1 and the size of the disk that was asked for.
template <typename Summary>
bool acceptedReport(const EngineSummaryReport<Summary>& report, uint64_t expectedSizeBytes) {
  return report.schemaVersion == 1 && report.sourceSizeBytes == expectedSizeBytes;
}

// extraction.json, the batch report of "extract-file", "extract-carved" and
// "sample-prores-frames": "schema_version", "extracted", "passed_validation" and "failures" (a
// list of texts), all required, other members passed over. A report lists one failure per
// file and can be hundreds of megabytes long, so the failures are counted as they stream past
// and never kept.
struct EngineFileExtractionBatchReport {
  int64_t schemaVersion = 0;
  int64_t extracted = 0;
  int64_t passedValidation = 0;
  int64_t failureCount = 0;
};

// The largest batch report the helper reads; a larger one is refused unread.
inline constexpr uint64_t maximumBatchReportBytes = 268'435'456;

common::Result<EngineFileExtractionBatchReport> readFileExtractionBatchReport(json::ByteSource& source);

// Accepted only on schema 1, with extracted files within the `requested` ids and passed ones
// within those extracted. Negative counts are refused too: no run extracts fewer than nothing,
// and a status carrying one would be refused by the application.
bool acceptedBatchReport(const EngineFileExtractionBatchReport& report, int64_t requested);

// The carve's progress.json; every key required, others ignored.
struct EngineCarveProgress {
  int64_t schemaVersion = 0;
  std::string phase;
  uint64_t phaseCompletedBytes = 0;
  uint64_t phaseTotalBytes = 0;
  int64_t overallBasisPoints = 0;
  int64_t hits = 0;
  bool completed = false;

  static constexpr std::string_view messageName = "EngineCarveProgress";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<EngineCarveProgress, N>;
    using helper_protocol::field;
    return std::tuple{field("schema_version", &M::schemaVersion),
                      field("phase", &M::phase),
                      field("phase_completed_bytes", &M::phaseCompletedBytes),
                      field("phase_total_bytes", &M::phaseTotalBytes),
                      field("overall_basis_points", &M::overallBasisPoints),
                      field("hits", &M::hits),
                      field("completed", &M::completed)};
  }
};

// The largest progress file the helper decodes.
inline constexpr uint64_t maximumCarveProgressBytes = 65'536;

// Nothing when the bytes are over the limit or do not decode.
std::optional<EngineCarveProgress> decodeCarveProgress(std::string_view bytes);

}  // namespace helper
