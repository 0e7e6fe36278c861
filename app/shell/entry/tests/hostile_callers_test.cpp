// The built DovrinApp and the real helper, as root, against what a local user can do with the
// genuine application's bytes: code put into it by the dynamic loader, a window module bound over
// the installed one in a user and mount namespace of the user's own, and a process that connects,
// forks and execs the application, its child then writing on the kept connection. Each is refused
// with "caller_untrusted"; the application as installed is served. Both run from a test bundle
// in a mount namespace of the test's own, the application as an ordinary user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "common/json.h"
#include "helper-protocol/constants.h"
#include "helper-protocol/frames.h"
#include "support/bundle.h"
#include "support/helper_process.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace hostile_callers_cases {

using helper_test::Findings;
using helper_test::probeUid;
using namespace std::chrono_literals;
namespace hp = helper_protocol;

const std::string kAttack = "/run/attack";
const std::string kReply = kAttack + "/reply";
const std::string kModule = kAttack + "/request.so";

// The users the ways in are tried as, one each: the helper logs a user's refusals once a while,
// and each way's reason is looked for in its log.
constexpr uid_t kPreloading = probeUid, kHiding = probeUid - 1, kBinding = probeUid - 2, kForking = probeUid - 3;

// Becomes `user`, for good.
void becomeUser(uid_t user) {
  if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0)
    ::_exit(126);
}

// `argv` run as `user` with exactly `environment`, its output into `output`; its exit status.
int runAs(uid_t user, const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const std::string& output) {
  const pid_t child = ::fork();
  if (child == 0) {
    becomeUser(user);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    std::vector<char*> args, env;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    env.push_back(nullptr);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  return helper_test::waitFor(child);
}

// What the attacking code got from the helper, once it has written it.
std::string takeReply() {
  for (int k = 0; k < 1000 && !helper_test::exists(kReply); ++k) std::this_thread::sleep_for(10ms);
  if (!helper_test::exists(kReply)) return "(nothing)";
  std::this_thread::sleep_for(20ms);  // written whole by then: one write of a few bytes
  const std::string reply = test_support::read_file(kReply);
  std::filesystem::remove(kReply);
  return reply;
}

// Connect, fork, exec: a process of the user connects while the helper is held, forks a child,
// and execs the genuine application, which goes on with a connection of its own; the child,
// which never ran the application, writes on the kept connection. The helper goes on once the
// process runs the application, so that it admits that very process.
std::string connectForkExec(const helper_test::Session& session) {
  int go[2];
  if (::pipe(go) != 0) return "(no pipe)";
  ::kill(session.helper.pid, SIGSTOP);
  const pid_t process = ::fork();
  if (process == 0) {
    becomeUser(kForking);
    ::close(go[1]);
    // Not closed on exec: the application keeps the connection open without knowing it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, std::string(hp::DovrinHelperConstants::socketPath).c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    if (::fork() == 0) {
      char byte;
      if (::read(go[0], &byte, 1) != 1) ::_exit(3);
      std::string reply = "(closed)";
      if (hp::writeRequestFrame(fd, hp::Operation::listPhysicalScans, "", hp::Clock::now() + 10s).ok()) {
        auto read = hp::readReplyFrame(fd, hp::Clock::now() + 10s);
        if (read.ok()) reply = read.value();
      }
      const int out = ::open(kReply.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      (void)!::write(out, reply.data(), reply.size());
      ::_exit(0);
    }
    ::close(go[0]);
    const std::string application = session.bundle.application();
    const char* argv[] = {application.c_str(), "--helper-diagnostics", nullptr};
    const char* env[] = {"PATH=/usr/bin:/bin", "HOME=/run/attack", nullptr};
    ::execve(argv[0], const_cast<char**>(argv), const_cast<char**>(env));
    ::_exit(127);
  }
  ::close(go[0]);
  const std::string exe = "/proc/" + std::to_string(process) + "/exe";
  std::error_code error;
  for (int k = 0; k < 1000 && std::filesystem::read_symlink(exe, error).string() != session.bundle.application(); ++k)
    std::this_thread::sleep_for(5ms);
  // The child's request waits in the socket while the helper is held: the first thing the
  // helper reads on the admitted process's connection.
  (void)!::write(go[1], "g", 1);
  ::close(go[1]);
  std::this_thread::sleep_for(200ms);
  ::kill(session.helper.pid, SIGCONT);
  const std::string reply = takeReply();
  helper_test::waitFor(process);
  return reply;
}

int scenario(const std::string& scratch) {
  if (const int entered = helper_test::enterNamespace(); entered != 0) return entered;
  Findings findings(scratch + "/results");
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, std::string(DOVRIN_APP_CONTENTS) + "/MacOS/DovrinApp", "/bin/true");
  if (!session.startHelper()) return 93;
  // A folder of the users', and one user's own copy of the attacking library in it.
  helper_test::makeFolder(kAttack, 01777);
  helper_test::TestBundle::copyProgram(DOVRIN_REQUEST_ON_LOAD_MODULE, kModule);
  helper_test::setOwner(kModule, probeUid);
  const std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + kAttack};
  const std::string application = session.bundle.application();

  // The application as installed.
  findings.note("installed_status",
                std::to_string(runAs(probeUid, {application, "--helper-diagnostics"}, environment,
                                     scratch + "/installed.out")));

  // Preloaded into the genuine application, and so again with the loader's variables renamed
  // by the library itself before it asks.
  auto preloaded = environment;
  preloaded.push_back("LD_PRELOAD=" + kModule);
  runAs(kPreloading, {application, "--helper-diagnostics"}, preloaded, scratch + "/preload.out");
  findings.note("preload", takeReply());
  preloaded.push_back("ATTACK_HIDE_LOADER=1");
  runAs(kHiding, {application, "--helper-diagnostics"}, preloaded, scratch + "/hidden.out");
  findings.note("preload_hidden", takeReply());

  // Bound over the window module in a user and mount namespace of the user's own; the genuine
  // application then loads it for its window.
  runAs(kBinding, {"/usr/bin/unshare", "-U", "-r", "-m", "/bin/sh", "-c",
         "mount --bind " + kModule + " " + session.bundle.windowModule() + " && exec " + application},
        environment, scratch + "/bound.out");
  findings.note("bound", takeReply());

  findings.note("forked", connectForkExec(session));
  return 0;
}

