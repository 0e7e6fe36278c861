// Source protection on a real loop device: the block layer's flag, real remounts through the
// mount root's descriptor, real mounts refused writable, and the device rule's program run as
// udev runs it. Loop devices are virtual and CI runs no udev daemon, so the disk is marked
// external and its partition given its identity here; everything else is the machine's.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "helper/disks/source_protection_service.h"
#include "support/bundle.h"
#include "support/partitioned_loop.h"
#include "support/preflight_report.h"
#include "support/protection_layers.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace helper {
namespace {
namespace source_protection_loop_cases {

const std::string kIdentity(64, 'c');
const std::string kVolumeIdentity = "1A2B-3C4D";

// Joins the real block layer and mount table with a service whose disk events are sent by the
// test. Tests call start() themselves, so they can set up mounts before the service first looks.
class ProtectionOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto made = helper_test::PartitionedLoop::make(why, true);
    if (!made) GTEST_SKIP() << why;
    loop_.emplace(std::move(*made));
    make();
  }
  void TearDown() override {
    // The service goes first, so it cannot react to the clean-up. The read-only flag belongs to
    // the kernel's device and would outlast the service, so it is cleared by hand. After a skipped
    // SetUp there is no loop device and nothing to undo.
    service_.reset();
    if (loop_) {
      ::umount2(mountPoint_.path().c_str(), MNT_DETACH);
      (void)platform::setWholeDiskReadOnly(blocks_, loop_->disk(), false);
    }
  }
  void make() {
    // The old service is gone before the new one is built, so two never work on the same state
    // folder. That folder stays, which lets a second make() act as a restart.
    service_.reset();
    SourceProtectionPlatform platform;
    platform.disks = std::make_shared<helper_test::TaggedDisk>(loop_->disk(), kVolumeIdentity);
    platform.logger = &logger_;
    platform.paths.folder = scratch_.path() / "state";
    platform.paths.identities.clear();
    platform.mountinfo.clear();
    service_ = std::make_unique<SourceProtectionService>(std::move(platform));
  }
  // A disk name that ends in a digit gets a p before the partition number: loop0 becomes loop0p1.
  std::string partition() const { return loop_->disk() + "p1"; }
  // False also stands for a flag that could not be read.
  bool diskReadOnly() {
    auto flag = blocks_.readOnly(loop_->disk());
    return flag.ok() && flag.value();
  }
  // Reads the mount table afresh on each call, so a test sees the state as it is now. An
  // unreadable table gives the same result as no mount.
  std::optional<platform::Mount> mounted() {
    auto table = mounts_.list();
    if (!table.ok()) return std::nullopt;
    for (const auto& m : table.value())
      if (m.source == loop_->partition()) return m;
    return std::nullopt;
  }
  // Returns the volumes that stay writable, so an empty list means all were dealt with. The size
  // is 16 << 20, or 16777216 bytes, and a release must name the same identity and user id, 1000.
  std::vector<std::string> protect() {
    return service_->protect(kIdentity, 16 << 20, {{partition(), kVolumeIdentity, mounted().has_value()}}, 1000);
  }

  std::optional<helper_test::PartitionedLoop> loop_;
  test_support::ScratchDir scratch_, mountPoint_;
  platform::LinuxBlockDevices blocks_;
  platform::LinuxMountTable mounts_;
  platform::RecordingLogger logger_;
  platform::TestDiskEvents events_;
  // Declared last, so it is destroyed before the logger and the events it has been given pointers
  // to.
  std::unique_ptr<SourceProtectionService> service_;
};

TEST_F(ProtectionOnLoop, AProtectedVolumeIsRemountedAndNeverMountsWritableAgain) {
  // The second argument asks for a writable mount; without it the partition is mounted read-only.
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path(), true), 0);
  service_->start(&events_);
  EXPECT_TRUE(protect().empty());
  ASSERT_TRUE(mounted());
  EXPECT_TRUE(mounted()->read_only) << "remounted in place";
  EXPECT_TRUE(diskReadOnly());
  EXPECT_FALSE(mounts_.remount(*mounted(), false).ok()) << "a writable remount is refused";
  // Unmounted first, so the next two lines try new mounts and not changes to the existing one.
  ASSERT_EQ(::umount2(mountPoint_.path().c_str(), 0), 0);
  EXPECT_NE(loop_->mountPartition(mountPoint_.path(), true), 0) << "a writable mount is refused";
  EXPECT_EQ(loop_->mountPartition(mountPoint_.path()), 0) << "a read-only one comes up";

  service_->release(kIdentity, 1000);
  EXPECT_FALSE(diskReadOnly()) << "the helper's own flag is cleared";
}

