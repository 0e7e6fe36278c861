// The real helper program against what a hostile local user can do, on a writable loop device:
// run a copy of the application from elsewhere, let the admitted application replace itself
// with another program on its connection, take the names of the shared folders under /var/tmp
// after a removal; and what a restart does to a disk protected before it (stopped by SIGKILL
// and by SIGTERM). A scan folder whose records are damaged is shown to its owner and deletable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/source_protection.h"
#include "helper-protocol/status.h"
#include "helper-protocol/storage_paths.h"
#include "platform/block_device.h"
#include "support/bundle.h"
#include "support/helper_process.h"
#include "support/partitioned_loop.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/tree.h"
#include "build_paths.h"

namespace {
namespace hostile_caller_program_cases {

using namespace helper_protocol;
using helper_test::decoded;
using helper_test::Findings;
using helper_test::Session;
using helper_test::spawn;
using helper_test::TestBundle;
using helper_test::waitFor;
using namespace std::chrono_literals;
namespace hjson = helper_protocol::HelperJSON;

constexpr uid_t kUser = helper_test::probeUid;
constexpr uid_t kOtherUser = 1001;
const std::string kIdentity(64, 'd');
const std::string kVolumeId = "7A1B-2C3D";
const char* const kDamagedJob = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
// The catalog's engine waits for this file, so that its start is seen running.
const std::string kCatalogGate = "/run/catalog-gate";

std::string protectionRequest(HelperSourceProtectionRequest::Action action, uint64_t size) {
  if (action == HelperSourceProtectionRequest::Action::list)
    return hjson::encode(HelperSourceProtectionRequest::make(action, {}, {}, {}, {})).value();
  return hjson::encode(HelperSourceProtectionRequest::make(action, kIdentity, size, {}, {})).value();
}

std::string readOnly(const std::string& disk) {
  auto flag = platform::LinuxBlockDevices().readOnly(disk);
  return flag.ok() ? (flag.value() ? "1" : "0") : "unknown";
}

// A run of `program` as `uid` with `arguments`: its exit status, then its output lines.
std::vector<std::string> run(const std::string& scratch, const std::string& name, const std::string& program,
                             uid_t uid, const std::vector<std::string>& arguments) {
  const std::string output = scratch + "/" + name + ".out";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> lines = {
      std::to_string(waitFor(spawn(argv, uid, {-1, output, scratch + "/" + name + ".err"})))};
  std::ifstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A stored scan of the probe user whose records are damaged (its job.json is not JSON).
void storeDamagedScan() {
  const std::string scans = "/var/lib/dovrin/Physical Scans";
  const std::string job = scans + "/" + std::to_string(kUser) + "/" + kDamagedJob;
  for (const std::string& folder : {std::string("/var/lib/dovrin"), scans, scans + "/" + std::to_string(kUser), job})
    helper_test::makeFolder(folder, 0700);
  TestBundle::writeText(job + "/job.json", "{\"schemaVersion\":1,\"jobId\":");
  TestBundle::writeText(job + "/engine.log", "kept for the user");
  ::chmod((job + "/job.json").c_str(), 0600);
  ::chmod((job + "/engine.log").c_str(), 0600);
}

std::string rootState(const std::string& root) {
  struct stat st {};
  if (::lstat(root.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_uid) + " " + std::to_string(st.st_mode & 07777) + (S_ISDIR(st.st_mode) ? "" : " not a folder");
}

int hostileScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace(); code != 0) return code;
  const uint64_t size = std::stoull(test_support::read_file("/sys/block/" + disk + "/size")) * 512;
  Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  session.bundle.installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM,
                                      "physical-device-preflight\tpreflight-of\t" + disk + "\t" + kVolumeId +
                                          "\ncatalog-files\twait-for\t" + kCatalogGate + "\ncatalog-files\texit\t1\n");
  storeDamagedScan();
  if (!session.startHelperOnSocket()) return 94;
  using Action = HelperSourceProtectionRequest::Action;
  auto protection = [&](Action action) { return session.call("source_protection", protectionRequest(action, size)); };
  auto restart = [&](int signal) {
    ::kill(session.helper.pid, signal);
    findings.note("stopped", std::to_string(waitFor(session.helper.pid)));
    session.helper.pid = -1;
    return session.startHelperOnSocket();
  };

  findings.note("ro_before", readOnly(disk));
  findings.note("scans_before", session.call("list_physical_scans"));
  findings.note("protect", protection(Action::protect));
  findings.note("ro_protected", readOnly(disk));

