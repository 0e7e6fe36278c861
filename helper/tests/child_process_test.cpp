#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "common/sanitizers.h"
#include "support/standin.h"

#if DOVRIN_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {
namespace child_process_cases {

using helper_test::StandInEngine;
using platform::ChildLaunch;

platform::Child launch(const StandInEngine& engine, std::vector<std::string> arguments,
                       std::optional<int> output = std::nullopt, int cancelFd = -1) {
  ChildLaunch request;
  request.cancelFd = cancelFd;
  request.executable = engine.descriptor();
  request.arguments = {engine.path()};
  request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
  request.output = output;
  auto child = platform::launchChild(request);
  EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error().text());
  return std::move(child).value();
}

TEST(ChildProcess, CapturesBothStreamsAndTheExit) {
  StandInEngine engine("run\tprint-out\tout line\\n\nrun\tprint-err\terr line\\n\nrun\texit\t3\n");
  auto child = launch(engine, {"run"});
  auto captured = platform::drainChild(child, 1024);
  EXPECT_EQ(captured.output, "out line\n");
  EXPECT_EQ(captured.error, "err line\n");
  auto exit = platform::reapChild(child.pidfd.get());
  ASSERT_TRUE(exit.ok());
  EXPECT_FALSE(exit.value().signalled);
  EXPECT_EQ(exit.value().code, 3);
}

