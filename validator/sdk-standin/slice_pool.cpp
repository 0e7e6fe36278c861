/*
 * Runs one callable on the calling thread and the helper threads together, each with its own part
 * number and decoder. `run` publishes the task under the lock and raises the generation; each
 * helper notices, does its part and lowers `busy_`, and `run` returns once that is 0.
 */
#include "validator/sdk-standin/slice_pool.h"

namespace raw_standin {

SlicePool::SlicePool(size_t helpers) {
  helpers_.reserve(helpers);
  try {
    for (size_t k = 0; k < helpers; ++k) helpers_.emplace_back([this, k] { help(k + 1); });
  } catch (const std::system_error&) {
    // Fewer threads than asked: the caller and those that started share the work.
  }
}

SlicePool::~SlicePool() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

bool SlicePool::run(slice_coding::SliceDecoder& caller_decoder,
                    const std::function<void(size_t, slice_coding::SliceDecoder&)>& part) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    task_ = &part;
    // Counts the threads that started: with 3 asked for and 2 started, this is 2.
    busy_ = helpers_.size();
    failed_ = false;
    ++generation_;
  }
  start_.notify_all();
  bool ok = true;
  try {
    part(0, caller_decoder);
  } catch (...) {
    ok = false;
  }
  std::unique_lock<std::mutex> hold(lock_);
  // Needed even when part 0 threw: helpers still call through a pointer to the caller's function.
  done_.wait(hold, [this] { return busy_ == 0; });
  task_ = nullptr;
  return ok && !failed_;
}

void SlicePool::help(size_t part) {
  slice_coding::SliceDecoder decoder;
  uint64_t seen = 0;
  while (true) {
    const std::function<void(size_t, slice_coding::SliceDecoder&)>* task = nullptr;
    {
      std::unique_lock<std::mutex> hold(lock_);
      // A helper arriving after the first notify still sees 1 != 0 and joins in.
      start_.wait(hold, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      task = task_;
    }
    bool ok = true;
    try {
      (*task)(part, decoder);
    } catch (...) {  // no memory for a slice's rows: the picture is not decoded
      ok = false;
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      failed_ = failed_ || !ok;
      --busy_;
    }
    done_.notify_one();
  }
}

}  // namespace raw_standin
