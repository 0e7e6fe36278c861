/*
 * Checks with two tables how a measured frame rate becomes an exact fraction and how a frame count
 * at such a fraction becomes a length. The first table feeds each rate to the strict conversion
 * and to the one with a fallback, so both are held to the same expectations. The second runs frame
 * counts through the length calculation, with its rounding modes and its limits.
 */
#include "app/records/fragments/recording_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace app {
namespace {
namespace recording_rate_cases {

// The scan's double gives back the camera's own fraction; rates no movie can play are unknown,
// and an unknown rate plays at 50.
TEST(RecordingRate, TheSensorRateBecomesTheCamerasOwnFraction) {
  // The accepted range includes both ends: 1 and 240 give a rate, 0.999 and 240.001 do not.
  // Fractions come out reduced, so 12.5 is 25/2 and 23.976 is 23976/1000 divided by 8.
  const struct {
    std::optional<double> fps;
    std::optional<RecordingRate> rate;
  } cases[] = {
      {24000.0 / 1001.0, RecordingRate{24000, 1001}},
      {30000.0 / 1001.0, RecordingRate{30000, 1001}},
      {60000.0 / 1001.0, RecordingRate{60000, 1001}},
      {24.0, RecordingRate{24, 1}},
      {25.0, RecordingRate{25, 1}},
      {240.0, RecordingRate{240, 1}},
      {1.0, RecordingRate{1, 1}},
      {12.5, RecordingRate{25, 2}},
      {29.97, RecordingRate{2997, 100}},
      {23.976, RecordingRate{2997, 125}},  // the decimal as written, not 24000/1001
      {1.999, RecordingRate{1999, 1000}},
      {std::sqrt(2.0) * 100.0, RecordingRate{141421, 1000}},  // no small fraction: to a thousandth
      {0.999, std::nullopt},
      {240.001, std::nullopt},
      {0.0, std::nullopt},
      {-24.0, std::nullopt},
      {std::nan(""), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<RecordingRate> got = RecordingRate::ofSensor(c.fps);
    // In the failure text a missing input prints as -1 and a missing result as 0/0.
    EXPECT_EQ(got, c.rate) << c.fps.value_or(-1) << " gave " << (got ? got->numerator : 0) << "/"
                           << (got ? got->denominator : 0);
    EXPECT_EQ(RecordingRate::playing(c.fps), c.rate.value_or(RecordingRate{50, 1}));
  }
  // Compares the value and not the spelling: 48/2 and 24/1 are both 24, while 24000/1001 is about
  // 23.976.
  EXPECT_TRUE((RecordingRate{48, 2}).sameAs(RecordingRate{24, 1}));
  EXPECT_FALSE((RecordingRate{24000, 1001}).sameAs(RecordingRate{24, 1}));
  // A zero denominator equals nothing, not even itself; cross-multiplying alone would find 0 equal
  // to 0.
  EXPECT_FALSE((RecordingRate{0, 0}).sameAs(RecordingRate{0, 0}));
}

// Lengths in whole numbers, rounded as asked, never wrapping.
TEST(RecordingRate, LengthsAreWorkedOutExactly) {
  using recording_length::Rounding;
  constexpr int64_t most = std::numeric_limits<int64_t>::max();
  // A length is frames × denominator × perSecond / numerator. For 288 frames at 24000/1001 that is
  // exactly 12012 thousandths, but 1201.2 hundredths, which rounds to 1201. The last row would
  // exceed 64 bits and must stop at the largest value.
  const struct {
    int64_t frames;
    RecordingRate rate;
    int64_t perSecond;
    Rounding rounding;
    int64_t units;
  } cases[] = {
      {288, {24000, 1001}, 1000, Rounding::up, 12'012},
      {288, {24000, 1001}, 100, Rounding::nearest, 1'201},
      {288, {50, 1}, 100, Rounding::nearest, 576},
      {3, {200, 1}, 100, Rounding::nearest, 2},  // 1.5: halves up
      {1, {3, 1}, 1000, Rounding::up, 334},
      {1, {3, 1}, 1000, Rounding::nearest, 333},
      {0, {25, 1}, 1000, Rounding::up, 0},
      {-4, {25, 1}, 1000, Rounding::up, 0},
      {100, {0, 1}, 1000, Rounding::up, 100'000},
      {most, {1, 1001}, 1000, Rounding::nearest, most},
  };
  for (const auto& c : cases)
    EXPECT_EQ(recording_length::units(c.frames, c.rate, c.perSecond, c.rounding), c.units)
        << c.frames << " at " << c.rate.numerator << "/" << c.rate.denominator << " in 1/" << c.perSecond;
}

}  // namespace recording_rate_cases
}  // namespace
}  // namespace app
