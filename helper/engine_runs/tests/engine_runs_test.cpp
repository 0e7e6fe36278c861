/*
 * Runs real child processes through the launch code and checks what they see, what lands in the
 * log and how they end, then checks log classification and the scan folder chain on scratch files.
 * A StandInEngine plays a tab-separated scenario in place of the engine, and EngineRunner ties
 * together the supervisor, the sleep guard and a promise that the exit callback fills. Child state
 * is read from /proc while the child sleeps, so those tests stop it only after looking. Cases that
 * need another owner or a root-owned bundle skip themselves when not run as root.
 */
#include "helper/engine_runs/engine_runs.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>

#include "helper/runtime/process_cancellation.h"
#include "platform/power.h"
#include "helper/runtime/trust.h"
#include "support/bundle.h"
#include "support/standin.h"
#include "support/tree.h"
#include "build_paths.h"

namespace {
namespace engine_runs_cases {

using namespace std::chrono_literals;
using helper::HelperFailure;
using helper_test::eventually;
using helper_test::StandInEngine;
using test_support::read_file;
using test_support::ScratchDir;

// A path that is not a readable link gives an empty string instead of throwing, so the caller's
// comparison fails with both values shown.
std::string readLink(const std::string& path) {
  std::error_code error;
  return std::filesystem::read_symlink(path, error).string();
}

// The kernel ends each variable with a NUL byte, so "A=1\0B=2\0" gives two entries; bytes after
// the last NUL would be dropped.
std::vector<std::string> environmentOf(pid_t pid) {
  const std::string bytes = read_file("/proc/" + std::to_string(pid) + "/environ");
  std::vector<std::string> variables;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') {
      variables.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  return variables;
}

// Holds what one launched run needs. The promise can be fulfilled once and its future taken once,
// so a runner serves a single launch and a single wait; tests that launch again build a new
// runner. Members are destroyed in reverse order of declaration, which is why the guard is
// declared after the power assertions it refers to.
struct EngineRunner {
  platform::TestPowerAssertions power;
  helper::EngineSleepGuard guard{power};
  // Destroyed first: its thread, which calls the guard, has ended before the guard goes.
  helper::Supervisor supervisor;
  std::promise<platform::ChildExit> ended;

