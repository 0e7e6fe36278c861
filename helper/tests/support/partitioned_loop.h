// A disk image (sparse) with a partition table and one ext4 partition, attached to a loop device
// with its partitions for the life of the object (needs root, losetup, partx, mkfs.ext4).
// The image lies under /var/tmp and goes with the object; so does the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace helper_test {

class PartitionedLoop {
 public:
  // Nothing, with the reason in `why`, where the machine cannot give one. The device is
  // attached read-only unless `writable`; its partition holds `partitionMiB` MiB from 1 MiB on.
  static std::optional<PartitionedLoop> make(std::string& why, bool writable = false, uint32_t partitionMiB = 15);
  PartitionedLoop(PartitionedLoop&& o) noexcept;
  PartitionedLoop& operator=(PartitionedLoop&&) = delete;
  ~PartitionedLoop();

  const std::string& disk() const { return disk_; }  // "loop7"
  std::string path() const { return "/dev/" + disk_; }
  std::string partition() const { return "/dev/" + disk_ + "p1"; }
  const std::string& image() const { return image_; }

  // Detaches the device (deferred by the kernel while it is held open); attach() again.
  void detach();
  bool attach(std::string& why);
  // mount(2) of the partition, read-only unless `writable`, at `folder`: 0 or the errno.
  int mountPartition(const std::string& folder, bool writable = false) const;

 private:
  PartitionedLoop() = default;
  std::string image_;
  std::string disk_;
  bool writable_ = false;
};

}  // namespace helper_test
