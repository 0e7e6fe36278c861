// The one rounding of picture analysis: to the nearest integer, halves away from zero
// (std::llround), refused for values no 64-bit integer holds.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace app {

// None for NaN, the infinities and values outside −2^63 … 2^63 − 1 after rounding.
inline std::optional<int64_t> roundedHalfAway(double value) {
  // 2^63 is exact as a double; every double below it rounds to at most 2^63 − 1024.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(value) || value >= kLimit || value < -kLimit) return std::nullopt;
  return static_cast<int64_t>(std::llround(value));
}

}  // namespace app
