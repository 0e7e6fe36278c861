// What the source protection asks about a disk or a volume, by kernel name: its whole disk,
// whether it counts as outside the machine, and the identity of the file system on it. Read
// from sysfs and the udev database; no implementation opens a device.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/disk_tool.h"

namespace platform {

struct DiskDescription {
  std::string name;       // the kernel name asked about
  std::string wholeDisk;  // the whole disk that holds it (the name itself for a whole disk)
  bool whole = false;
  // Removable media, or attached through USB, FireWire or an SD card slot.
  bool external = false;
  // The file-system identifier udev reports (ID_FS_UUID: a UUID, or a FAT/exFAT serial),
  // upper-cased; absent when there is none.
  std::optional<std::string> volumeIdentity;
  uint64_t sizeBytes = 0;  // of the device asked about; 0 for a reader without media
};

class DiskDescriptions {
 public:
  virtual ~DiskDescriptions() = default;
  virtual common::Result<DiskDescription> describe(std::string_view name) const = 0;
  // The volumes of a whole disk: its partitions in the order sysfs lists them, or the disk
  // itself when it has none.
  virtual common::Result<std::vector<std::string>> volumes(std::string_view wholeDisk) const = 0;
  // The whole disks attached now.
  virtual common::Result<std::vector<std::string>> wholeDisks() const = 0;
  // What tells one medium from the next in the same slot: the device number and the kernel's
  // disk sequence number ("8:16/42").
  virtual common::Result<std::string> medium(std::string_view wholeDisk) const = 0;
};

// sysfs under `sysRoot` and the udev database; the external rule is the disk tool's.
class LinuxDiskDescriptions final : public DiskDescriptions {
 public:
  explicit LinuxDiskDescriptions(LinuxDiskToolPaths paths = {}) : paths_(std::move(paths)), tool_(paths_) {}
  common::Result<DiskDescription> describe(std::string_view name) const override;
  common::Result<std::vector<std::string>> volumes(std::string_view wholeDisk) const override;
  common::Result<std::vector<std::string>> wholeDisks() const override;
  common::Result<std::string> medium(std::string_view wholeDisk) const override;

 private:
  LinuxDiskToolPaths paths_;
  LinuxDiskTool tool_;
};

// Answers kept in tables, for tests. A name without a description fails as a device that went
// away; a whole disk without a volume list has itself as its only volume.
class TestDiskDescriptions final : public DiskDescriptions {
 public:
  std::map<std::string, DiskDescription> descriptions;
  std::map<std::string, std::vector<std::string>> volumesOf;
  std::map<std::string, std::string> media;  // whole disk → medium; "name" when missing

  // Adds an external whole disk with one partition per identity ("" for none), named
  // <disk>1, <disk>2, …
  void addDisk(const std::string& disk, const std::vector<std::string>& identities, bool external = true);
  void removeDisk(const std::string& disk);

  common::Result<DiskDescription> describe(std::string_view name) const override;
  common::Result<std::vector<std::string>> volumes(std::string_view wholeDisk) const override;
  common::Result<std::vector<std::string>> wholeDisks() const override;
  common::Result<std::string> medium(std::string_view wholeDisk) const override;
};

}  // namespace platform
