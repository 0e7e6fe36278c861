// The parallel map: a body of about 10 us over 1,000,000 indices on every core this process may
// use, against the same body run serially over the same indices in the same run. Target: wall
// time at most 1.15 x (serial time / cores). The map's own allocations are counted: the slots
// once, the result list once, nothing per index or per block.
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "app/base/core/concurrently.h"
#include "platform/processors.h"
#include "support/counted_allocations.h"
#include "support/limit_check.h"

namespace {

// A fixed amount of arithmetic; `rounds` is calibrated to about 10 us.
uint64_t work(uint64_t seed, int64_t rounds) {
  uint64_t x = seed | 1;
  for (int64_t r = 0; r < rounds; ++r) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
  }
  return x;
}

using bench_support::seconds_since;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  constexpr int64_t kCount = 1'000'000;
  const int cores = platform::processor_count();

  // Calibrate: rounds per body so that 20,000 serial bodies take about 200 ms.
  int64_t rounds = 256;
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    volatile uint64_t sink = 0;
    for (int64_t i = 0; i < 20'000; ++i) sink = sink + work(static_cast<uint64_t>(i), rounds);
    const double took = seconds_since(start);
    if (took >= 0.05) {
      rounds = static_cast<int64_t>(static_cast<double>(rounds) * 0.2 / took);
      break;
    }
    rounds *= 2;
  }

  using Body = common::Result<uint64_t, int>;
  const auto body = [rounds](int64_t i) -> Body { return work(static_cast<uint64_t>(i), rounds); };
  // The pool grows to the cores on the first call; measured afterwards.
  (void)app::Concurrently::map(4 * cores, body, app::CancellationToken(), cores);

  const app::CancellationToken token;
  // Rounds alternate the serial loop (over a fifth of the indices, scaled) and the map, so that
  // both see the same load on a shared machine; the best of each counts.
  double best = 1e300, serial = 1e300;
  long mapAllocations = 0;
  for (int round = 0; round < 3; ++round) {
    const auto serialStart = std::chrono::steady_clock::now();
    volatile uint64_t serialSink = 0;
    for (int64_t i = 0; i < kCount / 5; ++i) serialSink = serialSink + work(static_cast<uint64_t>(i), rounds);
    serial = std::min(serial, 5 * seconds_since(serialStart));
    const long before = bench_support::allocationCount.load();
    const auto start = std::chrono::steady_clock::now();
    const auto mapped = app::Concurrently::map(kCount, body, token, cores);
    const double took = seconds_since(start);
    mapAllocations = bench_support::allocationCount.load() - before;
    if (!mapped.ok()) {
      std::fprintf(stderr, "the map failed\n");
      return 1;
    }
    for (int64_t i = 0; i < kCount; i += 9973) {
      if ((*mapped)[static_cast<size_t>(i)] != work(static_cast<uint64_t>(i), rounds)) {
        std::fprintf(stderr, "the map's result %lld is not its index's\n", static_cast<long long>(i));
        return 1;
      }
    }
    std::printf("round %d: %.3f s\n", round + 1, took);
    best = std::min(best, took);
  }
  std::printf("%lld indices of %.2f us each on %d cores: serial %.3f s, map %.3f s (ideal %.3f s), %ld allocations "
              "in the map call\n",
              static_cast<long long>(kCount), serial / kCount * 1e6, cores, serial, best, serial / cores,
              mapAllocations);
  bool ok = bench_support::check("map wall time / (serial time / cores)", best / (serial / cores), 1.15, "x");
  // The slots and the result list; a worker queue may take one more block of its own.
  ok &= bench_support::check("allocations in one map call of 1,000,000 indices", double(mapAllocations), 3, "");
  return ok ? 0 : 1;
}
