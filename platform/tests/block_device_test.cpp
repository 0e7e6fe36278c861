/*
 * Checks the switching of a disk's read-only flag at three depths. An in-memory set of devices
 * records each call and shows the order and the stop at a failure. A made-up sysfs tree in the
 * temp folder drives the listing of partitions and the refusal of bad names. A real loop device,
 * where root can attach one, takes the flag through the kernel and gives it back.
 */
#include "platform/block_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/external_tool.h"

namespace {
namespace block_device_cases {

TEST(SetWholeDiskReadOnly, TheDiskFirstThenEachPartitionAndTheFirstFailureStops) {
  platform::TestBlockDevices devices;
  devices.partitionsOf["sdb"] = {"sdb1", "sdb2", "sdb3"};
  // sdb2 is listed as a partition but has no flag, so setting it fails.
  devices.flags = {{"sdb", false}, {"sdb1", false}, {"sdb3", false}};
  EXPECT_FALSE(platform::setWholeDiskReadOnly(devices, "sdb", true).ok()) << "sdb2 is gone";
  // The failed call on sdb2 is recorded too, and sdb3 is never tried. What was set before the
  // failure stays set: sdb1 is still read-only afterwards.
  EXPECT_EQ(devices.setCalls, (std::vector<std::string>{"sdb=1", "sdb1=1", "sdb2=1"}));
  EXPECT_TRUE(devices.flags["sdb1"]);
  EXPECT_FALSE(devices.flags["sdb3"]);
}

TEST(LinuxBlockDevices, PartitionsFromSysfsAndNamesChecked) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("dovrin-blk-" + std::to_string(::getpid()));
  fs::create_directories(root / "block" / "sdb" / "sdb2");
  fs::create_directories(root / "block" / "sdb" / "sdb1");
  fs::create_directories(root / "block" / "sdb" / "queue");
  // The "partition" file marks a folder as a partition: "queue" lies beside sdb1 and sdb2 without
  // one and must not be listed.
  std::ofstream(root / "block" / "sdb" / "sdb1" / "partition") << "1\n";
  std::ofstream(root / "block" / "sdb" / "sdb2" / "partition") << "2\n";
  platform::LinuxBlockDevices devices(root, root / "dev");
  auto parts = devices.partitions("sdb");
  ASSERT_TRUE(parts.ok()) << parts.error().text();
  EXPECT_EQ(parts.value(), (std::vector<std::string>{"sdb1", "sdb2"}));
  EXPECT_FALSE(devices.partitions("sdb1").ok());
  EXPECT_FALSE(devices.readOnly("../sda").ok());
  // A regular file in the device's place is no block device.
  fs::create_directories(root / "dev");
  std::ofstream(root / "dev" / "sdb") << "x";
  EXPECT_FALSE(devices.readOnly("sdb").ok());
  fs::remove_all(root);
}

// The flag on a real loop device, set and cleared again.
TEST(LinuxBlockDevices, FlagOfALoopDevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "a loop device needs root";
  const std::string image = "/var/tmp/dovrin-blk-" + std::to_string(::getpid()) + ".img";
  { std::ofstream(image).seekp((1 << 20) - 1) << '\0'; }
  auto out = run_tool({"losetup", "--find", "--show", image});
  std::string device = out ? *out : "";
  if (device.rfind("/dev/", 0) != 0) {
    std::filesystem::remove(image);
    GTEST_SKIP() << "losetup could not attach a loop device here";
  }
  // Cuts "/dev/loop7\n" to "loop7": the newline is at index 10, so 10 - 5 = 5 characters are taken
  // from index 5.
  device = device.substr(5, device.find('\n') - 5);
  platform::LinuxBlockDevices devices;
  EXPECT_EQ(devices.readOnly(device).value(), false);
  ASSERT_TRUE(platform::setWholeDiskReadOnly(devices, device, true).ok());
  EXPECT_EQ(devices.readOnly(device).value(), true);
  ASSERT_TRUE(devices.setReadOnly(device, false).ok());
  EXPECT_EQ(devices.readOnly(device).value(), false);
  run_tool({"losetup", "--detach", "/dev/" + device});
  std::filesystem::remove(image);
}

}  // namespace block_device_cases
}  // namespace