TEST(HostileCallers, TheGenuineApplicationsBytesServeNoOtherCode) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the real helper runs as root in a mount namespace: run as root";
  test_support::ScratchDir scratch;
  ::chmod(scratch.path().c_str(), 0777);  // the users the ways in are tried as write their output here
  const std::string folder = scratch.path().string();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(scenario(folder));
  const int code = helper_test::waitFor(child);
  if (code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  const std::string log = test_support::read_file(folder + "/helper.log");
  ASSERT_EQ(code, 0) << "scenario step failed; helper log:\n" << log;
  const std::string results = folder + "/results";
  auto value = [&](const std::string& key) { return Findings::first(results, key); };

  // The installed application is served.
  const std::string installed = test_support::read_file(folder + "/installed.out");
  EXPECT_EQ(value("installed_status"), "0") << installed;
  auto report = json::parse(installed);
  ASSERT_TRUE(report.ok()) << installed;
  EXPECT_EQ(report->find("succeeded")->as_bool(), true) << installed;

  // Every other way in meets the one refusal, each for its own reason.
  const std::string refused(hp::DovrinHelperConstants::callerUntrustedReply);
  struct Way {
    std::string key, why;
  };
  const Way ways[] = {{"preload", "was started with the dynamic loader's LD_PRELOAD"},
                      {"preload_hidden", "executes from " + kModule + ", which others than root could have written"},
                      {"bound", "another mount namespace than the helper's"},
                      {"forked", "another process wrote on the connection"}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.key);
    EXPECT_EQ(value(way.key), refused) << test_support::read_file(folder + "/bound.out");
    EXPECT_NE(log.find(way.why), std::string::npos) << log;
  }
}

}  // namespace hostile_callers_cases
}  // namespace
