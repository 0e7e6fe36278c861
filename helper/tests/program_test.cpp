// The real helper program in a test bundle: started by hand and with a socket passed the way
// systemd passes it, probed by the application's stand-in as an ordinary user. The helper
// listens at its fixed path, so each scenario runs in a child with a mount namespace of its own
// where /run and /var/tmp are fresh tmpfs mounts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "common/sha256.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/status.h"
#include "support/bundle.h"
#include "support/helper_process.h"
#include "support/external_tool.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {

using helper_test::spawn;
using helper_test::Started;
using helper_test::TestBundle;
using helper_test::waitFor;
using helper_test::waitForSocket;
using test_support::read_file;
using namespace std::chrono_literals;

constexpr uid_t kProbeUid = 65534;
const char* const kSocket = helper_test::helperSocket;

struct Run {
  pid_t pid = -1;
  int exitStatus = -1;
  std::string output;
};

Run runProbe(const std::string& program, uid_t uid, const std::string& scratch, const std::string& name) {
  Run run;
  const std::string output = scratch + "/" + name + ".out";
  run.pid = spawn({program, "status"}, uid, {-1, output, scratch + "/probe.err"});
  run.exitStatus = waitFor(run.pid);
  run.output = read_file(output);
  while (!run.output.empty() && run.output.back() == '\n') run.output.pop_back();
  return run;
}

// The scenario, in the child's own namespace; every finding is a line "key\tvalue".
int scenario(const std::string& scratch) {
  std::ofstream results(scratch + "/results");
  auto note = [&](const std::string& key, const std::string& value) { results << key << '\t' << value << '\n' << std::flush; };
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=256m") != 0) return 91;
  if (::mount("tmpfs", "/var/tmp", "tmpfs", 0, "mode=1777,size=16m") != 0) return 92;

  TestBundle bundle("/run/reelkeep");
  bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  const std::string log = scratch + "/helper.log";

  // Started by hand.
  Started helper{spawn({bundle.helper()}, 0, {-1, "", log})};
  if (!waitForSocket()) return 93;
  const Run installed = runProbe(bundle.application(), kProbeUid, scratch, "installed");
  note("probe_pid", std::to_string(installed.pid));
  note("status", installed.output);

  // The listed application run from a copy elsewhere: served, without the engine's digest.
  helper_test::makeFolder("/run/copy", 0755);
  TestBundle::copyProgram(bundle.application(), "/run/copy/DovrinApp");
  note("copy", runProbe("/run/copy/DovrinApp", kProbeUid, scratch, "copy").output);
  // An unlisted program, and the application run as root: closed.
  TestBundle::copyProgram(bundle.application(), "/run/copy/other");
  { std::ofstream("/run/copy/other", std::ios::app) << "x"; }
  note("unlisted_exit", std::to_string(runProbe("/run/copy/other", kProbeUid, scratch, "unlisted").exitStatus));
  note("root_exit", std::to_string(runProbe(bundle.application(), 0, scratch, "root").exitStatus));

  // A second helper leaves the live socket alone.
  struct stat before {};
  ::lstat(kSocket, &before);
  note("second_exit", std::to_string(waitFor(spawn({bundle.helper()}, 0, {-1, "", log}))));
  struct stat after {};
  ::lstat(kSocket, &after);
  note("socket_kept", before.st_ino == after.st_ino ? "yes" : "no");
  note("still_served", std::to_string(runProbe(bundle.application(), kProbeUid, scratch, "again").exitStatus));
  note("nonroot_exit", std::to_string(waitFor(spawn({bundle.helper()}, kProbeUid, {-1, "", log}))));
  helper.stop();

  // The socket passed the systemd way.
  ::unlink(kSocket);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, kSocket);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 94;
  ::chmod(kSocket, 0666);
  if (::listen(listener, 16) != 0) return 95;
  Started passed{spawn({bundle.helper()}, 0, {-1, "", log, listener})};
  ::close(listener);
  note("passed", runProbe(bundle.application(), kProbeUid, scratch, "passed").output);
  return 0;
}

