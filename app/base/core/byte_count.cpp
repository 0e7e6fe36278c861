/*
 * Rounds the amount to the decimals its unit shows, lets QLocale write it, then trims zeros from
 * the number part. Rounding comes first because it can lift the amount into the next unit, which
 * changes both unit and decimals.
 */
#include "app/base/core/byte_count.h"

#include <cmath>
#include <limits>

#include "app/base/core/localization.h"

namespace app {

namespace {

constexpr uint64_t kLargest = static_cast<uint64_t>(std::numeric_limits<qint64>::max());

// 0 for bytes, 1 for kB, 2 for MB, ...
int unitPower(uint64_t bytes) {
  int power = 0;
  for (; bytes >= 1000; bytes /= 1000) ++power;
  return power;
}

int decimalsOf(int power) { return power <= 1 ? 0 : power == 2 ? 1 : 2; }

uint64_t tenTo(int exponent) {
  uint64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

}  // namespace

QString byteCountText(uint64_t bytes, const QLocale& locale) {
  bytes = std::min(bytes, kLargest);
  int power = unitPower(bytes);
  if (power > 0) {
    // Rounded to the digits shown first, so that 999,999 bytes reads "1 MB", never "1000 kB".
    const uint64_t granule = tenTo(3 * power - decimalsOf(power));
    const uint64_t down = bytes / granule * granule;
    // Halves go up: 1,250,000 has granule 100,000 and down 1,200,000, and the remaining 50,000
    // reaches the half, giving 1,300,000.
    const bool up = bytes - down >= granule - granule / 2;
    if (!up) {
      bytes = down;
    } else if (down <= kLargest - granule) {
      bytes = down + granule;
    }
    power = unitPower(bytes);
  }
  const int decimals = decimalsOf(power);
  QString text = locale.formattedDataSize(static_cast<qint64>(bytes), decimals, QLocale::DataSizeSIFormat);
  // Without decimals the closing zeros count: trimming would turn "150 kB" into "15 kB".
  if (decimals == 0) return text;
  // The same number as the formatter writes it, then without its trailing zeros.
  const QString number = locale.toString(static_cast<double>(bytes) / std::pow(1000.0, power), 'f', decimals);
  // The trimming relies on the number standing first; where the locale's text begins otherwise, it
  // stays whole.
  if (!text.startsWith(number)) return text;
  QString shortened = number;
  const QString zero = locale.zeroDigit();
  const QString point = locale.decimalPoint();
  while (shortened.endsWith(zero)) shortened.chop(zero.size());
  if (shortened.endsWith(point)) shortened.chop(point.size());
  return text.replace(0, number.size(), shortened);
}

QString byteCountText(uint64_t bytes) { return byteCountText(bytes, Localization::shared().locale()); }

}  // namespace app