  // A failed launch is recorded as a test failure and comes back as nullptr, so callers assert on
  // the result before they wait for an exit that would never be reported.
  std::shared_ptr<helper::ChildProcess> launch(const StandInEngine& engine, std::vector<std::string> arguments,
                                               int log) {
    helper::EngineRun run;
    run.engine = engine.descriptor();
    run.enginePath = engine.path();
    run.arguments = std::move(arguments);
    run.log = log;
    // The callback captures this, so the runner must outlive the run it launched.
    run.terminated = [this](helper::ChildProcess&, const platform::ChildExit& exit) { ended.set_value(exit); };
    auto child = helper::launchEngineRun(run, {supervisor, guard});
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error().text());
    return child.ok() ? child.value() : nullptr;
  }
  // Taking the future consumes it, so a second call on the same runner would throw.
  platform::ChildExit wait() {
    auto future = ended.get_future();
    EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
    return future.get();
  }
};

// What the engine sees: exactly the three variables, /dev/null as input, the job's log as both
// outputs, and no other descriptor of the helper (a socket and a descriptor without
// close-on-exec, like a device claim, are open in this process while it launches).
TEST(EngineRun, ChildSeesOnlyTheFixedEnvironmentAndItsLog) {
  // The sleep keeps the child alive while its /proc entries are examined; the test stops it itself
  // at the end.
  StandInEngine engine("scan-device\tsleep\t30000\n");
  const std::string logPath = engine.folder().file("engine.log");
  auto log = helper::openEngineLog(logPath, HelperFailure::scanStorageInvalid);
  ASSERT_TRUE(log.ok());
  platform::UniqueFd inherited(::open(logPath.c_str(), O_RDONLY));  // no O_CLOEXEC
  // SOCK_CLOEXEC is left out as well, so this socket would stay open across exec unless the launch
  // closes it.
  platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
  ::setenv("DOVRIN_SECRET", "helper's own", 1);
  EngineRunner run;
  auto child = run.launch(engine, {"scan-device", "/dev/null"}, log.value().get());
  ::unsetenv("DOVRIN_SECRET");
  ASSERT_TRUE(child);
  // The guard must already hold its assertion when the launch returns, not only once the child has
  // done something.
  EXPECT_TRUE(run.guard.holdsAssertion());
  const std::string proc = "/proc/" + std::to_string(child->pid());
  // The stand-in has exec'd once its argv shows the subcommand; while the loader and the
  // stand-in start up they hold files of their own for a moment, so the set must settle.
  ASSERT_TRUE(eventually([&] { return read_file(proc + "/cmdline").find("scan-device") != std::string::npos; }));
  // An exact comparison, order included: the DOVRIN_SECRET set in this process just before the
  // launch would show up here as a fourth entry.
  EXPECT_EQ(environmentOf(child->pid()),
            (std::vector<std::string>{"PATH=/usr/bin:/bin:/usr/sbin:/sbin", "LANG=C", "LC_ALL=C"}));
  std::set<std::string> descriptors;
  const bool settled = eventually(
      [&] {
        // Each attempt starts from an empty set, otherwise a descriptor the loader held for a
        // moment would stay in it and the set could never settle.
        descriptors.clear();
        for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd"))
          descriptors.insert(entry.path().filename().string());
        // Listing the folder opens a descriptor in this process, not in the child, so looking does
        // not disturb the result.
        return descriptors == std::set<std::string>{"0", "1", "2"};
      },
      5000ms);
  EXPECT_TRUE(settled) << "open in the child: " << testing::PrintToString(descriptors);
  EXPECT_EQ(readLink(proc + "/fd/0"), "/dev/null");
  // Both outputs resolve to the log's path, which also rules out a pipe or a terminal in between.
  EXPECT_EQ(readLink(proc + "/fd/1"), logPath);
  EXPECT_EQ(readLink(proc + "/fd/2"), logPath);
  helper::HelperProcessCancellation::stop(child, run.supervisor);
  // The signal, not an exit code, shows that stop ended the child while it was still sleeping.
  EXPECT_EQ(run.wait().signal, SIGTERM);
  // Polled, because the test does not require the guard to let go before the exit callback has
  // run.
  EXPECT_TRUE(eventually([&] { return !run.guard.holdsAssertion(); }));
}

// Output goes straight into the log, appended run after run; a large log is no burden.
TEST(EngineRun, LogIsAppendedAndTakesLargeOutput) {
  StandInEngine engine("scan-device\tprint-err\tfirst run\\n\n");
  // 100 MiB in memory where the machine offers it, away from the disk others build on.
  char folder[] = "/dev/shm/dovrin-engine-log-XXXXXX";
  const bool inMemory = std::filesystem::exists("/dev/shm") && ::mkdtemp(folder) != nullptr;
  const std::string logPath = inMemory ? std::string(folder) + "/engine.log" : engine.folder().file("engine.log");
  // Removes the memory folder on every way out of the test, including an early return from a
  // failed ASSERT. An empty name means there is no such folder and nothing is removed.
  struct Removal {
    std::string folder;
    ~Removal() {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
  } removal{inMemory ? folder : ""};
  {
    auto log = helper::openEngineLog(logPath, HelperFailure::scanStorageInvalid);
    EngineRunner run;
    ASSERT_TRUE(run.launch(engine, {"scan-device"}, log.value().get()));
    EXPECT_TRUE(run.wait().succeeded());
  }
  // Lines for one subcommand are played in order: 104,857,600 bytes of output first, then exit
  // code 1. Seeing that code later shows that the whole flood was written before the child ended.
  engine.setScenario("scan-device\tflood\t104857600\nscan-device\texit\t1\n");
  {
    auto log = helper::openEngineLog(logPath, HelperFailure::scanStorageInvalid);
    EngineRunner run;
    ASSERT_TRUE(run.launch(engine, {"scan-device"}, log.value().get()));
    EXPECT_EQ(run.wait().code, 1);
  }
  const auto status = helper_test::statOf(logPath);
  // "first run" and its newline are 10 bytes, and 100 x 1024 x 1024 is 104,857,600. The exact sum
  // shows that the second opening neither truncated the log nor wrote over its start.
  EXPECT_EQ(status.st_size, static_cast<off_t>(10 + 104'857'600));
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  std::ifstream in(logPath);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "first run");
}

// Subcommands the scenario leaves alone run the real engine; the scan gets the helper's pid.
TEST(EngineRun, StandInPassesOtherSubcommandsToTheRealEngine) {
  StandInEngine engine("scan-device\targs\t" + std::string(testing::TempDir()) + "/dovrin-standin-args\n");
  const std::string logPath = engine.folder().file("engine.log");
  auto log = helper::openEngineLog(logPath, HelperFailure::scanStorageInvalid);
  {
    // The preflight is a captured run: its report is read from its standard output.
    EngineRunner run;
    // The scenario has no line for this subcommand, so it goes on to the real engine. Sixty-four
    // letters a have the shape of a SHA-256 in hex, and finding them again in the report ties the
    // answer to this request.
    helper::CapturedEngineRun preflight{engine.descriptor(), engine.path(),
                                        {"physical-device-preflight", std::string(64, 'a'), "--format", "json"}};
    auto result = helper::runEngineCaptured(preflight, {run.supervisor, run.guard});
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_NE(result.value().output.output.find("\"requested_identity_sha256\": \"" + std::string(64, 'a')),
              std::string::npos)
        << result.value().output.output << result.value().output.error;
    // Nothing is counted as running once the captured run has returned, yet one assertion was
    // created, so the machine was kept awake during the run and released after it.
    EXPECT_EQ(run.guard.running(), 0u);
    EXPECT_EQ(run.power.created(), 1u);
  }
  {
    EngineRunner run;
    std::vector<std::string> arguments = {"scan-device", "/dev/sdz"};
    // The launch does not add these itself; the caller appends them after the device, and the
    // expected text below fixes that order.
    for (auto& a : helper::expectedParentArguments()) arguments.push_back(a);
    ASSERT_TRUE(run.launch(engine, arguments, log.value().get()));
    EXPECT_TRUE(run.wait().succeeded());
    const std::string args = read_file(std::string(testing::TempDir()) + "/dovrin-standin-args");
    // The parent pid is this test process, because it launches the child directly.
    EXPECT_NE(args.find("scan-device\n/dev/sdz\n--expected-parent-pid\n" + std::to_string(::getpid()) + "\n"),
              std::string::npos)
        << args;
  }
}

// A captured run is capped per stream and stopped at its time limit.
TEST(EngineRun, CapturedRunIsCappedAndTimed) {
  // The flood writes 4 MiB against a cap of 1000 bytes. The slow scenario ignores SIGTERM and then
  // sleeps for far longer than its limit of 200 ms.
  StandInEngine engine("flood\tflood\t4194304\nflood\tprint-err\tdone\nslow\tignore-term\nslow\tsleep\t20000\n");
  EngineRunner run;
  auto flooded = helper::runEngineCaptured({engine.descriptor(), engine.path(), {"flood"}, 1000},
                                           {run.supervisor, run.guard});
  ASSERT_TRUE(flooded.ok());
  EXPECT_EQ(flooded.value().output.output, std::string(1000, 'x'));
  EXPECT_TRUE(flooded.value().output.outputTruncated);
  // "done" is printed after the flood and to the other stream, so receiving it whole shows that
  // the child ran on past the cap and that each stream has a cap of its own.
  EXPECT_EQ(flooded.value().output.error, "done");
  EXPECT_TRUE(flooded.value().exit.succeeded());
  auto slow = helper::runEngineCaptured({engine.descriptor(), engine.path(), {"slow"}, 1000, 200ms},
                                        {run.supervisor, run.guard});
  ASSERT_TRUE(slow.ok());
  EXPECT_TRUE(slow.value().output.timedOut);
  // SIGTERM is ignored by this child, so only SIGKILL can end it before its sleep is over.
  EXPECT_EQ(slow.value().exit.signal, SIGKILL);
}

// The run executes the very file the trust check hashed: a file put at the engine's path after
// the check is never started.
TEST(EngineRun, RunsTheCheckedFileOfTheBundle) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the bundle must be root-owned: run as root";
  ScratchDir scratch;
  auto bundle = helper_test::TestBundle::underRun();
  const std::string app = scratch.write("app", "application bytes");
  bundle->install(app, app, app);
  bundle->installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, "scan-device\texit\t42\n");
  helper::Installation installation = helper::Installation::of(bundle->helper());
  platform::TestPeerProcesses peers;
  // The test peer reports the bundle's application as the caller's executable, which lets the
  // trust check accept the made-up caller below.
  peers.executablePathText = bundle->application();
  peers.executableFile = bundle->application();
  platform::DigestCache digests;
  // The check has to come before the swap: its result carries the open descriptor that the launch
  // uses later.
  auto engine = helper::trustedEngine({installation, peers, digests}, helper::Caller{1000, 4242, -1});
  ASSERT_TRUE(engine.ok()) << engine.error().text();
  const std::string swapped = bundle->engine() + ".new";
  helper_test::TestBundle::writeText(swapped, "#!/bin/sh\nexit 7\n");
  // rename points the path at a new file, while the descriptor from the trust check still refers
  // to the old one.
  ASSERT_EQ(::rename(swapped.c_str(), bundle->engine().c_str()), 0);

  auto log = helper::openEngineLog(scratch.file("engine.log"), HelperFailure::scanStorageInvalid);
  EngineRunner run;
  // Filled in by hand because launch takes a StandInEngine; the callback fulfils the same promise,
  // so wait works as usual.
  helper::EngineRun request;
  request.engine = engine.value().descriptor.get();
  request.enginePath = engine.value().path.string();
  request.arguments = {"scan-device"};
  request.log = log.value().get();
  request.terminated = [&](helper::ChildProcess&, const platform::ChildExit& exit) { run.ended.set_value(exit); };
  ASSERT_TRUE(helper::launchEngineRun(request, {run.supervisor, run.guard}).ok());
  EXPECT_EQ(run.wait().code, 42);
}

