/*
 * Answers what a disk or volume is by reading small text files under the sysfs root and the udev
 * data folder, with a second implementation that answers from in-memory maps. A description starts
 * from the kernel name, finds its whole disk, asks the disk tool about that whole disk, then reads
 * the named device's own number and size. The device number in turn leads to the udev record
 * holding the file-system identity. Reads go through one bounded helper that keeps a missing file
 * apart from a failed read, so each caller decides whether absence is an error.
 */
#include "platform/disk_descriptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/block_device.h"
#include "platform/disk_name.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;

// A udev record is a few KiB; sysfs attributes a line.
constexpr size_t kRecordLimitBytes = 1 << 20;

// The file's text, nothing when it does not exist, an error when it is longer than `limit`.
common::Result<std::optional<std::string>> readSmallFile(const std::filesystem::path& path, size_t limit) {
  // With O_NOFOLLOW a symbolic link as the last component fails with ELOOP, which is reported as
  // an error and not as a missing file. Links earlier in the path, such as sysfs's
  // class/block/<name>, are still followed.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
    return Error::from_errno(errno, "reading " + path.string());
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading " + path.string());
    if (n == 0) break;
    // The text never grows past the limit, so this subtraction cannot wrap. A file of exactly the
    // limit passes; one byte more fails, and nothing is returned truncated.
    if (static_cast<size_t>(n) > limit - text.size())
      return Error("reading " + path.string() + ": longer than " + std::to_string(limit) + " bytes",
                   ErrorKind::limit_exceeded);
    text.append(buffer, static_cast<size_t>(n));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return std::optional<std::string>(std::move(text));
}

// Turns a missing file into an ENOENT error, for attributes without which no answer can be given.
// An empty file still succeeds, with an empty string.
common::Result<std::string> requiredAttribute(const std::filesystem::path& path) {
  auto text = TRY(readSmallFile(path, kRecordLimitBytes));
  if (!text) return Error::from_errno(ENOENT, "reading " + path.string());
  return std::move(*text);
}

// Changes ASCII letters only, independent of the locale, so identities compare equal whatever case
// they arrived in.
std::string upperCased(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

common::Result<DiskDescription> LinuxDiskDescriptions::describe(std::string_view name) const {
  DiskDescription d;
  d.name = std::string(name);
  d.wholeDisk = TRY(whole_disk_of(name, paths_.sys_root));
  d.whole = d.wholeDisk == d.name;
  // The tool is asked about the whole disk even when a partition was named, so a partition takes
  // its external flag from the disk that holds it.
  const auto info = TRY(tool_.info(d.wholeDisk));
  d.external = info.internal == false || info.removable_media == true;
  const std::filesystem::path folder = paths_.sys_root / "class" / "block" / d.name;
  const std::string number = TRY(requiredAttribute(folder / "dev"));
  const std::string size = TRY(requiredAttribute(folder / "size"));
  uint64_t sectors = 0;
  for (char c : size) {
    // The checked arithmetic refuses a count beyond 64 bits along with any non-digit. An empty
    // attribute has no digit to refuse and gives 0 sectors.
    if (c < '0' || c > '9' || __builtin_mul_overflow(sectors, 10, &sectors) ||
        __builtin_add_overflow(sectors, static_cast<uint64_t>(c - '0'), &sectors))
      return Error("the size of " + d.name + " is not a number", ErrorKind::invalid_data);
  }
  // sysfs counts 512-byte sectors whatever the device's own sector size.
  if (__builtin_mul_overflow(sectors, 512, &d.sizeBytes)) d.sizeBytes = UINT64_MAX;
  // The record is named after the device number: "8:17" is looked up as "b8:17". A missing record
  // only leaves the identity absent, while one that cannot be read or is too long fails the whole
  // description.
  if (auto record = TRY(readSmallFile(paths_.udev_data / ("b" + number), kRecordLimitBytes))) {
    const auto properties = linux_disk::parse_udev_properties(*record);
    if (auto it = properties.find("ID_FS_UUID"); it != properties.end() && !it->second.empty())
      d.volumeIdentity = upperCased(it->second);
  }
  return d;
}

common::Result<std::vector<std::string>> LinuxDiskDescriptions::volumes(std::string_view wholeDisk) const {
  auto names = TRY(LinuxBlockDevices(paths_.sys_root).partitions(wholeDisk));
  if (names.empty()) names.emplace_back(wholeDisk);
  return names;
}

common::Result<std::vector<std::string>> LinuxDiskDescriptions::wholeDisks() const {
  const std::filesystem::path folder = paths_.sys_root / "block";
  std::vector<std::string> names;
  std::error_code ec;
  // Errors go to ec instead of being thrown. A failure ends the loop and is returned below, so a
  // partly read folder is never passed off as the full list.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (is_disk_name(name)) names.push_back(name);
  }
  if (ec) return Error::from_errno(ec.value(), "listing " + folder.string());
  // Directory order is unspecified, so sorting makes the answer repeatable. The order is bytewise:
  // "sda" precedes "sdb", but "nvme10n1" precedes "nvme2n1".
  std::sort(names.begin(), names.end());
  return names;
}

