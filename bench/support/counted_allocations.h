// Counts the program's allocations: the replaced global operator new adds one per call. Included
// by one file of a bench program only (it defines the replacement operators).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<long> allocationCount{0};
}  // namespace bench_support

void* operator new(std::size_t size) {
  ++bench_support::allocationCount;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
