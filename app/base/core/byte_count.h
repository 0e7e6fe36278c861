// The one way the interface writes an amount of bytes, as file managers do: decimal units
// (1 kB = 1,000 bytes) in the interface language ("150 kB", "1,5 GB" in Dutch), whole bytes
// and kilobytes without decimals, megabytes with one, larger units with two, and no trailing
// zeros after the decimal point ("1 MB", not "1.0 MB").
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace app {

// `bytes` under `locale`'s digits, separators and unit names. Amounts above the largest
// signed 64-bit value (9.2 EB) are written as that value.
QString byteCountText(uint64_t bytes, const QLocale& locale);

// Under the interface language's locale.
QString byteCountText(uint64_t bytes);

}  // namespace app
