// Regular files standing in for devices, so that device-only paths (scans, extractions, verified
// reads) run over an image file. A real device passes the same test.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "engine/sources/source.h"

namespace test_support {

class StandInDevice : public source::SourceSystem {
 public:
  bool accepts_as_device(const struct stat&) const override { return true; }
};

// A stand-in device that also records every read reaching it, as (offset, length) in the order
// they arrived, for tests that show which bytes a pass touched.
class RecordingDevice : public StandInDevice {
 public:
  common::Result<size_t> pread(int fd, uint64_t offset, std::span<uint8_t> buffer) const override {
    {
      std::lock_guard<std::mutex> g(lock);
      reads.emplace_back(offset, buffer.size());
    }
    return SourceSystem::pread(fd, offset, buffer);
  }

  mutable std::mutex lock;
  mutable std::vector<std::pair<uint64_t, size_t>> reads;
};

}  // namespace test_support
