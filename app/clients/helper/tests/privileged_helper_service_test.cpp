#include "app/clients/helper/privileged_helper_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <fstream>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app {
namespace {
namespace privileged_helper_service_cases {

using common::Error;
using platform::HelperRegistrationState;
using platform::RecordedHelperRegistration;
using S = PrivilegedHelperRegistrationStatus;
using namespace std::chrono_literals;

// Text that is not valid JSON gives an empty object here, not an error, so a typing mistake in a
// test would look like a build without switches.
QJsonObject information(const char* json) { return QJsonDocument::fromJson(json).object(); }
const QJsonObject permitted = information(R"({"DovrinHelperRegistrationPermitted": true})");

// The services built here hold lambdas that capture this fixture's address: the fixture must
// outlive them and stay where it is.
struct ServiceFixture {
  std::shared_ptr<RecordedHelperRegistration> registration;
  std::vector<std::chrono::milliseconds> waits;
  std::vector<std::filesystem::path> revealed;
  // Left as constructed it lets registration through; a test assigns an Error to play an
  // unprotected bundle. The lambda reads it at the moment of the call, not when the service is
  // built.
  common::Status protection;

  // The results are used up in order by unregister and register calls alike, so a script for
  // reregister() starts with the answer to the unregistration.
  ServiceFixture(std::deque<HelperRegistrationState> statuses, std::deque<common::Status> results = {})
      : registration(std::make_shared<RecordedHelperRegistration>(std::move(statuses), std::move(results))) {}
  PrivilegedHelperService service(QJsonObject info = permitted) {
    // Every service of one fixture shares the same recorded registration, so its call list covers
    // them all. The wait function notes the delay without sleeping, which is why the 2.5 seconds
    // of reregister() cost the tests no time.
    return PrivilegedHelperService({registration, std::move(info), [this] { return protection; },
                                    [this](const std::filesystem::path& p) {
                                      revealed.push_back(p);
                                      return true;
                                    },
                                    [this](std::chrono::milliseconds d) { waits.push_back(d); }});
  }
};

TEST(PrivilegedHelperRegistrationStatus, TakesExactlyItsFourRawValues) {
  for (const S status : {S::notRegistered, S::enabled, S::requiresApproval, S::notFound})
    EXPECT_EQ(privilegedHelperRegistrationStatusFrom(rawValue(status)), status);
  // Near misses: other capitals, a trailing space and a number are all refused, so the text is
  // neither trimmed nor folded before it is compared.
  for (const char* other : {"", "Enabled", "enabled ", "3", "notfound"})
    EXPECT_FALSE(privilegedHelperRegistrationStatusFrom(other).has_value()) << other;
}

TEST(PrivilegedHelperService, TheBuildSwitchesAreTrueOnlyAsBooleans) {
  ServiceFixture f({HelperRegistrationState::notRegistered});
  struct Case {
    const char* json;
    bool permitted, engineering;
  };
  // A missing key, the string "true" and the number 1 all count as false; a lenient conversion
  // would let the second case through.
  for (const Case& c : std::vector<Case>{
           {"{}", false, false},
           {R"({"DovrinHelperRegistrationPermitted": "true", "DovrinEngineeringHelperRegistration": 1})", false, false},
           {R"({"DovrinHelperRegistrationPermitted": true, "DovrinEngineeringHelperRegistration": true})", true, true},
           {R"({"DovrinHelperRegistrationPermitted": false})", false, false}}) {
    const auto service = f.service(information(c.json));
    EXPECT_EQ(service.registrationPermittedByBuild(), c.permitted) << c.json;
    EXPECT_EQ(service.usesEngineeringRegistrationOverride(), c.engineering) << c.json;
  }
}

TEST(PrivilegedHelperService, RegisterRefusesUnpermittedBuildsAndUnprotectedBundlesWithoutAskingAnyone) {
  ServiceFixture f({HelperRegistrationState::notRegistered});
  const auto notPermitted = f.service(information(R"({"DovrinHelperRegistrationPermitted": "yes"})"));
  const auto unpermitted = notPermitted.registerHelper();
  ASSERT_FALSE(unpermitted.ok());
  EXPECT_EQ(unpermitted.error().kind, PrivilegedHelperRegistrationError::Kind::registrationDisabledForBuild);
  // The build switch has to be checked before the unregistration: otherwise a refused renewal
  // would already have removed a registration that this build may not put back.
  const auto renewed = notPermitted.reregister();
  ASSERT_FALSE(renewed.ok());
  EXPECT_EQ(renewed.error().kind, PrivilegedHelperRegistrationError::Kind::registrationDisabledForBuild);

  // The service below is built with the default, permitted information, so the refusal can come
  // from the bundle's protection alone.
  f.protection = Error("/home/u/Reelkeep.app belongs to uid 1000, not 0");
  const auto unprotected = f.service().registerHelper();
  ASSERT_FALSE(unprotected.ok());
  EXPECT_EQ(unprotected.error().kind, PrivilegedHelperRegistrationError::Kind::unprotectedBundle);
  EXPECT_TRUE(unprotected.error().message().contains("/home/u/Reelkeep.app belongs to uid 1000"));
  // Holds for all three refusals above, as they share this registration: not even the status was
  // asked for.
  EXPECT_TRUE(f.registration->calls().empty());
}

TEST(PrivilegedHelperService, RegisterReturnsTheFreshStatusAndTurnsAFailureAwaitingApprovalIntoItsStatus) {
  {
    ServiceFixture f({HelperRegistrationState::enabled});
    EXPECT_EQ(f.service().registerHelper().value(), S::enabled);
    // The status is read after the registration, so the value returned is the system's state once
    // the call is done and not an assumption drawn from its success.
    EXPECT_EQ(f.registration->calls(), (std::vector<std::string>{"register", "status"}));
  }
  {
    // The register call itself fails, but the status read afterwards says that approval is
    // pending, and that becomes an ordinary result. The next block has the same failure with
    // notRegistered, which stays an error carrying the system's text.
    ServiceFixture f({HelperRegistrationState::requiresApproval}, {Error("Not authorized")});
    EXPECT_EQ(f.service().registerHelper().value(), S::requiresApproval);
  }
  {
    ServiceFixture f({HelperRegistrationState::notRegistered}, {Error("Not authorized")});
    const auto failed = f.service().registerHelper();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, PrivilegedHelperRegistrationError::Kind::system);
    EXPECT_EQ(failed.error().detail, "Not authorized");
  }
}

TEST(PrivilegedHelperService, ReregisterRetriesAfterItsDelaysAndStopsAtAFailedUnregistration) {
  {
    // The first ok answers the unregistration; busy, busy and ok answer three register calls.
    // There are three waits for these three attempts, so the first one has a delay too: 200 + 800
    // + 1500 ms in all.
    ServiceFixture f({HelperRegistrationState::enabled}, {common::ok(), Error("busy"), Error("busy"), common::ok()});
    EXPECT_EQ(f.service().reregister().value(), S::enabled);
    EXPECT_EQ(f.waits, (std::vector<std::chrono::milliseconds>{200ms, 800ms, 1500ms}));
    EXPECT_EQ(f.registration->calls(),
              (std::vector<std::string>{"unregister", "register", "register", "register", "status"}));
  }
  {
    // When each attempt fails, the last error is the one reported; "a" and "b" are dropped.
    ServiceFixture f({HelperRegistrationState::enabled}, {common::ok(), Error("a"), Error("b"), Error("third")});
    const auto failed = f.service().reregister();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().detail, "third");
  }
  {
    // A failed unregistration ends the renewal at once: no register call follows, and its error is
    // returned unchanged.
    ServiceFixture f({HelperRegistrationState::enabled}, {Error("Not authorized")});
    const auto failed = f.service().reregister();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().detail, "Not authorized");
    EXPECT_EQ(f.registration->calls(), std::vector<std::string>{"unregister"});
  }
}

