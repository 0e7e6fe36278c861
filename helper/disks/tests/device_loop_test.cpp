// The read-only check, the device preparation and the lease together on a real loop device,
// through the helper's connection service, its trusted engine (the stand-in answering the
// preflight from sysfs and the mount table) and the real mount table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "helper/scans/physical_scan.h"
#include "helper/disks/source_lease.h"
#include "support/bundle.h"
#include "support/partitioned_loop.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"
#include "build_paths.h"

namespace helper {
namespace {
namespace device_loop_cases {

using helper_protocol::HelperPhysicalScanStartRequest;
using helper_protocol::HelperReadOnlyOpenRequest;
using helper_protocol::HelperReadOnlyOpenResponse;
namespace json = helper_protocol::HelperJSON;

const std::string kIdentity(64, 'c');
// 16,777,216 bytes, or 32,768 sectors of 512 bytes. It has to equal the size of the loop device,
// because a request that is one sector off is refused.
constexpr uint64_t kSize = 16ull << 20;

// Gives each test its own loop disk, installed bundle, context and service. Members are destroyed
// in reverse order, so service_ and context_ go before the logger, peers and bundle they were
// built from, and the loop device goes last.
class DeviceOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto made = helper_test::PartitionedLoop::make(why);
    // A machine that cannot make loop devices skips the test. TearDown still runs after a skip,
    // which is why it tests loop_ first.
    if (!made) GTEST_SKIP() << why;
    loop_.emplace(std::move(*made));
    bundle_ = helper_test::TestBundle::underRun();
    const std::string app = scratch_.write("app", "application bytes");
    bundle_->install(app, app, app);
    // A scenario line is tab-separated: the subcommand, the action, then its arguments. This one
    // answers the preflight with a report about the loop disk.
    bundle_->installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM,
                                  "physical-device-preflight\tpreflight-of\t" + loop_->disk() + "\n");
    installation_ = Installation::of(bundle_->helper());
    peers_.executablePathText = bundle_->application();
    peers_.executableFile = bundle_->application();
    context_ = std::make_unique<HelperContext>(installation_, std::string(40, 'b'), 0, peers_, logger_);
    // The process id 4242 and the descriptor of /dev/null are mere placeholders here; the scan
    // test below builds its own service with a real process id and pidfd.
    service_ = std::make_unique<HelperConnectionService>(*context_, 1000, 4242,
                                                         platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  }
  void TearDown() override {
    // MNT_DETACH removes the mount even while something uses it. The result is ignored because a
    // test may have left nothing mounted. This runs before the members are destroyed, so the mount
    // is gone before its directory and loop device are.
    if (loop_) ::umount2(mountPoint_.path().c_str(), MNT_DETACH);
  }

  // Sends the request through the JSON entry point and decodes the reply, so the encoding is
  // tested as well. A refusal is a decoded reply too; the empty response is returned only when
  // decoding fails, which has then already failed the test.
  HelperReadOnlyOpenResponse check(uint64_t size = kSize) {
    const auto request = json::encode(HelperReadOnlyOpenRequest::make(kIdentity, size, 512, true));
    auto reply = json::decode<HelperReadOnlyOpenResponse>(service_->handle(
        helper_protocol::Operation::verifyReadOnlyOpen, request.value()));
    EXPECT_TRUE(reply.ok());
    return reply.ok() ? reply.value() : HelperReadOnlyOpenResponse{};
  }
  // Reads the mount table afresh on each call and looks for the disk's own number and those of its
  // partitions. It is also false when either list cannot be read.
  bool partitionMounted() {
    auto table = context_->mounts->list();
    auto devices = platform::devicesOfDisk(loop_->disk());
    return table.ok() && devices.ok() && !platform::mountsOf(table.value(), devices.value()).empty();
  }

