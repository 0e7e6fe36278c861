/*
 * Builds the messages of the physical scan and checks them on both sides. Requests are validated
 * rule by rule and fail with invalidRequest, while replies are checked by functions that return
 * the number of the first broken rule, or nothing on a pass. Statuses, refusals included, go
 * through one make function that fixes the fields a reply may not vary. The list check applies the
 * single-status check to each job, and the page counts tell a caller how many group pages there
 * are to fetch.
 */
#include "helper-protocol/scan_messages.h"

#include <algorithm>
#include <unordered_set>

#include "helper-protocol/value_rules.h"

namespace helper_protocol {

namespace lim = scan_limits;

HelperPhysicalScanStartRequest HelperPhysicalScanStartRequest::make(
    std::string identity, uint64_t expectedSizeBytes, uint64_t expectedLogicalSectorSizeBytes,
    bool acknowledgeNoForensicImage, bool acknowledgeSourceWillBeUnmounted, bool requestUnmountIfNeeded,
    std::optional<std::string> extendScanJobId) {
  HelperPhysicalScanStartRequest r;
  r.extendScanJobId = std::move(extendScanJobId);
  r.physicalDeviceIdentitySha256 = std::move(identity);
  r.expectedSizeBytes = expectedSizeBytes;
  r.expectedLogicalSectorSizeBytes = expectedLogicalSectorSizeBytes;
  r.acknowledgeNoForensicImage = acknowledgeNoForensicImage;
  r.acknowledgeSourceWillBeUnmounted = acknowledgeSourceWillBeUnmounted;
  r.requestUnmountIfNeeded = requestUnmountIfNeeded;
  return r;
}

Checked HelperPhysicalScanStartRequest::validate() const {
  // The job to extend is optional: absent it passes, but when present it must be well formed.
  if (extendScanJobId) TRY(require(jobIdRule(*extendScanJobId)));
  TRY(require(schemaRule(schemaVersion)));
  TRY(require(identityRule(physicalDeviceIdentitySha256)));
  TRY(require(geometryRule(expectedSizeBytes, expectedLogicalSectorSizeBytes)));
  TRY(require(acknowledgeSourceWillBeUnmounted));
  return require(acknowledgeNoForensicImage);
}

Checked HelperPhysicalScanJobRequest::validate() const {
  TRY(require(schemaRule(schemaVersion)));
  return require(jobIdRule(jobId));
}

Checked HelperPhysicalGroupsRequest::validate() const {
  TRY(require(jobIdRule(jobId)));
  // Compared as unsigned so that one test covers both ends: a page of -1 would become 2^64 - 1 and
  // be refused.
  return require(static_cast<uint64_t>(page) <= static_cast<uint64_t>(lim::lastPage));
}

// The end is tested against the start before the subtraction, so the length is positive when it is
// used. For a range from 1000 to 5000, validated frame bytes from 1 to 4000 pass and 4001 fails.
bool HelperPhysicalScanGroupSummary::keepsItsRanges() const {
  auto within = [](int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; };
  return groupId >= 1 && hypothesisOnly && within(width, 1, lim::maximumPictureSide) &&
         within(height, 1, lim::maximumPictureSide) && within(sliceColumns, 1, lim::maximumSliceGrid) &&
         within(sliceRows, 1, lim::maximumSliceGrid) && frameCount >= 1 && endOffsetExclusive > startOffset &&
         totalValidatedFrameBytes != 0 && totalValidatedFrameBytes <= endOffsetExclusive - startOffset &&
         std::find(physicalLayouts.begin(), physicalLayouts.end(), physicalLayout) != physicalLayouts.end();
}

// Works on its own copy and overrides whatever the caller put in the fixed fields. An invalid read
// stability record, such as one with 0 blocks compared, is dropped while the rest of the status is
// kept.
HelperPhysicalScanStatusResponse HelperPhysicalScanStatusResponse::make(HelperPhysicalScanStatusResponse values) {
  values.schemaVersion = 1;
  values.sourceWritesPerformed = false;
  values.outputMediaCreated = false;
  if (values.readStability && !values.readStability->isValid()) values.readStability.reset();
  return values;
}

namespace {

// The state has to be "failed", since scanStatusBrokenRule accepts an error code with no other
// state.
HelperPhysicalScanStatusResponse refused(std::string jobId, std::string identity, std::string errorCode) {
  HelperPhysicalScanStatusResponse s;
  s.jobId = std::move(jobId);
  s.physicalDeviceIdentitySha256 = std::move(identity);
  s.state = "failed";
  s.phase = std::string(refusedPhase);
  s.errorCode = std::move(errorCode);
  return HelperPhysicalScanStatusResponse::make(std::move(s));
}

}  // namespace

HelperPhysicalScanStatusResponse HelperPhysicalScanStatusResponse::refusedStart(
    std::optional<std::string> requestIdentity, std::string errorCode) {
  // The job ID is always the constant here; the identity is echoed when the request had one.
  return refused(std::string(zeroJobId), requestIdentity ? std::move(*requestIdentity) : std::string(zeroIdentity),
                 std::move(errorCode));
}

HelperPhysicalScanStatusResponse HelperPhysicalScanStatusResponse::refusedJobOperation(
    std::optional<std::string> requestJobId) {
  // The reverse of refusedStart: the job ID is echoed when known, and the identity is always the
  // constant.
  return refused(requestJobId ? std::move(*requestJobId) : std::string(zeroJobId), std::string(zeroIdentity),
                 std::string(jobOperationRefusedCode));
}

HelperPhysicalScanListResponse HelperPhysicalScanListResponse::make(
    std::vector<HelperPhysicalScanStatusResponse> statuses) {
  HelperPhysicalScanListResponse list;
  list.jobs = std::move(statuses);
  // The groups and their truncation flag must go together, because rule 7 refuses one without the
  // other. groupCount stays, so a completed job still satisfies rule 8.
  for (auto& s : list.jobs) {
    s.diagnosticEvents.reset();
    s.groups.reset();
    s.groupsTruncated.reset();
  }
  return list;
}

int64_t scanGroupPageCount(int64_t groupCount) {
  if (groupCount <= 0) return 0;
  const auto perPage = static_cast<int64_t>(lim::groupsPerPage);
  // Rounds up: one full page of groups gives 1, a single group more gives 2. Using the remainder
  // avoids adding to groupCount, which could overflow near the maximum.
  return groupCount / perPage + (groupCount % perPage != 0 ? 1 : 0);
}

int64_t scanGroupPagesToLoad(int64_t groupCount) {
  // Pages count from 0, so lastPage + 1 is the number of pages that
  // HelperPhysicalGroupsRequest::validate lets through.
  return std::min(scanGroupPageCount(groupCount), lim::lastPage + 1);
}

namespace {

bool distinctGroupIds(const std::vector<HelperPhysicalScanGroupSummary>& groups) {
  std::unordered_set<int64_t> seen;
  seen.reserve(groups.size());
  for (const auto& g : groups)
    if (!seen.insert(g.groupId).second) return false;
  return true;
}

}  // namespace

// The order of the tests is part of the result: a status that breaks several rules reports the
// lowest number, and later rules rely on earlier ones. Without an expected identity, only the form
// of the identity is checked.
std::optional<int> scanStatusBrokenRule(const HelperPhysicalScanStatusResponse& s,
                                        std::optional<std::string_view> expectedIdentity) {
  if (!(schemaRule(s.schemaVersion) && jobIdRule(s.jobId) && identityRule(s.physicalDeviceIdentitySha256) &&
        (!expectedIdentity || *expectedIdentity == s.physicalDeviceIdentitySha256)))
    return 1;
  if (std::find(scanStates.begin(), scanStates.end(), s.state) == scanStates.end() || !statusTokenRule(s.phase))
    return 2;
  // A total of 0 sets no bound on the completed bytes: 500 of 0 passes, 500 of 400 gives 3.
  if (s.overallBasisPoints < 0 || s.overallBasisPoints > lim::maximumBasisPoints ||
      (s.phaseTotalBytes != 0 && s.phaseCompletedBytes > s.phaseTotalBytes))
    return 3;
  // An absent count passes here; rule 8 demands all four once the scan has completed.
  for (const auto& count : {s.candidateCount, s.validatedCount, s.rejectedCount, s.groupCount})
    if (count && *count < 0) return 4;
  if (s.sourceSha256 && !identityRule(*s.sourceSha256)) return 5;
  if (s.groups) {
    // The size is tested first, so an oversized list is refused before a hash set is built for it.
    if (s.groups->size() > lim::groupsPerPage || !distinctGroupIds(*s.groups)) return 6;
    for (const auto& g : *s.groups)
      if (!g.keepsItsRanges()) return 6;
  }
  const bool completed = s.state == "completed";
  if (s.groups || s.groupsTruncated) {
    // Either field on its own is refused, as is a state other than completed. The cast is sound
    // because rule 4 has already ruled out a negative count. A count of 20 with 5 groups passes,
    // since the list may be partial; a count of 3 with 5 groups gives 7.
    if (!completed || !s.groups || !s.groupsTruncated || !s.groupCount ||
        static_cast<uint64_t>(*s.groupCount) < s.groups->size())
      return 7;
  }
  if (completed && (s.overallBasisPoints != lim::maximumBasisPoints || !s.sourceSha256 || !s.candidateCount ||
                    !s.validatedCount || !s.rejectedCount || !s.groupCount))
    return 8;
  if (s.sourceWritesPerformed || s.outputMediaCreated) return 9;
  // An error code requires the failed state, but a failed status without a code passes.
  if (s.errorCode && (s.state != "failed" || !statusTokenRule(*s.errorCode))) return 10;
  return std::nullopt;
}

// Rule 3 also carries the index of the job and the rule it broke: if the third job is the first
// bad one and breaks rule 5, the fault is {3, 2, 5}.
std::optional<ScanListFault> scanListFault(const HelperPhysicalScanListResponse& list) {
  if (!schemaRule(list.schemaVersion)) return ScanListFault{1};
  if (list.jobs.size() > lim::jobsPerList) return ScanListFault{2};
  for (size_t k = 0; k < list.jobs.size(); ++k)
    if (auto rule = scanStatusBrokenRule(list.jobs[k])) return ScanListFault{3, k, *rule};
  return std::nullopt;
}

// Job and page are compared first, so an answer to another request is reported as such even when
// it also carries an error code.
std::optional<int> groupsPageBrokenRule(const HelperPhysicalGroupsRequest& request,
                                        const HelperPhysicalGroupsResponse& page) {
  if (page.jobId != request.jobId) return 1;
  if (page.page != request.page) return 2;
  if (page.groups.size() > lim::groupsPerPage || !distinctGroupIds(page.groups)) return 3;
  if (page.errorCode) return 4;
  return std::nullopt;
}

std::optional<int> scanDeletionBrokenRule(const HelperPhysicalScanJobRequest& request,
                                          const HelperScanDeletionResponse& reply) {
  if (!schemaRule(reply.schemaVersion)) return 1;
  // The job ID only has to match when a deletion is claimed; a reply with deleted false passes
  // whichever job it names.
  if (reply.deleted && reply.jobId != request.jobId) return 2;
  return std::nullopt;
}

}  // namespace helper_protocol
