/*
 * Runs the shared value rules over tables of accepted and refused values, mostly at the edges: one
 * byte too short or long, one wrong character, zero and the largest integers.
 */
#include "helper-protocol/value_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace value_rules_cases {

using namespace helper_protocol;

TEST(ValueRules, JobIds) {
  const std::string good = "123e4567-e89b-42d3-a456-426614174000";
  struct Case {
    std::string id;
    bool valid;
  };
  // The all-zero id passes because the rule judges form alone. The moved dash keeps the length at
  // 36, so only the position check can refuse it.
  const Case cases[] = {
      {good, true},
      {std::string(zeroJobId), true},
      {"123E4567-e89b-42d3-a456-426614174000", false},    // an upper-case letter
      {"123e4567e89b42d3a456426614174000", false},        // no dashes
      {"{123e4567-e89b-42d3-a456-426614174000}", false},  // braces
      {good.substr(0, 35), false},
      {good + "0", false},
      {"123e456-7e89b-42d3-a456-426614174000", false},    // a dash moved by one
      {"123e4567-e89b-42d3-a456-42661417400g", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(jobIdRule(c.id), c.valid) << c.id;
}

TEST(ValueRules, Identities) {
  const std::string good(64, 'a');
  struct Case {
    std::string identity;
    bool valid;
  };
  // The two-byte character brings the text to 64 bytes, so the length passes and the digit check
  // has to refuse it.
  const Case cases[] = {
      {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", true},
      {std::string(zeroIdentity), true},
      {good.substr(0, 63), false},
      {good + "a", false},
      {std::string(63, 'a') + "A", false},
      {std::string(62, 'a') + "\xc3\xa9", false},  // 64 bytes, one non-ASCII character
      {std::string(64, ' '), false},
  };
  for (const auto& c : cases) EXPECT_EQ(identityRule(c.identity), c.valid) << c.identity;
  EXPECT_TRUE(isLowercaseHex(""));
  EXPECT_FALSE(isLowercaseHex("0x1f"));
}

TEST(ValueRules, Geometry) {
  struct Case {
    uint64_t size;
    uint64_t sector;
    bool valid;
  };
  // 520 fails the power-of-two test: 520 ^ 519 is 15, which is not above 519. For 512 it is 1023,
  // above 511. UINT64_MAX as the size leaves a remainder of 511.
  const Case cases[] = {
      {1'048'576, 512, true},
      {1'048'576, 4096, true},
      {1ull << 63, 1ull << 63, true},
      {1'048'576, 0, false},
      {1'048'576, 256, false},
      {1'048'576, 520, false},
      {1'048'576, 1000, false},
      {0, 512, false},
      {1000, 512, false},
      {UINT64_MAX, 512, false},
      {1'048'576, UINT64_MAX, false},
  };
  for (const auto& c : cases) EXPECT_EQ(geometryRule(c.size, c.sector), c.valid) << c.size << " " << c.sector;
  EXPECT_TRUE(schemaRule(1));
  EXPECT_FALSE(schemaRule(0));
  EXPECT_FALSE(schemaRule(2));
}

}  // namespace value_rules_cases
}  // namespace
