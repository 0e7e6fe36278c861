// A loop device that the whole system takes for an external USB disk, inside a mount namespace
// of the caller's own: a small stand-in for the parts of sysfs that disk discovery reads
// (/sys/block, /sys/class/block, /sys/dev/block), a udev database record marked as a USB disk,
// and a /dev of the namespace holding the disk's node (and FUSE's). The node is the loop
// device's own (same device number), so every byte read through it is the loop device's; the
// disk's live attributes (size, ro, removable, dev, diskseq, queue, holders, loop) are the loop
// device's own sysfs files bound in place (regular files, as sysfs shows them), so a read-only
// flag set through the node shows at once.
//
// Only for tests that have entered a mount namespace of their own (unshare(CLONE_NEWNS) with
// the mounts made private) and mounted their own /run: the mounts made here cover the
// machine's /sys/block, /sys/class/block, /sys/dev/block and /dev for that namespace only, and
// the udev record is written under /run/udev/data. Needs root. Depends on nothing but the C and
// C++ libraries.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct UsbDiskLook {
  // The name the disk takes: it cannot keep the loop device's own, which names it virtual.
  std::string name = "sdloop";
  std::string vendor = "Reelkeep";
  std::string model = "Test Card";
  std::string serial = "RK0001";
  // Further udev properties of the whole disk ("ID_FS_TYPE", "ID_FS_UUID" of a card formatted
  // without a partition table, ...).
  std::vector<std::pair<std::string, std::string>> properties;
  // Whether the disk's folder shows the loop device's "loop" folder (its backing file). A card in
  // a USB reader has none; with it, a volume of the disk counts as standing also on the disk that
  // holds the image, which the namespace's stand-in does not show.
  bool loopAttributes = true;
};

struct UsbDisk {
  std::string name;  // the whole disk's kernel name in the namespace, as /dev/<name>
  std::string path() const { return "/dev/" + name; }
  // The sysfs path discovery resolves it to, under a USB bus.
  std::string treePath;
  std::vector<std::string> partitions;  // their names in the namespace, in partition order
};

// Presents `loopDevice` ("/dev/loop7") as an external USB disk named `look.name` followed by the
// loop device's number; its partitions as "<name>p<n>". Empty `why` on success; otherwise why
// it could not (the namespace is then left as far as it got). Called again in the same namespace
// (with another loop device, and another serial in `look`), it adds that disk to the stand-in
// beside the ones already there, as a card put into a second slot appears; nothing announces it
// (the kernel's events name the loop device, which the stand-in does not show).
UsbDisk presentAsUsbDisk(const std::string& loopDevice, const UsbDiskLook& look, std::string& why);

}  // namespace test_support
