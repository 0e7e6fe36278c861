// The source release on a real loop device, through the connection service, its trusted engine
// (the stand-in answering the preflight from sysfs and recording each preflight run) and a lease
// pool of the test's own. Needs root and a loop device.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_release.h"
#include "helper/service/connection_service.h"
#include "helper/disks/source_lease.h"
#include "support/bundle.h"
#include "support/partitioned_loop.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"
#include "build_paths.h"

namespace helper {
namespace {
namespace release_loop_cases {

using helper_protocol::HelperSourceReleaseRequest;
using helper_protocol::HelperSourceReleaseResponse;
namespace json = helper_protocol::HelperJSON;

// Sixty-four hexadecimal digits, the length of a SHA-256. Requests, expected replies and the
// hand-made device below share it, so a reply can be compared whole.
const std::string kIdentity(64, 'c');
// 16 MiB, 16,777,216 bytes. It has to equal the size of the loop disk: a release that names 512
// bytes more is refused.
constexpr uint64_t kSize = 16ull << 20;

// A pidfd refers to the process itself, so it cannot come to mean a later process with the same
// number. The returned object closes it.
platform::UniqueFd pidfdOf(pid_t pid) { return platform::UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))); }

// Each test gets a fresh loop disk, engine, pool and connection. The context holds plain pointers
// and references to members of this fixture, so tests can inspect the very pool and logger the
// service works with.
class ReleaseOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto made = helper_test::PartitionedLoop::make(why);
    if (!made) GTEST_SKIP() << why;
    loop_.emplace(std::move(*made));
    bundle_ = helper_test::TestBundle::withStandInEngine(
        DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM,
        "physical-device-preflight\targs\t" + preflightRecord() + "\nphysical-device-preflight\tpreflight-of\t" +
            loop_->disk() + "\n");
    bundle_->admitApplication(peers_);
    context_ = std::make_unique<HelperContext>(Installation::of(bundle_->helper()), std::string(40, 'b'), 0, peers_,
                                               logger_);
    ::chmod(storage_.path().c_str(), 0755);
    context_->catalogs = std::make_shared<FileCatalogCoordinator>(FileJobSettings{storage_.file("catalogs"), 0, {}});
    context_->carves = std::make_shared<FileCarveCoordinator>(FileJobSettings{storage_.file("carves"), 0, {}}, nullptr);
    PhysicalScanSettings scans;
    scans.folders = PhysicalScanFolders(storage_.path().string(), 0);
    context_->scans = std::make_shared<PhysicalScanCoordinator>(scans);
    context_->leases = &pool_;
    // The connection belongs to user 1000 and to this process, so a lease taken under this process
    // id counts as the caller's own.
    service_ = std::make_unique<HelperConnectionService>(*context_, 1000, ::getpid(), pidfdOf(::getpid()));
  }
  // This also runs after a skipped SetUp, when other_ is still -1. The guard matters because kill
  // with process id -1 would signal every process it may reach.
  void TearDown() override {
    if (other_ > 0) {
      ::kill(other_, SIGKILL);
      ::waitpid(other_, nullptr, 0);
    }
  }

  std::string preflightRecord() const { return scratch_.file("preflight-args"); }
  // The shared source action lock is held until the reply is decoded. A reply that does not decode
  // fails the test and yields a default response, so callers always have something to compare.
  HelperSourceReleaseResponse release(uint64_t size = kSize) {
    std::lock_guard lock(HelperConnectionService::sourceActionLock());
    auto reply = json::decode<HelperSourceReleaseResponse>(service_->handle(
        helper_protocol::Operation::releaseSource, json::encode(HelperSourceReleaseRequest::make(kIdentity, size)).value()));
    EXPECT_TRUE(reply.ok());
    return reply.ok() ? reply.value() : HelperSourceReleaseResponse{};
  }
  // The lease of the loop disk with this process among its owners.
  std::shared_ptr<SourceAttachmentLease> leaseForMe() {
    auto self = pidfdOf(::getpid());
    return pool_.acquireOnce(loop_->path(), ::getpid(), self.get());
  }
  // A second application process, alive until the test ends, that also owns the lease.
  std::shared_ptr<SourceAttachmentLease> leaseForAnother() {
    other_ = ::fork();
    // The child only waits for its signal. It leaves through _exit, so it never runs the
    // destructors of the fixture it inherited, which belong to the parent.
    if (other_ == 0) {
      ::pause();
      ::_exit(0);
    }
    auto pidfd = pidfdOf(other_);
    return pool_.acquireOnce(loop_->path(), other_, pidfd.get());
  }
  // Empty when nothing was logged, so a comparison fails plainly where back() on an empty list
  // would be undefined.
  std::string lastMessage() const { return logger_.messages().empty() ? "" : logger_.messages().back(); }

  // Members are destroyed in reverse order: the service goes before the context it refers to, and
  // the context before the pool, logger and peers it points to. Keep that order when adding
  // members.
  std::optional<helper_test::PartitionedLoop> loop_;
  test_support::ScratchDir scratch_, storage_;
  std::unique_ptr<helper_test::TestBundle> bundle_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  // The pool's reports are dropped, so they cannot end up as the last message the tests compare.
  SourceLeasePool pool_{LeaseSettings{.report = [](const std::string&) {}}};
  std::unique_ptr<HelperContext> context_;
  std::unique_ptr<HelperConnectionService> service_;
  pid_t other_ = -1;
};

