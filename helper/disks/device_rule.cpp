/*
 * Decides whether one block device must become read-only by looking up its file-system identity in
 * a state file. The name and identity are checked first, then the file is read whole and searched
 * line by line. Only a listed identity reaches the device calls, so an unreadable state file
 * changes nothing.
 */
#include "helper/disks/device_rule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "helper-protocol/mount_policy.h"
#include "helper/disks/protected_sources.h"
#include "platform/disk_name.h"
#include "platform/unique_fd.h"

namespace helper {

namespace {

constexpr size_t kStateLimitBytes = 1 << 20;

// Mode 0644 passes; 0664 does not, because the group write bit is set.
bool trusted(const struct stat& status, uint32_t owner) {
  return status.st_uid == owner && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The state's lines, or nothing when the file or its folder cannot be trusted.
std::optional<std::string> readState(const DeviceRulePaths& paths) {
  platform::UniqueFd folder(
      ::open(paths.state.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!folder.valid() || ::fstat(folder.get(), &status) != 0 || !trusted(status, paths.owner)) return std::nullopt;
  // Opened relative to the folder descriptor just checked, so a folder put at the same path
  // afterwards is not used. O_NONBLOCK keeps the open from hanging on a FIFO, which S_ISREG then
  // refuses.
  platform::UniqueFd fd(::openat(folder.get(), paths.state.filename().c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || !trusted(status, paths.owner) ||
      status.st_size < 0 || static_cast<uint64_t>(status.st_size) > kStateLimitBytes)
    return std::nullopt;
  return readWholeFile(fd.get(), kStateLimitBytes);
}

}  // namespace

DeviceRuleOutcome applyDeviceRule(std::string_view name, std::string_view identity, const DeviceRulePaths& paths,
                                  platform::BlockDevices& devices) {
  if (!platform::is_disk_name(name) || !validVolumeIdentity(identity)) return DeviceRuleOutcome::refused;
  const auto state = readState(paths);
  if (!state) return DeviceRuleOutcome::notProtected;
  const std::string wanted = helper_protocol::upperCasedIdentity(identity);
  bool listed = false;
  // Whole lines are compared, so a prefix does not match. In "AB\nCD" the ranges are 0 to 2 and 3
  // to 5, the last one ended by the text's size.
  for (size_t start = 0; start < state->size() && !listed;) {
    size_t end = state->find('\n', start);
    if (end == std::string::npos) end = state->size();
    listed = std::string_view(*state).substr(start, end - start) == wanted;
    start = end + 1;
  }
  if (!listed) return DeviceRuleOutcome::notProtected;
  auto whole = platform::whole_disk_of(name, paths.sysRoot);
  if (!whole.ok()) return DeviceRuleOutcome::failed;
  // The whole disk carries its partitions; the device itself is set too, since a partition
  // announced now may not be listed under its disk yet.
  const bool disk = platform::setWholeDiskReadOnly(devices, whole.value(), true).ok();
  // Both results are computed before either is judged, so a partition is still tried when the disk
  // step fails.
  const bool self = whole.value() == name || devices.setReadOnly(name, true).ok();
  return disk && self ? DeviceRuleOutcome::madeReadOnly : DeviceRuleOutcome::failed;
}

}  // namespace helper
