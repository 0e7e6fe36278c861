// Unsigned 64-bit sums and products that stop at 2^64 - 1 instead of wrapping: byte counts
// taken from the file system are added up without trusting them to stay small.
#pragma once

#include <cstdint>
#include <limits>

#include "common/bounded.h"

namespace helper {

inline uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return bounded::checked_add(a, b).value_or(std::numeric_limits<uint64_t>::max());
}

inline uint64_t saturatingMul(uint64_t a, uint64_t b) {
  return bounded::checked_mul(a, b).value_or(std::numeric_limits<uint64_t>::max());
}

}  // namespace helper
