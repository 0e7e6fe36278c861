// The disk tool: what the system knows about its attached disks, read without opening them.
//
// Two questions, asked separately so that a caller can see a disk change between them: the
// list of the physical whole disks with their partitions (`list_physical`), and the
// information on one whole disk (`info`). Answers come from the kernel's and udev's own
// records; no implementation ever opens a disk device, reads a byte of media, runs a tool
// that probes media, or mounts, unmounts or claims anything.
//
// Every optional member is absent when the system has nothing to say about it; callers
// decide what absence means. Strings are valid UTF-8 (bytes that are not are replaced by
// U+FFFD when read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace platform {

// One volume of a disk's list entry: a partition, or the disk itself when a file system or
// a holder sits directly on the whole disk.
struct ListedVolume {
  std::string device_identifier;  // kernel name of the partition (or of the whole disk)
  std::optional<std::string> volume_name;
  std::optional<std::string> volume_uuid;
  std::optional<std::string> content;
  std::optional<uint64_t> size_bytes;
  // Where the volume, or a device-mapper or md device built on it, is mounted.
  std::optional<std::string> mount_point;
};

// One element of the list: a whole disk with its volumes.
struct ListedDisk {
  std::string device_identifier;  // kernel name of the whole disk
  std::optional<uint64_t> size_bytes;
  std::optional<std::string> content;
  std::vector<ListedVolume> volumes;  // in partition-number order
};

struct DiskList {
  std::vector<std::string> whole_disks;  // kernel names, in the order to examine them
  std::vector<ListedDisk> disks;
};

// The information on one whole disk.
struct DiskInfo {
  std::string device_identifier;
  std::optional<std::string> device_node;
  std::optional<std::string> media_name;
  std::optional<std::string> registry_entry_name;
  std::optional<std::string> bus_protocol;
  std::optional<std::string> device_tree_path;
  std::optional<std::string> content;
  std::optional<std::string> smart_status;
  std::optional<std::string> virtual_or_physical;  // "Physical" or "Virtual"
  std::optional<uint64_t> size_bytes;
  std::optional<uint64_t> logical_block_size_bytes;
  std::optional<bool> solid_state;
  std::optional<bool> whole_disk;
  std::optional<bool> internal;
  std::optional<bool> removable_media;
  std::optional<bool> removable_media_or_external_device;
};

// The service. Implementations are stateless between calls and single-threaded.
class DiskTool {
 public:
  virtual ~DiskTool() = default;
  // The physical whole disks (virtual devices left out) with their volumes.
  virtual common::Result<DiskList> list_physical() const = 0;
  // The information on the whole disk `name` (a kernel name).
  virtual common::Result<DiskInfo> info(std::string_view name) const = 0;
};

// Where the Linux disk tool reads. The defaults are the running system's; tests root every
// path in a fixture tree.
struct LinuxDiskToolPaths {
  std::filesystem::path sys_root = "/sys";
  std::filesystem::path udev_data = "/run/udev/data";
  std::filesystem::path mountinfo = "/proc/self/mountinfo";
};

// The disk tool over sysfs, the udev database and the mount table. How each member is
// filled is written beside the mapping in disk_tool.cpp.
class LinuxDiskTool final : public DiskTool {
 public:
  explicit LinuxDiskTool(LinuxDiskToolPaths paths = {});
  common::Result<DiskList> list_physical() const override;
  common::Result<DiskInfo> info(std::string_view name) const override;

 private:
  LinuxDiskToolPaths paths_;
};

// Answers given in advance, for tests of the callers' rules. A name without an info record
// fails as a disk that vanished would; `list_error` and `info_errors` make a call fail.
class RecordedDiskTool final : public DiskTool {
 public:
  DiskList list;
  std::map<std::string, DiskInfo> infos;
  std::optional<common::Error> list_error;
  std::map<std::string, common::Error> info_errors;
  mutable int list_calls = 0;
  mutable std::vector<std::string> info_calls;  // every name asked about, in order

  common::Result<DiskList> list_physical() const override;
  common::Result<DiskInfo> info(std::string_view name) const override;
};

// Parsing helpers of the Linux disk tool, exposed for their tests.
namespace linux_disk {

struct Mount {
  std::string device_number;  // "major:minor" as the mount table gives it
  std::string mount_point;    // with the table's octal escapes decoded
  std::string source;         // the mount source, such as "/dev/sdb1"
  uint64_t mount_id = 0;      // the table's first field: the kernel's id of this mount
  std::string root;           // the folder of the file system mounted there ("/" for all of it)
  // Writes are refused: the mount's own options or its file system's say "ro".
  bool read_only = false;
  std::string fs_type;        // the file system's type, such as "ext4" or "fuseblk"
};

// Reads /proc/self/mountinfo text; a line that does not have the table's form is refused.
common::Result<std::vector<Mount>> parse_mountinfo(std::string_view text);

// The "E:KEY=VALUE" properties of one udev database record.
std::map<std::string, std::string> parse_udev_properties(std::string_view text);

// Decodes udev's "\xNN" escapes (the *_ENC properties).
std::string decode_udev_escapes(std::string_view text);

// The bus a device is attached through, from the components of its resolved sysfs path:
// "USB", "FireWire", "Secure Digital", "PCI-Express", "SATA", "VirtIO", "Virtual", or
// nothing when the path names none of these.
std::optional<std::string> bus_from_device_path(std::string_view sysfs_path);

// The negotiated speed of the USB link a whole disk is attached through, in bits per second,
// read from sysfs without opening the disk. `name` must be a kernel disk name with a folder
// <sys_root>/block/<name> (partitions have none there). The walk starts at the disk's
// resolved "device" and goes up towards <sys_root>/devices, at most 64 entries; the first USB
// device on the way (a folder holding "busnum", "devnum" and "speed") answers with its
// "speed", which the kernel writes in Mb/s ("1.5", "12", "480", "5000", "10000", "20000").
// A speed that is not a positive decimal number of at most 12 characters, or that cannot be
// read, is no answer at that entry and the walk goes on. Nothing when no entry answers: a
// disk on SATA, NVMe or a PCI card reader, a loop device, a name that is not a whole disk.
std::optional<uint64_t> usb_link_bits_per_second(std::string_view name,
                                                 const std::filesystem::path& sys_root = "/sys");

// A sysfs USB "speed" value in bits per second: "480" gives 480,000,000, "1.5" 1,500,000.
// Nothing unless `text` (white space around it aside) is 1 to 12 characters of digits with at
// most one decimal point between digits, and worth at least one bit per second.
std::optional<uint64_t> parse_usb_speed(std::string_view text);

}  // namespace linux_disk

}  // namespace platform
