// Disks that come and go, as the kernel announces them: an added or changed whole disk (a card
// put into a reader changes its disk) and a removed one are reported by kernel name. Events only hasten what callers find anyway by looking at the disk again; none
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
  using Added = std::function<void(const std::string& wholeDisk)>;
  virtual ~DiskEvents() = default;
  // Starts delivering: `removed` runs on the layer's own thread for every whole disk removed
  // from now on, and `added` (when given) for every whole disk added or changed, until the
  // object is destroyed. Once only.
  virtual common::Status start(Removed removed, Added added) = 0;
  common::Status start(Removed removed) { return start(std::move(removed), nullptr); }
};

// libudev's monitor of block devices of type "disk": the udev daemon's events where one runs
// (/run/udev/control exists), else the kernel's own uevents. One thread polls the monitor and a
// wake-up descriptor; the destructor stops and joins it.
class LinuxDiskEvents final : public DiskEvents {
 public:
  LinuxDiskEvents();
  ~LinuxDiskEvents() override;
  using DiskEvents::start;
  common::Status start(Removed removed, Added added) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Events a test sends itself, delivered on the caller's thread.
class TestDiskEvents final : public DiskEvents {
 public:
  using DiskEvents::start;
  common::Status start(Removed removed, Added added) override;
  void remove(const std::string& wholeDisk);
  void add(const std::string& wholeDisk);

 private:
  std::mutex mutex_;
  Removed removed_;
  Added added_;
};

}  // namespace platform
