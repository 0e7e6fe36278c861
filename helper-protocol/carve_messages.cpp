/*
 * Builds and checks the messages of a file carve on both sides of the helper connection. Requests
 * are validated rule by rule and stop at the first failure, while replies are judged by a rule
 * number that tells the application what was wrong. All refusals go through one local builder and
 * then through make, with zero placeholders where an id or identity is not known, so they arrive
 * as ordinary failed statuses. A list is judged by running the status rules on its entries.
 */
#include "helper-protocol/carve_messages.h"

#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace helper_protocol {

// The values fill the fields in declaration order, so reordering the struct's members would
// silently swap neighbours of one type, such as the two sizes or the two flags. Nothing is checked
// here; that is left to validate.
HelperFileCarveStartRequest HelperFileCarveStartRequest::make(std::string identity, uint64_t expectedSizeBytes,
                                                              uint64_t expectedLogicalSectorSizeBytes,
                                                              std::optional<std::string> catalogId,
                                                              bool acknowledgeSourceWillBeUnmounted,
                                                              bool requestUnmountIfNeeded) {
  return {1,
          std::move(identity),
          expectedSizeBytes,
          expectedLogicalSectorSizeBytes,
          std::move(catalogId),
          acknowledgeSourceWillBeUnmounted,
          requestUnmountIfNeeded};
}

Checked HelperFileCarveStartRequest::validate() const {
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(identityRule(physicalDeviceIdentitySha256)));
  TRY(require(geometryRule(expectedSizeBytes, expectedLogicalSectorSizeBytes)));
  TRY(require(acknowledgeSourceWillBeUnmounted));
  // Presence is what counts: an absent id passes, but an empty string that is present still has to
  // meet the job id rule.
  if (catalogId) return require(jobIdRule(*catalogId));
  return {};
}

// Call validate first: the acknowledgements are written as true here whatever the request holds,
// and only validate refuses a request whose unmount acknowledgement is false.
HelperPhysicalScanStartRequest HelperFileCarveStartRequest::deviceRequest() const {
  return HelperPhysicalScanStartRequest::make(physicalDeviceIdentitySha256, expectedSizeBytes,
                                              expectedLogicalSectorSizeBytes, true, true, requestUnmountIfNeeded);
}

Checked HelperFileCarveJobRequest::validate() const {
  TRY(require(schemaRule(schemaVersion)));
  return require(jobIdRule(carveId));
}

// Only these two fields are forced. Contradictory values pass through unchanged, so "completed"
// without hits is built here and then breaks rule 12 at the application.
HelperFileCarveStatusResponse HelperFileCarveStatusResponse::make(HelperFileCarveStatusResponse values) {
  values.schemaVersion = 1;
  values.sourceWritesPerformed = false;
  return values;
}

namespace {

// The fields left at their defaults meet the status rules: zero progress, absent counts, and no
// report path with artifactReady false. The phase and the code must be tokens, or rules 5 and 10
// refuse the reply.
HelperFileCarveStatusResponse refused(std::string carveId, std::string identity, std::string_view phase,
                                      std::string errorCode) {
  HelperFileCarveStatusResponse s;
  s.carveId = std::move(carveId);
  s.physicalDeviceIdentitySha256 = std::move(identity);
  s.state = "failed";
  s.phase = std::string(phase);
  s.errorCode = std::move(errorCode);
  return HelperFileCarveStatusResponse::make(std::move(s));
}

}  // namespace

// Keeping the request's identity lets rule 13 match when the application compares this reply with
// the start it sent.
HelperFileCarveStatusResponse HelperFileCarveStatusResponse::refusedStart(std::optional<std::string> requestIdentity,
                                                                          std::string errorCode) {
  return refused(std::string(zeroJobId), requestIdentity ? std::move(*requestIdentity) : std::string(zeroIdentity),
                 refusedPhase, std::move(errorCode));
}

HelperFileCarveStatusResponse HelperFileCarveStatusResponse::refusedStatus(std::optional<std::string> requestCarveId) {
  return refused(requestCarveId ? std::move(*requestCarveId) : std::string(zeroJobId), std::string(zeroIdentity),
                 refusedPhase, std::string(carveStatusRefusedCode));
}

// The identity stays zero, so a carve of another user and an id that does not exist get the same
// answer.
HelperFileCarveStatusResponse HelperFileCarveStatusResponse::notFound(std::string requestCarveId) {
  return refused(std::move(requestCarveId), std::string(zeroIdentity), notFoundPhase, std::string(carveNotFoundCode));
}

// The order matters: the first broken rule is returned, and the carve id has passed rule 2 before
// rule 9 uses it to match the report path.
std::optional<int> carveStatusBrokenRule(const HelperFileCarveStatusResponse& s, uint32_t ownUserId,
                                         std::optional<std::string_view> startIdentity) {
  if (!schemaRule(s.schemaVersion)) return 1;
  if (!jobIdRule(s.carveId)) return 2;
  if (!identityRule(s.physicalDeviceIdentitySha256)) return 3;
  if (!isFileJobState(s.state)) return 4;
  if (!statusTokenRule(s.phase)) return 5;
  if (s.overallBasisPoints < 0 || s.overallBasisPoints > scan_limits::maximumBasisPoints) return 6;
  // A total of 0 passes with any completed count; otherwise 500 completed of 400 breaks the rule,
  // and 400 of 400 passes.
  if (s.phaseTotalBytes != 0 && s.phaseTotalBytes < s.phaseCompletedBytes) return 7;
  for (const auto& count :
       {s.hits, s.completeFiles, s.videoFiles, s.imageFiles, s.audioFiles, s.documentFiles, s.directoryEntryKnown})
    if (count && *count < 0) return 8;
  const bool completed = s.state == "completed";
  // Path and readiness must come together, and a path also needs "completed", so a running or
  // failed carve cannot claim a report.
  if (s.reportPath) {
    if (!s.artifactReady || !completed ||
        !HelperArtifactPath::matches(*s.reportPath, HelperArtifactPath::Kind::carve, ownUserId, s.carveId))
      return 9;
  } else if (s.artifactReady) {
    return 9;
  }
  // A failed status without a code passes; a code in any other state does not.
  if (s.errorCode && (s.state != "failed" || !statusTokenRule(*s.errorCode))) return 10;
  if (s.sourceWritesPerformed) return 11;
  // Rule 9 has already tied readiness to a matching path, so a completed carve that passes here
  // has its report path too.
  if (completed && !(s.hits && s.artifactReady)) return 12;
  if (startIdentity && *startIdentity != s.physicalDeviceIdentitySha256) return 13;
  return std::nullopt;
}

// The size is tested before the entries are walked. A fault in an entry gives its zero-based index
// and its broken rule: {3, 1, 7} means the second carve breaks rule 7. No start identity is
// passed, so rule 13 is skipped.
std::optional<JobListFault> carveListFault(const HelperFileCarveListResponse& list, uint32_t ownUserId) {
  if (!schemaRule(list.schemaVersion)) return JobListFault{1};
  if (list.carves.size() > scan_limits::jobsPerList) return JobListFault{2};
  for (size_t k = 0; k < list.carves.size(); ++k)
    if (auto rule = carveStatusBrokenRule(list.carves[k], ownUserId)) return JobListFault{3, k, *rule};
  return std::nullopt;
}

}  // namespace helper_protocol
