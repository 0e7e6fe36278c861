#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "support/standin.h"

namespace {

using helper_test::StandInEngine;
using platform::ChildLaunch;

platform::Child launch(const StandInEngine& engine, std::vector<std::string> arguments,
                       std::optional<int> output = std::nullopt) {
  ChildLaunch request;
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

}  // namespace
