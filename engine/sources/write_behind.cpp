#include "engine/sources/write_behind.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/sources/artifact.h"

namespace artifact {

using common::Status;

// The buffers in the thread's hands: `count` of them, from `head` on, in the order they were
// filled. Every other slot holds an empty buffer, and the caller's next one is the slot behind
// the last queued, so the caller and the thread never touch the same slot.
struct WriteBehindFile::Ring {
  int fd = -1;
  std::vector<std::string> slots;
  size_t head = 0;
  size_t count = 0;
  bool stopping = false;
  bool writer_idle = false;
  bool caller_waiting = false;
  size_t wake_at = 0;  // the caller waits until no more than this many are queued
  Status failure;      // the first failed write
  std::mutex mutex;
  std::condition_variable work;  // the thread waits here
  std::condition_variable room;  // the caller waits here
  std::thread thread;

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      if (stopping) return;
      if (count == 0) {
        writer_idle = true;
        work.wait(lock, [&] { return count > 0 || stopping; });
        writer_idle = false;
        continue;
      }
      std::string& slot = slots[head];
      const bool failed = !failure.ok();
      lock.unlock();
      // After a failure nothing more is written: the queued buffers are only given back.
      Status written = failed ? common::ok() : write_all(fd, slot);
      slot.clear();
      lock.lock();
      if (!written.ok() && failure.ok()) failure = std::move(written);
      head = (head + 1) % slots.size();
      --count;
      if (caller_waiting && count <= wake_at) room.notify_one();
    }
  }

  // Waits, with the lock held, until at most `most` buffers are queued.
  void wait_until_at_most(std::unique_lock<std::mutex>& lock, size_t most) {
    if (count <= most) return;
    wake_at = most;
    caller_waiting = true;
    room.wait(lock, [&] { return count <= most; });
    caller_waiting = false;
  }
};

WriteBehindFile::WriteBehindFile(int fd, size_t capacity, size_t buffers)
    : fd_(fd), capacity_(std::max<size_t>(capacity, 1)), ring_(std::make_unique<Ring>()) {
  filling_.reserve(capacity_);
  ring_->fd = fd;
  ring_->slots.resize(std::max<size_t>(buffers, 2));
  try {
    ring_->thread = std::thread([ring = ring_.get()] { ring->run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the caller's thread writes, as a plain buffered file would.
  }
}

WriteBehindFile::~WriteBehindFile() {
  if (!ring_->thread.joinable()) return;
  {
    std::lock_guard lock(ring_->mutex);
    ring_->stopping = true;
  }
  ring_->work.notify_one();
  ring_->thread.join();
}

Status WriteBehindFile::hand_off() {
  if (filling_.empty()) return common::ok();
  Ring& ring = *ring_;
  if (!ring.thread.joinable()) {
    if (ring.failure.ok()) ring.failure = write_all(fd_, filling_);
    filling_.clear();
    return ring.failure;
  }
  bool wake_writer = false;
  {
    std::unique_lock lock(ring.mutex);
    if (ring.count == ring.slots.size()) ring.wait_until_at_most(lock, ring.slots.size() / 2);
    if (!ring.failure.ok()) return ring.failure;
    std::swap(filling_, ring.slots[(ring.head + ring.count) % ring.slots.size()]);
    ++ring.count;
    wake_writer = ring.writer_idle;
  }
  if (wake_writer) ring.work.notify_one();
  // The slot's buffer, empty; the first round through the ring gives it its room.
  filling_.clear();
  filling_.reserve(capacity_);
  return common::ok();
}

Status WriteBehindFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (filling_.size() == capacity_) TRY(hand_off());
    const size_t take = std::min(bytes.size(), capacity_ - filling_.size());
    filling_.append(bytes.data(), take);
    bytes.remove_prefix(take);
  }
  return common::ok();
}

Status WriteBehindFile::flush() {
  TRY(hand_off());
  std::unique_lock lock(ring_->mutex);
  ring_->wait_until_at_most(lock, 0);
  return ring_->failure;
}

}  // namespace artifact