TEST(PrivilegedHelperService, UnregisterAsksOnlyWhenThereIsARegistration) {
  // Nothing is registered in either state, so the call ends after reading the status. The empty
  // optional means success; a value would be the error.
  for (const auto state : {HelperRegistrationState::notRegistered, HelperRegistrationState::notFound}) {
    ServiceFixture f({state});
    EXPECT_FALSE(f.service().unregister().has_value());
    EXPECT_EQ(f.registration->calls(), std::vector<std::string>{"status"});
  }
  // A registration still awaiting approval counts as one: it is asked to be removed, and the
  // failure comes back.
  ServiceFixture f({HelperRegistrationState::requiresApproval}, {Error("Not authorized")});
  const auto failed = f.service().unregister();
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->detail, "Not authorized");
}

TEST(PrivilegedHelperState, OnlyAVerifiedRootHelperWithoutDangerousPermissionsMayOpenDisks) {
  helper_protocol::HelperStatusResponse good;
  // Each case starts from a fresh state that passes and changes one field, so a refusal can be put
  // down to that field. The default HelperStatusResponse must therefore itself describe a root
  // helper without the dangerous permissions.
  const auto with = [&](auto change) {
    PrivilegedHelperState state{S::enabled, false, true, good, false};
    change(state);
    return state.canVerifyPhysicalReadOnlyOpen();
  };
  EXPECT_TRUE(with([](PrivilegedHelperState&) {}));  // the build switch plays no part
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.registrationStatus = S::requiresApproval; }));
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.connectionVerified = false; }));
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.updateRequired = true; }));
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.helperStatus.reset(); }));
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.helperStatus->effectiveUserId = 1000; }));
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.helperStatus->sourceWritesPermitted = true; }));
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.helperStatus->arbitraryCommandsPermitted = true; }));
  EXPECT_FALSE(with([](PrivilegedHelperState& s) { s.helperStatus->arbitraryDevicePathsPermitted = true; }));
}

