// A small stand-in for /sys, /run/udev/data and /proc/self/mountinfo in a temporary folder,
// shaped like the real ones: /sys/block/<name> is a link into /sys/devices/..., a physical
// disk has a "device" link, partitions are sub-folders with a "partition" attribute.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/disk_tool.h"

namespace test_support {

class SysfsFixture {
 public:
  SysfsFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovrin-sysfs-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    root_ = ::mkdtemp(buffer.data());
    std::filesystem::create_directories(root_ / "sys" / "block");
    std::filesystem::create_directories(root_ / "sys" / "class" / "block");
    std::filesystem::create_directories(root_ / "udev");
    write(root_ / "mountinfo", "");
  }
  ~SysfsFixture() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  SysfsFixture(const SysfsFixture&) = delete;
  SysfsFixture& operator=(const SysfsFixture&) = delete;

  platform::LinuxDiskToolPaths paths() const { return {root_ / "sys", root_ / "udev", root_ / "mountinfo"}; }
  const std::filesystem::path& root() const { return root_; }

  // A whole disk under /sys/devices/<parent>/<name> (parent such as
  // "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block", or
  // "virtual/block"), with its "dev" and "size" (in 512-byte units) attributes.
  void disk(const std::string& name, const std::string& parent, const std::string& dev, uint64_t size_units,
            uint64_t logical_block_bytes = 512, bool removable = false) {
    const auto folder = root_ / "sys" / "devices" / parent / name;
    std::filesystem::create_directories(folder / "queue");
    write(folder / "dev", dev + "\n");
    write(folder / "size", std::to_string(size_units) + "\n");
    write(folder / "removable", removable ? "1\n" : "0\n");
    write(folder / "queue" / "logical_block_size", std::to_string(logical_block_bytes) + "\n");
    write(folder / "queue" / "rotational", "0\n");
    std::filesystem::create_directory_symlink("../devices/" + parent + "/" + name, root_ / "sys" / "block" / name);
    // /sys/class/block lists every block device, whole disks and partitions alike.
    std::filesystem::create_directory_symlink("../../devices/" + parent + "/" + name,
                                              root_ / "sys" / "class" / "block" / name);
    // sysfs links "device" to the folder above "block/", the device the disk belongs to.
    if (parent.rfind("virtual/", 0) != 0) {
      const std::string up = parent.size() >= 6 && parent.substr(parent.size() - 6) == "/block" ? "../.." : "..";
      std::filesystem::create_directory_symlink(up, folder / "device");
    }
  }

  // An attribute of a whole disk (such as "device/model") or of anything below it.
  void attr(const std::string& disk_name, const std::string& relative, const std::string& value) {
    const auto path = std::filesystem::canonical(root_ / "sys" / "block" / disk_name) / relative;
    std::filesystem::create_directories(path.parent_path());
    write(path, value + "\n");
  }

  void partition(const std::string& disk_name, const std::string& name, uint64_t number, const std::string& dev,
                 uint64_t size_units) {
    const auto folder = std::filesystem::canonical(root_ / "sys" / "block" / disk_name) / name;
    std::filesystem::create_directories(folder);
    write(folder / "dev", dev + "\n");
    write(folder / "size", std::to_string(size_units) + "\n");
    write(folder / "partition", std::to_string(number) + "\n");
    const auto classes = root_ / "sys" / "class" / "block";
    std::filesystem::create_directory_symlink(std::filesystem::relative(folder, std::filesystem::canonical(classes)),
                                              classes / name);
  }

  // `holder` (a device-mapper or md disk of its own) is built on `relative` below the
  // whole disk `disk_name` (a partition name, or "" for the whole disk).
  void holder(const std::string& disk_name, const std::string& relative, const std::string& holder_name) {
    auto folder = std::filesystem::canonical(root_ / "sys" / "block" / disk_name);
    if (!relative.empty()) folder /= relative;
    std::filesystem::create_directories(folder / "holders");
    std::filesystem::create_directory_symlink("../../../virtual/block/" + holder_name, folder / "holders" / holder_name);
  }

