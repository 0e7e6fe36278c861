// The model's view of its privileged helper: reading its registration and handshake, registering
// it on the user's request, replacing once per run a helper of another build, and the gate in
// front of a physical scan. Free functions on the model, on the GUI thread.
//
// Every operation that may take long sets its flag before it first waits and clears it on
// every way out; a call finding the flag set returns at once (the scan gate alone waits for a
// refresh in flight, so that it never judges a state that is being replaced).
#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "app/base/core/task.h"
#include "app/records/helper/privileged_helper_state.h"
#include "app/model/app_model_error.h"

namespace app {

class AppModel;

// Whether the helper may do disk work: a state that passes canVerifyPhysicalReadOnlyOpen and
// whose handshake listed exactly this build's operations, in the same order. The scan gate,
// the extraction start, the guided road and the device view all ask this.
bool helperReadyForDiskWork(const std::optional<PrivilegedHelperState>& state);

// Reads the registration status and, for a registered helper, runs the handshake on a new
// client; stores the outcome. A successful handshake ends with the scan list's refresh. Never
// fails: a failed handshake lands in privilegedHelperIssue.
Task<void> refreshPrivilegedHelperState(AppModel& model);

// Registers the helper on the user's request; reports through notice and globalError.
Task<void> registerPrivilegedHelper(AppModel& model);

// Runs the model's helperUpdate hook, at most once per run, when the last handshake found a
// helper of another build and this build may register.
Task<void> replaceHelperOfAnotherBuild(AppModel& model);

// Why the scan gate let no scan start: the model's own refusal, or the replacement's failure
// passed on as it came.
struct HelperGateFailure {
  std::variant<AppModelError, PrivilegedHelperRegistrationError> failure;
  QString description() const;
};

// The gate in front of a physical scan: refreshes, registers or replaces the helper as needed.
// Nothing when the helper is ready; else why not.
Task<std::optional<HelperGateFailure>> ensurePrivilegedHelperForPhysicalScan(AppModel& model);

}  // namespace app
