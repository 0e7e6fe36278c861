#include "helper/disks/device_preparation.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>

#include "platform/power.h"
#include "support/preflight_report.h"
#include "support/standin.h"
#include "support/tree.h"

namespace helper {
namespace {
namespace device_preparation_cases {

using namespace std::chrono_literals;
using helper_protocol::HelperPhysicalScanStartRequest;
using helper_test::PreflightReport;
using test_support::ScratchDir;

// Has to match the identity an unchanged PreflightReport carries, since that report is expected to
// pass.
const std::string kIdentity(64, 'a');

// A /sys with the whole disk sdb (partitions sdb1 and sdb2, a device-mapper holder dm-0 on
// sdb2) and nothing else.
struct SysTree {
  ScratchDir dir;
  std::filesystem::path root() const { return dir.file("sys"); }
  SysTree() {
    namespace fs = std::filesystem;
    const fs::path sys = root();
    fs::create_directories(sys / "block" / "sdb" / "sdb1");
    // The holders directory is how /sys says that another block device sits on a partition. It
    // makes dm-0 part of what must be unmounted before sdb is free.
    fs::create_directories(sys / "block" / "sdb" / "sdb2" / "holders" / "dm-0");
    fs::create_directories(sys / "block" / "dm-0");
    fs::create_directories(sys / "class" / "block");
    // Each dev file holds major:minor and a newline, as the kernel writes it. SCSI disks have
    // major 8 and sixteen minors each, so sdb is 8:16 and its partitions are 8:17 and 8:18.
    dir.write("sys/block/sdb/dev", "8:16\n");
    dir.write("sys/block/sdb/sdb1/dev", "8:17\n");
    // In /sys only partitions have this file, which tells sdb1 from a whole disk such as sdb.
    dir.write("sys/block/sdb/sdb1/partition", "1\n");
    dir.write("sys/block/sdb/sdb2/dev", "8:18\n");
    dir.write("sys/block/sdb/sdb2/partition", "2\n");
    dir.write("sys/block/dm-0/dev", "253:0\n");
    // The target is relative to the link's own directory, so it leads from sys/class/block back to
    // sys/block/dm-0 inside the scratch tree and never to the real /sys.
    fs::create_directory_symlink("../../block/dm-0", sys / "class" / "block" / "dm-0");
  }
};

// The size, 67,108,864 bytes, and the sector size of 512 are those of an unchanged
// PreflightReport. Only the permission to unmount varies.
HelperPhysicalScanStartRequest request(bool unmount = false) {
  return HelperPhysicalScanStartRequest::make(kIdentity, 64ull << 20, 512, true, true, unmount);
}

// Goes through the real decoder, so the validation tests see what a report from the engine would
// give. A decoding failure is recorded and an empty preflight returned, so the caller can go on.
EnginePreflight decoded(const PreflightReport& report) {
  auto r = decodeEnginePreflight(report.json());
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? r.value() : EnginePreflight{};
}

TEST(EnginePreflightReport, DecodesTheKeysItReadsAndIgnoresOthers) {
  PreflightReport report;
  report.volumes = {{"sdb1", true}};
  const EnginePreflight p = decoded(report);
  EXPECT_EQ(p.schemaVersion, 1);
  EXPECT_EQ(p.matchCount, 1);
  ASSERT_TRUE(p.device);
  EXPECT_EQ(p.device->rawDevicePath, "/dev/sdb");
  EXPECT_EQ(p.device->sizeBytes, 64ull << 20);
  ASSERT_TRUE(p.device->volumes);
  EXPECT_TRUE((*p.device->volumes)[0].mounted);
  // The report gives the volume no UUID, and a missing optional member decodes as absent instead
  // of failing.
  EXPECT_FALSE((*p.device->volumes)[0].volumeUuid);
  // A device missing a required member, a report without safety, and not JSON at all.
  for (const std::string& bad : {std::string("{\"schema_version\":1}"), std::string("not json"),
                                [] {
                                  std::string j = PreflightReport{}.json();
                                  // The quoted key is 12 characters long, ten letters and two
                                  // quotes, so only the name changes and the text stays valid JSON
                                  // without its required member.
                                  j.replace(j.find("\"size_bytes\""), 12, "\"other_size\"");
                                  return j;
                                }()}) {
    auto r = decodeEnginePreflight(bad);
    ASSERT_FALSE(r.ok()) << bad;
    // An error without a kind is not one of the helper's own failures. The failure-code test below
    // shows that such an error becomes scan_start_refused.
    EXPECT_FALSE(r.error().kind) << "a decoding error is passed on as it is";
  }
}

TEST(ValidatePreflightIdentity, EveryRuleRefuses) {
  SysTree sys;
  struct Case {
    const char* what;
    std::function<void(PreflightReport&)> change;
  };
  // Where the disk name is wrong, the raw path is changed with it, as for sdb1, ../sda and sdc.
  // The two then agree with each other, so the refusal has to come from the name or from /sys and
  // not from a mismatch between them.
  const Case cases[] = {
      {"two matches", [](PreflightReport& r) { r.matchCount = 2; }},
      {"no device", [](PreflightReport& r) { r.withDevice = false; }},
      {"other identity asked", [](PreflightReport& r) { r.requested = std::string(64, 'b'); }},
      {"other device identity", [](PreflightReport& r) { r.identity = std::string(64, 'b'); }},
      {"size", [](PreflightReport& r) { r.sizeBytes += 512; }},
      {"sector size", [](PreflightReport& r) { r.sectorBytes = 4096; }},
      {"partition path for the disk", [](PreflightReport& r) { r.rawPath = "/dev/sdb1"; }},
      {"partition as the disk", [](PreflightReport& r) { r.disk = "sdb1"; r.rawPath = "/dev/sdb1"; }},
      {"climbing name", [](PreflightReport& r) { r.disk = "../sda"; r.rawPath = "/dev/../sda"; }},
      {"disk not attached", [](PreflightReport& r) { r.disk = "sdc"; r.rawPath = "/dev/sdc"; }},
      {"macOS raw path", [](PreflightReport& r) { r.rawPath = "/dev/rsdb"; }},
      {"source opened", [](PreflightReport& r) { r.sourceOpened = true; }},
  };
  // The unchanged report must pass first; otherwise the cases below could be refused for a reason
  // they all share.
  PreflightReport good;
  auto ok = validatePreflightIdentity(decoded(good), request(), sys.root());
  ASSERT_TRUE(ok.ok()) << ok.error().text();
  EXPECT_EQ(ok.value().deviceIdentifier, "sdb");
  for (const Case& c : cases) {
    PreflightReport report;
    c.change(report);
    auto r = validatePreflightIdentity(decoded(report), request(), sys.root());
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_TRUE(r.error().is(HelperFailure::preflightMismatch)) << c.what << ": " << r.error().text();
  }
  EnginePreflight schema2 = decoded(good);
  schema2.schemaVersion = 2;
  EXPECT_FALSE(validatePreflightIdentity(schema2, request(), sys.root()).ok());
}

// Preparation with recorded steps: which steps run, in which order, and the failure each gives.
struct RecordedSteps {
  SysTree sys;
  std::vector<PreflightReport> reports;  // one per preflight, the last repeated
  std::vector<std::string> calls;
  bool unmountFails = false;
  bool openFails = false;

