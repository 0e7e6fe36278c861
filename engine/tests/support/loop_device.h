// A disk image attached to a loop device (read-only unless asked) for the life of the object, so that the
// built program can be run on a real block device; detached again at the end (only the device
// this object attached).
#pragma once

#include <optional>
#include <string>

namespace test_support {

class LoopDevice {
 public:
  // Nothing, with the reason in `why`, where no loop device can be had (not root, no
  // losetup, no free device). Attached read-only unless `writable`.
  static std::optional<LoopDevice> attach(const std::string& image, std::string& why, bool writable = false);
  LoopDevice(LoopDevice&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
  LoopDevice& operator=(LoopDevice&&) = delete;
  ~LoopDevice();
  const std::string& path() const { return path_; }

 private:
  LoopDevice() = default;
  std::string path_;
};

}  // namespace test_support