  // The stacked device `holder_name` (device mapper, md) lists `store` (a whole disk or a
  // partition) among its "slaves", as sysfs does on the holder's side.
  void stacked_on(const std::string& holder_name, const std::string& store) {
    const auto folder = std::filesystem::canonical(root_ / "sys" / "class" / "block" / holder_name) / "slaves";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(
        std::filesystem::relative(std::filesystem::canonical(root_ / "sys" / "class" / "block" / store), folder),
        folder / store);
  }

  // A USB device or hub at /sys/devices/<path> with the attributes sysfs gives each one:
  // "busnum", "devnum" and "speed" (the negotiated speed in Mb/s, written as given).
  void usb_device(const std::string& path, const std::string& speed) {
    const auto folder = root_ / "sys" / "devices" / path;
    std::filesystem::create_directories(folder);
    write(folder / "busnum", "2\n");
    write(folder / "devnum", "5\n");
    write(folder / "speed", speed + "\n");
  }

  // The udev database record of device number `dev`, one "E:KEY=VALUE" per property.
  void udev(const std::string& dev, const std::vector<std::string>& properties) {
    std::string text = "I:12345\n";
    for (const auto& p : properties) text += "E:" + p + "\n";
    text += "G:systemd\n";
    write(root_ / "udev" / ("b" + dev), text);
  }

  // Adds a mount table line for device number `dev` mounted at `mount_point` (written with
  // the table's escapes) from `source`.
  void mount(const std::string& dev, const std::string& escaped_mount_point, const std::string& source) {
    mountinfo_ += std::to_string(100 + mount_count_++) + " 1 " + dev + " / " + escaped_mount_point +
                  " rw,relatime shared:1 - exfat " + source + " rw\n";
    write(root_ / "mountinfo", mountinfo_);
  }

  static void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

 private:
  std::filesystem::path root_;
  std::string mountinfo_;
  int mount_count_ = 0;
};