  // The lambdas keep a pointer to this object, so it must stay alive and in place while the steps
  // are used. The user id defaults to 0 because preparation refuses any other before its first
  // step.
  DeviceSteps steps(uint32_t uid = 0) {
    DeviceSteps s;
    s.effectiveUserId = uid;
    s.sysRoot = sys.root();
    s.preflight = [this](const std::string&) -> HelperOutcome<EnginePreflight> {
      // Counts the preflights logged so far, before adding this one, to choose the report. With
      // two reports the calls get index 0, then 1, then 1 again. The list must hold at least one
      // report, since size() - 1 wraps around when it is empty.
      const size_t n = std::count(calls.begin(), calls.end(), "preflight");
      calls.push_back("preflight");
      return decodeEnginePreflight(reports[std::min(n, reports.size() - 1)].json());
    };
    s.unmount = [this](const std::string& disk) -> Checked {
      // Logged before the failure is returned, so a step that fails still appears in the list of
      // calls.
      calls.push_back("unmount " + disk);
      if (unmountFails) return Failure{HelperFailure::unmountFailed, common::Error("busy")};
      return {};
    };
    s.openReadOnly = [this](const std::string& path) -> Checked {
      calls.push_back("open " + path);
      if (openFails) return Failure{HelperFailure::readOnlyOpenFailed, common::Error::from_errno(EACCES, path)};
      return {};
    };
    return s;
  }
};

// The flags, the status and the volume list all say the same, as in a consistent report about a
// disk with sdb1 mounted.
PreflightReport mountedReport() {
  PreflightReport r;
  r.allUnmounted = false;
  r.ready = false;
  r.status = "mounted";
  r.volumes = {{"sdb1", true}};
  return r;
}

TEST(PrepareDeviceForScan, StepsAndRefusals) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<PreflightReport> reports;
    bool unmountAllowed;
    bool unmountFails;
    std::optional<HelperFailure> failure;
    Calls calls;
  };
  PreflightReport ready;
  // Nothing is mounted here, yet the device is not ready. That is a mismatch an unmount could not
  // cure, so neither an unmount nor an open follows.
  PreflightReport notReady;
  notReady.deviceReady = false;
  // The kind of failure depends on when the mount is seen. A mounted disk without permission gives
  // sourceStillMounted, but one still mounted after a successful unmount gives preflightMismatch.
  // The second preflight is needed because the first report is out of date once the disk has been
  // unmounted.
  const Case cases[] = {
      {"ready", {ready}, false, false, std::nullopt, {"preflight", "open /dev/sdb"}},
      {"mounted, no unmount asked", {mountedReport()}, false, false, HelperFailure::sourceStillMounted, {"preflight"}},
      {"mounted, unmounted", {mountedReport(), ready}, true, false, std::nullopt,
       {"preflight", "unmount sdb", "preflight", "open /dev/sdb"}},
      {"unmount fails: no second preflight", {mountedReport()}, true, true, HelperFailure::unmountFailed,
       {"preflight", "unmount sdb"}},
      {"still mounted after the unmount", {mountedReport(), mountedReport()}, true, false,
       HelperFailure::preflightMismatch, {"preflight", "unmount sdb", "preflight"}},
      {"device not ready", {notReady}, false, false, HelperFailure::preflightMismatch, {"preflight"}},
  };
  for (const Case& c : cases) {
    RecordedSteps recorded;
    recorded.reports = c.reports;
    recorded.unmountFails = c.unmountFails;
    auto device = prepareDeviceForScan(request(c.unmountAllowed), recorded.steps());
    // Comparing the whole list proves the order of the steps and also that nothing ran after the
    // one that failed.
    EXPECT_EQ(recorded.calls, c.calls) << c.what;
    if (c.failure) {
      ASSERT_FALSE(device.ok()) << c.what;
      EXPECT_TRUE(device.error().is(*c.failure)) << c.what << ": " << device.error().text();
    } else {
      ASSERT_TRUE(device.ok()) << c.what << ": " << device.error().text();
      EXPECT_EQ(device.value().deviceIdentifier, "sdb");
    }
  }
  // The report would pass, so only the user id can cause the refusal. The empty call list shows
  // that it is checked before the engine is run.
  RecordedSteps notRoot;
  notRoot.reports = {ready};
  auto refused = prepareDeviceForScan(request(), notRoot.steps(1000));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is(HelperFailure::notRunningAsRoot));
  EXPECT_TRUE(notRoot.calls.empty());
}

