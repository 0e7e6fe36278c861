// exFAT time stamps as catalog texts.
#include "engine/catalog/exfat_time.h"

#include <gtest/gtest.h>

namespace {
namespace exfat_time_cases {

// The stamp of a date and time, fields as exFAT packs them.
constexpr uint32_t stamp(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                         uint32_t double_seconds) {
  return (year - 1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 | double_seconds;
}

TEST(ExfatTimestamp, Table) {
  struct Case {
    uint32_t timestamp;
    uint8_t increment;
    uint8_t offset;
    const char* expected;  // nullptr: nothing
  };
  const Case cases[] = {
      {0, 0, 0x80, nullptr},
      {0x00210000, 0, 0, "1980-01-01T00:00:00"},
      {0x00210000, 0, 0x80, "1980-01-01T00:00:00+00:00"},
      {0x00210000, 0, 0xEC, "1980-01-01T00:00:00-05:00"},  // -20 steps of 15 minutes
      {0x00210000, 0, 0x6C, "1980-01-01T00:00:00"},        // offset not marked valid
      {0x00210000, 0, 0x89, "1980-01-01T00:00:00+02:15"},
      {0x00210000, 0, 0xC0, "1980-01-01T00:00:00-16:00"},  // the most negative step count
      {0x00210000, 0, 0xBF, "1980-01-01T00:00:00+15:45"},
      {stamp(2024, 2, 29, 23, 59, 29), 0, 0, "2024-02-29T23:59:58"},
      {stamp(2024, 2, 29, 23, 59, 29), 100, 0, "2024-02-29T23:59:59"},
      {stamp(2024, 2, 29, 23, 59, 29), 99, 0, "2024-02-29T23:59:58"},
      {stamp(2024, 2, 31, 12, 0, 31), 199, 0, "2024-02-31T12:00:63"},  // day and seconds as recorded
      {stamp(2107, 12, 31, 0, 0, 0), 0, 0, "2107-12-31T00:00:00"},
      {stamp(2024, 0, 1, 0, 0, 0), 0, 0, nullptr},
      {stamp(2024, 13, 1, 0, 0, 0), 0, 0, nullptr},
      {stamp(2024, 1, 0, 0, 0, 0), 0, 0, nullptr},
      {stamp(2024, 1, 1, 24, 0, 0), 0, 0, nullptr},
      {stamp(2024, 1, 1, 0, 60, 0), 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    const auto got = file_catalog::decode_exfat_timestamp(c.timestamp, c.increment, c.offset);
    if (c.expected) {
      EXPECT_EQ(got, std::optional<std::string>(c.expected)) << std::hex << c.timestamp;
    } else {
      EXPECT_EQ(got, std::nullopt) << std::hex << c.timestamp;
    }
  }
}

}  // namespace exfat_time_cases
}  // namespace
