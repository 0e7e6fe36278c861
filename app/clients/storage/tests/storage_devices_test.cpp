// The storage checks on real block devices (as root): ext4 on a loop device, written and read
// only; a partition of a partitioned image; device mapper spanning two loop devices; a memory
// file system; a nearly full volume; and the verified copy on exFAT through FUSE, whose lack of
// an exclusive rename sends publishing down the placeholder road. Every device, mount and
// mapping made here is removed on every exit.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/clients/storage/storage_checks.h"
#include "app/clients/storage/verified_copy.h"
#include "support/partitioned_loop.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace storage_devices_cases {

namespace fs = std::filesystem;
using test_support::LoopDevice;
using test_support::ScratchDir;

// Turns a path such as /dev/loop3 into loop3, the form in which backingDisks names disks.
std::string kernelName(const std::string& devicePath) { return fs::path(devicePath).filename().string(); }

// A file system mounted at a folder of the test's own, unmounted at the end.
struct Mounted {
  fs::path point;
  // Set only after a mount succeeded, so the destructor never unmounts a folder where nothing was
  // mounted. Declare a Mounted after the scratch folder and the device it uses: destruction runs
  // in reverse, and the volume has to go before either of them.
  bool mounted = false;
  Mounted(fs::path folder) : point(std::move(folder)) { fs::create_directories(point); }
  ~Mounted() {
    // A lazy unmount detaches the folder even if something still holds the volume open, so cleanup
    // does not stop at a busy mount.
    if (mounted) ::umount2(point.c_str(), MNT_DETACH);
  }
  bool mount(const std::string& device, const char* type, unsigned long flags = 0, const char* options = nullptr) {
    mounted = ::mount(device.c_str(), point.c_str(), type, flags, options) == 0;
    return mounted;
  }
  // For file systems mounted by a helper program instead of the mount system call, as FUSE needs.
  // The flag follows the helper's result, so the same destructor cleans up.
  bool mountWith(const std::vector<std::string>& command) {
    mounted = run_tool(command).has_value();
    return mounted;
  }
};

// A device-mapper mapping of the test's own, removed at the end.
struct Mapping {
  // Empty means there is nothing to remove; the test clears it when creating the mapping failed.
  std::string name;
  ~Mapping() {
    // Something may briefly hold the device open just after its volume was unmounted, and --retry
    // keeps trying for a while instead of failing at once.
    if (!name.empty()) run_tool({"dmsetup", "remove", "--retry", name});
  }
};

std::string image(const ScratchDir& dir, const std::string& name, off_t bytes) {
  const std::string path = dir.file(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_GE(fd, 0);
  // Extending an empty file this way leaves it sparse, so an image takes up disk space only as it
  // is written to.
  EXPECT_EQ(::ftruncate(fd, bytes), 0);
  ::close(fd);
  return path;
}

std::optional<LoopDevice> ext4Loop(const ScratchDir& dir, const std::string& name, off_t bytes, std::string& why) {
  const std::string path = image(dir, name, bytes);
  if (!run_tool({"mkfs.ext4", "-q", "-F", path})) {
    why = "mkfs.ext4 failed";
    return std::nullopt;
  }
  return LoopDevice::attach(path, why, true);
}

class StorageDevices : public ::testing::Test {
 protected:
  // A skip raised here also keeps the test body from running, so the tests can assume root and
  // these four tools. The exFAT tools are checked in their own test, since the others do without
  // them.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "loop devices and mounts need root";
    for (const char* tool : {"losetup", "mkfs.ext4", "dmsetup", "sfdisk"})
      if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
  }
};

