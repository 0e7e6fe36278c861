// The kernel's read-only flag of block devices (BLKROGET / BLKROSET): set on a whole disk, and
// on each of its partitions as the kernel lists them, it makes the block layer refuse every
// write to them, whatever opens them afterwards. Asking or setting the flag opens the device
// node but never reads a byte of media.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace platform {

class BlockDevices {
 public:
  virtual ~BlockDevices() = default;
  // The partitions of the whole disk `disk` (kernel names), in the order sysfs lists them.
  virtual common::Result<std::vector<std::string>> partitions(std::string_view disk) const = 0;
  // The flag of one device (a whole disk or a partition, by kernel name).
  virtual common::Result<bool> readOnly(std::string_view name) const = 0;
  virtual common::Status setReadOnly(std::string_view name, bool readOnly) = 0;
};

// Sets the flag on `disk` and then on every partition it has now; the first failure stops and
// is the error (what was set stays set: read-only is the safe side).
common::Status setWholeDiskReadOnly(BlockDevices& devices, std::string_view disk, bool readOnly);

// Reads /sys for partitions and opens /dev/<name> (O_RDONLY|O_NOFOLLOW|O_CLOEXEC|O_NONBLOCK: a
// link at the node is refused, and an opened device that is not a block device is too) for the
// ioctls. Names must pass is_disk_name.
class LinuxBlockDevices final : public BlockDevices {
 public:
  explicit LinuxBlockDevices(std::filesystem::path sysRoot = "/sys", std::filesystem::path devRoot = "/dev")
      : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)) {}
  common::Result<std::vector<std::string>> partitions(std::string_view disk) const override;
  common::Result<bool> readOnly(std::string_view name) const override;
  common::Status setReadOnly(std::string_view name, bool readOnly) override;

 private:
  std::filesystem::path sysRoot_;
  std::filesystem::path devRoot_;
};

// Flags kept in a table, for the callers' tests. A name without a partition list has none; a
// name missing from `flags` fails as a device that is not attached.
class TestBlockDevices final : public BlockDevices {
 public:
  std::map<std::string, std::vector<std::string>> partitionsOf;
  std::map<std::string, bool> flags;
  std::vector<std::string> setCalls;  // "name=1" / "name=0", in order

  common::Result<std::vector<std::string>> partitions(std::string_view disk) const override;
  common::Result<bool> readOnly(std::string_view name) const override;
  common::Status setReadOnly(std::string_view name, bool readOnly) override;
};

}  // namespace platform
