// Finding four-byte patterns in the single pass's buffer. The pass searches every byte of a
// device, so the search compares sixteen positions at a time against every pattern at once:
// one walk over the bytes finds both markers, however many hits either has. On x86-64 the
// search uses AVX2 where the processor has it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pattern_search {

// Up to four patterns of four bytes each; a position matches at most one of them when they
// differ.
struct PatternSet {
  std::array<std::array<uint8_t, 4>, 4> patterns{};
  size_t count = 0;
};

inline PatternSet pattern_set(std::span<const std::string_view> patterns) {
  PatternSet set;
  for (std::string_view p : patterns) {
    if (set.count == set.patterns.size() || p.size() != 4) continue;
    for (size_t i = 0; i < 4; ++i) set.patterns[set.count][i] = static_cast<uint8_t>(p[i]);
    ++set.count;
  }
  return set;
}

struct Match {
  size_t position = 0;
  size_t pattern = 0;  // index in the set
};

// The first position at or after `from` where one of the active patterns (bit i of `active`
// for pattern i) begins with all four bytes inside `data`.
std::optional<Match> find_next(std::span<const uint8_t> data, size_t from, const PatternSet& set,
                               uint32_t active);

}  // namespace pattern_search
