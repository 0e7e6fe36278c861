// The frame validator's per-frame answer in the application's two readings
// (engine_document.h): `SdkHelperFrameResult`, the validator's own report
// (schema 7) as the application reads it when it runs the validator itself, one
// object or an array of them; and `SdkFrameValidationResult`, the engine's
// restatement of one frame check inside its SDK validation run report. The step
// names and result codes are the validator's words, kept as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/engine/engine_document.h"

namespace app {

// The schema version of the validator's report.
inline constexpr int64_t sdkHelperSchemaVersion = 7;

struct SdkHelperFrameResult {
  int64_t schemaVersion = 0;
  std::string clip;
  std::string compiledHeaderSdkVersion;
  std::string runtimeSdkVersion;
  int64_t clipFrameCount = 0;
  int64_t referenceFrame = 0;
  int64_t clipWidth = 0;
  int64_t clipHeight = 0;
  double clipFrameRate = 0;
  std::optional<std::string> failureStage;
  bool decoded = false;
  bool processed = false;
  int64_t processedWidth = 0;
  int64_t processedHeight = 0;
  std::optional<std::string> outputPpm;
  bool outputWritten = false;
  friend bool operator==(const SdkHelperFrameResult&, const SdkHelperFrameResult&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkHelperFrameResult>) {
  using R = json::declared<SdkHelperFrameResult, N>;
  return engineRecord<R>(
      "SdkHelperFrameResult", json::required("schemaVersion", &R::schemaVersion), json::required("clip", &R::clip),
      json::required("compiledHeaderSdkVersion", &R::compiledHeaderSdkVersion),
      json::required("runtimeSdkVersion", &R::runtimeSdkVersion), json::required("clipFrameCount", &R::clipFrameCount),
      json::required("referenceFrame", &R::referenceFrame), json::required("clipWidth", &R::clipWidth),
      json::required("clipHeight", &R::clipHeight), json::required("clipFrameRate", &R::clipFrameRate),
      json::optional("failureStage", &R::failureStage), json::required("decoded", &R::decoded),
      json::required("processed", &R::processed), json::required("processedWidth", &R::processedWidth),
      json::required("processedHeight", &R::processedHeight), json::optional("outputPpm", &R::outputPpm),
      json::required("outputWritten", &R::outputWritten));
}

// The batch form: one JSON array of reports, in the validator's order.
using SdkHelperFrameResults = std::vector<SdkHelperFrameResult>;

// Decodes the batch form, all or nothing: every element must decode.
common::Result<SdkHelperFrameResults> decodeSdkHelperFrameResults(json::ByteSource& bytes);
common::Result<SdkHelperFrameResults> decodeSdkHelperFrameResults(std::string_view text);

// One frame check of the SDK validation run; lists of them are keyed by
// `referenceFrame`.
struct SdkFrameValidationResult {
  int64_t schemaVersion = 0;
  std::string compiledHeaderSdkVersion;
  std::string runtimeSdkVersion;
  int64_t clipFrameCount = 0;
  int64_t referenceFrame = 0;
  uint32_t clipWidth = 0;
  uint32_t clipHeight = 0;
  double clipFrameRate = 0;
  std::string apiResult;  // "0x" and eight hexadecimal digits
  std::optional<std::string> failureStage;
  bool decoded = false;
  bool processed = false;
  uint32_t processedWidth = 0;
  uint32_t processedHeight = 0;
  uint64_t processedResourceSize = 0;
  std::string processedFnv1a64;
  bool outputWritten = false;
  int64_t processExitStatus = 0;
  int64_t id() const { return referenceFrame; }
  friend bool operator==(const SdkFrameValidationResult&, const SdkFrameValidationResult&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkFrameValidationResult>) {
  using R = json::declared<SdkFrameValidationResult, N>;
  return engineRecord<R>(
      "SdkFrameValidationResult", json::required("schemaVersion", &R::schemaVersion),
      json::required("compiledHeaderSdkVersion", &R::compiledHeaderSdkVersion),
      json::required("runtimeSdkVersion", &R::runtimeSdkVersion), json::required("clipFrameCount", &R::clipFrameCount),
      json::required("referenceFrame", &R::referenceFrame), json::required("clipWidth", &R::clipWidth),
      json::required("clipHeight", &R::clipHeight), json::required("clipFrameRate", &R::clipFrameRate),
      json::required("apiResult", &R::apiResult), json::optional("failureStage", &R::failureStage),
      json::required("decoded", &R::decoded), json::required("processed", &R::processed),
      json::required("processedWidth", &R::processedWidth), json::required("processedHeight", &R::processedHeight),
      json::required("processedResourceSize", &R::processedResourceSize),
      json::required("processedFnv1a64", &R::processedFnv1a64), json::required("outputWritten", &R::outputWritten),
      json::required("processExitStatus", &R::processExitStatus));
}

// What the application asked of the validator, to hold its answer to.
struct SdkFrameRequest {
  std::string clip;  // the clip path given with "--clip"
  std::vector<int64_t> frames;
};

// The one-frame run's contract: schema 7, the requested frame, and the same SDK
// version at compile time and at run time. The failure's text is "sdk helper
// contract".
bool meetsSdkHelperContract(const SdkHelperFrameResult& result, int64_t requestedFrame);
// The batch run's contract: one result per requested frame, in the requested
// order, each of schema 7 with the requested clip path (compared as text) and
// equal SDK versions. The failure's text is "sdk batch contract".
bool meetsSdkBatchContract(const SdkHelperFrameResults& results, const SdkFrameRequest& request);

inline constexpr const char* sdkHelperContractText = "sdk helper contract";
inline constexpr const char* sdkBatchContractText = "sdk batch contract";

}  // namespace app

JSON_RECORD_EXTERN(app::SdkHelperFrameResult)
JSON_RECORD_EXTERN(app::SdkFrameValidationResult)
