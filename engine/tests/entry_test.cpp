// Runs the built engine as a caller would and checks what each outcome prints and returns.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include "engine/cli/definitions.h"
#include "engine/cli/dispatch.h"
#include "support/cli_lines.h"
#include "support/engine_process.h"
#include "build_paths.h"

namespace {
namespace entry_cases {

using test_support::run_engine;

TEST(Entry, VersionHelpAndUsageStatuses) {
  auto v = run_engine({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "dovrin 0.1.0\n");

  auto none = run_engine({});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(none.out.empty());
  EXPECT_NE(none.err.find("Usage: dovrin <COMMAND>"), std::string::npos);

  auto help = run_engine({"--help"});
  EXPECT_EQ(help.status, 0);
  // Every subcommand, in declaration order.
  size_t at = 0;
  for (const auto& sub : cli::build_definitions().subcommands) {
    size_t found = help.out.find("\n  " + sub.name + " ", at);
    ASSERT_NE(found, std::string::npos) << sub.name;
    at = found + 1;
  }
  EXPECT_EQ(run_engine({"help", "scan-device"}).out, run_engine({"scan-device", "--help"}).out);

  auto unknown = run_engine({"no-such-command"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unrecognized subcommand 'no-such-command'"), std::string::npos);

  auto bad_value = run_engine({"physical-devices", "--format", "JSON"});
  EXPECT_EQ(bad_value.status, 2);
  EXPECT_TRUE(bad_value.out.empty());

  auto rebind_format = run_engine({"rebind-device-evidence", "--format", "json"});
  EXPECT_EQ(rebind_format.status, 2);
}

// Each unavailable subcommand, given its shortest valid command line, gets through parsing
// and conversion and then fails with the one error line.
TEST(Entry, UnavailableSubcommandFailsWithOneErrorLine) {
  auto def = cli::build_definitions();
  for (auto name : cli::unavailable_subcommands()) {
    const cli::SubcommandDef* sub = def.find(name);
    ASSERT_NE(sub, nullptr) << name;
    auto r = run_engine(test_support::minimal_command_line(*sub));
    EXPECT_EQ(r.status, 1) << name << ": " << r.err;
    EXPECT_EQ(r.err, "error: the subcommand '" + std::string(name) + "' is not available in this build\n");
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(Entry, FailedWriteToStandardOutputIsAnInternalFailure) {
  // Guards against a broken pipe or full disk ending the run as success or by a signal.
  auto full = run_engine({"--help"}, "/dev/full");
  EXPECT_EQ(full.status, 101);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos);

  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[0]);  // the reader is gone before the engine writes
  pid_t pid = fork();
  if (pid == 0) {
    dup2(p[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execl(DOVRIN_BINARY, DOVRIN_BINARY, "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(p[1]);
  int st = 0;
  waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 101);
}

// Each later subsystem takes its name off this list when its arm lands.
TEST(Dispatch, UnavailableSubcommandsAreTheOnesNotYetBuilt) {
  std::vector<std::string_view> expected = {};
  EXPECT_EQ(cli::unavailable_subcommands(), expected);
  // The dispatch table and the definitions list the same subcommands in the same order.
  auto def = cli::build_definitions();
  ASSERT_EQ(def.subcommands.size(), cli::dispatch_table().size());
  ASSERT_EQ(def.subcommands.size(), 31u);
  for (size_t k = 0; k < def.subcommands.size(); ++k)
    EXPECT_EQ(def.subcommands[k].name, cli::dispatch_table()[k].name);
}

}  // namespace entry_cases
}  // namespace
