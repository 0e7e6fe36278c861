// The mount table of the process's namespace, and unmounting one of its entries without ever
// handing a path to a tool: the mount point is opened without following a link, proved to be
// that very mount's root (mount id and device number) through a descriptor of the folder above
// it, and unmounted through that descriptor.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/disk_tool.h"

namespace platform {

using linux_disk::Mount;

class MountTable {
 public:
  virtual ~MountTable() = default;
  // Every mount now, in the table's order (a mount stacked on another comes after it).
  virtual common::Result<std::vector<Mount>> list() const = 0;
  // Unmounts exactly `mount`; fails when what sits at its mount point now is another mount.
  virtual common::Status unmount(const Mount& mount) = 0;
  // Makes exactly `mount` read-only, or writable again, in place: its file system and the mount
  // itself. A file system with files open for writing refuses read-only (EBUSY); one on a
  // device the kernel holds read-only refuses writable.
  virtual common::Status remount(const Mount& mount, bool readOnly) = 0;
};

// /proc/self/mountinfo, and umount2 of /proc/self/fd/<folder>/<name> where <folder> is an
// O_PATH descriptor of the mount point's folder opened without following links. A remount
// opens the mount point itself O_PATH without following links, proves it is the root of that
// mount, and reconfigures through that descriptor (fspick/fsconfig, mount_setattr).
class LinuxMountTable final : public MountTable {
 public:
  explicit LinuxMountTable(std::filesystem::path mountinfo = "/proc/self/mountinfo")
      : mountinfo_(std::move(mountinfo)) {}
  common::Result<std::vector<Mount>> list() const override;
  common::Status unmount(const Mount& mount) override;
  common::Status remount(const Mount& mount, bool readOnly) override;

 private:
  std::filesystem::path mountinfo_;
};

// A table kept in memory: unmount removes the entry unless its mount point is in `busy`.
class TestMountTable final : public MountTable {
 public:
  std::vector<Mount> mounts;
  std::set<std::string> busy;               // mount points whose unmount fails with EBUSY
  std::vector<std::string> unmounted;       // mount points, in the order unmounted
  // Mount points whose read-only remount fails with EBUSY (files open for writing), and
  // whose writable remount fails with EACCES (a read-only device).
  std::set<std::string> writersOpen;
  std::set<std::string> deviceReadOnly;
  std::vector<std::string> remounts;        // "point=ro" / "point=rw", in order
  common::Result<std::vector<Mount>> list() const override { return mounts; }
  common::Status unmount(const Mount& mount) override;
  common::Status remount(const Mount& mount, bool readOnly) override;
};

// What the mounts of a whole disk are recognised by: the kernel names and "major:minor"
// numbers of the disk, its partitions and every holder built on any of them (device mapper,
// md), followed through holders of holders (at most 16 deep, each once), from sysfs.
struct DiskDevices {
  std::set<std::string> names;
  std::set<std::string> numbers;
};
common::Result<DiskDevices> devicesOfDisk(std::string_view disk, const std::filesystem::path& sysRoot = "/sys");

// What stands behind a mounted block device, the other way from devicesOfDisk: the whole disks
// its file system's bytes finally lie on. Read from sysfs and the mount table only.
struct BlockBacking {
  std::string device;  // the kernel name of the mounted block device
  // For a stacked device (device mapper or md: "slaves" followed; a loop device: the disks of
  // its backing file's mount, the loop device itself counted too; the members of a btrfs
  // spanning several devices): the whole disks found, every path at most 16 deep, each device
  // once. Empty when the device is not stacked or its stores cannot be listed.
  std::set<std::string> stores;
  bool stacked = false;
  std::string parent_whole_disk;  // a partition's whole disk, else empty
  bool whole = false;             // the device is a whole disk
};

// The mount that holds the file system of device number `number` ("major:minor") at `path`
// (resolved): of the entries with that number, the deepest mount point above `path`, else the
// deepest of them. None when the table has no entry of that number.
std::optional<Mount> mountHolding(const std::vector<Mount>& table, const std::string& number,
                                  const std::filesystem::path& path);

// The kernel name of the block device a mount's file system lies on: by its device number in
// sysfs, else (a file system such as btrfs shows an anonymous number) by its source
// "/dev/<name>" or a link there to one. None for a mount without a block device (a memory,
// network, overlay or device-less FUSE file system).
std::optional<std::string> blockDeviceOfMount(const Mount& mount, const std::filesystem::path& sysRoot = "/sys",
                                              const std::filesystem::path& devRoot = "/dev");

// The stores behind the block device `name`. Fails when sysfs cannot be read on the way or a
// chain of stacked devices is deeper than 16.
common::Result<BlockBacking> backingOfDevice(std::string_view name, const std::vector<Mount>& table,
                                             const std::filesystem::path& sysRoot = "/sys",
                                             const std::filesystem::path& devRoot = "/dev");

// The mounts whose device number, or source "/dev/<name>", is one of `devices` (a file system
// such as btrfs shows an anonymous number, so the source is looked at too).
std::vector<Mount> mountsOf(const std::vector<Mount>& table, const DiskDevices& devices);

}  // namespace platform
