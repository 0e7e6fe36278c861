/*
 * Lists, unmounts and remounts the mounts of a namespace, and maps between mounts and block
 * devices in both directions through sysfs. An entry from `list()` may be stale when it is used,
 * so the Linux `unmount` and `remount` compare its mount id and device number with the kernel's
 * present answer first. From a disk to its mounts, `devicesOfDisk` climbs the holders and
 * `mountsOf` filters the table. The other way, `backingOfDevice` runs a `BackingWalk` down slaves,
 * btrfs members and loop files; a loop file leads back through the table to another device, where
 * the walk goes on.
 */
#include "platform/mounts.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/disk_name.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;

// A long table is still a table: 64 MiB is far more than any namespace's mounts.
constexpr std::streamsize kMountinfoLimitBytes = 64 << 20;
// Bounds both directions, with different outcomes: `addDevice` records a device at depth 16 and
// quietly stops there, while `BackingWalk::walk` fails at depth 17.
constexpr int kMaxHolderDepth = 16;

// Gives the first line only, without trailing spaces. An empty attribute is a success with an
// empty string, so callers that need a value must look.
common::Result<std::string> readAttribute(const std::filesystem::path& path) {
  std::ifstream in(path);
  // A stream need not set errno when it fails to open, hence the fallback to ENOENT.
  if (!in) return Error::from_errno(errno ? errno : ENOENT, "reading " + path.string());
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Records one device, then recurses into whatever is built on it. `folder` is where this device's
// own attributes lie; the holders found are looked up again by name.
common::Status addDevice(const std::filesystem::path& folder, const std::string& name, const std::filesystem::path& sysRoot,
                         DiskDevices& out, int depth) {
  // The insert doubles as the visited mark: an md array over two partitions of the same disk is
  // reached twice but read and followed once.
  if (!out.names.insert(name).second) return common::ok();
  out.numbers.insert(TRY(readAttribute(folder / "dev")));
  if (depth >= kMaxHolderDepth) return common::ok();
  std::error_code ec;
  // A `holders` folder that cannot be opened leaves the loop unentered and counts as no holders.
  for (std::filesystem::directory_iterator it(folder / "holders", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string holder = it->path().filename().string();
    if (!is_disk_name(holder)) continue;
    // class/block is flat and lists partitions and stacked devices alike, so a holder's `dev` and
    // `holders` are found there by its name alone.
    TRY(addDevice(sysRoot / "class" / "block" / holder, holder, sysRoot, out, depth + 1));
  }
  return common::ok();
}

}  // namespace

common::Result<std::vector<Mount>> LinuxMountTable::list() const {
  std::ifstream in(mountinfo_, std::ios::binary);
  if (!in) return Error::from_errno(errno ? errno : ENOENT, "reading " + mountinfo_.string());
  // Read as it comes: the table is a few KiB, and the watcher reads it on every change.
  std::string text;
  char buffer[16384];
  // The last, short read sets the fail bit but still delivers bytes, so `gcount` keeps the loop
  // going for it. A table of 20,000 bytes arrives as 16,384 and then 3,616; the next read brings 0
  // and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    // Checked before the append, so `text` never grows past the limit; a table of exactly 64 MiB
    // still passes.
    if (static_cast<std::streamsize>(text.size()) + in.gcount() > kMountinfoLimitBytes)
      return Error("reading " + mountinfo_.string() + ": longer than 64 MiB", ErrorKind::limit_exceeded);
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  return TRY_CTX(linux_disk::parse_mountinfo(text), "reading " + mountinfo_.string());
}

// Splits the mount point into folder and last name, opens the folder, checks what the name leads
// to, and unmounts through the same descriptor. Nothing is changed unless every step before the
// last has succeeded.
common::Status LinuxMountTable::unmount(const Mount& mount) {
  const std::string& point = mount.mount_point;
  // The folder above the mount point is held open, never the mount point itself: a descriptor
  // inside the mount would keep it busy. No link is followed anywhere on the way there.
  const size_t slash = point.rfind('/');
  // "/mnt/usb" gives the name "usb" and the parent "/mnt"; "/data" has its only slash at 0, so its
  // parent is "/".
  const std::string name = slash == std::string::npos ? "" : point.substr(slash + 1);
  // The root itself ends in an empty name and is refused here, as are "." and "..", which would
  // lead to the folder or the one above it instead of an entry in it. A path without a slash stops
  // here too, before `slash` is used to cut the parent.
  if (point.empty() || point[0] != '/' || name.empty() || name == "." || name == "..")
    return Error("cannot unmount " + point + " through its folder", ErrorKind::invalid_input);
  const std::string parent = slash == 0 ? "/" : point.substr(0, slash);
  // Zeroed because openat2 rejects a non-zero `mode` when no file is being created.
  struct open_how how {};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  // Covers each component of the path, where O_NOFOLLOW would guard the last one only.
  how.resolve = RESOLVE_NO_SYMLINKS;
  UniqueFd folder(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, parent.c_str(), &how, sizeof how)));
  if (!folder.valid()) return Error::from_errno(errno, "opening the folder of the mount point " + point);
  struct statx status {};
  // The lookup crosses onto whatever is mounted at `name`, so this describes the root of the
  // topmost mount there and not the folder it covers.
  if (::statx(folder.get(), name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) != 0)
    return Error::from_errno(errno, "looking at the mount point " + point);
  // The kernel may give the id of a mount that is gone to a new one, so the id alone proves too
  // little. The text is in mountinfo's form, for example "8:1".
  const std::string number = std::to_string(status.stx_dev_major) + ":" + std::to_string(status.stx_dev_minor);
  // What the name leads to now must be the root of the very mount the table named: a link put
  // in its place, or another mount stacked on it since, is refused. A mount point in use cannot
  // be renamed or removed, so the name stays this mount's until the unmount below.
  if (!(status.stx_mask & STATX_MNT_ID) || status.stx_mnt_id != mount.mount_id || number != mount.device_number)
    return Error(point + " is no longer the mount " + std::to_string(mount.mount_id), ErrorKind::invalid_data);
  // umount2 takes only a path. The /proc link jumps straight to the open folder, so just the last
  // name is resolved anew; `folder` must stay open until the call returns.
  const std::string through = "/proc/self/fd/" + std::to_string(folder.get()) + "/" + name;
  // Neither force nor lazy detach is asked for: a mount in use fails with EBUSY and stays.
  if (::umount2(through.c_str(), UMOUNT_NOFOLLOW) != 0) return Error::from_errno(errno, "unmounting " + point);
  return common::ok();
}

