#include "support/usb_disk.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace test_support {

namespace {

namespace fs = std::filesystem;

// Each step says what it did when it fails.
bool failed(std::string& why, const std::string& what) {
  why = what + ": " + std::strerror(errno);
  return false;
}

bool mountTmpfs(const std::string& at, const char* options, std::string& why) {
  if (::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID, options) != 0) return failed(why, "mounting a tmpfs at " + at);
  return true;
}

bool writeText(const std::string& path, const std::string& text, std::string& why) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return failed(why, "writing " + path);
  return true;
}

bool link(const std::string& target, const std::string& at, std::string& why) {
  if (::symlink(target.c_str(), at.c_str()) != 0) return failed(why, "linking " + at + " to " + target);
  return true;
}

bool makeFolders(const std::string& path, std::string& why) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    why = "making " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool makeNode(const std::string& path, mode_t type, dev_t device, mode_t mode, std::string& why) {
  if (::mknod(path.c_str(), type | mode, device) != 0 || ::chmod(path.c_str(), mode) != 0)
    return failed(why, "making the node " + path);
  return true;
}

// Shows each of `names` that the real folder has in `folder`, bound to the real one so that the
// value stays live: attribute files and folders are bind mounts (a reader of sysfs may refuse a
// link where an attribute should be, as a careful one does), links stay links.
bool bindAttributes(const std::string& real, const std::string& folder, const std::vector<std::string>& names,
                    std::string& why) {
  for (const std::string& name : names) {
    const std::string source = real + "/" + name, target = folder + "/" + name;
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      std::error_code ec;
      const auto to = fs::read_symlink(source, ec);
      if (ec) {
        why = "reading the link " + source + ": " + ec.message();
        return false;
      }
      if (!link(to.string(), target, why)) return false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (::mkdir(target.c_str(), 0755) != 0) return failed(why, "making " + target);
    } else if (!writeText(target, "", why)) {
      return false;
    }
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return failed(why, "binding " + source + " at " + target);
  }
  return true;
}

// udev writes a property with characters outside [A-Za-z0-9#+-.:=@_] as \xNN in its *_ENC form.
std::string udevEncoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::strchr("#+-.:=@_", c)) {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

std::string underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

std::string record(const std::vector<std::pair<std::string, std::string>>& properties) {
  std::string out;
  for (const auto& [key, value] : properties) out += "E:" + key + "=" + value + "\n";
  return out;
}

struct RealPartition {
  std::string name;    // "loop7p1"
  std::string number;  // "1"
  dev_t device = 0;
};

// A sysfs "dev" attribute ("7:3") as a device number.
bool deviceNumber(const std::string& file, dev_t& device) {
  std::ifstream in(file);
  unsigned major = 0, minor = 0;
  char colon = 0;
  if (!(in >> major >> colon >> minor) || colon != ':') return false;
  device = ::makedev(major, minor);
  return true;
}

}  // namespace

