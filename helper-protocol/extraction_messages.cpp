/*
 * Builds and checks the messages of a physical extraction. A request is tested by its validate;
 * refusals are built by refusedStart, which goes through refusedJobOperation and make. For a
 * reader of replies, checkExtractionStatus sorts a status into refused, invalid or accepted, and
 * extractionListAccepted applies it to the entries of a list. canReuse decides separately whether
 * a finished extraction already answers a new request. No state is kept between calls.
 */
#include "helper-protocol/extraction_messages.h"

#include <algorithm>

#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace helper_protocol {

namespace lim = extraction_limits;

HelperPhysicalExtractionStartRequest HelperPhysicalExtractionStartRequest::make(
    std::string scanJobId, int64_t groupId, std::optional<int64_t> previewSamples,
    std::optional<std::vector<int64_t>> frameRange, std::optional<bool> sameSessionOnly,
    bool acknowledgeEvidenceArtifactIsNotPlayable, bool acknowledgeSourceWillRemainUnmounted) {
  return {1,
          std::move(scanJobId),
          groupId,
          previewSamples,
          std::move(frameRange),
          sameSessionOnly,
          acknowledgeEvidenceArtifactIsNotPlayable,
          acknowledgeSourceWillRemainUnmounted};
}

Checked HelperPhysicalExtractionStartRequest::validate() const {
  TRY(require(jobIdRule(scanJobId)));
  if (previewSamples) TRY(require(*previewSamples >= 1 && *previewSamples <= lim::maximumPreviewSamples));
  TRY(require(schemaRule(schemaVersion)));
  // group − 1 as unsigned: 0 and every negative number wrap above the bound.
  TRY(require(static_cast<uint64_t>(groupId) - 1 <= static_cast<uint64_t>(lim::maximumGroupId - 1)));
  // Without preview samples sameSessionOnly may be absent or false, but not true: an empty
  // optional compares unequal to true.
  if (!previewSamples) TRY(require(sameSessionOnly != true));
  TRY(require(acknowledgeEvidenceArtifactIsNotPlayable));
  TRY(require(acknowledgeSourceWillRemainUnmounted));
  // The range is optional and its end is exclusive: {10, 15} asks for 5 frames. The size is tested
  // first, so both elements exist when they are read.
  if (!frameRange) return {};
  const auto& r = *frameRange;
  // end − first cannot overflow: first ≥ 0 and end > first.
  return require(r.size() == 2 && r[0] >= 0 && r[1] > r[0] && !previewSamples &&
                 r[1] - r[0] <= lim::maximumRangeFrames);
}

Checked HelperPhysicalExtractionJobRequest::validate() const {
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(jobIdRule(scanJobId)));
  return require(jobIdRule(extractionId));
}

HelperPhysicalExtractionStatusResponse HelperPhysicalExtractionStatusResponse::make(
    HelperPhysicalExtractionStatusResponse values) {
  // Overwrites these three fields whatever the caller put in them, so a status built here cannot
  // report source writes.
  values.schemaVersion = 1;
  values.sourceWritesPerformed = false;
  values.playableBrawCreated = false;
  return values;
}

HelperPhysicalExtractionStatusResponse HelperPhysicalExtractionStatusResponse::refusedJobOperation(
    std::optional<std::string> scanJobId, std::optional<std::string> extractionId, std::string errorCode) {
  HelperPhysicalExtractionStatusResponse s;
  // An id the caller does not have becomes zeroJobId. A known id has to be passed in, because
  // checkExtractionStatus rejects a refusal whose ids differ from the ones the reader expects.
  s.scanJobId = scanJobId ? std::move(*scanJobId) : std::string(zeroJobId);
  s.extractionId = extractionId ? std::move(*extractionId) : std::string(zeroJobId);
  s.physicalDeviceIdentitySha256 = std::string(zeroIdentity);
  s.groupId = 1;
  s.state = std::string(extractionRefusedState);
  s.phase = std::string(extractionRefusedState);
  s.errorCode = std::move(errorCode);
  return make(std::move(s));
}

