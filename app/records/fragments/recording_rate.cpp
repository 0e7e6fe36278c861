#include "app/records/fragments/recording_rate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "app/records/fragments/fragment_catalog.h"

namespace app {

namespace {

constexpr int64_t kLargestDenominator = 1001;

RecordingRate reduced(int64_t numerator, int64_t denominator) {
  const int64_t divisor = std::gcd(numerator, denominator);
  return divisor > 1 ? RecordingRate{numerator / divisor, denominator / divisor} : RecordingRate{numerator, denominator};
}

}  // namespace

bool RecordingRate::valid() const {
  using namespace fragment_limits;
  if (denominator < 1 || denominator > maximumRateDenominator || numerator < 1 || numerator > maximumRateNumerator)
    return false;
  return numerator >= denominator && numerator <= maximumFramesPerSecond * denominator;
}

bool RecordingRate::sameAs(const RecordingRate& other) const {
  if (!valid() || !other.valid()) return false;
  return numerator * other.denominator == other.numerator * denominator;  // both below 10^11
}

double RecordingRate::framesPerSecond() const {
  return denominator > 0 ? static_cast<double>(numerator) / static_cast<double>(denominator) : 0.0;
}

std::optional<RecordingRate> RecordingRate::ofSensor(std::optional<double> framesPerSecond) {
  if (!framesPerSecond) return std::nullopt;
  const double fps = *framesPerSecond;
  if (!std::isfinite(fps) || fps < 1.0 || fps > static_cast<double>(fragment_limits::maximumFramesPerSecond))
    return std::nullopt;
  // The smallest denominator whose nearest numerator divides back to exactly this double. Two
  // fractions with denominators up to 1001 differ by at least 1/1001², far more than a double's
  // step near 240, so the camera's own fraction is the only one that can.
  for (int64_t denominator = 1; denominator <= kLargestDenominator; ++denominator) {
    const double numerator = std::round(fps * static_cast<double>(denominator));
    if (numerator / static_cast<double>(denominator) == fps) {
      const RecordingRate rate = reduced(static_cast<int64_t>(numerator), denominator);
      if (rate.valid()) return rate;
    }
  }
  const RecordingRate rate = reduced(static_cast<int64_t>(std::llround(fps * 1000.0)), 1000);
  if (!rate.valid()) return std::nullopt;
  return rate;
}

RecordingRate RecordingRate::playing(std::optional<double> framesPerSecond) {
  return ofSensor(framesPerSecond).value_or(RecordingRate{unknownRate, 1});
}

namespace recording_length {

int64_t units(int64_t frames, RecordingRate rate, int64_t perSecond, Rounding rounding) {
  constexpr int64_t most = std::numeric_limits<int64_t>::max();
  // Two 63-bit factors fit 128 bits; the third may not, and then the length is beyond any bound.
  const __int128 scaled = static_cast<__int128>(frames) * std::max<int64_t>(rate.denominator, 0);
  if (scaled <= 0 || perSecond <= 0) return 0;
  __int128 numerator = 0;
  if (__builtin_mul_overflow(scaled, static_cast<__int128>(perSecond), &numerator)) return most;
  const __int128 divisor = std::max<int64_t>(rate.numerator, 1);
  const __int128 whole = numerator / divisor;
  const __int128 rest = numerator % divisor;
  const bool more = rounding == Rounding::up ? rest > 0 : 2 * rest >= divisor;
  const __int128 length = whole + (more ? 1 : 0);
  return length > most ? most : static_cast<int64_t>(length);
}

}  // namespace recording_length

}  // namespace app
