/*
 * Pins the rules that decide whether a volume may be mounted, and the short eject windows that
 * feed one of those rules. The clock is a plain number handed to each call, so expiry is tested by
 * passing a later time and nothing sleeps. Identities flow from protected sources through
 * SourceEjectWindows into a VolumeIdentitySet, which decide then takes as its ejecting set; the
 * eject test follows that whole path. The disk lookup runs against a fixture's sysfs tree.
 */
#include "helper-protocol/mount_policy.h"

#include <gtest/gtest.h>

#include "platform/tests/sysfs_fixture.h"

namespace {
namespace mount_policy_cases {

using namespace helper_protocol;
using SourceMountPolicy::ConnectWindow;
using SourceMountPolicy::Decision;

// Two different disks, so a window opened for one can be shown to stay closed for the other.
const std::string kDisk(64, 'a');
const std::string kOther(64, 'b');
// Base time in seconds; the tests use offsets from it. It is a double so that fractions such as kT
// + 119.9 can probe just inside a limit.
constexpr double kT = 1'741'944'413.0;

// Rows satisfy several tests at once to fix their order: not external allows, then ejecting
// refuses, then an own pending mount gives allowOwnReadOnly, then protected gives mountReadOnly,
// then an appearance within the connect window gives mountReadOnly, and what is left is allowed.
// Moving a test up or down in decide changes the result of at least one row.
TEST(MountPolicy, DecideTakesTheFirstTestThatApplies) {
  // EJECTING-1 is in both sets, so its rows show that ejecting outranks protected; 9F9F-0000 is
  // only ejecting.
  const VolumeIdentitySet protectedSet = {"1A2B-3C4D", "0D5D7A5E-9C4E-4B1A-8A55-1F0E2B3C4D5E", "EJECTING-1"};
  const VolumeIdentitySet ejecting = {"EJECTING-1", "9F9F-0000"};
  // Both ends belong to this window: kT and kT + 900 give mountReadOnly, while kT - 0.5 and kT +
  // 901 give allow. An unknown appearance time counts as outside.
  const ConnectWindow window{kT, kT + 900};
  struct Case {
    const char* what;
    std::optional<std::string_view> uuid;
    bool external;
    std::optional<double> appeared;
    std::optional<ConnectWindow> window;
    bool ownPending;
    Decision expected;
  };
  const Case cases[] = {
      {"internal, protected and ejecting", "EJECTING-1", false, kT + 1, window, true, Decision::allow},
      {"internal, protected", "1A2B-3C4D", false, kT + 1, window, false, Decision::allow},
      {"internal, in the window", std::nullopt, false, kT + 1, window, false, Decision::allow},
      {"protected and ejecting", "EJECTING-1", true, std::nullopt, std::nullopt, false, Decision::refuseDuringEject},
      {"ejecting and own mount pending", "9F9F-0000", true, std::nullopt, std::nullopt, true,
       Decision::refuseDuringEject},
      {"ejecting, lower case", "ejecting-1", true, std::nullopt, std::nullopt, false, Decision::refuseDuringEject},
      {"protected and own mount pending", "1A2B-3C4D", true, std::nullopt, std::nullopt, true,
       Decision::allowOwnReadOnly},
      {"own mount pending without identity", std::nullopt, true, std::nullopt, std::nullopt, true,
       Decision::allowOwnReadOnly},
      {"protected", "1A2B-3C4D", true, std::nullopt, std::nullopt, false, Decision::mountReadOnly},
      {"protected, lower-case serial", "1a2b-3c4d", true, std::nullopt, std::nullopt, false, Decision::mountReadOnly},
      {"protected, lower-case UUID", "0d5d7a5e-9c4e-4b1a-8a55-1f0e2b3c4d5e", true, std::nullopt, std::nullopt, false,
       Decision::mountReadOnly},
      {"unknown, no window", "FFFF-0000", true, kT + 1, std::nullopt, false, Decision::allow},
      {"no identity, no window", std::nullopt, true, kT + 1, std::nullopt, false, Decision::allow},
      {"in the window, appearance unknown", std::nullopt, true, std::nullopt, window, false, Decision::allow},
      {"appeared at the window's start", std::nullopt, true, kT, window, false, Decision::mountReadOnly},
      {"appeared inside the window", "FFFF-0000", true, kT + 450, window, false, Decision::mountReadOnly},
      {"appeared exactly at the window's end", std::nullopt, true, kT + 900, window, false, Decision::mountReadOnly},
      {"appeared a second after the end", std::nullopt, true, kT + 901, window, false, Decision::allow},
      {"appeared before the start", std::nullopt, true, kT - 0.5, window, false, Decision::allow},
      {"an unknown UUID", std::string_view("0d5d7a5e-9c4e-4b1a-8a55-1f0e2b3c4d5f"),
       true, std::nullopt, std::nullopt, false, Decision::allow},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SourceMountPolicy::decide(c.uuid, c.external, c.appeared, protectedSet, ejecting, c.window, c.ownPending),
              c.expected)
        << c.what;
  }
  // A long identity takes the allocating road and is still found upper-cased.
  const std::string longId(80, 'c');
  EXPECT_EQ(SourceMountPolicy::decide(longId, true, std::nullopt, {std::string(80, 'C')}, {}, std::nullopt, false),
            Decision::mountReadOnly);
}

// Removable alone is enough, even for a disk reported as internal. Otherwise only an explicit "not
// internal" counts as outside; an absent value with removable false does not.
TEST(MountPolicy, OutsideTheMac) {
  struct Case {
    std::optional<bool> internal;
    bool removable;
    bool outside;
  };
  const Case cases[] = {
      {std::nullopt, false, false}, {std::nullopt, true, true}, {false, false, true},
      {false, true, true},          {true, false, false},       {true, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SourceMountPolicy::outsideTheMac(c.internal, c.removable), c.outside)
        << (c.internal ? (*c.internal ? "internal" : "not internal") : "absent") << ", removable " << c.removable;
}

// Cutting trailing digits would not do: nvme0n1p2 belongs to nvme0n1, whose own name ends in a
// digit, and sdb is already a whole disk and answers itself.
TEST(MountPolicy, WholeDiskOfAVolumeComesFromTheKernelTree) {
  test_support::SysfsFixture fx;
  test_support::build_partitioned_disks(fx);
  const auto sys = fx.paths().sys_root;
  const std::pair<const char*, const char*> volumes[] = {
      {"nvme0n1p2", "nvme0n1"}, {"mmcblk0p1", "mmcblk0"}, {"sdb", "sdb"}, {"sdb1", "sdb"}, {"loop3p1", "loop3"}};
  for (const auto& [volume, disk] : volumes) {
    auto whole = SourceMountPolicy::wholeDisk(volume, sys);
    // Must be an ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(whole.ok()) << volume << ": " << whole.error().text();
    EXPECT_EQ(*whole, disk) << volume;
  }
  EXPECT_FALSE(SourceMountPolicy::wholeDisk("sdc1", sys).ok());
  // sdb1 resolves in the table above, so it is the path part that must be refused here.
  EXPECT_FALSE(SourceMountPolicy::wholeDisk("../sdb1", sys).ok());
}

TEST(MountPolicy, EjectWindowsLastTwoMinutesAndExpireWithoutBeingRemoved) {
  SourceEjectWindows windows;
  EXPECT_EQ(SourceEjectWindows::seconds, 120);
  EXPECT_FALSE(windows.isOpen(kDisk, kT));
  EXPECT_EQ(windows.open(kDisk, kT), kT + 120);
  EXPECT_TRUE(windows.isOpen(kDisk, kT));
  EXPECT_TRUE(windows.isOpen(kDisk, kT + 119.9));
  EXPECT_FALSE(windows.isOpen(kDisk, kT + 120));
  EXPECT_FALSE(windows.isOpen(kOther, kT));

  // The first source has two volumes, one written in lower case. One open window for the disk must
  // yield both identities, in upper case, as the set expected below has them.
  const std::vector<HelperProtectedSource> sources = {
      HelperProtectedSource::make(kDisk, 1 << 30, {"1a2b-3c4d", "0D5D7A5E-9C4E-4B1A-8A55-1F0E2B3C4D5E"}, 501, kT - 60),
      HelperProtectedSource::make(kOther, 1 << 30, {"5E1F-0C2D"}, 502, kT - 30),
  };
  EXPECT_EQ(windows.ejectingVolumeUUIDs(sources, kT + 119.9),
            (VolumeIdentitySet{"1A2B-3C4D", "0D5D7A5E-9C4E-4B1A-8A55-1F0E2B3C4D5E"}));
  EXPECT_TRUE(windows.ejectingVolumeUUIDs(sources, kT + 120).empty());
  // Opening twice keeps only the later deadline.
  EXPECT_EQ(windows.open(kOther, kT + 10), kT + 130);
  // The most recent call wins even when its deadline is earlier: kT + 5 + 120 = kT + 125 replaces
  // kT + 130, so at kT + 126 the window is already closed.
  EXPECT_EQ(windows.open(kOther, kT + 5), kT + 125);
  EXPECT_FALSE(windows.isOpen(kOther, kT + 126));
  // At kT + 124 the window of kDisk has ended at kT + 120, while that of kOther runs one more
  // second, so only the second source's volume is left.
  EXPECT_EQ(windows.ejectingVolumeUUIDs(sources, kT + 124), (VolumeIdentitySet{"5E1F-0C2D"}));

  // Expired, but still there: reopening later starts a fresh window.
  EXPECT_EQ(windows.open(kDisk, kT + 500), kT + 620);
  EXPECT_TRUE(windows.isOpen(kDisk, kT + 600));

  // Closing is harmless when repeated or when the disk was never opened, and it leaves other
  // disks' windows alone.
  windows.close(kOther);
  windows.close(kOther);
  windows.close(std::string(64, 'c'));
  // kT + 6 lies before the deadline kT + 125, so only the close can explain the answer.
  EXPECT_FALSE(windows.isOpen(kOther, kT + 6));
  EXPECT_TRUE(windows.isOpen(kDisk, kT + 600));

  // What the windows give feeds decide directly.
  const VolumeIdentitySet protectedSet = {"1A2B-3C4D"};
  // The reopened window ends at kT + 620. At kT + 600 the volume is still ejecting and refused; at
  // kT + 620 the ejecting set no longer holds it, and the protected set alone turns the answer
  // into mountReadOnly.
  EXPECT_EQ(SourceMountPolicy::decide("1a2b-3c4d", true, std::nullopt, protectedSet,
                                      windows.ejectingVolumeUUIDs(sources, kT + 600), std::nullopt, false),
            Decision::refuseDuringEject);
  EXPECT_EQ(SourceMountPolicy::decide("1a2b-3c4d", true, std::nullopt, protectedSet,
                                      windows.ejectingVolumeUUIDs(sources, kT + 620), std::nullopt, false),
            Decision::mountReadOnly);
}

}  // namespace mount_policy_cases
}  // namespace

