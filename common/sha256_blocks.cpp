// OpenSSL 3 marks its low-level SHA-256 calls deprecated; they remain the only public road to
// its block function (with the CPU's SHA instructions) over a state that we keep ourselves.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "common/sha256_blocks.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define DOVRIN_SHA_INSTRUCTIONS 1
#endif

namespace common {

namespace {

// Runs OpenSSL's block function over whole blocks with our words as its chaining value. With
// nothing buffered in the context, SHA256_Update hands whole blocks straight to the block
// function and leaves only the words changed that we read back.
void openssl_compress(Sha256Words& words, const uint8_t* blocks, size_t block_count) {
  if (block_count == 0) return;
  SHA256_CTX ctx;
  std::memset(&ctx, 0, sizeof ctx);
  SHA256_Init(&ctx);
  for (size_t i = 0; i < 8; ++i) ctx.h[i] = words[i];
  SHA256_Update(&ctx, blocks, block_count * 64);
  for (size_t i = 0; i < 8; ++i) words[i] = ctx.h[i];
}

#if DOVRIN_SHA_INSTRUCTIONS

alignas(16) constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#define DOVRIN_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// The instructions keep the state as the words A B E F in one register and C D G H in another.
struct Lane {
  __m128i abef, cdgh;
};

DOVRIN_SHA_TARGET inline Lane load_lane(const Sha256Words& words) {
  const __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words.data()));
  const __m128i efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words.data() + 4));
  const __m128i cdab = _mm_shuffle_epi32(abcd, 0xB1);
  const __m128i hgfe = _mm_shuffle_epi32(efgh, 0x1B);
  return Lane{_mm_alignr_epi8(cdab, hgfe, 8), _mm_blend_epi16(hgfe, cdab, 0xF0)};
}

DOVRIN_SHA_TARGET inline void store_lane(const Lane& lane, Sha256Words& words) {
  const __m128i feba = _mm_shuffle_epi32(lane.abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(lane.cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words.data()), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words.data() + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// The four message words of group `g` (rounds 4g .. 4g+3) from the four groups before it.
DOVRIN_SHA_TARGET inline __m128i next_schedule(__m128i w4, __m128i w3, __m128i w2, __m128i w1) {
  return _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w4, w3), _mm_alignr_epi8(w1, w2, 4)), w1);
}

DOVRIN_SHA_TARGET inline __m128i load_words(const uint8_t* at) {
  const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), big_endian);
}

// Four rounds of one lane with message words plus constants `mk`.
DOVRIN_SHA_TARGET inline void four_rounds(Lane& lane, __m128i mk) {
  lane.cdgh = _mm_sha256rnds2_epu32(lane.cdgh, lane.abef, mk);
  lane.abef = _mm_sha256rnds2_epu32(lane.abef, lane.cdgh, _mm_shuffle_epi32(mk, 0x0E));
}

// The end of a block: the chaining value before it added to the rounds' result.
DOVRIN_SHA_TARGET inline void add_chaining(Lane& lane, const Lane& before) {
  lane.abef = _mm_add_epi32(lane.abef, before.abef);
  lane.cdgh = _mm_add_epi32(lane.cdgh, before.cdgh);
}

// Both lanes over the same blocks: one schedule, two chains of rounds.
DOVRIN_SHA_TARGET void compress_both_sha(Sha256Words& first, Sha256Words& second, const uint8_t* blocks,
                                         size_t block_count) {
  Lane a = load_lane(first), b = load_lane(second);
  for (size_t n = 0; n < block_count; ++n, blocks += 64) {
    const Lane a_before = a, b_before = b;
    __m128i w[4];
#pragma clang loop unroll(full)
    for (int g = 0; g < 16; ++g) {
      __m128i& slot = w[g & 3];
      slot = g < 4 ? load_words(blocks + 16 * g) : next_schedule(w[g & 3], w[(g + 1) & 3], w[(g + 2) & 3], w[(g + 3) & 3]);
      const __m128i mk =
          _mm_add_epi32(slot, _mm_load_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * g)));
      four_rounds(a, mk);
      four_rounds(b, mk);
    }
    add_chaining(a, a_before);
    add_chaining(b, b_before);
  }
  store_lane(a, first);
  store_lane(b, second);
}

