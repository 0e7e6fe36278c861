// Unit kinds, emulation prevention and the bit cursor.
#include "engine/rebuild/h26x/h26x.h"

#include "engine/rebuild/h26x/h26x_internal.h"

namespace h26x {

std::optional<UnitClass> unit_kind(Codec codec, std::span<const uint8_t> unit) {
  if (codec == Codec::h264) {
    // The low five bits are the unit type, so a first byte of 0x65 gives 5, a slice. The two bits
    // above them play no part in the kind.
    if (unit.empty() || (unit[0] & 0x80) != 0) return std::nullopt;
    UnitKind kind = UnitKind::Other;
    switch (unit[0] & 0x1F) {
      case 1:
      case 5: kind = UnitKind::Slice; break;
      case 6: kind = UnitKind::Sei; break;
      case 7:
      case 8: kind = UnitKind::ParameterSet; break;
      case 9: kind = UnitKind::Delimiter; break;
      case 10:
      case 11: kind = UnitKind::End; break;
      case 12: kind = UnitKind::Filler; break;
      default: break;  // 0, data partitions 2 to 4, 13 to 31
    }
    return UnitClass{kind, 1};
  }
  // The size test must come first, because both header bytes are read after it.
  if (unit.size() < 2 || (unit[0] & 0x80) != 0 || (unit[1] & 0x07) == 0) return std::nullopt;
  // The six-bit layer number straddles the two bytes: the lowest bit of the first and the top five
  // of the second. It is tested before the type, so a slice of another layer never counts as one
  // of this picture's.
  if ((unit[0] & 0x01) != 0 || (unit[1] & 0xF8) != 0) return UnitClass{UnitKind::Other, 2};
  const unsigned type = (unit[0] >> 1) & 0x3F;
  UnitKind kind = UnitKind::Other;
  // Types 10 to 15 and 22 to 31 match no branch and stay `Other`.
  if (type <= 9 || (type >= 16 && type <= 21)) {
    kind = UnitKind::Slice;
  } else if (type >= 32 && type <= 34) {
    kind = UnitKind::ParameterSet;
  } else if (type == 35) {
    kind = UnitKind::Delimiter;
  } else if (type == 36 || type == 37) {
    kind = UnitKind::End;
  } else if (type == 38) {
    kind = UnitKind::Filler;
  } else if (type == 39) {
    kind = UnitKind::Sei;
  } else if (type == 40) {
    kind = UnitKind::SuffixSei;
  }
  return UnitClass{kind, 2};
}

size_t unescape_into(std::span<const uint8_t> in, uint8_t* out) {
  size_t n = 0;
  unsigned zeros = 0;
  for (const uint8_t b : in) {
    if (b == 0x03 && zeros >= 2) {
      // Restarting the count keeps a second 03: 00 00 03 03 becomes 00 00 03.
      zeros = 0;
      continue;
    }
    out[n++] = b;
    zeros = b == 0 ? zeros + 1 : 0;
  }
  return n;
}

std::vector<uint8_t> unescaped(std::span<const uint8_t> bytes) {
  // Dropping bytes can only shorten the data, so a buffer of the input's size holds any result and
  // is then cut to the count written.
  std::vector<uint8_t> out(bytes.size());
  out.resize(unescape_into(bytes, out.data()));
  return out;
}

std::optional<uint32_t> Bits::bits(unsigned count) {
  if (count == 0) return 0u;
  const unsigned n = count < 32 ? count : 32;
  if (bits_left() < n) {
    // Moving to the end makes later reads of one or more bits fail too.
    position = uint64_t{bytes.size()} * 8;
    return std::nullopt;
  }
  uint32_t value = 0;
  for (unsigned i = 0; i < n; ++i, ++position) {
    const unsigned bit = (bytes[position >> 3] >> (7 - (position & 7))) & 1u;
    value = (value << 1) | bit;
  }
  return value;
}

bool Bits::skip(uint64_t count) {
  // Comparing with what is left, not adding to `position`, keeps a huge `count` from wrapping.
  if (bits_left() < count) {
    position = uint64_t{bytes.size()} * 8;
    return false;
  }
  position += count;
  return true;
}

std::optional<uint32_t> Bits::ue() {
  unsigned zeros = 0;
  while (true) {
    const auto bit = bits(1);
    if (!bit) return std::nullopt;
    if (*bit == 1) break;
    // Stopping at 32 zeros keeps the result within 32 bits: 31 zeros followed by 31 ones give 2^32
    // - 2.
    if (++zeros == 32) return std::nullopt;
  }
  const auto rest = bits(zeros);
  if (!rest) return std::nullopt;
  // For the bits 00101, `zeros` is 2 and `rest` is 1, giving 4 - 1 + 1 = 4.
  return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + *rest);
}

std::optional<int32_t> Bits::se() {
  const auto k = ue();
  if (!k) return std::nullopt;
  // k is at most 2^32 - 2, so both halves fit in 31 bits.
  if ((*k & 1u) != 0) return static_cast<int32_t>((uint64_t{*k} + 1) / 2);
  // Odd codes are positive and even ones zero or negative: 3 gives 2, 4 gives -2.
  return -static_cast<int32_t>(*k / 2);
}

bool skip_scaling_list(Bits& bits, unsigned size) {
  int64_t last = 8;
  int64_t next = 8;
  for (unsigned j = 0; j < size; ++j) {
    if (next != 0) {
      const auto delta = bits.se();
      if (!delta) return false;
      // A delta of -8 at the start gives 256 % 256 = 0, which ends the coded deltas; the remaining
      // rounds read no bits.
      next = (last + *delta + 256) % 256;  // the remainder keeps the dividend's sign
    }
    if (next != 0) last = next;
  }
  return true;
}

bool skip_profile_tier_level(Bits& bits, unsigned max_sub_layers_minus1) {
  const unsigned n = max_sub_layers_minus1;
  // The flag arrays hold six entries, and the subtraction below relies on this bound too.
  if (n > 6) return false;
  if (!bits.skip(96)) return false;  // general profile, tier and level
  if (n == 0) return true;
  bool profile_present[6] = {};
  bool level_present[6] = {};
  for (unsigned i = 0; i < n; ++i) {
    const auto flags = bits.bits(2);
    if (!flags) return false;
    profile_present[i] = (*flags & 2u) != 0;
    level_present[i] = (*flags & 1u) != 0;
  }
  if (!bits.skip(16 - 2 * n)) return false;  // reserved two-bit fields up to eight
  // All the presence flags precede the first sub-layer's data, hence a second loop.
  for (unsigned i = 0; i < n; ++i) {
    if (profile_present[i] && !bits.skip(88)) return false;
    if (level_present[i] && !bits.skip(8)) return false;
  }
  return true;
}

}  // namespace h26x
