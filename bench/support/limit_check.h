// The helper benches' measuring and verdict lines: each target printed with its limit and
// "ok" or "MISSED".
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

// The shortest of `rounds` runs of `work`, in seconds.
inline double best_seconds(int rounds, const std::function<void()>& work) {
  double out = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    out = std::min(out, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return out;
}

// A target given as a ratio of two times measured in the same run.
inline bool check_ratio(const char* what, double measured, double against, double limit) {
  const double ratio = measured / against;
  const bool ok = ratio <= limit;
  std::printf("%-44s %9.4f s against %9.4f s: ratio %6.2f (limit %.1f) %s\n", what, measured, against, ratio, limit,
              ok ? "ok" : "MISSED");
  return ok;
}

}  // namespace bench_support