TEST_F(ProtectionOnLoop, AVolumeWithAFileOpenForWritingStaysWritable) {
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path(), true), 0);
  // The open descriptor is what makes the remount fail; the file's name is not needed and is
  // removed at once.
  const std::string file = (mountPoint_.path() / "open").string();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // An unlinked file still open for writing holds the file system writable.
  ::unlink(file.c_str());
  service_->start(&events_);
  // The busy partition is handed back to the caller as still writable.
  EXPECT_EQ(protect(), std::vector<std::string>{partition()});
  EXPECT_FALSE(mounted()->read_only);
  EXPECT_FALSE(diskReadOnly()) << "no flag under a writable file system";
  ::close(fd);
}

TEST_F(ProtectionOnLoop, AConnectWindowHoldsANewDiskUntilItsVolumeIsFreed) {
  service_->start(&events_);
  ASSERT_TRUE(service_->setConnectWindow(60));
  // Attached again: it appears inside the window.
  events_.remove(loop_->disk());
  // The flag is read straight after this call with no wait, so the event has to be handled before
  // add() returns.
  events_.add(loop_->disk());
  EXPECT_TRUE(diskReadOnly());
  EXPECT_EQ(service_->windowVolumeList(), std::vector<std::string>{partition()});
  EXPECT_NE(loop_->mountPartition(mountPoint_.path(), true), 0);
  // A read-only mount is put in place so that freeing the volume has something to turn writable.
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  ASSERT_TRUE(service_->freeWindowVolume(partition()));
  // The flag has to go before the mount can turn writable, since the kernel refuses a writable
  // mount on a read-only device.
  EXPECT_FALSE(diskReadOnly());
  ASSERT_TRUE(mounted());
  EXPECT_FALSE(mounted()->read_only) << "mounted normally again";
}

TEST_F(ProtectionOnLoop, ARestartedServiceProtectsTheDiskAgain) {
  service_->start(&events_);
  protect();
  ASSERT_TRUE(diskReadOnly());
  service_.reset();
  // As if the disk came back with its flag gone.
  ASSERT_TRUE(platform::setWholeDiskReadOnly(blocks_, loop_->disk(), false).ok());
  // The new service knows the disk only from the list its predecessor saved in the state folder;
  // protect() is not called again.
  make();
  service_->start(&events_);
  EXPECT_TRUE(diskReadOnly());
}

