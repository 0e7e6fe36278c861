/*
 * Builds and checks the messages exchanged about file catalogs. Requests test their own fields in
 * order and stop at the first failure, while the refusal replies share one local builder and so
 * one "failed" shape. On the receiving side, catalogStatusBrokenRule grades a single status and
 * catalogListFault applies it to the entries of a list. Nothing is kept between calls. The order
 * of the tests matters, because the number returned names the first rule broken.
 */
#include "helper-protocol/catalog_messages.h"

#include <algorithm>

#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace helper_protocol {

bool isFileJobState(std::string_view state) {
  return std::find(fileJobStates.begin(), fileJobStates.end(), state) != fileJobStates.end();
}

HelperFileCatalogStartRequest HelperFileCatalogStartRequest::make(std::string identity, uint64_t expectedSizeBytes,
                                                                  uint64_t expectedLogicalSectorSizeBytes,
                                                                  bool acknowledgeSourceWillBeUnmounted,
                                                                  bool requestUnmountIfNeeded) {
  // The values are matched to the fields by position, so this order must follow the declaration;
  // swapping the two sizes or the two flags would still compile.
  return {1, std::move(identity), expectedSizeBytes, expectedLogicalSectorSizeBytes, acknowledgeSourceWillBeUnmounted,
          requestUnmountIfNeeded};
}

Checked HelperFileCatalogStartRequest::validate() const {
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(identityRule(physicalDeviceIdentitySha256)));
  TRY(require(geometryRule(expectedSizeBytes, expectedLogicalSectorSizeBytes)));
  return require(acknowledgeSourceWillBeUnmounted);
}

HelperPhysicalScanStartRequest HelperFileCatalogStartRequest::deviceRequest() const {
  return HelperPhysicalScanStartRequest::make(physicalDeviceIdentitySha256, expectedSizeBytes,
                                              expectedLogicalSectorSizeBytes, true, acknowledgeSourceWillBeUnmounted,
                                              requestUnmountIfNeeded);
}

Checked HelperFileCatalogJobRequest::validate() const {
  TRY(require(schemaRule(schemaVersion)));
  return require(jobIdRule(catalogId));
}

HelperFileCatalogStatusResponse HelperFileCatalogStatusResponse::make(HelperFileCatalogStatusResponse values) {
  values.schemaVersion = 1;
  // Overwrites whatever the caller set, so a status built here cannot break rule 7 of
  // catalogStatusBrokenRule.
  values.sourceWritesPerformed = false;
  // An invalid stability record is dropped on its own, and the rest of the status is still sent.
  if (values.readStability && !values.readStability->isValid()) values.readStability.reset();
  return values;
}

namespace {

// The counts, the path and artifactReady keep their empty defaults, which is what lets a refusal
// pass rules 3 to 5 of catalogStatusBrokenRule.
HelperFileCatalogStatusResponse refused(std::string catalogId, std::string identity, std::string_view phase,
                                        std::string errorCode) {
  HelperFileCatalogStatusResponse s;
  s.catalogId = std::move(catalogId);
  s.physicalDeviceIdentitySha256 = std::move(identity);
  s.state = "failed";
  s.phase = std::string(phase);
  s.errorCode = std::move(errorCode);
  return HelperFileCatalogStatusResponse::make(std::move(s));
}

}  // namespace

HelperFileCatalogStatusResponse HelperFileCatalogStatusResponse::refusedStart(
    std::optional<std::string> requestIdentity, std::string errorCode) {
  return refused(std::string(zeroJobId), requestIdentity ? std::move(*requestIdentity) : std::string(zeroIdentity),
                 refusedPhase, std::move(errorCode));
}

HelperFileCatalogStatusResponse HelperFileCatalogStatusResponse::refusedStatus(
    std::optional<std::string> requestCatalogId) {
  return refused(requestCatalogId ? std::move(*requestCatalogId) : std::string(zeroJobId), std::string(zeroIdentity),
                 refusedPhase, std::string(catalogStatusRefusedCode));
}

HelperFileCatalogStatusResponse HelperFileCatalogStatusResponse::notFound(std::string requestCatalogId) {
  return refused(std::move(requestCatalogId), std::string(zeroIdentity), notFoundPhase,
                 std::string(catalogNotFoundCode));
}

std::optional<int> catalogStatusBrokenRule(const HelperFileCatalogStatusResponse& s, uint32_t ownUserId,
                                           std::optional<std::string_view> startIdentity) {
  // Without `startIdentity`, as for list entries, an identity that passes identityRule is enough.
  if (!(schemaRule(s.schemaVersion) && jobIdRule(s.catalogId) && identityRule(s.physicalDeviceIdentitySha256) &&
        (!startIdentity || *startIdentity == s.physicalDeviceIdentitySha256)))
    return 1;
  if (!isFileJobState(s.state) || !statusTokenRule(s.phase)) return 2;
  // An absent count passes. totalExtractableBytes is left out because it is unsigned and cannot be
  // negative.
  for (const auto& count : {s.filesTotal, s.activeFiles, s.deletedFileHypotheses, s.extractableFiles, s.videoFiles,
                            s.imageFiles, s.audioFiles, s.documentFiles, s.otherFiles})
    if (count && *count < 0) return 3;
  const bool completed = s.state == "completed";
  // Path and readiness must come together: either one alone gives 4, and having neither goes on to
  // the next rule.
  if (s.catalogPath) {
    if (!completed || !s.artifactReady ||
        !HelperArtifactPath::matches(*s.catalogPath, HelperArtifactPath::Kind::catalog, ownUserId, s.catalogId))
      return 4;
  } else if (s.artifactReady) {
    return 4;
  }
  // A completed status with neither path nor readiness passes rule 4 and is caught here, as is one
  // that has both but lacks filesTotal.
  if (completed && !(s.artifactReady && s.catalogPath && s.filesTotal)) return 5;
  // A failed status without a code is accepted, which is why catalogStartRefusal tests for both.
  if (s.errorCode && (s.state != "failed" || !statusTokenRule(*s.errorCode))) return 6;
  if (s.sourceWritesPerformed) return 7;
  return std::nullopt;
}

std::optional<std::string> catalogStartRefusal(const HelperFileCatalogStatusResponse& s) {
  if (s.state == "failed" && s.errorCode) return *s.errorCode;
  return std::nullopt;
}

std::optional<JobListFault> catalogListFault(const HelperFileCatalogListResponse& list, uint32_t ownUserId) {
  if (!schemaRule(list.schemaVersion)) return JobListFault{1};
  if (list.catalogs.size() > scan_limits::jobsPerList) return JobListFault{2};
  // The fault carries the zero-based index and the inner rule: if the third entry is the first bad
  // one and breaks rule 5, the result is {3, 2, 5}.
  for (size_t k = 0; k < list.catalogs.size(); ++k)
    if (auto rule = catalogStatusBrokenRule(list.catalogs[k], ownUserId)) return JobListFault{3, k, *rule};
  return std::nullopt;
}

}  // namespace helper_protocol
