#include "common/sha256_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
namespace sha256_blocks_cases {

using common::Sha256Words;

std::vector<uint8_t> random_bytes(size_t size, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

// A chaining value other than the initial one, as a hash some blocks into a message has.
Sha256Words some_words(uint64_t seed) {
  std::mt19937_64 rng(seed);
  Sha256Words words{};
  for (uint32_t& w : words) w = static_cast<uint32_t>(rng());
  return words;
}

// The side-by-side roads against one block function per state, from a chaining value in the
// middle of a message as well as from the start, over one block and over many.
TEST(Sha256Blocks, SideBySideEqualsOneStateAtATime) {
  const std::vector<uint8_t> message = random_bytes(64 * 300, 1);
  const std::vector<uint8_t> other = random_bytes(64 * 300, 2);
  for (size_t blocks : {size_t{0}, size_t{1}, size_t{2}, size_t{17}, size_t{300}}) {
    SCOPED_TRACE(std::to_string(blocks) + " blocks");
    const Sha256Words start_a = common::kSha256InitialWords, start_b = some_words(blocks);
    Sha256Words alone_a = start_a, alone_b = start_b, alone_other = start_b;
    common::sha256_compress(alone_a, message.data(), blocks);
    common::sha256_compress(alone_b, message.data(), blocks);
    common::sha256_compress(alone_other, other.data(), blocks);

    Sha256Words a = start_a, b = start_b;
    common::sha256_compress_both(a, b, message.data(), blocks);
    EXPECT_EQ(a, alone_a);
    EXPECT_EQ(b, alone_b);

    a = start_a, b = start_b;
    common::sha256_compress_pair(a, message.data(), b, other.data(), blocks);
    EXPECT_EQ(a, alone_a);
    EXPECT_EQ(b, alone_other);
  }
}

// The padding of the last block: lengths on either side of where the length field still fits
// in the block (55, 56), of a block's end, and of the pair's shared whole blocks.
TEST(Sha256Blocks, FinishAndTwoDigestsEqualTheOneShotDigest) {
  const std::vector<uint8_t> bytes = random_bytes(80'000, 3);  // room for the second range, 7 bytes on
  const size_t lengths[] = {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 65'536, 70'000};
  for (size_t length : lengths) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::span<const uint8_t> message(bytes.data(), length);
    Sha256Words words = common::kSha256InitialWords;
    common::sha256_compress(words, message.data(), length / 64);
    EXPECT_EQ(common::sha256_finish(words, message.subspan(length / 64 * 64), length),
              common::sha256(message.data(), length));
    for (size_t second_length : {size_t{0}, size_t{64}, length, size_t{4097}}) {
      const std::span<const uint8_t> second(bytes.data() + 7, second_length);
      const auto two = common::sha256_two(message, second);
      EXPECT_EQ(two[0], common::sha256(message.data(), message.size()));
      EXPECT_EQ(two[1], common::sha256(second.data(), second.size())) << "second " << second_length;
    }
  }
  EXPECT_EQ(common::to_hex(common::sha256_two(std::span<const uint8_t>(), std::span<const uint8_t>())[0]),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace sha256_blocks_cases
}  // namespace
