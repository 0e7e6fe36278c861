/*
 * Drives the setup and the recheck of the privileged helper to their end on a model with a
 * scripted registration and helper, then reads what they left behind. The list of registration
 * states and the helper's status reply together decide which step a refresh finds, and so which
 * action follows. Counters for registrations, approvals, replacements and disk listings show what
 * was really done, while the model shows the step, the issue and the flags. A last table checks
 * which error codes count as denied disk access.
 */
#include "app/work/first_run/first_run_operations.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/model/app_model.h"
#include "helper-protocol/helper_json.h"

namespace app_test {
namespace {
namespace first_run_operations_cases {

namespace hp = helper_protocol;
using app::HelperSetupStep;
using app::InstallLocation;
using Registration = platform::HelperRegistrationState;
using Status = app::PrivilegedHelperRegistrationStatus;
using namespace std::chrono_literals;

// A helper that is registered and switched on but answers nothing readable: unavailable.
std::string unreadableStatus() { return "{"; }

// An enabled registration with the accepted reply leads to ready, the same registration with an
// unreadable reply to unavailable. A case therefore picks its step through these two arguments.
struct FirstRunFixture : WorkflowFixture {
  // An empty reply: this build's accepted handshake.
  explicit FirstRunFixture(Setup setup, std::string statusReply = {})
      : WorkflowFixture(std::move(setup),
                        ScriptedHelper::table({{hp::Operation::status,
                                                statusReply.empty() ? acceptedStatusJson() : std::move(statusReply)}})) {
    // Takes the place of the real disk listing, which the operations start once the helper is
    // ready; counting the calls is enough here.
    model->operations().refreshPhysicalDevices = [this](app::AppModel&) -> app::Task<void> {
      ++deviceRefreshes;
      co_return;
    };
    // Starts out set, so that a run which reaches ready has something to clear and a run which
    // does not can be seen to leave it alone.
    model->setNeedsFullDiskAccess(true);
  }
  // The call list also holds the state reads of each refresh, so only the entries named "register"
  // are counted.
  int registrations() const {
    int count = 0;
    for (const auto& call : registration->calls()) count += call == "register";
    return count;
  }
  int deviceRefreshes = 0;
};

TEST(SetUpPrivilegedHelper, TakesTheNextActionOfTheStepInForce) {
  struct Case {
    const char* name;
    // The first list holds the registration states in the order they are read, the last one
    // staying in force; the second holds the outcomes of the register calls.
    WorkflowSetup setup;
    std::string statusReply;
    app::RegistrationResult<Status> replacement = Status::enabled;
    // The step expected after the run, not the one that chose the action.
    HelperSetupStep step;
    int registrations, generation, approvals, replacements;
    // Also true where the replacement succeeds: the reply stays unreadable, and the issue from the
    // first refresh is not cleared.
    bool issue;
  };
  const common::Status refused = common::Error("pkexec: dismissed");
  const Case cases[] = {
      {"install, enabled and answering", {{Registration::notRegistered, Registration::enabled}}, {}, Status::enabled,
       HelperSetupStep::ready, 1, 1, 0, 0, false},
      {"install, approval needed", {{Registration::notRegistered, Registration::requiresApproval}}, {},
       Status::enabled, HelperSetupStep::approve, 1, 1, 1, 0, false},
      {"install refused", {{Registration::notRegistered}, {refused}}, {}, Status::enabled, HelperSetupStep::install,
       1, 0, 0, 0, true},
      {"install refused, approval missing", {{Registration::notRegistered, Registration::requiresApproval}, {refused}},
       {}, Status::enabled, HelperSetupStep::approve, 1, 1, 1, 0, false},
      {"approve", {{Registration::requiresApproval}}, {}, Status::enabled, HelperSetupStep::approve, 0, 0, 1, 0,
       false},
      {"unavailable, replaced", {{Registration::enabled}}, unreadableStatus(), Status::enabled,
       HelperSetupStep::unavailable, 0, 0, 0, 1, true},
      {"unavailable, replacement needs approval", {{Registration::enabled}}, unreadableStatus(),
       Status::requiresApproval, HelperSetupStep::unavailable, 0, 0, 1, 1, true},
      {"unavailable, replacement fails", {{Registration::enabled}}, unreadableStatus(),
       app::PrivilegedHelperRegistrationError{app::PrivilegedHelperRegistrationError::Kind::registrationDisabledForBuild, {}},
       HelperSetupStep::unavailable, 0, 0, 0, 1, true},
      {"ready", {{Registration::enabled}}, {}, Status::enabled, HelperSetupStep::ready, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each row, so the counters start at zero and no state is carried over.
    FirstRunFixture f(c.setup, c.statusReply);
    f.replacement = c.replacement;
    f.run(app::setUpPrivilegedHelper(*f.model));
    EXPECT_EQ(app::name(f.model->helperSetupStep()), app::name(c.step));
    EXPECT_EQ(f.registrations(), c.registrations);
    EXPECT_EQ(f.model->helperGeneration(), c.generation);
    // Read atomically because the approval call runs on a worker thread.
    EXPECT_EQ(f.approvals.load(), c.approvals);
    EXPECT_EQ(f.replacements, c.replacements);
    EXPECT_EQ(f.model->privilegedHelperIssue().has_value(), c.issue) << f.model->privilegedHelperIssue().value_or("").toStdString();
    if (c.replacement.ok() == false) {
      // The refresh after a failure stores an issue of its own for the unreadable reply; the
      // failure's text must be written after it to survive.
      EXPECT_EQ(f.model->privilegedHelperIssue(), app::registrationDisabledForBuildText()) << "the failure, not the refresh's";
    }
    const bool ready = c.step == HelperSetupStep::ready;
    EXPECT_EQ(f.model->needsFullDiskAccess(), !ready);
    EXPECT_EQ(f.deviceRefreshes, ready ? 1 : 0);
    // A flag left up would make each later setup and recheck return at once.
    EXPECT_FALSE(f.model->isRegisteringPrivilegedHelper());
  }
}

TEST(SetUpPrivilegedHelper, DoesNothingWhileRegisteringOrWhereSetupIsNotAllowed) {
  for (const InstallLocation& location :
       {InstallLocation{InstallLocation::Place::translocated, true}, InstallLocation{InstallLocation::Place::otherFolder, false}}) {
    // Nothing is registered, so a setup that got past its guard would show up as calls.
    FirstRunFixture f({{Registration::notRegistered}});
    f.model->setInstallLocation(location);
    f.run(app::setUpPrivilegedHelper(*f.model));
    EXPECT_TRUE(f.registration->calls().empty()) << "not even a refresh";
    EXPECT_FALSE(f.model->privilegedHelperState().has_value());
  }
  FirstRunFixture f({{Registration::notRegistered}});
  f.model->setIsRegisteringPrivilegedHelper(true);
  f.run(app::setUpPrivilegedHelper(*f.model));
  EXPECT_TRUE(f.registration->calls().empty());
  EXPECT_TRUE(f.model->isRegisteringPrivilegedHelper()) << "the running setup's flag stays";
}

TEST(RecheckHelperWhileWaiting, MarksTheApprovalOfAHelperStillStartingAndFinishesOnceReady) {
  // approve → unavailable: helperAllowedAt set; unavailable → ready: the disks listed again.
  FirstRunFixture f({{Registration::requiresApproval, Registration::enabled}}, unreadableStatus());
  // Uses up the first scripted state, so that the recheck starts from approve and reads enabled
  // next.
  f.run(app::refreshPrivilegedHelperState(*f.model));
  ASSERT_EQ(f.model->helperSetupStep(), HelperSetupStep::approve);
  f.run(app::recheckHelperWhileWaiting(*f.model));
  EXPECT_EQ(f.model->helperSetupStep(), HelperSetupStep::unavailable);
  // Exact equality works because the fixture's clock has not moved since the recheck stored the
  // time.
  EXPECT_EQ(f.model->helperAllowedAt(), f.scheduler.wallNow());
  EXPECT_TRUE(f.model->helperJustAllowed());
  EXPECT_EQ(f.deviceRefreshes, 0);

  FirstRunFixture ready({{Registration::enabled}});
  // Set by hand, since a refresh would find this helper answering and go straight to ready, where
  // the recheck does nothing.
  ready.model->setPrivilegedHelperState(
      app::PrivilegedHelperState{Status::enabled, true, false, std::nullopt, false});
  ready.run(app::recheckHelperWhileWaiting(*ready.model));
  EXPECT_EQ(ready.model->helperSetupStep(), HelperSetupStep::ready);
  EXPECT_FALSE(ready.model->helperAllowedAt().has_value()) << "only an approval marks the moment";
  EXPECT_FALSE(ready.model->needsFullDiskAccess());
  EXPECT_EQ(ready.deviceRefreshes, 1);

  // Once ready, or while a registration runs: nothing is read.
  const size_t calls = ready.registration->calls().size();
  ready.run(app::recheckHelperWhileWaiting(*ready.model));
  // This model is not at ready, so the registration flag alone is what stops the recheck.
  FirstRunFixture busy({{Registration::enabled}});
  busy.model->setIsRegisteringPrivilegedHelper(true);
  busy.run(app::recheckHelperWhileWaiting(*busy.model));
  EXPECT_EQ(ready.registration->calls().size(), calls);
  EXPECT_TRUE(busy.registration->calls().empty());
}

TEST(MeansDiskAccessDenied, OnlyTheTwoExactCodes) {
  // Codes are compared exactly, with no folding of case and no trimming. A null QString is still a
  // code that is present, only empty, while nullopt means there is none; both count as not denied.
  const std::pair<std::optional<QString>, bool> cases[] = {
      {QString("device_open_failed"), true}, {QString("source_access_denied"), true},
      {QString("Source_Access_Denied"), false}, {QString("source_access_denied "), false},
      {QString("helper_unavailable"), false}, {QString(), false}, {std::nullopt, false}};
  for (const auto& [code, denied] : cases) EXPECT_EQ(app::meansDiskAccessDenied(code), denied) << code.value_or("none").toStdString();
}

}  // namespace first_run_operations_cases
}  // namespace
}  // namespace app_test