HelperPhysicalExtractionStatusResponse HelperPhysicalExtractionStatusResponse::refusedStart(
    std::optional<std::string> scanJobId, std::string errorCode) {
  // A refused start has no extraction id to give, so the reply carries zeroJobId there; a reader
  // that expects some other extraction id gets invalid(1).
  return refusedJobOperation(std::move(scanJobId), std::nullopt, std::move(errorCode));
}

namespace HelperRetainedExtraction {

bool canReuse(const HelperPhysicalExtractionStatusResponse& s, const HelperPhysicalExtractionStartRequest& request,
              std::string_view physicalIdentity, const HelperPhysicalScanGroupSummary& group) {
  uint64_t limit = group.totalValidatedFrameBytes;
  if (request.previewSamples && limit > lim::maximumPreviewOutputBytes) limit = lim::maximumPreviewOutputBytes;
  // Only an extraction of the whole group must match the group's byte total exactly. For a group
  // of 1,000 bytes, a retained 200-byte output can serve the same frame range again, but not a
  // whole-group request.
  const bool wholeGroup = !request.previewSamples && !request.frameRange;
  return s.schemaVersion == 1 && s.state == "completed" && s.artifactReady && s.scanJobId == request.scanJobId &&
         s.groupId == request.groupId && s.groupId == group.groupId && s.previewSamples == request.previewSamples &&
         s.frameRange == request.frameRange && s.physicalDeviceIdentitySha256 == physicalIdentity &&
         s.expectedFrameCount == group.frameCount && s.width == group.width && s.height == group.height &&
         s.outputBytes >= 1 && s.outputBytes <= limit && s.outputBytes == s.expectedOutputBytes &&
         (!wholeGroup || s.outputBytes == group.totalValidatedFrameBytes) && s.outputSha256 &&
         identityRule(*s.outputSha256) && !s.sourceWritesPerformed && !s.playableBrawCreated && !s.errorCode;
}

}  // namespace HelperRetainedExtraction

namespace {

bool knownState(std::string_view state) {
  return std::find(scanStates.begin(), scanStates.end(), state) != scanStates.end();
}

bool knownUnit(std::string_view unit) { return unit == "bytes" || unit == "groups" || unit == "catalogs"; }

// The rule number tells which check of checkExtractionStatus failed; accepted and refused verdicts
// carry 0.
ExtractionReplyVerdict invalid(int rule) { return {ExtractionReplyVerdict::Kind::invalid, {}, rule}; }

}  // namespace