  std::optional<helper_test::PartitionedLoop> loop_;
  test_support::ScratchDir scratch_, mountPoint_;
  std::unique_ptr<helper_test::TestBundle> bundle_;
  Installation installation_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  std::unique_ptr<HelperContext> context_;
  std::unique_ptr<HelperConnectionService> service_;
};

TEST_F(DeviceOnLoop, ReadOnlyCheckAnswersAndNeverUnmounts) {
  const auto verified = check();
  EXPECT_EQ(verified.status, "read_only_open_verified");
  EXPECT_EQ(verified.resolvedDeviceIdentifier, loop_->disk());
  EXPECT_EQ(verified.sizeBytes, kSize);
  EXPECT_EQ(verified.mediaBytesRead, 0u);
  EXPECT_TRUE(verified.readOnlyOpenVerified);

  // One sector more than the device has, with everything else unchanged, so the size alone causes
  // the refusal.
  EXPECT_EQ(check(kSize + 512), HelperReadOnlyOpenResponse::refusal(kIdentity)) << "another size";
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  EXPECT_EQ(check(), HelperReadOnlyOpenResponse::refusal(kIdentity));
  EXPECT_TRUE(partitionMounted()) << "the check unmounts nothing";
  ASSERT_FALSE(logger_.messages().empty());
  // The reply does not say why it was refused, so the reason is checked in the log. A result of 0
  // from rfind with position 0 means the message starts with this text.
  EXPECT_EQ(logger_.messages().back().rfind("Read-only open verification refused: preflightMismatch", 0), 0u)
      << logger_.messages().back();

  auto garbled = json::decode<HelperReadOnlyOpenResponse>(
      service_->handle(helper_protocol::Operation::verifyReadOnlyOpen, "not json"));
  ASSERT_TRUE(garbled.ok());
  // Text that cannot be decoded has no identity to give back, so the refusal carries sixty-four
  // zero characters and is still a well-formed reply.
  EXPECT_EQ(garbled.value(), HelperReadOnlyOpenResponse::refusal(std::string(64, '0')));
}

TEST_F(DeviceOnLoop, PreparationUnmountsWhenAllowedAndALeaseKeepsItUnmounted) {
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  // The last argument is the permission to unmount. Without it a mounted partition ends the
  // preparation, and the mount must still be there afterwards.
  auto refused = service_->prepareDeviceForScan(HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, false));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is(HelperFailure::sourceStillMounted)) << refused.error().text();
  EXPECT_EQ(scanStartFailureCode(refused.error()), "source_still_mounted");
  EXPECT_TRUE(partitionMounted());

  auto device = service_->prepareDeviceForScan(HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, true));
  ASSERT_TRUE(device.ok()) << device.error().text();
  EXPECT_EQ(device.value().rawDevicePath, loop_->path());
  EXPECT_FALSE(partitionMounted());

  // The pool is declared before the lease, so the lease is destroyed first. The report callback
  // drops whatever the pool would say.
  SourceLeasePool pool(LeaseSettings{.report = [](const std::string&) {}});
  platform::UniqueFd self(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
  auto lease = pool.acquireOnce(device.value().rawDevicePath, ::getpid(), self.get());
  ASSERT_NE(lease, nullptr);
  // Preparation only unmounts; it is the held lease that keeps the partition from coming back. The
  // mount that succeeded at the start of this test now fails with EBUSY.
  EXPECT_EQ(loop_->mountPartition(mountPoint_.path()), EBUSY);
}

// A mount point that is a link now is not the mount the table named: nothing is unmounted
// through it.
TEST_F(DeviceOnLoop, TheMountPointMustBeThatMountsRoot) {
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  auto table = context_->mounts->list();
  ASSERT_TRUE(table.ok());
  auto mine = platform::mountsOf(table.value(), platform::devicesOfDisk(loop_->disk()).value());
  ASSERT_EQ(mine.size(), 1u);
  // Each refusal changes one field of the real record: first the mount point, now a link to the
  // true one, then the mount id. The unchanged record unmounts at the end, which shows that the
  // changed field caused each refusal.
  platform::Mount moved = mine[0];
  moved.mount_point = scratch_.file("link");
  helper_test::makeLink(mountPoint_.path(), moved.mount_point);
  EXPECT_FALSE(context_->mounts->unmount(moved).ok());
  platform::Mount other = mine[0];
  other.mount_id += 1;
  EXPECT_FALSE(context_->mounts->unmount(other).ok());
  EXPECT_TRUE(partitionMounted());
  EXPECT_TRUE(context_->mounts->unmount(mine[0]).ok());
  EXPECT_FALSE(partitionMounted());
}

}  // namespace device_loop_cases
}  // namespace
}  // namespace helper

