// The helper's launch path, in one run:
//   1. starting and reaping the real engine's `--help` the helper's way (hash the descriptor,
//      execveat, pidfd, the supervisor's thread) costs at most the hashing time plus 1.2 times
//      posix_spawn and waitpid of the same binary (medians of 40 runs each);
//   2. a child that ignores SIGTERM is gone within 3.1 s of `stop`;
//   3. 64 children running at once are watched by the supervisor's one thread (the process's
//      thread count does not grow), and resident memory grows by at most 64 KiB per child.
// Each line prints the measured value and its limit; exit status 1 when any is missed.
//
//   helper_launch_bench
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "helper/engine_runs/engine_runs.h"
#include "helper/runtime/process_cancellation.h"
#include "helper/runtime/trust.h"
#include "platform/power.h"
#include "support/resident.h"
#include "support/limit_check.h"
#include "build_paths.h"

extern char** environ;

namespace {

using BenchClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using bench_support::check;
using bench_support::median;

double since(BenchClock::time_point start) { return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count(); }

size_t threadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

}  // namespace

int main() {
  const std::filesystem::path scratch = std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/var/tmp") /
                                        ("helper_launch_bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  const std::string engine = DOVRIN_BINARY;
  const std::string log = (scratch / "engine.log").string();
  platform::TestPowerAssertions power;
  helper::EngineSleepGuard guard(power);
  helper::Supervisor supervisor;
  bool ok = true;

  // 1. The launch path against posix_spawn + waitpid.
  {
    std::vector<double> hashing, spawning, launching;
    auto logFd = helper::openEngineLog(log, helper::HelperFailure::scanStorageInvalid);
    for (int i = 0; i < 40; ++i) {
      {
        const auto start = BenchClock::now();
        platform::UniqueFd fd(::open(engine.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        platform::DigestCache cache;
        if (!cache.digestOf(fd.get()).ok()) return 2;
        hashing.push_back(since(start));
      }
      {
        const auto start = BenchClock::now();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, logFd.value().get(), 1);
        posix_spawn_file_actions_adddup2(&actions, logFd.value().get(), 2);
        char* argv[] = {const_cast<char*>(engine.c_str()), const_cast<char*>("--help"), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, engine.c_str(), &actions, nullptr, argv, environ) != 0) return 2;
        int status = 0;
        ::waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        spawning.push_back(since(start));
      }
      {
        const auto start = BenchClock::now();
        platform::UniqueFd fd(::open(engine.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        platform::DigestCache cache;
        if (!cache.digestOf(fd.get()).ok()) return 2;
        std::promise<void> ended;
        helper::EngineRun run{fd.get(), engine, {"--help"}, logFd.value().get(),
                              [&](helper::ChildProcess&, const platform::ChildExit&) { ended.set_value(); }};
        if (!helper::launchEngineRun(run, {supervisor, guard}).ok()) return 2;
        ended.get_future().wait();
        launching.push_back(since(start));
      }
    }
    const double hash = median(hashing), spawn = median(spawning), launch = median(launching);
    std::printf("engine --help: hashing %.3f ms, posix_spawn+waitpid %.3f ms, helper launch %.3f ms\n", hash, spawn,
                launch);
    ok &= check("helper launch of --help, hashed, reaped (ms)", launch, hash + 1.2 * spawn, "ms");
  }

  // 2. and 3. need children that stay: the engine stand-in, playing its scenario.
  const std::string standIn = (scratch / "dovrin").string();
  std::filesystem::copy_file(DOVRIN_ENGINE_STANDIN, standIn);
  std::ofstream(scratch / "dovrin-scenario") << "deaf\tignore-term\ndeaf\tsleep\t30000\nwait\tsleep\t3000\n";
  platform::UniqueFd standInFd(::open(standIn.c_str(), O_RDONLY | O_CLOEXEC));
  platform::UniqueFd devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  {
    std::promise<void> ended;
    helper::EngineRun run{standInFd.get(), standIn, {"deaf"}, devNull.get(),
                          [&](helper::ChildProcess&, const platform::ChildExit&) { ended.set_value(); }};
    auto child = helper::launchEngineRun(run, {supervisor, guard});
    if (!child.ok()) return 2;
    std::this_thread::sleep_for(300ms);  // the stand-in ignores SIGTERM by now
    const auto start = BenchClock::now();
    helper::HelperProcessCancellation::stop(child.value(), supervisor);
    ended.get_future().wait();
    ok &= check("SIGTERM-deaf child gone after stop (s)", since(start) / 1000, 3.1, "s");
  }
  {
    const size_t threadsBefore = threadCount();
    const uint64_t residentBefore = bench_support::status_bytes("VmRSS");
    std::vector<std::shared_ptr<helper::ChildProcess>> children;
    for (int i = 0; i < 64; ++i) {
      helper::EngineRun run{standInFd.get(), standIn, {"wait"}, devNull.get(), {}};
      auto child = helper::launchEngineRun(run, {supervisor, guard});
      if (!child.ok()) return 2;
      children.push_back(child.value());
    }
    const uint64_t residentAfter = bench_support::status_bytes("VmRSS");
    const size_t threadsAfter = threadCount();
    const double perChild = residentAfter > residentBefore ? double(residentAfter - residentBefore) / 64 / 1024 : 0;
    ok &= check("threads added to watch 64 running children", double(threadsAfter - threadsBefore), 0, "");
    ok &= check("resident growth per running child (KiB)", perChild, 64, "KiB");
    ok &= check("children watched at once", 64 - double(supervisor.watched()), 0, "short");
    for (auto& child : children) helper::HelperProcessCancellation::stop(child, supervisor, 0s);
    while (supervisor.watched() != 0) std::this_thread::sleep_for(10ms);
  }
  std::filesystem::remove_all(scratch);
  return ok ? 0 : 1;
}
