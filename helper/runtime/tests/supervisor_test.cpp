#include "helper/runtime/supervisor.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>

#include "helper/runtime/process_cancellation.h"
#include "helper/runtime/sleep_guard.h"
#include "platform/power.h"
#include "support/standin.h"

namespace {
namespace supervisor_cases {

using namespace std::chrono_literals;
using helper::ChildProcess;
using helper::Supervisor;
using helper_test::eventually;
using helper_test::StandInEngine;

platform::Child start(const StandInEngine& engine, const std::string& subcommand) {
  platform::ChildLaunch request;
  request.executable = engine.descriptor();
  request.arguments = {engine.path(), subcommand};
  auto child = platform::launchChild(request);
  if (!child.ok()) ADD_FAILURE() << child.error().text();
  return std::move(child).value();
}

// Collects a child's end for the test thread. The handler keeps a pointer to this object, so it
// must still exist when the child ends.
struct Ended {
  std::promise<platform::ChildExit> promise;
  std::atomic<int> calls{0};
  std::atomic<bool> onSupervisorThread{false};
  Supervisor::Termination handler(std::thread::id caller) {
    return [this, caller](ChildProcess&, const platform::ChildExit& exit) {
      // Set before the promise is fulfilled, so a test that has waited on the future sees the
      // final value.
      onSupervisorThread = std::this_thread::get_id() != caller;
      // A second set_value would throw. The counter lets a repeated call show up as a wrong count
      // instead.
      if (calls++ == 0) promise.set_value(exit);
    };
  }
};

TEST(Supervisor, ReapsOnceOnItsThreadAndReportsTheEnd) {
  StandInEngine engine("ok\texit\t0\nfail\texit\t9\nkilled\tsignal\t6\n");
  Supervisor supervisor;
  struct Case {
    std::string subcommand;
    bool signalled;
    // An exit code for a normal end, the signal's number for a signalled one: the script's signal
    // 6 is SIGABRT on Linux.
    int status;
  } cases[] = {{"ok", false, 0}, {"fail", false, 9}, {"killed", true, SIGABRT}};
  for (const Case& c : cases) {
    Ended ended;
    auto handle = supervisor.watch(start(engine, c.subcommand), ended.handler(std::this_thread::get_id()));
    ASSERT_TRUE(handle.ok());
    auto future = ended.promise.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready) << c.subcommand;
    const platform::ChildExit exit = future.get();
    EXPECT_EQ(exit.signalled, c.signalled) << c.subcommand;
    EXPECT_EQ(exit.terminationStatus(), c.status) << c.subcommand;
    EXPECT_TRUE(ended.onSupervisorThread);
    // No polling needed: the end is recorded before the termination handler fulfils the promise.
    EXPECT_FALSE(handle.value()->running());
    EXPECT_EQ(ended.calls, 1);
    EXPECT_TRUE(eventually([&] { return supervisor.watched() == 0; }));
  }
}

// A child that ended before it was handed over is still reaped, and its end still reported.
TEST(Supervisor, ChildEndedBeforeItIsWatched) {
  StandInEngine engine("quick\texit\t4\n");
  Supervisor supervisor;
  platform::Child child = start(engine, "quick");
  // Ended but not yet reaped: the pidfd is already readable when watch adds it to epoll, and
  // level-triggered epoll still reports it.
  ASSERT_TRUE(eventually([&] { return platform::childEnded(child.pidfd.get()); }));
  Ended ended;
  auto handle = supervisor.watch(std::move(child), ended.handler(std::this_thread::get_id()));
  ASSERT_TRUE(handle.ok());
  auto future = ended.promise.get_future();
  ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(future.get().code, 4);
  // Observers added after the reap run at once, with the same end.
  int seen = -1;
  // The end was recorded before the promise was fulfilled, so the observer runs inside this call,
  // and a plain local can be read right after it.
  handle.value()->onEnd([&](const platform::ChildExit& exit) { seen = exit.code; });
  EXPECT_EQ(seen, 4);
}

// The end arrives with the child's exit even while a grandchild keeps its output open.
TEST(Supervisor, GrandchildHoldingTheLogDoesNotDelayTheEnd) {
  StandInEngine engine("run\tgrandchild\t5000\nrun\texit\t0\n");
  Supervisor supervisor;
  Ended ended;
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_TRUE(supervisor.watch(start(engine, "run"), ended.handler(std::this_thread::get_id())).ok());
  ASSERT_EQ(ended.promise.get_future().wait_for(10s), std::future_status::ready);
  // The bound separates an end reported at the child's own exit from one held back by the
  // grandchild.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 3s);
}

// The timers are added as 60, 20 and 40 ms, so an order of 1, 2, 3 can come only from sorting by
// deadline. The 20 ms timer also has to wake a thread that may already be waiting for the 60 ms
// one.
TEST(Supervisor, TimersRunInOrderOfTheirTimes) {
  Supervisor supervisor;
  std::mutex mutex;
  std::vector<int> order;
  std::promise<void> last;
  supervisor.after(60ms, [&] {
    std::lock_guard lock(mutex);
    order.push_back(3);
    last.set_value();
  });
  supervisor.after(20ms, [&] { std::lock_guard lock(mutex); order.push_back(1); });
  supervisor.after(40ms, [&] { std::lock_guard lock(mutex); order.push_back(2); });
  ASSERT_EQ(last.get_future().wait_for(5s), std::future_status::ready);
  // The last action fulfils the promise while it holds the mutex, so this lock also waits until
  // that action has let go of it.
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Timers added while the timer thread waits for an earlier deadline grow (and move) the queue
// under that wait; the wait must not read its deadline from the moved element.
TEST(Supervisor, TimersAddedDuringAWaitKeepTheirOrder) {
  Supervisor supervisor;
  std::mutex mutex;
  std::vector<int> order;
  std::promise<void> last;
  // Gives the timer thread an early deadline to wait for while the loop below fills the queue.
  supervisor.after(80ms, [&] { std::lock_guard lock(mutex); order.push_back(0); });
  constexpr int kLater = 200;
  for (int i = 1; i <= kLater; ++i) {
    // The clock never goes back and i grows, so each deadline is later than the one before, and
    // the run with i == 200 comes last.
    supervisor.after(150ms + std::chrono::microseconds(i), [&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
      if (i == kLater) last.set_value();
    });
  }
  ASSERT_EQ(last.get_future().wait_for(5s), std::future_status::ready);
  std::lock_guard lock(mutex);
  // 201 entries: the early timer's 0, then 1 to 200, so each value equals its index.
  ASSERT_EQ(order.size(), size_t{kLater + 1});
  for (int i = 0; i <= kLater; ++i) EXPECT_EQ(order[i], i);
}

// One thread watches many children at once.
TEST(Supervisor, WatchesManyChildrenAtOnce) {
  StandInEngine engine("wait\tsleep\t300\n");
  Supervisor supervisor;
  // Atomic because the watching thread counts up while the test thread polls.
  std::atomic<int> ended{0};
  std::vector<std::shared_ptr<ChildProcess>> handles;
  for (int i = 0; i < 16; ++i) {
    auto handle = supervisor.watch(start(engine, "wait"), [&](ChildProcess&, const platform::ChildExit&) { ++ended; });
    ASSERT_TRUE(handle.ok());
    handles.push_back(handle.value());
  }
  EXPECT_TRUE(eventually([&] { return ended == 16; }));
  // Each end is recorded before its handler counts it, so at 16 every handle already reports the
  // end.
  for (const auto& h : handles) EXPECT_FALSE(h->running());
}

// SIGTERM-deaf: SIGKILL after the grace, through the pidfd. A child that obeys SIGTERM gets no
// SIGKILL. An ended child gets nothing, and a signal after its reap reaches no one.
TEST(ProcessCancellation, StopEscalatesOnlyWhenTheChildStays) {
  StandInEngine engine("deaf\tignore-term\ndeaf\tsleep\t30000\nobeys\tsleep\t30000\n");
  Supervisor supervisor;
  {
    Ended ended;
    auto handle = supervisor.watch(start(engine, "deaf"), ended.handler(std::this_thread::get_id())).value();
    // Give the stand-in time to ignore SIGTERM before it is sent.
    std::this_thread::sleep_for(300ms);
    // Taken before stop, so the measured time includes the whole 3 s grace that stop uses by
    // default.
    const auto stopped = std::chrono::steady_clock::now();
    helper::HelperProcessCancellation::stop(handle, supervisor);
    auto future = ended.promise.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    const auto took = std::chrono::steady_clock::now() - stopped;
    // A child ended by SIGTERM would finish well below this bound; the upper bound catches a
    // SIGKILL that comes far too late.
    EXPECT_GE(took, 2900ms);
    EXPECT_LT(took, 4500ms);
    EXPECT_EQ(future.get().signal, SIGKILL);
    // Ended: stop sends and schedules nothing; a signal now is refused by the dead pidfd.
    helper::HelperProcessCancellation::stop(handle, supervisor);
    auto sent = handle->signal(SIGKILL);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().os_error, ESRCH);
  }
  {
    Ended ended;
    auto handle = supervisor.watch(start(engine, "obeys"), ended.handler(std::this_thread::get_id())).value();
    // No pause before this call: unlike the deaf child, this one has nothing to set up before
    // SIGTERM arrives.
    helper::HelperProcessCancellation::stop(handle, supervisor);
    auto future = ended.promise.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    // SIGTERM as the recorded cause shows that the first request was enough. A SIGKILL timer still
    // queued when the supervisor is destroyed is dropped without running.
    EXPECT_EQ(future.get().signal, SIGTERM);
  }
}

TEST(ProcessCancellation, SharedRunStopsOnlyWithoutActivePeers) {
  using helper::ExtractionCancellationPolicy::stopSharedProcess;
  // The one combination that spares the process: shared work that others still wait for.
  EXPECT_FALSE(stopSharedProcess(true, true));
  EXPECT_TRUE(stopSharedProcess(true, false));
  EXPECT_TRUE(stopSharedProcess(false, true));
  EXPECT_TRUE(stopSharedProcess(false, false));
}

TEST(SleepGuard, OneAssertionOverOverlappingChildren) {
  StandInEngine engine("short\tsleep\t100\nlong\tsleep\t1500\n");
  platform::TestPowerAssertions power;
  // Declared before the supervisor and so destroyed after it, because end observers call the guard
  // from the supervisor's thread.
  helper::EngineSleepGuard guard(power);
  Supervisor supervisor;
  EXPECT_FALSE(guard.holdsAssertion());
  auto first = supervisor.watch(start(engine, "short")).value();
  auto second = supervisor.watch(start(engine, "long")).value();
  guard.track(first);
  guard.track(second);
  guard.track(second);  // the same child counts once
  EXPECT_EQ(guard.running(), 2u);
  EXPECT_EQ(power.held().size(), 1u);
  EXPECT_EQ(power.lastReason(), "Reelkeep is reading a disk");
  ASSERT_TRUE(eventually([&] { return !first->running(); }));
  // Polled, because running() on the child turns false before the end observers run, and it is an
  // observer that lowers the guard's count.
  EXPECT_TRUE(eventually([&] { return guard.running() == 1; }));
  EXPECT_EQ(power.held().size(), 1u);
  ASSERT_TRUE(eventually([&] { return guard.running() == 0; }));
  // Read directly: release removes the last id and gives up the assertion under one lock, so a
  // count of 0 means both are done.
  EXPECT_TRUE(power.held().empty());
  EXPECT_EQ(power.created(), 1u);
  EXPECT_FALSE(guard.holdsAssertion());
}

TEST(SleepGuard, ChildReapedBeforeTrackingIsReleasedAtOnce) {
  StandInEngine engine("quick\texit\t0\n");
  platform::TestPowerAssertions power;
  helper::EngineSleepGuard guard(power);
  Supervisor supervisor;
  auto handle = supervisor.watch(start(engine, "quick")).value();
  ASSERT_TRUE(eventually([&] { return !handle->running(); }));
  // The child has ended, so onEnd calls release on this thread before track returns. The assertion
  // is taken and given back within this one call, hence one release and nothing held.
  guard.track(handle);
  EXPECT_EQ(guard.running(), 0u);
  EXPECT_TRUE(power.held().empty());
  EXPECT_EQ(power.released(), 1u);
}

TEST(SleepGuard, RefusedAssertionIsSilentAndRetried) {
  StandInEngine engine("short\tsleep\t50\n");
  Supervisor supervisor;
  platform::TestPowerAssertions power;
  power.setRefuse(true);
  helper::EngineSleepGuard guard(power);
  auto refused = supervisor.watch(start(engine, "short")).value();
  guard.track(refused);
  // The child is counted although the assertion was refused.
  EXPECT_EQ(guard.running(), 1u);
  EXPECT_FALSE(guard.holdsAssertion());
  ASSERT_TRUE(eventually([&] { return guard.running() == 0; }));
  EXPECT_EQ(power.released(), 0u);  // nothing was held, nothing released
  power.setRefuse(false);
  auto next = supervisor.watch(start(engine, "short")).value();
  // The count went back to 0, so this child is a first one again and track repeats the request.
  guard.track(next);
  EXPECT_TRUE(guard.holdsAssertion());
  ASSERT_TRUE(eventually([&] { return guard.running() == 0; }));
  EXPECT_EQ(power.released(), 1u);
}

// The real inhibitor, where a system bus with logind answers.
TEST(SleepGuard, LogindInhibitor) {
  auto& power = platform::linux_power_assertions();
  auto id = power.preventIdleSleep("Reelkeep is reading a disk");
  if (!id) GTEST_SKIP() << "no system bus or no logind answers here";
  // The guard keeps 0 for "no assertion", so a real id must differ from it.
  EXPECT_NE(*id, 0u);
  power.release(*id);
}

}  // namespace supervisor_cases
}  // namespace
