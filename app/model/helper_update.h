// Replacing the privileged helper by this build's, on the user's request ("Werk systeemhelper
// bij", "Herstart systeemhelper") or on the model's own when the start-up found a helper of
// another build. One replacement at a time: a call while a registration or replacement runs, or
// where the install location allows no helper setup, changes nothing. The outcome lands in
// `notice`, `privilegedHelperIssue` and, on the user's request only, `globalError`; afterwards the
// disks (after a replacement whose helper answers) or the helper's state (after a failure) are
// read again. Goes through the model's `replaceHelper`, `refreshPhysicalDevices` and
// `refreshPrivilegedHelperState` operations. GUI thread.
#pragma once

#include "app/base/core/task.h"

namespace app {

class AppModel;

Task<void> updatePrivilegedHelper(AppModel& model, bool byItself);

}  // namespace app
