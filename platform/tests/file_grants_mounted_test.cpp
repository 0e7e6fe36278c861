// File grants on real file systems, as root on loop devices: a disk that comes back at another
// mount point is found by its identity, another disk at the same folder is refused, and an
// exFAT disk (whose inode numbers are made per mount) is found again after a remount. udev is
// not asked (CI runs no udevd): the tests write the records it would hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/file_grants.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {
namespace file_grants_mounted_cases {

namespace fs = std::filesystem;

// Tool output ends in a newline, which would otherwise get into the identity and break the udev
// record in two. Blanks at the front stay; an empty string comes back empty.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// A file system image attached to a loop device, with its udev record written to `udevData`.
struct Volume {
  // Empty until the attach in make succeeds, so a Volume can be set up before there is a device
  // for it to hold.
  std::optional<test_support::LoopDevice> loop;
  std::string uuid;

  // On failure returns nothing and leaves the reason in `why`, which the tests print as they skip.
  // The steps depend on each other: the image needs its size before mkfs, a file system before it
  // is probed, and a device before its number can be read.
  static std::optional<Volume> make(const test_support::ScratchDir& scratch, const std::string& name,
                                    const std::vector<std::string>& mkfs, const fs::path& udevData, std::string& why) {
    const std::string image = scratch.file(name + ".img");
    { std::ofstream(image).close(); }
    // mkfs takes the size of the file system from the file, so the empty image is first stretched
    // to 32 << 20 = 33,554,432 bytes. The added range reads as zeros.
    fs::resize_file(image, 32 << 20);
    std::vector<std::string> argv = mkfs;
    argv.push_back(image);
    if (!run_tool(argv)) {
      why = mkfs[0] + " failed";
      return std::nullopt;
    }
    Volume v;
    auto attached = test_support::LoopDevice::attach(image, why, true);
    if (!attached) return std::nullopt;
    v.loop.emplace(std::move(*attached));
    // -p probes the device itself instead of taking blkid's cached answer, which matters because
    // loop device names are used again for other images. A failed probe gives an empty uuid, not a
    // failure of make.
    v.uuid = trimmed(run_tool({"blkid", "-p", "-o", "value", "-s", "UUID", v.loop->path()}).value_or(""));
    const std::string kernelName = fs::path(v.loop->path()).filename().string();
    // The kernel prints the device's major and minor number here, such as 7:0 for loop0. udev
    // names a block device's record by "b" and that number, so this disk's record is the file
    // b7:0.
    std::ifstream devFile("/sys/class/block/" + kernelName + "/dev");
    std::string number;
    std::getline(devFile, number);
    fs::create_directories(udevData);
    // The stream is a temporary, so the record is closed and complete by the end of this
    // statement, before the grants code looks for it.
    std::ofstream(udevData / ("b" + number)) << "E:ID_FS_UUID=" << v.uuid << "\nE:ID_FS_TYPE=x\n";
    return v;
  }
};

// A mount undone at the end.
struct Mounted {
  std::string point;
  // The mount point goes last on the command line, after the device. An empty `point` stands for a
  // mount that failed: ok() then says false and nothing is unmounted later.
  Mounted(std::vector<std::string> argv, std::string point_) : point(std::move(point_)) {
    fs::create_directories(point);
    argv.push_back(point);
    if (!run_tool(argv)) point.clear();
  }
  ~Mounted() { unmount(); }
  // Clearing `point` makes a second call do nothing, so a call by hand and the one from the
  // destructor do not unmount twice.
  void unmount() {
    if (!point.empty()) (void)run_tool({"umount", point});
    point.clear();
  }
  bool ok() const { return !point.empty(); }
};

class MountedGrants : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0 || !fs::exists("/dev/loop-control")) GTEST_SKIP() << "needs root and /dev/loop-control";
    for (const char* tool : {"mkfs.ext4", "mkfs.exfat", "mount.exfat-fuse", "blkid", "losetup"})
      if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup)";
  }
  test_support::ScratchDir scratch;
  // The order of these members matters: `udev` is built from `scratch`, `disks` from `udev`, and
  // `grants` from `mounts` and `disks`, and members are initialised in the order they are
  // declared.
  fs::path udev = scratch.path() / "udev";
  LinuxMountTable mounts;
  // The system's own /sys and mountinfo are read; the udev folder alone is replaced, by the one
  // Volume::make writes to.
  LinuxDiskDescriptions disks{LinuxDiskToolPaths{"/sys", udev, "/proc/self/mountinfo"}};
  LinuxFileGrants grants{mounts, disks};
};