// One machine with a disk of every kind the discovery tells apart:
//   sdb      USB card reader, removable, "dos" table, one exFAT partition with a UUID and a
//            label with a space, mounted at a mount point with a space
//   sdc      USB disk without vendor, model or udev record: no media name
//   sdd      USB disk with exFAT on the whole disk (no partition table), mounted
//   sde      USB disk, "gpt" table, two partitions without file systems (layout items only)
//   mmcblk0  SD card, "gpt" table, a partition without UUID and a LUKS partition whose
//            device-mapper holder dm-0 is mounted
//   mmcblk1  embedded MMC: internal
//   vda      VirtIO system disk: internal, mounted at /
//   loop0    loop device: virtual
//   dm-0     device mapper: virtual
inline void build_example_machine(SysfsFixture& fx) {
  const std::string usb = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block";
  fx.disk("sdb", usb, "8:16", 125042688, 512, true);
  fx.attr("sdb", "device/vendor", "Generic ");
  fx.attr("sdb", "device/model", "STORAGE DEVICE  ");
  fx.udev("8:16", {"ID_SERIAL=Generic_STORAGE_DEVICE_000000000819-0:0", "ID_BUS=usb", "ID_PART_TABLE_TYPE=dos"});
  fx.partition("sdb", "sdb1", 1, "8:17", 125040640);
  fx.udev("8:17", {"ID_FS_TYPE=exfat", "ID_FS_UUID=1234-abcd", "ID_FS_LABEL=A001_CARD",
                   "ID_FS_LABEL_ENC=A001\\x20CARD", "ID_PART_ENTRY_TYPE=0x7"});
  fx.mount("8:17", "/media/user/A001\\040CARD", "/dev/sdb1");

  const std::string usb3 = "pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/host7/target7:0:0/7:0:0:0/block";
  fx.disk("sdc", usb3, "8:32", 7864320);

  const std::string usb4 = "pci0000:00/0000:00:14.0/usb4/4-1/4-1:1.0/host8/target8:0:0/8:0:0:0/block";
  fx.disk("sdd", usb4, "8:48", 31116288);
  fx.attr("sdd", "device/vendor", "SanDisk");
  fx.attr("sdd", "device/model", "Extreme");
  fx.udev("8:48", {"ID_SERIAL=SanDisk_Extreme_AA01-0:0", "ID_FS_TYPE=exfat", "ID_FS_UUID=5E1F-0C2D",
                   "ID_FS_LABEL=SHOOT"});
  fx.mount("8:48", "/media/user/SHOOT", "/dev/sdd");

  const std::string usb5 = "pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host9/target9:0:0/9:0:0:0/block";
  fx.disk("sde", usb5, "8:64", 4194304, 4096);
  fx.attr("sde", "device/vendor", "SanDisk");
  fx.attr("sde", "device/model", "Extreme");
  fx.udev("8:64", {"ID_SERIAL=SanDisk_Extreme_AA02-0:0", "ID_PART_TABLE_TYPE=gpt"});
  fx.partition("sde", "sde2", 2, "8:66", 2097152);
  fx.partition("sde", "sde1", 1, "8:65", 2093056);
  fx.udev("8:65", {"ID_PART_ENTRY_TYPE=ebd0a0a2-b9e5-4433-87c0-68b6b72699c7"});

  const std::string mmc = "pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:aaaa/block";
  fx.disk("mmcblk0", mmc, "179:0", 62333952);
  fx.attr("mmcblk0", "device/name", "SD64G");
  fx.attr("mmcblk0", "device/type", "SD");
  fx.udev("179:0", {"ID_SERIAL=0x1234abcd", "ID_PART_TABLE_TYPE=gpt"});
  fx.partition("mmcblk0", "mmcblk0p1", 1, "179:1", 2048);
  fx.udev("179:1", {"ID_PART_ENTRY_TYPE=21686148-6449-6e6f-744e-656564454649"});
  fx.partition("mmcblk0", "mmcblk0p2", 2, "179:2", 62329856);
  fx.udev("179:2", {"ID_FS_TYPE=crypto_LUKS", "ID_FS_UUID=0d5d7a5e-9c4e-4b1a-8a55-1f0e2b3c4d5e",
                    "ID_PART_ENTRY_TYPE=0fc63daf-8483-4772-8e79-3d69d8477de4"});
  fx.disk("dm-0", "virtual/block", "253:0", 62325760);
  fx.holder("mmcblk0", "mmcblk0p2", "dm-0");
  fx.mount("253:0", "/mnt/secret", "/dev/mapper/secret");

  const std::string emmc = "platform/fe320000.mmc/mmc_host/mmc1/mmc1:0001/block";
  fx.disk("mmcblk1", emmc, "179:32", 30535680);
  fx.attr("mmcblk1", "device/name", "DG4016");
  fx.attr("mmcblk1", "device/type", "MMC");

  fx.disk("vda", "pci0000:00/0000:00:02.0/virtio1/block", "254:0", 209715200);
  fx.attr("vda", "device/vendor", "0x1af4");
  fx.mount("254:0", "/", "/dev/vda");

  fx.disk("loop0", "virtual/block", "7:0", 2048);
}

// Whole disks with one partition each, of every naming the kernel uses: sdb/sdb1 (a USB card
// reader, removable), nvme0n1/nvme0n1p2, mmcblk0/mmcblk0p1 (an SD card) and loop3/loop3p1.
inline void build_partitioned_disks(SysfsFixture& fx) {
  fx.disk("sdb", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block", "8:16", 2048, 512, true);
  fx.partition("sdb", "sdb1", 1, "8:17", 1024);
  fx.disk("nvme0n1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "259:0", 4096);
  fx.partition("nvme0n1", "nvme0n1p2", 2, "259:2", 2048);
  fx.disk("mmcblk0", "pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:aaaa/block", "179:0", 4096);
  fx.partition("mmcblk0", "mmcblk0p1", 1, "179:1", 2048);
  fx.disk("loop3", "virtual/block", "7:3", 4096);
  fx.partition("loop3", "loop3p1", 1, "259:8", 2048);
}

}  // namespace test_support
