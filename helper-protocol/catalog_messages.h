// The file catalog's messages: start, status and list. A file catalog is the helper's read-only
// pass over the file systems of a whole device; the engine writes the catalog document
// "catalog.json" and the helper hands it to the calling user. The helper builds every status
// through HelperFileCatalogStatusResponse::make or one of the refusal builders; the
// application passes every reply through catalogStatusBrokenRule (and a list through
// catalogListFault) before using any of it.
//
// What the file jobs share (catalogs, carves, file extractions) lives here too: their four
// states, the not-found phase, and the shape of a list reply's fault.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"
#include "helper-protocol/read_only_open.h"
#include "helper-protocol/scan_messages.h"

namespace helper_protocol {

// The states of catalogs, carves and file extractions; "refused" and "not_found" are phases
// of the handlers' refusal replies, which describe no job and carry the state "failed".
inline constexpr std::array<std::string_view, 4> fileJobStates = {"preparing", "running", "completed", "failed"};
inline constexpr std::string_view notFoundPhase = "not_found";
// Whether `state` is one of the four.
bool isFileJobState(std::string_view state);

// A list reply's first fault (rule 1 schema, 2 too many entries, 3 an entry breaking status
// rule `jobRule`); one shape for every list of jobs.
using JobListFault = ScanListFault;

inline constexpr std::string_view catalogStatusRefusedCode = "catalog_status_refused";
inline constexpr std::string_view catalogNotFoundCode = "catalog_not_found";

struct HelperFileCatalogStartRequest {
  int64_t schemaVersion = 1;
  std::string physicalDeviceIdentitySha256;
  uint64_t expectedSizeBytes = 0;
  uint64_t expectedLogicalSectorSizeBytes = 0;
  bool acknowledgeSourceWillBeUnmounted = false;
  // Not tested: when false, a still-mounted device makes the helper refuse the start.
  bool requestUnmountIfNeeded = false;

  static HelperFileCatalogStartRequest make(std::string physicalDeviceIdentitySha256, uint64_t expectedSizeBytes,
                                            uint64_t expectedLogicalSectorSizeBytes,
                                            bool acknowledgeSourceWillBeUnmounted, bool requestUnmountIfNeeded);
  // Schema, identity, geometry (size not 0, sector a power of two of at least 512, size a
  // multiple of it), then the unmount acknowledgement.
  Checked validate() const;
  // The physical scan start the helper prepares the device with: no extended scan, the
  // no-forensic-image acknowledgement given, the geometry and both flags copied.
  HelperPhysicalScanStartRequest deviceRequest() const;

  friend bool operator==(const HelperFileCatalogStartRequest&, const HelperFileCatalogStartRequest&) = default;
  static constexpr std::string_view messageName = "HelperFileCatalogStartRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCatalogStartRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("expectedSizeBytes", &M::expectedSizeBytes),
                      field("expectedLogicalSectorSizeBytes", &M::expectedLogicalSectorSizeBytes),
                      field("acknowledgeSourceWillBeUnmounted", &M::acknowledgeSourceWillBeUnmounted),
                      field("requestUnmountIfNeeded", &M::requestUnmountIfNeeded)};
  }
};

struct HelperFileCatalogJobRequest {
  int64_t schemaVersion = 1;
  std::string catalogId;

  static HelperFileCatalogJobRequest make(std::string catalogId) { return {1, std::move(catalogId)}; }
  // Schema, then the job id rule.
  Checked validate() const;

  friend bool operator==(const HelperFileCatalogJobRequest&, const HelperFileCatalogJobRequest&) = default;
  static constexpr std::string_view messageName = "HelperFileCatalogJobRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCatalogJobRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("catalogId", &M::catalogId)};
  }
};

struct HelperFileCatalogStatusResponse {
  int64_t schemaVersion = 1;
  std::string catalogId;
  std::string physicalDeviceIdentitySha256;
  std::string state;
  std::string phase;
  // The catalog document's summary, all ten together once the catalog has completed.
  std::optional<int64_t> filesTotal;
  std::optional<int64_t> activeFiles;
  std::optional<int64_t> deletedFileHypotheses;
  std::optional<int64_t> extractableFiles;
  std::optional<int64_t> videoFiles;
  std::optional<int64_t> imageFiles;
  std::optional<int64_t> audioFiles;
  std::optional<int64_t> documentFiles;
  std::optional<int64_t> otherFiles;
  std::optional<uint64_t> totalExtractableBytes;
  std::optional<std::string> catalogPath;  // exactly when artifactReady
  bool artifactReady = false;
  bool sourceWritesPerformed = false;
  std::optional<std::string> errorCode;  // only when failed
  std::optional<HelperReadStability> readStability;