// Unlike `unmount`, this accepts "/", since the mount point itself is opened and no parent is
// needed.
common::Status LinuxMountTable::remount(const Mount& mount, bool readOnly) {
  const std::string& point = mount.mount_point;
  if (point.empty() || point[0] != '/') return Error("cannot remount " + point, ErrorKind::invalid_input);
  // Held open is the mount point itself, as a path only: it keeps nothing busy, and every call
  // below acts on what the descriptor names, whatever the path names by then.
  struct open_how how {};
  // O_DIRECTORY makes a mount placed on a single file fail at this open.
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  UniqueFd root(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, point.c_str(), &how, sizeof how)));
  if (!root.valid()) return Error::from_errno(errno, "opening the mount point " + point);
  struct statx status {};
  // With AT_EMPTY_PATH the empty name means the descriptor itself, so no path is walked a second
  // time.
  if (::statx(root.get(), "", AT_EMPTY_PATH, STATX_MNT_ID | STATX_INO, &status) != 0)
    return Error::from_errno(errno, "looking at the mount point " + point);
  const std::string number = std::to_string(status.stx_dev_major) + ":" + std::to_string(status.stx_dev_minor);
  // A folder deeper inside the mount would show the same id and number, so the mount-root
  // attribute has to be set as well. The attribute mask tells whether the kernel reports that bit
  // at all; without it, an unset bit would say nothing.
  if (!(status.stx_mask & STATX_MNT_ID) || status.stx_mnt_id != mount.mount_id || number != mount.device_number ||
      !(status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) || !(status.stx_attributes & STATX_ATTR_MOUNT_ROOT))
    return Error(point + " is no longer the root of the mount " + std::to_string(mount.mount_id),
                 ErrorKind::invalid_data);
  // Changes the file system in place: fspick opens a configuration context on the one already
  // mounted. This level is shared, so other mounts of the same file system feel the change too.
  const auto reconfigure = [&](const char* flag) -> common::Status {
    UniqueFd context(::fspick(root.get(), "", FSPICK_EMPTY_PATH | FSPICK_NO_AUTOMOUNT | FSPICK_CLOEXEC));
    if (!context.valid()) return Error::from_errno(errno, "opening the file system at " + point);
    // The first call only notes the flag in the context; the second applies it. If the first
    // fails, the file system is left as it was.
    if (::fsconfig(context.get(), FSCONFIG_SET_FLAG, flag, nullptr, 0) != 0 ||
        ::fsconfig(context.get(), FSCONFIG_CMD_RECONFIGURE, nullptr, nullptr, 0) != 0)
      return Error::from_errno(errno, std::string("remounting ") + point + (readOnly ? " read-only" : " writable"));
    return common::ok();
  };
  // Flags named in neither `attr_set` nor `attr_clr` keep their state, so a mount's nosuid or
  // noexec survives the remount.
  struct mount_attr attributes {};
  if (readOnly) {
    // The file system first: it is what writes to the device.
    TRY(reconfigure("ro"));
    attributes.attr_set = MOUNT_ATTR_RDONLY;
  } else {
    // If the device refuses writing, this fails and the mount keeps its own read-only flag.
    TRY(reconfigure("rw"));
    attributes.attr_clr = MOUNT_ATTR_RDONLY;
  }
  // No recursion is asked for, so mounts below this one are untouched.
  if (::mount_setattr(root.get(), "", AT_EMPTY_PATH, &attributes, sizeof attributes) != 0)
    return Error::from_errno(errno, "setting the read-only flag of the mount at " + point);
  return common::ok();
}

