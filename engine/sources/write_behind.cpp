#include "engine/sources/write_behind.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <new>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/sources/artifact.h"

namespace artifact {

using common::Status;

namespace {

// Buffers start on a page: copies into and out of them take whole pages.
constexpr size_t kBufferAlignment = 4096;
// A stretch of eight 1 MiB buffers is handed to the system's writeback at a time, and eight
// stretches may be on their way to storage before the writes wait for the oldest.
constexpr uint64_t kBuffersPerStretch = 8;
constexpr size_t kStretchesWaiting = 8;

}  // namespace

WriteBehindFile::Buffer::Buffer(Buffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      room_(std::exchange(other.room_, 0)) {}

WriteBehindFile::Buffer& WriteBehindFile::Buffer::operator=(Buffer&& other) noexcept {
  if (this != &other) {
    ::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    room_ = std::exchange(other.room_, 0);
  }
  return *this;
}

WriteBehindFile::Buffer::~Buffer() { ::free(data_); }

bool WriteBehindFile::Buffer::reserve(size_t capacity) {
  if (room_ >= capacity) return true;
  void* fresh = nullptr;
  if (::posix_memalign(&fresh, kBufferAlignment, capacity) != 0) return false;
  if (size_ > 0) std::memcpy(fresh, data_, size_);
  ::free(data_);
  data_ = static_cast<uint8_t*>(fresh);
  room_ = capacity;
  return true;
}

size_t WriteBehindFile::Buffer::append(std::string_view bytes, size_t capacity) {
  if (!reserve(capacity)) throw std::bad_alloc();
  const size_t take = std::min(bytes.size(), capacity - size_);
  std::memcpy(data_ + size_, bytes.data(), take);
  size_ += take;
  return take;
}

namespace {

// A file system without the call leaves the writing to the system and the final flush; a
// failed write of the data is the document's failure, as the flush would report it.
Status failed_writeback(int error) {
  if (error == EIO || error == ENOSPC || error == EDQUOT) return common::Error::from_errno(error);
  return common::ok();
}

// Stretches handed to the writeback wait here, in order, for their writing to end, and then
// leave the cache. Freeing the pages costs about a fifth of copying them in, so it is done on a
// thread of its own and the writes go on meanwhile; at most a few stretches wait, so the
// writes are held back to the pace of the storage, as the system would hold them.
struct Dropper {
  int fd = -1;
  uint64_t stretch = 0;  // what is handed to the writeback at a time
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<uint64_t> waiting;  // the offsets of the stretches handed over, oldest first
  bool stopping = false;
  Status failure;  // the first failed write the waiting reported
  std::thread thread;

  ~Dropper() { stop(); }

  void start(int descriptor, uint64_t bytes) {
    fd = descriptor;
    stretch = bytes;
    try {
      thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the writing thread waits for each stretch itself.
    }
  }

  void stop() {
    if (!thread.joinable()) return;
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    thread.join();
  }

  // Waits for the stretch at `offset` to be on storage and drops it from the cache.
  Status drop(uint64_t offset) const {
    if (::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(stretch),
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0)
      return failed_writeback(errno);
    (void)::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(stretch), POSIX_FADV_DONTNEED);
    return common::ok();
  }

  // A stretch just handed to the writeback; waits while the queue is full.
  Status take(uint64_t offset) {
    if (!thread.joinable()) return drop(offset);
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return waiting.size() < kStretchesWaiting || !failure.ok(); });
      if (!failure.ok()) return failure;
      waiting.push_back(offset);
    }
    changed.notify_all();
    return common::ok();
  }

  // Every stretch handed over is on storage, or the first failure.
  Status drain() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return waiting.empty(); });
    return failure;
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || !waiting.empty(); });
      if (stopping) return;
      const uint64_t offset = waiting.front();
      const bool failed = !failure.ok();
      lock.unlock();
      // After a failure the rest is only taken off the queue.
      Status dropped = failed ? common::ok() : drop(offset);
      lock.lock();
      if (!dropped.ok() && failure.ok()) failure = std::move(dropped);
      waiting.pop_front();
      changed.notify_all();
    }
  }
};

}  // namespace

