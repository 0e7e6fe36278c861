/*
 * Checks how the app learns whether the privileged helper may be used for disk work, and how it
 * registers, replaces or waits for that helper. Each test builds a workflow fixture from
 * registration answers and a scripted handshake, runs one of the app's tasks on the fixture's
 * model, then compares what the model holds and what the fixture counted. The state flows one way:
 * a refresh stores registration and handshake in the model, and the readiness check, the
 * replacement and the scan gate are judged against it. Cases that need a stored state therefore
 * refresh first, and each table row gets a fixture of its own, so no row sees another's counts.
 */
#include "app/work/jobs/helper_state.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/app_model.h"
#include "helper-protocol/constants.h"
#include "helper-protocol/helper_json.h"
#include "support/stall_probe.h"
#include "workflow_fixture.h"

namespace app_test {
namespace {
namespace helper_state_cases {

namespace hp = helper_protocol;
using app::PrivilegedHelperRegistrationStatus;
using app::PrivilegedHelperState;
using Registration = platform::HelperRegistrationState;
using Op = hp::Operation;
using Script = ScriptedHelper::Script;
using namespace std::chrono_literals;

// Starts from the reply the app accepts and encodes it after the change, so a script differs from
// a good helper only in what the caller altered. The change is called unchecked, so an empty
// function would throw here, unlike in verifiedState.
std::string statusJson(const std::function<void(hp::HelperStatusResponse&)>& change) {
  hp::HelperStatusResponse status = acceptedStatus(testIdentity());
  change(status);
  return hp::HelperJSON::encode(status).value();
}

// Only the handshake has an answer in this table, which suffices for tests that stop at the
// helper's state.
Script statusOnly(std::string body) { return ScriptedHelper::table({{Op::status, std::move(body)}}); }

// A helper whose handshake answers after `delay`.
Script slowStatus(std::chrono::milliseconds delay) {
  // The request is ignored, so the same accepted reply comes back after the delay whatever is
  // asked.
  return [delay](const hp::RequestFrame&) { return ScriptedReply{acceptedStatusJson(), delay}; };
}

const std::string kAnotherBuild = statusJson([](auto& s) { s.applicationBuild = "4712"; });
// The same operations with the first two swapped: the length and the set of names stay equal, so
// only a comparison that respects order can tell this helper from the accepted one.
const std::string kOtherOrder = statusJson([](auto& s) { std::swap(s.supportedOperations[0], s.supportedOperations[1]); });

// The in-memory counterpart of statusJson: a state as a successful refresh would leave it, built
// without a helper or a model. The change reaches the helper's reply only; fields of the state
// itself are altered by the caller afterwards.
PrivilegedHelperState verifiedState(std::function<void(hp::HelperStatusResponse&)> change = {}) {
  hp::HelperStatusResponse status = acceptedStatus(testIdentity());
  // The default argument is an empty function, and calling that would throw.
  if (change) change(status);
  return PrivilegedHelperState{PrivilegedHelperRegistrationStatus::enabled, true, true, status, false};
}

// Apart from the row without a state, each refused row departs from the ready state in one
// respect, so a failure points at the condition that is no longer checked. A new row should keep
// to one change for the same reason.
TEST(HelperReadiness, NeedsAVerifiedRootHelperListingThisBuildsOperationsInOrder) {
  struct Case {
    const char* name;
    std::optional<PrivilegedHelperState> state;
    bool ready;
  };
  // Alters the state around the reply, such as its registration or its verified flag, where the
  // argument of verifiedState alters the reply itself. Each call works on a fresh state, so rows
  // don't affect one another.
  auto with = [](std::function<void(PrivilegedHelperState&)> change) {
    PrivilegedHelperState state = verifiedState();
    change(state);
    return state;
  };
  const std::vector<Case> cases = {
      {"verified", verifiedState(), true},
      {"no state", std::nullopt, false},
      {"awaiting approval", with([](auto& s) { s.registrationStatus = PrivilegedHelperRegistrationStatus::requiresApproval; }), false},
      {"not verified", with([](auto& s) { s.connectionVerified = false; }), false},
      {"update required", with([](auto& s) { s.updateRequired = true; }), false},
      {"no reply", with([](auto& s) { s.helperStatus.reset(); }), false},
      {"not root", verifiedState([](auto& s) { s.effectiveUserId = 1000; }), false},
      {"source writes", verifiedState([](auto& s) { s.sourceWritesPermitted = true; }), false},
      {"arbitrary commands", verifiedState([](auto& s) { s.arbitraryCommandsPermitted = true; }), false},
      {"arbitrary paths", verifiedState([](auto& s) { s.arbitraryDevicePathsPermitted = true; }), false},
      {"operations in another order",
       verifiedState([](auto& s) { std::swap(s.supportedOperations[2], s.supportedOperations[3]); }), false},
      {"one operation missing", verifiedState([](auto& s) { s.supportedOperations.pop_back(); }), false},
      {"one operation more", verifiedState([](auto& s) { s.supportedOperations.push_back("format_disk"); }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(app::helperReadyForDiskWork(c.state), c.ready) << c.name;
  // Ties the fixture's accepted reply to the protocol's own list by length. The rows that drop,
  // add or swap an operation only mean something if they start from a full list.
  EXPECT_EQ(acceptedStatus(testIdentity()).supportedOperations.size(), hp::DovrinHelperConstants::supportedOperations.size());
}

// An enabled registration is not enough: the reply must also be accepted. Another build or another
// order of operations asks for an update as well as raising an issue, while a forbidden claim or
// no answer raises the issue alone.
TEST(RefreshPrivilegedHelperState, StoresRegistrationAndHandshakeAndListsScansOnlyAfterASuccess) {
  struct Case {
    const char* name;
    Registration registration;
    Script helper;
    // In these rows verified also decides whether the reply is kept and whether the helper is
    // ready for disk work, so one column serves three expectations below.
    bool verified, requiresUpdate, issue;
    int scanListRefreshes;
  };
  const std::vector<Case> cases = {
      {"not registered", Registration::notRegistered, statusOnly(acceptedStatusJson()), false, false, false, 0},
      {"awaiting approval", Registration::requiresApproval, statusOnly(acceptedStatusJson()), false, false, false, 0},
      {"this build's helper", Registration::enabled, statusOnly(acceptedStatusJson()), true, false, false, 1},
      {"another build's helper", Registration::enabled, statusOnly(kAnotherBuild), false, true, true, 0},
      {"operations in another order", Registration::enabled, statusOnly(kOtherOrder), false, true, true, 0},
      {"a helper claiming source writes", Registration::enabled,
       statusOnly(statusJson([](auto& s) { s.sourceWritesPermitted = true; })), false, false, true, 0},
      {"no helper answering", Registration::enabled, ScriptedHelper::table({}), false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkflowFixture f({{c.registration}}, c.helper);
    // What a failed refresh before left behind is replaced.
    f.model->setPrivilegedHelperIssue(QString("alt"));
    f.run(app::refreshPrivilegedHelperState(*f.model));
    const auto& state = f.model->privilegedHelperState();
    ASSERT_TRUE(state.has_value());
    // The last branch takes every other registration for enabled, so a row with a further
    // registration value needs a branch of its own.
    EXPECT_EQ(state->registrationStatus, app::privilegedHelperRegistrationStatusFrom(
                                             c.registration == Registration::notRegistered      ? "notRegistered"
                                             : c.registration == Registration::requiresApproval ? "requiresApproval"
                                                                                                 : "enabled"));
    EXPECT_TRUE(state->registrationPermittedByBuild);
    EXPECT_EQ(state->connectionVerified, c.verified);
    EXPECT_EQ(state->helperStatus.has_value(), c.verified);
    EXPECT_EQ(state->updateRequired, c.requiresUpdate);
    EXPECT_EQ(f.model->privilegedHelperRequiresUpdate(), c.requiresUpdate);
    EXPECT_EQ(f.model->privilegedHelperIssue().has_value(), c.issue);
    // Presence alone would not show a replacement: in a row that expects an issue, the text left
    // from before would satisfy the check above.
    EXPECT_NE(f.model->privilegedHelperIssue(), QString("alt"));
    EXPECT_EQ(f.scanListRefreshes, c.scanListRefreshes);
    EXPECT_EQ(app::helperReadyForDiskWork(state), c.verified);
    EXPECT_FALSE(f.model->isRefreshingPrivilegedHelper());
  }
}

// The second call must end without waiting for the first and without a handshake of its own.
TEST(RefreshPrivilegedHelperState, ACallDuringARefreshReturnsAtOnceAndChangesNothing) {
  // The delay keeps the first refresh in flight while the second is started and checked.
  WorkflowFixture f({}, slowStatus(300ms));
  const app::TaskHandle first = app::start(f.model.get(), f.scheduler, app::refreshPrivilegedHelperState(*f.model));
  // Holds before any events are served, so the flag must be set in the part of the task that runs
  // before its first wait.
  EXPECT_TRUE(f.model->isRefreshingPrivilegedHelper());
  const app::TaskHandle second = app::start(f.model.get(), f.scheduler, app::refreshPrivilegedHelperState(*f.model));
  EXPECT_TRUE(second.finished());
  // Still empty here, which shows that the second call ended before the first had stored a state,
  // not after sharing its result.
  EXPECT_FALSE(f.model->privilegedHelperState().has_value());
  f.drive(first);
  EXPECT_TRUE(app::helperReadyForDiskWork(f.model->privilegedHelperState()));
  // Two calls but one connection: the second never reached the helper.
  EXPECT_EQ(f.helper->connections(), 1);
}

// Every row expects either a notice or an error, not both. The generation rises once when the
// registration call went through, even if the helper then turns out not registered, and stays 0
// when it was refused or not permitted.
TEST(RegisterPrivilegedHelper, PostsTheNoticeOfTheOutcomeOrTheErrorAfterReadingTheStateAgain) {
  struct Case {
    const char* name;
    WorkflowFixture::Setup setup;
    std::optional<QString> notice, error;
    int generation;
  };
  // Built from the same error text that the refused row feeds in, so the row checks that the
  // system's reason reaches the user inside the app's message.
  const QString failed = app::PrivilegedHelperRegistrationError{
      app::PrivilegedHelperRegistrationError::Kind::system, common::Error("polkit: dismissed").text()}.message();
  // The notices are compared word for word, so rewording one in the app means changing it here
  // too.
  const std::vector<Case> cases = {
      {"enabled", {{Registration::enabled}}, QString("De systeemhelper is geregistreerd en ingeschakeld."), {}, 1},
      {"awaiting approval",
       {{Registration::requiresApproval}},
       QString("De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper "
               "aan’."),
       {},
       1},
      {"not registered", {{Registration::notRegistered}}, QString("De systeemhelper kon nog niet worden geactiveerd."), {}, 1},
      {"refused", {{Registration::notRegistered}, {common::Error("polkit: dismissed")}}, {}, failed, 0},
      {"a build that may not register", {{Registration::notRegistered}, {}, false}, {},
       app::registrationDisabledForBuildText(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkflowFixture f(c.setup);
    f.run(app::registerPrivilegedHelper(*f.model));
    EXPECT_EQ(f.model->notice(), c.notice);
    EXPECT_EQ(f.model->globalError(), c.error);
    EXPECT_EQ(f.model->helperGeneration(), c.generation);
    EXPECT_TRUE(f.model->privilegedHelperState().has_value()) << "the state is read again either way";
    EXPECT_FALSE(f.model->isRegisteringPrivilegedHelper());
  }
}

// Two separate reasons to do nothing, tried one after the other on one model.
TEST(RegisterPrivilegedHelper, DoesNothingWhereTheInstallMayNotSetTheHelperUpOrWhileRegistering) {
  WorkflowFixture f({{Registration::notRegistered}});
  f.model->setInstallLocation({app::InstallLocation::Place::otherFolder, false});
  f.run(app::registerPrivilegedHelper(*f.model));
  // The location now allows the set-up, so only the registering flag can stop the second call.
  f.model->setInstallLocation({app::InstallLocation::Place::otherFolder, true});
  f.model->setIsRegisteringPrivilegedHelper(true);
  f.run(app::registerPrivilegedHelper(*f.model));
  // Status reads are recorded among these calls as well, so an empty list means that the
  // registration was not even queried.
  EXPECT_TRUE(f.registration->calls().empty());
  EXPECT_FALSE(f.model->notice().has_value());
  EXPECT_FALSE(f.model->globalError().has_value());
}

// Two calls in a row must run the hook once where the build may register and not at all where it
// may not. The model's mark of an automatic replacement follows the same split.
TEST(ReplaceHelperOfAnotherBuild, RunsTheHookOncePerRunAndNeverForABuildThatMayNotRegister) {
  for (const bool permitted : {true, false}) {
    SCOPED_TRACE(permitted ? "permitted" : "not permitted");
    WorkflowFixture::Setup setup;
    setup.permitted = permitted;
    WorkflowFixture f(setup, statusOnly(kAnotherBuild));
    int hooks = 0;
    // The hook only counts. The scripted helper goes on answering as another build, so the second
    // call can't be held back by a helper that has become right.
    f.model->setHelperUpdate([&hooks](app::AppModel&) -> app::Task<void> {
      ++hooks;
      co_return;
    });
    f.run(app::refreshPrivilegedHelperState(*f.model));
    // Without this precondition the row that expects no hook would pass for the wrong reason.
    ASSERT_TRUE(f.model->privilegedHelperRequiresUpdate());
    f.run(app::replaceHelperOfAnotherBuild(*f.model));
    f.run(app::replaceHelperOfAnotherBuild(*f.model));
    EXPECT_EQ(hooks, permitted ? 1 : 0);
    EXPECT_EQ(f.model->helperReplacedByItself(), permitted);
  }
}

// Covers both states in which no replacement is due: nothing known yet, and a verified helper of
// this build.
TEST(ReplaceHelperOfAnotherBuild, LeavesAHelperOfThisBuildAlone) {
  WorkflowFixture f;
  int hooks = 0;
  f.model->setHelperUpdate([&hooks](app::AppModel&) -> app::Task<void> {
    ++hooks;
    co_return;
  });
  f.run(app::replaceHelperOfAnotherBuild(*f.model));  // no state yet: still checking
  f.run(app::refreshPrivilegedHelperState(*f.model));
  f.run(app::replaceHelperOfAnotherBuild(*f.model));
  EXPECT_EQ(hooks, 0);
  EXPECT_FALSE(f.model->helperReplacedByItself());
}

// Folds success into the text "ready", so a row can give the gate's outcome in one column, whether
// it passes or fails.
QString gateText(const std::optional<app::HelperGateFailure>& failure) {
  return failure ? failure->description() : QString("ready");
}

// Each row gives the gate a starting situation and expects the outcome together with the steps
// taken on the way: register calls, approvals, replacements and the helper generation. Approval
// alone counts too: the row awaiting approval expects generation 1 without any register call.
TEST(ScanGate, RegistersApprovesOrReplacesAsTheStateAsksAndSaysWhyNot) {
  // Both expected texts come from the app's own errors, so the rows check which error the gate
  // chooses and not its wording.
  const QString unavailable =
      app::AppModelError{app::AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription();
  const QString approval =
      app::AppModelError{app::AppModelError::Case::physicalDeviceHelperApprovalRequired, {}}.errorDescription();
  const app::PrivilegedHelperRegistrationError replaceFailed{app::PrivilegedHelperRegistrationError::Kind::system,
                                                             "unit busy"};
  struct Case {
    const char* name;
    WorkflowFixture::Setup setup;
    Script helper;
    // What the fixture's replacement reports. It matters only in the rows with another build; the
    // others expect no replacement.
    app::RegistrationResult<PrivilegedHelperRegistrationStatus> replacement;
    QString outcome;
    std::vector<std::string> registrationCalls;  // after the status reads
    int approvals, replacements, generation;
  };
  using S = PrivilegedHelperRegistrationStatus;
  // A reported success is not trusted by itself. In the row replaced but still unusable, the
  // replacement says enabled while the script keeps sending the other build's reply, so the gate
  // must answer unavailable after one replacement.
  const std::vector<Case> cases = {
      {"ready", {{Registration::enabled}}, statusOnly(acceptedStatusJson()), S::enabled, "ready", {}, 0, 0, 0},
      {"awaiting approval", {{Registration::requiresApproval}}, statusOnly(acceptedStatusJson()), S::enabled,
       approval, {}, 1, 0, 1},
      {"a build that may not register", {{Registration::notRegistered}, {}, false}, statusOnly(acceptedStatusJson()),
       S::enabled, unavailable, {}, 0, 0, 0},
      {"registered now", {{Registration::notRegistered, Registration::notRegistered, Registration::enabled}},
       statusOnly(acceptedStatusJson()), S::enabled, "ready", {"register"}, 0, 0, 1},
      {"registration refused", {{Registration::notRegistered}, {common::Error("dismissed")}},
       statusOnly(acceptedStatusJson()), S::enabled, approval, {"register"}, 1, 0, 1},
      {"registered, awaiting approval",
       {{Registration::notRegistered, Registration::requiresApproval}},
       statusOnly(acceptedStatusJson()), S::enabled, approval, {"register"}, 1, 0, 1},
      {"another build, replaced but still unusable", {{Registration::enabled}}, statusOnly(kAnotherBuild),
       S::enabled, unavailable, {}, 0, 1, 1},
      {"another build, replacement awaiting approval", {{Registration::enabled}}, statusOnly(kAnotherBuild),
       S::requiresApproval, approval, {}, 1, 1, 1},
      {"another build, replacement failed", {{Registration::enabled}}, statusOnly(kAnotherBuild), replaceFailed,
       replaceFailed.message(), {}, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkflowFixture f(c.setup, c.helper);
    // Has to be set before the gate runs, since the gate may ask for the replacement on its way.
    f.replacement = c.replacement;
    const auto failure = f.result(app::ensurePrivilegedHelperForPhysicalScan(*f.model));
    EXPECT_EQ(gateText(failure), c.outcome);
    // Status reads are left out because their number is no part of the expectation; what remains
    // are the calls that change the registration.
    std::vector<std::string> changes;
    for (const auto& call : f.registration->calls())
      if (call != "status") changes.push_back(call);
    EXPECT_EQ(changes, c.registrationCalls);
    EXPECT_EQ(f.approvals.load(), c.approvals);
    EXPECT_EQ(f.replacements, c.replacements);
    EXPECT_EQ(f.model->helperGeneration(), c.generation);
  }
}

// A scan asked for during start-up must use the result of the handshake already running. Treating
// the state that is still empty as an unregistered helper would show up here as a register call,
// an approval or a raised generation.
TEST(ScanGate, WaitsForTheStartUpHandshakeInFlightInsteadOfRegisteringAgain) {
  WorkflowFixture f({}, slowStatus(500ms));
  const app::TaskHandle startUp = app::start(f.model.get(), f.scheduler, app::refreshPrivilegedHelperState(*f.model));
  ASSERT_TRUE(f.model->isRefreshingPrivilegedHelper());
  const auto failure = f.result(app::ensurePrivilegedHelperForPhysicalScan(*f.model));
  EXPECT_EQ(gateText(failure), QString("ready"));
  // The gate may only return once the start-up refresh has ended, because its answer rests on the
  // state that refresh stores.
  EXPECT_TRUE(startUp.finished());
  for (const auto& call : f.registration->calls()) EXPECT_EQ(call, "status");
  EXPECT_EQ(f.approvals.load(), 0);
  EXPECT_EQ(f.model->helperGeneration(), 0);
}

// The gate may take as long as the handshake, but it must wait without blocking the thread that
// serves events.
TEST(ScanGate, TheEventLoopRunsWhileAHandshakeTakesTwoSeconds) {
  WorkflowFixture f({}, slowStatus(2s));
  // Created before the gate starts, so that the whole wait falls within what it measures.
  StallProbe probe;
  const auto failure = f.result(app::ensurePrivilegedHelperForPhysicalScan(*f.model));
  EXPECT_FALSE(failure.has_value());
  // A handshake that blocked the loop would leave a gap of about 2,000 ms, eight times this limit,
  // while the limit still leaves room for ordinary delays on a busy machine.
  EXPECT_LT(probe.longestGap(), 250ms);
}

}  // namespace helper_state_cases
}  // namespace
}  // namespace app_test
