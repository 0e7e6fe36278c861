// Unsigned 64-bit sums and products that stop at 2^64 - 1 instead of wrapping: byte counts
// taken from the file system are added up without trusting them to stay small.
#pragma once

#include <cstdint>
#include <limits>

namespace helper {

inline uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<uint64_t>::max();
  return sum;
}

inline uint64_t saturatingMul(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<uint64_t>::max();
  return product;
}

}  // namespace helper