namespace helper {
namespace {
namespace device_loop_cases {

// The real engine leaves virtual disks out of its discovery: its report for the loop device's
// identity finds nothing, and the helper refuses.
TEST_F(DeviceOnLoop, TheRealEnginesReportOfNoDeviceIsRefused) {
  // Replaces the scenario with a line for another subcommand, so the preflight is no longer
  // scripted and the real engine answers it.
  helper_test::TestBundle::writeText(bundle_->engineScenario(), "other-subcommand\texit\t0\n");
  EXPECT_EQ(check(), HelperReadOnlyOpenResponse::refusal(kIdentity));
  ASSERT_FALSE(logger_.messages().empty());
  // The reply is the same for every refusal, so the log line is what shows that an empty discovery
  // caused this one.
  EXPECT_NE(logger_.messages().back().find("found 0 devices"), std::string::npos) << logger_.messages().back();
  auto device =
      service_->prepareDeviceForScan(HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, true));
  ASSERT_FALSE(device.ok());
  EXPECT_EQ(scanStartFailureCode(device.error()), "device_check_failed");
}

// A scan started through the service: both preparations, the claim between them, the trusted
// engine given the claimed disk's path and the helper as its parent; a second start of the same
// disk is refused while the first runs, and the finished scan is completed.
TEST_F(DeviceOnLoop, ScanStartClaimsTheDiskAndRunsTheEngineOnIt) {
  test_support::ScratchDir storage;
  PhysicalScanSettings settings;
  settings.folders = PhysicalScanFolders(storage.path().string(), 0);
  context_->scans = std::make_shared<PhysicalScanCoordinator>(settings);
  SourceLeasePool pool(LeaseSettings{.report = [](const std::string&) {}});
  // The context keeps a plain pointer, so the pool has to outlive the service that uses it. The
  // service is declared later and is therefore destroyed first.
  context_->leases = &pool;
  platform::UniqueFd self(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
  HelperConnectionService service(*context_, 1000, ::getpid(), std::move(self));
  const std::string args = scratch_.file("scan-args");
  const std::string progress =
      "{\"schema_version\":1,\"phase\":\"completed\",\"phase_completed_bytes\":1,\"phase_total_bytes\":1,"
      "\"overall_basis_points\":10000,\"completed\":true,\"source_writes_performed\":false,"
      "\"output_media_created\":false,\"candidate_count\":0,\"validated_count\":0,\"rejected_count\":0,"
      "\"group_count\":0,\"source_sha256\":\"" + std::string(64, 'a') + "\"}";
  // The engine's scan records its arguments, sleeps, then writes its progress and a report. The
  // sleep keeps the first scan running while the second start is sent; without it that start could
  // find the scan already finished.
  helper_test::TestBundle::writeText(bundle_->engineScenario(),
                                     "physical-device-preflight\tpreflight-of\t" + loop_->disk() +
                                         "\nscan-device\targs\t" + args + "\nscan-device\tsleep\t500\n"
                                         "scan-device\twrite\t--progress\t" + progress +
                                         "\nscan-device\twrite\t--report\t{}\n");
  const auto request = json::encode(HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, true));
  auto started = json::decode<helper_protocol::HelperPhysicalScanStatusResponse>(
      service.handle(helper_protocol::Operation::startPhysicalScan, request.value()));
  ASSERT_TRUE(started.ok());
  ASSERT_EQ(started.value().state, "running") << started.value().errorCode.value_or("");
  EXPECT_TRUE(pool.isLeased(loop_->disk()));
  auto second = json::decode<helper_protocol::HelperPhysicalScanStatusResponse>(
      service.handle(helper_protocol::Operation::startPhysicalScan, request.value()));
  ASSERT_TRUE(second.ok());
  // The refusal arrives as an ordinary status reply with an error code and the identity that was
  // asked for, not as a failed call.
  EXPECT_EQ(second.value().errorCode, "scan_already_running");
  EXPECT_EQ(second.value().physicalDeviceIdentitySha256, kIdentity);

  const std::string job = "{\"schemaVersion\":1,\"jobId\":\"" + started.value().jobId + "\"}";
  // The scan ends in its own time, so the status is asked for repeatedly. Any state other than
  // completed, a failed one included, just keeps the wait going until it gives up.
  ASSERT_TRUE(helper_test::eventually([&] {
    auto status = json::decode<helper_protocol::HelperPhysicalScanStatusResponse>(
        service.handle(helper_protocol::Operation::physicalScanStatus, job));
    return status.ok() && status.value().state == "completed";
  }));
  std::ifstream in(args);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Guards the fixed positions read below, the highest of which is 14.
  ASSERT_GT(lines.size(), 15u);
  EXPECT_EQ(lines[1], "scan-device");
  EXPECT_EQ(lines[2], loop_->path());
  EXPECT_EQ(lines[13], "--expected-parent-pid");
  // The service runs inside the test process, so the parent the engine is told to expect is this
  // process.
  EXPECT_EQ(lines[14], std::to_string(::getpid()));
  auto list = json::decode<helper_protocol::HelperPhysicalScanListResponse>(
      service.handle(helper_protocol::Operation::listPhysicalScans, ""));
  ASSERT_TRUE(list.ok());
  // The refused second start must leave no job behind, so one job is listed and not two.
  ASSERT_EQ(list.value().jobs.size(), 1u);
  EXPECT_EQ(list.value().jobs[0].state, "completed");
}

}  // namespace device_loop_cases
}  // namespace
}  // namespace helper
