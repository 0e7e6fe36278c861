/*
 * Decides which strings may stand for a kernel disk name and relates names to device paths and to
 * the whole disk that holds them. The character check comes first in every function that takes a
 * name or path from outside and returns a checked answer, so what is joined to a sysfs path is a
 * single component. The sysfs lookups then tell whole disks from partitions by the "partition"
 * entry in a device's folder.
 */
#include "platform/disk_name.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// Requiring a letter or digit first rules out "." and "..", and a slash is refused anywhere, so an
// accepted name cannot lead out of the folder it is joined to.
bool is_disk_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxDiskNameBytes) return false;
  if (!is_ascii_alnum(name.front())) return false;
  for (char c : name) {
    if (!is_ascii_alnum(c) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

std::string disk_device_path(std::string_view name) { return "/dev/" + std::string(name); }

std::optional<std::string> disk_name_from_device_path(std::string_view path) {
  constexpr std::string_view prefix = "/dev/";
  // substr shortens itself to what is there, so a path shorter than the prefix compares unequal
  // and does not throw. "/dev/sdb1" gives "sdb1", while "/dev/mapper/x" is refused for its second
  // slash.
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view name = path.substr(prefix.size());
  if (!is_disk_name(name)) return std::nullopt;
  return std::string(name);
}

common::Status check_whole_disk_name(std::string_view name, const std::filesystem::path& sys_root) {
  if (!is_disk_name(name)) {
    return common::Error("not a kernel disk name: \"" + std::string(name) + "\"",
                         common::ErrorKind::invalid_input);
  }
  const std::filesystem::path folder = sys_root / "block" / std::string(name);
  struct stat st {};
  // stat follows the /sys/block/<name> link to the device's own folder.
  if (::stat(folder.c_str(), &st) != 0) {
    return common::Error::from_errno(errno, "no whole disk named " + std::string(name));
  }
  if (!S_ISDIR(st.st_mode)) {
    return common::Error("no whole disk named " + std::string(name), common::ErrorKind::not_found);
  }
  struct stat part {};
  if (::stat((folder / "partition").c_str(), &part) == 0) {
    return common::Error(std::string(name) + " is a partition, not a whole disk",
                         common::ErrorKind::invalid_input);
  }
  return common::ok();
}

common::Result<std::string> whole_disk_of(std::string_view name, const std::filesystem::path& sys_root) {
  if (!is_disk_name(name)) {
    return common::Error("not a kernel disk name: \"" + std::string(name) + "\"",
                         common::ErrorKind::invalid_input);
  }
  const std::filesystem::path link = sys_root / "class" / "block" / std::string(name);
  struct stat st {};
  if (::stat(link.c_str(), &st) != 0) {
    return common::Error::from_errno(errno, "no block device named " + std::string(name));
  }
  if (!S_ISDIR(st.st_mode)) {
    return common::Error("no block device named " + std::string(name), common::ErrorKind::not_found);
  }
  struct stat part {};
  if (::stat((link / "partition").c_str(), &part) != 0) {
    // No "partition" entry means the name should be a whole disk itself; it must still be found in
    // the block folder to be returned.
    TRY_CTX(check_whole_disk_name(name, sys_root), "finding the whole disk of " + std::string(name));
    return std::string(name);
  }
  // A partition's folder sits inside its disk's folder in /sys/devices.
  std::error_code ec;
  // The link has to be resolved first, since its own parent is just the class folder. A link sdb1
  // resolving to a path ending in "block/sdb/sdb1" gives the parent "sdb".
  const std::filesystem::path folder = std::filesystem::canonical(link, ec);
  if (ec) {
    return common::Error::from_errno(ec.value(), "resolving the block device " + std::string(name));
  }
  const std::string parent = folder.parent_path().filename().string();
  // The parent is only a folder name until this check confirms it as a whole disk.
  TRY_CTX(check_whole_disk_name(parent, sys_root), "finding the whole disk of " + std::string(name));
  return parent;
}

}  // namespace platform
