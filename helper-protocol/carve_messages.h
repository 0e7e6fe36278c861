// The file carve's messages: start, status and list. A carve is the helper's whole-disk pass
// that finds files by their content signatures when their names are gone; the engine writes
// the carve report "carve.json" and the helper hands it to the calling user. The helper builds
// every status through HelperFileCarveStatusResponse::make or one of the refusal builders; the
// application passes every reply through carveStatusBrokenRule (a list through
// carveListFault). A refused start passes those rules: the application sees a failed carve
// with its code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"
#include "helper-protocol/scan_messages.h"

namespace helper_protocol {

inline constexpr std::string_view carveStatusRefusedCode = "carve_status_refused";
inline constexpr std::string_view carveNotFoundCode = "carve_not_found";

struct HelperFileCarveStartRequest {
  int64_t schemaVersion = 1;
  std::string physicalDeviceIdentitySha256;
  uint64_t expectedSizeBytes = 0;
  uint64_t expectedLogicalSectorSizeBytes = 0;
  // A completed catalog of the caller, whose catalogued files mark the carved files that
  // start where a known directory entry points.
  std::optional<std::string> catalogId;
  bool acknowledgeSourceWillBeUnmounted = false;
  bool requestUnmountIfNeeded = false;  // not tested

  static HelperFileCarveStartRequest make(std::string physicalDeviceIdentitySha256, uint64_t expectedSizeBytes,
                                          uint64_t expectedLogicalSectorSizeBytes, std::optional<std::string> catalogId,
                                          bool acknowledgeSourceWillBeUnmounted, bool requestUnmountIfNeeded);
  // Schema, identity, geometry, the unmount acknowledgement, then the job id rule on a
  // catalogId that is present.
  Checked validate() const;
  // The physical scan start the helper prepares the disk with: both acknowledgements given,
  // the geometry and requestUnmountIfNeeded copied.
  HelperPhysicalScanStartRequest deviceRequest() const;

  friend bool operator==(const HelperFileCarveStartRequest&, const HelperFileCarveStartRequest&) = default;
  static constexpr std::string_view messageName = "HelperFileCarveStartRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCarveStartRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("expectedSizeBytes", &M::expectedSizeBytes),
                      field("expectedLogicalSectorSizeBytes", &M::expectedLogicalSectorSizeBytes),
                      field("catalogId", &M::catalogId),
                      field("acknowledgeSourceWillBeUnmounted", &M::acknowledgeSourceWillBeUnmounted),
                      field("requestUnmountIfNeeded", &M::requestUnmountIfNeeded)};
  }
};

struct HelperFileCarveJobRequest {
  int64_t schemaVersion = 1;
  std::string carveId;

  static HelperFileCarveJobRequest make(std::string carveId) { return {1, std::move(carveId)}; }
  // Schema, then the job id rule.
  Checked validate() const;

  friend bool operator==(const HelperFileCarveJobRequest&, const HelperFileCarveJobRequest&) = default;
  static constexpr std::string_view messageName = "HelperFileCarveJobRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCarveJobRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("carveId", &M::carveId)};
  }
};

struct HelperFileCarveStatusResponse {
  int64_t schemaVersion = 1;
  std::string carveId;
  std::string physicalDeviceIdentitySha256;
  std::string state;
  std::string phase;
  int64_t overallBasisPoints = 0;  // 0 to 10,000
  uint64_t phaseCompletedBytes = 0;
  uint64_t phaseTotalBytes = 0;
  std::optional<int64_t> hits;
  // The carve report's summary, once it exists.
  std::optional<int64_t> completeFiles;
  std::optional<int64_t> videoFiles;
  std::optional<int64_t> imageFiles;
  std::optional<int64_t> audioFiles;
  std::optional<int64_t> documentFiles;
  std::optional<int64_t> directoryEntryKnown;
  std::optional<std::string> reportPath;  // exactly when artifactReady
  bool artifactReady = false;
  bool sourceWritesPerformed = false;
  std::optional<std::string> errorCode;  // only when failed

  // The only way the helper builds a status: every value from `values`, but schemaVersion 1
  // and sourceWritesPerformed false.
  static HelperFileCarveStatusResponse make(HelperFileCarveStatusResponse values);
  // A start that failed at any step: the zero id, the request's identity (64 "0" when it did
  // not decode), "failed", "refused", zero progress, nothing optional but `errorCode` (the
  // helper's start-failure code).
  static HelperFileCarveStatusResponse refusedStart(std::optional<std::string> requestIdentity,
                                                    std::string errorCode);
  // A status request that did not decode or broke its rules: the id asked for (the zero id
  // when it did not decode), the zero identity, "failed", "refused", "carve_status_refused".
  static HelperFileCarveStatusResponse refusedStatus(std::optional<std::string> requestCarveId);
  // A valid status request for no carve of the caller (another user's included): the same
  // with the phase "not_found" and "carve_not_found".
  static HelperFileCarveStatusResponse notFound(std::string requestCarveId);

  friend bool operator==(const HelperFileCarveStatusResponse&, const HelperFileCarveStatusResponse&) = default;
  static constexpr std::string_view messageName = "HelperFileCarveStatusResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCarveStatusResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("carveId", &M::carveId),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("state", &M::state),
                      field("phase", &M::phase),
                      field("overallBasisPoints", &M::overallBasisPoints),
                      field("phaseCompletedBytes", &M::phaseCompletedBytes),
                      field("phaseTotalBytes", &M::phaseTotalBytes),
                      field("hits", &M::hits),
                      field("completeFiles", &M::completeFiles),
                      field("videoFiles", &M::videoFiles),
                      field("imageFiles", &M::imageFiles),
                      field("audioFiles", &M::audioFiles),
                      field("documentFiles", &M::documentFiles),
                      field("directoryEntryKnown", &M::directoryEntryKnown),
                      field("reportPath", &M::reportPath),
                      field("artifactReady", &M::artifactReady),
                      field("sourceWritesPerformed", &M::sourceWritesPerformed),
                      field("errorCode", &M::errorCode)};
  }
};

struct HelperFileCarveListResponse {
  int64_t schemaVersion = 1;
  std::vector<HelperFileCarveStatusResponse> carves;  // at most 64, highest id first

  static HelperFileCarveListResponse make(std::vector<HelperFileCarveStatusResponse> carves) {
    return {1, std::move(carves)};
  }

  friend bool operator==(const HelperFileCarveListResponse&, const HelperFileCarveListResponse&) = default;
  static constexpr std::string_view messageName = "HelperFileCarveListResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCarveListResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("carves", &M::carves)};
  }
};

// The application's acceptance of a carve status: nothing when it may be used, else the
// number (1–13) of the first rule it breaks:
//   1 schema                      2 job id                      3 identity (zeros pass)
//   4 state one of four           5 phase a token               6 basis points 0–10,000
//   7 total 0 or not below the completed bytes
//   8 the seven counts absent or not negative
//   9 reportPath only when completed and ready, and then the carve report's canonical path for
//     `ownUserId`; no reportPath, not ready
//  10 errorCode only when failed, and a token
//  11 no source writes            12 completed: hits and ready
//  13 the identity of `startIdentity` in the reply to a start
std::optional<int> carveStatusBrokenRule(const HelperFileCarveStatusResponse& status, uint32_t ownUserId,
                                         std::optional<std::string_view> startIdentity = std::nullopt);

// A list reply: schema 1, at most 64 carves, each passing rules 1–12.
std::optional<JobListFault> carveListFault(const HelperFileCarveListResponse& list, uint32_t ownUserId);

}  // namespace helper_protocol
