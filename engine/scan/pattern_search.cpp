#include "engine/scan/pattern_search.h"

#include <cstring>

namespace pattern_search {

namespace {

// 32 positions per step; on processors without AVX2 the compiler splits each operation in two.
typedef uint8_t Lanes __attribute__((vector_size(32)));
constexpr size_t kLanes = sizeof(Lanes);

inline std::optional<size_t> matching_pattern(const PatternSet& set, const uint8_t* at,
                                              uint32_t active) {
  for (size_t i = 0; i < set.count; ++i)
    if ((active & (1u << i)) && std::memcmp(at, set.patterns[i].data(), 4) == 0) return i;
  return std::nullopt;
}

// The search itself, compiled into each of the functions below for its instruction set (a
// function may take in one whose instructions are a subset of its own).
[[gnu::always_inline]] inline std::optional<Match> find_next_in(std::span<const uint8_t> data, size_t from,
                                                                const PatternSet& set, uint32_t active) {
  const size_t size = data.size();
  if (active == 0 || size < 4 || from > size - 4) return std::nullopt;
  const uint8_t* bytes = data.data();
  size_t p = from;
  // A step looks at the first two bytes of every pattern at 2 x 32 starting positions, which
  // reads up to p + 64; the rare positions that pass are compared whole.
  constexpr size_t kStep = 2 * kLanes;
  if (size >= kStep + 1) {
    // No helper functions take or return vectors here: this body is compiled once per
    // instruction set, and a helper compiled for another would pass them differently.
    Lanes first[4], second[4];
    size_t count = 0;
    for (size_t i = 0; i < set.count; ++i) {
      if (!(active & (1u << i))) continue;
      std::memset(&first[count], set.patterns[i][0], sizeof(Lanes));
      std::memset(&second[count], set.patterns[i][1], sizeof(Lanes));
      ++count;
    }
    if (count == 0) return std::nullopt;
    for (; p <= size - (kStep + 1); p += kStep) {
      Lanes a0, a1, b0, b1;
      std::memcpy(&a0, bytes + p, sizeof(Lanes));
      std::memcpy(&a1, bytes + p + 1, sizeof(Lanes));
      std::memcpy(&b0, bytes + p + kLanes, sizeof(Lanes));
      std::memcpy(&b1, bytes + p + kLanes + 1, sizeof(Lanes));
      Lanes found = (Lanes)((a0 == first[0]) & (a1 == second[0])) |
                    (Lanes)((b0 == first[0]) & (b1 == second[0]));
      for (size_t w = 1; w < count; ++w) {
        found |= (Lanes)((a0 == first[w]) & (a1 == second[w]));
        found |= (Lanes)((b0 == first[w]) & (b1 == second[w]));
      }
      uint64_t words[kLanes / 8];
      std::memcpy(words, &found, sizeof words);
      uint64_t any = 0;
      for (uint64_t word : words) any |= word;
      if (any == 0) continue;
      for (size_t at = p; at < p + kStep; ++at) {
        if (at + 4 > size) break;
        if (auto which = matching_pattern(set, bytes + at, active)) return Match{at, *which};
      }
    }
  }
  for (; p + 4 <= size; ++p)
    if (auto which = matching_pattern(set, bytes + p, active)) return Match{p, *which};
  return std::nullopt;
}

std::optional<Match> find_next_baseline(std::span<const uint8_t> data, size_t from, const PatternSet& set,
                                        uint32_t active) {
  return find_next_in(data, from, set, active);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) std::optional<Match> find_next_avx2(std::span<const uint8_t> data, size_t from,
                                                                     const PatternSet& set, uint32_t active) {
  return find_next_in(data, from, set, active);
}
#endif

}  // namespace

// Chosen by hand rather than by the compilers' function clones, which clang makes only from
// version 14 on and without its sanitizers.
std::optional<Match> find_next(std::span<const uint8_t> data, size_t from, const PatternSet& set,
                               uint32_t active) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return find_next_avx2(data, from, set, active);
#endif
  return find_next_baseline(data, from, set, active);
}

}  // namespace pattern_search
