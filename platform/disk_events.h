// Disks that go away, as the kernel announces them: a removed whole disk is reported by its
// kernel name. Events only hasten what callers find anyway by looking at the disk again; none
// may depend on them (an event can be lost when the socket's buffer overflows).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace platform {

class DiskEvents {
 public:
  using Removed = std::function<void(const std::string& wholeDisk)>;
  virtual ~DiskEvents() = default;
  // Starts delivering: `removed` runs on the layer's own thread for every whole disk removed
  // from now on, until the object is destroyed. Once only.
  virtual common::Status start(Removed removed) = 0;
};

// libudev's monitor of block devices of type "disk": the udev daemon's events where one runs
// (/run/udev/control exists), else the kernel's own uevents. One thread polls the monitor and a
// wake-up descriptor; the destructor stops and joins it.
class LinuxDiskEvents final : public DiskEvents {
 public:
  LinuxDiskEvents();
  ~LinuxDiskEvents() override;
  common::Status start(Removed removed) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Events a test sends itself, delivered on the caller's thread.
class TestDiskEvents final : public DiskEvents {
 public:
  common::Status start(Removed removed) override;
  void remove(const std::string& wholeDisk);

 private:
  std::mutex mutex_;
  Removed removed_;
};

}  // namespace platform
