#include "app/base/core/concurrently.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

namespace app::concurrently_detail {
namespace {

// More lanes than this are not started, whatever the count of cores given.
constexpr int kMostLanes = 256;

struct ForState {
  int64_t blocks = 0;
  void (*run)(void*, int64_t) = nullptr;
  void* context = nullptr;
  std::atomic<int64_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex faultLock;
  std::exception_ptr fault;
  int running = 0;  // helper lanes started and not yet ended; under the pool's lock
  std::condition_variable ended;
};

// One lane: takes the next block until none is left.
void lane(ForState& state) {
  while (!state.stop.load(std::memory_order_relaxed)) {
    const int64_t block = state.next.fetch_add(1, std::memory_order_relaxed);
    if (block >= state.blocks) return;
    try {
      state.run(state.context, block);
    } catch (...) {
      const std::lock_guard<std::mutex> held(state.faultLock);
      if (!state.fault) state.fault = std::current_exception();
      state.stop.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

struct Job {
  ForState* state = nullptr;
};

// The long-lived workers every map shares. They are made on demand, up to the most helper lanes
// any call asked for, and never end; like the task layer's workers they are detached, so quitting
// never waits for one.
class Pool {
 public:
  void run(ForState& state, int lanes) {
    std::array<Job, kMostLanes> jobs;
    const int helpers = lanes - 1;
    {
      const std::lock_guard<std::mutex> held(lock_);
      while (threads_ < helpers) {
        std::thread([this] { work(); }).detach();
        ++threads_;
      }
      for (int h = 0; h < helpers; ++h) {
        jobs[h].state = &state;
        queue_.push_back(&jobs[h]);
      }
    }
    if (helpers > 0) wake_.notify_all();
    lane(state);
    std::unique_lock<std::mutex> held(lock_);
    // Every block is taken: helpers that have not started have nothing left to do. Withdrawing
    // them means a call never waits on workers busy elsewhere (a map inside a map's body).
    std::erase_if(queue_, [&](const Job* job) { return job->state == &state; });
    state.ended.wait(held, [&] { return state.running == 0; });
  }

 private:
  void work() {
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
      wake_.wait(held, [&] { return !queue_.empty(); });
      ForState& state = *queue_.front()->state;
      queue_.pop_front();
      ++state.running;
      held.unlock();
      lane(state);
      held.lock();
      // Told under the lock: the caller's state lives until it sees running reach 0 under it.
      if (--state.running == 0) state.ended.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job*> queue_;
  int threads_ = 0;
};

Pool& pool() {
  static Pool* const shared = new Pool;
  return *shared;
}

}  // namespace

int64_t blockSize(int64_t count, int cores) {
  const int64_t block = count / (4 * int64_t{std::max(cores, 1)});
  return std::clamp<int64_t>(block, 1, 64);
}

void parallelFor(int64_t blocks, int lanes, void (*run)(void* context, int64_t block), void* context) {
  if (blocks < 1) return;
  ForState state;
  state.blocks = blocks;
  state.run = run;
  state.context = context;
  lanes = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(lanes, blocks), 1, kMostLanes));
  pool().run(state, lanes);
  if (state.fault) std::rethrow_exception(state.fault);
}

}  // namespace app::concurrently_detail