TEST(VerifyReadOnlyOpen, NeverUnmountsAndAnswersTheDevice) {
  const auto req = helper_protocol::HelperReadOnlyOpenRequest::make(kIdentity, 64ull << 20, 512, true);
  RecordedSteps mounted;
  mounted.reports = {mountedReport()};
  auto refused = verifyReadOnlyOpen(req, mounted.steps());
  ASSERT_FALSE(refused.ok());
  // This request has no permission to unmount, so a mounted disk is a plain mismatch here and not
  // sourceStillMounted as in the preparation. The single logged call shows that nothing was
  // unmounted or opened.
  EXPECT_TRUE(refused.error().is(HelperFailure::preflightMismatch));
  EXPECT_EQ(mounted.calls, std::vector<std::string>{"preflight"});

  RecordedSteps ready;
  ready.reports = {PreflightReport{}};
  auto answer = verifyReadOnlyOpen(req, ready.steps());
  ASSERT_TRUE(answer.ok()) << answer.error().text();
  EXPECT_EQ(answer.value().status, "read_only_open_verified");
  EXPECT_EQ(answer.value().resolvedDeviceIdentifier, "sdb");
  EXPECT_EQ(answer.value().mediaBytesRead, 0u);
  // Puts the answer through the protocol's own check of a reply against its request; an empty
  // result means no rule was broken.
  EXPECT_FALSE(helper_protocol::readOnlyOpenReplyBrokenRule(req, answer.value()));

  RecordedSteps unopenable;
  unopenable.reports = {PreflightReport{}};
  unopenable.openFails = true;
  auto failed = verifyReadOnlyOpen(req, unopenable.steps());
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().is(HelperFailure::readOnlyOpenFailed));
}