ExtractionReplyVerdict checkExtractionStatus(const HelperPhysicalExtractionStatusResponse& s,
                                             const ExtractionReplyExpectation& expect) {
  // 1. A refusal is recognised first, so that its code reaches the user.
  if (s.state == extractionRefusedState) {
    // A refusal that is badly formed or lacks a usable error code ends as invalid(1). It does not
    // fall through to the later rules, which test fields such as width that refusedJobOperation
    // does not set.
    const bool formed = s.schemaVersion == 1 && jobIdRule(s.scanJobId) && jobIdRule(s.extractionId) &&
                        !s.artifactReady && !s.artifactDirectory && !s.outputSha256 && s.outputBytes == 0 &&
                        !s.sourceWritesPerformed && !s.playableBrawCreated &&
                        (!expect.scanJobId || *expect.scanJobId == s.scanJobId) &&
                        (!expect.extractionId || *expect.extractionId == s.extractionId);
    if (formed && s.errorCode && statusTokenRule(*s.errorCode))
      return {ExtractionReplyVerdict::Kind::refused, *s.errorCode, 0};
    return invalid(1);
  }
  if (!(s.schemaVersion == 1 && jobIdRule(s.scanJobId) && jobIdRule(s.extractionId) && knownState(s.state) &&
        statusTokenRule(s.phase) && identityRule(s.physicalDeviceIdentitySha256)))
    return invalid(2);
  if (!(s.groupId >= 1 && s.expectedFrameCount >= 1 && s.expectedOutputBytes != 0 &&
        s.expectedOutputBytes >= s.outputBytes && s.width >= 1 && s.width <= scan_limits::maximumPictureSide &&
        s.height >= 1 && s.height <= scan_limits::maximumPictureSide))
    return invalid(3);
  if (s.outputSha256 && !identityRule(*s.outputSha256)) return invalid(4);
  // An error code is allowed only in the failed state, but a failed reply without one passes.
  if (s.errorCode && (s.state != "failed" || !statusTokenRule(*s.errorCode))) return invalid(5);
  const bool completed = s.state == "completed";
  // A directory needs a completed, ready artifact and a path that fits the expected user and this
  // extraction; a ready artifact needs a directory. So an unfinished run can report neither.
  if (s.artifactDirectory) {
    if (!completed || !s.artifactReady ||
        !HelperArtifactPath::matches(*s.artifactDirectory, HelperArtifactPath::Kind::physicalExtraction,
                                     expect.ownUserId, s.extractionId))
      return invalid(6);
  } else if (s.artifactReady) {
    return invalid(6);
  }
  // The previous rule lets a completed reply with no artifact at all through; it is stopped here.
  if (completed && !(s.artifactReady && s.outputBytes == s.expectedOutputBytes && s.outputSha256 &&
                     s.artifactDirectory))
    return invalid(7);
  // The three progress fields come together or not at all: 5 of 10 groups passes, while 11 of 10
  // or a total without a completed count fails.
  if (s.phaseCompletedUnits) {
    if (!s.phaseTotalUnits || *s.phaseTotalUnits < *s.phaseCompletedUnits || !s.phaseUnit || !knownUnit(*s.phaseUnit))
      return invalid(8);
  } else if (s.phaseTotalUnits || s.phaseUnit) {
    return invalid(8);
  }
  if (s.sourceWritesPerformed || s.playableBrawCreated) return invalid(9);
  if (s.sourceVerification &&
      (!s.sourceVerification->valid() || s.sourceVerification->sourceIdentitySha256 != s.physicalDeviceIdentitySha256))
    return invalid(10);
  // An expectation left unset is not compared. With expect.start the optional fields must agree in
  // absence too, so a preview reply to a request without samples is invalid.
  if ((expect.scanJobId && *expect.scanJobId != s.scanJobId) ||
      (expect.extractionId && *expect.extractionId != s.extractionId))
    return invalid(11);
  if (expect.start && (expect.start->scanJobId != s.scanJobId || expect.start->groupId != s.groupId ||
                       expect.start->previewSamples != s.previewSamples || expect.start->frameRange != s.frameRange))
    return invalid(11);
  if ((expect.groupId && *expect.groupId != s.groupId) ||
      (expect.previewSamples && *expect.previewSamples != s.previewSamples) ||
      (expect.frameRange && *expect.frameRange != s.frameRange))
    return invalid(11);
  // The range must lie within expectedFrameCount: with 100 frames {90, 100} passes and {90, 101}
  // does not.
  if (s.frameRange) {
    const auto& r = *s.frameRange;
    if (r.size() != 2 || r[0] < 0 || r[0] >= r[1] || r[1] > s.expectedFrameCount || s.previewSamples)
      return invalid(12);
  }
  return {ExtractionReplyVerdict::Kind::accepted, {}, 0};
}

bool extractionListAccepted(const HelperPhysicalExtractionListResponse& list, uint32_t ownUserId,
                            std::string_view scanJobId) {
  if (list.schemaVersion != 1 || list.extractions.size() > lim::extractionsPerList) return false;
  const ExtractionReplyExpectation expect{ownUserId, std::string(scanJobId), std::nullopt, std::nullopt};
  // An empty list is accepted; a single entry that is invalid or refused rejects the whole list.
  return std::all_of(list.extractions.begin(), list.extractions.end(), [&](const auto& s) {
    return checkExtractionStatus(s, expect).kind == ExtractionReplyVerdict::Kind::accepted;
  });
}

bool extractionDiscardAccepted(const HelperExtractionDiscardResponse& reply, std::string_view extractionId) {
  // A reply that reports nothing discarded passes whatever id it carries; one that reports a
  // discard must name the requested extraction.
  return reply.schemaVersion == 1 && (!reply.discarded || reply.extractionId == extractionId);
}

}  // namespace helper_protocol
