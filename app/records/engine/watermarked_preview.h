// The engine's watermarked preview report ("render-watermarked-preview"), as
// the application reads it (engine_document.h): a few evenly spaced frames of a
// rebuilt, SDK-validated BRAW file, decoded through the RAW SDK and saved as
// PNG pictures with a burned-in watermark, in a folder the render created new.
// The application keeps a report only after its acceptance rule
// (app/clients/engine/preview_acceptance.h) has passed, pictures hashed
// included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/records/engine/engine_document.h"

namespace app {

// Names the file the pictures were decoded from by path, size and SHA-256 together. The record
// checks none of them against the disk and keeps `openMode` as plain text, so a rule about its
// value has to sit with whoever accepts the report. Equality covers all four members, so the same
// bytes under another path compare unequal.
struct WatermarkedPreviewSource {
  std::string path;
  uint64_t sizeBytes = 0;
  std::string sha256;
  std::string openMode;
  friend bool operator==(const WatermarkedPreviewSource&, const WatermarkedPreviewSource&) = default;
};
// `N` makes `R` a dependent type, so `&R::path` and the others are looked up when the template is
// instantiated. A member renamed in the struct but not here therefore surfaces only in a source
// file that uses the declaration. The function stays in the record's namespace, where lookup
// through the tag's type argument can find it.
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewSource>) {
  using R = json::declared<WatermarkedPreviewSource, N>;
  // The key text and the member pointer are tied together only here. Renaming a member must leave
  // the quoted key alone, since the key is what the engine writes.
  return engineRecord<R>("WatermarkedPreviewSource", json::required("path", &R::path),
                         json::required("sizeBytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("openMode", &R::openMode));
}

// Links the preview to the earlier steps as path and SHA-256 pairs: the synthesis report, the SDK
// validation report and the SDK helper. `priorSdkValidationPassed` starts false, so a record that
// was never filled in does not claim a passed validation.
struct WatermarkedPreviewValidationChain {
  std::string synthesisReportPath;
  std::string synthesisReportSha256;
  std::string sdkValidationReportPath;
  std::string sdkValidationReportSha256;
  std::string sdkHelperPath;
  std::string sdkHelperSha256;
  std::string sdkVersion;
  bool priorSdkValidationPassed = false;
  friend bool operator==(const WatermarkedPreviewValidationChain&, const WatermarkedPreviewValidationChain&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewValidationChain>) {
  using R = json::declared<WatermarkedPreviewValidationChain, N>;
  // Each path is required along with its hash, so a report that gives a path without saying which
  // bytes it meant does not read.
  return engineRecord<R>(
      "WatermarkedPreviewValidationChain", json::required("synthesisReportPath", &R::synthesisReportPath),
      json::required("synthesisReportSha256", &R::synthesisReportSha256),
      json::required("sdkValidationReportPath", &R::sdkValidationReportPath),
      json::required("sdkValidationReportSha256", &R::sdkValidationReportSha256),
      json::required("sdkHelperPath", &R::sdkHelperPath), json::required("sdkHelperSha256", &R::sdkHelperSha256),
      json::required("sdkVersion", &R::sdkVersion),
      json::required("priorSdkValidationPassed", &R::priorSdkValidationPassed));
}

// The flags do not share one polarity: true in `outputDirectoryCreateNew` states a precaution
// taken, while true in `sourceWritesPerformed` states that the source was written to. A check has
// to compare each flag with its own expected value and cannot simply join them with "and".
struct WatermarkedPreviewSafety {
  bool exactSourceIdentityRecomputedBeforeRender = false;
  bool exactSourceIdentityRecomputedAfterRender = false;
  bool synthesisAndSdkReportsCrossBound = false;
  bool sdkHelperIdentityRecomputed = false;
  bool outputDirectoryCreateNew = false;
  bool everyFrameVisiblyWatermarked = false;
  bool previewIsRecoveryEvidence = false;
  bool audioCreated = false;
  bool sourceWritesPerformed = false;
  friend bool operator==(const WatermarkedPreviewSafety&, const WatermarkedPreviewSafety&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewSafety>) {
  using R = json::declared<WatermarkedPreviewSafety, N>;
  // Because every flag is required, one the engine left out is a read error and is not mistaken
  // for the false set by the member's default.
  return engineRecord<R>(
      "WatermarkedPreviewSafety",
      json::required("exactSourceIdentityRecomputedBeforeRender", &R::exactSourceIdentityRecomputedBeforeRender),
      json::required("exactSourceIdentityRecomputedAfterRender", &R::exactSourceIdentityRecomputedAfterRender),
      json::required("synthesisAndSdkReportsCrossBound", &R::synthesisAndSdkReportsCrossBound),
      json::required("sdkHelperIdentityRecomputed", &R::sdkHelperIdentityRecomputed),
      json::required("outputDirectoryCreateNew", &R::outputDirectoryCreateNew),
      json::required("everyFrameVisiblyWatermarked", &R::everyFrameVisiblyWatermarked),
      json::required("previewIsRecoveryEvidence", &R::previewIsRecoveryEvidence),
      json::required("audioCreated", &R::audioCreated),
      json::required("sourceWritesPerformed", &R::sourceWritesPerformed));
}

// Describes how the stills are shown one after another. The interval is signed and no lower bound
// is applied here, so zero and negative numbers are representable and reach the reader of the
// record unchanged.
struct WatermarkedPreviewPlayback {
  std::string kind;
  int64_t frameIntervalMilliseconds = 0;
  bool loopsInGui = false;
  bool audioPresent = false;
  friend bool operator==(const WatermarkedPreviewPlayback&, const WatermarkedPreviewPlayback&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewPlayback>) {
  using R = json::declared<WatermarkedPreviewPlayback, N>;
  return engineRecord<R>("WatermarkedPreviewPlayback", json::required("kind", &R::kind),
                         json::required("frameIntervalMilliseconds", &R::frameIntervalMilliseconds),
                         json::required("loopsInGui", &R::loopsInGui),
                         json::required("audioPresent", &R::audioPresent));
}

// Describes the mark once for the whole preview; each `WatermarkedPreviewFrame` carries its own
// `watermarkBurnedIn` besides. Nothing in the records makes the two statements agree.
struct WatermarkedPreviewWatermark {
  std::string text;
  std::string placement;
  bool burnedIntoPixels = false;
  friend bool operator==(const WatermarkedPreviewWatermark&, const WatermarkedPreviewWatermark&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewWatermark>) {
  using R = json::declared<WatermarkedPreviewWatermark, N>;
  return engineRecord<R>("WatermarkedPreviewWatermark", json::required("text", &R::text),
                         json::required("placement", &R::placement),
                         json::required("burnedIntoPixels", &R::burnedIntoPixels));
}

// One saved picture. `sequenceIndex` is its place among the preview pictures and
// `sourceFrameIndex` the frame of the source it shows, so the two must not be swapped when looking
// up a frame. Size and hash belong to the picture file, not to the source.
struct WatermarkedPreviewFrame {
  int64_t sequenceIndex = 0;
  int64_t sourceFrameIndex = 0;
  std::string path;
  uint64_t sizeBytes = 0;
  std::string sha256;
  bool sdkDecoded = false;
  bool sdkProcessed = false;
  bool watermarkBurnedIn = false;
  // Serves as the frame's identity within one report. It is unique only as long as the engine
  // numbers the pictures without repeats, and frames of different reports can share an id.
  int64_t id() const { return sequenceIndex; }
  friend bool operator==(const WatermarkedPreviewFrame&, const WatermarkedPreviewFrame&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewFrame>) {
  using R = json::declared<WatermarkedPreviewFrame, N>;
  return engineRecord<R>("WatermarkedPreviewFrame", json::required("sequenceIndex", &R::sequenceIndex),
                         json::required("sourceFrameIndex", &R::sourceFrameIndex), json::required("path", &R::path),
                         json::required("sizeBytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("sdkDecoded", &R::sdkDecoded), json::required("sdkProcessed", &R::sdkProcessed),
                         json::required("watermarkBurnedIn", &R::watermarkBurnedIn));
}

// The whole report, holding the records above by value. Related members are stored side by side
// without being compared: `selectedFrameIndices` with the `sourceFrameIndex` of each frame, or
// `previewMediaBytes` with `maximumOutputBytes`. A report that reads without error is therefore
// well formed, but not yet shown to be consistent.
struct WatermarkedPreviewReport {
  int64_t schemaVersion = 0;
  std::string purpose;
  WatermarkedPreviewSource source;
  WatermarkedPreviewValidationChain validationChain;
  WatermarkedPreviewSafety safety;
  int64_t groupId = 0;
  int64_t sourceFrameCount = 0;
  std::vector<int64_t> selectedFrameIndices;
  int64_t previewWidth = 0;
  int64_t previewHeight = 0;
  WatermarkedPreviewPlayback playback;
  WatermarkedPreviewWatermark watermark;
  std::vector<WatermarkedPreviewFrame> frames;
  uint64_t previewMediaBytes = 0;
  uint64_t maximumOutputBytes = 0;
  std::string outputDirectory;
  std::string reportPath;
  std::vector<std::string> limitations;
  friend bool operator==(const WatermarkedPreviewReport&, const WatermarkedPreviewReport&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<WatermarkedPreviewReport>) {
  using R = json::declared<WatermarkedPreviewReport, N>;
  // The nested records and the elements of `frames` are named without a declaration, so their own
  // `json_record` functions supply the keys. A new member has to be added both to the struct and
  // to this list, or it keeps its default value after reading.
  return engineRecord<R>(
      "WatermarkedPreviewReport", json::required("schemaVersion", &R::schemaVersion),
      json::required("purpose", &R::purpose), json::required("source", &R::source),
      json::required("validationChain", &R::validationChain), json::required("safety", &R::safety),
      json::required("groupId", &R::groupId), json::required("sourceFrameCount", &R::sourceFrameCount),
      json::required("selectedFrameIndices", &R::selectedFrameIndices),
      json::required("previewWidth", &R::previewWidth), json::required("previewHeight", &R::previewHeight),
      json::required("playback", &R::playback), json::required("watermark", &R::watermark),
      json::required("frames", &R::frames), json::required("previewMediaBytes", &R::previewMediaBytes),
      json::required("maximumOutputBytes", &R::maximumOutputBytes),
      json::required("outputDirectory", &R::outputDirectory), json::required("reportPath", &R::reportPath),
      json::required("limitations", &R::limitations));
}
}  // namespace app

// Placed after the closing brace of the namespace, which is why the type is written with its full
// name.
JSON_RECORD_EXTERN(app::WatermarkedPreviewReport)
