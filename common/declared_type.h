// A type named through a template parameter that leaves it unchanged. A declaration in a header
// that names its record's type so, inside a function template, is built only in the sources
// that use it, not in every source that includes the header: building each record of a header
// in each includer cost seconds of compile time per source.
#pragma once

namespace common {

template <typename T, int>
struct declared_as {
  using type = T;
};
template <typename T, int N>
using declared = typename declared_as<T, N>::type;

}  // namespace common
