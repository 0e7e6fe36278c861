// The physical extraction's messages: start, status, cancel, list and discard. An extraction
// copies the validated frames of one group a completed scan found into a frame pack, an
// evidence artifact, in one of three forms: the whole group, 1–9 preview samples, or a range
// of frames [first, end). The helper builds every status through
// HelperPhysicalExtractionStatusResponse::make or a refusal builder; the application passes
// every reply through checkExtractionStatus and the list and discard checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/journal.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/source_verification.h"

namespace helper_protocol {

namespace extraction_limits {
inline constexpr int64_t maximumGroupId = 1'000'000;
inline constexpr int64_t maximumPreviewSamples = 9;
inline constexpr int64_t maximumRangeFrames = 100'000;
inline constexpr size_t extractionsPerList = 64;
// A samples extraction of a larger group may write at most this much.
inline constexpr uint64_t maximumPreviewOutputBytes = 268'435'456;
}  // namespace extraction_limits

inline constexpr std::string_view extractionRefusedState = "refused";
inline constexpr std::string_view automaticPreviewSessionLostCode = "automatic_preview_session_lost";
inline constexpr std::string_view extractionStatusRefusedCode = "extraction_status_refused";
inline constexpr std::string_view extractionNotFoundCode = "extraction_not_found";
inline constexpr std::string_view extractionRunningCode = "extraction_running";
inline constexpr std::string_view discardRefusedCode = "discard_refused";
inline constexpr std::string_view helperRestartedCode = "helper_restarted";

struct HelperPhysicalExtractionStartRequest {
  int64_t schemaVersion = 1;
  std::string scanJobId;
  int64_t groupId = 0;
  std::optional<int64_t> previewSamples;           // samples form
  std::optional<std::vector<int64_t>> frameRange;  // range form: [first, end)
  // Only while the scan's source-attachment lease holds; samples form only.
  std::optional<bool> sameSessionOnly;
  bool acknowledgeEvidenceArtifactIsNotPlayable = false;
  bool acknowledgeSourceWillRemainUnmounted = false;

  static HelperPhysicalExtractionStartRequest make(std::string scanJobId, int64_t groupId,
                                                   std::optional<int64_t> previewSamples,
                                                   std::optional<std::vector<int64_t>> frameRange,
                                                   std::optional<bool> sameSessionOnly,
                                                   bool acknowledgeEvidenceArtifactIsNotPlayable,
                                                   bool acknowledgeSourceWillRemainUnmounted);
  // Scan id, samples 1–9, schema, group 1–1,000,000, same-session only with samples, the two
  // acknowledgements, then the range: two elements, 0 ≤ first < end, no samples, at most
  // 100,000 frames. Neither samples nor range asks for the whole group and is valid.
  Checked validate() const;

  friend bool operator==(const HelperPhysicalExtractionStartRequest&,
                         const HelperPhysicalExtractionStartRequest&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalExtractionStartRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalExtractionStartRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("scanJobId", &M::scanJobId),
                      field("groupId", &M::groupId),
                      field("previewSamples", &M::previewSamples),
                      field("frameRange", &M::frameRange),
                      field("sameSessionOnly", &M::sameSessionOnly),
                      field("acknowledgeEvidenceArtifactIsNotPlayable", &M::acknowledgeEvidenceArtifactIsNotPlayable),
                      field("acknowledgeSourceWillRemainUnmounted", &M::acknowledgeSourceWillRemainUnmounted)};
  }
};

struct HelperPhysicalExtractionJobRequest {
  int64_t schemaVersion = 1;
  std::string scanJobId;
  std::string extractionId;

  static HelperPhysicalExtractionJobRequest make(std::string scanJobId, std::string extractionId) {
    return {1, std::move(scanJobId), std::move(extractionId)};
  }
  // Schema, then the job id rule on both ids.
  Checked validate() const;

