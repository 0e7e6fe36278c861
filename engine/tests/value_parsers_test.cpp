/*
 * Tables of texts go through the byte-size, frame-rate and frame-range parsers, and each result is
 * compared with an exact value or with the exact wording of the refusal.
 */
#include "engine/cli/value_parsers.h"

#include <gtest/gtest.h>

namespace {
namespace value_parsers_cases {

using namespace cli;

TEST(ByteSize, AcceptedValues) {
  // Units ignore case, and kb counts 1,000 where kib counts 1,024. After 0x a final b is a digit
  // and not a unit: 0x1b is 16 + 11 = 27.
  const std::pair<const char*, uint64_t> cases[] = {
      {"8MiB", 8388608},   {"8mib", 8388608},   {" 8MIB ", 8388608}, {"64MiB", 67108864},
      {"512", 512},        {"1kb", 1000},       {"1kib", 1024},      {"1_000_000", 1000000},
      {"0x1F", 31},        {"0x1f", 31},        {"0x1b", 27},        {"0xab", 171},
      {"0x+ff", 255},      {"+7", 7},           {"4KiB", 4096},      {"3b", 3},
      {"18446744073709551615", UINT64_MAX},     {"2gb", 2000000000}, {"1GiB", 1073741824},
  };
  for (const auto& [text, expected] : cases) {
    auto r = parse_byte_size(text);
    ASSERT_TRUE(r.ok()) << text << ": " << r.error().text();
    EXPECT_EQ(*r, expected) << text;
  }
}

TEST(ByteSize, RefusedValuesNameTheValueAsWritten) {
  // The two large values fail at different steps. 18446744073709551616 is one above UINT64_MAX, so
  // the digits alone are refused, while 20000000000 fits and overflows once multiplied by
  // 1,000,000,000.
  const std::pair<const char*, const char*> cases[] = {
      {"8 MiB", "invalid size: 8 MiB"},
      {"0x", "invalid hexadecimal size: 0x"},
      {"0x10kb", "invalid hexadecimal size: 0x10kb"},
      {"18446744073709551616", "invalid size: 18446744073709551616"},
      {"20000000000gb", "size overflow: 20000000000gb"},
      {"kb", "invalid size: kb"},
      {"b", "invalid size: b"},
      {"kib", "invalid size: kib"},
      {"", "invalid size: "},
      {"-5", "invalid size: -5"},
      {"5tb", "invalid size: 5tb"},
  };
  for (const auto& [text, message] : cases) {
    auto r = parse_byte_size(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().text(), message);
  }
}

TEST(FrameRate, GrammarAndRefusals) {
  EXPECT_EQ(*parse_frame_rate("25"), (FrameRate{25, 1}));
  EXPECT_EQ(*parse_frame_rate("24000/1001"), (FrameRate{24000, 1001}));
  EXPECT_EQ(*parse_frame_rate(" 30000 / 1001 "), (FrameRate{30000, 1001}));
  // 4294967296 is 2^32, one more than 32 bits hold. Zero is refused on either side of the slash.
  for (const char* bad : {"0", "25/0", "25.0", "/1001", "25/", "1/2/3", "4294967296"}) {
    auto r = parse_frame_rate(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error().text(), std::string("invalid frame rate: ") + bad);
  }
}

TEST(FrameRange, GrammarAndRefusals) {
  EXPECT_EQ(*parse_frame_range("0:4000"), (FrameRange{0, 4000}));
  // The text is split at the first colon, so 1:2:3 has "2:3" as its end and the end is blamed.
  // Unlike in a frame rate, a leading space is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"10:10", "range end must be greater than its start"},
      {"10:5", "range end must be greater than its start"},
      {"5", "expected START:END"},
      {":5", "invalid range start"},
      {" 1:5", "invalid range start"},
      {"5:", "invalid range end"},
      {"1:2:3", "invalid range end"},
  };
  for (const auto& [text, message] : cases) {
    auto r = parse_frame_range(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().text(), message) << text;
  }
}

}  // namespace value_parsers_cases
}  // namespace
