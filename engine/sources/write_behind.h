// Writing a large document while it is produced: the system's writes are made on a thread of
// their own, behind the caller, so that producing the bytes (formatting a report) and copying
// them into the file overlap instead of taking turns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

namespace artifact {

// Writes to a file descriptor (borrowed: the caller opens and closes it) through a ring of
// `buffers` buffers of `capacity` bytes each, and holds nothing else that grows. The caller
// fills one buffer while the thread writes those filled before, in order. Once the ring is full
// the caller waits until half of it has been written: every wake-up may cost a time slice, so
// they are taken a batch at a time, not one per buffer.
//
// The first failed write is kept: the next write or flush returns it, and nothing is written
// after it. Where the thread cannot be started, the caller's thread makes the writes itself.
// One caller thread at a time.
//
// With Writes::streamed, for a document of gigabytes written once and read later, if at all:
// each stretch of the file is handed to the system's writeback as soon as it is written, and
// the stretches on storage leave the cache, so the final flush finds little left to write and
// the document never fills the cache. Where the file system has no such call the system's own
// writeback takes it, as with Writes::cached; a failed write reported on the way is kept as
// the first failure.
class WriteBehindFile {
 public:
  static constexpr size_t kDefaultCapacity = 1'048'576;
  static constexpr size_t kDefaultBuffers = 4;
  enum class Writes { cached, streamed };
  explicit WriteBehindFile(int fd, size_t capacity = kDefaultCapacity, size_t buffers = kDefaultBuffers,
                           Writes writes = Writes::cached);
  // Waits for the write in progress; bytes not yet flushed are dropped.
  ~WriteBehindFile();
  WriteBehindFile(const WriteBehindFile&) = delete;
  WriteBehindFile& operator=(const WriteBehindFile&) = delete;

  common::Status write(std::string_view bytes);
  // Every byte taken so far has been written, or the first failure.
  common::Status flush();

  // A buffer starting on a page; its room is allocated on first use.
  class Buffer {
   public:
    Buffer() = default;
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;
    ~Buffer();
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    // Room for `capacity` bytes; false where the memory cannot be had.
    bool reserve(size_t capacity);
    // Appends as much of `bytes` as fits in `capacity`; returns how much.
    size_t append(std::string_view bytes, size_t capacity);

   private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t room_ = 0;
  };

 private:
  struct Ring;
  // Queues the filled buffer for the thread and takes a spare one.
  common::Status hand_off();

  int fd_;
  size_t capacity_;
  Buffer filling_;
  std::unique_ptr<Ring> ring_;
};

}  // namespace artifact