// The buffers in the thread's hands: `count` of them, from `head` on, in the order they were
// filled. Every other slot holds an empty buffer, and the caller's next one is the slot behind
// the last queued, so the caller and the thread never touch the same slot.
struct WriteBehindFile::Ring {
  int fd = -1;
  // Written back as the file grows: the system is asked to write each stretch out as soon as it
  // is written, and stretches already on storage leave the cache.
  bool streamed = false;
  uint64_t written = 0;      // bytes written since the start
  uint64_t handed_back = 0;  // bytes before this one were given to the system's writeback
  Dropper dropper;
  std::vector<Buffer> slots;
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
      Buffer& slot = slots[head];
      const bool failed = !failure.ok();
      lock.unlock();
      // After a failure nothing more is written: the queued buffers are only given back.
      Status written = failed ? common::ok() : write_out(slot);
      slot.clear();
      lock.lock();
      if (!written.ok() && failure.ok()) failure = std::move(written);
      head = (head + 1) % slots.size();
      --count;
      if (caller_waiting && count <= wake_at) room.notify_one();
    }
  }

  Status write_out(const Buffer& buffer) {
    TRY(write_all(fd, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size())));
    written += buffer.size();
    return streamed ? write_back() : common::ok();
  }

  // Left to itself the system starts writing a document out only once gigabytes of it wait in
  // the cache, and the flush at its end then waits for all of them; a document written once is
  // better sent to storage while it is produced. Each whole stretch is handed to the writeback
  // at once, then to the dropper, which waits for it to be on storage and takes it out of the
  // cache, so the cache holds a few stretches of the document, not all of it.
  Status write_back() {
    const uint64_t stretch = dropper.stretch;
    while (written - handed_back >= stretch) {
      if (::sync_file_range(fd, static_cast<off_t>(handed_back), static_cast<off_t>(stretch),
                            SYNC_FILE_RANGE_WRITE) != 0) {
        const int error = errno;
        streamed = false;
        return failed_writeback(error);
      }
      TRY(dropper.take(handed_back));
      handed_back += stretch;
    }
    return common::ok();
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

WriteBehindFile::WriteBehindFile(int fd, size_t capacity, size_t buffers, Writes writes)
    : fd_(fd), capacity_(std::max<size_t>(capacity, 1)), ring_(std::make_unique<Ring>()) {
  ring_->fd = fd;
  ring_->slots.resize(std::max<size_t>(buffers, 2));
  if (writes == Writes::streamed) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0) {
      ring_->streamed = true;
      ring_->written = ring_->handed_back = static_cast<uint64_t>(at);
      ring_->dropper.start(fd, kBuffersPerStretch * capacity_);
    }
  }
  try {
    ring_->thread = std::thread([ring = ring_.get()] { ring->run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the caller's thread writes, as a plain buffered file would.
  }
}

WriteBehindFile::~WriteBehindFile() {
  if (ring_->thread.joinable()) {
    {
      std::lock_guard lock(ring_->mutex);
      ring_->stopping = true;
    }
    ring_->work.notify_one();
    ring_->thread.join();
  }
}

Status WriteBehindFile::hand_off() {
  if (filling_.empty()) return common::ok();
  Ring& ring = *ring_;
  if (!ring.thread.joinable()) {
    if (ring.failure.ok()) ring.failure = ring.write_out(filling_);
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
  return common::ok();
}

Status WriteBehindFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (filling_.size() == capacity_) TRY(hand_off());
    bytes.remove_prefix(filling_.append(bytes, capacity_));
  }
  return common::ok();
}

Status WriteBehindFile::flush() {
  TRY(hand_off());
  std::unique_lock lock(ring_->mutex);
  ring_->wait_until_at_most(lock, 0);
  if (!ring_->failure.ok()) return ring_->failure;
  // The thread is idle now: what the dropper reports is the last word on the stretches.
  lock.unlock();
  Status stored = ring_->dropper.drain();
  lock.lock();
  if (!stored.ok() && ring_->failure.ok()) ring_->failure = std::move(stored);
  return ring_->failure;
}

}  // namespace artifact
