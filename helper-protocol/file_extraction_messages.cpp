/*
 * Checks the start and status requests of file and carved extractions, builds their replies and
 * judges a received status. Both start requests run through one shared validator and differ there
 * only in the id limit; each then checks its own job id. The refusal builders fill a default
 * status through one helper that ends in make, so a refusal gets the same fixed schema and write
 * flag as any other status. The check at the end reads a received status and two values from its
 * caller, and stops at the first rule that fails.
 */
#include "helper-protocol/file_extraction_messages.h"

#include <algorithm>

#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace helper_protocol {

namespace {

using Limits = HelperFileExtractionStartRequest;

// The rules both start requests share, in their order; the job id rule follows in each.
Checked validateStart(int64_t schemaVersion, bool acknowledged, const std::vector<int64_t>& ids, int64_t idLimit,
                      std::optional<int64_t> sampleFrames) {
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(acknowledged));
  // The count is bounded before the loop, the copy and the sort, so an oversized list costs none
  // of that work.
  TRY(require(!ids.empty() && ids.size() <= static_cast<size_t>(Limits::maximumFileIds)));
  // As unsigned numbers, so that every negative id lies above the limit.
  for (int64_t id : ids) TRY(require(static_cast<uint64_t>(id) < static_cast<uint64_t>(idLimit)));
  // Distinct by sorting a copy: 4,096 ids cost microseconds, where comparing every pair would
  // cost millions of comparisons.
  std::vector<int64_t> sorted(ids);
  // Sorting puts equal ids side by side, which adjacent_find needs: 7, 3, 7 becomes 3, 7, 7 and is
  // refused. The request's own order stays as it was.
  std::sort(sorted.begin(), sorted.end());
  TRY(require(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()));
  // Subtracting 1 as unsigned tests both bounds at once: 1 to 9 become 0 to 8 and pass, 10 becomes
  // 9 and fails, and 0 wraps to the largest value and fails.
  if (sampleFrames)
    TRY(require(static_cast<uint64_t>(*sampleFrames) - 1 < static_cast<uint64_t>(Limits::maximumSampleFrames)));
  return {};
}

}  // namespace

HelperFileExtractionStartRequest HelperFileExtractionStartRequest::make(std::string catalogId,
                                                                        std::vector<int64_t> fileIds,
                                                                        bool acknowledgeSourceWillRemainUnmounted,
                                                                        std::optional<int64_t> sampleFrames) {
  return {1, std::move(catalogId), std::move(fileIds), acknowledgeSourceWillRemainUnmounted, sampleFrames};
}

Checked HelperFileExtractionStartRequest::validate() const {
  TRY(validateStart(schemaVersion, acknowledgeSourceWillRemainUnmounted, fileIds, fileIdLimit, sampleFrames));
  return require(jobIdRule(catalogId));
}

HelperCarveExtractionStartRequest HelperCarveExtractionStartRequest::make(std::string carveJobId,
                                                                          std::vector<int64_t> carveIds,
                                                                          bool acknowledgeSourceWillRemainUnmounted,
                                                                          std::optional<int64_t> sampleFrames) {
  return {1, std::move(carveJobId), std::move(carveIds), acknowledgeSourceWillRemainUnmounted, sampleFrames};
}

Checked HelperCarveExtractionStartRequest::validate() const {
  // The limits on the id count and the sample frames come from the file request's constants
  // through Limits, so a change there also changes what a carve request may ask for.
  TRY(validateStart(schemaVersion, acknowledgeSourceWillRemainUnmounted, carveIds, carveIdLimit, sampleFrames));
  return require(jobIdRule(carveJobId));
}

Checked HelperFileExtractionJobRequest::validate() const {
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(jobIdRule(catalogId)));
  return require(jobIdRule(extractionId));
}

