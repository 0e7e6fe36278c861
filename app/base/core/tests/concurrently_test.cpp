// The parallel map: results in index order or the first failure, never a partial list; blocks of
// count ÷ (4 × cores) clamped to 1 … 64, at most `cores` at once, on a shared pool; a failure or
// a cancellation stops every lane before its next index.
#include "app/base/core/concurrently.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace app {
namespace {
namespace concurrently_cases {

using Body = common::Result<int64_t, std::string>;

TEST(ConcurrentlyTest, NoIndicesGiveAnEmptyListWithoutCallingTheBodyEvenWhenCancelled) {
  CancellationToken cancelled;
  cancelled.cancel();
  for (const int64_t count : {int64_t{0}, int64_t{-1}, int64_t{-1'000'000}}) {
    std::atomic<int> calls{0};
    const auto mapped = Concurrently::map(
        count, [&](int64_t i) -> Body { ++calls; return i; }, cancelled, 4);
    ASSERT_TRUE(mapped.ok()) << count;
    EXPECT_TRUE(mapped->empty());
    EXPECT_EQ(calls.load(), 0);
  }
}

TEST(ConcurrentlyTest, BlocksFollowTheCountAndTheCores) {
  struct Case {
    int64_t count;
    int cores;
    int64_t block;
  };
  // 8 cores: 20 → 1 (20 blocks), 100 → 3 (34 blocks, the last of 1), 10,000 → 312 capped to 64.
  for (const Case c : {Case{1, 8, 1}, Case{20, 8, 1}, Case{100, 8, 3}, Case{10'000, 8, 64}, Case{10'000, 1, 64},
                       Case{255, 2, 31}, Case{7, 0, 1}}) {
    EXPECT_EQ(concurrently_detail::blockSize(c.count, c.cores), c.block) << c.count << " on " << c.cores;
  }
}

TEST(ConcurrentlyTest, ResultsComeInIndexOrderFromAtMostCoresLanesOfTheSharedPool) {
  for (const int64_t count : {int64_t{1}, int64_t{3}, int64_t{1000}}) {
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0}, most{0};
    const auto mapped = Concurrently::map(
        count,
        [&](int64_t i) -> Body {
          const int now = ++running;
          int seen = most.load();
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
          {
            const std::lock_guard<std::mutex> held(lock);
            threads.insert(std::this_thread::get_id());
          }
          // Late indices finish first, so the order of the list is not the order of finishing.
          std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 200 : 0));
          --running;
          return i * i;
        },
        CancellationToken(), 3);
    ASSERT_TRUE(mapped.ok());
    ASSERT_EQ(static_cast<int64_t>(mapped->size()), count);
    for (int64_t i = 0; i < count; ++i) EXPECT_EQ((*mapped)[static_cast<size_t>(i)], i * i);
    EXPECT_LE(most.load(), 3);
    EXPECT_LE(threads.size(), 3u) << "a thread per block";
  }
}

// Index 5 fails: with one lane nothing after it runs; with four, its block stops at once and
// every other lane starts at most one more index after the failure.
TEST(ConcurrentlyTest, TheFirstFailureStopsItsBlockAtOnceAndEveryOtherBeforeItsNextIndex) {
  for (const int cores : {1, 4}) {
    const int64_t count = 10'000;  // blocks of 64 on 4 cores, of 64 on one
    std::atomic<bool> failed{false};
    std::atomic<int> startedAfter{0};
    std::vector<std::atomic<bool>> ran(count);
    const auto mapped = Concurrently::map(
        count,
        [&](int64_t i) -> Body {
          if (failed.load()) {
            ++startedAfter;
            // The failing body sets the flag just before it returns and the map records the
            // failure: a lane that saw the flag waits out that moment, so what it may start next
            // measures the map, not a preempted failing thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          ran[static_cast<size_t>(i)] = true;
          if (i == 5) {
            failed = true;
            return std::string("index 5");
          }
          return i;
        },
        CancellationToken(), cores);
    ASSERT_FALSE(mapped.ok());
    ASSERT_FALSE(mapped.error().cancelled());
    EXPECT_EQ(mapped.error().failure(), "index 5");
    for (int64_t i = 6; i < 64; ++i) EXPECT_FALSE(ran[static_cast<size_t>(i)].load()) << i;
    EXPECT_LE(startedAfter.load(), cores - 1);
  }
}

// A million indices cancelled half-way: the cancellation and no list; after the cancellation each
// other lane starts at most the one index it had already let through.
TEST(ConcurrentlyTest, ACancellationHalfWayGivesTheCancellationAndNoIndexStartsAfterALaneSawIt) {
  const int cores = 4;
  CancellationToken token;
  std::atomic<int> startedAfter{0};
  std::atomic<int64_t> calls{0};
  const auto mapped = Concurrently::map(
      1'000'000,
      [&](int64_t i) -> Body {
        if (token.cancelled()) ++startedAfter;
        ++calls;
        if (i == 500'000) token.cancel();
        return i;
      },
      token, cores);
  ASSERT_FALSE(mapped.ok());
  EXPECT_TRUE(mapped.error().cancelled());
  EXPECT_LE(startedAfter.load(), cores - 1);
  EXPECT_LT(calls.load(), 1'000'000);
}

TEST(ConcurrentlyTest, ABodyFailureRecordedBeforeTheCancellationWinsAndACancelledCallRunsNothing) {
  CancellationToken token;
  const auto failing = Concurrently::map(
      100,
      [&](int64_t i) -> Body {
        if (i == 3) {
          token.cancel();
          return std::string("index 3");
        }
        return i;
      },
      token, 1);
  ASSERT_FALSE(failing.ok());
  ASSERT_FALSE(failing.error().cancelled());
  EXPECT_EQ(failing.error().failure(), "index 3");

  std::atomic<int> calls{0};
  const auto cancelled = Concurrently::map(
      1, [&](int64_t i) -> Body { ++calls; return i; }, token, 4);
  ASSERT_FALSE(cancelled.ok());
  EXPECT_TRUE(cancelled.error().cancelled());
  EXPECT_EQ(calls.load(), 0);
}

// Maps inside a map's body (on the pool's own workers) end: a call never waits for helpers that
// are busy elsewhere.
TEST(ConcurrentlyTest, MapsInsideAMapsBodyDoNotWaitOnEachOther) {
  const auto mapped = Concurrently::map(
      16,
      [](int64_t i) -> Body {
        const auto inner = Concurrently::map(
            200, [i](int64_t j) -> Body { return i + j; }, CancellationToken(), 2);
        if (!inner.ok()) return std::string("inner failed");
        int64_t sum = 0;
        for (const int64_t v : *inner) sum += v;
        return sum;
      },
      CancellationToken(), 2);
  ASSERT_TRUE(mapped.ok());
  for (int64_t i = 0; i < 16; ++i) EXPECT_EQ((*mapped)[static_cast<size_t>(i)], 200 * i + 199 * 200 / 2);
}

TEST(ConcurrentlyTest, AnExceptionOutOfTheBodyReachesTheCaller) {
  EXPECT_THROW((void)Concurrently::map(
                   1000,
                   [](int64_t i) -> Body {
                     if (i == 7) throw std::runtime_error("fault");
                     return i;
                   },
                   CancellationToken(), 3),
               std::runtime_error);
}

}  // namespace concurrently_cases
}  // namespace
}  // namespace app
