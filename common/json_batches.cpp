#include "common/json_batches.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace json {

namespace {

// One batch's text on its way from a worker to the document. Batch b uses slot b % slots, and
// only once the batch before it there has been spliced: a worker that claimed a later batch of
// the same slot never takes it first.
struct Slot {
  std::string text;
  uint64_t elements = 0;
  uint64_t batch = 0;  // the one batch the slot takes next (its index at first)
  bool ready = false;  // the text of `batch` is there
  // Its waiters alone: the caller for the text, a worker for the room. One signal for all
  // would wake every worker and the caller at each batch, thousands of times on a full card.
  std::condition_variable changed;
};

class Batches {
 public:
  Batches(DocumentWriter& out, uint64_t count, const BatchPlan& plan,
          const std::function<void(DocumentWriter&, uint64_t, uint64_t)>& format, size_t threads)
      : out_(out),
        count_(count),
        batch_(plan.batch),
        batches_((count + plan.batch - 1) / plan.batch),
        format_(format),
        first_after_element_(out.open_count() > 0),
        slots_(2 * threads) {
    for (size_t s = 0; s < slots_.size(); ++s) slots_[s].batch = s;
  }

  // A worker: claims the next batch, waits for its slot, formats into it, until none is left.
  void work() {
    std::optional<DocumentWriter> writer;
    std::string* into = nullptr;
    try {
      for (;;) {
        uint64_t b = 0;
        Slot* slot = nullptr;
        {
          std::unique_lock lock(mutex_);
          if (stopped_ || next_ >= batches_) return;
          b = next_++;
          slot = &slots_[b % slots_.size()];
          slot->changed.wait(lock, [&] { return stopped_ || (slot->batch == b && !slot->ready); });
          if (stopped_) return;
        }
        into = &slot->text;
        into->clear();
        if (!writer) {
          // After its first batch the writer's own count says an element came before.
          writer.emplace(out_.elements_writer(
              [&into](std::string_view piece) {
                into->append(piece);
                return common::ok();
              },
              b > 0 || first_after_element_));
        }
        const uint64_t from = b * batch_;
        const uint64_t end = std::min(count_, from + batch_);
        format_(*writer, from, end);
        (void)writer->finish_without_line_feed();
        {
          std::lock_guard lock(mutex_);
          slot->elements = end - from;
          slot->ready = true;
        }
        slot->changed.notify_all();
      }
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        if (!fault_) fault_ = std::current_exception();
        stopped_ = true;
      }
      wake_all();
    }
  }

  // The caller: splices every batch in order as it becomes ready.
  void splice_all() {
    for (uint64_t b = 0; b < batches_; ++b) {
      Slot& slot = slots_[b % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        slot.changed.wait(lock, [&] { return stopped_ || (slot.ready && slot.batch == b); });
        if (stopped_) return;
      }
      out_.splice(slot.text, slot.elements);
      {
        std::lock_guard lock(mutex_);
        slot.ready = false;
        slot.batch = b + slots_.size();
      }
      slot.changed.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    wake_all();
  }

  std::exception_ptr fault() const { return fault_; }

 private:
  void wake_all() {
    for (Slot& slot : slots_) slot.changed.notify_all();
  }

  DocumentWriter& out_;
  const uint64_t count_;
  const uint64_t batch_;
  const uint64_t batches_;
  const std::function<void(DocumentWriter&, uint64_t, uint64_t)>& format_;
  const bool first_after_element_;
  std::deque<Slot> slots_;  // a deque: a slot's signal cannot move
  std::mutex mutex_;
  uint64_t next_ = 0;
  bool stopped_ = false;
  std::exception_ptr fault_;
};

}  // namespace

void write_elements_in_batches(DocumentWriter& out, uint64_t count, const BatchPlan& plan,
                               const std::function<void(DocumentWriter&, uint64_t, uint64_t)>& format) {
  const uint64_t batch = std::max<uint64_t>(plan.batch, 1);
  const uint64_t batches = (count + batch - 1) / batch;
  const size_t threads = static_cast<size_t>(std::min<uint64_t>(plan.threads, batches));
  if (threads < 2) {
    format(out, 0, count);
    return;
  }
  BatchPlan used = plan;
  used.batch = batch;
  Batches work(out, count, used, format, threads);
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t) {
    try {
      workers.emplace_back([&work] { work.work(); });
    } catch (const std::system_error&) {
      break;  // fewer workers take every batch between them
    }
  }
  if (workers.empty()) {
    format(out, 0, count);
    return;
  }
  try {
    work.splice_all();
  } catch (...) {
    work.stop();
    for (std::thread& w : workers) w.join();
    throw;
  }
  for (std::thread& w : workers) w.join();
  if (const std::exception_ptr fault = work.fault()) std::rethrow_exception(fault);
}

}  // namespace json
