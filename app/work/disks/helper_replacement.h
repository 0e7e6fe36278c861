// Replacing the registered helper without a gap: the mount guard is held while the helper is
// unregistered and registered again, so that a disk attached meanwhile is not mounted writable;
// the guard is let go only once the connect-window loop (when one runs) has asked the new
// helper for its window, or after connectWindowHoldLimit.
//
// The order, each step from the model's helperReplacement (an empty step: its standard form):
//   1 hold  2 reregister (status or error kept)  3 helperGeneration + 1  4 readState
//   5 wait for the loop to reach the new generation  6 release  7 the status, or the error
// Steps 3 to 6 run whatever step 2 gave. The waits are timers of the task's scheduler, so the
// loop runs between them.
#pragma once

#include "app/base/core/task.h"
#include "app/clients/helper/privileged_helper_service.h"
#include "app/records/helper/source_protection_records.h"
#include "platform/mount_guard.h"

namespace app {

// How long the guard is held at most, and how long readState waits for a refresh under way.
inline constexpr std::chrono::seconds mountGuardHoldLimit{60};
inline constexpr std::chrono::seconds helperStateRefreshWait{5};
inline constexpr std::chrono::milliseconds helperReplacementStep{20};

Task<RegistrationResult<PrivilegedHelperRegistrationStatus>> replaceHelper(AppModel& model);

// Returns once the running connect-window loop has asked the helper of the current generation
// for a window; at once when no loop runs or the helper is not verified; at the latest after
// connectWindowHoldLimit.
Task<void> connectWindowOfNewHelper(AppModel& model);

// The standard steps. `service` and `guard` are the system's by default.
HelperReplacement standardHelperReplacement(std::function<PrivilegedHelperService()> service = {},
                                            platform::MountGuard* guard = nullptr);
// The standard readState: waits in 20 ms steps while a helper-state refresh is under way (at
// most 5 s), then refreshes through the model's refreshPrivilegedHelperState operation.
Task<void> standardReadState(AppModel& model);

}  // namespace app
