// Helpers the h26x files share and nothing else uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace h26x {

// Writes `in` without emulation prevention bytes to `out`, which holds at least in.size()
// bytes, and returns the count written.
size_t unescape_into(std::span<const uint8_t> in, uint8_t* out);

// A value + b that stops at 2^32 - 1, and the same for a product, as crop sums are taken.
inline uint32_t saturating_add(uint32_t a, uint32_t b) {
  const uint64_t r = uint64_t{a} + b;
  return r > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(r);
}
inline uint32_t saturating_mul(uint32_t a, uint32_t b) {
  const uint64_t r = uint64_t{a} * b;
  return r > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(r);
}
inline uint32_t minus_or_zero(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }

inline uint32_t be16(std::span<const uint8_t> bytes, size_t offset) {
  return (uint32_t{bytes[offset]} << 8) | bytes[offset + 1];
}

}  // namespace h26x
