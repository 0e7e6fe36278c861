// A held document as the streaming JSON reader takes it: read from its start to the length it
// had when opened, every byte hashed on the way, so that a digest compared after the parse is
// of exactly the bytes parsed, never of a second open of the same path.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "common/json_stream.h"
#include "common/result.h"
#include "common/sha256.h"
#include "engine/sources/read_at.h"

namespace source {

class HashedReadAtBytes final : public json::ByteSource {
 public:
  explicit HashedReadAtBytes(const ReadAt& document) : document_(document) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override {
    const uint64_t left = document_.len() - at_;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), left));
    if (n == 0) return size_t{0};
    TRY(document_.read_exact_at(at_, buffer.first(n)));
    hash_.update(buffer.data(), n);
    at_ += n;
    return n;
  }
  uint64_t consumed() const { return at_; }
  std::string digest() { return common::to_hex(hash_.finish()); }

 private:
  const ReadAt& document_;
  uint64_t at_ = 0;
  common::Sha256 hash_;
};

}  // namespace source