// The rule's program with its real paths, in a mount namespace of its own whose /run/dovrin is
// a fresh tmpfs holding the state the helper writes.
int runRuleProgram(const std::string& state, const std::string& name, const std::string& identity) {
  // Returns the program's own exit code, or -1 when the child could not be started or was ended by
  // a signal. Codes 90, 91 and 92 mark a failed namespace, tmpfs or exec step, so an expected 0
  // also proves the preparation worked.
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Making every mount private keeps the tmpfs below from spreading back to the machine's own
    // namespace. Without it, a shared root would show the test's state folder to other processes.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(90);
    ::mkdir("/run/dovrin", 0755);
    // The tmpfs hides whatever the real folder holds and vanishes with the namespace when the
    // child ends.
    if (::mount("tmpfs", "/run/dovrin", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) _exit(91);
    {
      // The inner block closes the stream before the exec. The exec replaces the process without
      // running destructors, so text still in the buffer would be lost.
      std::ofstream out("/run/dovrin/protected-identities");
      out << state;
    }
    ::chmod("/run/dovrin/protected-identities", 0644);
    ::execl(DOVRIN_PROTECT_DEVICE, DOVRIN_PROTECT_DEVICE, name.c_str(), identity.c_str(), nullptr);
    // Reached only when the exec itself failed.
    _exit(92);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(ProtectionOnLoop, TheRuleProgramMakesAListedIdentitysDiskReadOnly) {
  EXPECT_EQ(runRuleProgram("0000-1111\n", partition(), "1a2b-3c4d"), 0);
  // The program exits with 0 whether or not the identity is listed, so only the flag tells the two
  // runs apart.
  EXPECT_FALSE(diskReadOnly()) << "not listed";
  EXPECT_EQ(runRuleProgram("0000-1111\n1A2B-3C4D\n", partition(), "1a2b-3c4d"), 0);
  EXPECT_TRUE(diskReadOnly());
  EXPECT_NE(loop_->mountPartition(mountPoint_.path(), true), 0);
}

// The operation through a connection whose trusted engine answers the preflight of the loop
// disk with a report the test writes.
class ProtectionHandlerOnLoop : public ProtectionOnLoop {
 protected:
  void SetUp() override {
    ProtectionOnLoop::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to stop by itself
    // when there is no loop device.
    if (!loop_) return;
    bundle_ = helper_test::TestBundle::underRun();
    const std::string app = scratch_.write("app", "application bytes");
    bundle_->install(app, app, app);
    bundle_->installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, "");
    // The peer process is reported as the bundle's installed application, by path and by file.
    peers_.executablePathText = bundle_->application();
    peers_.executableFile = bundle_->application();
    context_ = std::make_unique<HelperContext>(Installation::of(bundle_->helper()), std::string(40, 'b'), 0, peers_,
                                               logger_);
    // The context only borrows the service. A later make() would leave it with a pointer to the
    // destroyed one.
    context_->protection = service_.get();
    service_->start(&events_);
  }
  // The preflight the engine gives from now on: the loop disk with its partition.
  void answerPreflight(const std::string& volumeIdentity) {
    // Builds the report from the mount state at the moment of the call, so it has to be called
    // again after a mount changes.
    helper_test::PreflightReport report;
    report.identity = report.requested = kIdentity;
    report.disk = loop_->disk();
    report.rawPath = loop_->path();
    report.sizeBytes = 16 << 20;
    report.volumes = {{partition(), mounted().has_value(), volumeIdentity}};
    // Opening the file empties it, so only the latest answer counts. The line holds the operation,
    // the action and the report, separated by tabs.
    std::ofstream(bundle_->engineScenario()) << "physical-device-preflight\tprint-out\t" << report.json() << "\n";
  }
  helper_protocol::HelperSourceProtectionResponse protectThroughConnection(uint64_t size) {
    namespace json = helper_protocol::HelperJSON;
    using helper_protocol::HelperSourceProtectionRequest;
    // Calls handle() directly with an encoded request, so no socket is involved and the descriptor
    // is just an open /dev/null.
    HelperConnectionService connection(*context_, 1000, 4242, platform::UniqueFd(::open("/dev/null", O_RDONLY)));
    const auto request = HelperSourceProtectionRequest::make(HelperSourceProtectionRequest::Action::protect,
                                                             kIdentity, size, std::nullopt, std::nullopt);
    auto reply = json::decode<helper_protocol::HelperSourceProtectionResponse>(
        connection.handle(helper_protocol::Operation::sourceProtection, json::encode(request).value()));
    EXPECT_TRUE(reply.ok());
    // A reply that cannot be decoded has already failed the test; the empty response lets the
    // caller's checks run on without reading a missing value.
    return reply.ok() ? reply.value() : helper_protocol::HelperSourceProtectionResponse{};
  }

  std::unique_ptr<helper_test::TestBundle> bundle_;
  platform::TestPeerProcesses peers_;
  // Declared after the bundle and the peers, so it is destroyed before the peers it was built
  // with.
  std::unique_ptr<HelperContext> context_;
};

TEST_F(ProtectionHandlerOnLoop, ProtectChecksThePreflightAndItsVolumeIdentities) {
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path(), true), 0);
  answerPreflight("");
  const auto withoutIdentity = protectThroughConnection(16 << 20);
  EXPECT_EQ(withoutIdentity.errorCode, "no_volume_identity");
  EXPECT_TRUE(withoutIdentity.protectedSources.empty());

  answerPreflight("1a2b-3c4d");
  // The request says 32 << 20, or 33554432 bytes, while the report says 16777216. The mismatch is
  // refused before the mount or the flag is touched.
  const auto otherSize = protectThroughConnection(32 << 20);
  EXPECT_EQ(otherSize.errorCode, "protection_refused");
  EXPECT_FALSE(diskReadOnly());
  EXPECT_FALSE(mounted()->read_only);

  // The preflight answer is unchanged from the refused request, so the size alone made the
  // difference.
  const auto protectedReply = protectThroughConnection(16 << 20);
  EXPECT_FALSE(protectedReply.errorCode);
  ASSERT_EQ(protectedReply.protectedSources.size(), 1u);
  // The report gave the identity in lower case; it is kept upper-cased.
  EXPECT_EQ(protectedReply.protectedSources[0].volumeUUIDs, std::vector<std::string>{kVolumeIdentity});
  EXPECT_TRUE(mounted()->read_only);
  EXPECT_TRUE(diskReadOnly());
}

}  // namespace source_protection_loop_cases
}  // namespace
}  // namespace helper
