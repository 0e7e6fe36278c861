#include "app/simple_recovery/physical_scan_activity.h"

#include <cmath>
#include <cstdint>

namespace app {

QString PhysicalScanActivity::duration(double seconds, const Localization& texts) {
  // NaN fails the first test; -0 passes it.
  if (!(seconds >= 0) || seconds >= 9223372036854775808.0) return texts.text(DOVRIN_TEXT("Duur onbekend"));
  // Below 2^63 the rounded value still fits: the largest double below it is a whole number.
  const uint64_t whole = static_cast<uint64_t>(std::round(seconds));
  if (whole < 60) return texts.text(DOVRIN_TEXT("minder dan een minuut"));
  if (whole < 3600) return texts.fill(DOVRIN_TEXT("%@ min"), QString::number(whole / 60));
  return texts.fill(DOVRIN_TEXT("%@ u %@ min"), QString::number(whole / 3600), QString::number(whole % 3600 / 60));
}

}  // namespace app