TEST(VerifyDeviceOpensReadOnly, LinksAndFilesAreRefused) {
  ScratchDir dir;
  // The target is a device that opens, as the last line of this test shows, so the refusal is due
  // to the link itself. ELOOP is what open gives for a link when told not to follow one.
  helper_test::makeLink("/dev/null", dir.file("link"));
  auto link = verifyDeviceOpensReadOnly(dir.file("link"));
  ASSERT_FALSE(link.ok());
  EXPECT_EQ(link.error().kind, HelperFailure::readOnlyOpenFailed);
  EXPECT_EQ(link.error().error.os_error, ELOOP);
  // A regular file can be opened but is not a device, so it gets a different kind from a failed
  // open.
  auto file = verifyDeviceOpensReadOnly(dir.write("file", "bytes"));
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().kind, HelperFailure::notADevice);
  auto missing = verifyDeviceOpensReadOnly(dir.file("missing"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().error.os_error, ENOENT);
  EXPECT_TRUE(verifyDeviceOpensReadOnly("/dev/null").ok());
}

// A root of "/" means the mount shows its whole file system and not a directory within it.
platform::Mount mountOf(uint64_t id, std::string number, std::string point, std::string source) {
  platform::Mount m;
  m.mount_id = id;
  m.device_number = std::move(number);
  m.mount_point = std::move(point);
  m.source = std::move(source);
  m.root = "/";
  return m;
}

TEST(UnmountWholeDisk, EveryMountOfTheDiskItsPartitionsAndHolders) {
  SysTree sys;
  platform::TestMountTable table;
  // In SysTree 8:17 is sdb1 and 253:0 is dm-0, which is reached through the holders of sdb2. The
  // number 254:0 belongs to nothing there, so that mount must survive.
  table.mounts = {mountOf(1, "254:0", "/", "/dev/vda"), mountOf(2, "8:17", "/media/a", "/dev/sdb1"),
                  mountOf(3, "253:0", "/media/crypt", "/dev/mapper/x"),
                  // btrfs shows an anonymous number; its source names the partition.
                  mountOf(4, "0:55", "/media/b", "/dev/sdb2"), mountOf(5, "8:17", "/media/a/inner", "/dev/sdb1")};
  ASSERT_TRUE(unmountWholeDisk("sdb", table, 1s, sys.root()).ok());
  // The order is that of the table reversed: ids 5, 4, 3, 2. The inner mount has to go before
  // /media/a, because a mount with another one beneath it is busy.
  EXPECT_EQ(table.unmounted, (std::vector<std::string>{"/media/a/inner", "/media/b", "/media/crypt", "/media/a"}));
  ASSERT_EQ(table.mounts.size(), 1u);
  EXPECT_EQ(table.mounts[0].mount_point, "/");

  table.mounts.push_back(mountOf(6, "8:17", "/media/busy", "/dev/sdb1"));
  table.busy.insert("/media/busy");
  const auto start = std::chrono::steady_clock::now();
  // The busy mount never goes away, so the call has to give up after its 300 ms. The bound of 3 s
  // leaves room for a slow machine.
  auto left = unmountWholeDisk("sdb", table, 300ms, sys.root());
  ASSERT_FALSE(left.ok());
  EXPECT_EQ(left.error().kind, HelperFailure::unmountFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

  // A climbing path, a partition, a disk not in the tree and an empty name. The busy mount is
  // still on sdb1, so preflightMismatch in place of unmountFailed shows that the name is judged
  // before any unmount is tried.
  for (const char* bad : {"../sda", "sdb1", "sdc", ""}) {
    auto r = unmountWholeDisk(bad, table, 1s, sys.root());
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error().kind, HelperFailure::preflightMismatch) << bad;
  }
}

TEST(ScanStartFailureCode, Table) {
  // Not every kind has a code of its own: notADevice, catalogAlreadyRunning and extractionNotFound
  // share scan_start_refused, which is also the answer for an error without a kind.
  const std::pair<HelperFailure, std::string_view> rows[] = {
      {HelperFailure::readOnlyOpenFailed, "device_open_failed"},
      {HelperFailure::notRunningAsRoot, "helper_not_root"},
      {HelperFailure::clientInstallationMismatch, "helper_update_required"},
      {HelperFailure::preflightMismatch, "device_check_failed"},
      {HelperFailure::notADevice, "scan_start_refused"},
      {HelperFailure::enginePreflightFailed, "engine_preflight_failed"},
      {HelperFailure::engineCodeSignatureInvalid, "engine_signature_invalid"},
      {HelperFailure::engineHashMismatch, "engine_hash_mismatch"},
      {HelperFailure::engineManifestInvalid, "engine_manifest_invalid"},
      {HelperFailure::executablePathInvalid, "helper_path_invalid"},
      {HelperFailure::sourceStillMounted, "source_still_mounted"},
      {HelperFailure::unmountFailed, "unmount_failed"},
      {HelperFailure::scanStorageInvalid, "scan_storage_invalid"},
      {HelperFailure::scanAlreadyRunning, "scan_already_running"},
      {HelperFailure::insufficientSpace, "destination_full"},
      {HelperFailure::extractionAlreadyRunning, "extraction_running"},
      {HelperFailure::catalogAlreadyRunning, "scan_start_refused"},
      {HelperFailure::extractionNotFound, "scan_start_refused"},
  };
  for (const auto& [kind, code] : rows) EXPECT_EQ(scanStartFailureCode(HelperError(kind, common::Error("x"))), code);
  EXPECT_EQ(scanStartFailureCode(HelperError(common::Error("decoding"))), "scan_start_refused");
}