// The caller names the failure kind, and two different kinds are passed to show that it comes back
// unchanged. The target of the link must keep its one byte, and a missing parent folder is a
// failure rather than something to create.
TEST(EngineLog, LinkOrOtherFileInItsPlaceIsTheStorageFailure) {
  ScratchDir scratch;
  helper_test::makeLink(scratch.write("target", "x"), scratch.file("engine.log"));
  auto linked = helper::openEngineLog(scratch.file("engine.log"), HelperFailure::extractionStorageInvalid);
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error().kind, HelperFailure::extractionStorageInvalid);
  EXPECT_EQ(read_file(scratch.file("target")), "x");
  helper_test::makeFifo(scratch.file("fifo.log"));
  auto fifo = helper::openEngineLog(scratch.file("fifo.log"), HelperFailure::catalogStorageInvalid);
  ASSERT_FALSE(fifo.ok());
  EXPECT_EQ(fifo.error().kind, HelperFailure::catalogStorageInvalid);
  EXPECT_FALSE(helper::openEngineLog(scratch.file("missing/engine.log"), HelperFailure::scanStorageInvalid).ok());
}

// Writes a log, classifies it and reads back what was journaled. "engine_failed" is the fallback
// code, so a test can tell a recognised phrase from none. scratch_ is declared before journal_
// because the journal's path is built from it.
class Classification : public testing::Test {
 protected:
  std::string log(const std::string& bytes, const std::string& name = "engine.log") {
    return scratch_.write(name, bytes);
  }
  std::vector<helper_protocol::HelperDiagnosticEvent> events() { return journal_.recent(); }
  std::string classify(const std::string& path) {
    return helper::classifyEngineFailure(path, journal_, "engine_failed");
  }

