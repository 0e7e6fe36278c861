// Large values let go on the shared pool: freed on a worker, never on the thread that let them
// go (not even when the worker is done first), and a model row replaced in place with its old
// value freed the same way.
#include "app/base/core/free_on_worker.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace app {
namespace {
namespace free_on_worker_cases {

// Records the thread each of its values is destroyed on.
struct Freed {
  std::mutex lock;
  std::vector<std::thread::id> threads;
};
struct Entry {
  std::shared_ptr<Freed> freed;
  Entry() = default;
  explicit Entry(std::shared_ptr<Freed> f) : freed(std::move(f)) {}
  Entry(const Entry&) = default;
  Entry(Entry&&) = default;
  Entry& operator=(const Entry&) = default;
  Entry& operator=(Entry&&) = default;
  ~Entry() {
    if (!freed) return;
    const std::lock_guard<std::mutex> held(freed->lock);
    freed->threads.push_back(std::this_thread::get_id());
  }
};

std::vector<Entry> entries(const std::shared_ptr<Freed>& freed, int count) {
  std::vector<Entry> list;
  list.reserve(size_t(count));
  for (int k = 0; k < count; ++k) list.emplace_back(freed);
  return list;
}

// Waits (bounded) until `count` entries were freed; the threads they were freed on.
std::vector<std::thread::id> freedThreads(Freed& freed, size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    {
      const std::lock_guard<std::mutex> held(freed.lock);
      if (freed.threads.size() >= count || std::chrono::steady_clock::now() > until) return freed.threads;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(FreeOnWorkerTest, AValueIsFreedOnAWorkerWhetherTheWorkerIsFasterOrSlower) {
  // Many rounds: in some the pool runs the task before the call returns, which freed the value
  // on the caller when the call kept a copy of its own.
  for (int round = 0; round < 200; ++round) {
    auto freed = std::make_shared<Freed>();
    freeOnWorker(entries(freed, 3));
    const std::vector<std::thread::id> threads = freedThreads(*freed, 3);
    ASSERT_EQ(threads.size(), 3u) << "round " << round;
    for (const std::thread::id thread : threads) EXPECT_NE(thread, std::this_thread::get_id()) << "round " << round;
  }
  QThreadPool::globalInstance()->waitForDone();
}

// A model with one row, edited as the application's model edits its rows.
struct OneRowModel {
  std::vector<Entry> row;
  int announced = 0;
  template <int Row, typename Edit>
  void edit(Edit&& change) {
    static_assert(Row == 7);
    change(row);
    ++announced;
  }
};

TEST(FreeOnWorkerTest, AReplacedRowHoldsTheNewValueAnnouncedOnceAndItsOldOneIsFreedOnAWorker) {
  auto old = std::make_shared<Freed>();
  auto fresh = std::make_shared<Freed>();
  OneRowModel model;
  model.row = entries(old, 4);
  replaceFreeingOld<7>(model, entries(fresh, 2));
  EXPECT_EQ(model.announced, 1);
  ASSERT_EQ(model.row.size(), 2u);
  EXPECT_EQ(model.row.front().freed, fresh);
  const std::vector<std::thread::id> threads = freedThreads(*old, 4);
  ASSERT_EQ(threads.size(), 4u);
  for (const std::thread::id thread : threads) EXPECT_NE(thread, std::this_thread::get_id());
  // Emptied in turn: the value put in before goes to a worker as well.
  replaceFreeingOld<7>(model, std::vector<Entry>{});
  EXPECT_EQ(model.announced, 2);
  EXPECT_TRUE(model.row.empty());
  QThreadPool::globalInstance()->waitForDone();
  const std::lock_guard<std::mutex> held(fresh->lock);
  EXPECT_EQ(fresh->threads.size(), 2u);
  for (const std::thread::id thread : fresh->threads) EXPECT_NE(thread, std::this_thread::get_id());
}

}  // namespace free_on_worker_cases
}  // namespace
}  // namespace app