common::Result<std::string> LinuxDiskDescriptions::medium(std::string_view wholeDisk) const {
  // The name is checked before it becomes part of a path, and a partition is refused here.
  TRY(check_whole_disk_name(wholeDisk, paths_.sys_root));
  const std::filesystem::path folder = paths_.sys_root / "block" / std::string(wholeDisk);
  const std::string number = TRY(requiredAttribute(folder / "dev"));
  // Kernels before 5.15 have no sequence number; the device number alone then answers.
  auto sequence = TRY(readSmallFile(folder / "diskseq", kRecordLimitBytes));
  // Device number "8:16" with sequence "42" gives "8:16/42"; without a sequence the slash stays,
  // giving "8:16/".
  return number + "/" + sequence.value_or("");
}

// For "sdb" with identities "" and "ab-1" this makes sdb, sdb1 without an identity and sdb2 with
// "AB-1". The disk gets 1 MiB and each partition 512 KiB.
void TestDiskDescriptions::addDisk(const std::string& disk, const std::vector<std::string>& identities,
                                   bool external) {
  descriptions[disk] = DiskDescription{disk, disk, true, external, std::nullopt, 1 << 20};
  std::vector<std::string> names;
  for (size_t i = 0; i < identities.size(); ++i) {
    const std::string name = disk + std::to_string(i + 1);
    std::optional<std::string> identity;
    if (!identities[i].empty()) identity = upperCased(identities[i]);
    descriptions[name] = DiskDescription{name, disk, false, external, identity, 1 << 19};
    names.push_back(name);
  }
  // A disk without partitions gets no list, because volumes() reads a missing list as the disk
  // being its own single volume.
  if (!names.empty()) volumesOf[disk] = names;
}

void TestDiskDescriptions::removeDisk(const std::string& disk) {
  // Indexing creates an empty list for an unknown disk, which the next line erases again, so
  // removing such a disk changes nothing here.
  for (const auto& name : volumesOf[disk]) descriptions.erase(name);
  volumesOf.erase(disk);
  descriptions.erase(disk);
}

common::Result<DiskDescription> TestDiskDescriptions::describe(std::string_view name) const {
  auto it = descriptions.find(std::string(name));
  if (it == descriptions.end()) return Error::from_errno(ENOENT, "describing " + std::string(name));
  return it->second;
}

common::Result<std::vector<std::string>> TestDiskDescriptions::volumes(std::string_view wholeDisk) const {
  if (!descriptions.count(std::string(wholeDisk))) return Error::from_errno(ENOENT, "listing " + std::string(wholeDisk));
  auto it = volumesOf.find(std::string(wholeDisk));
  if (it == volumesOf.end()) return std::vector<std::string>{std::string(wholeDisk)};
  return it->second;
}

common::Result<std::vector<std::string>> TestDiskDescriptions::wholeDisks() const {
  std::vector<std::string> names;
  // The map iterates in key order, so the names come out sorted as the sysfs implementation
  // returns them.
  for (const auto& [name, d] : descriptions)
    if (d.whole) names.push_back(name);
  return names;
}

common::Result<std::string> TestDiskDescriptions::medium(std::string_view wholeDisk) const {
  if (!descriptions.count(std::string(wholeDisk))) return Error::from_errno(ENOENT, "reading " + std::string(wholeDisk));
  auto it = media.find(std::string(wholeDisk));
  return it == media.end() ? std::string(wholeDisk) : it->second;
}

}  // namespace platform
