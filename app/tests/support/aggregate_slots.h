// The slots of a plain aggregate of parts, found without naming them, so that a check of the
// application's wiring also checks a slot added later: each member that is a std::function, a
// shared or unique pointer or a raw pointer is a slot, and an empty one is reported by its place.
// Members of other types (numbers, paths, options) are passed over.
//
// The members are counted by the largest braced list of convertible placeholders the aggregate
// accepts (at most 16; a seventeenth stops the build). A member whose type can also be built from any placeholder (a
// std::chrono::duration, a std::optional) stops the count there: the aggregate's structured
// binding then fails to compile, so such a struct is checked by name instead.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace app_test {

namespace aggregate_detail {

struct Placeholder {
  template <typename T>
  operator T() const;  // only ever named in unevaluated contexts
};

template <typename T, size_t... I>
constexpr bool acceptsPlaceholders(std::index_sequence<I...>) {
  return requires { T{(void(I), Placeholder{})...}; };
}

template <typename T, size_t N = 0>
constexpr size_t memberCount() {
  if constexpr (N < 17 && acceptsPlaceholders<T>(std::make_index_sequence<N + 1>{})) {
    return memberCount<T, N + 1>();
  } else {
    return N;
  }
}

template <typename M>
struct SlotKind : std::false_type {};
template <typename R, typename... A>
struct SlotKind<std::function<R(A...)>> : std::true_type {};
template <typename P>
struct SlotKind<std::shared_ptr<P>> : std::true_type {};
template <typename P, typename D>
struct SlotKind<std::unique_ptr<P, D>> : std::true_type {};
template <typename P>
struct SlotKind<P*> : std::true_type {};

template <typename M>
void note(const M& member, size_t place, std::vector<size_t>& empty) {
  if constexpr (SlotKind<std::remove_cv_t<M>>::value) {
    if (!member) empty.push_back(place);
  }
}

template <typename... M>
std::vector<size_t> emptyOf(const M&... members) {
  std::vector<size_t> empty;
  size_t place = 0;
  (note(members, place++, empty), ...);
  return empty;
}

}  // namespace aggregate_detail

// The places (0 for the first member) of the empty slots of `parts`.
template <typename Parts>
std::vector<size_t> emptySlots(const Parts& parts) {
  constexpr size_t n = aggregate_detail::memberCount<Parts>();
  static_assert(n > 0 && n <= 16, "not an aggregate of up to 16 members");
  using aggregate_detail::emptyOf;
  // clang-format off
  if constexpr (n == 1) { const auto& [a] = parts; return emptyOf(a); }
  else if constexpr (n == 2) { const auto& [a, b] = parts; return emptyOf(a, b); }
  else if constexpr (n == 3) { const auto& [a, b, c] = parts; return emptyOf(a, b, c); }
  else if constexpr (n == 4) { const auto& [a, b, c, d] = parts; return emptyOf(a, b, c, d); }
  else if constexpr (n == 5) { const auto& [a, b, c, d, e] = parts; return emptyOf(a, b, c, d, e); }
  else if constexpr (n == 6) { const auto& [a, b, c, d, e, f] = parts; return emptyOf(a, b, c, d, e, f); }
  else if constexpr (n == 7) { const auto& [a, b, c, d, e, f, g] = parts; return emptyOf(a, b, c, d, e, f, g); }
  else if constexpr (n == 8) { const auto& [a, b, c, d, e, f, g, h] = parts; return emptyOf(a, b, c, d, e, f, g, h); }
  else if constexpr (n == 9) { const auto& [a, b, c, d, e, f, g, h, i] = parts; return emptyOf(a, b, c, d, e, f, g, h, i); }
  else if constexpr (n == 10) { const auto& [a, b, c, d, e, f, g, h, i, j] = parts; return emptyOf(a, b, c, d, e, f, g, h, i, j); }
  else if constexpr (n == 11) { const auto& [a, b, c, d, e, f, g, h, i, j, k] = parts; return emptyOf(a, b, c, d, e, f, g, h, i, j, k); }
  else if constexpr (n == 12) { const auto& [a, b, c, d, e, f, g, h, i, j, k, l] = parts; return emptyOf(a, b, c, d, e, f, g, h, i, j, k, l); }
  else if constexpr (n == 13) { const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m] = parts; return emptyOf(a, b, c, d, e, f, g, h, i, j, k, l, m); }
  else if constexpr (n == 14) { const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o] = parts; return emptyOf(a, b, c, d, e, f, g, h, i, j, k, l, m, o); }
  else if constexpr (n == 15) { const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p] = parts; return emptyOf(a, b, c, d, e, f, g, h, i, j, k, l, m, o, p); }
  else { const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q] = parts; return emptyOf(a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q); }
  // clang-format on
}

}  // namespace app_test