// Finds the entry by id alone; the refusal sets are then checked with the stored entry's mount
// point. A refused call changes and records nothing, and an unknown id is EINVAL.
common::Status TestMountTable::remount(const Mount& mount, bool readOnly) {
  for (auto& m : mounts) {
    if (m.mount_id != mount.mount_id) continue;
    if (readOnly && writersOpen.count(m.mount_point))
      return Error::from_errno(EBUSY, "remounting " + m.mount_point + " read-only");
    if (!readOnly && deviceReadOnly.count(m.mount_point))
      return Error::from_errno(EACCES, "remounting " + m.mount_point + " writable");
    remounts.push_back(m.mount_point + (readOnly ? "=ro" : "=rw"));
    m.read_only = readOnly;
    return common::ok();
  }
  return Error::from_errno(EINVAL, "remounting " + mount.mount_point);
}

common::Status TestMountTable::unmount(const Mount& mount) {
  // Tested before the lookup, so a busy mount point gives EBUSY even for an id the table does not
  // hold.
  if (busy.count(mount.mount_point)) return Error::from_errno(EBUSY, "unmounting " + mount.mount_point);
  for (auto it = mounts.begin(); it != mounts.end(); ++it) {
    if (it->mount_id == mount.mount_id) {
      // Noted before the erase, which invalidates `it`.
      unmounted.push_back(it->mount_point);
      mounts.erase(it);
      return common::ok();
    }
  }
  return Error::from_errno(EINVAL, "unmounting " + mount.mount_point);
}

common::Result<DiskDevices> devicesOfDisk(std::string_view disk, const std::filesystem::path& sysRoot) {
  // The name is joined to paths below, so it is checked before the first use.
  TRY(check_whole_disk_name(disk, sysRoot));
  DiskDevices out;
  const std::filesystem::path folder = sysRoot / "block" / std::string(disk);
  // One `out` serves the disk and its partitions, so a holder spanning several of them is added
  // once.
  TRY_CTX(addDevice(folder, std::string(disk), sysRoot, out, 0), "finding the devices of " + std::string(disk));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    struct stat st {};
    // Folders such as "queue" or "holders" lie beside the partitions; only a partition has a
    // `partition` attribute.
    if (!is_disk_name(name) || ::stat((it->path() / "partition").c_str(), &st) != 0) continue;
    TRY_CTX(addDevice(it->path(), name, sysRoot, out, 0), "finding the devices of " + std::string(disk));
  }
  // A listing that breaks off fails the call, as a missed partition would leave its mounts
  // unrecognised.
  if (ec) return Error::from_errno(ec.value(), "listing " + folder.string());
  return out;
}

std::vector<Mount> mountsOf(const std::vector<Mount>& table, const DiskDevices& devices) {
  std::vector<Mount> found;
  for (const auto& m : table) {
    const auto name = disk_name_from_device_path(m.source);
    // A btrfs shown as 0:45 with the source /dev/sda2 misses by number and is caught by name.
    // Table order is kept, so a stacked mount still follows the one beneath it.
    if (devices.numbers.count(m.device_number) || (name && devices.names.count(*name))) found.push_back(m);
  }
  return found;
}

