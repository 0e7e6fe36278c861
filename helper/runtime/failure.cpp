/*
 * Turns failures into text for the log. Failure::text starts with the name that caseName gives and
 * adds the error chain after it. HelperError::text prints the chain alone when it has no case, and
 * otherwise goes through Failure::text, so that both types write the same case in the same way.
 */
#include "helper/runtime/failure.h"

namespace helper {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// case added to the enum but not here. The views refer to string literals and stay valid for the
// whole run.
std::string_view caseName(HelperFailure failure) {
  switch (failure) {
    case HelperFailure::readOnlyOpenFailed: return "readOnlyOpenFailed";
    case HelperFailure::notRunningAsRoot: return "notRunningAsRoot";
    case HelperFailure::clientInstallationMismatch: return "clientInstallationMismatch";
    case HelperFailure::preflightMismatch: return "preflightMismatch";
    case HelperFailure::notADevice: return "notADevice";
    case HelperFailure::enginePreflightFailed: return "enginePreflightFailed";
    case HelperFailure::engineCodeSignatureInvalid: return "engineCodeSignatureInvalid";
    case HelperFailure::engineHashMismatch: return "engineHashMismatch";
    case HelperFailure::engineManifestInvalid: return "engineManifestInvalid";
    case HelperFailure::executablePathInvalid: return "executablePathInvalid";
    case HelperFailure::sourceStillMounted: return "sourceStillMounted";
    case HelperFailure::unmountFailed: return "unmountFailed";
    case HelperFailure::scanStorageInvalid: return "scanStorageInvalid";
    case HelperFailure::scanAlreadyRunning: return "scanAlreadyRunning";
    case HelperFailure::scanJobNotFound: return "scanJobNotFound";
    case HelperFailure::scanNotRunning: return "scanNotRunning";
    case HelperFailure::scanNotResumable: return "scanNotResumable";
    case HelperFailure::extractionSourceInvalid: return "extractionSourceInvalid";
    case HelperFailure::extractionAlreadyRunning: return "extractionAlreadyRunning";
    case HelperFailure::extractionStorageInvalid: return "extractionStorageInvalid";
    case HelperFailure::extractionReportInvalid: return "extractionReportInvalid";
    case HelperFailure::catalogNotFound: return "catalogNotFound";
    case HelperFailure::catalogAlreadyRunning: return "catalogAlreadyRunning";
    case HelperFailure::catalogStorageInvalid: return "catalogStorageInvalid";
    case HelperFailure::catalogReportInvalid: return "catalogReportInvalid";
    case HelperFailure::carveNotFound: return "carveNotFound";
    case HelperFailure::carveAlreadyRunning: return "carveAlreadyRunning";
    case HelperFailure::insufficientSpace: return "insufficientSpace";
    case HelperFailure::extractionNotFound: return "extractionNotFound";
  }
  // Reached only by a value that matches none of the cases, such as an integer cast to the enum.
  return "unknown";
}

std::string Failure::text() const {
  std::string out(caseName(kind));
  // With no messages the name stands alone: "scanNotRunning", without a trailing colon.
  if (!error.messages.empty()) out += ": " + error.text();
  return out;
}

std::string HelperError::text() const {
  if (!kind) return error.text();
  // The temporary takes a copy of the error, so this object keeps its own chain.
  return Failure{*kind, error}.text();
}

}  // namespace helper