  // The only way the helper builds a status: every value from `values`, but schemaVersion 1,
  // sourceWritesPerformed false, and readStability kept only when it is valid. Decoding keeps
  // whatever readStability the reply carries.
  static HelperFileCatalogStatusResponse make(HelperFileCatalogStatusResponse values);
  // A start that failed at any step: the zero id, the request's identity (64 "0" when it did
  // not decode), "failed", "refused", nothing optional but `errorCode`.
  static HelperFileCatalogStatusResponse refusedStart(std::optional<std::string> requestIdentity,
                                                      std::string errorCode);
  // A status request that did not decode or broke its rules: the id asked for (the zero id
  // when it did not decode), the zero identity, "failed", "refused", "catalog_status_refused".
  static HelperFileCatalogStatusResponse refusedStatus(std::optional<std::string> requestCatalogId);
  // A valid status request for a catalog the caller does not have: the same with the phase
  // "not_found" and "catalog_not_found".
  static HelperFileCatalogStatusResponse notFound(std::string requestCatalogId);

  friend bool operator==(const HelperFileCatalogStatusResponse&, const HelperFileCatalogStatusResponse&) = default;
  static constexpr std::string_view messageName = "HelperFileCatalogStatusResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCatalogStatusResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("catalogId", &M::catalogId),
                      field("physicalDeviceIdentitySha256", &M::physicalDeviceIdentitySha256),
                      field("state", &M::state),
                      field("phase", &M::phase),
                      field("filesTotal", &M::filesTotal),
                      field("activeFiles", &M::activeFiles),
                      field("deletedFileHypotheses", &M::deletedFileHypotheses),
                      field("extractableFiles", &M::extractableFiles),
                      field("videoFiles", &M::videoFiles),
                      field("imageFiles", &M::imageFiles),
                      field("audioFiles", &M::audioFiles),
                      field("documentFiles", &M::documentFiles),
                      field("otherFiles", &M::otherFiles),
                      field("totalExtractableBytes", &M::totalExtractableBytes),
                      field("catalogPath", &M::catalogPath),
                      field("artifactReady", &M::artifactReady),
                      field("sourceWritesPerformed", &M::sourceWritesPerformed),
                      field("errorCode", &M::errorCode),
                      field("readStability", &M::readStability)};
  }
};

struct HelperFileCatalogListResponse {
  int64_t schemaVersion = 1;
  std::vector<HelperFileCatalogStatusResponse> catalogs;  // at most 64, highest id first

  static HelperFileCatalogListResponse make(std::vector<HelperFileCatalogStatusResponse> catalogs) {
    return {1, std::move(catalogs)};
  }

  friend bool operator==(const HelperFileCatalogListResponse&, const HelperFileCatalogListResponse&) = default;
  static constexpr std::string_view messageName = "HelperFileCatalogListResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileCatalogListResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("catalogs", &M::catalogs)};
  }
};

// The application's acceptance of a catalog status: nothing when it may be used, else the
// number (1–7) of the first rule it breaks:
//   1 schema, job id, identity (equal to `startIdentity` in the reply to a start)
//   2 state one of four, phase a token
//   3 the nine file counts not negative
//   4 catalogPath only when completed and ready, and then the catalog's canonical path for
//     `ownUserId`; artifactReady requires catalogPath
//   5 completed: ready, with catalogPath and filesTotal
//   6 errorCode only when failed, and a token
//   7 no source writes
std::optional<int> catalogStatusBrokenRule(const HelperFileCatalogStatusResponse& status, uint32_t ownUserId,
                                           std::optional<std::string_view> startIdentity = std::nullopt);

// The code the client reports for an accepted reply to a start that refused it: the
// errorCode of a "failed" status; nothing for any other reply.
std::optional<std::string> catalogStartRefusal(const HelperFileCatalogStatusResponse& status);

// A list reply: schema 1, at most 64 catalogs, each passing catalogStatusBrokenRule.
std::optional<JobListFault> catalogListFault(const HelperFileCatalogListResponse& list, uint32_t ownUserId);

}  // namespace helper_protocol