TEST_F(ReleaseOnLoop, ADiskNeverLeasedIsReleasedWithItsName) {
  EXPECT_EQ(release(), HelperSourceReleaseResponse::make(kIdentity, loop_->disk(), true, std::nullopt));
  EXPECT_EQ(lastMessage(), "Source release requested identity=" + kIdentity + " released=true");
  // The preflight runs even though no lease exists to end.
  EXPECT_TRUE(helper_test::exists(preflightRecord()));
}

TEST_F(ReleaseOnLoop, TheCallersOwnLeaseEndsAndTheDiskMountsAgain) {
  auto lease = leaseForMe();
  ASSERT_NE(lease, nullptr);
  ASSERT_TRUE(pool_.isLeased(loop_->disk()));
  EXPECT_EQ(release(), HelperSourceReleaseResponse::make(kIdentity, loop_->disk(), true, std::nullopt));
  // The test still holds its shared pointer here, so the lease was ended by the release and not by
  // its last reference going away.
  EXPECT_FALSE(lease->isValid());
  EXPECT_FALSE(pool_.isLeased(loop_->disk()));
  test_support::ScratchDir mountPoint;
  // Mounting is the real proof: the kernel refuses to mount a partition while its disk is claimed
  // exclusively.
  ASSERT_EQ(loop_->mountPartition(mountPoint.path()), 0) << "the exclusive claim is gone";
  ::umount2(mountPoint.path().c_str(), MNT_DETACH);
}

TEST_F(ReleaseOnLoop, ALeaseAnotherApplicationAlsoOwnsStaysValid) {
  auto mine = leaseForMe();
  auto theirs = leaseForAnother();
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(theirs, mine) << "one lease per disk, two owners";
  // The reply still carries the disk's name, because the preflight found the disk before the
  // release failed on the second owner.
  EXPECT_EQ(release(), HelperSourceReleaseResponse::make(kIdentity, loop_->disk(), false,
                                                         "source_owned_or_release_timeout"));
  EXPECT_TRUE(mine->isValid());
  EXPECT_TRUE(pool_.isLeased(loop_->disk()));
  EXPECT_EQ(lastMessage(), "Source release requested identity=" + kIdentity + " released=false");
}

TEST_F(ReleaseOnLoop, ADiskOfAnotherSizeOrOneThatIsGoneIsRefused) {
  auto lease = leaseForMe();
  ASSERT_NE(lease, nullptr);
  // 16,777,728 bytes against the disk's 16,777,216: the identity fits, the size does not.
  EXPECT_EQ(release(kSize + 512), HelperSourceReleaseResponse::refusal(kIdentity)) << "another disk's size";
  // rfind with position 0 matches only at the start, so this tests a prefix and leaves the rest of
  // the message open.
  EXPECT_EQ(lastMessage().rfind("Source release refused: preflightMismatch", 0), 0u) << lastMessage();
  EXPECT_TRUE(lease->isValid()) << "nothing was let go of";

  // Unplugged in the meantime: the real engine finds no disk of the identity (it leaves virtual
  // disks out, so to it the loop disk is gone).
  helper_test::TestBundle::writeText(bundle_->engineScenario(), "other-subcommand\texit\t0\n");
  // The size is right again, so this refusal comes from the device count alone.
  EXPECT_EQ(release(), HelperSourceReleaseResponse::refusal(kIdentity));
  EXPECT_NE(lastMessage().find("found 0 devices"), std::string::npos) << lastMessage();
}

TEST_F(ReleaseOnLoop, AnotherUsersRunningCatalogMakesTheSourceBusyWithoutAPreflight) {
  // The catalog job blocks until the gate file appears and then exits with 1, which keeps it
  // running for as long as the test needs.
  helper_test::StandInEngine engine("catalog-files\twait-for\t" + scratch_.file("gate") + "\ncatalog-files\texit\t1\n");
  // The device is filled in by hand, so starting the catalog leaves no preflight record that would
  // spoil the check below.
  EnginePreflight::EngineDevice device;
  device.identitySha256 = kIdentity;
  device.deviceIdentifier = loop_->disk();
  device.rawDevicePath = loop_->path();
  device.sizeBytes = kSize;
  device.logicalSectorSizeBytes = 512;
  auto started = context_->catalogs->start(
      helper_protocol::HelperFileCatalogStartRequest::make(kIdentity, kSize, 512, true, false), 1001, device,
      TrustedEngine{platform::UniqueFd(::dup(engine.descriptor())), engine.path(), ""});
  ASSERT_TRUE(started.ok()) << started.error().text();
  auto lease = leaseForMe();
  // No disk name in the reply: the busy check comes before the preflight that would have supplied
  // it.
  EXPECT_EQ(release(), HelperSourceReleaseResponse::make(kIdentity, std::nullopt, false, "source_busy"));
  EXPECT_FALSE(helper_test::exists(preflightRecord())) << "no preflight ran";
  EXPECT_TRUE(logger_.messages().empty());
  EXPECT_TRUE(lease->isValid());
  // Opened only after all the busy checks, since the catalog may end as soon as the file exists.
  test_support::ScratchDir::write_at(scratch_.file("gate"), "");
  ASSERT_TRUE(helper_test::eventually([&] { return !context_->hasActiveWork(); }));
  // The same request now succeeds, so the running catalog was what blocked it.
  EXPECT_TRUE(release().released);
}

}  // namespace release_loop_cases
}  // namespace
}  // namespace helper
