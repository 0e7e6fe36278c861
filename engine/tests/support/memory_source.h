// A source held in memory, for tests of everything that reads through source::ReadAt.
// It remembers how many reads were made and the furthest byte any read asked for, so that a
// test can show a reader never looked past a bound, and it can be told to fail every read
// that touches a given offset.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/sources/read_at.h"

namespace test_support {

class MemorySource : public source::ReadAt {
 public:
  MemorySource() = default;
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    ++reads;
    bytes_read += buffer.size();
    uint64_t end = 0;
    if (__builtin_add_overflow(offset, buffer.size(), &end)) end = UINT64_MAX;
    if (end > furthest_end) furthest_end = end;
    if (failing_offset && *failing_offset >= offset && *failing_offset < end) {
      return common::Error("injected read failure at offset " + std::to_string(*failing_offset),
                           common::ErrorKind::io);
    }
    if (offset > bytes_.size() || buffer.size() > bytes_.size() - offset) {
      return common::Error("read of " + std::to_string(buffer.size()) + " bytes at offset " +
                               std::to_string(offset) + " is past the end of the source",
                           common::ErrorKind::io);
    }
    if (!buffer.empty()) std::memcpy(buffer.data(), bytes_.data() + offset, buffer.size());
    return common::ok();
  }

  uint64_t len() const override { return bytes_.size(); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Any read whose range holds this offset fails.
  std::optional<uint64_t> failing_offset;
  // Reads made so far, the bytes they asked for, and the largest exclusive end any read asked
  // for.
  mutable uint64_t reads = 0;
  mutable uint64_t bytes_read = 0;
  mutable uint64_t furthest_end = 0;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace test_support
