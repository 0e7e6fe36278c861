/*
 * Replaces the helper through the model's operation slots and holds the registering flag up from
 * just after the two refusals until the closing read of disks or state has ended.
 */
#include "app/model/helper_update.h"

#include "app/base/core/localization.h"
#include "app/model/app_model.h"

namespace app {

Task<void> updatePrivilegedHelper(AppModel& model, bool byItself) {
  if (model.isRegisteringPrivilegedHelper()) co_return;
  if (!model.installLocation().allowsHelperSetup()) co_return;
  model.setIsRegisteringPrivilegedHelper(true);
  const auto& replace = model.operations().replaceHelper;
  Q_ASSERT_X(bool(replace), "updatePrivilegedHelper", "the replaceHelper slot is empty");
  RegistrationResult<PrivilegedHelperRegistrationStatus> replaced = co_await replace(model);
  if (replaced) {
    model.setNotice(replaced.value() == PrivilegedHelperRegistrationStatus::requiresApproval
                        ? localized("systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet "
                                    "systeemhelper aan’. Je bestaande scans blijven bewaard.")
                        : localized("De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard."));
    // Read only after the replacement was awaited, so it is the state at that moment; with no
    // state, or an unverified connection, the disks are not read again.
    const std::optional<PrivilegedHelperState>& state = model.privilegedHelperState();
    if (state && state->connectionVerified) {
      co_await model.perform(&AppModel::Operations::refreshPhysicalDevices);
    }
  } else {
    const QString description = replaced.error().message();
    model.setPrivilegedHelperIssue(description);
    if (!byItself) model.setGlobalError(description);
    co_await model.perform(&AppModel::Operations::refreshPrivilegedHelperState);
  }
  // Both branches must come through here: a co_return added between would leave the flag up and
  // turn away each later call at the first test.
  model.setIsRegisteringPrivilegedHelper(false);
}

}  // namespace app
