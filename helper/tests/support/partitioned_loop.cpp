/*
 * Makes a sparse image, writes an MBR into it, formats the partition's stretch in place and
 * attaches the whole to a loop device. The object owns both image and device: make() records each
 * name as soon as it exists, so an early return cleans up through the destructor. The layout is
 * fixed, with the partition starting at 1 MiB, and the table, the file size and the mkfs offset
 * must agree on it.
 */
#include "support/partitioned_loop.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/external_tool.h"

namespace helper_test {

namespace {

// An MBR with one Linux partition from sector 2048, `count` sectors long.
bool writePartitionTable(int fd, uint32_t count) {
  unsigned char sector[512] = {};
  // The first of the four 16-byte partition entries. Only its type, first sector and sector count
  // are filled in; the older cylinder fields stay zero.
  unsigned char* entry = sector + 446;
  entry[4] = 0x83;
  const uint32_t start = 2048;
  for (int i = 0; i < 4; ++i) {
    // Both numbers are stored little-endian whatever the host: 2048 becomes 00 08 00 00.
    entry[8 + i] = static_cast<unsigned char>(start >> (8 * i));
    entry[12 + i] = static_cast<unsigned char>(count >> (8 * i));
  }
  // Without this closing signature the sector is not taken for a partition table.
  sector[510] = 0x55;
  sector[511] = 0xAA;
  return ::pwrite(fd, sector, sizeof sector, 0) == static_cast<ssize_t>(sizeof sector);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<PartitionedLoop> PartitionedLoop::make(std::string& why, bool writable, uint32_t partitionMiB) {
  if (::geteuid() != 0) {
    why = "a loop device needs root";
    return std::nullopt;
  }
  for (const char* tool : {"losetup", "mkfs.ext4", "partx"})
    if (!tool_available(tool)) {
      why = std::string(tool) + " is not installed";
      return std::nullopt;
    }
  PartitionedLoop loop;
  loop.writable_ = writable;
  char pattern[] = "/var/tmp/dovrin-loop-XXXXXX";
  const int fd = ::mkstemp(pattern);
  if (fd < 0) {
    why = "no scratch image under /var/tmp";
    return std::nullopt;
  }
  // Set before anything else can fail, so that the destructor removes the file.
  loop.image_ = pattern;
  // One MiB precedes the partition: 15 MiB gives a 16 MiB file, and 15 * 2048 = 30720 sectors of
  // 512 bytes that end exactly at its end.
  const off_t bytes = (off_t(partitionMiB) + 1) << 20;
  const bool table = ::ftruncate(fd, bytes) == 0 && writePartitionTable(fd, partitionMiB * 2048);
  ::close(fd);
  const std::string size = std::to_string(partitionMiB) + "M";
  // The offset is 2048 * 512 bytes, the partition's start. The explicit size keeps the file system
  // within the partition.
  if (!table || !run_tool({"mkfs.ext4", "-q", "-F", "-E", "offset=1048576", loop.image_, size})) {
    why = "the partitioned image could not be made";
    return std::nullopt;
  }
  if (!loop.attach(why)) return std::nullopt;
  return loop;
}

bool PartitionedLoop::attach(std::string& why) {
  auto out = writable_ ? run_tool({"losetup", "--find", "--show", "--partscan", image_})
                      : run_tool({"losetup", "--find", "--show", "--partscan", "--read-only", image_});
  // At least one character must follow "/dev/", which the substr below cuts off: "/dev/loop7" and
  // a newline become "loop7".
  if (!out || out->size() < 6) {
    why = "losetup could not attach a loop device on this machine";
    return false;
  }
  // Kept before the wait, so a device whose partition never appears is still detached by the
  // destructor.
  disk_ = out->substr(5, out->find('\n') - 5);
  // Without udev the partitions may have to be added by hand.
  for (int i = 0; i < 100 && !exists(partition()); ++i) {
    // The kernel and udev get about 200 ms first; the whole wait lasts about two seconds.
    if (i == 10) run_tool({"partx", "-a", path()});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!exists(partition())) {
    why = "the loop device's partition did not appear";
    return false;
  }
  return true;
}

void PartitionedLoop::detach() {
  if (!disk_.empty()) run_tool({"losetup", "--detach", path()});
}

int PartitionedLoop::mountPartition(const std::string& folder, bool writable) const {
  const unsigned long flags = (writable ? 0 : MS_RDONLY) | MS_NOSUID | MS_NODEV;
  if (::mount(partition().c_str(), folder.c_str(), "ext4", flags, nullptr) != 0) return errno;
  return 0;
}

// The source's names are cleared because its destructor still runs, and would otherwise detach the
// device and delete the image now owned here.
PartitionedLoop::PartitionedLoop(PartitionedLoop&& o) noexcept
    : image_(std::move(o.image_)), disk_(std::move(o.disk_)), writable_(o.writable_) {
  o.image_.clear();
  o.disk_.clear();
}

PartitionedLoop::~PartitionedLoop() {
  detach();
  if (!image_.empty()) ::unlink(image_.c_str());
}

}  // namespace helper_test
