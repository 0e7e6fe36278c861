// The read-only check, the device preparation and the lease together on a real loop device,
// through the helper's connection service, its trusted engine (the stand-in answering the
// preflight from sysfs and the mount table) and the real mount table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "helper-protocol/helper_json.h"
#include "helper/connection_service.h"
#include "helper/source_lease.h"
#include "support/bundle.h"
#include "support/partitioned_loop.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace helper {
namespace {

using helper_protocol::HelperPhysicalScanStartRequest;
using helper_protocol::HelperReadOnlyOpenRequest;
using helper_protocol::HelperReadOnlyOpenResponse;
namespace json = helper_protocol::HelperJSON;

const std::string kIdentity(64, 'c');
constexpr uint64_t kSize = 16ull << 20;

class DeviceOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto made = helper_test::PartitionedLoop::make(why);
    if (!made) GTEST_SKIP() << why;
    loop_.emplace(std::move(*made));
    bundle_ = helper_test::TestBundle::underRun();
    const std::string app = scratch_.write("app", "application bytes");
    bundle_->install(app, app, app);
    bundle_->installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM,
                                  "physical-device-preflight\tpreflight-of\t" + loop_->disk() + "\n");
    installation_ = Installation::of(bundle_->helper());
    peers_.executablePathText = bundle_->application();
    peers_.executableFile = bundle_->application();
    context_ = std::make_unique<HelperContext>(installation_, std::string(40, 'b'), 0, peers_, logger_);
    service_ = std::make_unique<HelperConnectionService>(*context_, 1000, 4242,
                                                         platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  }
  void TearDown() override {
    if (loop_) ::umount2(mountPoint_.path().c_str(), MNT_DETACH);
  }

  HelperReadOnlyOpenResponse check(uint64_t size = kSize) {
    const auto request = json::encode(HelperReadOnlyOpenRequest::make(kIdentity, size, 512, true));
    auto reply = json::decode<HelperReadOnlyOpenResponse>(service_->handle(
        helper_protocol::Operation::verifyReadOnlyOpen, request.value()));
    EXPECT_TRUE(reply.ok());
    return reply.ok() ? reply.value() : HelperReadOnlyOpenResponse{};
  }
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

  EXPECT_EQ(check(kSize + 512), HelperReadOnlyOpenResponse::refusal(kIdentity)) << "another size";
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  EXPECT_EQ(check(), HelperReadOnlyOpenResponse::refusal(kIdentity));
  EXPECT_TRUE(partitionMounted()) << "the check unmounts nothing";
  ASSERT_FALSE(logger_.messages().empty());
  EXPECT_EQ(logger_.messages().back().rfind("Read-only open verification refused: preflightMismatch", 0), 0u)
      << logger_.messages().back();

  auto garbled = json::decode<HelperReadOnlyOpenResponse>(
      service_->handle(helper_protocol::Operation::verifyReadOnlyOpen, "not json"));
  ASSERT_TRUE(garbled.ok());
  EXPECT_EQ(garbled.value(), HelperReadOnlyOpenResponse::refusal(std::string(64, '0')));
}

TEST_F(DeviceOnLoop, PreparationUnmountsWhenAllowedAndALeaseKeepsItUnmounted) {
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  auto refused = service_->prepareDeviceForScan(HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, false));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is(HelperFailure::sourceStillMounted)) << refused.error().text();
  EXPECT_EQ(scanStartFailureCode(refused.error()), "source_still_mounted");
  EXPECT_TRUE(partitionMounted());

  auto device = service_->prepareDeviceForScan(HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, true));
  ASSERT_TRUE(device.ok()) << device.error().text();
  EXPECT_EQ(device.value().rawDevicePath, loop_->path());
  EXPECT_FALSE(partitionMounted());

  SourceLeasePool pool(LeaseSettings{.report = [](const std::string&) {}});
  platform::UniqueFd self(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
  auto lease = pool.acquireOnce(device.value().rawDevicePath, ::getpid(), self.get());
  ASSERT_NE(lease, nullptr);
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

}  // namespace
}  // namespace helper

namespace helper {
namespace {

// The real engine leaves virtual disks out of its discovery: its report for the loop device's
// identity finds nothing, and the helper refuses.
TEST_F(DeviceOnLoop, TheRealEnginesReportOfNoDeviceIsRefused) {
  helper_test::TestBundle::writeText(bundle_->engineScenario(), "other-subcommand\texit\t0\n");
  EXPECT_EQ(check(), HelperReadOnlyOpenResponse::refusal(kIdentity));
  ASSERT_FALSE(logger_.messages().empty());
  EXPECT_NE(logger_.messages().back().find("found 0 devices"), std::string::npos) << logger_.messages().back();
  auto device =
      service_->prepareDeviceForScan(HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, true));
  ASSERT_FALSE(device.ok());
  EXPECT_EQ(scanStartFailureCode(device.error()), "device_check_failed");
}

}  // namespace
}  // namespace helper
