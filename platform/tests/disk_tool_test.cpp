/*
 * Checks how disks, their volumes and their mount points are put together from sysfs, udev records
 * and the mount table. Most cases build the same example machine in a scratch tree, some add to it
 * or spoil it, and then ask LinuxDiskTool for the list or for one disk. The parsing cases feed
 * text straight to the helpers for mount lines, udev records and device paths. The last case reads
 * the machine the tests run on. A rule runs through them: a missing optional field stays absent,
 * but an unreadable size or mount table fails the call.
 */
#include "platform/disk_tool.h"

#include <gtest/gtest.h>

#include "platform/tests/sysfs_fixture.h"

namespace {
namespace disk_tool_cases {

using platform::DiskInfo;
using platform::DiskList;
using platform::ListedDisk;
using platform::ListedVolume;

// Gives null when the disk is not listed. The pointer leads into the list, so the list must stay
// alive and unchanged while it is used.
const ListedDisk* find_disk(const DiskList& list, const std::string& name) {
  for (const auto& d : list.disks) {
    if (d.device_identifier == name) return &d;
  }
  return nullptr;
}

// Each test gets a fresh example machine, so it may add devices or break files without touching
// the others.
class LinuxDiskToolTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::build_example_machine(fx); }
  test_support::SysfsFixture fx;
};

TEST_F(LinuxDiskToolTest, ListsPhysicalWholeDisksInNameOrderWithoutVirtualOrHiddenDevices) {
  // The device has a PCI path like a physical disk, so only its "hidden" attribute can keep it out
  // of the list.
  fx.disk("nvme0c0n1", "pci0000:00/0000:00:1d.0/0000:03:00.0/nvme/nvme0/block", "259:1", 2048);
  fx.attr("nvme0c0n1", "hidden", "1");
  platform::LinuxDiskTool tool(fx.paths());
  auto list = tool.list_physical();
  ASSERT_TRUE(list.ok()) << list.error().text();
  EXPECT_EQ(list->whole_disks,
            (std::vector<std::string>{"mmcblk0", "mmcblk1", "sdb", "sdc", "sdd", "sde", "vda"}));
  // The names and the detailed entries must cover the same number of disks.
  ASSERT_EQ(list->disks.size(), list->whole_disks.size());
  EXPECT_EQ(find_disk(*list, "loop0"), nullptr);
  EXPECT_EQ(find_disk(*list, "dm-0"), nullptr);
}

TEST_F(LinuxDiskToolTest, PartitionsCarryUdevFieldsAndDecodedMountPoints) {
  platform::LinuxDiskTool tool(fx.paths());
  auto list = tool.list_physical();
  ASSERT_TRUE(list.ok()) << list.error().text();
  const ListedDisk* sdb = find_disk(*list, "sdb");
  ASSERT_NE(sdb, nullptr);
  // sysfs gives sizes in units of 512 bytes: 125042688 * 512 = 64021856256 bytes.
  EXPECT_EQ(sdb->size_bytes, 125042688ull * 512);
  EXPECT_EQ(sdb->content, "dos");
  ASSERT_EQ(sdb->volumes.size(), 1u);
  const ListedVolume& v = sdb->volumes[0];
  EXPECT_EQ(v.device_identifier, "sdb1");
  EXPECT_EQ(v.volume_name, "A001 CARD");
  EXPECT_EQ(v.volume_uuid, "1234-abcd");
  // For a partition the content is its type as its table writes it: a number on this dos disk, a
  // GUID on sde below, whose table is gpt.
  EXPECT_EQ(v.content, "0x7");
  EXPECT_EQ(v.size_bytes, 125040640ull * 512);
  EXPECT_EQ(v.mount_point, "/media/user/A001 CARD");

  // Partitions come in partition-number order, not folder-name order; no udev record, no
  // file system, no mount: everything optional stays absent.
  const ListedDisk* sde = find_disk(*list, "sde");
  ASSERT_NE(sde, nullptr);
  ASSERT_EQ(sde->volumes.size(), 2u);
  EXPECT_EQ(sde->volumes[0].device_identifier, "sde1");
  EXPECT_EQ(sde->volumes[0].content, "ebd0a0a2-b9e5-4433-87c0-68b6b72699c7");
  EXPECT_EQ(sde->volumes[1].device_identifier, "sde2");
  EXPECT_FALSE(sde->volumes[1].content.has_value());
  EXPECT_FALSE(sde->volumes[1].volume_uuid.has_value());
  EXPECT_FALSE(sde->volumes[1].mount_point.has_value());
}

