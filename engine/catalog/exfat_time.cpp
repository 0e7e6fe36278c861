#include "engine/catalog/exfat_time.h"

#include <cstdio>

namespace file_catalog {

std::optional<std::string> decode_exfat_timestamp(uint32_t timestamp, uint8_t increment_10ms,
                                                  uint8_t utc_offset) {
  if (timestamp == 0) return std::nullopt;
  const unsigned double_seconds = timestamp & 0x1F;
  const unsigned minute = (timestamp >> 5) & 0x3F;
  const unsigned hour = (timestamp >> 11) & 0x1F;
  const unsigned day = (timestamp >> 16) & 0x1F;
  const unsigned month = (timestamp >> 21) & 0x0F;
  const unsigned year = 1980 + ((timestamp >> 25) & 0x7F);
  // The increment counts hundredths up to 199: a value above 99 is one more whole second.
  const unsigned second = double_seconds * 2 + (increment_10ms > 99 ? 1 : 0);
  if (day == 0 || month < 1 || month > 12 || hour > 23 || minute > 59) return std::nullopt;

  char text[48];
  int n = std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", year, month, day, hour, minute,
                        second);
  std::string out(text, static_cast<size_t>(n));
  if (utc_offset & 0x80) {
    // Bits 0-6: a signed count of 15-minute steps, two's complement on 7 bits.
    int steps = utc_offset & 0x7F;
    if (steps & 0x40) steps -= 0x80;
    const int minutes = (steps < 0 ? -steps : steps) * 15;
    n = std::snprintf(text, sizeof text, "%c%02d:%02d", steps < 0 ? '-' : '+', minutes / 60, minutes % 60);
    out.append(text, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace file_catalog
