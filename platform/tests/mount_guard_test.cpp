/*
 * Drives MountGuard with test doubles for the disk events, descriptions, mount table and automount
 * inhibitor. A test holds, announces disks and releases, then compares the disk names returned
 * with the volumes mounted and the calls the inhibitor recorded. The hold's end is mostly reached
 * by moving a hand-set clock instead of waiting.
 */
#include "platform/mount_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace platform {
namespace {
namespace mount_guard_cases {

using namespace std::chrono_literals;

// The callbacks from parts() capture this fixture, so it must outlive the guard; each test
// declares it first, which destroys it last.
struct GuardFixture {
  std::shared_ptr<TestDiskEvents> events = std::make_shared<TestDiskEvents>();
  std::shared_ptr<TestDiskDescriptions> descriptions = std::make_shared<TestDiskDescriptions>();
  std::shared_ptr<TestMountTable> mounts = std::make_shared<TestMountTable>();
  std::shared_ptr<RecordedAutomountInhibitor> inhibitor = std::make_shared<RecordedAutomountInhibitor>();
  std::vector<std::string> mounted;
  // Atomic, so that another thread may read the clock while a test moves it.
  std::atomic<int64_t> clockMs{1'000'000};

  MountGuard::Parts parts() {
    MountGuard::Parts parts{events, descriptions, mounts, inhibitor};
    parts.mountReadOnly = [this](const std::string& volume) { mounted.push_back(volume); };
    parts.now = [this] { return MountGuard::Clock::time_point(std::chrono::milliseconds(clockMs.load())); };
    return parts;
  }
  MountGuard::Clock::time_point at(int64_t ms) const {
    return MountGuard::Clock::time_point(std::chrono::milliseconds(ms));
  }
};

TEST(MountGuard, KeepsExternalDisksWhileHeldAndMountsTheirFreeVolumesReadOnlyInNameOrder) {
  GuardFixture f;
  f.descriptions->addDisk("sdb10", {"A"});
  f.descriptions->addDisk("sdb2", {"B", "C"});
  f.descriptions->addDisk("nvme0n1", {"D"});
  f.descriptions->addDisk("sda", {"E"}, /*external=*/false);
  f.descriptions->addDisk("sdc", {"F"});
  Mount already;
  // Volume names are the disk name plus a number from 1, so this is volume B of sdb2. Being
  // mounted already, it is left out at release, and only sdb22 is mounted from that disk.
  already.source = "/dev/sdb21";
  f.mounts->mounts.push_back(already);

  MountGuard guard(f.parts());
  guard.hold(60s);
  ASSERT_TRUE(guard.waitUntilSettled(5s));
  EXPECT_TRUE(guard.inhibiting());
  for (const char* disk : {"sdb2", "sda", "sdb10", "nvme0n1", "sdc", "sdz" /* no description: let through */})
    f.events->add(disk);
  f.descriptions->removeDisk("sdc");  // gone before release

  // Names sort as text, so sdb10 comes before sdb2. The vanished sdc is still reported as kept but
  // has no volume to mount; sda is not external and sdz has no description, so neither appears.
  EXPECT_EQ(guard.release(), (std::vector<std::string>{"nvme0n1", "sdb10", "sdb2", "sdc"}));
  EXPECT_EQ(f.mounted, (std::vector<std::string>{"nvme0n11", "sdb101", "sdb22"}));
  EXPECT_FALSE(f.inhibitor->held());
  EXPECT_EQ(f.inhibitor->calls(), (std::vector<std::string>{"take", "drop"}));
  EXPECT_FALSE(guard.until().has_value());

  // A release without a hold keeps nothing and mounts nothing.
  f.mounted.clear();
  EXPECT_TRUE(guard.release().empty());
  EXPECT_TRUE(f.mounted.empty());
}

TEST(MountGuard, ALaterShorterHoldEndsTheHoldAndALapsedHoldLetsDisksThroughButKeepsItsNames) {
  GuardFixture f;
  f.descriptions->addDisk("sdb", {"A"});
  f.descriptions->addDisk("sdc", {"B"});
  MountGuard guard(f.parts());
  guard.hold(60s);
  f.clockMs += 1000;
  guard.hold(5s);
  // The later hold replaces the earlier one: 1,001,000 + 5,000 gives 1,006,000 ms, not the first
  // hold's 1,060,000.
  EXPECT_EQ(guard.until(), f.at(f.clockMs + 5000));
  f.events->add("sdb");

  ASSERT_TRUE(guard.waitUntilSettled(5s));
  EXPECT_TRUE(guard.inhibiting());
  // Lands exactly on the deadline, which already counts as lapsed.
  f.clockMs += 5000;
  f.events->add("sdc");  // the hold has lapsed: let through, and the inhibitor goes
  ASSERT_TRUE(guard.waitUntilSettled(5s));
  EXPECT_FALSE(guard.inhibiting());
  EXPECT_FALSE(f.inhibitor->held());
  EXPECT_EQ(guard.release(), std::vector<std::string>{"sdb"});
}

TEST(MountGuard, DropsTheInhibitorItselfWhenTheHoldRunsOut) {
  GuardFixture f;
  MountGuard::Parts parts = f.parts();
  // Real time is needed here, because the fixture's clock stands still and the hold would never
  // run out.
  parts.now = [] { return MountGuard::Clock::now(); };
  MountGuard guard(std::move(parts));
  guard.hold(500ms);
  ASSERT_TRUE(guard.waitUntilSettled(5s));
  EXPECT_TRUE(f.inhibitor->held());
  // Polls for at most 500 × 10 ms, about 5 s, and stops as soon as the inhibitor is dropped.
  for (int i = 0; i < 500 && f.inhibitor->held(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(f.inhibitor->held());
  EXPECT_EQ(f.inhibitor->calls(), (std::vector<std::string>{"take", "drop"}));
}

TEST(MountGuard, WithoutASessionInhibitorTheHoldStillKeepsDisks) {
  GuardFixture f;
  f.inhibitor->available = false;
  f.descriptions->addDisk("sdb", {"A"});
  MountGuard guard(f.parts());
  guard.hold(60s);
  ASSERT_TRUE(guard.waitUntilSettled(5s));
  EXPECT_FALSE(guard.inhibiting());
  EXPECT_EQ(f.inhibitor->calls(), std::vector<std::string>{"take (none)"});
  f.events->add("sdb");
  EXPECT_EQ(guard.release(), std::vector<std::string>{"sdb"});
}

}  // namespace mount_guard_cases
}  // namespace
}  // namespace platform
