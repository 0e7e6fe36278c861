// Output sinks for tests of everything that writes through output::Sink.
#pragma once

#include <errno.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/writer.h"

namespace test_support {

// Keeps what it is given and the size of every write; refuses bytes past `capacity`, taking
// the part that fits first, as a disk that fills up does.
class MemorySink : public output::Sink {
 public:
  std::string bytes;
  std::vector<size_t> writes;
  uint64_t capacity = UINT64_MAX;
  int finishes = 0;

  common::Status write(std::string_view chunk) override {
    writes.push_back(chunk.size());
    const uint64_t room = capacity - std::min<uint64_t>(capacity, bytes.size());
    bytes.append(chunk.substr(0, static_cast<size_t>(std::min<uint64_t>(room, chunk.size()))));
    if (chunk.size() > room) return common::Error::from_errno(ENOSPC);
    return common::ok();
  }
  common::Status finish() override {
    ++finishes;
    return common::ok();
  }
};

// Counts what it is given and discards it, keeping only the first `head_bytes` and whatever
// lies at or after `keep_from`: outputs of many GiB with their headers and index in view.
class CountingSink : public output::Sink {
 public:
  explicit CountingSink(size_t head_bytes = 64, uint64_t keep_from = UINT64_MAX)
      : head_bytes_(head_bytes), keep_from_(keep_from) {}

  uint64_t count = 0;
  std::string head;
  std::string tail;  // the bytes from `keep_from` on
  int finishes = 0;

  common::Status write(std::string_view chunk) override {
    if (head.size() < head_bytes_) head.append(chunk.substr(0, std::min(chunk.size(), head_bytes_ - head.size())));
    const uint64_t end = count + chunk.size();
    if (end > keep_from_) {
      const uint64_t skip = keep_from_ > count ? keep_from_ - count : 0;
      tail.append(chunk.substr(static_cast<size_t>(skip)));
    }
    count = end;
    return common::ok();
  }
  common::Status finish() override {
    ++finishes;
    return common::ok();
  }

 private:
  size_t head_bytes_;
  uint64_t keep_from_;
};

}  // namespace test_support