TEST_F(MountedGrants, AnExt4DiskAtAnotherFolderIsFoundAndAnotherDiskAtTheSameFolderIsNot) {
  std::string why;
  auto first = Volume::make(scratch, "first", {"mkfs.ext4", "-q", "-F"}, udev, why);
  if (!first) GTEST_SKIP() << why;
  const std::string a = scratch.file("a"), b = scratch.file("b");
  std::string grant;
  {
    // The block is there for the mount's lifetime: its end unmounts the disk, so that the next
    // block can show the same disk at folder b alone.
    Mounted at(std::vector<std::string>{"mount", first->loop->path()}, a);
    ASSERT_TRUE(at.ok());
    fs::create_directories(a + "/card/DCIM");
    auto made = grants.make(a + "/card/DCIM", false);
    ASSERT_TRUE(made.ok()) << made.error().text();
    grant = *made;
    const auto record = decodeGrantRecord(grant);
    // blkid prints an ext4 UUID in lower case while the record holds it in upper case, so the
    // expected value is raised before comparing.
    std::string upper = first->uuid;
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    ASSERT_FALSE(upper.empty());
    EXPECT_EQ(record->identity, std::optional<std::string>(upper));
    EXPECT_EQ(record->fsType, "ext4");
    auto resolved = grants.resolve({grant});
    ASSERT_TRUE(resolved[0].ok()) << resolved[0].error().text();
    EXPECT_EQ(resolved[0]->path, a + "/card/DCIM");
    EXPECT_FALSE(resolved[0]->stale);
    EXPECT_TRUE(grants.startAccess(a + "/card/DCIM", false));
  }
  {
    Mounted at(std::vector<std::string>{"mount", first->loop->path()}, b);
    ASSERT_TRUE(at.ok());
    auto resolved = grants.resolve({grant});
    ASSERT_TRUE(resolved[0].ok()) << resolved[0].error().text();
    EXPECT_EQ(resolved[0]->path, b + "/card/DCIM");
    // Stale says that the path found, under b, is not the one the grant was made for, under a.
    EXPECT_TRUE(resolved[0]->stale);
    EXPECT_TRUE(grants.make(resolved[0]->path, false).ok()) << "the renewal of the new path";
  }
  auto second = Volume::make(scratch, "second", {"mkfs.ext4", "-q", "-F"}, udev, why);
  if (!second) GTEST_SKIP() << why;
  Mounted at(std::vector<std::string>{"mount", second->loop->path()}, a);
  ASSERT_TRUE(at.ok());
  // The second disk gets a folder of the same name at the same mount point, so the old path exists
  // and is a folder. The disk's identity has to bring about the refusal.
  fs::create_directories(a + "/card/DCIM");
  auto resolved = grants.resolve({grant});
  EXPECT_FALSE(resolved[0].ok()) << "another disk at the same folder: " << resolved[0]->path;
}

TEST_F(MountedGrants, AnExfatDiskRemountedIsFoundWithoutComparingInodes) {
  std::string why;
  auto card = Volume::make(scratch, "card", {"mkfs.exfat"}, udev, why);
  if (!card) GTEST_SKIP() << why;
  const std::string a = scratch.file("card");
  std::string grant;
  {
    Mounted at(std::vector<std::string>{"mount.exfat-fuse", card->loop->path()}, a);
    ASSERT_TRUE(at.ok());
    fs::create_directories(a + "/DCIM/100");
    auto made = grants.make(a + "/DCIM/100", true);
    ASSERT_TRUE(made.ok()) << made.error().text();
    grant = *made;
    // The mount runs through FUSE on a block device, so the mount table says fuseblk and not
    // exfat. The rule about inodes has to know that name as well.
    EXPECT_EQ(decodeGrantRecord(grant)->fsType, "fuseblk");
  }
  Mounted again(std::vector<std::string>{"mount.exfat-fuse", card->loop->path()}, a);
  ASSERT_TRUE(again.ok());
  auto resolved = grants.resolve({grant});
  ASSERT_TRUE(resolved[0].ok()) << resolved[0].error().text();
  EXPECT_EQ(resolved[0]->path, a + "/DCIM/100");
  // Same disk, same folder and same path, so the grant needs no renewal even though the inode
  // number may differ after the remount.
  EXPECT_FALSE(resolved[0]->stale);
}

}  // namespace file_grants_mounted_cases
}  // namespace
}  // namespace platform
