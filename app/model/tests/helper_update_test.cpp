// Replacing the helper from the model: the guard and the install location refuse without a
// trace; each outcome's texts and the one refresh that follows it.
#include "app/model/helper_update.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"

namespace app_test {
namespace {
namespace helper_update_cases {

using Status = app::PrivilegedHelperRegistrationStatus;
using Replaced = app::RegistrationResult<Status>;

TEST(HelperUpdate, EachOutcomeSetsItsTextsAndRefreshesOnce) {
  const app::PrivilegedHelperRegistrationError refused{app::PrivilegedHelperRegistrationError::Kind::system,
                                                       "polkit refused"};
  struct Case {
    const char* name;
    bool busy;
    bool allowed;
    bool byItself;
    // The value replaceHelper hands back; its presence also sets the expected call count, 1 with a
    // value and 0 without.
    std::optional<Replaced> replaced;  // none: replaceHelper is not reached
    bool verifiedAfter;
    // Only the beginning of the notice is compared; null means that no notice may be set at all.
    const char* noticeStart;
    bool issue;
    bool alert;
    int deviceRefreshes;
    int stateRefreshes;
  };
  // The refresh depends on the outcome: "replaced, answering" expects one device refresh and no
  // state refresh, a refusal expects the reverse, and waiting for approval expects neither. The
  // two refused rows differ only in byItself, which decides whether the failure also becomes an
  // alert.
  const std::vector<Case> cases = {
      {"a replacement running", true, true, false, std::nullopt, true, nullptr, false, false, 0, 0},
      {"no setup from here", false, false, false, std::nullopt, true, nullptr, false, false, 0, 0},
      {"replaced, answering", false, true, true, Replaced(Status::enabled), true, "De systeemhelper is bijgewerkt", false,
       false, 1, 0},
      {"waiting for approval", false, true, false, Replaced(Status::requiresApproval), false,
       "systemd heeft de bijgewerkte systeemhelper nog niet aangezet", false, false, 0, 0},
      {"failed on its own", false, true, true, Replaced(refused), false, nullptr, true, false, 0, 1},
      {"failed on request", false, true, false, Replaced(refused), false, nullptr, true, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::MemorySettingsStore settings;
    app::ManualScheduler scheduler;
    app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
    model.setIsRegisteringPrivilegedHelper(c.busy);
    model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, c.allowed});
    // Starts without a global error, so one found after the run was set by the update.
    model.setGlobalError(std::nullopt);
    int replacements = 0, devices = 0, states = 0;
    model.operations().replaceHelper = [&](app::AppModel& target) -> app::Task<Replaced> {
      ++replacements;
      // The busy flag must already be up when the replacement starts, not only once it returns.
      EXPECT_TRUE(target.isRegisteringPrivilegedHelper());
      app::PrivilegedHelperState state;
      state.connectionVerified = c.verifiedAfter;
      target.setPrivilegedHelperState(state);
      co_return *c.replaced;
    };
    model.operations().refreshPhysicalDevices = [&](app::AppModel&) -> app::Task<void> {
      ++devices;
      co_return;
    };
    model.operations().refreshPrivilegedHelperState = [&](app::AppModel&) -> app::Task<void> {
      ++states;
      co_return;
    };
    const app::TaskHandle run = app::start(&model, scheduler, app::updatePrivilegedHelper(model, c.byItself));
    // Events are processed until the task ends; the two-minute bound turns a hung update into a
    // failed assertion on the next lines instead of an endless test.
    QElapsedTimer clock;
    clock.start();
    while (!run.finished() && clock.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(run.end(), app::TaskHandle::End::completed) << run.failure().value_or("");

    EXPECT_EQ(replacements, c.replaced ? 1 : 0);
    EXPECT_EQ(devices, c.deviceRefreshes);
    EXPECT_EQ(states, c.stateRefreshes);
    // The flag must end as it began: lowered again after a replacement, but still up in the busy
    // case, where it belongs to the replacement already running.
    EXPECT_EQ(model.isRegisteringPrivilegedHelper(), c.busy);
    if (c.noticeStart) {
      ASSERT_TRUE(model.notice().has_value());
      EXPECT_TRUE(model.notice()->startsWith(c.noticeStart)) << model.notice()->toStdString();
    } else {
      EXPECT_EQ(model.notice(), std::nullopt);
    }
    EXPECT_EQ(model.privilegedHelperIssue().has_value(), c.issue);
    if (c.issue) {
      EXPECT_TRUE(model.privilegedHelperIssue()->contains("polkit refused"));
    }
    EXPECT_EQ(model.globalError().has_value(), c.alert);
    if (c.alert) {
      // The alert repeats the issue's text exactly, so both places tell the user the same thing.
      EXPECT_EQ(model.globalError(), model.privilegedHelperIssue());
    }
  }
}

}  // namespace helper_update_cases
}  // namespace
}  // namespace app_test
