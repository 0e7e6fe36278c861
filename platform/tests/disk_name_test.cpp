/*
 * Checks the rules that keep a disk name from being used as a path, and the step from a name to a
 * whole disk. The first cases work on text alone: which names pass, and which device paths turn
 * back into a name. The others ask a made-up sysfs tree whether a name is a whole disk, a
 * partition or absent, and which disk a partition lies on. The kind of error tells a malformed
 * name from one that is only missing.
 */
#include "platform/disk_name.h"

#include <gtest/gtest.h>

#include "platform/tests/sysfs_fixture.h"

namespace {
namespace disk_name_cases {

TEST(DiskName, AcceptsKernelNamesAndRefusesEverythingThatCouldBeAPath) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The longest name accepted has 31 characters. The name with a zero byte is built with its
  // length of 4, since a plain C string would end at "sd" and the byte would never be tested.
  const Case cases[] = {
      {"sdb", true},
      {"nvme0n1", true},
      {"mmcblk0", true},
      {"loop3", true},
      {"dm-0", true},
      {"md127", true},
      {"sr0", true},
      {std::string(31, 'a'), true},
      {std::string(32, 'a'), false},
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"-sdb", false},
      {"sd/b", false},
      {"/dev/sdb", false},
      {"../sdb", false},
      {"sdb ", false},
      {"sdb\n", false},
      {std::string("sd\0b", 4), false},
      {"cciss!c0d0", false},
      {"sdb*", false},
      {"s\xc3\xa9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::is_disk_name(c.name), c.valid) << '"' << c.name << '"';
  }
}

TEST(DiskName, DevicePathRoundTripsOnlyTheExactForm) {
  EXPECT_EQ(platform::disk_device_path("sdb"), "/dev/sdb");
  EXPECT_EQ(platform::disk_name_from_device_path("/dev/sdb"), "sdb");
  EXPECT_EQ(platform::disk_name_from_device_path("/dev/nvme0n1"), "nvme0n1");
  // Exactly one valid name may follow "/dev/": nothing empty, no further slash, no trailing
  // newline. The path is compared as written and not tidied, so "/dev//sdb" is refused.
  for (std::string_view path : {"/dev/", "/dev//sdb", "/dev/sdb/", "/dev/mapper/x", "dev/sdb", "/dev/../sdb",
                                "/devsdb", "/dev/sdb\n"}) {
    EXPECT_FALSE(platform::disk_name_from_device_path(path).has_value()) << path;
  }
}

TEST(DiskName, WholeDiskCheckRefusesPartitionsAndAbsentDisks) {
  test_support::SysfsFixture fx;
  fx.disk("sdb", "pci0000:00/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block", "8:16", 2048);
  fx.partition("sdb", "sdb1", 1, "8:17", 1024);
  const auto sys = fx.paths().sys_root;

  EXPECT_TRUE(platform::check_whole_disk_name("sdb", sys).ok());
  auto missing = platform::check_whole_disk_name("sdc", sys);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, common::ErrorKind::not_found);
  // sysfs lists partitions only below their disk; one reached by name anyway is refused.
  EXPECT_FALSE(platform::check_whole_disk_name("sdb1", sys).ok());
  // The link makes sdb1 reachable like a disk, so the refusal now has to come from the partition
  // check and not from a failed look-up.
  std::filesystem::create_directory_symlink(std::filesystem::canonical(sys / "block" / "sdb") / "sdb1",
                                            sys / "block" / "sdb1");
  auto partition = platform::check_whole_disk_name("sdb1", sys);
  ASSERT_FALSE(partition.ok());
  EXPECT_EQ(partition.error().text(), "sdb1 is a partition, not a whole disk");
  // This path would lead back to the existing sdb, yet it is refused as invalid input: the form of
  // the name counts before what it points to.
  auto path = platform::check_whole_disk_name("../block/sdb", sys);
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error().kind, common::ErrorKind::invalid_input);
}

}  // namespace disk_name_cases
}  // namespace

namespace {
namespace disk_name_cases {

TEST(DiskName, WholeDiskOfAPartitionComesFromTheKernelTree) {
  test_support::SysfsFixture fx;
  test_support::build_partitioned_disks(fx);
  const auto sys = fx.paths().sys_root;

  // The name alone cannot give the answer: nvme0n1 and loop3 end in a digit and are whole disks,
  // while sdb1 ends in one and is a partition. A whole disk gives itself.
  const std::pair<const char*, const char*> found[] = {
      {"sdb1", "sdb"},       {"sdb", "sdb"},         {"nvme0n1p2", "nvme0n1"}, {"nvme0n1", "nvme0n1"},
      {"mmcblk0p1", "mmcblk0"}, {"loop3p1", "loop3"}, {"loop3", "loop3"},
  };
  for (const auto& [name, disk] : found) {
    auto whole = platform::whole_disk_of(name, sys);
    ASSERT_TRUE(whole.ok()) << name << ": " << whole.error().text();
    EXPECT_EQ(*whole, disk) << name;
  }

  struct Refused {
    std::string name;
    common::ErrorKind kind;
  };
  // sdb2 is well formed and its disk exists, but there is no such partition, so it is not found
  // rather than cut down to sdb. Malformed names are invalid input instead.
  const Refused refused[] = {
      {"sdc", common::ErrorKind::not_found},        {"sdb2", common::ErrorKind::not_found},
      {"../sdb1", common::ErrorKind::invalid_input}, {"sdb/1", common::ErrorKind::invalid_input},
      {"", common::ErrorKind::invalid_input},        {std::string(32, 'a'), common::ErrorKind::invalid_input},
  };
  for (const auto& r : refused) {
    auto whole = platform::whole_disk_of(r.name, sys);
    ASSERT_FALSE(whole.ok()) << r.name;
    EXPECT_EQ(whole.error().kind, r.kind) << r.name << ": " << whole.error().text();
  }
}

}  // namespace disk_name_cases
}  // namespace