TEST_F(LinuxDiskToolTest, MountsOnTheWholeDiskOrThroughAHolderCount) {
  platform::LinuxDiskTool tool(fx.paths());
  auto list = tool.list_physical();
  ASSERT_TRUE(list.ok()) << list.error().text();

  // exFAT straight on the disk: the disk is a volume of its own.
  const ListedDisk* sdd = find_disk(*list, "sdd");
  ASSERT_NE(sdd, nullptr);
  ASSERT_EQ(sdd->volumes.size(), 1u);
  // The volume carries the disk's own name and full size, as there is no partition to stand for
  // it.
  EXPECT_EQ(sdd->volumes[0].device_identifier, "sdd");
  EXPECT_EQ(sdd->volumes[0].content, "exfat");
  EXPECT_EQ(sdd->volumes[0].volume_uuid, "5E1F-0C2D");
  EXPECT_EQ(sdd->volumes[0].size_bytes, 31116288ull * 512);
  EXPECT_EQ(sdd->volumes[0].mount_point, "/media/user/SHOOT");

  // The LUKS partition is not mounted itself, its device-mapper holder is.
  const ListedDisk* card = find_disk(*list, "mmcblk0");
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->volumes.size(), 2u);
  // Only the second partition has a mounted holder; the first must not pick up the mount point of
  // its neighbour.
  EXPECT_FALSE(card->volumes[0].mount_point.has_value());
  EXPECT_EQ(card->volumes[1].device_identifier, "mmcblk0p2");
  // The mount is that of the device-mapper disk, but it is reported on the partition below it, so
  // the card shows as in use.
  EXPECT_EQ(card->volumes[1].mount_point, "/mnt/secret");

  // A disk with a partition table and nothing on the whole disk has no volume of its own.
  EXPECT_EQ(find_disk(*list, "sdb")->volumes.size(), 1u);
}

TEST_F(LinuxDiskToolTest, HolderChainsAreFollowedAndLoopsEnd) {
  // md0 on sdc, dm-1 on md0, dm-1 mounted; dm-1 also claims md0 as its holder (a loop).
  fx.disk("md0", "virtual/block", "9:0", 7864000);
  fx.disk("dm-1", "virtual/block", "253:1", 7863000);
  // The walk goes from sdc to md0, which is not mounted, and on to dm-1, which is. The last link
  // leads from dm-1 back to md0, and the call must still return.
  fx.holder("sdc", "", "md0");
  fx.holder("md0", "", "dm-1");
  fx.holder("dm-1", "", "md0");
  // The mount is matched by the number 253:1, which is dm-1's. The source "/dev/mapper/array" does
  // not contain that kernel name.
  fx.mount("253:1", "/srv/array", "/dev/mapper/array");
  platform::LinuxDiskTool tool(fx.paths());
  auto list = tool.list_physical();
  ASSERT_TRUE(list.ok()) << list.error().text();
  const ListedDisk* sdc = find_disk(*list, "sdc");
  ASSERT_NE(sdc, nullptr);
  ASSERT_EQ(sdc->volumes.size(), 1u);
  EXPECT_EQ(sdc->volumes[0].mount_point, "/srv/array");
}

TEST_F(LinuxDiskToolTest, InfoMapsSysfsAndUdev) {
  platform::LinuxDiskTool tool(fx.paths());
  struct Case {
    std::string name;
    std::optional<std::string> media;
    std::optional<std::string> registry;
    std::string bus;
    bool internal;
    bool removable;
    bool external_device;
    std::string virtual_or_physical;
  };
  // The bus alone does not decide what is internal: mmcblk0 and mmcblk1 are both Secure Digital,
  // one external and one internal. Nor does the removable flag: sdc is not removable media but
  // still counts as an external device. In each row the external flag is the opposite of internal.
  const Case cases[] = {
      {"sdb", "Generic STORAGE DEVICE", "Generic_STORAGE_DEVICE_000000000819-0:0", "USB", false, true, true, "Physical"},
      {"sdc", std::nullopt, std::nullopt, "USB", false, false, true, "Physical"},
      {"mmcblk0", "SD64G", "0x1234abcd", "Secure Digital", false, false, true, "Physical"},
      {"mmcblk1", "DG4016", std::nullopt, "Secure Digital", true, false, false, "Physical"},
      {"vda", "0x1af4", std::nullopt, "VirtIO", true, false, false, "Physical"},
      {"loop0", std::nullopt, std::nullopt, "Virtual", true, false, false, "Virtual"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = tool.info(c.name);
    ASSERT_TRUE(info.ok()) << info.error().text();
    EXPECT_EQ(info->device_identifier, c.name);
    EXPECT_EQ(info->device_node, "/dev/" + c.name);
    EXPECT_EQ(info->media_name, c.media);
    EXPECT_EQ(info->registry_entry_name, c.registry);
    EXPECT_EQ(info->bus_protocol, c.bus);
    EXPECT_EQ(info->internal, c.internal);
    EXPECT_EQ(info->removable_media, c.removable);
    EXPECT_EQ(info->removable_media_or_external_device, c.external_device);
    EXPECT_EQ(info->virtual_or_physical, c.virtual_or_physical);
    EXPECT_EQ(info->whole_disk, true);
    EXPECT_FALSE(info->smart_status.has_value());
  }

  auto sde = tool.info("sde");
  ASSERT_TRUE(sde.ok());
  // The size stays in 512-byte units although the logical block is 4096 bytes: 4194304 * 512 is 2
  // GiB. Multiplying by the block size would give 16 GiB.
  EXPECT_EQ(sde->size_bytes, 4194304ull * 512);
  EXPECT_EQ(sde->logical_block_size_bytes, 4096u);
  EXPECT_EQ(sde->solid_state, true);
  EXPECT_EQ(sde->content, "gpt");
  // The path begins at /sys as on a real machine, not at the scratch folder the tree lies in.
  EXPECT_EQ(sde->device_tree_path,
            "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host9/target9:0:0/9:0:0:0/block/sde");
  // With no partition table on the disk, the content is the name of its file system.
  EXPECT_EQ(tool.info("sdd")->content, "exfat");
}

TEST_F(LinuxDiskToolTest, InfoRefusesNamesAndMissingDisks) {
  platform::LinuxDiskTool tool(fx.paths());
  // The path would reach an existing disk, but it is refused for its form; sdz has a valid form
  // and is only missing.
  auto path = tool.info("../block/sdb");
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error().kind, common::ErrorKind::invalid_input);
  auto gone = tool.info("sdz");
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().kind, common::ErrorKind::not_found);
}

