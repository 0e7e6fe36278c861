/*
 * Checks the text app::byteCountText gives for a byte count in a locale, with one table of cases
 * and one loop, so a new case is just a new row.
 */
#include "app/base/core/byte_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace app_test {
namespace {
namespace byte_count_cases {

TEST(ByteCountText, DecimalUnitsWithoutTrailingZerosInTheLocalesOwnDigits) {
  struct Case {
    const char* locale;
    uint64_t bytes;
    const char* text;
  };
  // The largest uint64_t is expected as 9.22 EB, the text for the int64_t maximum, not as 18.4 EB.
  // A half rounds up: 1,250,000 gives 1.3 MB.
  const Case cases[] = {
      {"en", 0, "0 bytes"},
      {"en", 999, "999 bytes"},
      {"en", 150'000, "150 kB"},
      {"en", 999'499, "999 kB"},
      // Rounded to what is shown before the unit is chosen: never "1000 kB".
      {"en", 999'500, "1 MB"},
      {"en", 1'000'000, "1 MB"},
      {"en", 1'250'000, "1.3 MB"},
      {"en", 40'000'000, "40 MB"},
      {"en", 48'000'000, "48 MB"},
      {"en", 100'000'000, "100 MB"},
      {"en", 1'500'000'000, "1.5 GB"},
      {"en", 2'000'000'000, "2 GB"},
      {"en", 1'234'567'890'123, "1.23 TB"},
      {"en", std::numeric_limits<uint64_t>::max(), "9.22 EB"},
      {"nl", 1'500'000'000, "1,5 GB"},
      {"nl", 150'000, "150 kB"},
      {"de", 2'000'000'000, "2 GB"},
      {"fr", 40'000'000, "40 Mo"},
      {"ar", 1'000'000, "١ م.ب"},
      {"ar", 1'500'000'000, "١٫٥ غ.ب"},
  };
  // The stream names the row's locale and count, since all rows share one EXPECT_EQ.
  for (const auto& c : cases) {
    EXPECT_EQ(app::byteCountText(c.bytes, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.text))
        << c.locale << " " << c.bytes;
  }
}

}  // namespace byte_count_cases
}  // namespace
}  // namespace app_test