namespace {
namespace mount_policy_cases {

// insert answers whether the text was new, so a duplicate gives false and leaves the size at 2.
// Growing the copy to 3 must not touch the original.
TEST(MountPolicy, IdentitySetsCopyAndMoveWithoutSharingTheirTexts) {
  VolumeIdentitySet a = {"1A2B-3C4D", "5E1F-0C2D"};
  EXPECT_FALSE(a.insert("1A2B-3C4D"));
  VolumeIdentitySet copy = a;
  EXPECT_TRUE(copy.insert("0D5D7A5E-9C4E-4B1A-8A55-1F0E2B3C4D5E"));
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_FALSE(a == copy);
  VolumeIdentitySet moved = std::move(copy);
  EXPECT_TRUE(moved.contains("0D5D7A5E-9C4E-4B1A-8A55-1F0E2B3C4D5E"));
  // A moved-from set is empty and usable again.
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(copy.contains("1A2B-3C4D"));
  copy.insert("1A2B-3C4D");
  // Assignment replaces what the set held, here a single entry, instead of adding to it.
  copy = a;
  EXPECT_EQ(copy, a);
  moved = VolumeIdentitySet{};
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(VolumeIdentitySet{}, VolumeIdentitySet());
}

}  // namespace mount_policy_cases
}  // namespace
