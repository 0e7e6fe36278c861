/*
 * Reads and sets the kernel's read-only flag on disks and partitions, with a table-backed form for
 * tests. The Linux form finds partitions through sysfs and opens the device node anew for each
 * flag request, closing it when the request ends. setWholeDiskReadOnly works through the interface
 * alone, so it drives either form.
 */
#include "platform/block_device.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/disk_name.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;

common::Result<UniqueFd> openNode(const std::filesystem::path& devRoot, std::string_view name) {
  if (!is_disk_name(name))
    return Error("not a kernel disk name: \"" + std::string(name) + "\"", ErrorKind::invalid_input);
  const std::filesystem::path node = devRoot / std::string(name);
  UniqueFd fd(::open(node.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + node.string());
  struct stat status {};
  // The check looks at the opened descriptor, not the path, so it describes the very file that the
  // ioctl will reach.
  if (::fstat(fd.get(), &status) != 0) return Error::from_errno(errno, "looking at " + node.string());
  if (!S_ISBLK(status.st_mode)) return Error(node.string() + " is not a block device", ErrorKind::invalid_input);
  return fd;
}

}  // namespace

common::Status setWholeDiskReadOnly(BlockDevices& devices, std::string_view disk, bool readOnly) {
  TRY(devices.setReadOnly(disk, readOnly));
  for (const auto& partition : TRY(devices.partitions(disk))) TRY(devices.setReadOnly(partition, readOnly));
  return common::ok();
}

common::Result<std::vector<std::string>> LinuxBlockDevices::partitions(std::string_view disk) const {
  TRY(check_whole_disk_name(disk, sysRoot_));
  const std::filesystem::path folder = sysRoot_ / "block" / std::string(disk);
  std::vector<std::string> names;
  std::error_code ec;
  // Errors from opening or advancing the listing land in ec and end the loop, so the test after it
  // tells a failed listing from a finished one.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    struct stat st {};
    // A partition's folder in sysfs holds a file named "partition"; sda/sda1 has it, while other
    // folders such as sda/queue do not.
    if (is_disk_name(name) && ::stat((it->path() / "partition").c_str(), &st) == 0) names.push_back(name);
  }
  if (ec) return Error::from_errno(ec.value(), "listing " + folder.string());
  // Directory order is unspecified, so sorting makes the result repeatable. It compares text,
  // which puts sda10 before sda2.
  std::sort(names.begin(), names.end());
  return names;
}

common::Result<bool> LinuxBlockDevices::readOnly(std::string_view name) const {
  auto fd = TRY(openNode(devRoot_, name));
  int flag = 0;
  if (::ioctl(fd.get(), BLKROGET, &flag) != 0)
    return Error::from_errno(errno, "reading the read-only flag of " + std::string(name));
  return flag != 0;
}

common::Status LinuxBlockDevices::setReadOnly(std::string_view name, bool readOnly) {
  auto fd = TRY(openNode(devRoot_, name));
  // BLKROSET reads an int through the pointer, so the bool is widened first.
  int flag = readOnly ? 1 : 0;
  if (::ioctl(fd.get(), BLKROSET, &flag) != 0)
    return Error::from_errno(errno, "setting the read-only flag of " + std::string(name));
  return common::ok();
}

common::Result<std::vector<std::string>> TestBlockDevices::partitions(std::string_view disk) const {
  auto it = partitionsOf.find(std::string(disk));
  if (it == partitionsOf.end()) return std::vector<std::string>{};
  return it->second;
}

common::Result<bool> TestBlockDevices::readOnly(std::string_view name) const {
  auto it = flags.find(std::string(name));
  if (it == flags.end()) return Error::from_errno(ENOENT, "opening /dev/" + std::string(name));
  return it->second;
}

common::Status TestBlockDevices::setReadOnly(std::string_view name, bool readOnly) {
  // The call is recorded before the lookup, so attempts on unknown names appear in setCalls too.
  setCalls.push_back(std::string(name) + (readOnly ? "=1" : "=0"));
  auto it = flags.find(std::string(name));
  if (it == flags.end()) return Error::from_errno(ENOENT, "opening /dev/" + std::string(name));
  it->second = readOnly;
  return common::ok();
}

}  // namespace platform
