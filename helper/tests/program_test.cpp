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
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include "common/sha256.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/source_release.h"
#include "helper-protocol/status.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/stored_data_removal.h"
#include "support/bundle.h"
#include "support/helper_process.h"
#include "support/partitioned_loop.h"
#include "support/external_tool.h"
#include "support/scratch_dir.h"
#include "support/tree.h"
#include "build_paths.h"

namespace {
namespace program_cases {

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

Run runProbe(const std::string& program, uid_t uid, const std::string& scratch, const std::string& name,
             const std::vector<std::string>& arguments = {"status"}) {
  Run run;
  const std::string output = scratch + "/" + name + ".out";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  run.pid = spawn(argv, uid, {-1, output, scratch + "/probe.err"});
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

  // The listed application run from a copy elsewhere: refused, as is any other program.
  helper_test::makeFolder("/run/copy", 0755);
  TestBundle::copyProgram(bundle.application(), "/run/copy/DovrinApp");
  const Run copy = runProbe("/run/copy/DovrinApp", kProbeUid, scratch, "copy");
  note("copy_exit", std::to_string(copy.exitStatus));
  note("copy_reply", copy.output);
  // An unlisted program, and the application run as root: refused, and root's closed unanswered.
  TestBundle::copyProgram(bundle.application(), "/run/copy/other");
  { std::ofstream("/run/copy/other", std::ios::app) << "x"; }
  const Run unlisted = runProbe("/run/copy/other", kProbeUid, scratch, "unlisted");
  note("unlisted_exit", std::to_string(unlisted.exitStatus));
  note("unlisted_reply", unlisted.output);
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
  // systemd's stop: the helper writes its journals' queued lines, then the signal ends it.
  ::kill(helper.pid, SIGTERM);
  note("terminated", std::to_string(waitFor(std::exchange(helper.pid, -1))));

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

// A scenario's findings: its exit code and its lines "key\tvalue".
struct Findings {
  int code = -1;
  std::multimap<std::string, std::string> results;

  std::string value(const std::string& key) const {
    auto found = results.find(key);
    return found == results.end() ? std::string("(missing)") : found->second;
  }
  std::vector<std::string> values(const std::string& key) const {
    std::vector<std::string> all;
    for (auto [at, end] = results.equal_range(key); at != end; ++at) all.push_back(at->second);
    return all;
  }
};

// Runs `scenario` in a child of its own (it writes its findings to scratch/results) and reads them.
Findings runScenario(const test_support::ScratchDir& scratch, const std::function<int(const std::string&)>& scenario) {
  Findings findings;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(scenario(scratch.path().string()));
  findings.code = waitFor(child);
  std::ifstream in(scratch.file("results"));
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) findings.results.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  return findings;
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
  const auto findings = runScenario(scratch, scenario);
  if (findings.code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  ASSERT_EQ(findings.code, 0) << "scenario step failed; helper log:\n" << read_file(scratch.file("helper.log"));
  auto value = [&](const std::string& key) { return findings.value(key); };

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

  // Refused with the one refusal, as their only reply.
  for (const std::string refused : {"copy", "unlisted"}) {
    EXPECT_EQ(value(refused + "_exit"), "0") << refused;
    EXPECT_EQ(value(refused + "_reply"), "{\"schemaVersion\":1,\"errorCode\":\"caller_untrusted\"}") << refused;
  }
  EXPECT_EQ(value("root_exit"), "1");
  EXPECT_EQ(value("second_exit"), "1");
  EXPECT_EQ(value("socket_kept"), "yes");
  EXPECT_EQ(value("still_served"), "0");
  EXPECT_EQ(value("nonroot_exit"), "77");
  EXPECT_EQ(value("terminated"), std::to_string(128 + SIGTERM));
  EXPECT_EQ(decodeStatus(value("passed")).engineSha256, engineDigest);

  const std::string log = read_file(scratch.file("helper.log"));
  EXPECT_NE(log.find("<5>privileged-helper: Privileged helper first light"), std::string::npos) << log;
  EXPECT_NE(log.find("<2>privileged-helper: Privileged helper refused to run without root effective UID"),
            std::string::npos) << log;
}

// "--help" and "--version" answer and end at once, as root too, without the service: nothing
// is bound in a /run of the scenario's own. Any other argument is a usage error.
int optionsScenario(const std::string& scratch) {
  std::ofstream results(scratch + "/results");
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=16m") != 0) return 91;
  for (const std::string option : {"--help", "--version", "--serve"}) {
    const Run run = runProbe(DOVRIN_HELPER_PROGRAM, 0, scratch, option.substr(2), {option});
    results << option << '\t' << run.exitStatus << ' ' << run.output.substr(0, run.output.find('\n')) << '\n';
  }
  results << "bound\t" << (::access(kSocket, F_OK) == 0 ? "yes" : "no") << '\n';
  return 0;
}

TEST(HelperProgram, AnswersHelpAndVersionWithoutStartingTheService) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root in a mount namespace: run as root";
  test_support::ScratchDir scratch;
  const auto findings = runScenario(scratch, optionsScenario);
  if (findings.code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  ASSERT_EQ(findings.code, 0);
  EXPECT_EQ(findings.value("--help"), "0 Usage: DovrinPrivilegedHelper [--help | --version]");
  EXPECT_EQ(findings.value("--version"), "0 DovrinPrivilegedHelper " + std::string(helper_protocol::helperVersionText));
  EXPECT_EQ(findings.value("--serve"), "2 ");
  EXPECT_EQ(findings.value("bound"), "no");
}

// Letting go, in a helper started the systemd way with the stand-in engine on a real loop disk:
// a release held back by another user's catalog (no preflight run) and then answered with the
// disk's name; a removal held back by the same catalog; then the removal of the probe user's
// folders under all six roots (a folder replaced by a link is left and listed, the second user's
// stay), a start sent in the same connection right after it refused, the helper's end with
// status 0 a moment later, and a new helper on the same socket answering.
constexpr uid_t kSecondUid = 1001;
const std::string kLoopIdentity(64, 'c');
const char* const kJob = "0b6a5c2e-59a4-4a2b-9d6e-1f2a3b4c5d6e";

std::string lastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// One job folder with one file in a user's folder under `base` (made when missing), as the
// helper makes them.
void storeFor(const std::string& base, uid_t user) {
  const std::string folder = base + "/" + std::to_string(user);
  if (!helper_test::exists(folder)) helper_test::makeFolder(folder, 0711);
  helper_test::makeFolder(folder + "/" + kJob, 0700);
  TestBundle::writeText(folder + "/" + kJob + "/engine.log", "kept for the user");
  ::chmod((folder + "/" + kJob + "/engine.log").c_str(), 0600);
}

int removalScenario(const std::string& scratch, const std::string& disk) {
  std::ofstream results(scratch + "/results");
  auto note = [&](const std::string& key, const std::string& value) { results << key << '\t' << value << '\n' << std::flush; };
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=256m") != 0) return 91;
  if (::mount("tmpfs", "/var/tmp", "tmpfs", 0, "mode=1777,size=16m") != 0) return 92;
  if (::mount("tmpfs", "/var/lib", "tmpfs", 0, "mode=0755,size=16m") != 0) return 92;

  TestBundle bundle("/run/reelkeep");
  bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  const std::string preflights = "/run/preflight-args";
  const std::string gate = "/run/catalog-gate";
  bundle.installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM,
                              "physical-device-preflight\targs\t" + preflights +
                                  "\nphysical-device-preflight\tpreflight-of\t" + disk + "\ncatalog-files\twait-for\t" +
                                  gate + "\ncatalog-files\texit\t1\n");
  const std::string log = scratch + "/helper.log";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, kSocket);
  helper_test::makeFolder("/run/dovrin", 0755);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 94;
  ::chmod(kSocket, 0666);
  if (::listen(listener, 16) != 0) return 95;
  // The helper sweeps its storage a few seconds after it starts, and would take the fresh,
  // unreleased folders laid below for leftovers. A stale folder laid before the start tells when
  // that sweep is over, so that they are laid after it however slow the machine is.
  const std::string sweptBase(helper_protocol::HelperStoredData::temporaryBases[3]);
  const std::string stale = sweptBase + "/4242/0b6a5c2e-0000-4000-8000-00000000dead";
  helper_test::makeFolder(sweptBase, 0755);
  helper_test::makeFolder(sweptBase + "/4242", 0700);
  helper_test::makeFolder(stale, 0700);
  const timespec threeDaysAgo[2] = {{::time(nullptr) - 3 * 86'400, 0}, {::time(nullptr) - 3 * 86'400, 0}};
  if (::utimensat(AT_FDCWD, stale.c_str(), threeDaysAgo, 0) != 0) return 97;
  Started helper{spawn({bundle.helper()}, 0, {-1, "", log, listener})};
  const std::string app = bundle.application();
  auto probe = [&](uid_t uid, const std::string& name, const std::vector<std::string>& arguments) {
    return lastLine(runProbe(app, uid, scratch, name, arguments).output);
  };
  const std::string release = "{\"identity\":\"" + kLoopIdentity + "\",\"expectedSizeBytes\":" +
                              std::to_string(16ull << 20) + "}";
  const std::string catalogStart =
      helper_protocol::HelperJSON::encode(
          helper_protocol::HelperFileCatalogStartRequest::make(kLoopIdentity, 16ull << 20, 512, true, false))
          .value();