// Two lanes over two messages.
DOVRIN_SHA_TARGET void compress_pair_sha(Sha256Words& first, const uint8_t* first_blocks, Sha256Words& second,
                                         const uint8_t* second_blocks, size_t block_count) {
  Lane a = load_lane(first), b = load_lane(second);
  for (size_t n = 0; n < block_count; ++n, first_blocks += 64, second_blocks += 64) {
    const Lane a_before = a, b_before = b;
    __m128i wa[4], wb[4];
#pragma clang loop unroll(full)
    for (int g = 0; g < 16; ++g) {
      __m128i& sa = wa[g & 3];
      __m128i& sb = wb[g & 3];
      if (g < 4) {
        sa = load_words(first_blocks + 16 * g);
        sb = load_words(second_blocks + 16 * g);
      } else {
        sa = next_schedule(wa[g & 3], wa[(g + 1) & 3], wa[(g + 2) & 3], wa[(g + 3) & 3]);
        sb = next_schedule(wb[g & 3], wb[(g + 1) & 3], wb[(g + 2) & 3], wb[(g + 3) & 3]);
      }
      const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * g));
      four_rounds(a, _mm_add_epi32(sa, k));
      four_rounds(b, _mm_add_epi32(sb, k));
    }
    add_chaining(a, a_before);
    add_chaining(b, b_before);
  }
  store_lane(a, first);
  store_lane(b, second);
}

// From the processor itself: clang's __builtin_cpu_supports does not know the SHA extension.
bool has_sha_instructions() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool ssse3 = (ecx & bit_SSSE3) != 0, sse41 = (ecx & bit_SSE4_1) != 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return ssse3 && sse41 && (ebx & bit_SHA) != 0;
  }();
  return has;
}

#else

bool has_sha_instructions() { return false; }

#endif

}  // namespace

void sha256_compress(Sha256Words& words, const uint8_t* blocks, size_t block_count) {
  openssl_compress(words, blocks, block_count);
}

void sha256_compress_both(Sha256Words& first, Sha256Words& second, const uint8_t* blocks, size_t block_count) {
  if (block_count == 0) return;
#if DOVRIN_SHA_INSTRUCTIONS
  if (has_sha_instructions()) return compress_both_sha(first, second, blocks, block_count);
#endif
  openssl_compress(first, blocks, block_count);
  openssl_compress(second, blocks, block_count);
}

void sha256_compress_pair(Sha256Words& first, const uint8_t* first_blocks, Sha256Words& second,
                          const uint8_t* second_blocks, size_t block_count) {
  if (block_count == 0) return;
#if DOVRIN_SHA_INSTRUCTIONS
  if (has_sha_instructions()) return compress_pair_sha(first, first_blocks, second, second_blocks, block_count);
#endif
  openssl_compress(first, first_blocks, block_count);
  openssl_compress(second, second_blocks, block_count);
}

Sha256Digest sha256_finish(Sha256Words words, std::span<const uint8_t> pending, uint64_t total_length_bytes) {
  std::array<uint8_t, 128> tail{};
  const size_t pending_len = std::min<size_t>(pending.size(), 63);
  if (pending_len > 0) std::memcpy(tail.data(), pending.data(), pending_len);
  tail[pending_len] = 0x80;
  const size_t tail_len = pending_len + 1 + 8 <= 64 ? 64 : 128;
  const uint64_t bits = total_length_bytes * 8;  // wraps like the standard's 64-bit length
  for (int i = 0; i < 8; ++i) tail[tail_len - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  openssl_compress(words, tail.data(), tail_len / 64);
  Sha256Digest digest{};
  for (size_t i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<uint8_t>(words[i] >> 24);
    digest[4 * i + 1] = static_cast<uint8_t>(words[i] >> 16);
    digest[4 * i + 2] = static_cast<uint8_t>(words[i] >> 8);
    digest[4 * i + 3] = static_cast<uint8_t>(words[i]);
  }
  return digest;
}

std::array<Sha256Digest, 2> sha256_two(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  if (!has_sha_instructions()) return {sha256(first.data(), first.size()), sha256(second.data(), second.size())};
  Sha256Words a = kSha256InitialWords, b = kSha256InitialWords;
  const size_t first_blocks = first.size() / 64, second_blocks = second.size() / 64;
  const size_t together = std::min(first_blocks, second_blocks);
  sha256_compress_pair(a, first.data(), b, second.data(), together);
  sha256_compress(a, first.data() + together * 64, first_blocks - together);
  sha256_compress(b, second.data() + together * 64, second_blocks - together);
  return {sha256_finish(a, first.subspan(first_blocks * 64), first.size()),
          sha256_finish(b, second.subspan(second_blocks * 64), second.size())};
}

bool sha256_uses_sha_instructions() { return has_sha_instructions(); }

}  // namespace common
