/*
 * Feeds bytes to SHA-256 in 64-byte blocks and carries the incomplete end of one call over to the
 * next. An update first completes the carried block, then compresses whole blocks straight from
 * the input and keeps the remainder, so between calls fewer than 64 bytes are pending and their
 * count equals the total length modulo 64. Finishing and exporting read that state without
 * altering it, and importing accepts a state only if it satisfies the same rule.
 */
#include "engine/sources/resumable_sha256.h"

#include <cstring>

#include "common/sha256_blocks.h"

namespace resumable_sha256 {

using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ResumableSha256::ResumableSha256() : words_(common::kSha256InitialWords) {}

void ResumableSha256::compress(const uint8_t* blocks, size_t block_count) {
  common::sha256_compress(words_, blocks, block_count);
}

void ResumableSha256::update(std::span<const uint8_t> bytes) {
  total_length_bytes_ += bytes.size();  // wraps like the standard's 64-bit length
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  if (pending_len_ > 0) {
    // With 60 bytes pending and 10 arriving, 4 complete the block and 6 go on to the code below.
    const size_t take = std::min(left, 64 - pending_len_);
    std::memcpy(pending_.data() + pending_len_, p, take);
    pending_len_ += take;
    p += take;
    left -= take;
    // The input was too short to fill the block and is now all pending; going on would compress a
    // block whose end is stale.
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

common::Sha256Digest ResumableSha256::finish() const {
  return common::sha256_finish(words_, std::span<const uint8_t>(pending_.data(), pending_len_), total_length_bytes_);
}

std::string ResumableSha256::finish_hex() const {
  const common::Sha256Digest digest = finish();
  return json::hex(digest.data(), digest.size());
}

void ResumableSha256::update_both(ResumableSha256& first, ResumableSha256& second, std::span<const uint8_t> bytes) {
  // The shared walk starts a block at the first input byte, which is right only when neither
  // hasher has bytes waiting.
  if (first.pending_len_ != 0 || second.pending_len_ != 0) {
    first.update(bytes);
    second.update(bytes);
    return;
  }
  const size_t whole = bytes.size() / 64;
  common::sha256_compress_both(first.words_, second.words_, bytes.data(), whole);
  const std::span<const uint8_t> rest = bytes.subspan(whole * 64);
  for (ResumableSha256* h : {&first, &second}) {
    h->total_length_bytes_ += bytes.size();  // wraps like the standard's 64-bit length
    if (!rest.empty()) std::memcpy(h->pending_.data(), rest.data(), rest.size());
    h->pending_len_ = rest.size();
  }
}

common::Sha256Digest ResumableSha256::update_and_digest(std::span<const uint8_t> bytes) {
  // A new hasher has nothing pending, so whether the walk is shared depends on this one alone.
  ResumableSha256 alone;
  update_both(*this, alone, bytes);
  return alone.finish();
}

Sha256State ResumableSha256::export_state() const {
  // Bytes past pending_len_ are left from earlier input and stay out of the text.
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
  // A total of 130 bytes is two blocks and 2 bytes, so the text must hold 4 digits.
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
