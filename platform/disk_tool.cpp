#include "platform/disk_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "common/json.h"
#include "platform/disk_name.h"

// Where each answer comes from on Linux. No source below opens a block device.
//
// List (`list_physical`):
//   whole_disks            the entries of /sys/block (sysfs lists whole disks only), in byte
//                          order of their names, leaving out virtual devices (see
//                          virtual_or_physical), hidden ones (/sys/block/<d>/hidden is 1:
//                          NVMe multipath paths without a /dev node) and names that cannot
//                          be addressed as /dev/<name>
//   disk size_bytes        /sys/block/<d>/size, which counts 512-byte units whatever the
//                          logical block size, times 512
//   disk content           udev ID_PART_TABLE_TYPE ("gpt", "dos"), else udev ID_FS_TYPE
//   volumes                the folders /sys/block/<d>/<p> with a "partition" attribute, in
//                          partition-number order; before them the whole disk itself when
//                          udev finds a file system on it (ID_FS_TYPE) or it is mounted
//                          directly or through a holder
//   volume device_identifier  the partition's kernel name
//   volume volume_name     udev ID_FS_LABEL_ENC decoded, else ID_FS_LABEL
//   volume volume_uuid     udev ID_FS_UUID
//   volume content         udev ID_PART_ENTRY_TYPE (the partition table's type), else
//                          ID_FS_TYPE; the whole disk's own volume: ID_FS_TYPE
//   volume size_bytes      /sys/block/<d>/<p>/size times 512
//   volume mount_point     /proc/self/mountinfo: the first mount whose device number or
//                          source is the volume's; else the first mount of a holder built
//                          on it (/sys/block/.../holders: device mapper, md), followed
//                          through holders of holders
//
// Info (`info`):
//   device_identifier      the name asked about
//   device_node            "/dev/<d>"
//   media_name             sysfs device/vendor and device/model (device/name for SD and MMC
//                          cards), trimmed and joined by a space; else udev ID_VENDOR_ENC and
//                          ID_MODEL_ENC decoded; absent when none is known
//   registry_entry_name    udev ID_SERIAL: the name udev's device registry gives the disk
//                          (vendor, model and serial), stable across ports and reattachment
//   bus_protocol           the resolved sysfs device path (see bus_from_device_path), else
//                          udev ID_BUS
//   device_tree_path       the resolved sysfs path of /sys/block/<d>
//   content                as the list's disk content
//   smart_status           always absent: reading SMART data means opening the device
//   virtual_or_physical    "Virtual" for devices under /sys/devices/virtual, without a
//                          "device" link, or named loop*, dm-*, md*, zram*, nbd*, ram*;
//                          "Physical" otherwise
//   size_bytes             /sys/block/<d>/size times 512
//   logical_block_size_bytes  /sys/block/<d>/queue/logical_block_size
//   solid_state            /sys/block/<d>/queue/rotational: 0 is true, 1 is false
//   whole_disk             /sys/block/<d> has no "partition" attribute
//   internal               false exactly when the disk is attached through USB, FireWire or
//                          an SD card slot (an embedded MMC, device/type "MMC", is internal)
//   removable_media        /sys/block/<d>/removable is 1
//   removable_media_or_external_device  removable_media, or not internal

namespace platform {

namespace {

namespace fs = std::filesystem;
using common::Error;
using common::ErrorKind;
using common::Result;

constexpr size_t kAttributeLimitBytes = 4096;
constexpr size_t kUdevRecordLimitBytes = 1 << 20;
constexpr size_t kMountinfoLimitBytes = 64u << 20;
constexpr int kMaxHolderDepth = 16;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The whole file, or nothing when it does not exist. Refused beyond `limit` bytes.
Result<std::optional<std::string>> read_optional_file(const fs::path& path, size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT || err == ENOTDIR) return std::optional<std::string>();
    return Error::from_errno(err, "opening " + path.string());
  }
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return Error::from_errno(err, "reading " + path.string());
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > limit - out.size()) {
      ::close(fd);
      return Error("reading " + path.string() + ": longer than " + std::to_string(limit) + " bytes",
                   ErrorKind::invalid_data);
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(out));
}