TEST_F(LinuxDiskToolTest, BadAttributesFailInsteadOfGuessing) {
  // "12x" starts with digits, so a parser that stops at the first other character would read 12.
  // One such disk fails the whole list, rather than being left out or shown with a wrong size.
  test_support::SysfsFixture::write(std::filesystem::canonical(fx.paths().sys_root / "block" / "sdb") / "size",
                                    "12x\n");
  platform::LinuxDiskTool tool(fx.paths());
  EXPECT_FALSE(tool.info("sdb").ok());
  EXPECT_FALSE(tool.list_physical().ok());

  // Times 512 this is 2^64, one more than 64 bits can hold; unchecked, the size would wrap round
  // to 0.
  test_support::SysfsFixture::write(std::filesystem::canonical(fx.paths().sys_root / "block" / "sdb") / "size",
                                    "36028797018963968\n");  // 2^55 units: bytes overflow 64 bits
  auto overflow = tool.info("sdb");
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().kind, common::ErrorKind::overflow);
}

TEST_F(LinuxDiskToolTest, MissingMountTableFailsTheList) {
  // Without the table, a mounted disk would look the same as an unmounted one, so the list fails
  // instead of showing no mount points.
  std::filesystem::remove(fx.paths().mountinfo);
  platform::LinuxDiskTool tool(fx.paths());
  EXPECT_FALSE(tool.list_physical().ok());
}

TEST(LinuxDiskParsing, MountTableLines) {
  // The number of fields before the lone dash varies: the second line has "shared:1 master:2"
  // there and the others have none. The file system type and the source are therefore found from
  // the dash, not by a fixed position.
  auto mounts = platform::linux_disk::parse_mountinfo(
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "28 1 254:0 / / rw,relatime shared:1 master:2 - ext4 /dev/vda rw\n"
      "90 28 8:17 / /media/a\\040b\\134c rw - exfat /dev/sdb1 rw\n"
      "91 28 8:18 / /x rw - fuse.sshfs user@host:/a\\040b rw\n");
  ASSERT_TRUE(mounts.ok()) << mounts.error().text();
  ASSERT_EQ(mounts->size(), 4u);
  EXPECT_EQ((*mounts)[1].device_number, "254:0");
  EXPECT_EQ((*mounts)[1].source, "/dev/vda");
  // Escapes are a backslash and three octal digits: \040 is a space and \134 the backslash itself.
  // The source is decoded the same way.
  EXPECT_EQ((*mounts)[2].mount_point, "/media/a b\\c");
  EXPECT_EQ((*mounts)[3].source, "user@host:/a b");
  EXPECT_EQ((*mounts)[2].mount_id, 90u);
  EXPECT_EQ((*mounts)[2].root, "/");
  EXPECT_EQ((*mounts)[1].fs_type, "ext4");
  EXPECT_EQ((*mounts)[3].fs_type, "fuse.sshfs");

  // In turn: no dash, a device number without a colon, too few fields after the dash, a mount id
  // that is not a number, and no fields to speak of. One bad line fails the whole parse.
  for (std::string_view bad : {"22 28 0:21 / /proc rw,relatime proc proc rw\n", "22 28 021 / /p rw - a b c\n",
                               "22 28 0:21 / /p rw - ext4\n", "x2 28 0:21 / /p rw - a b c\n", "garbage\n"}) {
    EXPECT_FALSE(platform::linux_disk::parse_mountinfo(bad).ok()) << bad;
  }
}

