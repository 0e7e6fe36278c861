#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_tool.h"
#include "platform/tests/sysfs_fixture.h"

namespace {
namespace usb_link_speed_cases {

using platform::linux_disk::parse_usb_speed;
using platform::linux_disk::usb_link_bits_per_second;

const std::string kXhci = "pci0000:00/0000:00:14.0";

// A stick: the SCSI disk below the USB interface below the USB device `device` (a path
// below the controller), e.g. "usb4/4-1" with the interface "4-1:1.0".
std::string stick_parent(const std::string& device, int host) {
  const std::string interface = device.substr(device.rfind('/') + 1) + ":1.0";
  const std::string h = std::to_string(host);
  return kXhci + "/" + device + "/" + interface + "/host" + h + "/target" + h + ":0:0/" + h + ":0:0:0/block";
}

TEST(UsbLinkSpeed, TheNearestUsbDeviceAnswers) {
  test_support::SysfsFixture fx;
  // A USB 3 stick on its root hub; the interface and the SCSI host carry no speed.
  fx.usb_device(kXhci + "/usb4", "5000");
  fx.usb_device(kXhci + "/usb4/4-1", "5000");
  fx.disk("sdb", stick_parent("usb4/4-1", 6), "8:16", 2048, 512, true);
  // The same kind of stick behind a hub that runs at USB 2: its own speed wins over the
  // hub's and the root hub's.
  fx.usb_device(kXhci + "/usb3", "5000");
  fx.usb_device(kXhci + "/usb3/3-2", "5000");
  fx.usb_device(kXhci + "/usb3/3-2/3-2.4", "480");
  fx.disk("sdc", stick_parent("usb3/3-2/3-2.4", 7), "8:32", 2048);
  // A full-speed card reader and a low-speed one on a USB 1 controller.
  fx.usb_device("pci0000:00/0000:00:1d.0/usb1", "12");
  fx.usb_device("pci0000:00/0000:00:1d.0/usb1/1-1", "12");
  fx.disk("sdd", "pci0000:00/0000:00:1d.0/usb1/1-1/1-1:1.0/host8/target8:0:0/8:0:0:0/block", "8:48", 2048);
  fx.usb_device("pci0000:00/0000:00:1d.0/usb1/1-2", "1.5");
  fx.disk("sde", "pci0000:00/0000:00:1d.0/usb1/1-2/1-2:1.0/host9/target9:0:0/9:0:0:0/block", "8:64", 2048);
  // A 20 Gb/s enclosure.
  fx.usb_device(kXhci + "/usb4/4-2", "20000");
  fx.disk("sdf", stick_parent("usb4/4-2", 10), "8:80", 2048);
  // Without USB: an SD card in a PCI reader, an NVMe disk, a SATA disk, a loop device.
  fx.disk("mmcblk0", "pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:aaaa/block", "179:0", 4096);
  fx.disk("nvme0n1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "259:0", 4096);
  fx.disk("sda", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block", "8:0", 4096);
  fx.disk("loop0", "virtual/block", "7:0", 2048);

  const std::filesystem::path sys = fx.paths().sys_root;
  struct Case {
    const char* name;
    std::optional<uint64_t> bits;
  };
  const Case cases[] = {
      {"sdb", 5'000'000'000},  {"sdc", 480'000'000}, {"sdd", 12'000'000},     {"sde", 1'500'000},
      {"sdf", 20'000'000'000}, {"mmcblk0", {}},      {"nvme0n1", {}},         {"sda", {}},
      {"loop0", {}},           {"sdz", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(usb_link_bits_per_second(c.name, sys), c.bits) << c.name;
}

TEST(UsbLinkSpeed, ASpeedThatIsNoNumberOrCannotBeReadPassesTheWalkOn) {
  for (const std::string bad : {"fast", "-5", "", "1234567890123", "0", "0.0", "1.", ".5", "1.5.1", "4 80"}) {
    test_support::SysfsFixture fx;
    fx.usb_device(kXhci + "/usb2", "480");
    fx.usb_device(kXhci + "/usb2/2-1", bad);
    fx.disk("sdb", stick_parent("usb2/2-1", 6), "8:16", 2048);
    EXPECT_EQ(usb_link_bits_per_second("sdb", fx.paths().sys_root), 480'000'000u) << '"' << bad << '"';
  }
  // A speed that vanished, or one that cannot be read (a folder in its place).
  test_support::SysfsFixture fx;
  fx.usb_device(kXhci + "/usb2", "480");
  fx.usb_device(kXhci + "/usb2/2-1", "5000");
  fx.usb_device(kXhci + "/usb2/2-1/2-1.1", "5000");
  std::filesystem::remove(fx.root() / "sys/devices" / kXhci / "usb2/2-1/2-1.1/speed");
  std::filesystem::remove(fx.root() / "sys/devices" / kXhci / "usb2/2-1/speed");
  std::filesystem::create_directory(fx.root() / "sys/devices" / kXhci / "usb2/2-1/speed");
  fx.disk("sdb", stick_parent("usb2/2-1/2-1.1", 6), "8:16", 2048);
  EXPECT_EQ(usb_link_bits_per_second("sdb", fx.paths().sys_root), 480'000'000u);
  // A folder with a speed but without "busnum" and "devnum" is no USB device.
  std::filesystem::remove(fx.root() / "sys/devices" / kXhci / "usb2/busnum");
  EXPECT_EQ(usb_link_bits_per_second("sdb", fx.paths().sys_root), std::nullopt);
}

TEST(UsbLinkSpeed, TheWalkExaminesAtMostSixtyFourEntries) {
  // The disk's device is the first entry; the USB device above `between` plain folders is
  // entry between + 1.
  for (int between : {63, 64, 70}) {
    test_support::SysfsFixture fx;
    fx.usb_device("usb9", "480");
    std::string parent = "usb9";
    for (int i = 0; i < between; ++i) parent += "/p";
    fx.disk("sdb", parent + "/block", "8:16", 2048);
    const std::optional<uint64_t> expected = between < 64 ? std::optional<uint64_t>(480'000'000) : std::nullopt;
    EXPECT_EQ(usb_link_bits_per_second("sdb", fx.paths().sys_root), expected) << between;
  }
}

TEST(UsbLinkSpeed, NamesOtherThanWholeDisksAreNeverFollowed) {
  test_support::SysfsFixture fx;
  fx.usb_device(kXhci + "/usb2", "480");
  fx.usb_device(kXhci + "/usb2/2-1", "480");
  fx.disk("sdb", stick_parent("usb2/2-1", 6), "8:16", 2048);
  fx.partition("sdb", "sdb1", 1, "8:17", 1024);
  fx.disk("mmcblk0", kXhci + "/usb2/2-1/2-1:1.1/mmc_host/mmc0/mmc0:0001/block", "179:0", 4096);
  fx.partition("mmcblk0", "mmcblk0p1", 1, "179:1", 2048);
  // A name the kernel could not have, listed anyway, and a folder "../sda" would reach.
  const std::string too_long(32, 'a');
  fx.disk(too_long, stick_parent("usb2/2-1", 7), "8:32", 2048);
  const std::filesystem::path usb_device = fx.root() / "sys" / "devices" / kXhci / "usb2" / "2-1";
  for (const auto& reachable : {fx.root() / "sys" / "sda", fx.root() / "sys" / "block" / "sdb" / "1"}) {
    std::filesystem::create_directories(reachable);
    std::filesystem::create_directory_symlink(usb_device, reachable / "device");
  }

  const std::filesystem::path sys = fx.paths().sys_root;
  ASSERT_EQ(usb_link_bits_per_second("sdb", sys), 480'000'000u);
  ASSERT_EQ(usb_link_bits_per_second("mmcblk0", sys), 480'000'000u);
  for (const std::string& name : std::vector<std::string>{"sdb1", "mmcblk0p1", "", "sdb/1", "../sda", too_long}) {
    EXPECT_EQ(usb_link_bits_per_second(name, sys), std::nullopt) << name;
  }
}

TEST(UsbLinkSpeed, SpeedTexts) {
  struct Case {
    const char* text;
    std::optional<uint64_t> bits;
  };
  const Case cases[] = {
      {"1.5\n", 1'500'000},       {"12", 12'000'000},           {"480", 480'000'000},
      {"5000", 5'000'000'000},    {"10000", 10'000'000'000},    {"20000", 20'000'000'000},
      {"0.0000019", 1},           {"0.0000001", {}},            {"999999999999", 999'999'999'999'000'000},
      {"9999999999.9", 9'999'999'999'900'000},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_usb_speed(c.text), c.bits) << c.text;
}

TEST(UsbLinkSpeed, EveryDiskOfThisMachineReads) {
  // The running machine's sysfs: every whole disk reads without trouble; a loop device is
  // never on USB.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/block", ec)) {
    const std::string name = entry.path().filename().string();
    const auto bits = usb_link_bits_per_second(name);
    if (name.rfind("loop", 0) == 0) {
      EXPECT_EQ(bits, std::nullopt) << name;
    }
    if (bits) {
      EXPECT_GE(*bits, 1'500'000u) << name;
    }
  }
}

}  // namespace usb_link_speed_cases
}  // namespace
