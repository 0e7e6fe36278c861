// Writing a large document while it is produced: the system's writes are made on a thread of
// their own, behind the caller, so that producing the bytes (formatting a report) and copying
// them into the file overlap instead of taking turns.
#pragma once

#include <cstddef>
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
class WriteBehindFile {
 public:
  static constexpr size_t kDefaultCapacity = 1'048'576;
  static constexpr size_t kDefaultBuffers = 4;
  explicit WriteBehindFile(int fd, size_t capacity = kDefaultCapacity, size_t buffers = kDefaultBuffers);
  // Waits for the write in progress; bytes not yet flushed are dropped.
  ~WriteBehindFile();
  WriteBehindFile(const WriteBehindFile&) = delete;
  WriteBehindFile& operator=(const WriteBehindFile&) = delete;

  common::Status write(std::string_view bytes);
  // Every byte taken so far has been written, or the first failure.
  common::Status flush();

 private:
  struct Ring;
  // Queues the filled buffer for the thread and takes a spare one.
  common::Status hand_off();

  int fd_;
  size_t capacity_;
  std::string filling_;
  std::unique_ptr<Ring> ring_;
};

}  // namespace artifact
