// The reports of the three chained recovery runs of one recording group, as the
// application reads them (engine_document.h): the extraction run
// ("execute-extraction") that copies the group's exact frames into a frame
// pack, the synthesis run ("execute-synthesis") that wraps the pack into a new
// video-only BRAW file, and the SDK validation run ("execute-sdk-validation")
// that decodes a few of its frames through the installed RAW SDK. Each record
// keeps what the workflow passes on or tests; the engine's further keys (its
// per-frame lists among them) are skipped unread, so a synthesis report that
// grows with the recording costs no memory here. Formats, statuses and policies
// are the engine's words, kept as text.
//
// Each report has its acceptance rule: the workflow that asked for a run keeps
// its report only when the rule passes, and otherwise reports the rule's
// message (the key of a Dutch text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/records/engine/engine_document.h"
#include "app/records/engine/sdk_frame_results.h"

namespace app {

struct ExtractionRunExecution {
  std::string jobId;
  uint64_t maximumOutputBytes = 0;
  friend bool operator==(const ExtractionRunExecution&, const ExtractionRunExecution&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionRunExecution>) {
  using R = json::declared<ExtractionRunExecution, N>;
  return engineRecord<R>("ExtractionRunExecution", json::required("jobId", &R::jobId),
                         json::required("maximumOutputBytes", &R::maximumOutputBytes));
}

struct ExtractionRunSafety {
  bool diagnosisCatalogIdentityRecomputed = false;
  bool diagnosisSourceIdentityMatch = false;
  bool selectedGroupWasEligible = false;
  bool everyFrameStructurallyRevalidated = false;
  int64_t adjacentValidatedOverlapCount = 0;
  bool finalSourceSha256Match = false;
  bool outputLimitEnforcedAtWriter = false;
  bool sourceWritesPerformed = false;
  bool recoveredPlayableMediaCreated = false;
  friend bool operator==(const ExtractionRunSafety&, const ExtractionRunSafety&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionRunSafety>) {
  using R = json::declared<ExtractionRunSafety, N>;
  return engineRecord<R>("ExtractionRunSafety",
                         json::required("diagnosisCatalogIdentityRecomputed", &R::diagnosisCatalogIdentityRecomputed),
                         json::required("diagnosisSourceIdentityMatch", &R::diagnosisSourceIdentityMatch),
                         json::required("selectedGroupWasEligible", &R::selectedGroupWasEligible),
                         json::required("everyFrameStructurallyRevalidated", &R::everyFrameStructurallyRevalidated),
                         json::required("adjacentValidatedOverlapCount", &R::adjacentValidatedOverlapCount),
                         json::required("finalSourceSha256Match", &R::finalSourceSha256Match),
                         json::required("outputLimitEnforcedAtWriter", &R::outputLimitEnforcedAtWriter),
                         json::required("sourceWritesPerformed", &R::sourceWritesPerformed),
                         json::required("recoveredPlayableMediaCreated", &R::recoveredPlayableMediaCreated));
}

struct ExtractionRunGroup {
  int64_t groupId = 0;
  int64_t frameCount = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint64_t exactFrameBytes = 0;
  friend bool operator==(const ExtractionRunGroup&, const ExtractionRunGroup&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionRunGroup>) {
  using R = json::declared<ExtractionRunGroup, N>;
  return engineRecord<R>("ExtractionRunGroup", json::required("groupId", &R::groupId),
                         json::required("frameCount", &R::frameCount), json::required("width", &R::width),
                         json::required("height", &R::height), json::required("exactFrameBytes", &R::exactFrameBytes));
}

struct ExtractionRunOutput {
  std::string path;
  std::string format;
  uint64_t sizeBytes = 0;
  std::string sha256;
  std::string reportPath;
  friend bool operator==(const ExtractionRunOutput&, const ExtractionRunOutput&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionRunOutput>) {
  using R = json::declared<ExtractionRunOutput, N>;
  return engineRecord<R>("ExtractionRunOutput", json::required("path", &R::path), json::required("format", &R::format),
                         json::required("sizeBytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("reportPath", &R::reportPath));
}

struct ExtractionRunReport {
  int64_t schemaVersion = 0;
  ExtractionRunExecution execution;
  ExtractionRunSafety safety;
  ExtractionRunGroup selectedGroup;
  ExtractionRunOutput output;
  std::vector<std::string> limitations;
  friend bool operator==(const ExtractionRunReport&, const ExtractionRunReport&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ExtractionRunReport>) {
  using R = json::declared<ExtractionRunReport, N>;
  return engineRecord<R>("ExtractionRunReport", json::required("schemaVersion", &R::schemaVersion),
                         json::required("execution", &R::execution), json::required("safety", &R::safety),
                         json::required("selectedGroup", &R::selectedGroup), json::required("output", &R::output),
                         json::required("limitations", &R::limitations));
}

struct SynthesisRunExecution {
  std::string jobId;
  int64_t groupId = 0;
  uint64_t maximumOutputBytes = 0;
  friend bool operator==(const SynthesisRunExecution&, const SynthesisRunExecution&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunExecution>) {
  using R = json::declared<SynthesisRunExecution, N>;
  return engineRecord<R>("SynthesisRunExecution", json::required("jobId", &R::jobId),
                         json::required("groupId", &R::groupId),
                         json::required("maximumOutputBytes", &R::maximumOutputBytes));
}

struct SynthesisRunSafety {
  bool audioTrackOmitted = false;
  bool recordingIdentityNeutralized = false;
  bool outputLimitEnforcedBeforePublication = false;
  bool finalInputHashesRecomputed = false;
  bool inputWritesPerformed = false;
  friend bool operator==(const SynthesisRunSafety&, const SynthesisRunSafety&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunSafety>) {
  using R = json::declared<SynthesisRunSafety, N>;
  return engineRecord<R>(
      "SynthesisRunSafety", json::required("audioTrackOmitted", &R::audioTrackOmitted),
      json::required("recordingIdentityNeutralized", &R::recordingIdentityNeutralized),
      json::required("outputLimitEnforcedBeforePublication", &R::outputLimitEnforcedBeforePublication),
      json::required("finalInputHashesRecomputed", &R::finalInputHashesRecomputed),
      json::required("inputWritesPerformed", &R::inputWritesPerformed));
}

struct SynthesisRunOutput {
  std::string output;
  uint64_t outputBytes = 0;
  std::string outputSha256;
  int64_t videoFrames = 0;
  int64_t audioChunks = 0;
  uint64_t audioSamples = 0;
  std::string audioTrackStatus;
  std::string metadataPolicy;
  friend bool operator==(const SynthesisRunOutput&, const SynthesisRunOutput&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunOutput>) {
  using R = json::declared<SynthesisRunOutput, N>;
  return engineRecord<R>(
      "SynthesisRunOutput", json::required("output", &R::output), json::required("outputBytes", &R::outputBytes),
      json::required("outputSha256", &R::outputSha256), json::required("videoFrames", &R::videoFrames),
      json::required("audioChunks", &R::audioChunks), json::required("audioSamples", &R::audioSamples),
      json::required("audioTrackStatus", &R::audioTrackStatus), json::required("metadataPolicy", &R::metadataPolicy));
}

struct SynthesisRunValidation {
  bool completeAtomTree = false;
  int64_t brawVideoTrackCount = 0;
  int64_t audioTrackCount = 0;
  int64_t validatedFrameCount = 0;
  int64_t rejectedFrameCandidateCount = 0;
  int64_t adjacentValidatedOverlapCount = 0;
  int64_t indexedBrawVideoSampleCount = 0;
  bool indexAndValidatedCandidatesExactlyAgree = false;
  bool officialSdkDecodeAttempted = false;
  bool playableContainerStructurallySupported = false;
  friend bool operator==(const SynthesisRunValidation&, const SynthesisRunValidation&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunValidation>) {
  using R = json::declared<SynthesisRunValidation, N>;
  return engineRecord<R>(
      "SynthesisRunValidation", json::required("completeAtomTree", &R::completeAtomTree),
      json::required("brawVideoTrackCount", &R::brawVideoTrackCount),
      json::required("audioTrackCount", &R::audioTrackCount),
      json::required("validatedFrameCount", &R::validatedFrameCount),
      json::required("rejectedFrameCandidateCount", &R::rejectedFrameCandidateCount),
      json::required("adjacentValidatedOverlapCount", &R::adjacentValidatedOverlapCount),
      json::required("indexedBrawVideoSampleCount", &R::indexedBrawVideoSampleCount),
      json::required("indexAndValidatedCandidatesExactlyAgree", &R::indexAndValidatedCandidatesExactlyAgree),
      json::required("officialSdkDecodeAttempted", &R::officialSdkDecodeAttempted),
      json::required("playableContainerStructurallySupported", &R::playableContainerStructurallySupported));
}

struct SynthesisRunReport {
  int64_t schemaVersion = 0;
  SynthesisRunExecution execution;
  SynthesisRunSafety safety;
  SynthesisRunOutput synthesis;
  SynthesisRunValidation postValidation;
  std::string reportPath;
  std::vector<std::string> limitations;
  friend bool operator==(const SynthesisRunReport&, const SynthesisRunReport&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SynthesisRunReport>) {
  using R = json::declared<SynthesisRunReport, N>;
  return engineRecord<R>("SynthesisRunReport", json::required("schemaVersion", &R::schemaVersion),
                         json::required("execution", &R::execution), json::required("safety", &R::safety),
                         json::required("synthesis", &R::synthesis),
                         json::required("postValidation", &R::postValidation),
                         json::required("reportPath", &R::reportPath), json::required("limitations", &R::limitations));
}

struct SdkValidationRunExecution {
  std::string jobId;
  std::string expectedSdkVersion;
  int64_t maximumFrameChecks = 0;
  int64_t actualFrameChecks = 0;
  std::vector<int64_t> selectedFrameIndices;
  uint64_t maximumReportBytes = 0;
  friend bool operator==(const SdkValidationRunExecution&, const SdkValidationRunExecution&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkValidationRunExecution>) {
  using R = json::declared<SdkValidationRunExecution, N>;
  return engineRecord<R>("SdkValidationRunExecution", json::required("jobId", &R::jobId),
                         json::required("expectedSdkVersion", &R::expectedSdkVersion),
                         json::required("maximumFrameChecks", &R::maximumFrameChecks),
                         json::required("actualFrameChecks", &R::actualFrameChecks),
                         json::required("selectedFrameIndices", &R::selectedFrameIndices),
                         json::required("maximumReportBytes", &R::maximumReportBytes));
}

struct SdkValidationRunSafety {
  bool sdkHelperSha256Match = false;
  bool synthesisReportChainValidated = false;
  bool officialSdkReadOnlyDecodeAttempted = false;
  bool previewFilesCreated = false;
  bool inputMutationApiExposed = false;
  bool inputWritesPerformed = false;
  bool finalInputHashesRecomputed = false;
  friend bool operator==(const SdkValidationRunSafety&, const SdkValidationRunSafety&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkValidationRunSafety>) {
  using R = json::declared<SdkValidationRunSafety, N>;
  return engineRecord<R>("SdkValidationRunSafety", json::required("sdkHelperSha256Match", &R::sdkHelperSha256Match),
                         json::required("synthesisReportChainValidated", &R::synthesisReportChainValidated),
                         json::required("officialSdkReadOnlyDecodeAttempted", &R::officialSdkReadOnlyDecodeAttempted),
                         json::required("previewFilesCreated", &R::previewFilesCreated),
                         json::required("inputMutationApiExposed", &R::inputMutationApiExposed),
                         json::required("inputWritesPerformed", &R::inputWritesPerformed),
                         json::required("finalInputHashesRecomputed", &R::finalInputHashesRecomputed));
}

struct SdkStructuralPreflight {
  bool completeAtomTree = false;
  int64_t validatedFrameCount = 0;
  int64_t rejectedFrameCandidateCount = 0;
  int64_t indexedBrawVideoSampleCount = 0;
  bool indexAndValidatedCandidatesExactlyAgree = false;
  friend bool operator==(const SdkStructuralPreflight&, const SdkStructuralPreflight&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkStructuralPreflight>) {
  using R = json::declared<SdkStructuralPreflight, N>;
  return engineRecord<R>(
      "SdkStructuralPreflight", json::required("completeAtomTree", &R::completeAtomTree),
      json::required("validatedFrameCount", &R::validatedFrameCount),
      json::required("rejectedFrameCandidateCount", &R::rejectedFrameCandidateCount),
      json::required("indexedBrawVideoSampleCount", &R::indexedBrawVideoSampleCount),
      json::required("indexAndValidatedCandidatesExactlyAgree", &R::indexAndValidatedCandidatesExactlyAgree));
}

struct SdkValidationRunReport {
  int64_t schemaVersion = 0;
  SdkValidationRunExecution execution;
  SdkValidationRunSafety safety;
  SdkStructuralPreflight structuralPreflight;
  std::vector<SdkFrameValidationResult> frameResults;
  bool passed = false;
  std::string reportPath;
  std::vector<std::string> limitations;
  friend bool operator==(const SdkValidationRunReport&, const SdkValidationRunReport&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<SdkValidationRunReport>) {
  using R = json::declared<SdkValidationRunReport, N>;
  return engineRecord<R>("SdkValidationRunReport", json::required("schemaVersion", &R::schemaVersion),
                         json::required("execution", &R::execution), json::required("safety", &R::safety),
                         json::required("structuralPreflight", &R::structuralPreflight),
                         json::required("frameResults", &R::frameResults), json::required("passed", &R::passed),
                         json::required("reportPath", &R::reportPath), json::required("limitations", &R::limitations));
}
// Why a run report was not kept: the key of the Dutch message the workflow
// shows (the text of the model's matching refusal). No value: the report is
// kept.
using RunReportRejection = std::optional<const char*>;

inline constexpr const char* extractionResultUnsafeText =
    "De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.";
inline constexpr const char* synthesisResultUnsafeText =
    "De synthese-uitkomst voldeed niet aan de verplichte container-, index- of "
    "veiligheidscontroles.";
inline constexpr const char* sdkValidationResultUnsafeText =
    "De SDK-validatie-uitkomst voldeed niet aan de verplichte "
    "veiligheidscontroles.";
inline constexpr const char* automaticRestoreValidationFailedText =
    "De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole "
    "faalde.";

// The selected group is the one asked for; the run wrote nothing to the source
// and made no playable file.
RunReportRejection acceptExtractionRun(const ExtractionRunReport& report, int64_t expectedGroup);
// The execution's group is the one asked for; no audio track and a neutralized
// identity; no input written; a complete atom tree whose index agrees exactly
// with the validated frames, a structurally playable container and no audio
// track in it.
RunReportRejection acceptSynthesisRun(const SynthesisRunReport& report, int64_t expectedGroup);
// The synthesis report and its file were checked against each other and the validator that
// ran was the one named by its digest; no preview
// files and no input writes; the structural preflight found a complete atom
// tree whose index agrees exactly with the validated frames. `passed` takes no
// part, and neither does the group: the report does not name one (the parameter
// keeps the three rules alike for their callers).
RunReportRejection acceptSdkValidationRun(const SdkValidationRunReport& report, int64_t expectedGroup);
// The road of a group the helper extracted from a disk: the same rule, and then
// `passed`.
RunReportRejection acceptSdkValidationRunForRestore(const SdkValidationRunReport& report, int64_t expectedGroup);

}  // namespace app

JSON_RECORD_EXTERN(app::ExtractionRunReport)
JSON_RECORD_EXTERN(app::SynthesisRunReport)
JSON_RECORD_EXTERN(app::SdkValidationRunReport)