  // Another user's catalog runs until the gate opens.
  const std::string started = probe(kSecondUid, "catalog", {"start_file_catalog", catalogStart});
  note("catalog", started);
  auto catalog = helper_protocol::HelperJSON::decode<helper_protocol::HelperFileCatalogStatusResponse>(started);
  if (!catalog.ok()) return 96;
  ::unlink(preflights.c_str());
  note("busy_release", probe(kProbeUid, "busy-release", {"release_source", release}));
  note("busy_preflight", helper_test::exists(preflights) ? "ran" : "none");
  note("busy_removal", probe(kProbeUid, "busy-removal", {"remove_stored_data"}));
  std::this_thread::sleep_for(1500ms);
  note("alive_after_busy_removal", ::kill(helper.pid, 0) == 0 ? "yes" : "no");
  TestBundle::writeText(gate, "");
  const std::string status = "{\"schemaVersion\":1,\"catalogId\":\"" + catalog.value().catalogId + "\"}";
  for (int i = 0; i < 500; ++i) {
    if (probe(kSecondUid, "catalog-status", {"file_catalog_status", status}).find("\"running\"") == std::string::npos)
      break;
    std::this_thread::sleep_for(20ms);
  }
  note("release", probe(kProbeUid, "release", {"release_source", release}));

