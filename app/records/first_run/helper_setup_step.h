// The one step the user has to take next to get a working privileged helper, derived from the
// helper's state, the update flag and where the application runs from.
#pragma once

#include <optional>
#include <string_view>

#include "app/records/first_run/install_location.h"
#include "app/records/helper/privileged_helper_state.h"

namespace app {

// In this order.
enum class HelperSetupStep {
  checking,         // no helper state known yet
  moveApplication,  // the bundle must first move to the install prefix
  install,          // the helper is not registered
  approve,          // registered; the system must be allowed to run it
  update,           // the helper that answers belongs to another build
  unavailable,      // registered and switched on, but not verified
  ready,
};

// The step's name, as identifiers and screenshots use it.
std::string_view name(HelperSetupStep step);

// Whether the helper may do disk work: a state that passes canVerifyPhysicalReadOnlyOpen and
// whose handshake listed exactly this build's operations, in the same order.
bool helperAnswersThisBuild(const std::optional<PrivilegedHelperState>& state);

// First rule that holds wins: no state → checking; a location that allows no setup →
// moveApplication; a helper answering this build → ready (even with an update flagged); an
// update flagged (here or in the state) → update; else by the registration status.
HelperSetupStep resolveHelperSetupStep(const std::optional<PrivilegedHelperState>& state, bool requiresUpdate,
                                       const InstallLocation& location);

}  // namespace app