std::multimap<std::string, std::string> readResults(const std::string& path) {
  std::multimap<std::string, std::string> results;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) results.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return results;
}

helper_protocol::HelperStatusResponse decodeStatus(const std::string& text) {
  auto status = helper_protocol::HelperJSON::decode<helper_protocol::HelperStatusResponse>(text);
  EXPECT_TRUE(status.ok()) << text;
  return status.ok() ? status.value() : helper_protocol::HelperStatusResponse{};
}

TEST(HelperProgram, ServesItsBundleToTheInstalledApplication) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root in a mount namespace: run as root";
  test_support::ScratchDir scratch;
  ::chmod(scratch.path().c_str(), 0755);  // the probes, run as nobody, write their output here
  helper_test::setOwner(scratch.path().string(), kProbeUid);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(scenario(scratch.path().string()));
  const int code = waitFor(child);
  if (code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  ASSERT_EQ(code, 0) << "scenario step failed; helper log:\n" << read_file(scratch.file("helper.log"));
  const auto results = readResults(scratch.file("results"));
  auto value = [&](const std::string& key) {
    auto found = results.find(key);
    return found == results.end() ? std::string("(missing)") : found->second;
  };

  const std::string helperDigest = helper_test::sha256OfFile(DOVRIN_HELPER_PROGRAM);
  const std::string engineDigest = helper_test::sha256OfFile("/bin/true");
  const auto status = decodeStatus(value("status"));
  EXPECT_EQ(status.effectiveUserId, 0u);
  EXPECT_EQ(status.callerUserId, kProbeUid);
  EXPECT_EQ(std::to_string(status.callerProcessId), value("probe_pid"));
  EXPECT_EQ(status.supportedOperations.size(), 26u);
  EXPECT_EQ(status.helperCodeDirectoryHash, helperDigest.substr(0, 40));
  EXPECT_EQ(status.engineSha256, engineDigest);
  EXPECT_EQ(status.applicationBuild, "412");

  const auto copy = decodeStatus(value("copy"));
  EXPECT_EQ(copy.engineSha256, std::nullopt);
  EXPECT_EQ(copy.helperCodeDirectoryHash, helperDigest.substr(0, 40));
  EXPECT_EQ(value("unlisted_exit"), "1");
  EXPECT_EQ(value("root_exit"), "1");
  EXPECT_EQ(value("second_exit"), "1");
  EXPECT_EQ(value("socket_kept"), "yes");
  EXPECT_EQ(value("still_served"), "0");
  EXPECT_EQ(value("nonroot_exit"), "77");
  EXPECT_EQ(decodeStatus(value("passed")).engineSha256, engineDigest);

  const std::string log = read_file(scratch.file("helper.log"));
  EXPECT_NE(log.find("<5>privileged-helper: Privileged helper first light"), std::string::npos) << log;
  EXPECT_NE(log.find("<2>privileged-helper: Privileged helper refused to run without root effective UID"),
            std::string::npos) << log;
}

TEST(HelperUnits, PassSystemdVerification) {
  if (!tool_available("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  const std::string units = DOVRIN_HELPER_UNITS;
  const auto verified = run_tool({"systemd-analyze", "verify", units + "/com.dovrin.privileged-helper.socket",
                                  units + "/com.dovrin.privileged-helper.service"},
                                 true);
  ASSERT_TRUE(verified.has_value()) << "systemd-analyze verify failed";
  EXPECT_EQ(*verified, "");
  const std::string service = read_file(units + "/com.dovrin.privileged-helper.service");
  for (const char* absent : {"Restart=", "PrivateTmp", "PrivateMounts", "ProtectSystem", "ProtectHome", "PrivateDevices"})
    EXPECT_EQ(service.find(absent), std::string::npos) << absent;
  EXPECT_NE(service.find("KillMode=control-group"), std::string::npos);
  const std::string socket = read_file(units + "/com.dovrin.privileged-helper.socket");
  for (const char* present : {"ListenStream=/run/dovrin/privileged-helper.sock", "SocketMode=0666", "DirectoryMode=0755"})
    EXPECT_NE(socket.find(present), std::string::npos) << present;
}

}  // namespace
