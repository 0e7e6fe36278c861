// A child's standard output decoded as it arrives: the runner hands each piece it reads to
// `consumer()`, a decoder reads the same bytes as a json::ByteSource on a thread of its own, and
// `finish()` gives its result once the run has ended. Memory holds a bounded window of the output
// and what the decoder keeps, never the whole output, so a report that grows with the recording
// costs no more than its summary.
//
// The runner blocks while the window is full, so a slow decoder slows the child rather than
// growing the window. A decoder that ends early (a fault in the document) takes no further
// bytes: the rest of the output is dropped as it arrives.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/json_stream.h"
#include "common/result.h"

namespace app {

// The window between the runner and the decoder.
class OutputChannel final : public json::ByteSource {
 public:
  explicit OutputChannel(size_t windowBytes) : windowBytes_(windowBytes) {}
  // Runner side: waits while the window is full; drops the bytes once the reader stopped.
  void push(std::string_view bytes);
  // Runner side: the output ended.
  void close();
  // Reader side: the reader takes no more.
  void stopReading();
  common::Result<size_t> read(std::span<uint8_t> buffer) override;

 private:
  const size_t windowBytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string window_;
  size_t readAt_ = 0;
  bool closed_ = false;
  bool stopped_ = false;
};

template <typename T>
class StreamedOutput {
 public:
  using Decoder = std::function<common::Result<T>(json::ByteSource&)>;
  static constexpr size_t windowBytes = 1u << 20;

  explicit StreamedOutput(Decoder decoder) : channel_(windowBytes) {
    thread_ = std::thread([this, decoder = std::move(decoder)] {
      result_.emplace(decoder(channel_));
      channel_.stopReading();
    });
  }
  StreamedOutput(const StreamedOutput&) = delete;
  StreamedOutput& operator=(const StreamedOutput&) = delete;
  ~StreamedOutput() { join(); }

  // What the runner calls with each piece of standard output.
  std::function<void(std::string_view)> consumer() {
    return [this](std::string_view bytes) { channel_.push(bytes); };
  }
  // After the run: the decoder's result (it sees the end of the output now).
  common::Result<T> finish() {
    join();
    return std::move(*result_);
  }

 private:
  void join() {
    if (!thread_.joinable()) return;
    channel_.close();
    thread_.join();
  }

  OutputChannel channel_;
  std::optional<common::Result<T>> result_;
  std::thread thread_;
};

}  // namespace app
