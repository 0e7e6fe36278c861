// The two-operation reading interface that generic readers take, so that they read a whole
// source or a bounded view of one in the same way.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "common/result.h"

namespace platform {

class ReadAt {
 public:
  virtual ~ReadAt() = default;
  // Fills the whole of `buffer` from byte `offset`, or fails; never returns fewer bytes.
  virtual common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const = 0;
  // Length in bytes of the readable range.
  virtual uint64_t len() const = 0;
};

// A source over bytes in memory (a frame read into a buffer). The bytes belong to the caller,
// who keeps them alive while the source is read.
class SpanSource final : public ReadAt {
 public:
  explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    if (offset > bytes_.size() || buffer.size() > bytes_.size() - offset) {
      return common::Error("read of " + std::to_string(buffer.size()) + " bytes at offset " +
                               std::to_string(offset) + " passes the end of " +
                               std::to_string(bytes_.size()) + " bytes in memory",
                           common::ErrorKind::io);
    }
    if (!buffer.empty()) std::memcpy(buffer.data(), bytes_.data() + offset, buffer.size());
    return common::ok();
  }
  uint64_t len() const override { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace platform
