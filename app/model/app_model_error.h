// The model's own refusals: a step of an operation that will not go on. Each case has one fixed
// Dutch message, looked up again at every read, so an error made before the interface language
// changed shows in the new language (the step name of automaticRestorePhaseFailed keeps the
// language it was made in).
#pragma once

#include <QString>

#include <array>

#include "app/base/core/localization.h"

namespace app {

struct AppModelError {
  enum class Case {
    automaticRestorePhaseFailed,  // carries the step name
    unsafePhysicalDeviceDiscoveryContract,
    physicalDeviceHelperUnavailable,
    physicalDeviceHelperApprovalRequired,
    extractionAcknowledgementMissing,
    noEligibleRecoveryGroup,
    extractionResultUnsafe,
    synthesisAcknowledgementMissing,
    extractionRequiredForSynthesis,
    healthyProfileMissing,
    synthesisResultUnsafe,
    sdkValidationAcknowledgementMissing,
    synthesisRequiredForSdkValidation,
    sdkValidationResultUnsafe,
    automaticRestoreValidationFailed,
    sdkValidationRequiredForPreview,
    previewResultUnsafe,
    physicalExtractionEvidenceUnsafe,
    physicalSourceChangedSinceScan,
    referenceAudioProfileUnsafe,
  };
  static constexpr size_t caseCount = 20;

  Case kind;
  QString step;  // automaticRestorePhaseFailed only: an interface text, already looked up

  static AppModelError automaticRestorePhaseFailed(QString step) { return {Case::automaticRestorePhaseFailed, step}; }

  // The message in the interface language of this moment.
  QString errorDescription(const Localization& texts = Localization::shared()) const;
};

// The steps of the automatic restore whose names automaticRestorePhaseFailed carries (keys of
// the interface's texts; look them up before making the error).
struct AutomaticRestoreSteps {
  static constexpr const char* collectFrames = DOVRIN_TEXT("videoframes verzamelen");
  static constexpr const char* buildContainer = DOVRIN_TEXT("BRAW-container opbouwen");
  static constexpr const char* sdkValidation = DOVRIN_TEXT("officiële SDK-validatie");
  static constexpr const char* watermarkedPreview = DOVRIN_TEXT("watermerkpreview maken");
};

}  // namespace app
