// The physical scan's messages: start, status, groups pages, list, cancel, resume and delete.
// A physical scan reads a whole device read-only through the engine and reports the
// recordings it finds as groups of frames. The helper builds every status through
// HelperPhysicalScanStatusResponse::make (or one of the refusal builders); the application
// passes every reply through the acceptance checks at the end of this file before using it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/journal.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"
#include "helper-protocol/read_only_open.h"

namespace helper_protocol {

namespace scan_limits {
inline constexpr size_t groupsPerPage = 128;
// Page 0 travels in the completed status; pages 1 to 7,812 through the groups operation:
// 7,813 pages, room for 1,000,064 groups.
inline constexpr int64_t lastPage = 7812;
inline constexpr size_t jobsPerList = 64;
inline constexpr int64_t maximumBasisPoints = 10'000;
inline constexpr int64_t maximumPictureSide = 16'384;
inline constexpr int64_t maximumSliceGrid = 64;
}  // namespace scan_limits

inline constexpr std::array<std::string_view, 6> scanStates = {"preparing", "running",   "cancelling",
                                                                "cancelled", "completed", "failed"};
inline constexpr std::array<std::string_view, 3> physicalLayouts = {
    "single_validated_frame", "exactly_adjacent_validated_frames", "intervening_bytes_between_validated_frames"};
inline constexpr std::string_view refusedPhase = "refused";
inline constexpr std::string_view jobOperationRefusedCode = "job_operation_refused";
inline constexpr std::string_view deleteRefusedCode = "delete_refused";
inline constexpr std::string_view jobNotFoundCode = "job_not_found";
inline constexpr std::string_view scanBusyCode = "scan_busy";
// The phase and error code of a stored scan whose job records cannot be read: failed, and
// deletable by its owner.
inline constexpr std::string_view jobRecordsUnreadableCode = "job_records_unreadable";

struct HelperPhysicalScanStartRequest {
  // An earlier scan of the same device whose saved checkpoint the new scan continues.
  std::optional<std::string> extendScanJobId;
  int64_t schemaVersion = 1;
  std::string physicalDeviceIdentitySha256;
  uint64_t expectedSizeBytes = 0;
  uint64_t expectedLogicalSectorSizeBytes = 0;
  bool acknowledgeNoForensicImage = false;
  bool acknowledgeSourceWillBeUnmounted = false;
  // When false, a still-mounted device makes the helper refuse the start.
  bool requestUnmountIfNeeded = false;

  static HelperPhysicalScanStartRequest make(std::string physicalDeviceIdentitySha256, uint64_t expectedSizeBytes,
                                             uint64_t expectedLogicalSectorSizeBytes, bool acknowledgeNoForensicImage,
                                             bool acknowledgeSourceWillBeUnmounted, bool requestUnmountIfNeeded,
                                             std::optional<std::string> extendScanJobId = std::nullopt);
  // The extended scan's id (when present), schema, identity, geometry, then the unmount and
  // the no-image acknowledgements.
  Checked validate() const;

  friend bool operator==(const HelperPhysicalScanStartRequest&, const HelperPhysicalScanStartRequest&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalScanStartRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalScanStartRequest, N>;
    return std::tuple{field("extendScanJobId", &M::extendScanJobId),
                      field("schemaVersion", &M::schemaVersion),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("expectedSizeBytes", &M::expectedSizeBytes),
                      field("expectedLogicalSectorSizeBytes", &M::expectedLogicalSectorSizeBytes),
                      field("acknowledgeNoForensicImage", &M::acknowledgeNoForensicImage),
                      field("acknowledgeSourceWillBeUnmounted", &M::acknowledgeSourceWillBeUnmounted),
                      field("requestUnmountIfNeeded", &M::requestUnmountIfNeeded)};
  }
};

// The request of status, cancel, resume, delete and the scan's extraction list.
struct HelperPhysicalScanJobRequest {
  int64_t schemaVersion = 1;
  std::string jobId;

  static HelperPhysicalScanJobRequest make(std::string jobId) { return {1, std::move(jobId)}; }
  // Schema rule, then job id rule.
  Checked validate() const;

  friend bool operator==(const HelperPhysicalScanJobRequest&, const HelperPhysicalScanJobRequest&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalScanJobRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalScanJobRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("jobId", &M::jobId)};
  }
};

// One recording group the scan found: a hypothesis drawn from the device's bytes, not a
// proven recording.
struct HelperPhysicalScanGroupSummary {
  int64_t groupId = 0;
  bool hypothesisOnly = true;
  int64_t width = 0;
  int64_t height = 0;
  int64_t sliceColumns = 0;
  int64_t sliceRows = 0;
  int64_t frameCount = 0;
  uint64_t startOffset = 0;
  uint64_t endOffsetExclusive = 0;
  uint64_t totalValidatedFrameBytes = 0;
  uint64_t interveningBytes = 0;
  uint64_t largestInterFrameGapBytes = 0;
  std::string physicalLayout;
  std::optional<double> sensorFramesPerSecond;