TEST_F(StorageDevices, NameTheDisksBehindRealVolumes) {
  ScratchDir dir;
  std::string why;
  auto ext4 = ext4Loop(dir, "ext4.img", 8 << 20, why);
  if (!ext4) GTEST_SKIP() << why;
  Mounted plain(dir.path() / "ext4");
  ASSERT_TRUE(plain.mount(ext4->path(), "ext4"));
  auto disks = backingDisks(plain.point);
  ASSERT_TRUE(disks.ok()) << disks.error().description().toStdString();
  // Checks membership, not equality, so the test still passes if the set also names other disks.
  EXPECT_TRUE(disks->count(kernelName(ext4->path()))) << "a loop device is a disk of its own";
  EXPECT_FALSE(volumeIsReadOnly(plain.point));
  // A remount ignores the source and type, hence the nulls. The same mount turns read-only in
  // place, so `plain` still unmounts it at the end.
  ASSERT_EQ(::mount(nullptr, plain.point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  // The pair shows why the ancestor must be found first: on this read-only volume the missing
  // folder itself reads as writable, and only its nearest existing parent gives the true answer.
  EXPECT_FALSE(volumeIsReadOnly(plain.point / "not" / "yet")) << "what cannot be read counts as writable";
  EXPECT_TRUE(volumeIsReadOnly(existingStorageAncestor(plain.point / "not" / "yet")));

  // The second volume of a partitioned disk names that disk.
  auto partitioned = helper_test::PartitionedLoop::make(why, true);
  if (!partitioned) GTEST_SKIP() << why;
  Mounted partition(dir.path() / "partition");
  ASSERT_EQ(partitioned->mountPartition(partition.point.string(), true), 0);
  // The helper made this mount without going through Mounted::mount, so the flag is set by hand or
  // the destructor would leave the partition mounted.
  partition.mounted = true;
  auto onPartition = backingDisks(partition.point);
  ASSERT_TRUE(onPartition.ok()) << onPartition.error().description().toStdString();
  EXPECT_TRUE(onPartition->count(partitioned->disk()));

  // A memory file system: never a destination, the staging folder with no disks.
  Mounted memory(dir.path() / "memory");
  ASSERT_TRUE(memory.mount("tmpfs", "tmpfs", 0, "size=1m"));
  auto refused = backingDisks(memory.point);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().description(), "De doelschijf kon niet veilig worden vastgesteld.");
  auto staging = backingDisks(memory.point, MemoryVolume::accepted);
  ASSERT_TRUE(staging.ok());
  EXPECT_TRUE(staging->empty());

}

TEST_F(StorageDevices, DeviceMapperSpanningTwoLoopDevicesNamesBoth) {
  ScratchDir dir;
  std::string why;
  auto first = LoopDevice::attach(image(dir, "a.img", 8 << 20), why, true);
  auto second = LoopDevice::attach(image(dir, "b.img", 8 << 20), why, true);
  if (!first || !second) GTEST_SKIP() << why;
  // Declared after the loop devices and before the mount, so teardown unmounts the volume, removes
  // the mapping and then releases the loops; in another order each layer would still be in use by
  // the one above. The process id keeps simultaneous runs from claiming the same name.
  Mapping mapping{"dovrin-i125-" + std::to_string(::getpid())};
  // Device mapper counts in 512-byte sectors, and 8 MiB is 16,384 of them. Sectors 0 to 16,383
  // land on the first device and 16,384 to 32,767 on the second, giving one 16 MiB disk that lies
  // on both.
  const std::string table = "0 16384 linear " + first->path() + " 0\n16384 16384 linear " + second->path() + " 0\n";
  const std::string tableFile = dir.write("table", table);
  if (!run_tool({"dmsetup", "create", mapping.name, tableFile})) {
    mapping.name.clear();
    GTEST_SKIP() << "device mapper is not available in this kernel (dmsetup create failed)";
  }
  const std::string mapped = "/dev/mapper/" + mapping.name;
  ASSERT_TRUE(run_tool({"mkfs.ext4", "-q", "-F", mapped}));
  Mounted spanning(dir.path() / "spanning");
  ASSERT_TRUE(spanning.mount(mapped, "ext4"));
  auto both = backingDisks(spanning.point);
  ASSERT_TRUE(both.ok()) << both.error().description().toStdString();
  // Both names are required: if one were missing, a restore could take a volume that partly lies
  // on the source for a separate disk.
  EXPECT_TRUE(both->count(kernelName(first->path())) && both->count(kernelName(second->path())));
}

TEST_F(StorageDevices, FreeSpaceOfAFilledVolume) {
  ScratchDir dir;
  std::string why;
  auto small = ext4Loop(dir, "small.img", 16 << 20, why);
  if (!small) GTEST_SKIP() << why;
  Mounted volume(dir.path() / "small");
  ASSERT_TRUE(volume.mount(small->path(), "ext4"));
  auto before = freeSpace(volume.point);
  ASSERT_TRUE(before.ok());
  // The file system's own structures and reserved blocks take part of the 16 MiB image, so the
  // test checks a range instead of a figure that could vary with the mkfs defaults.
  EXPECT_GT(*before, uint64_t(8) << 20);
  EXPECT_LT(*before, uint64_t(16) << 20);
  const std::string filler = (volume.point / "filler").string();
  // Leaves 256 KiB unclaimed. fallocate reserves real blocks without writing data, so the free
  // count drops at once. The subtraction relies on the volume having had more than 256 KiB free,
  // or it would wrap.
  ASSERT_TRUE(run_tool({"fallocate", "-l", std::to_string(*before - (256 << 10)), filler}));
  auto after = freeSpace(volume.point);
  ASSERT_TRUE(after.ok());
  // The limit is twice the 256 KiB left over, which allows for rounding and bookkeeping in the
  // file system.
  EXPECT_LE(*after, uint64_t(512) << 10);
}

TEST_F(StorageDevices, AVerifiedCopyOnExfatTakesThePlaceholderRoad) {
  if (!tool_available("mkfs.exfat") || !tool_available("mount.exfat-fuse"))
    GTEST_SKIP() << "exfatprogs or exfat-fuse is not installed";
  ScratchDir dir;
  std::string why;
  const std::string path = image(dir, "card.img", 16 << 20);
  ASSERT_TRUE(run_tool({"mkfs.exfat", path}));
  auto card = LoopDevice::attach(path, why, true);
  if (!card) GTEST_SKIP() << why;
  Mounted exfat(dir.path() / "exfat");
  if (!exfat.mountWith({"mount.exfat-fuse", card->path(), exfat.point.string()}))
    GTEST_SKIP() << "exfat-fuse could not mount here";
  const std::string source = dir.write("A001.braw", std::string(300'000, 'x'));
  platform::TestFileSystem system;
  auto copied = copyVerifiedCreateNew(source, exfat.point / "A001.braw", std::nullopt, copyFileCreateNew, system);
  ASSERT_TRUE(copied.ok()) << copied.error().description().toStdString();
  // The count shows which road was taken: one ordinary rename means the file was published over
  // its placeholder, and zero would mean the exclusive rename had worked.
  EXPECT_EQ(system.ordinary_renames, 1) << "the exclusive rename was expected to be refused on exFAT";
  // The name is now taken, so the same copy must fail with EEXIST. The fallback road may not
  // overwrite an existing file just because the file system lacks an exclusive rename.
  auto again = copyVerifiedCreateNew(source, exfat.point / "A001.braw", std::nullopt, copyFileCreateNew, system);
  ASSERT_FALSE(again.ok());
  ASSERT_TRUE(again.error().systemError());
  EXPECT_EQ(again.error().systemError()->os_error, EEXIST);
  // Only the published file: no partial file, no placeholder, no hidden name of FUSE's.
  EXPECT_EQ(test_support::list_dir(exfat.point), std::vector<std::string>{"A001.braw"});
  // Read after both attempts, so it also shows that the refused second copy left the published
  // file whole.
  EXPECT_EQ(test_support::read_file((exfat.point / "A001.braw").string()), std::string(300'000, 'x'));
}

}  // namespace storage_devices_cases
}  // namespace
}  // namespace app
