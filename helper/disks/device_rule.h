// The device rule's program: udev runs it, as root and without a shell, for every block device
// whose file system carries an identity, before the event reaches any automounter. When the
// identity is one the helper protects (the helper's state file lists it), the device's whole
// disk is made read-only, so whatever mounts it next mounts it read-only. The helper keeps the
// state file current on every protection and release.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/block_device.h"

namespace helper {

enum class DeviceRuleOutcome {
  notProtected,  // nothing done: the identity is not listed, or the state cannot be trusted
  madeReadOnly,
  failed,        // listed, but the flag could not be set
  refused,       // a name or an identity that breaks its rule
};

struct DeviceRulePaths {
  std::filesystem::path state = "/run/dovrin/protected-identities";
  std::filesystem::path sysRoot = "/sys";
  uint32_t owner = 0;  // who must own the state file and its folder
};

// `name` is the kernel name of the device (a partition or a whole disk), `identity` its
// file-system identity as udev reports it. The state file must be a regular file of at most
// 1 MiB owned by `paths.owner` in a folder of the same owner, neither writable by group or
// others, reached without a link.
DeviceRuleOutcome applyDeviceRule(std::string_view name, std::string_view identity, const DeviceRulePaths& paths,
                                  platform::BlockDevices& devices);

}  // namespace helper