namespace {

bool isPathPrefix(const std::string& folder, const std::string& path) {
  if (folder == "/") return true;
  // The next character decides: "/mnt/a" is above "/mnt/a/x" and equals itself, but "/mnt/ab" has
  // a 'b' where the slash should be. "/" is answered earlier because it already ends in the slash.
  return path.rfind(folder, 0) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::optional<std::string> nameOfNumber(const std::string& number, const std::filesystem::path& sysRoot) {
  std::error_code ec;
  // The link's last component is the kernel name: 8:1 may point to a path ending in "sda1". Only
  // the text is read; the target is not visited.
  const auto target = std::filesystem::read_symlink(sysRoot / "dev" / "block" / number, ec);
  if (!ec && is_disk_name(target.filename().string())) return target.filename().string();
  // Trees without /sys/dev/block: every block device's "dev" attribute.
  for (std::filesystem::directory_iterator it(sysRoot / "class" / "block", ec), end; !ec && it != end; it.increment(ec)) {
    auto dev = readAttribute(it->path() / "dev");
    // A device whose number cannot be read is passed over, and the search goes on.
    if (dev.ok() && *dev == number) return it->path().filename().string();
  }
  return std::nullopt;
}

std::string numberOf(dev_t device) { return std::to_string(major(device)) + ":" + std::to_string(minor(device)); }

// Holds references, so the table and both paths must outlive it. `visited` lasts through the whole
// recursion, which makes one object good for one question.
struct BackingWalk {
  const std::vector<Mount>& table;
  const std::filesystem::path& sysRoot;
  const std::filesystem::path& devRoot;
  std::set<std::string> visited;

  // A missing folder and an empty one give the same empty list.
  std::vector<std::string> entries(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (is_disk_name(it->path().filename().string())) names.push_back(it->path().filename().string());
    return names;
  }

  // The btrfs members beside `name`, when it belongs to a btrfs of more than one device.
  std::vector<std::string> btrfsMembers(const std::string& name) const {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(sysRoot / "fs" / "btrfs", ec), end; !ec && it != end; it.increment(ec)) {
      std::vector<std::string> members = entries(it->path() / "devices");
      // A btrfs on a single device is passed over, so its device counts as standing alone.
      if (members.size() > 1 && std::find(members.begin(), members.end(), name) != members.end()) return members;
    }
    return {};
  }

  // Adds the whole disks under `name` to `out`; says whether `name` was stacked.
  common::Result<bool> walk(const std::string& name, int depth, std::set<std::string>& out) {
    if (depth > kMaxHolderDepth) return Error("the devices behind " + name + " are stacked more than 16 deep", ErrorKind::limit_exceeded);
    // Stops loops and repeated branches. The result given here is not used: the recursive calls
    // drop theirs, and on the first call nothing has been visited.
    if (!visited.insert(name).second) return true;
    const std::filesystem::path folder = sysRoot / "class" / "block" / name;
    std::vector<std::string> below = entries(folder / "slaves");
    // Slaves take precedence; btrfs membership is asked only for the device the walk started from.
    if (below.empty() && depth == 0) below = btrfsMembers(name);
    if (!below.empty()) {
      for (const std::string& store : below) {
        // A btrfs member list includes `name` itself, which `visited` would turn away, so its disk
        // is added directly. For sda1 beside sdb1, sda goes in here and sdb through the walk.
        if (store == name) out.insert(TRY(whole_disk_of(store, sysRoot)));
        else TRY(walk(store, depth + 1, out));
      }
      return true;
    }
    // A device-mapper or md device that lists no store stands on something it does not show.
    std::error_code ec;
    // Returns stacked without adding a disk, so `stores` can be empty while `stacked` is true.
    if (std::filesystem::exists(folder / "dm", ec) || std::filesystem::exists(folder / "md", ec)) return true;
    // Loop attributes belong to the whole device, so loop0p1 is asked through loop0.
    const std::string whole = TRY(whole_disk_of(name, sysRoot));
    out.insert(whole);
    auto backing = readAttribute(sysRoot / "class" / "block" / whole / "loop" / "backing_file");
    // An ordinary disk has no such attribute: false means the walk ends on real storage.
    if (!backing.ok() || backing->empty()) return false;
    // A loop device stands on the disks of the file system that holds its file.
    std::string file = *backing;
    const std::string deleted = " (deleted)";
    // "/img/a.img (deleted)" has 20 characters and loses the last 10, leaving "/img/a.img".
    if (file.size() > deleted.size() && file.compare(file.size() - deleted.size(), deleted.size(), deleted) == 0)
      file.resize(file.size() - deleted.size());
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return Error::from_errno(errno, "finding the file behind " + whole);
    // The file's device number picks the mounts of its file system; the path then chooses among
    // them.
    const std::string number = numberOf(st.st_dev);
    const std::optional<Mount> mount = mountHolding(table, number, file);
    const std::optional<std::string> device = mount ? blockDeviceOfMount(*mount, sysRoot, devRoot) : std::nullopt;
    // A file on a memory or network file system ends here, since no disk can be named for it.
    if (!device) return Error("the file behind " + whole + " lies on no block device", ErrorKind::not_found);
    TRY(walk(*device, depth + 1, out));
    return true;
  }
};

}  // namespace

