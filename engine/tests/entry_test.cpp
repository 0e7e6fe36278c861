// Runs the built engine as a caller would and checks what each outcome prints and returns.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include "engine/cli/definitions.h"
#include "engine/cli/dispatch.h"

namespace {

struct Run {
  int status = -1;
  std::string out, err;
};

std::string read_all(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}

// stdout_path: when set, standard output goes to that file instead of a pipe.
Run run_engine(std::vector<std::string> args, const char* stdout_path = nullptr) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (stdout_path) {
      int fd = open(stdout_path, O_WRONLY);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv;
    std::string bin = DOVRIN_BINARY;
    argv.push_back(bin.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Run r;
  r.out = read_all(out[0]);
  r.err = read_all(err[0]);
  close(out[0]);
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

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

TEST(Entry, UnavailableSubcommandFailsWithOneErrorLine) {
  auto names = cli::unavailable_subcommands();
  if (names.empty()) GTEST_SKIP() << "every subcommand is available in this build";
  std::string name(names.front());
  std::vector<std::string> args = {name};
  auto r = run_engine(args);
  if (r.status == 2) GTEST_SKIP() << name << " needs arguments; its own tests cover it";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: the subcommand '" + name + "' is not available in this build\n");
  EXPECT_TRUE(r.out.empty());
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
  std::vector<std::string_view> expected = {
      "probe-braw-profile", "scan-device", "catalog-files", "extract-file", "carve-files", "extract-carved",
      "physical-devices", "physical-device-preflight", "catalog-recovery-groups", "rebind-device-evidence",
      "extract-device-group", "index", "profile-reference-audio", "synthesize-video-only", "synthesize-with-sound",
      "rebuild-prores", "sample-prores-frames", "rebuild-h26x", "rebuild-r3d", "rebuild-crm", "rebuild-nev",
      "execute-extraction", "execute-synthesis", "execute-sdk-validation", "render-watermarked-preview",
      "local-job-create", "local-job-run", "local-job-status", "local-job-pause", "local-job-resume",
      "local-job-cancel"};
  EXPECT_EQ(cli::unavailable_subcommands(), expected);
  // The dispatch table and the definitions list the same subcommands in the same order.
  auto def = cli::build_definitions();
  ASSERT_EQ(def.subcommands.size(), cli::dispatch_table().size());
  ASSERT_EQ(def.subcommands.size(), 31u);
  for (size_t k = 0; k < def.subcommands.size(); ++k)
    EXPECT_EQ(def.subcommands[k].name, cli::dispatch_table()[k].name);
}

}  // namespace
