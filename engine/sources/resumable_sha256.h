// A SHA-256 whose running state can be written into a checkpoint and read again, so that a
// whole-source hash that stopped can continue where it left off. The compression is
// OpenSSL's (which uses the CPU's SHA instructions); the state is kept here, in the
// representation that checkpoints store (common/sha256_blocks.h).
//
// A hasher belongs to one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "common/sha256.h"

namespace resumable_sha256 {

// The exported state, stored as "hash_state" in checkpoints. Equal when the words, the length
// and the pending text are equal (the text compared exactly, so case matters).
struct Sha256State {
  std::array<uint32_t, 8> state_words{};  // H0..H7
  uint64_t total_length_bytes = 0;
  std::string pending_hex;  // the 0..63 bytes not yet compressed, two lower-case digits each

  friend bool operator==(const Sha256State&, const Sha256State&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<Sha256State>) {
  using R = json::declared<Sha256State, N>;
  return json::record<R>("Sha256State", json::required("state_words", &R::state_words),
                         json::required("total_length_bytes", &R::total_length_bytes),
                         json::required("pending_hex", &R::pending_hex));
}

// {"state_words": [...8 numbers], "total_length_bytes": n, "pending_hex": "..."} in that order.
json::Value to_json(const Sha256State& state);
// All three keys required, a key given twice refused, other keys ignored; the words must be
// exactly eight unsigned 32-bit numbers. Only the shape is checked here; `import_state`
// checks that the pending block agrees with the length.
common::Result<Sha256State> sha256_state_from_json(const json::Value& value);

// The reduced reading of a "hash_state" for callers that need only the hashed length: null
// (or a missing member, passed as nullptr) is no state; an object must carry
// "total_length_bytes"; other keys are ignored.
struct CompletedHashLength {
  uint64_t total_length_bytes = 0;

  friend bool operator==(const CompletedHashLength&, const CompletedHashLength&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CompletedHashLength>) {
  using R = json::declared<CompletedHashLength, N>;
  return json::record<R>("CompletedHashLength", json::required("total_length_bytes", &R::total_length_bytes));
}
common::Result<std::optional<CompletedHashLength>> completed_hash_length_from_json(
    const json::Value* value);

class ResumableSha256 {
 public:
  ResumableSha256();

  void update(std::span<const uint8_t> bytes);
  void update(const void* data, size_t size) {
    update(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
  }

  // Feeds the same bytes to both hashers. Where both stand at a block boundary (everything fed
  // to each so far is whole blocks: a pass over chunks of whole sectors from the source's start
  // always does) both take one walk over the blocks, in little more than the time of one hash.
  static void update_both(ResumableSha256& first, ResumableSha256& second, std::span<const uint8_t> bytes);
  // Feeds `bytes` as update() does and returns the SHA-256 of `bytes` alone, as update_both.
  common::Sha256Digest update_and_digest(std::span<const uint8_t> bytes);

  // The digest of everything fed so far, as 64 lower-case hexadecimal digits. Computed on a
  // copy of the state, so the hasher itself is left as it was.
  std::string finish_hex() const;
  common::Sha256Digest finish() const;

  // The current state, without changing the hasher.
  Sha256State export_state() const;

  // A hasher in exactly the given state. Refuses a pending block that is not whole hex bytes,
  // longer than 63 bytes, or that disagrees with the total length modulo 64.
  static common::Result<ResumableSha256> import_state(const Sha256State& state);

 private:
  void compress(const uint8_t* blocks, size_t block_count);

  std::array<uint32_t, 8> words_;
  std::array<uint8_t, 64> pending_{};
  size_t pending_len_ = 0;
  uint64_t total_length_bytes_ = 0;
};

}  // namespace resumable_sha256

JSON_RECORD_EXTERN(resumable_sha256::Sha256State)
JSON_RECORD_EXTERN(resumable_sha256::CompletedHashLength)
