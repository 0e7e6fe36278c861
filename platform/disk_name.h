// Names of whole disks as the engine and the privileged helper pass them between them.
//
// A disk is named by its kernel name ("sdb", "nvme0n1", "mmcblk0", "loop3"): the name under
// /sys/block, never a path. Its block and raw paths are both "/dev/<name>". Every program
// that turns a name into a path, or a path back into a name, goes through these functions so
// that no name can climb out of /dev or point at a partition.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace platform {

// The kernel keeps disk names in 32 bytes with the terminating zero.
inline constexpr size_t kMaxDiskNameBytes = 31;

// True when `name` has the form of a kernel disk name: 1 to 31 bytes of ASCII letters,
// digits, '-', '_' and '.', starting with a letter or digit. No "/", so no path, no "." or
// "..", no white space or control bytes. Says nothing about whether the disk exists.
bool is_disk_name(std::string_view name);

// "/dev/<name>" for a name that passes `is_disk_name`.
std::string disk_device_path(std::string_view name);

// The name in "/dev/<name>", or nothing when `path` is not exactly that form with a valid
// name (no other folder, no trailing "/", no "//").
std::optional<std::string> disk_name_from_device_path(std::string_view path);

// Checks that `name` is a kernel disk name and names a whole disk now attached: a folder
// /sys/block/<name> (sysfs lists only whole disks there) without a "partition" attribute.
// `sys_root` is "/sys" on a running system and a fixture tree in tests.
common::Status check_whole_disk_name(std::string_view name,
                                     const std::filesystem::path& sys_root = "/sys");

// The whole disk a block device belongs to: for a partition (its folder under
// /sys/class/block has a "partition" attribute) the kernel name of the folder above it, else
// the device itself. Partition names cannot be cut into a disk name by text (nvme0n1p1,
// mmcblk0p1, loop3p1 keep digits on both sides), so the answer comes from the kernel's tree.
// Fails when `name` is no kernel disk name, names no block device now attached, or the
// parent is not itself a whole disk.
common::Result<std::string> whole_disk_of(std::string_view name,
                                          const std::filesystem::path& sys_root = "/sys");

}  // namespace platform
