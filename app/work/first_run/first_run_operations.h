// The model's operations of the first run: the next step of the helper setup, the recheck while
// the user approves the helper, what counts as a denied disk access and showing the programs
// that need disk access. Free functions on the model, on the GUI thread; blocking work on workers.
#pragma once

#include <QString>
#include <optional>

#include "app/base/core/task.h"
#include "app/records/first_run/disk_access.h"

namespace app {

class AppModel;

// Takes the next setup action for the step in force after a refresh: registers (install),
// asks for the approval (approve), replaces the helper (update, unavailable). Nothing while a
// registration runs or where the install location allows no setup. Ends, once the step is
// ready, by clearing needsFullDiskAccess and refreshing the disk list.
Task<void> setUpPrivilegedHelper(AppModel& model);

// Asks the system to let the registered helper run: the registration program runs again and
// switches the units on (an administrator is asked). Its outcome shows in the next state.
Task<void> askForApproval(AppModel& model);

// Replaces the registered helper; asks for the approval when the replacement needs it. A
// failure lands in privilegedHelperIssue and the state is read again.
Task<void> reregisterHelperForSetup(AppModel& model);

// One recheck of the helper while the user approves it or an administrator registers it: nothing
// once ready or while a registration runs. An approval or a registration made elsewhere that
// leaves the helper still starting sets helperAllowedAt.
Task<void> recheckHelperWhileWaiting(AppModel& model);

// The access rule of app/records/first_run/disk_access.h for a code held as text.
bool meansDiskAccessDenied(const std::optional<QString>& code);

// Shows the bundle, which holds the application, the engine and the helper, in the file
// manager (showInFileManager, on a worker); false when it could not be shown.
Task<bool> revealFullDiskAccessItems(AppModel& model);

}  // namespace app
