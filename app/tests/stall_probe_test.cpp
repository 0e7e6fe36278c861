#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace stall_probe_cases {

using namespace std::chrono_literals;

TEST(StallProbe, SeesTheGuiThreadBlocked) {
  StallProbe probe;
  QTimer::singleShot(20, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
  QTimer::singleShot(400, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_GE(probe.longestGap(), std::chrono::milliseconds(300));
  EXPECT_GE(probe.longestWallGap(), std::chrono::milliseconds(300));
}

void pinTo(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
}

// A thread kept off the processor by other programs has not stalled: a real-time thread takes
// the one processor the probing thread may use for 300 ms, so the probing thread waits, runnable,
// for all of it; only the wall clock sees that gap. (A thread of the lowest priority beside a busy
// one is not kept waiting reliably: the kernel's fair scheduler still gives it short turns.)
TEST(StallProbe, LeavesOutTheTimeTheThreadWaitedForAProcessor) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int cpu = 0;
  while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed)) ++cpu;
  ASSERT_LT(cpu, CPU_SETSIZE);

  std::atomic<bool> probing{false};
  std::atomic<int> realTime{-1};
  std::thread busy([&] {
    pinTo(cpu);
    const sched_param first{.sched_priority = 1};
    realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &first);
    if (realTime != 0) return;
    while (!probing.load()) std::this_thread::sleep_for(1ms);
    // Sleep first so that the probe's loop is under way, then hold the processor.
    std::this_thread::sleep_for(200ms);
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
    }
  });
  while (realTime.load() == -1) std::this_thread::sleep_for(1ms);
  if (realTime.load() != 0) {
    busy.join();
    GTEST_SKIP() << "this process may not run a real-time thread (it needs root or CAP_SYS_NICE)";
  }
  std::chrono::milliseconds own{}, wall{};
  bool sees = false;
  std::thread probe([&] {
    pinTo(cpu);
    QEventLoop loop;
    StallProbe stalls;
    // The loop never sleeps, so the held processor finds the thread running and makes it wait
    // ready to run. Asleep, its wake-up could itself be held back (the timer's expiry handled by
    // a kernel thread of ordinary priority on the held processor), and a thread not yet woken is
    // not waiting for a processor.
    QTimer spin;
    QObject::connect(&spin, &QTimer::timeout, [] {});
    spin.start(0);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    probing = true;
    loop.exec();
    own = stalls.longestGap();
    wall = stalls.longestWallGap();
    sees = stalls.seesWaitsForProcessor();
  });
  probe.join();
  busy.join();
  if (!sees) GTEST_SKIP() << "this kernel does not tell a thread's time waiting for a processor";
  EXPECT_GE(wall, 250ms) << "the probing thread was never kept waiting";
  // Had the wait been counted, the longest own gap would be the whole held turn. It is compared
  // with the wall gap rather than a small fixed figure: on a loaded virtual machine the thread can
  // also lose time the kernel does not count as waiting (the machine itself paused), which once
  // measured 105 ms.
  EXPECT_LT(own * 2, wall) << "own " << own.count() << " ms, wall " << wall.count() << " ms";
}

}  // namespace stall_probe_cases
}  // namespace
}  // namespace app_test