  // The admitted application execs another program, which carries on over the connection.
  helper_test::makeFolder("/run/copy", 0755);
  TestBundle::copyProgram(session.bundle.application(), "/run/copy/other");
  { std::ofstream("/run/copy/other", std::ios::app) << "x"; }
  const auto swapped = run(scratch, "swapped", session.bundle.application(), kUser,
                           {"--exec-after", "/run/copy/other", "status", "--", "source_protection",
                            protectionRequest(Action::release, size), "remove_stored_data"});
  for (const auto& line : swapped) findings.note("swapped", line);
  // The application's own bytes run from a copy outside the bundle.
  TestBundle::copyProgram(session.bundle.application(), "/run/copy/DovrinApp");
  const auto copy = run(scratch, "copy", "/run/copy/DovrinApp", kUser,
                        {"source_protection", protectionRequest(Action::release, size)});
  for (const auto& line : copy) findings.note("copy", line);
  findings.note("ro_after_hostile", readOnly(disk));
  findings.note("list_after_hostile", protection(Action::list));
  findings.note("damaged_after_hostile",
                helper_test::exists(Session::folderOf(kDamagedJob) + "/engine.log") ? "present" : "gone");

  // Protect → release; protect → SIGKILL, restart → release; protect → SIGTERM, restart → release.
  findings.note("release", protection(Action::release));
  findings.note("ro_released", readOnly(disk));
  for (const auto& [name, signal] : {std::pair{"kill", SIGKILL}, std::pair{"term", SIGTERM}}) {
    protection(Action::protect);
    findings.note(std::string("ro_protected_") + name, readOnly(disk));
    if (!restart(signal)) return 95;
    findings.note(std::string("ro_restarted_") + name, readOnly(disk));
    findings.note(std::string("list_restarted_") + name, protection(Action::list));
    protection(Action::release);
    findings.note(std::string("ro_released_") + name, readOnly(disk));
  }

  // The owner deletes the damaged scan.
  findings.note("delete_damaged", session.call("delete_physical_scan", Session::jobRequest(kDamagedJob)));
  findings.note("damaged_after_delete", helper_test::exists(Session::folderOf(kDamagedJob)) ? "present" : "gone");

  // A stored-data removal, after which the helper ends; another user then tries to take the
  // shared roots' names before the next helper starts.
  findings.note("removal", session.call("remove_stored_data"));
  findings.note("ended", std::to_string(waitFor(session.helper.pid)));
  session.helper.pid = -1;
  for (const auto root : HelperStoredData::temporaryBases) {
    findings.note("root_after_removal", std::string(root) + " " + rootState(std::string(root)));
    findings.note("squat", std::string(root) + " " + run(scratch, "squat", "/bin/mkdir", kOtherUser, {std::string(root)})[0]);
  }
  // A root lost some other way and taken by that user before the helper starts again: refused.
  const std::string carves(HelperStoredData::temporaryBases[4]);
  std::filesystem::remove_all(carves);
  findings.note("squat_lost_root", run(scratch, "squat-lost", "/bin/mkdir", kOtherUser, {carves})[0]);
  if (!session.startHelperOnSocket()) return 96;
  const std::string catalogStart =
      hjson::encode(HelperFileCatalogStartRequest::make(kIdentity, size, 512, true, false)).value();
  const auto catalog = run(scratch, "catalog", session.bundle.application(), kOtherUser,
                           {"start_file_catalog", catalogStart});
  findings.note("catalog", catalog.size() > 1 ? catalog[1] : "(none)");
  TestBundle::writeText(kCatalogGate, "");
  return 0;
}

TEST(HelperProgramHostile, AdmitsOnlyTheInstalledApplicationKeepsSharedRootsAndReleasesAcrossRestarts) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  std::string why;
  auto loop = helper_test::PartitionedLoop::make(why, true);
  if (!loop) GTEST_SKIP() << why;
  test_support::ScratchDir scratch;
  ::chmod(scratch.path().c_str(), 0777);  // the probes, run as other users, write their output here
  const std::string folder = scratch.path().string();
  const std::string disk = loop->disk();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(hostileScenario(folder, disk));
  const int code = waitFor(child);
  platform::LinuxBlockDevices blocks;
  (void)platform::setWholeDiskReadOnly(blocks, disk, false);
  if (code == 90) GTEST_SKIP() << "this machine gives no mount namespace of its own";
  const std::string results = scratch.file("results");
  const std::string log = test_support::read_file(scratch.file("helper.log"));
  ASSERT_EQ(code, 0) << "scenario step failed; helper log:\n" << log << "\nfindings:\n" << test_support::read_file(results);
  auto value = [&](const std::string& key) { return Findings::first(results, key); };
  auto all = [&](const std::string& key) { return Findings::all(results, key); };

