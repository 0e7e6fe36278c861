// An in-memory source for tests: the bytes of a disk image held in a vector.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

class MemorySource : public source::ReadAt {
 public:
  MemorySource() = default;
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    if (offset > bytes.size() || buffer.size() > bytes.size() - offset) {
      return common::Error("short read at byte " + std::to_string(offset) + " (wanted " +
                               std::to_string(buffer.size()) + " bytes)",
                           common::ErrorKind::io);
    }
    if (!buffer.empty()) std::memcpy(buffer.data(), bytes.data() + offset, buffer.size());
    return common::ok();
  }
  uint64_t len() const override { return bytes.size(); }

  std::vector<uint8_t> bytes;
};
