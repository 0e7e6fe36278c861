// The benches' measuring (the steady clock's seconds, best of several runs, medians) and verdict
// lines: each target printed with its limit and "ok" or "MISSED", and once more as one
// machine-readable line that scripts/bench gathers into its table:
//
//   bench-result<TAB>what<TAB>figure<TAB>target<TAB>met|MISSED
//
// Header-only, so that the application's benches, which do not link the engine's bench support,
// print the same lines.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace bench_support {

// The machine-readable line of one target: `figure` and `target` as a reader sees them ("1.23 x",
// "<= 1.1 x"); whether it was met.
inline bool result(const std::string& what, const std::string& figure, const std::string& target, bool met) {
  std::printf("bench-result\t%s\t%s\t%s\t%s\n", what.c_str(), figure.c_str(), target.c_str(), met ? "met" : "MISSED");
  std::fflush(stdout);
  return met;
}

// A number with its unit, as the result lines print it.
inline std::string figure_text(double value, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f%s%s", value, *unit ? " " : "", unit);
  return text;
}

// The result line of a figure that must stay at most `limit`.
inline bool result_at_most(const std::string& what, double value, double limit, const char* unit) {
  return result(what, figure_text(value, unit), "<= " + figure_text(limit, unit), value <= limit);
}

// The result line of a figure that must reach at least `limit`.
inline bool result_at_least(const std::string& what, double value, double limit, const char* unit) {
  return result(what, figure_text(value, unit), ">= " + figure_text(limit, unit), value >= limit);
}

// The result line of a check that has no figure (a count that must agree, a run that must end).
inline bool result_holds(const std::string& what, bool holds) {
  return result(what, holds ? "holds" : "fails", "holds", holds);
}

using Clock = std::chrono::steady_clock;

// The seconds on the steady clock since `start`.
inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline bool check(const char* what, double value, double limit, const char* unit) {
  const bool ok = value <= limit;
  std::printf("%-70s %10.3f %s (limit %.3f) %s\n", what, value, unit, limit, ok ? "ok" : "MISSED");
  return result_at_most(what, value, limit, unit);
}

// A figure against its upper limit as a line only (for the benches that scripts/bench judges by
// their exit status): "what 1.234 s (limit 2.000 s)", with "  MISSED" after it when it is over,
// `what` in a column `width` wide and the bound named `bound`; whether it was met.
inline bool print_at_most(const char* what, double value, double limit, const char* unit, int width = 64,
                          const char* bound = "limit") {
  const bool met = value <= limit;
  std::printf("%-*s %.3f%s (%s %.3f%s)%s\n", width, what, value, unit, bound, limit, unit, met ? "" : "  MISSED");
  return met;
}

// The shortest of `rounds` runs of `work`, in seconds.
inline double best_seconds(int rounds, const std::function<void()>& work) {
  double out = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    work();
    out = std::min(out, seconds_since(start));
  }
  return out;
}

// The shortest of `rounds` runs of `calls` calls of `work` (handed the call's number when it takes
// one), in seconds a call: for work too short to time one call at a time.
template <typename Work>
double best_seconds_per_call(int rounds, int calls, Work&& work) {
  double out = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
      if constexpr (std::is_invocable_v<Work&, int>) {
        work(i);
      } else {
        work();
      }
    }
    out = std::min(out, seconds_since(start));
  }
  return out / calls;
}

// A target given as a ratio of two times measured in the same run.
inline bool check_ratio(const char* what, double measured, double against, double limit) {
  const double ratio = measured / against;
  const bool ok = ratio <= limit;
  std::printf("%-44s %9.4f s against %9.4f s: ratio %6.2f (limit %.1f) %s\n", what, measured, against, ratio, limit,
              ok ? "ok" : "MISSED");
  return result_at_most(what, ratio, limit, "x");
}

}  // namespace bench_support