  ScratchDir scratch_;
  helper_protocol::OperationJournal journal_{scratch_.file("events.jsonl"), "0b7f0c39-3a6b-4c36-9f47-0d9e6a1d3f10"};
};

// The phrase is 23 characters long, so it follows 489 or 490 letters a. At 512 characters the
// whole text fits the window and nothing is cut; at 513 one character falls outside, and the flag
// must say so.
TEST_F(Classification, TruncatedFlagAtTheBoundary) {
  const std::string phrase = "No space left on device";
  for (size_t size : {size_t{512}, size_t{513}}) {
    const std::string bytes = std::string(size - phrase.size(), 'a') + phrase;
    EXPECT_EQ(classify(log(bytes)), "destination_full");
    auto recorded = events();
    ASSERT_FALSE(recorded.empty());
    // The journal grows over both rounds of the loop, so the newest event is the last one.
    const auto& event = recorded.back();
    EXPECT_EQ(event.event, "engine_failure_classified");
    EXPECT_EQ(event.fields.at("error_code"), "destination_full");
    EXPECT_EQ(event.fields.at("truncated"), size == 512 ? "false" : "true") << size;
    // The last 512 characters, of which the journal keeps the first 256.
    EXPECT_EQ(event.fields.at("text"), bytes.substr(bytes.size() - 512, 256));
  }
}

