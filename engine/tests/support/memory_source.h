// A source held in memory, for tests of everything that reads through source::ReadAt.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/sources/read_at.h"

namespace test_support {

class MemorySource : public source::ReadAt {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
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

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace test_support
