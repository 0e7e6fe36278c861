// The two-operation reading interface that generic readers take, so that they read a whole
// source or a bounded view of one in the same way.
#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"

namespace source {

class ReadAt {
 public:
  virtual ~ReadAt() = default;
  // Fills the whole of `buffer` from byte `offset`, or fails; never returns fewer bytes.
  virtual common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const = 0;
  // Length in bytes of the readable range.
  virtual uint64_t len() const = 0;
};

}  // namespace source