// The first case puts 16,382 letters after a three-byte character, so a window of 16,384 bytes
// starts with two leftover continuation bytes and is not valid UTF-8.
TEST_F(Classification, UnreadableOrNotTextGivesTheFallbackUnjournaled) {
  // The last 16 KiB begin with the second byte of a three-byte character.
  const std::string cut = "No space left on device\xe2\x82\xac" + std::string(16'382, 'b');
  // A second folder lets the link carry the usual log name while its target has that name in the
  // first. The target holds a known phrase, so following the link would give "destination_full"
  // and not the fallback.
  ScratchDir links;
  helper_test::makeLink(log("No space left on device"), links.file("engine.log"));
  struct Case {
    std::string name;
    std::string path;
  } cases[] = {
      {"window inside a character", log(cut, "cut.log")},
      {"empty", log("", "empty.log")},
      {"not UTF-8", log("No space left on device \xff", "latin.log")},
      {"missing", scratch_.file("absent.log")},
      {"link named engine.log", links.file("engine.log")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify(c.path), "engine_failed") << c.name;
    // The journal is shared by all the cases, so its staying empty covers the earlier ones too.
    EXPECT_TRUE(events().empty()) << c.name;
  }
  // The same window starting on a character boundary is text.
  EXPECT_EQ(classify(log("No space left on device" + std::string(16'384, 'b'))), "engine_failed");
  // The phrase lies before the last 16,384 bytes and is not seen, so the code is the fallback;
  // being readable text, it is still journaled once.
  EXPECT_EQ(events().size(), 1u);
}

// The tail after the 600 accented letters is 22 characters, so the last 512 characters hold 490 of
// those letters and the first 256 kept are accented letters only. Counting bytes instead would
// keep half as many.
TEST_F(Classification, MultiByteTextKeepsWholeCharacters) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "\xc3\xa9";  // é
  EXPECT_EQ(classify(log(text + " Device not configured")), "source_disconnected");
  // The last 512 characters (not bytes), of which the journal keeps the first 256.
  std::string expected;
  for (int i = 0; i < 256; ++i) expected += "\xc3\xa9";
  EXPECT_EQ(events().back().fields.at("text"), expected);
}

// The scan folders: a real folder chain owned by the storage owner, never group- or
// other-writable, made 0700 only when asked; the top is never made.
TEST(ScanFolders, ChainChecksAndCreation) {
  ScratchDir scratch;
  // Naming the current user as storage owner lets the ownership checks pass without root.
  const uint32_t me = ::getuid();
  const std::string top = scratch.file("lib");
  helper::PhysicalScanFolders folders(top, me);
  EXPECT_EQ(folders.secureOwnerDirectory(501, true).error().kind, HelperFailure::scanStorageInvalid);  // no top
  helper_test::makeFolder(top, 0755);
  EXPECT_FALSE(folders.secureOwnerDirectory(501, false).ok());  // looking never creates
  EXPECT_FALSE(helper_test::exists(top + "/dovrin"));
  auto made = folders.secureOwnerDirectory(501, true);
  ASSERT_TRUE(made.ok()) << made.error().text();
  EXPECT_EQ(made.value(), top + "/dovrin/Physical Scans/501");
  for (const std::string& path : {top + "/dovrin", top + "/dovrin/Physical Scans", made.value()})
    EXPECT_EQ(helper_test::statOf(path).st_mode & 07777, 0700u) << path;
  // The chain that was just made must pass the same checks when nothing may be created.
  EXPECT_TRUE(folders.secureOwnerDirectory(501, false).ok());

  // Group write at any level fails the chain; an existing folder's mode is left as it is.
  for (const std::string& path : {top, top + "/dovrin", top + "/dovrin/Physical Scans", made.value()}) {
    // The mode is put back at the end of each round, so exactly one level is wrong at a time.
    const mode_t before = helper_test::statOf(path).st_mode & 07777;
    helper_test::setMode(path, before | S_IWGRP);
    // Creation is allowed here on purpose: even then a bad mode is refused, not repaired.
    auto checked = folders.secureOwnerDirectory(501, true);
    EXPECT_FALSE(checked.ok()) << path;
    // A plain if and not an ASSERT, so that the mode is restored even when the check wrongly
    // succeeds.
    if (!checked.ok()) {
      EXPECT_EQ(checked.error().kind, HelperFailure::scanStorageInvalid);
    }
    EXPECT_EQ(helper_test::statOf(path).st_mode & 07777, before | S_IWGRP);
    helper_test::setMode(path, before);
  }
}

TEST(ScanFolders, LinkOrForeignOwnerFails) {
  ScratchDir scratch;
  const uint32_t me = ::getuid();
  const std::string top = scratch.file("lib");
  helper_test::makeFolder(top, 0755);
  // The link's target has the right owner and mode 0700, so the link itself is the only reason
  // left to refuse it.
  helper_test::makeFolder(scratch.file("elsewhere"), 0700);
  helper_test::makeLink(scratch.file("elsewhere"), top + "/dovrin");
  helper::PhysicalScanFolders folders(top, me);
  EXPECT_EQ(folders.secureOwnerDirectory(501, true).error().kind, HelperFailure::scanStorageInvalid);
  EXPECT_FALSE(folders.ensureRootOwnedDirectory(top + "/dovrin", true).ok());
  if (!helper_test::isRoot()) GTEST_SKIP() << "giving a folder to another owner needs root";
  // Removes the link and not the folder it points to, so that a real chain can be made in its
  // place.
  std::filesystem::remove(top + "/dovrin");
  ASSERT_TRUE(folders.secureOwnerDirectory(501, true).ok());
  // The foreign owner sits in the middle of the chain, so checking only the last folder would miss
  // it.
  helper_test::setOwner(top + "/dovrin/Physical Scans", helper_test::otherUid);
  EXPECT_EQ(folders.secureOwnerDirectory(501, false).error().kind, HelperFailure::scanStorageInvalid);
}

// cancelling still counts as active, since such a job has not reached one of the three end states.
TEST(JobStates, ActiveStates) {
  for (auto state : {helper::JobState::preparing, helper::JobState::running, helper::JobState::cancelling})
    EXPECT_TRUE(helper::JobState::isActive(state)) << state;
  for (auto state : {helper::JobState::cancelled, helper::JobState::completed, helper::JobState::failed})
    EXPECT_FALSE(helper::JobState::isActive(state)) << state;
}

}  // namespace engine_runs_cases
}  // namespace
