/*
 * Picks the next setup step by testing a list of rules from the top and stopping at the first that
 * holds. resolveHelperSetupStep combines the helper's state, the update flag and the install
 * location, and asks helperAnswersThisBuild whether the helper is usable as it stands. Nothing is
 * stored, so the same input gives the same step.
 */
#include "app/records/first_run/helper_setup_step.h"

#include <algorithm>

#include "helper-protocol/constants.h"

namespace app {

std::string_view name(HelperSetupStep step) {
  switch (step) {
    case HelperSetupStep::checking: return "checking";
    case HelperSetupStep::moveApplication: return "moveApplication";
    case HelperSetupStep::install: return "install";
    case HelperSetupStep::approve: return "approve";
    case HelperSetupStep::update: return "update";
    case HelperSetupStep::unavailable: return "unavailable";
    case HelperSetupStep::ready: return "ready";
  }
  return "checking";
}

bool helperAnswersThisBuild(const std::optional<PrivilegedHelperState>& state) {
  // This must stay ahead of the next line, which reads through helperStatus and relies on the
  // check having passed.
  if (!state || !state->canVerifyPhysicalReadOnlyOpen()) return false;
  const auto& listed = state->helperStatus->supportedOperations;
  const auto& expected = helper_protocol::DovrinHelperConstants::supportedOperations;
  // With both ends given, the lengths are compared too, so a missing, extra or reordered operation
  // yields false.
  return std::equal(listed.begin(), listed.end(), expected.begin(), expected.end());
}

HelperSetupStep resolveHelperSetupStep(const std::optional<PrivilegedHelperState>& state, bool requiresUpdate,
                                       const InstallLocation& location) {
  // Comes first because the rules below read through state.
  if (!state) return HelperSetupStep::checking;
  if (!location.allowsHelperSetup()) return HelperSetupStep::moveApplication;
  if (helperAnswersThisBuild(state)) return HelperSetupStep::ready;
  if (requiresUpdate || state->updateRequired) return HelperSetupStep::update;
  switch (state->registrationStatus) {
    case PrivilegedHelperRegistrationStatus::notRegistered: return HelperSetupStep::install;
    // A helper that answers this build has already returned ready above, so being enabled here
    // means it is switched on but could not be verified.
    case PrivilegedHelperRegistrationStatus::enabled: return HelperSetupStep::unavailable;
    case PrivilegedHelperRegistrationStatus::requiresApproval: return HelperSetupStep::approve;
    case PrivilegedHelperRegistrationStatus::notFound: return HelperSetupStep::install;
  }
  return HelperSetupStep::install;
}

}  // namespace app