std::optional<Mount> mountHolding(const std::vector<Mount>& table, const std::string& number,
                                  const std::filesystem::path& path) {
  const std::string text = path.string();
  std::optional<Mount> above, any;
  for (const Mount& m : table) {
    if (m.device_number != number) continue;
    // On equal length `>=` takes the later entry, the one stacked on top. `any` serves when none
    // of the matching mount points lies above `path`.
    if (!any || m.mount_point.size() >= any->mount_point.size()) any = m;
    if (isPathPrefix(m.mount_point, text) && (!above || m.mount_point.size() >= above->mount_point.size())) above = m;
  }
  return above ? above : any;
}

std::optional<std::string> blockDeviceOfMount(const Mount& mount, const std::filesystem::path& sysRoot,
                                              const std::filesystem::path& devRoot) {
  // Major 0 marks numbers without a block device, so they go straight to the source. A real number
  // that sysfs does not know falls through to it as well.
  if (mount.device_number.rfind("0:", 0) != 0)
    if (auto name = nameOfNumber(mount.device_number, sysRoot)) return name;
  if (auto name = disk_name_from_device_path(mount.source)) {
    std::error_code ec;
    // The source is just text in the table, so the name counts only if sysfs has such a device.
    if (std::filesystem::exists(sysRoot / "class" / "block" / *name, ec)) return name;
  }
  // "/dev/mapper/<name>" and the like: a link to the device itself.
  if (mount.source.rfind("/dev/", 0) == 0) {
    std::error_code ec;
    // Drops "/dev/" and resolves the rest under `devRoot`: "/dev/mapper/vg-root" may lead to
    // "dm-0".
    const auto real = std::filesystem::canonical(devRoot / mount.source.substr(5), ec);
    // Both sides are canonical, and only a target directly in `devRoot` is accepted, since its
    // file name is taken as the kernel name.
    if (!ec && real.parent_path() == std::filesystem::canonical(devRoot, ec) && !ec) {
      const std::string name = real.filename().string();
      if (is_disk_name(name) && std::filesystem::exists(sysRoot / "class" / "block" / name, ec)) return name;
    }
  }
  return std::nullopt;
}

common::Result<BlockBacking> backingOfDevice(std::string_view name, const std::vector<Mount>& table,
                                             const std::filesystem::path& sysRoot,
                                             const std::filesystem::path& devRoot) {
  const std::string device(name);
  if (!is_disk_name(device)) return Error("not a kernel disk name: " + device, ErrorKind::invalid_input);
  BlockBacking out;
  out.device = device;
  BackingWalk walk{table, sysRoot, devRoot, {}};
  out.stacked = TRY_CTX(walk.walk(device, 0, out.stores), "finding the disks behind " + device);
  struct stat st {};
  const bool partition = ::stat((sysRoot / "class" / "block" / device / "partition").c_str(), &st) == 0;
  if (partition) out.parent_whole_disk = TRY(whole_disk_of(device, sysRoot));
  // sysfs lists partitions inside their disk's folder and not at the top of block/.
  out.whole = !partition && std::filesystem::exists(sysRoot / "block" / device);
  // The walk adds a plain device's own disk too. For sda1 it leaves {sda} and returns false, so
  // the set is emptied and sda is given as `parent_whole_disk` alone.
  if (!out.stacked) out.stores.clear();
  return out;
}

}  // namespace platform