  friend bool operator==(const HelperPhysicalExtractionJobRequest&,
                         const HelperPhysicalExtractionJobRequest&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalExtractionJobRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalExtractionJobRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("scanJobId", &M::scanJobId),
                      field("extractionId", &M::extractionId)};
  }
};

struct HelperPhysicalExtractionStatusResponse {
  std::optional<SourceVerificationDiagnostic> sourceVerification;
  std::optional<std::vector<HelperDiagnosticEvent>> diagnosticEvents;
  int64_t schemaVersion = 1;
  std::string scanJobId;
  std::string extractionId;
  std::string physicalDeviceIdentitySha256;
  int64_t groupId = 1;
  std::optional<int64_t> previewSamples;
  std::optional<std::vector<int64_t>> frameRange;
  std::string state;
  std::string phase;
  std::optional<uint64_t> phaseCompletedUnits;
  std::optional<uint64_t> phaseTotalUnits;
  std::optional<std::string> phaseUnit;  // "bytes", "groups" or "catalogs"
  int64_t expectedFrameCount = 0;
  uint64_t expectedOutputBytes = 0;
  uint64_t outputBytes = 0;
  std::optional<std::string> outputSha256;
  int64_t width = 0;
  int64_t height = 0;
  bool artifactReady = false;
  std::optional<std::string> artifactDirectory;
  bool sourceWritesPerformed = false;
  bool playableBrawCreated = false;
  std::optional<std::string> errorCode;

  // The only way the helper builds a status: every value from `values`, but schemaVersion 1
  // and both write flags false. Only sourceVerification and diagnosticEvents are set later.
  static HelperPhysicalExtractionStatusResponse make(HelperPhysicalExtractionStatusResponse values);
  // A start that failed: the request's scan id (the zero id when it did not decode), the zero
  // extraction id and identity, group 1, "refused" twice, zero sizes, and `errorCode`.
  static HelperPhysicalExtractionStatusResponse refusedStart(std::optional<std::string> scanJobId,
                                                             std::string errorCode);
  // A status or cancel that failed: the same with the request's two ids (zero when absent).
  static HelperPhysicalExtractionStatusResponse refusedJobOperation(std::optional<std::string> scanJobId,
                                                                    std::optional<std::string> extractionId,
                                                                    std::string errorCode);

  friend bool operator==(const HelperPhysicalExtractionStatusResponse&,
                         const HelperPhysicalExtractionStatusResponse&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalExtractionStatusResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalExtractionStatusResponse, N>;
    return std::tuple{field("sourceVerification", &M::sourceVerification),
                      field("diagnosticEvents", &M::diagnosticEvents),
                      field("schemaVersion", &M::schemaVersion),
                      field("scanJobId", &M::scanJobId),
                      field("extractionId", &M::extractionId),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("groupId", &M::groupId),
                      field("previewSamples", &M::previewSamples),
                      field("frameRange", &M::frameRange),
                      field("state", &M::state),
                      field("phase", &M::phase),
                      field("phaseCompletedUnits", &M::phaseCompletedUnits),
                      field("phaseTotalUnits", &M::phaseTotalUnits),
                      field("phaseUnit", &M::phaseUnit),
                      field("expectedFrameCount", &M::expectedFrameCount),
                      field("expectedOutputBytes", &M::expectedOutputBytes),
                      field("outputBytes", &M::outputBytes),
                      field("outputSha256", &M::outputSha256),
                      field("width", &M::width),
                      field("height", &M::height),
                      field("artifactReady", &M::artifactReady),
                      field("artifactDirectory", &M::artifactDirectory),
                      field("sourceWritesPerformed", &M::sourceWritesPerformed),
                      field("playableBrawCreated", &M::playableBrawCreated),
                      field("errorCode", &M::errorCode)};
  }
};

struct HelperPhysicalExtractionListResponse {
  int64_t schemaVersion = 1;
  std::vector<HelperPhysicalExtractionStatusResponse> extractions;