// The preflight run against the stand-in engine: caps, status, time.
struct PreflightRunner {
  // Declared before the guard because the guard is built from it, and members are initialised in
  // this order.
  platform::TestPowerAssertions power;
  EngineSleepGuard guard{power};
  Supervisor supervisor;

  HelperOutcome<EnginePreflight> run(const std::string& scenario, std::chrono::milliseconds limit = 30s) {
    helper_test::StandInEngine engine(scenario);
    return runEnginePreflight(engine.descriptor(), engine.path(), kIdentity, limit, {supervisor, guard});
  }
};

// JSON allows trailing spaces, so the report stays valid at any length and only its size is
// tested. The total must not be below the report's own length, or the subtraction wraps around.
std::string padded(size_t total) {
  std::string json = PreflightReport{}.json();
  json.append(total - json.size(), ' ');
  return json;
}

TEST(RunEnginePreflight, CapsStatusAndTime) {
  PreflightRunner runner;
  // 65,536 bytes is the largest output accepted; the first case below adds one byte to it and is
  // refused.
  auto exact = runner.run("*\tprint-out\t" + padded(65'536) + "\n");
  ASSERT_TRUE(exact.ok()) << exact.error().text();
  EXPECT_EQ(exact.value().device->deviceIdentifier, "sdb");

  struct Case {
    const char* what;
    std::string scenario;
    std::optional<HelperFailure> failure;  // none: the decoding error
  };
  // Most cases also print a valid report, so the size, the exit status or the error stream alone
  // must cause the failure. Output within the cap that is not JSON is a decoding error and
  // therefore has no kind.
  const Case cases[] = {
      {"65,537 bytes of valid JSON", "*\tprint-out\t" + padded(65'537) + "\n", HelperFailure::enginePreflightFailed},
      {"exit 1 with a valid report", "*\tprint-out\t" + PreflightReport{}.json() + "\n*\texit\t1\n",
       HelperFailure::enginePreflightFailed},
      {"65,537 bytes on standard error", "*\tprint-out\t" + PreflightReport{}.json() + "\n*\tprint-err\t" +
                                             std::string(65'537, 'e') + "\n",
       HelperFailure::enginePreflightFailed},
      {"killed", "*\tsignal\t9\n", HelperFailure::enginePreflightFailed},
      {"not JSON", "*\tprint-out\tready\n", std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = runner.run(c.scenario);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().kind, c.failure) << c.what << ": " << r.error().text();
  }
}

TEST(RunEnginePreflight, AFloodOrAStuckEngineIsStopped) {
  PreflightRunner runner;
  const auto start = std::chrono::steady_clock::now();
  // A gibibyte on either stream: stopped at the cap, not read to its end.
  for (const char* stream : {"flood", "flood-err"}) {
    // The valid report comes first, so output that starts well does not excuse the flood of
    // 1,073,741,824 bytes after it.
    auto flood = runner.run(std::string("*\tprint-out\t") + PreflightReport{}.json() + "\n*\t" + stream +
                            "\t1073741824\n");
    ASSERT_FALSE(flood.ok()) << stream;
    EXPECT_EQ(flood.error().kind, HelperFailure::enginePreflightFailed) << stream;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // The engine ignores SIGTERM and sleeps far beyond the limit, so asking it to end is not enough
  // and it has to be killed.
  auto stuck = runner.run("*\tignore-term\n*\tsleep\t60000\n", 300ms);
  ASSERT_FALSE(stuck.ok());
  EXPECT_EQ(stuck.error().kind, HelperFailure::enginePreflightFailed);
  EXPECT_NE(stuck.error().text().find("longer than 300 ms"), std::string::npos) << stuck.error().text();
  // Measured from the start of the test, so the 10 s cover both floods as well as the stuck
  // engine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace device_preparation_cases
}  // namespace
}  // namespace helper