// Both pointers are used after the coroutine has suspended, so service and status must live until
// the task has finished.
Task<void> readStatus(const PrivilegedHelperService* service, S* status) {
  const CancellationToken token = co_await current_token();
  // Reading the status waits for systemctl, so it is handed to a worker. The work ignores its
  // token: a read that has begun runs to its end.
  auto work = [service](const CancellationToken&) { return service->registrationStatus(); };
  *status = co_await on_worker(work, token);
}

TEST(PrivilegedHelperService, TheGuiThreadServesItsEventsWhileSystemctlTakesItsTime) {
  test_support::ScratchDir scratch;
  const platform::HelperBundleParts bundle{scratch.path() / "Contents"};
  std::filesystem::create_directories(bundle.daemons());
  std::ofstream(bundle.daemons() / platform::helperServiceFileName()) << "service\n";
  std::ofstream(bundle.daemons() / platform::helperSocketFileName()) << "socket\n";
  const auto systemctl = scratch.path() / "systemctl";
  std::filesystem::copy_file(app_test::engineStandin(), systemctl);
  ::chmod(systemctl.c_str(), 0755);
  // In the scenario, "show" first sleeps 4500 ms and then prints the unit's properties. The
  // doubled backslashes keep the \n of the output as two characters, so that the whole answer
  // stays on one scenario line.
  std::ofstream(scratch.path() / "systemctl-scenario")
      << "show\tsleep\t4500\nshow\tprint-out\tLoadState=loaded\\nUnitFileState=enabled\\nActiveState=active\\n"
         "FragmentPath=/x\\n\n";
  platform::LinuxHelperRegistrationSetup setup{bundle, {scratch.path() / "units"}, systemctl};
  const PrivilegedHelperService service({std::make_shared<platform::LinuxHelperRegistration>(setup), permitted});

  QObject receiver;
  // Starts at a value other than the expected one, so the check below cannot pass unless the task
  // has written its result.
  S status = S::enabled;
  app_test::StallProbe probe;
  TaskHandle handle = start(&receiver, systemScheduler(), readStatus(&service, &status));
  QElapsedTimer clock;
  // The loop gives up after 30 seconds, so a read that hangs fails the assertion below and does
  // not block the test run.
  clock.start();
  while (!handle.finished() && clock.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(handle.finished());
  // Shows that the slow read really took place; without it a short gap would prove nothing. The
  // bound is below 4500 ms because the clock starts after the task does.
  EXPECT_GE(clock.elapsed(), 4000);
  EXPECT_EQ(status, S::notRegistered);  // read, and nothing of ours in the unit folder
  EXPECT_LT(probe.longestGap(), app_test::testStallLimit);
}

TEST(PrivilegedHelperService, ShowsTheSystemsUnitFolderForTheDevicePolicy) {
  ServiceFixture f({HelperRegistrationState::enabled});
  f.service().openRemovableVolumePrivacySettings();
  ASSERT_EQ(f.revealed.size(), 1u);
  // Both the general unit folder and the drop-in folder of the helper's own unit are accepted.
  EXPECT_TRUE(f.revealed[0] == "/etc/systemd/system" ||
              f.revealed[0] == "/etc/systemd/system/com.dovrin.privileged-helper.service.d");
}

}  // namespace privileged_helper_service_cases
}  // namespace
}  // namespace app
