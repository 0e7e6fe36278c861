// OpenSSL 3 marks its low-level SHA-256 calls deprecated; they remain the only public road to
// the block compression (with the CPU's SHA instructions) over a state that we keep ourselves.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "engine/sources/resumable_sha256.h"

#include <openssl/sha.h>

#include <cstring>

namespace resumable_sha256 {

using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

constexpr std::array<uint32_t, 8> kInitialWords = {0x6a09e667, 0xbb67ae85, 0x3c6ef372,
                                                   0xa54ff53a, 0x510e527f, 0x9b05688c,
                                                   0x1f83d9ab, 0x5be0cd19};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ResumableSha256::ResumableSha256() : words_(kInitialWords) {}

// Runs OpenSSL's block function over whole blocks with our words as its chaining value. With
// nothing buffered in the context, SHA256_Update hands whole blocks straight to the block
// function and leaves only the words changed that we read back.
void ResumableSha256::compress(const uint8_t* blocks, size_t block_count) {
  if (block_count == 0) return;
  SHA256_CTX ctx;
  std::memset(&ctx, 0, sizeof ctx);
  SHA256_Init(&ctx);
  for (size_t i = 0; i < 8; ++i) ctx.h[i] = words_[i];
  SHA256_Update(&ctx, blocks, block_count * 64);
  for (size_t i = 0; i < 8; ++i) words_[i] = ctx.h[i];
}

void ResumableSha256::update(std::span<const uint8_t> bytes) {
  total_length_bytes_ += bytes.size();  // wraps like the standard's 64-bit length
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  if (pending_len_ > 0) {
    const size_t take = std::min(left, 64 - pending_len_);
    std::memcpy(pending_.data() + pending_len_, p, take);
    pending_len_ += take;
    p += take;
    left -= take;
    if (pending_len_ < 64) return;
    compress(pending_.data(), 1);
    pending_len_ = 0;
  }
  const size_t whole = left / 64;
  compress(p, whole);
  p += whole * 64;
  left -= whole * 64;
  if (left) std::memcpy(pending_.data(), p, left);
  pending_len_ = left;
}

std::string ResumableSha256::finish_hex() const {
  ResumableSha256 copy = *this;
  std::array<uint8_t, 128> tail{};
  std::memcpy(tail.data(), copy.pending_.data(), copy.pending_len_);
  tail[copy.pending_len_] = 0x80;
  const size_t tail_len = copy.pending_len_ + 1 + 8 <= 64 ? 64 : 128;
  const uint64_t bits = total_length_bytes_ * 8;
  for (int i = 0; i < 8; ++i) tail[tail_len - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  copy.compress(tail.data(), tail_len / 64);
  uint8_t digest[32];
  for (size_t i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<uint8_t>(copy.words_[i] >> 24);
    digest[4 * i + 1] = static_cast<uint8_t>(copy.words_[i] >> 16);
    digest[4 * i + 2] = static_cast<uint8_t>(copy.words_[i] >> 8);
    digest[4 * i + 3] = static_cast<uint8_t>(copy.words_[i]);
  }
  return json::hex(digest, sizeof digest);
}

Sha256State ResumableSha256::export_state() const {
  return Sha256State{words_, total_length_bytes_, json::hex(pending_.data(), pending_len_)};
}

Result<ResumableSha256> ResumableSha256::import_state(const Sha256State& state) {
  const std::string& text = state.pending_hex;
  if (text.size() % 2 != 0 || text.size() > 126)
    return Error("checkpointed hash has an invalid pending block", ErrorKind::invalid_data);
  ResumableSha256 h;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = hex_digit(text[i]);
    const int lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0)
      return Error("checkpointed hash pending block is not hex", ErrorKind::invalid_data);
    h.pending_[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  h.pending_len_ = text.size() / 2;
  if (h.pending_len_ != state.total_length_bytes % 64)
    return Error("checkpointed hash length disagrees with its pending block",
                 ErrorKind::invalid_data);
  h.words_ = state.state_words;
  h.total_length_bytes_ = state.total_length_bytes;
  return h;
}

json::Value to_json(const Sha256State& state) { return json::to_json(state); }

Result<Sha256State> sha256_state_from_json(const json::Value& value) {
  return json::from_json<Sha256State>(value);
}

Result<std::optional<CompletedHashLength>> completed_hash_length_from_json(
    const json::Value* value) {
  if (!value) return std::optional<CompletedHashLength>();
  return json::from_json<std::optional<CompletedHashLength>>(*value);
}

}  // namespace resumable_sha256

JSON_RECORD_INSTANTIATE(resumable_sha256::Sha256State)
JSON_RECORD_INSTANTIATE(resumable_sha256::CompletedHashLength)
