/*
 * Applies the acceptance rules to decoded run reports. The three run rules each fold their
 * conditions into one flag, so a refusal gives the same message whichever condition failed, and an
 * empty optional means the report is kept. The restore rule builds on the plain SDK rule and adds
 * one test of its own.
 */
#include "app/records/engine/recovery_runs.h"

namespace app {

RunReportRejection acceptExtractionRun(const ExtractionRunReport& report, int64_t expectedGroup) {
  const bool kept = report.selectedGroup.groupId == expectedGroup && !report.safety.sourceWritesPerformed &&
                    !report.safety.recoveredPlayableMediaCreated;
  if (!kept) return extractionResultUnsafeText;
  return std::nullopt;
}

RunReportRejection acceptSynthesisRun(const SynthesisRunReport& report, int64_t expectedGroup) {
  const SynthesisRunSafety& safety = report.safety;
  const SynthesisRunValidation& post = report.postValidation;
  // The missing audio track is tested twice, as a safety flag and as a count: a report with
  // audioTrackOmitted set but an audioTrackCount of 1 is refused.
  const bool kept = report.execution.groupId == expectedGroup && safety.audioTrackOmitted &&
                    safety.recordingIdentityNeutralized && !safety.inputWritesPerformed && post.completeAtomTree &&
                    post.indexAndValidatedCandidatesExactlyAgree && post.playableContainerStructurallySupported &&
                    post.audioTrackCount == 0;
  if (!kept) return synthesisResultUnsafeText;
  return std::nullopt;
}

RunReportRejection acceptSdkValidationRun(const SdkValidationRunReport& report, int64_t /*expectedGroup*/) {
  const SdkValidationRunSafety& safety = report.safety;
  const SdkStructuralPreflight& preflight = report.structuralPreflight;
  const bool kept = safety.sdkHelperSha256Match && safety.synthesisReportChainValidated && !safety.previewFilesCreated &&
                    !safety.inputWritesPerformed && preflight.completeAtomTree &&
                    preflight.indexAndValidatedCandidatesExactlyAgree;
  if (!kept) return sdkValidationResultUnsafeText;
  return std::nullopt;
}

RunReportRejection acceptSdkValidationRunForRestore(const SdkValidationRunReport& report, int64_t expectedGroup) {
  // The optional tests true when it holds a message, so a safety refusal comes before `passed` is
  // read; a report failing both gives sdkValidationResultUnsafeText.
  if (RunReportRejection rejection = acceptSdkValidationRun(report, expectedGroup)) return rejection;
  if (!report.passed) return automaticRestoreValidationFailedText;
  return std::nullopt;
}

}  // namespace app

JSON_RECORD_INSTANTIATE(app::ExtractionRunReport)
JSON_RECORD_INSTANTIATE(app::SynthesisRunReport)
JSON_RECORD_INSTANTIATE(app::SdkValidationRunReport)
