// An in-memory source for tests of readers that take a `source::ReadAt`: the bytes are owned
// by the source; reads past the end fail as a file source's would. It remembers the furthest
// byte any read asked for, so that tests can show a reader never looked past a bound, and can
// be told to fail every read that touches a given offset.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

namespace test_support {

class MemorySource : public source::ReadAt {
 public:
  MemorySource() = default;
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    uint64_t end = 0;
    if (__builtin_add_overflow(offset, buffer.size(), &end))
      return common::Error("read offset overflow", common::ErrorKind::overflow);
    ++reads;
    if (end > furthest_end) furthest_end = end;
    if (failing_offset && *failing_offset >= offset && *failing_offset < end)
      return common::Error("injected read failure at 0x" + hex(*failing_offset), common::ErrorKind::io);
    if (end > bytes_.size()) {
      const uint64_t got = offset < bytes_.size() ? bytes_.size() - offset : 0;
      return common::Error("short read (got " + std::to_string(got) + " of " +
                               std::to_string(buffer.size()) + " bytes)",
                           common::ErrorKind::io);
    }
    if (!buffer.empty()) std::memcpy(buffer.data(), bytes_.data() + offset, buffer.size());
    return common::ok();
  }

  uint64_t len() const override { return bytes_.size(); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Any read whose range holds this offset fails.
  std::optional<uint64_t> failing_offset;
  // Reads made so far and the largest exclusive end any read asked for.
  mutable uint64_t reads = 0;
  mutable uint64_t furthest_end = 0;

 private:
  static std::string hex(uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
      out.insert(out.begin(), digits[v & 15]);
      v >>= 4;
    } while (v);
    return out;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace test_support
