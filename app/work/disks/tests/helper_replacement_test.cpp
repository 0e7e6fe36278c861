/*
 * Drives app::replaceHelper on a manual scheduler and checks which steps run, in what order and
 * when. ReplacementFixture installs recording steps in the model, replace() moves the clock in
 * small ticks until the task ends, and the shared Record holds what the assertions read. The later
 * tests bring in real parts: the connect-window loop, the standard state read, and the standard
 * steps around a mount guard. Step times are scheduler times counted from the fixture's start.
 */
#include "app/work/disks/helper_replacement.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/work/disks/source_protection_model.h"
#include "app/work/disks/tests/ready_model.h"
#include "app/model/app_model.h"
#include "platform/disk_descriptions.h"
#include "platform/helper_registration.h"
#include "platform/mounts.h"

namespace app_test {
namespace {
namespace helper_replacement_cases {

using app::AppModel;
using namespace std::chrono_literals;
using Clock = app::Scheduler::Clock;
using Registration = app::RegistrationResult<app::PrivilegedHelperRegistrationStatus>;
using Status = app::PrivilegedHelperRegistrationStatus;
using RegistrationError = app::PrivilegedHelperRegistrationError;

// Handling one event can post another, such as the resumption of a coroutine, so one pass may stop
// halfway; four passes let such a chain run on without moving the manual clock.
void pump() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The steps a test gives, recording what ran, when (on the scheduler) and with which helper
// generation.
struct Record {
  struct Step {
    std::string name;
    Clock::duration at;
    int generation;
  };
  std::vector<Step> steps;
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const Step& s : steps) n.push_back(s.name);
    return n;
  }
  // Gives the first step of that name, or nullopt if it never ran; a test that dereferences the
  // result relies on the step having run.
  std::optional<Clock::duration> at(const std::string& name) const {
    for (const Step& s : steps)
      if (s.name == name) return s.at;
    return std::nullopt;
  }
};

app::Task<Registration> scriptedReregister(Registration outcome) { co_return outcome; }
app::Task<void> nothing() { co_return; }

struct ReplacementFixture {
  explicit ReplacementFixture(Registration outcome = Status::enabled) {
    auto record = this->record;
    // start is read on each call, so a test that moves it shifts the times of the steps that
    // follow.
    auto clock = [this] { return scheduler.now() - start; };
    app::HelperReplacement steps;
    steps.hold = [record, clock, this] { record->steps.push_back({"hold", clock(), model.helperGeneration()}); };
    // An ordinary lambda that returns a task: the step is recorded when it is called, before the
    // task it hands back is awaited.
    steps.reregister = [record, clock, outcome, this] {
      record->steps.push_back({"reregister", clock(), model.helperGeneration()});
      return scriptedReregister(outcome);
    };
    steps.readState = [record, clock](AppModel& m) {
      record->steps.push_back({"readState", clock(), m.helperGeneration()});
      return nothing();
    };
    steps.release = [record, clock, this] {
      record->steps.push_back({"release", clock(), model.helperGeneration()});
      return nothing();
    };
    model.setHelperReplacement(steps);
  }

  void verified(bool connectionVerified) { makeHelperReady(model, connectionVerified); }

  // Runs the replacement (and whatever else was started) to its end in 5 ms steps.
  Registration replace() {
    std::optional<Registration> result;
    // run stays a named variable because its coroutine reaches result and the model through the
    // closure, which has to live until the task ends.
    auto run = [&]() -> app::Task<void> {
      auto task = app::replaceHelper(model);
      result.emplace(co_await std::move(task));
    };
    const app::TaskHandle handle = app::start(&model, scheduler, run());
    pump();
    // With ticks of 5 ms a recorded time can lie up to a tick after the moment it became due, and
    // the upper limits in the tests leave room for that. The 30 s bound ends a replacement that
    // hangs.
    while (!handle.finished() && scheduler.now() - start < 30s) {
      scheduler.advance(5ms);
      pump();
    }
    EXPECT_TRUE(handle.finished());
    return std::move(*result);
  }