// A sysfs attribute, trimmed, as UTF-8; nothing when the attribute does not exist.
Result<std::optional<std::string>> read_attribute(const fs::path& path) {
  auto raw = TRY(read_optional_file(path, kAttributeLimitBytes));
  if (!raw) return std::optional<std::string>();
  return std::optional<std::string>(json::lossy_utf8(trim(*raw)));
}

Result<std::string> read_required_attribute(const fs::path& path) {
  auto value = TRY(read_attribute(path));
  if (!value) return Error::from_errno(ENOENT, "reading " + path.string());
  return std::move(*value);
}

std::optional<uint64_t> parse_decimal(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (__builtin_mul_overflow(value, 10u, &value)) return std::nullopt;
    if (__builtin_add_overflow(value, static_cast<uint64_t>(c - '0'), &value)) return std::nullopt;
  }
  return value;
}

Result<std::optional<uint64_t>> read_optional_number(const fs::path& path) {
  auto text = TRY(read_attribute(path));
  if (!text) return std::optional<uint64_t>();
  auto value = parse_decimal(*text);
  if (!value) {
    return Error("reading " + path.string() + ": not a decimal number: \"" + *text + "\"",
                 ErrorKind::invalid_data);
  }
  return std::optional<uint64_t>(*value);
}

// The size of a disk or partition in bytes: sysfs counts 512-byte units.
Result<uint64_t> read_size_bytes(const fs::path& folder) {
  auto units = TRY(read_optional_number(folder / "size"));
  if (!units) return Error::from_errno(ENOENT, "reading " + (folder / "size").string());
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(*units, uint64_t{512}, &bytes)) {
    return Error("size of " + folder.string() + " overflows 64 bits", ErrorKind::overflow);
  }
  return bytes;
}

