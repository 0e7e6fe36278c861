// The helper benches' measuring and verdict lines: each target printed with its limit and
// "ok" or "MISSED".
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench_support {

inline double milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline bool check(const char* what, double value, double limit, const char* unit) {
  const bool ok = value <= limit;
  std::printf("%-70s %10.3f %s (limit %.3f) %s\n", what, value, unit, limit, ok ? "ok" : "MISSED");
  return ok;
}

}  // namespace bench_support