  // Schema 1 and the statuses unchanged (the caller builds them without verification and
  // events, at most 64, highest extraction id first).
  static HelperPhysicalExtractionListResponse make(std::vector<HelperPhysicalExtractionStatusResponse> extractions) {
    return {1, std::move(extractions)};
  }

  friend bool operator==(const HelperPhysicalExtractionListResponse&,
                         const HelperPhysicalExtractionListResponse&) = default;
  static constexpr std::string_view messageName = "HelperPhysicalExtractionListResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalExtractionListResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("extractions", &M::extractions)};
  }
};

struct HelperExtractionDiscardResponse {
  int64_t schemaVersion = 1;
  std::string extractionId;  // empty when the request did not decode
  bool discarded = false;
  std::optional<uint64_t> freedBytes;
  std::optional<std::string> errorCode;  // "extraction_running" or "discard_refused"

  static HelperExtractionDiscardResponse make(std::string extractionId, bool discarded,
                                              std::optional<uint64_t> freedBytes,
                                              std::optional<std::string> errorCode) {
    return {1, std::move(extractionId), discarded, freedBytes, std::move(errorCode)};
  }

  friend bool operator==(const HelperExtractionDiscardResponse&, const HelperExtractionDiscardResponse&) = default;
  static constexpr std::string_view messageName = "HelperExtractionDiscardResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperExtractionDiscardResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("extractionId", &M::extractionId),
                      field("discarded", &M::discarded), field("freedBytes", &M::freedBytes),
                      field("errorCode", &M::errorCode)};
  }
};

namespace HelperRetainedExtraction {
// Whether a recorded status still describes a usable finished frame pack for `request` on the
// source `physicalIdentity` and `group`: completed and ready, the same scan, group and form,
// the group's frame count and picture size, 1 byte up to the limit (the group's validated
// bytes, lowered to 256 MiB for samples), the expected size, the whole group for a whole-group
// request, a well-formed digest, no writes and no error. `sameSessionOnly` plays no part.
bool canReuse(const HelperPhysicalExtractionStatusResponse& status,
              const HelperPhysicalExtractionStartRequest& request, std::string_view physicalIdentity,
              const HelperPhysicalScanGroupSummary& group);
}  // namespace HelperRetainedExtraction

// What the application knows when it checks a reply: its own user id, the ids it asked about
// and, for the reply to a start, the request whose fields the reply echoes.
struct ExtractionReplyExpectation {
  uint32_t ownUserId = 0;
  std::optional<std::string> scanJobId;
  std::optional<std::string> extractionId;
  std::optional<HelperPhysicalExtractionStartRequest> start;
  // Single echoes for a caller that holds no start request (the application's diagnostics):
  // the group, and the sample count and frame range, each given as "none" (the reply must
  // carry none) or as a value, or not given at all.
  std::optional<int64_t> groupId;
  std::optional<std::optional<int64_t>> previewSamples;
  std::optional<std::optional<std::vector<int64_t>>> frameRange;
};

struct ExtractionReplyVerdict {
  enum class Kind { accepted, refused, invalid };
  Kind kind = Kind::invalid;
  std::string errorCode;  // the refusal's code
  int brokenRule = 0;     // the first rule an invalid reply breaks (1–12)
  friend bool operator==(const ExtractionReplyVerdict&, const ExtractionReplyVerdict&) = default;
};

// The application's check of one extraction status: a well-formed refusal first (reported with
// its code), then the consistency rules 2–12 in order.
ExtractionReplyVerdict checkExtractionStatus(const HelperPhysicalExtractionStatusResponse& status,
                                             const ExtractionReplyExpectation& expect);

// A list reply: schema 1, at most 64 entries, each accepted with the requested scan's id.
bool extractionListAccepted(const HelperPhysicalExtractionListResponse& list, uint32_t ownUserId,
                            std::string_view scanJobId);
// A discard reply: schema 1, and either not discarded or about the id asked for.
bool extractionDiscardAccepted(const HelperExtractionDiscardResponse& reply, std::string_view extractionId);

}  // namespace helper_protocol