  // Group id from 1, a hypothesis, picture sides 1–16,384, slice grid 1–64 each way, at least
  // one frame, end after start, validated bytes not 0 and within the span, a known layout.
  bool keepsItsRanges() const;

  friend bool operator==(const HelperPhysicalScanGroupSummary&, const HelperPhysicalScanGroupSummary&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalScanGroupSummary";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalScanGroupSummary, N>;
    return std::tuple{field("groupId", &M::groupId),
                      field("hypothesisOnly", &M::hypothesisOnly),
                      field("width", &M::width),
                      field("height", &M::height),
                      field("sliceColumns", &M::sliceColumns),
                      field("sliceRows", &M::sliceRows),
                      field("frameCount", &M::frameCount),
                      field("startOffset", &M::startOffset),
                      field("endOffsetExclusive", &M::endOffsetExclusive),
                      field("totalValidatedFrameBytes", &M::totalValidatedFrameBytes),
                      field("interveningBytes", &M::interveningBytes),
                      field("largestInterFrameGapBytes", &M::largestInterFrameGapBytes),
                      field("physicalLayout", &M::physicalLayout),
                      field("sensorFramesPerSecond", &M::sensorFramesPerSecond)};
  }
};

// The groups request carries no schemaVersion.
struct HelperPhysicalGroupsRequest {
  std::string jobId;
  int64_t page = 0;

  // Job id rule, then page 0 to 7,812 (taken as unsigned, so a negative page fails).
  Checked validate() const;

  friend bool operator==(const HelperPhysicalGroupsRequest&, const HelperPhysicalGroupsRequest&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalGroupsRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalGroupsRequest, N>;
    return std::tuple{field("jobId", &M::jobId), field("page", &M::page)};
  }
};

struct HelperPhysicalGroupsResponse {
  std::string jobId;
  int64_t page = 0;
  std::vector<HelperPhysicalScanGroupSummary> groups;
  std::optional<std::string> errorCode;  // never set by the helper

  friend bool operator==(const HelperPhysicalGroupsResponse&, const HelperPhysicalGroupsResponse&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalGroupsResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalGroupsResponse, N>;
    return std::tuple{field("jobId", &M::jobId), field("page", &M::page), field("groups", &M::groups),
                      field("errorCode", &M::errorCode)};
  }
};

struct HelperPhysicalScanStatusResponse {
  std::optional<std::vector<HelperDiagnosticEvent>> diagnosticEvents;  // the journal's recent events
  int64_t schemaVersion = 1;
  std::optional<double> createdAtUnixSeconds;
  std::string jobId;
  std::string physicalDeviceIdentitySha256;
  std::string state;
  std::string phase;
  int64_t overallBasisPoints = 0;
  uint64_t phaseCompletedBytes = 0;
  uint64_t phaseTotalBytes = 0;  // 0 when not known
  std::optional<int64_t> candidateCount;
  std::optional<int64_t> validatedCount;
  std::optional<int64_t> rejectedCount;
  std::optional<int64_t> groupCount;
  std::optional<std::string> sourceSha256;
  std::optional<std::vector<HelperPhysicalScanGroupSummary>> groups;  // page 0, completed scans only
  std::optional<bool> groupsTruncated;
  bool checkpointRetained = false;
  bool resumable = false;
  bool sourceWritesPerformed = false;
  bool outputMediaCreated = false;
  std::optional<std::string> errorCode;
  std::optional<HelperReadStability> readStability;

  // The only way the helper builds a status: takes every value from `values` but writes
  // schemaVersion 1 and both write flags false, and keeps readStability only when it is valid.
  static HelperPhysicalScanStatusResponse make(HelperPhysicalScanStatusResponse values);
  // A start that failed at any step: the zero job id, the request's identity (64 "0" when the
  // request could not be decoded), "failed", "refused", everything else empty, and `errorCode`.
  static HelperPhysicalScanStatusResponse refusedStart(std::optional<std::string> requestIdentity,
                                                       std::string errorCode);
  // A status, cancel or resume that failed: the request's job id (the zero id when it could
  // not be decoded), the zero identity, "job_operation_refused".
  static HelperPhysicalScanStatusResponse refusedJobOperation(std::optional<std::string> requestJobId);

