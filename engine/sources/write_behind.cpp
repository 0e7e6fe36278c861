#include "engine/sources/write_behind.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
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

// The alignment of the buffers, the offsets and the lengths of direct writes: the largest
// logical block size in use.
constexpr size_t kDirectAlignment = 4096;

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
  if (::posix_memalign(&fresh, kDirectAlignment, capacity) != 0) return false;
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

// The buffers in the thread's hands: `count` of them, from `head` on, in the order they were
// filled. Every other slot holds an empty buffer, and the caller's next one is the slot behind
// the last queued, so the caller and the thread never touch the same slot.
struct WriteBehindFile::Ring {
  int fd = -1;
  // Direct writes under way: every write so far was a whole buffer.
  bool direct = false;
  int cached_flags = 0;  // the descriptor's flags without O_DIRECT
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

  // From here on every write goes through the cache.
  void end_direct() {
    if (!direct) return;
    direct = false;
    (void)::fcntl(fd, F_SETFL, cached_flags);
  }

  // Writes one buffer: directly while every buffer so far was whole and the system takes it,
  // otherwise (a buffer's tail, a refusal) through the cache.
  Status write_out(const Buffer& buffer) {
    std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    if (direct) {
      const size_t whole = bytes.size() / kDirectAlignment * kDirectAlignment;
      if (whole > 0) {
        ssize_t n = 0;
        do {
          n = ::write(fd, bytes.data(), whole);
        } while (n < 0 && errno == EINTR);
        // EINVAL: the file system or the device does not take this write directly; it goes
        // through the cache with the rest.
        if (n < 0 && errno != EINVAL) return common::Error::from_errno(errno);
        if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
      }
      // A tail, a short write or a refusal: the rest of the file goes through the cache.
      if (!bytes.empty()) end_direct();
    }
    return write_all(fd, bytes);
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
  // Direct writes need whole blocks at block offsets: buffers of whole blocks, from the start
  // of the file (or any block boundary).
  if (writes == Writes::direct && capacity_ % kDirectAlignment == 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (flags >= 0 && at >= 0 && at % static_cast<off_t>(kDirectAlignment) == 0 && (flags & O_DIRECT) == 0 &&
        ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0) {
      ring_->direct = true;
      ring_->cached_flags = flags;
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
  ring_->end_direct();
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
  return ring_->failure;
}

}  // namespace artifact
