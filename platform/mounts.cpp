#include "platform/mounts.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
constexpr int kMaxHolderDepth = 16;

common::Result<std::string> readAttribute(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return Error::from_errno(errno ? errno : ENOENT, "reading " + path.string());
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

common::Status addDevice(const std::filesystem::path& folder, const std::string& name, const std::filesystem::path& sysRoot,
                         DiskDevices& out, int depth) {
  if (!out.names.insert(name).second) return common::ok();
  out.numbers.insert(TRY(readAttribute(folder / "dev")));
  if (depth >= kMaxHolderDepth) return common::ok();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder / "holders", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string holder = it->path().filename().string();
    if (!is_disk_name(holder)) continue;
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
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (static_cast<std::streamsize>(text.size()) + in.gcount() > kMountinfoLimitBytes)
      return Error("reading " + mountinfo_.string() + ": longer than 64 MiB", ErrorKind::limit_exceeded);
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  return TRY_CTX(linux_disk::parse_mountinfo(text), "reading " + mountinfo_.string());
}

common::Status LinuxMountTable::unmount(const Mount& mount) {
  const std::string& point = mount.mount_point;
  // The folder above the mount point is held open, never the mount point itself: a descriptor
  // inside the mount would keep it busy. No link is followed anywhere on the way there.
  const size_t slash = point.rfind('/');
  const std::string name = slash == std::string::npos ? "" : point.substr(slash + 1);
  if (point.empty() || point[0] != '/' || name.empty() || name == "." || name == "..")
    return Error("cannot unmount " + point + " through its folder", ErrorKind::invalid_input);
  const std::string parent = slash == 0 ? "/" : point.substr(0, slash);
  struct open_how how {};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  UniqueFd folder(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, parent.c_str(), &how, sizeof how)));
  if (!folder.valid()) return Error::from_errno(errno, "opening the folder of the mount point " + point);
  struct statx status {};
  if (::statx(folder.get(), name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) != 0)
    return Error::from_errno(errno, "looking at the mount point " + point);
  const std::string number = std::to_string(status.stx_dev_major) + ":" + std::to_string(status.stx_dev_minor);
  // What the name leads to now must be the root of the very mount the table named: a link put
  // in its place, or another mount stacked on it since, is refused. A mount point in use cannot
  // be renamed or removed, so the name stays this mount's until the unmount below.
  if (!(status.stx_mask & STATX_MNT_ID) || status.stx_mnt_id != mount.mount_id || number != mount.device_number)
    return Error(point + " is no longer the mount " + std::to_string(mount.mount_id), ErrorKind::invalid_data);
  const std::string through = "/proc/self/fd/" + std::to_string(folder.get()) + "/" + name;
  if (::umount2(through.c_str(), UMOUNT_NOFOLLOW) != 0) return Error::from_errno(errno, "unmounting " + point);
  return common::ok();
}

common::Status LinuxMountTable::remount(const Mount& mount, bool readOnly) {
  const std::string& point = mount.mount_point;
  if (point.empty() || point[0] != '/') return Error("cannot remount " + point, ErrorKind::invalid_input);
  // Held open is the mount point itself, as a path only: it keeps nothing busy, and every call
  // below acts on what the descriptor names, whatever the path names by then.
  struct open_how how {};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  UniqueFd root(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, point.c_str(), &how, sizeof how)));
  if (!root.valid()) return Error::from_errno(errno, "opening the mount point " + point);
  struct statx status {};
  if (::statx(root.get(), "", AT_EMPTY_PATH, STATX_MNT_ID | STATX_INO, &status) != 0)
    return Error::from_errno(errno, "looking at the mount point " + point);
  const std::string number = std::to_string(status.stx_dev_major) + ":" + std::to_string(status.stx_dev_minor);
  if (!(status.stx_mask & STATX_MNT_ID) || status.stx_mnt_id != mount.mount_id || number != mount.device_number ||
      !(status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) || !(status.stx_attributes & STATX_ATTR_MOUNT_ROOT))
    return Error(point + " is no longer the root of the mount " + std::to_string(mount.mount_id),
                 ErrorKind::invalid_data);
  const auto reconfigure = [&](const char* flag) -> common::Status {
    UniqueFd context(::fspick(root.get(), "", FSPICK_EMPTY_PATH | FSPICK_NO_AUTOMOUNT | FSPICK_CLOEXEC));
    if (!context.valid()) return Error::from_errno(errno, "opening the file system at " + point);
    if (::fsconfig(context.get(), FSCONFIG_SET_FLAG, flag, nullptr, 0) != 0 ||
        ::fsconfig(context.get(), FSCONFIG_CMD_RECONFIGURE, nullptr, nullptr, 0) != 0)
      return Error::from_errno(errno, std::string("remounting ") + point + (readOnly ? " read-only" : " writable"));
    return common::ok();
  };
  struct mount_attr attributes {};
  if (readOnly) {
    // The file system first: it is what writes to the device.
    TRY(reconfigure("ro"));
    attributes.attr_set = MOUNT_ATTR_RDONLY;
  } else {
    TRY(reconfigure("rw"));
    attributes.attr_clr = MOUNT_ATTR_RDONLY;
  }
  if (::mount_setattr(root.get(), "", AT_EMPTY_PATH, &attributes, sizeof attributes) != 0)
    return Error::from_errno(errno, "setting the read-only flag of the mount at " + point);
  return common::ok();
}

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
  if (busy.count(mount.mount_point)) return Error::from_errno(EBUSY, "unmounting " + mount.mount_point);
  for (auto it = mounts.begin(); it != mounts.end(); ++it) {
    if (it->mount_id == mount.mount_id) {
      unmounted.push_back(it->mount_point);
      mounts.erase(it);
      return common::ok();
    }
  }
  return Error::from_errno(EINVAL, "unmounting " + mount.mount_point);
}

common::Result<DiskDevices> devicesOfDisk(std::string_view disk, const std::filesystem::path& sysRoot) {
  TRY(check_whole_disk_name(disk, sysRoot));
  DiskDevices out;
  const std::filesystem::path folder = sysRoot / "block" / std::string(disk);
  TRY_CTX(addDevice(folder, std::string(disk), sysRoot, out, 0), "finding the devices of " + std::string(disk));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    struct stat st {};
    if (!is_disk_name(name) || ::stat((it->path() / "partition").c_str(), &st) != 0) continue;
    TRY_CTX(addDevice(it->path(), name, sysRoot, out, 0), "finding the devices of " + std::string(disk));
  }
  if (ec) return Error::from_errno(ec.value(), "listing " + folder.string());
  return out;
}

std::vector<Mount> mountsOf(const std::vector<Mount>& table, const DiskDevices& devices) {
  std::vector<Mount> found;
  for (const auto& m : table) {
    const auto name = disk_name_from_device_path(m.source);
    if (devices.numbers.count(m.device_number) || (name && devices.names.count(*name))) found.push_back(m);
  }
  return found;
}

}  // namespace platform