// Overwrites the two fixed fields in its own copy and checks nothing else; a state or count that
// breaks the application's rules passes through as given.
HelperFileExtractionStatusResponse HelperFileExtractionStatusResponse::make(HelperFileExtractionStatusResponse values) {
  values.schemaVersion = 1;
  values.sourceWritesPerformed = false;
  return values;
}

namespace {

// The state must be "failed", because the application accepts an errorCode with no other state.
// The directory and artifactReady keep their defaults, absent and false, which agree with each
// other under rule 6.
HelperFileExtractionStatusResponse refused(std::optional<std::string> catalogId,
                                           std::optional<std::string> extractionId, std::string_view phase,
                                           int64_t requestedCount, std::string_view errorCode) {
  HelperFileExtractionStatusResponse s;
  s.catalogId = catalogId ? std::move(*catalogId) : std::string(zeroJobId);
  s.extractionId = extractionId ? std::move(*extractionId) : std::string(zeroJobId);
  s.state = "failed";
  s.phase = std::string(phase);
  s.requestedCount = requestedCount;
  s.errorCode = std::string(errorCode);
  return HelperFileExtractionStatusResponse::make(std::move(s));
}

}  // namespace

HelperFileExtractionStatusResponse HelperFileExtractionStatusResponse::refusedFileStart(
    std::optional<std::string> catalogId, int64_t requestedCount) {
  return refused(std::move(catalogId), std::nullopt, refusedPhase, requestedCount, fileExtractionRefusedCode);
}

HelperFileExtractionStatusResponse HelperFileExtractionStatusResponse::refusedCarveStart(
    std::optional<std::string> carveJobId, int64_t requestedCount) {
  // The carve job id travels in the catalogId field, so the application must pass its carveJobId
  // as the expected catalog id.
  return refused(std::move(carveJobId), std::nullopt, refusedPhase, requestedCount, carveExtractionRefusedCode);
}

HelperFileExtractionStatusResponse HelperFileExtractionStatusResponse::refusedStatus(
    std::optional<std::string> catalogId, std::optional<std::string> extractionId) {
  return refused(std::move(catalogId), std::move(extractionId), refusedPhase, 0, fileExtractionStatusRefusedCode);
}

HelperFileExtractionStatusResponse HelperFileExtractionStatusResponse::notFound(std::string catalogId,
                                                                                std::string extractionId) {
  return refused(std::move(catalogId), std::move(extractionId), notFoundPhase, 0, fileExtractionNotFoundCode);
}

std::optional<int> fileExtractionStatusBrokenRule(const HelperFileExtractionStatusResponse& s, uint32_t ownUserId,
                                                  std::string_view expectedCatalogId) {
  if (!schemaRule(s.schemaVersion)) return 1;
  if (!jobIdRule(s.catalogId) || !jobIdRule(s.extractionId)) return 2;
  if (!isFileJobState(s.state)) return 3;
  if (!statusTokenRule(s.phase)) return 4;
  // Requested 5, extracted 4 and passed 3 hold; extracted 6 or passed 5 would break the rule.
  if (s.requestedCount < 0 || s.extractedCount < 0 || s.extractedCount > s.requestedCount ||
      s.passedValidationCount > s.extractedCount || s.failureCount < 0)
    return 5;
  // Rule 2 has already vetted extractionId, on which the expected folder depends. A completed
  // status with neither a directory nor the ready flag passes.
  if (s.artifactDirectory) {
    if (!s.artifactReady || s.state != "completed" ||
        !HelperArtifactPath::matches(*s.artifactDirectory, HelperArtifactPath::Kind::fileExtraction, ownUserId,
                                     s.extractionId))
      return 6;
  } else if (s.artifactReady) {
    return 6;
  }
  if (s.errorCode && (s.state != "failed" || !statusTokenRule(*s.errorCode))) return 7;
  if (s.sourceWritesPerformed) return 8;
  // Compared last, so a malformed id is reported as rule 2 and a well-formed id of another job as
  // rule 9.
  if (s.catalogId != expectedCatalogId) return 9;
  return std::nullopt;
}

}  // namespace helper_protocol
