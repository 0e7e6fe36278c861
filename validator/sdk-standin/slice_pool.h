// Long-lived threads that decode the slices of one picture together with the thread that
// asks, each with its own slice decoder. A codec makes one pool, at its first decode.
//
// Thread safety: `run` is called by one thread at a time (the codec's worker); the parts it
// hands out must touch disjoint memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/slice_coding.h"

namespace raw_standin {

class SlicePool {
 public:
  // `helpers` threads besides the caller (0: the caller does everything).
  explicit SlicePool(size_t helpers);
  ~SlicePool();
  SlicePool(const SlicePool&) = delete;
  SlicePool& operator=(const SlicePool&) = delete;

  // The helpers plus the caller.
  size_t parts() const { return helpers_.size() + 1; }
  // Calls part(k, decoder) for every k below parts(), the caller taking part 0 with
  // `caller_decoder`, and returns when all have returned: true, or false when a part threw.
  bool run(slice_coding::SliceDecoder& caller_decoder,
           const std::function<void(size_t part, slice_coding::SliceDecoder& decoder)>& part);

 private:
  void help(size_t part);

  std::mutex lock_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(size_t, slice_coding::SliceDecoder&)>* task_ = nullptr;
  uint64_t generation_ = 0;
  size_t busy_ = 0;
  bool failed_ = false;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace raw_standin
