/*
 * Runs the lease pool against real loop devices, real mounts and child processes that act as
 * owners. A test acquires a lease for a path with an owner's pid and pidfd, then ends it by
 * release, by the owners' exit, by the idle limit, by a detach or by a removal event, and checks
 * the lease, the pool and the reported lines. The pool's reports go into a Reports object that is
 * declared before the pool and so outlives it. The pool's own idle check is put off for an hour,
 * so the tests decide when checkIdle runs.
 */
#include "helper/disks/source_lease.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "support/partitioned_loop.h"
#include "support/scratch_dir.h"
#include "support/standin.h"

namespace helper {
namespace {
namespace source_lease_cases {

using namespace std::chrono_literals;
using helper_test::PartitionedLoop;

// A process that lives until killed, with its pidfd: an owner application.
struct OwnerProcess {
  pid_t pid = -1;
  platform::UniqueFd pidfd;
  OwnerProcess() {
    pid = ::fork();
    // The child only waits for a signal. It leaves by _exit so that it never runs the test
    // program's exit handlers or destructors.
    if (pid == 0) {
      ::pause();
      ::_exit(0);
    }
    // A pidfd stays tied to this one process even if its number is used again later.
    pidfd = platform::UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  }
  void end() {
    // The guard matters: kill with a pid of -1 would signal every process the test may signal, and
    // 0 its own process group.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Marks the child as reaped, so the destructor does nothing after an explicit end().
    pid = -1;
  }
  ~OwnerProcess() { end(); }
};

struct Reports {
  std::mutex mutex;
  std::vector<std::string> lines;
  LeaseSettings settings() {
    LeaseSettings s;
    s.busyWait = 300ms;
    s.idleCheckInterval = 3'600'000ms;  // the tests run the checks themselves
    // The callback keeps a pointer to this object, so the Reports must live longer than any pool
    // given these settings. The lock lets lines arrive from another thread while has() reads.
    s.report = [this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    };
    return s;
  }
  bool has(const std::string& part) {
    std::lock_guard lock(mutex);
    for (const auto& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

class LoopLease : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto made = PartitionedLoop::make(why);
    // The skip returns from SetUp with loop_ empty, and the test body does not run.
    if (!made) GTEST_SKIP() << why;
    loop_.emplace(std::move(*made));
  }
  std::optional<PartitionedLoop> loop_;
  test_support::ScratchDir mountPoint_;
};

TEST_F(LoopLease, TheClaimKeepsPartitionsUnmountedAndStillReads) {
  Reports reports;
  SourceLeasePool pool(reports.settings());
  OwnerProcess app;
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  // Mounted: the claim is refused after the wait, with its reports.
  EXPECT_EQ(pool.acquireOnce(loop_->path(), app.pid, app.pidfd.get()), nullptr);
  // Status 16 is EBUSY on Linux: the mounted partition stands in the way of the claim.
  EXPECT_TRUE(reports.has("claim refused path=" + loop_->path() + " status=16"));
  EXPECT_TRUE(reports.has("claim or retained read-only descriptor invalid"));
  ASSERT_EQ(::umount2(mountPoint_.path().c_str(), 0), 0);

  auto lease = pool.acquireOnce(loop_->path(), app.pid, app.pidfd.get());
  ASSERT_NE(lease, nullptr);
  EXPECT_TRUE(lease->isValid());
  EXPECT_TRUE(pool.isLeased(loop_->disk()));
  EXPECT_EQ(loop_->mountPartition(mountPoint_.path()), EBUSY);
  // Reading the disk past the page cache still works beside the claim.
  platform::UniqueFd direct(::open(loop_->path().c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC));
  ASSERT_TRUE(direct.valid());
  void* buffer = nullptr;
  // O_DIRECT wants buffer, length and offset aligned to the block size; 4096 suits sectors of 512
  // and of 4096 bytes.
  ASSERT_EQ(::posix_memalign(&buffer, 4096, 4096), 0);
  EXPECT_EQ(::pread(direct.get(), buffer, 4096, 0), 4096);
  std::free(buffer);

  EXPECT_TRUE(pool.release(loop_->path(), app.pid));
  // The test's pointer keeps the object alive after the release, so it can still report itself
  // invalid and give its id below.
  EXPECT_FALSE(lease->isValid());
  EXPECT_FALSE(pool.isLeased(loop_->disk()));
  EXPECT_TRUE(reports.has("lease=" + lease->id() + " path=" + loop_->path() + " released reason=user_requested_release"));
  ASSERT_EQ(loop_->mountPartition(mountPoint_.path()), 0);
  ::umount2(mountPoint_.path().c_str(), 0);
  EXPECT_TRUE(pool.release(loop_->path(), app.pid)) << "a path without a lease";
}

TEST_F(LoopLease, OwnersShareItAndItEndsWithTheLast) {
  Reports reports;
  SourceLeasePool pool(reports.settings());
  OwnerProcess first, second;
  auto lease = pool.acquireOnce(loop_->path(), first.pid, first.pidfd.get());
  ASSERT_NE(lease, nullptr);
  EXPECT_EQ(pool.acquireOnce(loop_->path(), second.pid, second.pidfd.get()), lease);
  EXPECT_EQ(lease->liveOwners(), (std::vector<pid_t>{first.pid, second.pid}));
  // Another live owner holds it: the release is refused and it stays valid.
  EXPECT_FALSE(pool.release(loop_->path(), first.pid));
  // The refused release also leaves the first owner counted: once the second has ended, the first
  // alone keeps the lease valid.
  EXPECT_TRUE(lease->isValid());
  second.end();
  pool.checkIdle();
  EXPECT_TRUE(lease->isValid()) << "the first owner lives";
  first.end();
  pool.checkIdle();
  EXPECT_FALSE(lease->isValid());
  EXPECT_TRUE(reports.has("released reason=idle_or_owner_exited"));
  EXPECT_EQ(pool.liveLeases(), 0u);
}

TEST_F(LoopLease, UnusedForTheLimitItEnds) {
  Reports reports;
  LeaseSettings settings = reports.settings();
  // The first check comes right after the acquire, within the 50 ms; the second follows a sleep of
  // 100 ms and finds the limit passed.
  settings.idleLimit = 50ms;
  SourceLeasePool pool(settings);
  OwnerProcess app;
  auto lease = pool.acquireOnce(loop_->path(), app.pid, app.pidfd.get());
  ASSERT_NE(lease, nullptr);
  pool.checkIdle();
  EXPECT_TRUE(lease->isValid());
  std::this_thread::sleep_for(100ms);
  pool.checkIdle();
  EXPECT_FALSE(lease->isValid());
}

TEST_F(LoopLease, ADetachedOrReattachedDeviceIsNotTheLeasedMedium) {
  Reports reports;
  SourceLeasePool pool(reports.settings());
  OwnerProcess app;
  auto lease = pool.acquireOnce(loop_->path(), app.pid, app.pidfd.get());
  ASSERT_NE(lease, nullptr);
  loop_->detach();
  // The lease turns invalid before any check has run, so validity follows the device itself.
  EXPECT_FALSE(lease->isValid());
  pool.checkIdle();  // the lease ends and lets the kernel finish the detach
  EXPECT_EQ(pool.liveLeases(), 0u);
  std::string why;
  ASSERT_TRUE(loop_->attach(why)) << why;
  auto again = pool.acquireOnce(loop_->path(), app.pid, app.pidfd.get());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->id(), lease->id());
  // The same path is leased again, but the old lease does not come back to life with it.
  EXPECT_FALSE(lease->isValid());
  EXPECT_TRUE(again->isValid());
  // A removal event ends the held lease at once.
  platform::TestDiskEvents events;
  ASSERT_TRUE(pool.watch(events).ok());
  // A removal of some other disk must not touch this lease.
  events.remove("sdz");
  EXPECT_TRUE(again->isValid());
  events.remove(loop_->disk());
  EXPECT_FALSE(again->isValid());
  EXPECT_EQ(pool.liveLeases(), 0u);
}

TEST_F(LoopLease, LiveLeasesAreCappedAndFreedLeasesMakeRoom) {
  Reports reports;
  LeaseSettings settings = reports.settings();
  settings.maximumLive = 1;
  SourceLeasePool pool(settings);
  std::string why;
  auto second = PartitionedLoop::make(why);
  ASSERT_TRUE(second) << why;
  OwnerProcess app;
  // The returned pointer is dropped at once, yet the lease still takes up the only place, because
  // the pool holds it too.
  ASSERT_NE(pool.acquireOnce(loop_->path(), app.pid, app.pidfd.get()), nullptr);
  EXPECT_EQ(pool.acquireOnce(second->path(), app.pid, app.pidfd.get()), nullptr);
  ASSERT_TRUE(pool.release(loop_->path(), app.pid));
  EXPECT_NE(pool.acquireOnce(second->path(), app.pid, app.pidfd.get()), nullptr);
}

TEST(SourceLeasePool, RefusesWhatIsNoWholeDisk) {
  SourceLeasePool pool(LeaseSettings{.report = [](const std::string&) {}});
  OwnerProcess app;
  // None of these names a disk directly under /dev: a path with dots, a character device, a path
  // elsewhere, a malformed name and no path at all. No loop device is needed, so this test also
  // runs where the others skip.
  for (const char* path : {"/dev/../dev/null", "/dev/null", "/tmp/x", "/dev/sda1x", ""})
    EXPECT_EQ(pool.acquireOnce(path, app.pid, app.pidfd.get()), nullptr) << path;
  EXPECT_FALSE(pool.isLeased("../sda"));
}

}  // namespace source_lease_cases
}  // namespace
}  // namespace helper