  for (int i = 0; i < 1200 && helper_test::exists(stale); ++i) std::this_thread::sleep_for(50ms);
  note("startup_sweep", helper_test::exists(stale) ? "not seen" : "over");

  // Both users' data under every root; the probe user's carve folder is a link to the other's.
  const auto& bases = helper_protocol::HelperStoredData::bases;
  for (const auto base : bases) {
    const std::string root(base);
    if (!helper_test::exists(root)) {
      std::filesystem::create_directories(root);
      ::chmod(root.c_str(), 0755);
    }
    storeFor(root, kSecondUid);
    if (base != bases.back()) storeFor(root, kProbeUid);
  }
  helper_test::makeLink(std::string(bases.back()) + "/" + std::to_string(kSecondUid),
                        std::string(bases.back()) + "/" + std::to_string(kProbeUid));

  // The removal and, on the same connection, a start right after its reply.
  const Run removal = runProbe(app, kProbeUid, scratch, "removal", {"remove_stored_data", "start_file_catalog", catalogStart});
  const bool aliveAfterReply = ::kill(helper.pid, 0) == 0;
  note("removal", removal.output.substr(0, removal.output.find('\n')));
  note("start_after_removal", lastLine(removal.output));
  note("alive_after_reply", aliveAfterReply ? "yes" : "no");
  const auto replied = std::chrono::steady_clock::now();
  note("helper_exit", std::to_string(waitFor(helper.pid)));
  note("ended_after_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - replied)
                                            .count()));
  helper.pid = -1;
  for (const auto base : bases) {
    const std::string root(base);
    note("left", root + "/" + std::to_string(kProbeUid) + " " +
                     (helper_test::exists(root + "/" + std::to_string(kProbeUid)) ? "present" : "gone"));
    note("kept", root + " " +
                     (helper_test::exists(root + "/" + std::to_string(kSecondUid) + "/" + kJob + "/engine.log") ? "yes"
                                                                                                              : "no"));
  }

