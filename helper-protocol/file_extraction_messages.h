// The messages of file extractions and carved extractions. After a catalog or a carve of a
// disk has completed, the application has chosen files (by their ids in the catalog) or
// carved files (by their ids in the carve report) copied off the disk, or frames sampled from
// them, into a folder the helper then hands to the caller. Both kinds share one status reply
// and one status request; nothing in a status tells them apart. The helper builds every
// status through HelperFileExtractionStatusResponse::make or one of the refusal builders; the
// application passes every reply through fileExtractionStatusBrokenRule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"

namespace helper_protocol {

inline constexpr std::string_view fileExtractionRefusedCode = "file_extraction_refused";
inline constexpr std::string_view carveExtractionRefusedCode = "carve_extraction_refused";
inline constexpr std::string_view fileExtractionStatusRefusedCode = "file_extraction_status_refused";
inline constexpr std::string_view fileExtractionNotFoundCode = "file_extraction_not_found";

struct HelperFileExtractionStartRequest {
  static constexpr int64_t maximumFileIds = 4096;
  static constexpr int64_t maximumSampleFrames = 9;
  // Ids are below this: a catalog numbers at most 2,000,000 files.
  static constexpr int64_t fileIdLimit = 2'000'000;

  int64_t schemaVersion = 1;
  std::string catalogId;
  std::vector<int64_t> fileIds;
  bool acknowledgeSourceWillRemainUnmounted = false;
  // When present, this many frames are sampled from each named file instead of copying it.
  std::optional<int64_t> sampleFrames;

  static HelperFileExtractionStartRequest make(std::string catalogId, std::vector<int64_t> fileIds,
                                               bool acknowledgeSourceWillRemainUnmounted,
                                               std::optional<int64_t> sampleFrames);
  // Schema; acknowledgement; 1 to 4,096 ids; every id below 2,000,000 (taken as unsigned, so
  // a negative id fails); no id twice; sampleFrames absent or 1–9 (unsigned); then the job id
  // rule on catalogId.
  Checked validate() const;

  friend bool operator==(const HelperFileExtractionStartRequest&, const HelperFileExtractionStartRequest&) = default;
  static constexpr std::string_view messageName = "HelperFileExtractionStartRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileExtractionStartRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("catalogId", &M::catalogId),
                      field("fileIds", &M::fileIds),
                      field("acknowledgeSourceWillRemainUnmounted", &M::acknowledgeSourceWillRemainUnmounted),
                      field("sampleFrames", &M::sampleFrames)};
  }
};

struct HelperCarveExtractionStartRequest {
  // Ids are below this: a carve report numbers at most 200,000 carved files.
  static constexpr int64_t carveIdLimit = 200'000;

  int64_t schemaVersion = 1;
  std::string carveJobId;
  std::vector<int64_t> carveIds;
  bool acknowledgeSourceWillRemainUnmounted = false;
  std::optional<int64_t> sampleFrames;

  static HelperCarveExtractionStartRequest make(std::string carveJobId, std::vector<int64_t> carveIds,
                                                bool acknowledgeSourceWillRemainUnmounted,
                                                std::optional<int64_t> sampleFrames);
  // As the file request, with ids below 200,000 and the job id rule on carveJobId.
  Checked validate() const;

  friend bool operator==(const HelperCarveExtractionStartRequest&,
                         const HelperCarveExtractionStartRequest&) = default;
  static constexpr std::string_view messageName = "HelperCarveExtractionStartRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperCarveExtractionStartRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("carveJobId", &M::carveJobId),
                      field("carveIds", &M::carveIds),
                      field("acknowledgeSourceWillRemainUnmounted", &M::acknowledgeSourceWillRemainUnmounted),
                      field("sampleFrames", &M::sampleFrames)};
  }
};

// The request of both status operations; a carved extraction's status names its carve job id
// as the catalogId.
struct HelperFileExtractionJobRequest {
  int64_t schemaVersion = 1;
  std::string catalogId;
  std::string extractionId;

