// The whole disks behind a mounted block device, read from a sysfs tree and a mount table:
// partitions, whole disks, device mapper over partitions of two disks, a loop device over a
// file, a btrfs of two devices, and stacks that cannot be followed.
#include "platform/mounts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include "sysfs_fixture.h"

namespace {
namespace block_backing_cases {

using platform::BlockBacking;
using Set = std::set<std::string>;

std::vector<platform::Mount> tableOf(const test_support::SysfsFixture& fx) {
  auto table = platform::LinuxMountTable(fx.root() / "mountinfo").list();
  EXPECT_TRUE(table.ok());
  return table.ok() ? *table : std::vector<platform::Mount>{};
}

TEST(BlockBacking, FollowsStacksDownToWholeDisks) {
  test_support::SysfsFixture fx;
  test_support::build_example_machine(fx);
  fx.stacked_on("dm-0", "mmcblk0p2");
  // dm-1 spans a partition of sdb and the whole of sdd.
  fx.disk("dm-1", "virtual/block", "253:1", 4096);
  fx.stacked_on("dm-1", "sdb1");
  fx.stacked_on("dm-1", "sdd");
  // dm-2 is a device-mapper disk that lists no stores.
  fx.disk("dm-2", "virtual/block", "253:2", 4096);
  std::filesystem::create_directories(std::filesystem::canonical(fx.root() / "sys/class/block/dm-2") / "dm");
  // loop0 stands on a file of the system disk, and has a partition of its own.
  const auto file = fx.root() / "card.img";
  test_support::SysfsFixture::write(file, "image");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  fx.attr("loop0", "loop/backing_file", file.string());
  fx.partition("loop0", "loop0p2", 2, "259:2", 1024);
  fx.mount(std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)), "/", "/dev/vda");
  // A btrfs over sde1 and sde2's neighbour disk sdc.
  std::filesystem::create_directories(fx.root() / "sys/fs/btrfs/0f0e/devices");
  for (const char* member : {"sde1", "sdc"})
    std::filesystem::create_directory_symlink("../../../class/block/" + std::string(member),
                                              fx.root() / "sys/fs/btrfs/0f0e/devices" / member);
  const auto table = tableOf(fx);

  struct Case {
    const char* device;
    Set stores;
    bool stacked;
    std::string parent;
    bool whole;
  } cases[] = {
      {"sdb1", {}, false, "sdb", false},
      {"sdd", {}, false, "", true},
      {"dm-0", {"mmcblk0"}, true, "", true},
      {"dm-1", {"sdb", "sdd"}, true, "", true},
      {"dm-2", {}, true, "", true},
      {"loop0", {"loop0", "vda"}, true, "", true},
      {"loop0p2", {"loop0", "vda"}, true, "loop0", false},
      {"sde1", {"sde", "sdc"}, true, "sde", false},
  };
  for (const Case& c : cases) {
    auto backing = platform::backingOfDevice(c.device, table, fx.root() / "sys", fx.root() / "dev");
    ASSERT_TRUE(backing.ok()) << c.device << ": " << backing.error().text();
    EXPECT_EQ(backing->stores, c.stores) << c.device;
    EXPECT_EQ(backing->stacked, c.stacked) << c.device;
    EXPECT_EQ(backing->parent_whole_disk, c.parent) << c.device;
    EXPECT_EQ(backing->whole, c.whole) << c.device;
  }
}

TEST(BlockBacking, RefusesLoopsDeeperThanSixteenAndUnknownNames) {
  test_support::SysfsFixture fx;
  for (int i = 0; i <= 17; ++i) fx.disk("dm-" + std::to_string(i), "virtual/block", "253:" + std::to_string(i), 8);
  for (int i = 0; i < 17; ++i) fx.stacked_on("dm-" + std::to_string(i), "dm-" + std::to_string(i + 1));
  auto deep = platform::backingOfDevice("dm-0", {}, fx.root() / "sys");
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().kind, common::ErrorKind::limit_exceeded);
  // A cycle is walked once and ends.
  fx.stacked_on("dm-17", "dm-16");
  EXPECT_TRUE(platform::backingOfDevice("dm-16", {}, fx.root() / "sys").ok());
  EXPECT_FALSE(platform::backingOfDevice("../sda", {}, fx.root() / "sys").ok());
  EXPECT_FALSE(platform::backingOfDevice("sdz", {}, fx.root() / "sys").ok());
}

TEST(BlockBacking, FindsTheMountAndItsBlockDevice) {
  test_support::SysfsFixture fx;
  test_support::build_example_machine(fx);
  fx.mount("0:45", "/mnt/pool", "/dev/sdd");      // btrfs: an anonymous number
  fx.mount("0:46", "/run/user/1000", "tmpfs");    // no block device
  fx.mount("254:0", "/srv/bind", "/dev/vda");     // the system disk mounted again below
  const auto table = tableOf(fx);
  const auto sys = fx.root() / "sys";
  auto deepest = platform::mountHolding(table, "254:0", "/srv/bind/x");
  ASSERT_TRUE(deepest);
  EXPECT_EQ(deepest->mount_point, "/srv/bind");
  EXPECT_EQ(platform::mountHolding(table, "254:0", "/home/u")->mount_point, "/");
  EXPECT_FALSE(platform::mountHolding(table, "9:9", "/"));
  EXPECT_EQ(platform::blockDeviceOfMount(*platform::mountHolding(table, "8:17", "/"), sys), "sdb1");
  EXPECT_EQ(platform::blockDeviceOfMount(*platform::mountHolding(table, "0:45", "/"), sys), "sdd");
  EXPECT_EQ(platform::blockDeviceOfMount(*platform::mountHolding(table, "0:46", "/"), sys), std::nullopt);
}

}  // namespace block_backing_cases
}  // namespace