UsbDisk presentAsUsbDisk(const std::string& loopDevice, const UsbDiskLook& look, std::string& why) {
  why.clear();
  UsbDisk disk;
  const std::string loopName = fs::path(loopDevice).filename().string();
  if (loopName.rfind("loop", 0) != 0 || loopName.size() == 4 ||
      !std::all_of(loopName.begin() + 4, loopName.end(), [](unsigned char c) { return std::isdigit(c); })) {
    why = loopDevice + " is not a loop device";
    return disk;
  }
  const std::string number = loopName.substr(4);
  // The real device is read where no stand-in covers it: loop devices live under the virtual
  // devices, and their numbers come from sysfs, so a second disk can be added to a stand-in that
  // already covers /sys/block and /dev.
  const std::string real = "/sys/devices/virtual/block/" + loopName;
  dev_t whole = 0;
  if (!deviceNumber(real + "/dev", whole)) {
    why = loopDevice + " is not a block device";
    return disk;
  }
  std::error_code ec;
  std::vector<RealPartition> partitions;
  for (const auto& entry : fs::directory_iterator(real, ec)) {
    const std::string name = entry.path().filename().string();
    std::ifstream partitionNumber(entry.path() / "partition");
    std::string value;
    dev_t device = 0;
    if (!(partitionNumber >> value) || !deviceNumber((entry.path() / "dev").string(), device)) continue;
    partitions.push_back({name, value, device});
  }
  std::sort(partitions.begin(), partitions.end(),
            [](const auto& a, const auto& b) { return std::stoul(a.number) < std::stoul(b.number); });
  // The stand-in this namespace has already: this disk joins the ones presented before.
  struct stat standIn {};
  const bool adding = ::lstat("/sys/block/.usb", &standIn) == 0;

  disk.name = look.name + number;
  // A device folder under a USB bus, as a card reader's disk has one: its SCSI host, target
  // and logical unit numbered after the loop device.
  const std::string unit = number + ":0:0:0";
  const std::string tree = ".usb/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host" + number + "/target" +
                           number + ":0:0/" + unit;
  const std::string device = "/sys/block/" + tree;
  const std::string folder = device + "/block/" + disk.name;
  disk.treePath = folder;

  // /dev of the namespace: the disk's node and what programs expect to find there.
  if (!adding) {
    if (!mountTmpfs("/dev", "mode=0755,size=1m", why)) return disk;
    for (const auto& [name, minor] : std::vector<std::pair<const char*, unsigned>>{
             {"null", 3}, {"zero", 5}, {"full", 7}, {"random", 8}, {"urandom", 9}})
      if (!makeNode(std::string("/dev/") + name, S_IFCHR, ::makedev(1, minor), 0666, why)) return disk;
    // FUSE's device, so that a volume of a presented disk can be mounted through FUSE.
    if (!makeNode("/dev/fuse", S_IFCHR, ::makedev(10, 229), 0666, why)) return disk;
    for (const auto& [name, target] : std::vector<std::pair<const char*, const char*>>{
             {"fd", "/proc/self/fd"}, {"stdin", "/proc/self/fd/0"}, {"stdout", "/proc/self/fd/1"},
             {"stderr", "/proc/self/fd/2"}})
      if (!link(target, std::string("/dev/") + name, why)) return disk;
    if (::mkdir("/dev/shm", 01777) != 0 || ::chmod("/dev/shm", 01777) != 0) {
      failed(why, "making /dev/shm");
      return disk;
    }
  }
  if (!makeNode(disk.path(), S_IFBLK, whole, 0660, why)) return disk;
  for (const auto& p : partitions)
    if (!makeNode("/dev/" + disk.name + "p" + p.number, S_IFBLK, p.device, 0660, why)) return disk;

  // /sys/block: the disk (beside those presented before it), linked to its folder in the device
  // tree kept there.
  if ((!adding && !mountTmpfs("/sys/block", "mode=0755,size=1m", why)) || !makeFolders(folder, why)) return disk;
  if (!writeText(device + "/vendor", look.vendor + "\n", why) || !writeText(device + "/model", look.model + "\n", why) ||
      !writeText(device + "/type", "0\n", why))
    return disk;
  std::vector<std::string> attributes = {"dev", "size", "ro", "removable", "diskseq", "hidden", "capability", "stat",
                                         "inflight", "alignment_offset", "discard_alignment", "ext_range", "range",
                                         "queue", "holders", "slaves"};
  if (look.loopAttributes) attributes.push_back("loop");
  if (!link("../../../" + unit, folder + "/device", why) || !bindAttributes(real, folder, attributes, why) ||
      !link(tree + "/block/" + disk.name, "/sys/block/" + disk.name, why))
    return disk;
  for (const auto& p : partitions) {
    const std::string name = disk.name + "p" + p.number;
    if (!makeFolders(folder + "/" + name, why) ||
        !bindAttributes(real + "/" + p.name, folder + "/" + name,
                        {"dev", "size", "ro", "partition", "start", "stat", "inflight", "alignment_offset",
                         "discard_alignment", "holders"},
                        why))
      return disk;
    disk.partitions.push_back(name);
  }

  // /sys/class/block: the disk and its partitions.
  if ((!adding && !mountTmpfs("/sys/class/block", "mode=0755,size=1m", why)) ||
      !link(folder, "/sys/class/block/" + disk.name, why))
    return disk;
  for (const auto& name : disk.partitions)
    if (!link(folder + "/" + name, "/sys/class/block/" + name, why)) return disk;

  // /sys/dev/block: the device numbers of the disk and its partitions, as the kernel links them.
  const auto numberPath = [](dev_t device) {
    return "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  };
  if ((!adding && !mountTmpfs("/sys/dev/block", "mode=0755,size=1m", why)) || !link(folder, numberPath(whole), why))
    return disk;
  for (size_t i = 0; i < partitions.size(); ++i)
    if (!link(folder + "/" + disk.partitions[i], numberPath(partitions[i].device), why)) return disk;

  // The udev database as udev writes it for a USB disk.
  if (!makeFolders("/run/udev/data", why)) return disk;
  const std::string serial = underscored(look.vendor) + "_" + underscored(look.model) + "_" + look.serial;
  std::vector<std::pair<std::string, std::string>> properties = {
      {"DEVTYPE", "disk"},
      {"ID_BUS", "usb"},
      {"ID_TYPE", "disk"},
      {"ID_USB_DRIVER", "usb-storage"},
      {"ID_VENDOR", underscored(look.vendor)},
      {"ID_VENDOR_ENC", udevEncoded(look.vendor)},
      {"ID_MODEL", underscored(look.model)},
      {"ID_MODEL_ENC", udevEncoded(look.model)},
      {"ID_SERIAL", serial},
      {"ID_SERIAL_SHORT", look.serial},
  };
  properties.insert(properties.end(), look.properties.begin(), look.properties.end());
  auto numberOf = [](dev_t d) { return std::to_string(::major(d)) + ":" + std::to_string(::minor(d)); };
  if (!writeText("/run/udev/data/b" + numberOf(whole), record(properties), why)) return disk;
  for (const auto& p : partitions) {
    const std::vector<std::pair<std::string, std::string>> part = {
        {"DEVTYPE", "partition"}, {"ID_BUS", "usb"}, {"ID_SERIAL", serial}, {"PARTN", p.number}};
    if (!writeText("/run/udev/data/b" + numberOf(p.device), record(part), why)) return disk;
  }
  return disk;
}

}  // namespace test_support
