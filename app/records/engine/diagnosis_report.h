// The application's reading of a finished video-diagnosis job's report (engine_document.h):
// the assessment, the catalogued recording groups and those selected, the embedded catalog's
// identity, the preview evidence and the safety facts. The report's further sections (its
// execution record, the frame scan, ...) are skipped unread: they hold every frame candidate
// with its checks (some 8 KB a frame), so the report is read as a stream behind a filter that
// drops them, and what the summary keeps is bounded on its own. The engine's own vocabulary
// (categories, tiers, policies, roles, statuses, reasons) is kept as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/records/engine/document_filter.h"
#include "app/records/engine/engine_document.h"

namespace app {

struct DiagnosisSafety {
  bool sourceWritesPerformed = false;
  bool previewMediaCreated = false;
  bool recoveredMediaCreated = false;
  friend bool operator==(const DiagnosisSafety&, const DiagnosisSafety&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisSafety>) {
  using R = json::declared<DiagnosisSafety, N>;
  return engineRecord<R>("DiagnosisSafety", json::required("sourceWritesPerformed", &R::sourceWritesPerformed),
                         json::required("previewMediaCreated", &R::previewMediaCreated),
                         json::required("recoveredMediaCreated", &R::recoveredMediaCreated));
}

struct DiagnosisAssessment {
  std::string primaryCategory;
  std::string confidence;
  int64_t validFrameCount = 0;
  int64_t rejectedFrameCandidateCount = 0;
  int64_t completePictureCount = 0;
  int64_t indexedBrawVideoSampleCount = 0;
  bool candidateLimitReached = false;
  friend bool operator==(const DiagnosisAssessment&, const DiagnosisAssessment&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisAssessment>) {
  using R = json::declared<DiagnosisAssessment, N>;
  return engineRecord<R>("DiagnosisAssessment", json::required("primaryCategory", &R::primaryCategory),
                         json::required("confidence", &R::confidence),
                         json::required("validFrameCount", &R::validFrameCount),
                         json::required("rejectedFrameCandidateCount", &R::rejectedFrameCandidateCount),
                         json::required("completePictureCount", &R::completePictureCount),
                         json::required("indexedBrawVideoSampleCount", &R::indexedBrawVideoSampleCount),
                         json::required("candidateLimitReached", &R::candidateLimitReached));
}

struct DiagnosisEvidence {
  DiagnosisAssessment assessment;
  friend bool operator==(const DiagnosisEvidence&, const DiagnosisEvidence&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisEvidence>) {
  using R = json::declared<DiagnosisEvidence, N>;
  return engineRecord<R>("DiagnosisEvidence", json::required("assessment", &R::assessment));
}

struct DiagnosisEmbeddedIdentity {
  int64_t schemaVersion = 0;
  std::string serialization;
  uint64_t serializedSizeBytes = 0;
  std::string sha256;
  friend bool operator==(const DiagnosisEmbeddedIdentity&, const DiagnosisEmbeddedIdentity&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisEmbeddedIdentity>) {
  using R = json::declared<DiagnosisEmbeddedIdentity, N>;
  return engineRecord<R>("DiagnosisEmbeddedIdentity", json::required("schemaVersion", &R::schemaVersion),
                         json::required("serialization", &R::serialization),
                         json::required("serializedSizeBytes", &R::serializedSizeBytes),
                         json::required("sha256", &R::sha256));
}

struct DiagnosisFrameProfile {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t sliceColumns = 0;
  uint8_t sliceRows = 0;
  uint16_t sliceHeight = 0;
  uint32_t metadataHeaderSize = 0;
  uint32_t metadataAtomCount = 0;
  std::string metadataLayoutSha256;
  friend bool operator==(const DiagnosisFrameProfile&, const DiagnosisFrameProfile&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisFrameProfile>) {
  using R = json::declared<DiagnosisFrameProfile, N>;
  return engineRecord<R>("DiagnosisFrameProfile", json::required("width", &R::width),
                         json::required("height", &R::height), json::required("sliceColumns", &R::sliceColumns),
                         json::required("sliceRows", &R::sliceRows), json::required("sliceHeight", &R::sliceHeight),
                         json::required("metadataHeaderSize", &R::metadataHeaderSize),
                         json::required("metadataAtomCount", &R::metadataAtomCount),
                         json::required("metadataLayoutSha256", &R::metadataLayoutSha256));
}

// A candidate recording group; lists of groups are keyed by `groupId`.
struct DiagnosisGroup {
  int64_t groupId = 0;
  std::string catalogTier;
  bool selectionEligible = false;
  std::vector<std::string> selectionReasons;
  int64_t physicalRank = 0;
  int64_t frameCount = 0;
  uint64_t startOffset = 0;
  uint64_t endOffsetExclusive = 0;
  uint64_t totalValidatedFrameBytes = 0;
  uint64_t interveningBytes = 0;
  uint64_t largestInterFrameGapBytes = 0;
  bool overlapsPreviousGroup = false;
  bool overlapsNextGroup = false;
  std::string physicalLayout;
  DiagnosisFrameProfile profile;
  int64_t id() const { return groupId; }
  friend bool operator==(const DiagnosisGroup&, const DiagnosisGroup&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisGroup>) {
  using R = json::declared<DiagnosisGroup, N>;
  return engineRecord<R>(
      "DiagnosisGroup", json::required("groupId", &R::groupId), json::required("catalogTier", &R::catalogTier),
      json::required("selectionEligible", &R::selectionEligible),
      json::required("selectionReasons", &R::selectionReasons), json::required("physicalRank", &R::physicalRank),
      json::required("frameCount", &R::frameCount), json::required("startOffset", &R::startOffset),
      json::required("endOffsetExclusive", &R::endOffsetExclusive),
      json::required("totalValidatedFrameBytes", &R::totalValidatedFrameBytes),
      json::required("interveningBytes", &R::interveningBytes),
      json::required("largestInterFrameGapBytes", &R::largestInterFrameGapBytes),
      json::required("overlapsPreviousGroup", &R::overlapsPreviousGroup),
      json::required("overlapsNextGroup", &R::overlapsNextGroup),
      json::required("physicalLayout", &R::physicalLayout), json::required("profile", &R::profile));
}

struct DiagnosisCatalog {
  bool completeWithinCandidateLimit = false;
  int64_t groupCount = 0;
  int64_t eligibleGroupCount = 0;
  int64_t evidenceOnlyGroupCount = 0;
  int64_t excludedOverlapGroupCount = 0;
  std::vector<DiagnosisGroup> groups;
  friend bool operator==(const DiagnosisCatalog&, const DiagnosisCatalog&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisCatalog>) {
  using R = json::declared<DiagnosisCatalog, N>;
  return engineRecord<R>("DiagnosisCatalog",
                         json::required("completeWithinCandidateLimit", &R::completeWithinCandidateLimit),
                         json::required("groupCount", &R::groupCount),
                         json::required("eligibleGroupCount", &R::eligibleGroupCount),
                         json::required("evidenceOnlyGroupCount", &R::evidenceOnlyGroupCount),
                         json::required("excludedOverlapGroupCount", &R::excludedOverlapGroupCount),
                         json::required("groups", &R::groups));
}

struct DiagnosisSelection {
  std::string policy;
  int64_t selectedGroupCount = 0;
  std::vector<int64_t> selectedGroupIds;  // in the engine's order
  int64_t selectedValidatedFrameCount = 0;
  uint64_t selectedValidatedFrameBytes = 0;
  friend bool operator==(const DiagnosisSelection&, const DiagnosisSelection&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisSelection>) {
  using R = json::declared<DiagnosisSelection, N>;
  return engineRecord<R>("DiagnosisSelection", json::required("policy", &R::policy),
                         json::required("selectedGroupCount", &R::selectedGroupCount),
                         json::required("selectedGroupIds", &R::selectedGroupIds),
                         json::required("selectedValidatedFrameCount", &R::selectedValidatedFrameCount),
                         json::required("selectedValidatedFrameBytes", &R::selectedValidatedFrameBytes));
}

struct DiagnosisPreviewEntry {
  int64_t groupId = 0;
  int64_t candidateIndex = 0;
  std::string selectionRole;
  uint64_t sourceOffset = 0;
  uint64_t frameSizeBytes = 0;
  std::string exactFrameSha256;
  std::optional<uint16_t> width;
  std::optional<uint16_t> height;
  std::string previewStatus;
  std::optional<bool> sdkDecodeSucceeded;
  std::optional<std::string> renderedPreviewPath;
  // "<groupId>-<candidateIndex>-<sourceOffset>" in decimal ("3-0-4096"): lists of entries are
  // keyed by it.
  std::string id() const;
  friend bool operator==(const DiagnosisPreviewEntry&, const DiagnosisPreviewEntry&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisPreviewEntry>) {
  using R = json::declared<DiagnosisPreviewEntry, N>;
  return engineRecord<R>(
      "DiagnosisPreviewEntry", json::required("groupId", &R::groupId),
      json::required("candidateIndex", &R::candidateIndex), json::required("selectionRole", &R::selectionRole),
      json::required("sourceOffset", &R::sourceOffset), json::required("frameSizeBytes", &R::frameSizeBytes),
      json::required("exactFrameSha256", &R::exactFrameSha256), json::optional("width", &R::width),
      json::optional("height", &R::height), json::required("previewStatus", &R::previewStatus),
      json::optional("sdkDecodeSucceeded", &R::sdkDecodeSucceeded),
      json::optional("renderedPreviewPath", &R::renderedPreviewPath));
}

struct DiagnosisPreviewEvidence {
  int64_t entryCount = 0;
  bool sdkDecodeAttempted = false;
  bool renderedPreviewFilesCreated = false;
  int64_t directSourceSdkAttemptEligibleCount = 0;
  int64_t reconstructionRequiredBeforeSdkAttemptCount = 0;
  std::vector<DiagnosisPreviewEntry> entries;
  friend bool operator==(const DiagnosisPreviewEvidence&, const DiagnosisPreviewEvidence&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisPreviewEvidence>) {
  using R = json::declared<DiagnosisPreviewEvidence, N>;
  return engineRecord<R>(
      "DiagnosisPreviewEvidence", json::required("entryCount", &R::entryCount),
      json::required("sdkDecodeAttempted", &R::sdkDecodeAttempted),
      json::required("renderedPreviewFilesCreated", &R::renderedPreviewFilesCreated),
      json::required("directSourceSdkAttemptEligibleCount", &R::directSourceSdkAttemptEligibleCount),
      json::required("reconstructionRequiredBeforeSdkAttemptCount", &R::reconstructionRequiredBeforeSdkAttemptCount),
      json::required("entries", &R::entries));
}

// The whole report as the application keeps it.
struct DiagnosisReportSummary {
  int64_t schemaVersion = 0;
  DiagnosisSafety safety;
  DiagnosisEvidence evidence;
  DiagnosisEmbeddedIdentity catalogIdentity;
  DiagnosisCatalog catalog;
  DiagnosisSelection selection;
  DiagnosisPreviewEvidence previewEvidence;
  std::vector<std::string> limitations;
  friend bool operator==(const DiagnosisReportSummary&, const DiagnosisReportSummary&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<DiagnosisReportSummary>) {
  using R = json::declared<DiagnosisReportSummary, N>;
  return engineRecord<R>("DiagnosisReportSummary", json::required("schemaVersion", &R::schemaVersion),
                         json::required("safety", &R::safety), json::required("evidence", &R::evidence),
                         json::required("catalogIdentity", &R::catalogIdentity),
                         json::required("catalog", &R::catalog), json::required("selection", &R::selection),
                         json::required("previewEvidence", &R::previewEvidence),
                         json::required("limitations", &R::limitations));
}

// Passes on of a report only the values the summary reads: the lists and objects of the
// summary's own members; every other list or object (the evidence sections beside the
// assessment, the execution record, the source, ...) is passed on empty.
class DiagnosisReportFilter : public DocumentFilter {
 public:
  DiagnosisReportFilter() : DocumentFilter(&valueOf) {}

 private:
  static Value valueOf(std::string_view key);
};

// The most bytes of a report that reach the summary's reader: its groups, preview entries,
// reasons and limitations as the engine writes them (about a kilobyte a group), room for some
// 250,000 groups, far beyond a card's recordings, while a hostile report cannot make the
// application hold more than a few hundred megabytes of records.
inline constexpr uint64_t diagnosisSummaryKeptLimit = 268'435'456;

// Decodes the summary of a whole report, read as a stream through a DiagnosisReportFilter with at
// most diagnosisSummaryKeptLimit bytes kept; all or nothing, as decodeEngineDocument. The
// source's own failure is passed on with the decoding context.
common::Result<DiagnosisReportSummary> readDiagnosisReport(json::ByteSource& bytes);

}  // namespace app

JSON_RECORD_EXTERN(app::DiagnosisReportSummary)