  static HelperFileExtractionJobRequest make(std::string catalogId, std::string extractionId) {
    return {1, std::move(catalogId), std::move(extractionId)};
  }
  // Schema, then the job id rule on catalogId, then on extractionId.
  Checked validate() const;

  friend bool operator==(const HelperFileExtractionJobRequest&, const HelperFileExtractionJobRequest&) = default;
  static constexpr std::string_view messageName = "HelperFileExtractionJobRequest";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileExtractionJobRequest, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("catalogId", &M::catalogId),
                      field("extractionId", &M::extractionId)};
  }
};

struct HelperFileExtractionStatusResponse {
  int64_t schemaVersion = 1;
  std::string catalogId;
  std::string extractionId;
  std::string state;
  std::string phase;
  int64_t requestedCount = 0;
  // From the engine's batch report, set once when the job completes.
  int64_t extractedCount = 0;
  int64_t passedValidationCount = 0;
  int64_t failureCount = 0;
  std::optional<std::string> artifactDirectory;  // exactly when artifactReady
  bool artifactReady = false;
  bool sourceWritesPerformed = false;
  std::optional<std::string> errorCode;  // only when failed

  // The only way the helper builds a status: every value from `values`, but schemaVersion 1
  // and sourceWritesPerformed false.
  static HelperFileExtractionStatusResponse make(HelperFileExtractionStatusResponse values);
  // A refused start, whatever the cause: the request's catalog (or carve job) id (the zero id
  // when it did not decode), the zero extraction id, "failed", "refused", the number of ids of
  // the decoded request (0 when it did not decode), and "file_extraction_refused" or
  // "carve_extraction_refused".
  static HelperFileExtractionStatusResponse refusedFileStart(std::optional<std::string> catalogId,
                                                             int64_t requestedCount);
  static HelperFileExtractionStatusResponse refusedCarveStart(std::optional<std::string> carveJobId,
                                                              int64_t requestedCount);
  // A status request that did not decode or broke its rules: the request's two ids (the zero
  // id for each it lacks), "failed", "refused", zero counts, "file_extraction_status_refused".
  static HelperFileExtractionStatusResponse refusedStatus(std::optional<std::string> catalogId,
                                                          std::optional<std::string> extractionId);
  // A valid status request for no extraction of the caller with that catalog id: the same
  // with the phase "not_found" and "file_extraction_not_found".
  static HelperFileExtractionStatusResponse notFound(std::string catalogId, std::string extractionId);

  friend bool operator==(const HelperFileExtractionStatusResponse&,
                         const HelperFileExtractionStatusResponse&) = default;
  static constexpr std::string_view messageName = "HelperFileExtractionStatusResponse";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperFileExtractionStatusResponse, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("catalogId", &M::catalogId),
                      field("extractionId", &M::extractionId),
                      field("state", &M::state),
                      field("phase", &M::phase),
                      field("requestedCount", &M::requestedCount),
                      field("extractedCount", &M::extractedCount),
                      field("passedValidationCount", &M::passedValidationCount),
                      field("failureCount", &M::failureCount),
                      field("artifactDirectory", &M::artifactDirectory),
                      field("artifactReady", &M::artifactReady),
                      field("sourceWritesPerformed", &M::sourceWritesPerformed),
                      field("errorCode", &M::errorCode)};
  }
};

// The application's acceptance of an extraction status (the reply of all four operations):
// nothing when it may be used, else the number (1–9) of the first rule it breaks:
//   1 schema                      2 both ids job ids            3 state one of four
//   4 phase a token
//   5 requested and extracted not negative, extracted within requested, passed within
//     extracted, failures not negative
//   6 artifactDirectory only when completed and ready, and then the file-extraction folder
//     for `ownUserId` and this extraction; no directory, not ready
//   7 errorCode only when failed, and a token
//   8 no source writes
//   9 catalogId equal to `expectedCatalogId` (the start's catalogId or carveJobId, or the
//     status request's catalogId)
std::optional<int> fileExtractionStatusBrokenRule(const HelperFileExtractionStatusResponse& status,
                                                  uint32_t ownUserId, std::string_view expectedCatalogId);

}  // namespace helper_protocol
