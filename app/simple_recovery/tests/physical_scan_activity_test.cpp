/*
 * Runs one table of second counts through the duration wording twice, with the Dutch and the
 * English texts of the built resource bundle, so a missing translation of a format shows up next
 * to a wrong rounding.
 */
#include "app/simple_recovery/physical_scan_activity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "build_paths.h"

namespace app_test {
namespace {

const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

TEST(PhysicalScanActivityDuration, RoundsHalvesUpAndRefusesWhatIsNoDuration) {
  const app::Localization dutch(kResourceBundle, {"nl"});
  const app::Localization english(kResourceBundle, {"en"});
  // The largest double below 2^63 is 2^63 − 1024 = 9223372036854774784, the last value accepted.
  // Its 2562047788015215 whole hours leave 784 s, hence 13 min.
  const double below2to63 = std::nextafter(9223372036854775808.0, 0.0);
  struct Case {
    double seconds;
    const char* dutch;
    const char* english;
  };
  // Rounding comes before the choice of wording: 59.5 becomes 60 and reads "1 min", 3599.5 becomes
  // 3600 and reads "1 u 0 min".
  const Case cases[] = {
      {std::nan(""), "Duur onbekend", "Duration unknown"},
      {std::numeric_limits<double>::infinity(), "Duur onbekend", "Duration unknown"},
      {-1, "Duur onbekend", "Duration unknown"},
      {-0.4, "Duur onbekend", "Duration unknown"},
      {9223372036854775808.0, "Duur onbekend", "Duration unknown"},
      {-0.0, "minder dan een minuut", "less than a minute"},
      {59.49, "minder dan een minuut", "less than a minute"},
      {59.5, "1 min", "1 min"},
      {3599.4, "59 min", "59 min"},
      {3599.5, "1 u 0 min", "1 h 0 min"},
      {90061, "25 u 1 min", "25 h 1 min"},
      {below2to63, "2562047788015215 u 13 min", "2562047788015215 h 13 min"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::PhysicalScanActivity::duration(c.seconds, dutch), QString::fromUtf8(c.dutch)) << c.seconds;
    EXPECT_EQ(app::PhysicalScanActivity::duration(c.seconds, english), QString::fromUtf8(c.english)) << c.seconds;
  }
}

}  // namespace
}  // namespace app_test