TEST(LinuxDiskParsing, ReadOnlyFromTheMountsOrTheFileSystemsOptions) {
  auto mounts = platform::linux_disk::parse_mountinfo(
      "90 28 8:17 / /a rw,relatime - exfat /dev/sdb1 rw\n"
      "91 28 8:18 / /b ro,relatime - ext4 /dev/sdb2 rw\n"
      "92 28 8:19 / /c rw - ext4 /dev/sdb3 ro,errors=continue\n"
      "93 28 8:20 / /d rw,nosuid - vfat /dev/sdb4 rw,errors=remount-ro\n");
  ASSERT_TRUE(mounts.ok()) << mounts.error().text();
  // /b is read-only by the mount's own options and /c by those of its file system, after the dash;
  // either one is enough.
  std::vector<bool> readOnly;
  for (const auto& m : *mounts) readOnly.push_back(m.read_only);
  // "errors=remount-ro" is an option's value, not the read-only flag.
  EXPECT_EQ(readOnly, (std::vector<bool>{false, true, true, false}));
}

TEST(LinuxDiskParsing, UdevRecordsAndEscapes) {
  auto props = platform::linux_disk::parse_udev_properties(
      "S:disk/by-id/usb-x\nE:ID_FS_UUID=AB-CD\nE:ID_FS_LABEL_ENC=a\\x20b\nE:=x\nE:NOEQUALS\nE:EMPTY=\n");
  // Three of the six lines count. The "S:" line is no property, "E:=x" has no key and "E:NOEQUALS"
  // no equals sign, while "E:EMPTY=" is kept with an empty value.
  EXPECT_EQ(props.size(), 3u);
  EXPECT_EQ(props["ID_FS_UUID"], "AB-CD");
  EXPECT_EQ(props["EMPTY"], "");
  EXPECT_EQ(platform::linux_disk::decode_udev_escapes(props["ID_FS_LABEL_ENC"]), "a b");
  // An escape cut short or without hex digits stays as it was written, and decoding goes on after
  // it: in the next line \xzz is kept and \x41 still becomes "A".
  EXPECT_EQ(platform::linux_disk::decode_udev_escapes("a\\x2"), "a\\x2");
  EXPECT_EQ(platform::linux_disk::decode_udev_escapes("\\xzz\\x41"), "\\xzzA");
}

TEST(LinuxDiskParsing, BusFromDevicePath) {
  struct Case {
    std::string path;
    std::optional<std::string> bus;
  };
  // A card in a USB reader has both usb2 and mmc_host in its path and counts as USB, the way it is
  // attached to the machine. The last row holds "usbmon", which begins like a USB bus but is none,
  // so a match on the first letters would be wrong. A path with no known bus gives nothing.
  const Case cases[] = {
      {"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "USB"},
      {"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/mmc_host/mmc0/mmc0:0001/block/mmcblk0", "USB"},
      {"/sys/devices/pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0", "Secure Digital"},
      {"/sys/devices/pci0000:00/0000:00:1e.0/fw0/fw0.0/host3/target3:0:0/3:0:0:0/block/sdf", "FireWire"},
      {"/sys/devices/pci0000:00/0000:00:1d.0/0000:03:00.0/nvme/nvme0/nvme0n1", "PCI-Express"},
      {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "SATA"},
      {"/sys/devices/pci0000:00/0000:00:02.0/virtio1/block/vda", "VirtIO"},
      {"/sys/devices/virtual/block/loop0", "Virtual"},
      {"/sys/devices/platform/host0/target0:0:0/0:0:0:0/block/sda", std::nullopt},
      {"/sys/devices/pci0000:00/usbmon/block/sdx", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::linux_disk::bus_from_device_path(c.path), c.bus) << c.path;
  }
}

TEST(LinuxDiskTool, RunsOnThisMachine) {
  // The real sysfs, udev database and mount table of the machine running the tests: the
  // list and every disk's information must read, whatever disks there are.
  platform::LinuxDiskTool tool;
  auto list = tool.list_physical();
  ASSERT_TRUE(list.ok()) << list.error().text();
  // The disks must stay attached between the list and this loop, since info fails for one that has
  // gone.
  for (const auto& name : list->whole_disks) {
    auto info = tool.info(name);
    EXPECT_TRUE(info.ok()) << name << ": " << info.error().text();
  }
}

}  // namespace disk_tool_cases
}  // namespace