  // Declaration order matters: the model is built from settings and scheduler, and start reads the
  // scheduler, so both must come first.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  AppModel model{AppModel::Services{settings, scheduler, app::MainBundle{}}};
  Clock::time_point start = scheduler.now();
  std::shared_ptr<Record> record = std::make_shared<Record>();
};

TEST(HelperReplacement, RunsTheGivenStepsInOrderAndAFailedReregistrationStillReadsAndReleases) {
  const std::vector<std::string> order = {"hold", "reregister", "readState", "release"};
  for (const bool fails : {false, true}) {
    const Registration outcome = fails ? Registration(RegistrationError{RegistrationError::Kind::system, "polkit"})
                                       : Registration(Status::requiresApproval);
    ReplacementFixture f(outcome);
    const Registration result = f.replace();
    EXPECT_EQ(f.record->names(), order) << fails;
    EXPECT_EQ(f.model.helperGeneration(), 1) << fails;
    // The state is read of the new generation; no loop runs, so the guard goes straight after.
    EXPECT_EQ(f.record->steps[2].generation, 1);
    EXPECT_EQ(f.record->at("release"), f.record->at("readState"));
    ASSERT_EQ(result.ok(), !fails);
    if (fails) {
      EXPECT_EQ(result.error().detail, "polkit");
    } else {
      EXPECT_EQ(result.value(), Status::requiresApproval);
    }
  }
}

TEST(HelperReplacement, ReleasesSoonAfterTheLoopAskedTheNewHelperAndAtTheHoldLimitOtherwise) {
  struct Case {
    const char* name;
    bool loop;                         // a connect-window loop runs
    bool verified;                     // the new helper passed its handshake
    bool kept;                         // connectWindowKept set without a loop that answers
    Clock::duration earliest, latest;  // of the release after the state read
  };
  // With a running loop and a verified helper the release waits for the loop's request; with an
  // unverified one it comes at the instant of the read. In the last case nobody asks, so the
  // release comes at the 2000 ms limit, with 25 ms of room for the ticks.
  const Case cases[] = {
      {"the loop asks the new helper", true, true, false, 0ms, 270ms},
      {"an unverified helper", true, false, false, 0ms, 0ms},
      {"a loop that never reaches the helper", false, true, true, 2000ms, 2025ms},
  };
  for (const Case& c : cases) {
    ReplacementFixture f;
    f.verified(c.verified);
    std::vector<Clock::duration> asked;
    app::TaskHandle loop;
    if (c.loop) {
      f.model.setConnectWindowRequest([&](AppModel& m, int64_t seconds) {
        // Requests for another number of seconds are answered too but not noted, so they cannot
        // pass for the one checked below.
        if (seconds == 900) asked.push_back(f.scheduler.now() - f.start);
        (void)m;
        // This coroutine lambda captures nothing: its closure is gone once the call returns, and
        // captures would go with it.
        return [](int64_t) -> app::Task<std::optional<app::ConnectWindowAnswer>> {
          co_return app::ConnectWindowAnswer{};
        }(seconds);
      });
      loop = app::start(&f.model, f.scheduler, app::keepConnectWindowOpen(f.model));
      pump();
      // The loop gets a second to get going before the replacement. Moving start and emptying
      // asked then leaves just the requests made from the replacement on.
      f.scheduler.advance(1s);
      pump();
      f.start = f.scheduler.now();
      asked.clear();
    }
    if (c.kept) f.model.setConnectWindowKept(true);
    (void)f.replace();  // when the release came counts here, not the outcome
    const auto read = *f.record->at("readState");
    const auto released = *f.record->at("release");
    EXPECT_GE(released - read, c.earliest) << c.name;
    EXPECT_LE(released - read, c.latest) << c.name;
    if (c.loop && c.verified) {
      // Released within one 20 ms step of the loop's request to the new generation.
      ASSERT_FALSE(asked.empty()) << c.name;
      EXPECT_GE(released, asked.front()) << c.name;
      EXPECT_LE(released - asked.front(), 25ms) << c.name;
      EXPECT_EQ(f.model.connectWindowAskedOf(), std::optional<int>(1)) << c.name;
    }
    // The loop's request refers to asked and f, so the loop is cancelled and given time to end
    // before they are destroyed.
    loop.cancel();
    f.scheduler.advance(1s);
    pump();
  }
}

TEST(HelperReplacement, TheStandardStateReadWaitsAtMostFiveSecondsForARefreshUnderWay) {
  struct Case {
    const char* name;
    std::optional<Clock::duration> refreshEnds;  // none: never
    Clock::duration refreshedAt;
  };
  const Case cases[] = {
      {"no refresh under way", Clock::duration(0), 0ms},
      {"a refresh ending after a second", Clock::duration(1s), 1000ms},
      {"a refresh that never ends", std::nullopt, 5000ms},
  };
  for (const Case& c : cases) {
    ReplacementFixture f;
    std::vector<Clock::duration> refreshed;
    f.model.operations().refreshPrivilegedHelperState = [&](AppModel&) -> app::Task<void> {
      refreshed.push_back(f.scheduler.now() - f.start);
      co_return;
    };
    // An empty refreshEnds and 1 s both start with the flag set; 0 ms starts with it clear, so the
    // read need not wait.
    f.model.setIsRefreshingPrivilegedHelper(!c.refreshEnds || *c.refreshEnds > 0ms);
    const app::TaskHandle read = app::start(&f.model, f.scheduler, app::standardReadState(f.model));
    pump();
    while (!read.finished() && f.scheduler.now() - f.start < 10s) {
      f.scheduler.advance(5ms);
      pump();
      // The flag falls after the tick has been pumped, so the waiting read sees it at a later
      // check; hence the 20 ms of room beyond refreshedAt below.
      if (c.refreshEnds && f.scheduler.now() - f.start >= *c.refreshEnds) f.model.setIsRefreshingPrivilegedHelper(false);
    }
    // One refresh even when the flag never falls: after five seconds the read goes ahead
    // regardless.
    ASSERT_EQ(refreshed.size(), 1u) << c.name;
    EXPECT_GE(refreshed[0], c.refreshedAt) << c.name;
    EXPECT_LE(refreshed[0], c.refreshedAt + 20ms) << c.name;
  }
}

// The standard hold and release with a real mount guard over test disks: a disk attached
// during the replacement is mounted read-only when the guard lets go. A build that may not
// register the helper holds nothing and fails its re-registration after the release.
TEST(HelperReplacement, TheStandardStepsHoldTheMountGuardOnlyWhenTheBuildMayRegister) {
  for (const bool permitted : {true, false}) {
    auto events = std::make_shared<platform::TestDiskEvents>();
    auto descriptions = std::make_shared<platform::TestDiskDescriptions>();
    auto inhibitor = std::make_shared<platform::RecordedAutomountInhibitor>();
    std::vector<std::string> mounted;
    descriptions->addDisk("sdc", {"1A2B-3C4D"});
    platform::MountGuard::Parts parts{events, descriptions, std::make_shared<platform::TestMountTable>(), inhibitor};
    parts.mountReadOnly = [&](const std::string& volume) { mounted.push_back(volume); };
    platform::MountGuard guard(std::move(parts));

    auto registration = std::make_shared<platform::RecordedHelperRegistration>(
        std::deque<platform::HelperRegistrationState>{platform::HelperRegistrationState::enabled});
    QJsonObject information;
    information["DovrinHelperRegistrationPermitted"] = permitted;
    auto service = [registration, information] {
      return app::PrivilegedHelperService({registration, information, {}, {}, [](std::chrono::milliseconds) {}});
    };
    // The model keeps steps that hold a pointer to the guard, so the fixture is declared after the
    // guard and destroyed before it.
    ReplacementFixture f;
    app::HelperReplacement steps = app::standardHelperReplacement(service, &guard);
    // Taken before the standard steps replace the fixture's, so the wrapped step below still
    // records itself.
    const auto readState = f.model.helperReplacement().readState;
    steps.readState = [&, readState](AppModel& m) {
      // A disk arrives while the helper is away.
      if (guard.until()) {
        // The guard has a time in until() only while it holds, so without permission no disk is
        // added. Settling comes first, so the disk arrives at a guard already at work.
        EXPECT_TRUE(guard.waitUntilSettled(5s));
        events->add("sdc");
      }
      return readState(m);
    };
    f.model.setHelperReplacement(steps);
    const Registration result = f.replace();
    // Hold, reregister and release are the standard steps here and do not write to the record, so
    // readState is the one name in it.
    EXPECT_EQ(f.record->names(), std::vector<std::string>{"readState"}) << permitted;
    EXPECT_EQ(f.model.helperGeneration(), 1) << permitted;
    EXPECT_FALSE(guard.until().has_value()) << permitted;
    EXPECT_FALSE(inhibitor->held()) << permitted;
    if (permitted) {
      EXPECT_TRUE(result.ok());
      EXPECT_EQ(mounted, std::vector<std::string>{"sdc1"});
      EXPECT_EQ(inhibitor->calls(), (std::vector<std::string>{"take", "drop"}));
      EXPECT_EQ(registration->calls(), (std::vector<std::string>{"unregister", "register", "status"}));
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().kind, RegistrationError::Kind::registrationDisabledForBuild);
      EXPECT_TRUE(mounted.empty());
      EXPECT_TRUE(inhibitor->calls().empty());
    }
  }
}

}  // namespace helper_replacement_cases
}  // namespace
}  // namespace app_test
