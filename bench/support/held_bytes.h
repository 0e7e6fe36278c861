// Counts the bytes the program holds allocated and their peak: the replaced global operator new
// and delete add and take away each block's usable size, so memory freed earlier and kept by the
// allocator hides nothing. Included by one file of a bench program only (it defines the
// replacement operators).
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<int64_t> heldBytes{0};
inline std::atomic<int64_t> peakHeldBytes{0};
inline void noteHeld(int64_t change) {
  const int64_t now = heldBytes.fetch_add(change, std::memory_order_relaxed) + change;
  int64_t peak = peakHeldBytes.load(std::memory_order_relaxed);
  while (now > peak && !peakHeldBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
// Starts a new peak from what is held now, and returns that.
inline int64_t startPeak() {
  const int64_t now = heldBytes.load();
  peakHeldBytes.store(now);
  return now;
}
}  // namespace bench_support

void* operator new(size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  bench_support::noteHeld(static_cast<int64_t>(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  bench_support::noteHeld(-static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
