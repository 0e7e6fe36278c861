// Lossy UTF-16 name decoding shared by the file-system readers.
#include "engine/filesystems/utf16_names.h"

#include "common/bounded.h"
#include "common/json.h"

namespace utf16_names {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

template <typename UnitAt>
DecodedName decode_units(size_t count, Nul nul, UnitAt unit_at) {
  DecodedName out;
  out.text.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t u = unit_at(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      const uint32_t low = unit_at(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A high surrogate not followed by a low one is replaced alone: the unit after it is read
    // again as a unit of its own.
    if ((u >= 0xD800 && u <= 0xDFFF) || (u == 0 && nul == Nul::replaced)) {
      u = kReplacement;
      ++out.units_replaced;
    }
    json::append_utf8(out.text, u);
  }
  return out;
}

}  // namespace

DecodedName decode(std::span<const uint16_t> units, Nul nul) {
  return decode_units(units.size(), nul, [&](size_t i) { return units[i]; });
}

DecodedName decode_le(std::span<const uint8_t> bytes, Nul nul) {
  return decode_units(bytes.size() / 2, nul, [&](size_t i) { return bounded::le16(bytes, 2 * i); });
}

DecodedName decode_be(std::span<const uint8_t> bytes, Nul nul) {
  return decode_units(bytes.size() / 2, nul, [&](size_t i) { return bounded::be16(bytes, 2 * i); });
}

}  // namespace utf16_names