Result<std::vector<std::string>> list_folder(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return names;
    return Error::from_errno(ec.value(), "listing " + folder.string());
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return Error::from_errno(ec.value(), "listing " + folder.string());
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool exists_no_follow(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> non_empty(const std::map<std::string, std::string>& props,
                                     const std::string& key) {
  auto it = props.find(key);
  if (it == props.end() || trim(it->second).empty()) return std::nullopt;
  return json::lossy_utf8(it->second);
}

std::optional<std::string> decoded(const std::map<std::string, std::string>& props,
                                   const std::string& key) {
  auto it = props.find(key);
  if (it == props.end()) return std::nullopt;
  std::string text(trim(json::lossy_utf8(linux_disk::decode_udev_escapes(it->second))));
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> first_of(std::optional<std::string> a, std::optional<std::string> b) {
  return a ? a : b;
}

bool has_virtual_name(std::string_view name) {
  for (std::string_view prefix : {"loop", "dm-", "md", "zram", "nbd", "ram"}) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

// Everything read about one block device (whole disk or partition) for one answer.
struct Device {
  std::string name;
  fs::path folder;              // its sysfs folder
  std::string device_number;    // "major:minor"
  std::map<std::string, std::string> udev;
};

class Reader {
 public:
  explicit Reader(const LinuxDiskToolPaths& paths) : paths_(paths) {}

  fs::path block_folder(std::string_view name) const { return paths_.sys_root / "block" / std::string(name); }

  Result<Device> device(std::string name, fs::path folder) const {
    Device d;
    d.name = std::move(name);
    d.folder = std::move(folder);
    d.device_number = TRY(read_required_attribute(d.folder / "dev"));
    auto record = TRY(read_optional_file(paths_.udev_data / ("b" + d.device_number), kUdevRecordLimitBytes));
    if (record) d.udev = linux_disk::parse_udev_properties(*record);
    return d;
  }

  Result<std::vector<linux_disk::Mount>> mounts() const {
    auto text = TRY(read_optional_file(paths_.mountinfo, kMountinfoLimitBytes));
    if (!text) return Error::from_errno(ENOENT, "reading " + paths_.mountinfo.string());
    return TRY_CTX(linux_disk::parse_mountinfo(*text), "reading " + paths_.mountinfo.string());
  }

  // Where `device`, or a holder built on it, is mounted. Holders are followed by name
  // through /sys/block, at most kMaxHolderDepth deep and each once.
  Result<std::optional<std::string>> mount_point(const Device& device,
                                                 const std::vector<linux_disk::Mount>& mounts) const {
    std::set<std::string> visited{device.name};
    return mount_point_at(device.name, device.device_number, device.folder, mounts, 0, visited);
  }

  // The resolved sysfs path of a whole disk, as "/sys/..." whatever the root.
  Result<std::string> device_tree_path(std::string_view name) const {
    std::error_code ec;
    fs::path resolved = fs::canonical(block_folder(name), ec);
    if (ec) return Error::from_errno(ec.value(), "resolving " + block_folder(name).string());
    fs::path root = fs::canonical(paths_.sys_root, ec);
    if (ec) return Error::from_errno(ec.value(), "resolving " + paths_.sys_root.string());
    fs::path relative = resolved.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return json::lossy_utf8(resolved.string());
    return json::lossy_utf8((fs::path("/sys") / relative).string());
  }

  bool is_virtual(std::string_view name, std::string_view tree_path) const {
    return tree_path.find("/devices/virtual/") != std::string_view::npos ||
           !exists_no_follow(block_folder(name) / "device") || has_virtual_name(name);
  }

 private:
  Result<std::optional<std::string>> mount_point_at(const std::string& name, const std::string& number,
                                                    const fs::path& folder,
                                                    const std::vector<linux_disk::Mount>& mounts,
                                                    int depth, std::set<std::string>& visited) const {
    const std::string node = disk_device_path(name);
    for (const auto& m : mounts) {
      if (m.device_number == number || m.source == node) return std::optional<std::string>(m.mount_point);
    }
    if (depth >= kMaxHolderDepth) return std::optional<std::string>();
    auto holders = TRY(list_folder(folder / "holders"));
    for (const auto& holder : holders) {
      if (!is_disk_name(holder) || !visited.insert(holder).second) continue;
      fs::path holder_folder = block_folder(holder);
      auto holder_number = TRY(read_attribute(holder_folder / "dev"));
      if (!holder_number) continue;  // the holder went away while we looked
      auto found = TRY(mount_point_at(holder, *holder_number, holder_folder, mounts, depth + 1, visited));
      if (found) return found;
    }
    return std::optional<std::string>();
  }

  const LinuxDiskToolPaths& paths_;
};

std::optional<std::string> disk_content(const Device& d) {
  return first_of(non_empty(d.udev, "ID_PART_TABLE_TYPE"), non_empty(d.udev, "ID_FS_TYPE"));
}

std::optional<std::string> volume_name(const Device& d) {
  return first_of(decoded(d.udev, "ID_FS_LABEL_ENC"), non_empty(d.udev, "ID_FS_LABEL"));
}

}  // namespace

LinuxDiskTool::LinuxDiskTool(LinuxDiskToolPaths paths) : paths_(std::move(paths)) {}

Result<DiskList> LinuxDiskTool::list_physical() const {
  Reader reader(paths_);
  const auto mounts = TRY(reader.mounts());
  const auto names = TRY(list_folder(paths_.sys_root / "block"));
  DiskList list;
  for (const auto& name : names) {
    // A kernel name that cannot be written as /dev/<name> ("cciss!c0d0") cannot be handed
    // to the helper by name, so it is not offered at all.
    if (!is_disk_name(name)) continue;
    const std::string tree_path = TRY(reader.device_tree_path(name));
    if (reader.is_virtual(name, tree_path)) continue;
    auto hidden = TRY(read_optional_number(reader.block_folder(name) / "hidden"));
    if (hidden == uint64_t{1}) continue;

    Device disk = TRY(reader.device(name, reader.block_folder(name)));
    ListedDisk listed;
    listed.device_identifier = name;
    listed.size_bytes = TRY(read_size_bytes(disk.folder));
    listed.content = disk_content(disk);

    // A file system (or a holder) on the whole disk is a volume of its own: without it a
    // card formatted without a partition table would look unmounted while mounted.
    auto disk_mount = TRY(reader.mount_point(disk, mounts));
    if (non_empty(disk.udev, "ID_FS_TYPE") || disk_mount) {
      ListedVolume own;
      own.device_identifier = name;
      own.volume_name = volume_name(disk);
      own.volume_uuid = non_empty(disk.udev, "ID_FS_UUID");
      own.content = non_empty(disk.udev, "ID_FS_TYPE");
      own.size_bytes = listed.size_bytes;
      own.mount_point = disk_mount;
      listed.volumes.push_back(std::move(own));
    }

    struct Numbered {
      uint64_t number;
      ListedVolume volume;
    };
    std::vector<Numbered> partitions;
    for (const auto& child : TRY(list_folder(disk.folder))) {
      const fs::path folder = disk.folder / child;
      auto number = TRY(read_optional_number(folder / "partition"));
      if (!number || !is_disk_name(child)) continue;
      Device part = TRY(reader.device(child, folder));
      ListedVolume v;
      v.device_identifier = child;
      v.volume_name = volume_name(part);
      v.volume_uuid = non_empty(part.udev, "ID_FS_UUID");
      v.content = first_of(non_empty(part.udev, "ID_PART_ENTRY_TYPE"), non_empty(part.udev, "ID_FS_TYPE"));
      v.size_bytes = TRY(read_size_bytes(folder));
      v.mount_point = TRY(reader.mount_point(part, mounts));
      partitions.push_back({*number, std::move(v)});
    }
    std::stable_sort(partitions.begin(), partitions.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    for (auto& p : partitions) listed.volumes.push_back(std::move(p.volume));

    list.whole_disks.push_back(name);
    list.disks.push_back(std::move(listed));
  }
  return list;
}

Result<DiskInfo> LinuxDiskTool::info(std::string_view name) const {
  if (!is_disk_name(name)) {
    return Error("not a kernel disk name: \"" + json::lossy_utf8(name) + "\"", ErrorKind::invalid_input);
  }
  Reader reader(paths_);
  const fs::path folder = reader.block_folder(name);
  Device disk = TRY(reader.device(std::string(name), folder));
  const std::string tree_path = TRY(reader.device_tree_path(name));

  DiskInfo info;
  info.device_identifier = std::string(name);
  info.device_node = disk_device_path(name);

  auto vendor = TRY(read_attribute(folder / "device" / "vendor"));
  auto model = TRY(read_attribute(folder / "device" / "model"));
  if (!model || model->empty()) model = TRY(read_attribute(folder / "device" / "name"));
  std::string media;
  for (const auto& part : {vendor, model}) {
    if (!part || part->empty()) continue;
    if (!media.empty()) media += ' ';
    media += *part;
  }
  if (media.empty()) {
    for (const auto& part : {decoded(disk.udev, "ID_VENDOR_ENC"), decoded(disk.udev, "ID_MODEL_ENC")}) {
      if (!part) continue;
      if (!media.empty()) media += ' ';
      media += *part;
    }
  }
  if (!media.empty()) info.media_name = media;
  info.registry_entry_name = non_empty(disk.udev, "ID_SERIAL");

  info.bus_protocol = first_of(linux_disk::bus_from_device_path(tree_path), non_empty(disk.udev, "ID_BUS"));
  info.device_tree_path = tree_path;
  info.content = disk_content(disk);
  const bool is_virtual = reader.is_virtual(name, tree_path);
  info.virtual_or_physical = is_virtual ? "Virtual" : "Physical";
  info.size_bytes = TRY(read_size_bytes(folder));
  info.logical_block_size_bytes = TRY(read_optional_number(folder / "queue" / "logical_block_size"));
  auto rotational = TRY(read_optional_number(folder / "queue" / "rotational"));
  if (rotational && *rotational <= 1) info.solid_state = *rotational == 0;
  info.whole_disk = !exists_no_follow(folder / "partition");

  bool external_bus = false;
  if (info.bus_protocol == "USB" || info.bus_protocol == "FireWire") external_bus = true;
  if (info.bus_protocol == "Secure Digital") {
    // An embedded MMC sits on the same bus as a card slot but is soldered in.
    auto card_type = TRY(read_attribute(folder / "device" / "type"));
    external_bus = !(card_type && *card_type == "MMC");
  }
  auto removable = TRY(read_optional_number(folder / "removable"));
  info.removable_media = removable.has_value() && *removable == 1;
  info.internal = !external_bus;
  info.removable_media_or_external_device = *info.removable_media || external_bus;
  return info;
}

Result<DiskList> RecordedDiskTool::list_physical() const {
  ++list_calls;
  if (list_error) return *list_error;
  return list;
}

Result<DiskInfo> RecordedDiskTool::info(std::string_view name) const {
  info_calls.emplace_back(name);
  if (auto it = info_errors.find(std::string(name)); it != info_errors.end()) return it->second;
  auto it = infos.find(std::string(name));
  if (it == infos.end()) return Error::from_errno(ENOENT, "reading information on " + std::string(name));
  return it->second;
}

namespace linux_disk {

namespace {

// The mount table writes space, tab, line feed and backslash as "\ooo".
std::string decode_octal_escapes(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && field.size() - i > 3 && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::vector<std::string_view> split_spaces(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// Whether the comma-separated option list holds `option` as one whole entry.
bool has_option(std::string_view options, std::string_view option) {
  while (!options.empty()) {
    const size_t comma = options.find(',');
    if (options.substr(0, comma) == option) return true;
    if (comma == std::string_view::npos) break;
    options.remove_prefix(comma + 1);
  }
  return false;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_number_pair(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  return parse_decimal(text.substr(0, colon)) && parse_decimal(text.substr(colon + 1));
}

}  // namespace

Result<std::vector<Mount>> parse_mountinfo(std::string_view text) {
  std::vector<Mount> mounts;
  size_t line_number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (line.empty()) continue;
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    auto fields = split_spaces(line);
    size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    if (fields.size() < 7 || separator + 2 >= fields.size() || !is_number_pair(fields[2]) ||
        fields[4].empty()) {
      return Error("line " + std::to_string(line_number) + " is not a mount table entry",
                   ErrorKind::invalid_data);
    }
    auto id = parse_decimal(fields[0]);
    if (!id) {
      return Error("line " + std::to_string(line_number) + " is not a mount table entry",
                   ErrorKind::invalid_data);
    }
    const bool read_only =
        has_option(fields[5], "ro") || (separator + 3 < fields.size() && has_option(fields[separator + 3], "ro"));
    mounts.push_back({std::string(fields[2]), decode_octal_escapes(fields[4]),
                      decode_octal_escapes(fields[separator + 2]), *id, decode_octal_escapes(fields[3]), read_only,
                      decode_octal_escapes(fields[separator + 1])});
  }
  return mounts;
}

std::map<std::string, std::string> parse_udev_properties(std::string_view text) {
  std::map<std::string, std::string> props;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.substr(0, 2) != "E:") continue;
    line.remove_prefix(2);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    props[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
  return props;
}

std::string decode_udev_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && text.size() - i > 3 && text[i + 1] == 'x') {
      int hi = hex_digit(text[i + 2]);
      int lo = hex_digit(text[i + 3]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 3;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string> bus_from_device_path(std::string_view sysfs_path) {
  std::vector<std::string_view> components;
  size_t start = 0;
  while (start <= sysfs_path.size()) {
    size_t end = sysfs_path.find('/', start);
    if (end == std::string_view::npos) end = sysfs_path.size();
    if (end > start) components.push_back(sysfs_path.substr(start, end - start));
    start = end + 1;
  }
  auto prefix_and_digits = [](std::string_view c, std::string_view prefix) {
    return c.size() > prefix.size() && c.substr(0, prefix.size()) == prefix &&
           std::all_of(c.begin() + prefix.size(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  };
  auto any = [&](auto predicate) { return std::any_of(components.begin(), components.end(), predicate); };

  for (size_t i = 0; i + 1 < components.size(); ++i) {
    if (components[i] == "devices" && components[i + 1] == "virtual") return "Virtual";
  }
  // The attachment decides, not the device behind it: a card reader on USB is USB.
  if (any([&](std::string_view c) { return prefix_and_digits(c, "usb"); })) return "USB";
  if (any([&](std::string_view c) { return prefix_and_digits(c, "fw") || c == "firewire"; })) return "FireWire";
  if (any([&](std::string_view c) { return c == "mmc_host" || prefix_and_digits(c, "mmc"); })) {
    return "Secure Digital";
  }
  if (any([&](std::string_view c) { return c == "nvme" || c.substr(0, 4) == "nvme"; })) return "PCI-Express";
  if (any([&](std::string_view c) { return prefix_and_digits(c, "ata"); })) return "SATA";
  if (any([&](std::string_view c) { return c.substr(0, 6) == "virtio"; })) return "VirtIO";
  return std::nullopt;
}

std::optional<uint64_t> parse_usb_speed(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() > 12) return std::nullopt;
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || (point != std::string_view::npos && !digits(fraction))) return std::nullopt;
  // At most 12 digits of Mb/s: below 10^18 bits per second, well inside 64 bits.
  uint64_t bits = 0;
  for (char c : whole) bits = bits * 10 + static_cast<uint64_t>(c - '0');
  bits *= 1'000'000;
  // Digits below a bit per second are dropped.
  uint64_t scale = 100'000;
  for (size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10) {
    bits += static_cast<uint64_t>(fraction[i] - '0') * scale;
  }
  if (bits == 0) return std::nullopt;
  return bits;
}

std::optional<uint64_t> usb_link_bits_per_second(std::string_view name, const fs::path& sys_root) {
  // A partition or anything that is not a kernel disk name gives nothing before any walk.
  if (!check_whole_disk_name(name, sys_root).ok()) return std::nullopt;
  std::error_code ec;
  const fs::path devices = fs::canonical(sys_root / "devices", ec);
  if (ec) return std::nullopt;
  fs::path entry = fs::canonical(sys_root / "block" / std::string(name) / "device", ec);
  if (ec) return std::nullopt;
  constexpr int kMaxEntries = 64;
  for (int examined = 0; examined < kMaxEntries; ++examined) {
    // Only entries below <sys_root>/devices: the walk never leaves the device tree.
    const auto [end, rest] = std::mismatch(devices.begin(), devices.end(), entry.begin(), entry.end());
    if (end != devices.end() || rest == entry.end()) return std::nullopt;
    if (exists_no_follow(entry / "busnum") && exists_no_follow(entry / "devnum")) {
      auto speed = read_attribute(entry / "speed");
      if (speed.ok() && speed.value()) {
        if (auto bits = parse_usb_speed(*speed.value())) return bits;
      }
    }
    entry = entry.parent_path();
  }
  return std::nullopt;
}

}  // namespace linux_disk

}  // namespace platform