// A child that writes far more than the cap is read to its end, so it never blocks on a full pipe.
TEST(ChildProcess, FloodedPipeIsCappedAndDrained) {
  StandInEngine engine("run\tflood\t8388608\n");
  auto child = launch(engine, {"run"});
  auto captured = platform::drainChild(child, 65'536);
  EXPECT_EQ(captured.output.size(), 65'536u);
  EXPECT_TRUE(captured.outputTruncated);
  EXPECT_FALSE(captured.errorTruncated);
  auto exit = platform::reapChild(child.pidfd.get());
  ASSERT_TRUE(exit.ok());
  EXPECT_TRUE(exit.value().succeeded());
}

// A grandchild that keeps the pipes open must not keep the drain waiting past the child's end.
TEST(ChildProcess, GrandchildHoldingThePipesDoesNotHoldTheDrain) {
  StandInEngine engine("run\tgrandchild\t5000\nrun\tprint-out\tdone\n");
  auto child = launch(engine, {"run"});
  const auto start = std::chrono::steady_clock::now();
  auto captured = platform::drainChild(child, 1024);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(captured.output, "done");
  EXPECT_TRUE(platform::reapChild(child.pidfd.get()).ok());
}

// Whether `pid` has ended: no such process, or a zombie its new parent has not reaped yet.
bool endedWithin(pid_t pid, std::chrono::milliseconds limit) {
  return helper_test::eventually(
      [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
      },
      limit);
}

// A child of its own group takes what it started with it when its group is signalled, even
// after it has ended itself: here the grandchild holding the pipes for twenty seconds.
TEST(ChildProcess, TheGroupOfAChildEndsWithIt) {
  StandInEngine engine("run\tgrandchild\t20000\nrun\tprint-out\tdone\n");
  ChildLaunch request;
  request.executable = engine.descriptor();
  request.arguments = {engine.path(), "run"};
  request.ownProcessGroup = true;
  auto launched = platform::launchChild(request);
  ASSERT_TRUE(launched.ok()) << launched.error().text();
  platform::Child child = std::move(launched).value();
  EXPECT_EQ(::getpgid(child.pid), child.pid);
  auto captured = platform::drainChild(child, 1024);
  EXPECT_EQ(captured.output, "done");
  ASSERT_TRUE(platform::signalChildGroup(child, SIGKILL).ok());
  // The pipes close once nothing in the group holds them any more.
  struct pollfd hung {child.outputPipe.get(), POLLIN, 0};
  char byte;
  bool closed = false;
  while (::poll(&hung, 1, 5000) > 0) {
    if (::read(child.outputPipe.get(), &byte, 1) <= 0) {
      closed = true;
      break;
    }
  }
  EXPECT_TRUE(closed) << "the grandchild still holds the pipe";
  EXPECT_TRUE(platform::reapChild(child.pidfd.get()).ok());
  EXPECT_TRUE(platform::signalChildGroup(child, SIGKILL).ok()) << "an empty group is no failure";
}

// A child that ends with its parent outlives the thread that started it, and not the process:
// a parent killed with SIGKILL (as a helper killed outside systemd) takes it along.
TEST(ChildProcess, AChildEndsWithItsParentProcessNotWithItsThread) {
  StandInEngine engine("run\tsleep\t30000\n");
  int report[2];
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    pid_t started = 0;
    std::thread([&] {
      ChildLaunch request;
      request.executable = engine.descriptor();
      request.arguments = {engine.path(), "run"};
      request.endWithParent = true;
      auto child = platform::launchChild(request);
      if (child.ok()) started = child.value().pid;
    }).join();
    if (::write(report[1], &started, sizeof started) != sizeof started) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  pid_t child = 0;
  ASSERT_EQ(::read(report[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  ::close(report[0]);
  ASSERT_GT(child, 1);
  // The thread that started it has ended; the child runs on.
  EXPECT_FALSE(endedWithin(child, std::chrono::milliseconds(300))) << "it ended with the thread";
  ASSERT_EQ(::kill(parent, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  EXPECT_TRUE(endedWithin(child, std::chrono::milliseconds(5000))) << "the child outlived its parent";
  ::kill(child, SIGKILL);
}

TEST(ChildProcess, DeadlineKillsThroughThePidfd) {
  StandInEngine engine("run\tignore-term\nrun\tsleep\t20000\n");
  auto child = launch(engine, {"run"});
  auto captured = platform::drainChild(child, 1024, std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
  EXPECT_TRUE(captured.timedOut);
  auto exit = platform::reapChild(child.pidfd.get());
  ASSERT_TRUE(exit.ok());
  EXPECT_TRUE(exit.value().signalled);
  EXPECT_EQ(exit.value().signal, SIGKILL);
}

// After the reap the pidfd names a dead process: a signal fails and reaches nobody else.
TEST(ChildProcess, SignalAfterReapIsRefused) {
  StandInEngine engine("run\texit\t0\n");
  auto child = launch(engine, {"run"});
  ASSERT_TRUE(platform::reapChild(child.pidfd.get()).ok());
  EXPECT_TRUE(platform::childEnded(child.pidfd.get()));
  auto sent = platform::signalChild(child.pidfd.get(), SIGKILL);
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error().os_error, ESRCH);
}

// The child runs instrumented frames on a stack of its own until its exec. Whatever is mapped
// there afterwards (a font, an icon cache) must not carry that stack's guard marks, or the
// address sanitizer takes a library's read of it for a stack overflow.
TEST(ChildProcess, TheChildsStackLeavesNoMarksOnMemoryMappedThereLater) {
#if !DOVRIN_ADDRESS_SANITIZER
  GTEST_SKIP() << "this build has no address sanitizer, which alone keeps such marks";
#else
  StandInEngine engine("run\texit\t0\n");
  constexpr size_t kBytes = 256 * 1024;  // the size of the child's stack, so the kernel reuses its place
  for (int round = 0; round < 4; ++round) {
    auto child = launch(engine, {"run"});
    void* later = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    ASSERT_NE(later, MAP_FAILED);
    EXPECT_EQ(__asan_region_is_poisoned(later, kBytes), nullptr) << "round " << round;
    ::munmap(later, kBytes);
    ASSERT_TRUE(platform::reapChild(child.pidfd.get()).ok());
  }
#endif
}

TEST(ChildProcess, ExecFailureIsTheLaunchError) {
  platform::UniqueFd notProgram(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  ChildLaunch request;
  request.executable = notProgram.get();
  request.arguments = {"/dev/null"};
  auto child = platform::launchChild(request);
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error().os_error, EACCES);
  EXPECT_FALSE(platform::launchChild(ChildLaunch{}).ok());  // no argument vector
}

using Clock = std::chrono::steady_clock;

// The application's stop: SIGTERM through the pidfd, SIGKILL ten seconds later.
platform::DrainOptions gentle() {
  platform::DrainOptions options;
  options.caps = {1024, 1024};
  options.stopSignal = SIGTERM;
  return options;
}

platform::Cancellation cancellation() {
  auto made = platform::Cancellation::make();
  EXPECT_TRUE(made.ok());
  return std::move(made).value();
}

// Cancelled before the start nothing starts; during the drain the child gets SIGTERM; after
// the end the cancellation changes nothing.
TEST(ChildProcess, CancellationBeforeDuringAndAfterTheRun) {
  StandInEngine engine("sleep\tsleep\t30000\nquick\tprint-out\tdone\n");
  {
    const auto cancel = cancellation();
    cancel.cancel();
    ChildLaunch request;
    request.executable = engine.descriptor();
    request.arguments = {engine.path(), "sleep"};
    request.cancelFd = cancel.fd();
    auto child = platform::launchChild(request);
    ASSERT_FALSE(child.ok());
    EXPECT_EQ(child.error().kind, common::ErrorKind::interrupted);
  }
  {
    const auto cancel = cancellation();
    auto child = launch(engine, {"sleep"});
    auto options = gentle();
    options.cancelFd = cancel.fd();
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      cancel.cancel();
    });
    const auto start = Clock::now();
    const auto captured = platform::drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(), options);
    canceller.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(captured.cancelled);
    EXPECT_TRUE(captured.stopSent);
    EXPECT_FALSE(captured.killSent);
    EXPECT_FALSE(captured.timedOut);
    const auto exit = platform::reapChild(child.pidfd.get());
    ASSERT_TRUE(exit.ok());
    EXPECT_EQ(exit->terminationStatus(), SIGTERM);
    EXPECT_TRUE(exit->signalled);
  }
  {
    const auto cancel = cancellation();
    auto child = launch(engine, {"quick"});
    auto options = gentle();
    options.cancelFd = cancel.fd();
    const auto captured = platform::drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(), options);
    EXPECT_EQ(captured.output, "done");
    EXPECT_FALSE(captured.cancelled);
    cancel.cancel();
    const auto exit = platform::reapChild(child.pidfd.get());
    ASSERT_TRUE(exit.ok());
    EXPECT_TRUE(exit->succeeded());
    EXPECT_FALSE(platform::signalChild(child.pidfd.get(), SIGTERM).ok());  // reaped: reaches nobody
  }
}

// A child that ignores SIGTERM is ended by SIGKILL ten seconds after the SIGTERM, whether the
// deadline or a cancellation sent it (both run side by side).
TEST(ChildProcess, AChildThatIgnoresSigtermIsKilledTenSecondsLater) {
  StandInEngine engine("run\tignore-term\nrun\tsleep\t60000\n");
  struct Outcome {
    platform::CapturedOutput captured;
    std::optional<platform::ChildExit> exit;
    Clock::duration took{};
  };
  const auto cancel = cancellation();
  auto run = [&](bool byDeadline, Outcome& out) {
    auto child = launch(engine, {"run"});
    auto options = gentle();
    if (byDeadline) options.deadline = Clock::now() + std::chrono::seconds(1);
    else options.cancelFd = cancel.fd();
    const auto start = Clock::now();
    out.captured = platform::drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(), options);
    out.took = Clock::now() - start;
    auto exit = platform::reapChild(child.pidfd.get());
    if (exit.ok()) out.exit = *exit;
  };
  Outcome timed, cancelled;
  std::thread first([&] { run(true, timed); });
  std::thread second([&] { run(false, cancelled); });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  cancel.cancel();
  first.join();
  second.join();
  for (const Outcome* o : {&timed, &cancelled}) {
    EXPECT_TRUE(o->captured.stopSent);
    EXPECT_TRUE(o->captured.killSent);
    ASSERT_TRUE(o->exit.has_value());
    EXPECT_TRUE(o->exit->signalled);
    EXPECT_EQ(o->exit->signal, SIGKILL);
    EXPECT_GE(o->took, std::chrono::milliseconds(10'900));
    EXPECT_LT(o->took, std::chrono::seconds(12));
  }
  EXPECT_TRUE(timed.captured.timedOut);
  EXPECT_TRUE(cancelled.captured.cancelled);
}

// 1 GiB printed past a 101-byte cap is read to its end (the child is never blocked on a full
// pipe) and only the first 101 bytes reach the consumer; a grandchild holding the pipes does not
// hold the drain.
TEST(ChildProcess, TheOutputConsumerTakesUpToTheCapAndTheRestIsDrained) {
  StandInEngine engine("flood\tflood\t1073741824\nflood\tprint-err\tend\n"
                       "grand\tgrandchild\t5000\ngrand\tprint-out\tone \ngrand\tprint-out\ttwo\n");
  {
    auto child = launch(engine, {"flood"});
    auto options = gentle();
    options.caps.outputBytes = 101;
    size_t consumed = 0, calls = 0;
    options.onOutput = [&](std::string_view piece) {
      consumed += piece.size();
      ++calls;
      EXPECT_EQ(piece.find_first_not_of('x'), std::string_view::npos);
    };
    const auto captured = platform::drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(), options);
    EXPECT_EQ(consumed, 101u);
    EXPECT_GE(calls, 1u);
    EXPECT_TRUE(captured.output.empty());
    EXPECT_TRUE(captured.outputTruncated);
    EXPECT_EQ(captured.error, "end");
    EXPECT_FALSE(captured.stopSent);
    const auto exit = platform::reapChild(child.pidfd.get());
    ASSERT_TRUE(exit.ok());
    EXPECT_TRUE(exit->succeeded());
  }
  {
    auto child = launch(engine, {"grand"});
    auto options = gentle();
    std::string consumed;
    options.onOutput = [&](std::string_view piece) { consumed += piece; };
    const auto start = Clock::now();
    platform::drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(), options);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(consumed, "one two");
    EXPECT_TRUE(platform::reapChild(child.pidfd.get()).ok());
  }
}

}  // namespace child_process_cases
}  // namespace