  friend bool operator==(const HelperPhysicalScanStatusResponse&, const HelperPhysicalScanStatusResponse&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalScanStatusResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalScanStatusResponse, N>;
    return std::tuple{field("diagnosticEvents", &M::diagnosticEvents),
                      field("schemaVersion", &M::schemaVersion),
                      field("createdAtUnixSeconds", &M::createdAtUnixSeconds),
                      field("jobId", &M::jobId),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("state", &M::state),
                      field("phase", &M::phase),
                      field("overallBasisPoints", &M::overallBasisPoints),
                      field("phaseCompletedBytes", &M::phaseCompletedBytes),
                      field("phaseTotalBytes", &M::phaseTotalBytes),
                      field("candidateCount", &M::candidateCount),
                      field("validatedCount", &M::validatedCount),
                      field("rejectedCount", &M::rejectedCount),
                      field("groupCount", &M::groupCount),
                      field("sourceSha256", &M::sourceSha256),
                      field("groups", &M::groups),
                      field("groupsTruncated", &M::groupsTruncated),
                      field("checkpointRetained", &M::checkpointRetained),
                      field("resumable", &M::resumable),
                      field("sourceWritesPerformed", &M::sourceWritesPerformed),
                      field("outputMediaCreated", &M::outputMediaCreated),
                      field("errorCode", &M::errorCode),
                      field("readStability", &M::readStability)};
  }
};

struct HelperPhysicalScanListResponse {
  int64_t schemaVersion = 1;
  std::vector<HelperPhysicalScanStatusResponse> jobs;

  // Schema 1 and a copy of each status without its journal events, groups and truncation flag.
  static HelperPhysicalScanListResponse make(std::vector<HelperPhysicalScanStatusResponse> statuses);

  friend bool operator==(const HelperPhysicalScanListResponse&, const HelperPhysicalScanListResponse&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalScanListResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalScanListResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("jobs", &M::jobs)};
  }
};

struct HelperScanDeletionResponse {
  int64_t schemaVersion = 1;
  std::string jobId;  // empty when the request could not be read or failed its rules
  bool deleted = false;
  std::optional<uint64_t> freedBytes;  // only when deleted
  // "delete_refused", "job_not_found" or "scan_busy"; absent on success.
  std::optional<std::string> errorCode;

  static HelperScanDeletionResponse make(std::string jobId, bool deleted, std::optional<uint64_t> freedBytes,
                                         std::optional<std::string> errorCode) {
    return {1, std::move(jobId), deleted, freedBytes, std::move(errorCode)};
  }

  friend bool operator==(const HelperScanDeletionResponse&, const HelperScanDeletionResponse&) = default;
  static constexpr std::string_view messageName = "HelperScanDeletionResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperScanDeletionResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("jobId", &M::jobId),
                      field("deleted", &M::deleted), field("freedBytes", &M::freedBytes),
                      field("errorCode", &M::errorCode)};
  }
};

// The number of group pages of a completed scan with `groupCount` groups, ceil(groupCount /
// 128), and the number the application loads: at most 7,813 (page 0 and pages 1 to 7,812).
int64_t scanGroupPageCount(int64_t groupCount);
int64_t scanGroupPagesToLoad(int64_t groupCount);

// The application's acceptance of a status reply: nothing when it may be used, else the
// number (1–10) of the first consistency rule it breaks:
//   1 schema, job id, identity (equal to `expectedIdentity` when the application knows it)
//   2 state one of six, phase a token
//   3 basis points 0–10,000; completed bytes within a known total
//   4 counts not negative
//   5 source digest 64 lower-case hex digits
//   6 at most 128 groups, distinct ids, each keeping its ranges
//   7 groups and truncation flag only when completed, with a group count not below the groups
//   8 completed: 10,000 basis points, source digest and all four counts
//   9 no source writes, no output media
//  10 error code only when failed, and a token
std::optional<int> scanStatusBrokenRule(const HelperPhysicalScanStatusResponse& status,
                                        std::optional<std::string_view> expectedIdentity = std::nullopt);

// A list reply's first fault: rule 1 schema, rule 2 at most 64 jobs, rule 3 a job that breaks
// status rule `jobRule` (the job's index in `job`).
struct ScanListFault {
  int rule = 0;
  size_t job = 0;
  int jobRule = 0;
  friend bool operator==(const ScanListFault&, const ScanListFault&) = default;
};
std::optional<ScanListFault> scanListFault(const HelperPhysicalScanListResponse& list);

// A groups page's first broken rule: 1 the job id echoes the request's, 2 the page echoes it,
// 3 at most 128 groups with distinct ids, 4 no error code.
std::optional<int> groupsPageBrokenRule(const HelperPhysicalGroupsRequest& request,
                                        const HelperPhysicalGroupsResponse& page);

// A deletion reply's first broken rule: 1 schema 1, 2 a reply that says the scan was deleted
// names the requested job. A refusal (deleted false) may carry an empty job id: the helper
// answers so when it could not read the request.
std::optional<int> scanDeletionBrokenRule(const HelperPhysicalScanJobRequest& request,
                                          const HelperScanDeletionResponse& reply);

}  // namespace helper_protocol