  // What systemd does on the next connection: a fresh helper on the same socket.
  Started fresh{spawn({bundle.helper()}, 0, {-1, "", log, listener})};
  ::close(listener);
  note("fresh_pid", std::to_string(fresh.pid));
  note("fresh_status", probe(kProbeUid, "fresh", {"status"}));
  return 0;
}

TEST(HelperProgram, LetsGoOfADiskAndOfAUsersStoredDataThenEnds) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root in a mount namespace: run as root";
  std::string why;
  auto loop = helper_test::PartitionedLoop::make(why);
  if (!loop) GTEST_SKIP() << why;
  test_support::ScratchDir scratch;
  ::chmod(scratch.path().c_str(), 0755);
  const std::string disk = loop->disk();
  const auto findings = runScenario(scratch, [&](const std::string& folder) { return removalScenario(folder, disk); });
  if (findings.code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  ASSERT_EQ(findings.code, 0) << "scenario step failed; helper log:\n" << read_file(scratch.file("helper.log"));
  auto value = [&](const std::string& key) { return findings.value(key); };
  namespace json = helper_protocol::HelperJSON;
  using helper_protocol::HelperSourceReleaseResponse;
  using helper_protocol::HelperStoredDataRemovalResponse;
  EXPECT_EQ(json::decode<helper_protocol::HelperFileCatalogStatusResponse>(value("catalog")).value().state, "running");
  EXPECT_EQ(json::decode<HelperSourceReleaseResponse>(value("busy_release")).value(),
            HelperSourceReleaseResponse::make(kLoopIdentity, std::nullopt, false, "source_busy"));
  EXPECT_EQ(value("busy_preflight"), "none");
  EXPECT_EQ(json::decode<HelperStoredDataRemovalResponse>(value("busy_removal")).value(),
            HelperStoredDataRemovalResponse::workInProgress());
  EXPECT_EQ(value("alive_after_busy_removal"), "yes");
  EXPECT_EQ(value("startup_sweep"), "over");
  EXPECT_EQ(json::decode<HelperSourceReleaseResponse>(value("release")).value(),
            HelperSourceReleaseResponse::make(kLoopIdentity, loop->disk(), true, std::nullopt));

  const std::string linked = std::string(helper_protocol::HelperStoredData::bases.back()) + "/" + std::to_string(kProbeUid);
  const auto removal = json::decode<HelperStoredDataRemovalResponse>(value("removal"));
  ASSERT_TRUE(removal.ok()) << value("removal");
  EXPECT_EQ(removal.value().errorCode, "storage_refused");
  EXPECT_FALSE(removal.value().removed);
  EXPECT_EQ(removal.value().leftBehind, std::vector<std::string>{linked});
  EXPECT_EQ(removal.value().freedBytes, 5u * std::string("kept for the user").size());
  EXPECT_EQ(removal.value().releasedSources, 0);
  const auto refused = json::decode<helper_protocol::HelperFileCatalogStatusResponse>(value("start_after_removal"));
  ASSERT_TRUE(refused.ok()) << value("start_after_removal");
  EXPECT_EQ(refused.value(), helper_protocol::HelperFileCatalogStatusResponse::refusedStart(kLoopIdentity, "scan_start_refused"));
  EXPECT_EQ(value("alive_after_reply"), "yes");
  EXPECT_EQ(value("helper_exit"), "0");
  std::cout << "the helper ended " << value("ended_after_ms") << " ms after the probe had its replies\n";
  for (const auto& left : findings.values("left"))
    EXPECT_EQ(left.substr(left.rfind(' ') + 1), left.rfind(linked, 0) == 0 ? "present" : "gone") << left;
  for (const auto& kept : findings.values("kept")) EXPECT_EQ(kept.substr(kept.rfind(' ') + 1), "yes") << kept;

  const auto fresh = decodeStatus(value("fresh_status"));
  EXPECT_EQ(std::to_string(fresh.effectiveUserId), "0");
  EXPECT_EQ(fresh.callerUserId, kProbeUid);
  const std::string log = read_file(scratch.file("helper.log"));
  EXPECT_NE(log.find("<5>privileged-helper: Removed stored data: 5 locations, 1 refused"), std::string::npos) << log;
  EXPECT_NE(log.find("<6>privileged-helper: Source release requested identity=" + kLoopIdentity + " released=true"),
            std::string::npos)
      << log;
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

}  // namespace program_cases
}  // namespace
