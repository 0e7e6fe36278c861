// The SHA-256 block function over chaining words kept by the caller, for hashers that must
// export their state (a resumable whole-source hash) or that hash the same bytes twice: a
// device pass extends the hash of the whole source and digests each of its chunks alone over
// the very same 64-byte blocks. With the processor's SHA instructions the two states go
// through one loop that shares the message schedule and runs the two chains of rounds side by
// side, so that each hides the other's latency: both cost little more than one. Without them,
// OpenSSL's block function serves each state in turn. The results are the same either way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/sha256.h"

namespace common {

using Sha256Words = std::array<uint32_t, 8>;  // H0..H7

inline constexpr Sha256Words kSha256InitialWords = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Compresses `block_count` whole 64-byte blocks into `words`.
void sha256_compress(Sha256Words& words, const uint8_t* blocks, size_t block_count);

// The same blocks compressed into both states, as two calls of sha256_compress would.
void sha256_compress_both(Sha256Words& first, Sha256Words& second, const uint8_t* blocks, size_t block_count);

// Two states over two messages of as many blocks each, side by side (the message schedules
// differ, the rounds' latency is still shared).
void sha256_compress_pair(Sha256Words& first, const uint8_t* first_blocks, Sha256Words& second,
                          const uint8_t* second_blocks, size_t block_count);

// The digest of a message whose whole blocks are in `words`: `pending` is the 0..63 bytes after
// them, `total_length_bytes` the length of the whole message.
Sha256Digest sha256_finish(Sha256Words words, std::span<const uint8_t> pending, uint64_t total_length_bytes);

// The one-shot digests of two byte ranges, side by side where the SHA instructions are there.
std::array<Sha256Digest, 2> sha256_two(std::span<const uint8_t> first, std::span<const uint8_t> second);

// Whether the SHA instructions serve the functions above (the processor has them).
bool sha256_uses_sha_instructions();

}  // namespace common
