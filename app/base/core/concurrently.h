// Per-index work spread over the processor cores: `Concurrently::map(count, body, token, cores)`
// computes body(i) for every i in 0 … count − 1 and returns every result in index order, or the
// first failure any lane recorded, never a partial list.
//
//   auto measured = app::Concurrently::map(
//       frames, [&](int64_t i) -> common::Result<FrameCells, FragmentError> { return sample(i); },
//       token, platform::processor_count());
//   if (!measured.ok() && measured.error().cancelled()) ...
//
// The indices run in blocks of count ÷ (4 × cores) indices, clamped to 1 … 64, about four blocks
// per core. At most `cores` blocks run at once: the calling thread runs blocks itself and up to
// cores − 1 long-lived workers of one shared pool help it (no thread is made per block, nor per
// call once the pool has grown to the cores asked for). The call returns only when every block
// has ended.
//
// Before each index a lane looks at the caller's token and at the first failure; a cancelled
// token is recorded as the cancellation unless a failure came first, and once anything is
// recorded no lane starts another index. A failing index ends its own block at once. The failure
// kept is the one recorded first in time, under one lock that is never held while body runs.
//
// The body is called from several threads at once and in no index order: it may only read what
// it shares. It returns common::Result<T, E>; an exception thrown out of it is a fault: the other
// lanes stop before their next block and the first exception is rethrown on the calling thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/base/core/task_token.h"
#include "common/result.h"

namespace app {

// The failure of a map: the body's first failure, or the cancellation of the caller's token.
template <typename E>
class MapFailure {
 public:
  static MapFailure cancellation() { return MapFailure(); }
  explicit MapFailure(E failure) : failure_(std::move(failure)) {}

  bool cancelled() const { return !failure_.has_value(); }
  // The body's failure; only when not cancelled().
  const E& failure() const& { return *failure_; }
  E&& failure() && { return std::move(*failure_); }

  bool operator==(const MapFailure&) const = default;

 private:
  MapFailure() = default;
  std::optional<E> failure_;
};

namespace concurrently_detail {

// The block size for count indices on cores lanes: count ÷ (4 × cores), clamped to 1 … 64.
int64_t blockSize(int64_t count, int cores);

// Runs run(context, b) for every block b in 0 … blocks − 1, at most `lanes` at once, the calling
// thread among them; returns when all have returned. An exception thrown by run stops the blocks
// not yet started and is rethrown here.
void parallelFor(int64_t blocks, int lanes, void (*run)(void* context, int64_t block), void* context);

}  // namespace concurrently_detail

class Concurrently {
 public:
  // The body's result type and its failure type.
  template <typename F>
  using BodyResult = std::invoke_result_t<F&, int64_t>;

  // count < 1 gives an empty list at once, without calling body or looking at the token.
  // cores below 1 counts as 1; pass platform::processor_count() (the cores this process may use).
  template <typename F, typename R = BodyResult<F>>
  static auto map(int64_t count, F&& body, const CancellationToken& token, int cores)
      -> common::Result<std::vector<std::decay_t<decltype(std::declval<R&>().value())>>,
                        MapFailure<std::decay_t<decltype(std::declval<R&>().error())>>>;
};

template <typename F, typename R>
auto Concurrently::map(int64_t count, F&& body, const CancellationToken& token, int cores)
    -> common::Result<std::vector<std::decay_t<decltype(std::declval<R&>().value())>>,
                      MapFailure<std::decay_t<decltype(std::declval<R&>().error())>>> {
  using T = std::decay_t<decltype(std::declval<R&>().value())>;
  using E = std::decay_t<decltype(std::declval<R&>().error())>;
  using Failure = MapFailure<E>;
  if (count < 1) return std::vector<T>{};
  if (cores < 1) cores = 1;

  // One buffer of count slots; slot i is written only by the lane that runs index i.
  std::unique_ptr<std::optional<T>[]> resultSlots(new std::optional<T>[static_cast<size_t>(count)]);
  struct Shared {
    std::mutex lock;              // guards `first` and nothing else
    std::optional<Failure> first; // once set never replaced
  };
  struct Call {
    F& body;
    const CancellationToken& token;
    std::optional<T>* resultSlots;
    int64_t count;
    int64_t block;
    Shared shared;
  } call{body, token, resultSlots.get(), count, concurrently_detail::blockSize(count, cores), {}};

  auto* run = +[](void* context, int64_t b) {
    Call& c = *static_cast<Call*>(context);
    const int64_t end = std::min(c.count, (b + 1) * c.block);
    for (int64_t i = b * c.block; i < end; ++i) {
      if (c.token.cancelled()) {
        const std::lock_guard<std::mutex> held(c.shared.lock);
        if (!c.shared.first) c.shared.first.emplace(Failure::cancellation());
      }
      bool stopped = false;
      {
        const std::lock_guard<std::mutex> held(c.shared.lock);
        stopped = c.shared.first.has_value();
      }
      if (stopped) return;
      R result = c.body(i);
      if (!result.ok()) {
        const std::lock_guard<std::mutex> held(c.shared.lock);
        if (!c.shared.first) c.shared.first.emplace(Failure(std::move(result).error()));
        return;
      }
      c.resultSlots[i].emplace(std::move(result).value());
    }
  };
  const int64_t blocks = (count + call.block - 1) / call.block;
  concurrently_detail::parallelFor(blocks, cores, run, &call);

  std::optional<Failure> first;
  {
    const std::lock_guard<std::mutex> held(call.shared.lock);
    first = std::move(call.shared.first);
  }
  if (first) return std::move(*first);
  std::vector<T> results;
  results.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) results.push_back(std::move(*resultSlots[i]));
  return results;
}

}  // namespace app
