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

// A thread kept off the processor by other programs has not stalled: a probing thread at the
// lowest priority shares one processor with a busy thread, and only the wall clock sees gaps.
TEST(StallProbe, LeavesOutTheTimeTheThreadWaitedForAProcessor) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int cpu = 0;
  while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed)) ++cpu;
  ASSERT_LT(cpu, CPU_SETSIZE);

  std::atomic<bool> stop{false};
  std::thread busy([&] {
    pinTo(cpu);
    while (!stop.load(std::memory_order_relaxed)) {
    }
  });
  std::chrono::milliseconds own{}, wall{};
  bool sees = false;
  std::thread probing([&] {
    pinTo(cpu);
    const sched_param lowest{};
    ASSERT_EQ(pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest), 0);
    QEventLoop loop;
    StallProbe probe;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    own = probe.longestGap();
    wall = probe.longestWallGap();
    sees = probe.seesWaitsForProcessor();
  });
  probing.join();
  stop = true;
  busy.join();
  if (!sees) GTEST_SKIP() << "this kernel does not tell a thread's time waiting for a processor";
  EXPECT_GE(wall, 100ms) << "the probing thread was never kept waiting";
  EXPECT_LT(own, 50ms);
}

}  // namespace
}  // namespace app_test