  // The damaged scan is listed, failed, and nothing else is made of it.
  const auto before = decoded<HelperPhysicalScanListResponse>(value("scans_before"));
  ASSERT_TRUE(before.has_value()) << value("scans_before");
  ASSERT_EQ(before->jobs.size(), 1u);
  EXPECT_EQ(before->jobs[0].jobId, kDamagedJob);
  EXPECT_EQ(before->jobs[0].state, "failed");
  EXPECT_EQ(before->jobs[0].errorCode, "job_records_unreadable");
  EXPECT_FALSE(before->jobs[0].resumable);
  EXPECT_EQ(scanStatusBrokenRule(before->jobs[0]), std::nullopt);

  const auto protect = decoded<HelperSourceProtectionResponse>(value("protect"));
  ASSERT_TRUE(protect.has_value()) << value("protect");
  ASSERT_EQ(protect->protectedSources.size(), 1u) << value("protect");
  EXPECT_EQ(value("ro_before"), "0");
  EXPECT_EQ(value("ro_protected"), "1");

  // The swapped process got its status as the application, then one refusal, then the door.
  const auto swapped = all("swapped");
  EXPECT_EQ(swapped.size(), 3u) << testing::PrintToString(swapped);
  if (swapped.size() >= 3) {
    EXPECT_EQ(swapped[0], "1");
    EXPECT_TRUE(decoded<HelperStatusResponse>(swapped[1]).has_value()) << swapped[1];
    EXPECT_EQ(swapped[2], "{\"schemaVersion\":1,\"errorCode\":\"caller_untrusted\"}");
  }
  // The copy is not admitted: its request is answered with the refusal, and nothing else.
  EXPECT_EQ(all("copy"), (std::vector<std::string>{"0", "{\"schemaVersion\":1,\"errorCode\":\"caller_untrusted\"}"}));
  EXPECT_EQ(value("ro_after_hostile"), "1");
  const auto kept = decoded<HelperSourceProtectionResponse>(value("list_after_hostile"));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->protectedSources, protect->protectedSources);
  EXPECT_EQ(value("damaged_after_hostile"), "present");
  EXPECT_NE(log.find("no longer the application"), std::string::npos) << log;

  // Every release leaves the disk as it was before its protection, a restart in between or not.
  EXPECT_EQ(value("ro_released"), "0");
  for (const std::string name : {"kill", "term"}) {
    EXPECT_EQ(value("ro_protected_" + name), "1") << name;
    EXPECT_EQ(value("ro_restarted_" + name), "1") << name;
    const auto listed = decoded<HelperSourceProtectionResponse>(value("list_restarted_" + name));
    ASSERT_TRUE(listed.has_value()) << name;
    EXPECT_EQ(listed->protectedSources.size(), 1u) << name;
    EXPECT_EQ(value("ro_released_" + name), "0") << name;
  }
  EXPECT_EQ(all("stopped"), (std::vector<std::string>{std::to_string(128 + SIGKILL), std::to_string(128 + SIGTERM)}));

  const auto deleted = decoded<HelperScanDeletionResponse>(value("delete_damaged"));
  ASSERT_TRUE(deleted.has_value()) << value("delete_damaged");
  EXPECT_TRUE(deleted->deleted);
  EXPECT_EQ(value("damaged_after_delete"), "gone");

  // The shared roots outlive the removal, root's, and nobody else can take their names.
  EXPECT_EQ(value("ended"), "0");
  for (const auto& root : all("root_after_removal")) EXPECT_EQ(root.substr(root.find(' ') + 1), "0 493") << root;
  for (const auto& squat : all("squat")) EXPECT_NE(squat.substr(squat.rfind(' ') + 1), "0") << squat;
  EXPECT_EQ(value("squat_lost_root"), "0");
  EXPECT_NE(log.find("Storage folder " + std::string(HelperStoredData::temporaryBases[4]) + " refused"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("was missing: recreated"), std::string::npos) << log;
  // Another user's catalog starts all the same.
  const auto catalog = decoded<HelperFileCatalogStatusResponse>(value("catalog"));
  ASSERT_TRUE(catalog.has_value()) << value("catalog");
  EXPECT_EQ(catalog->errorCode, std::nullopt) << value("catalog");
  EXPECT_EQ(catalog->state, "running") << value("catalog");
}

}  // namespace hostile_caller_program_cases
}  // namespace
