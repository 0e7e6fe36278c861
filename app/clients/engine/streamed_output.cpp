/*
 * Passes bytes from one thread to another through a string whose unread part is limited. One mutex
 * guards the string, the read position and both flags, and one condition variable serves both
 * waits, so each change wakes all waiters. A stop ends pushing at once, while a close lets the
 * reader drain what is left first.
 */
#include "app/clients/engine/streamed_output.h"

#include <algorithm>
#include <cstring>

namespace app {

void OutputChannel::push(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  while (!bytes.empty()) {
    changed_.wait(lock, [&] { return stopped_ || window_.size() - readAt_ < windowBytes_; });
    if (stopped_) return;
    if (readAt_ == window_.size()) {
      window_.clear();
      readAt_ = 0;
    }
    const size_t room = windowBytes_ - (window_.size() - readAt_);
    const size_t taken = std::min(room, bytes.size());
    window_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    changed_.notify_all();
  }
}

void OutputChannel::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void OutputChannel::stopReading() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  window_.clear();
  window_.shrink_to_fit();
  readAt_ = 0;
  changed_.notify_all();
}

common::Result<size_t> OutputChannel::read(std::span<uint8_t> buffer) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return closed_ || readAt_ < window_.size(); });
  const size_t available = window_.size() - readAt_;
  if (available == 0) return size_t{0};
  const size_t taken = std::min(available, buffer.size());
  std::memcpy(buffer.data(), window_.data() + readAt_, taken);
  readAt_ += taken;
  // Room is made by moving the unread rest to the front once half the window is read.
  if (readAt_ >= windowBytes_ / 2) {
    // With a 1 MiB window the move waits until 524,288 bytes are read, so small reads do not each
    // shift the rest.
    window_.erase(0, readAt_);
    readAt_ = 0;
  }
  changed_.notify_all();
  return taken;
}

}  // namespace app
