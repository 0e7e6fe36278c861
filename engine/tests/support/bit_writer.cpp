/*
 * Writes bit fields and Exp-Golomb codes, most significant bit first, into a growing byte buffer;
 * a separate function adds the emulation prevention bytes of H.264-style streams.
 */
#include "support/bit_writer.h"

#include <stdexcept>

namespace test_support {

BitWriter& BitWriter::u(unsigned count, uint64_t value) {
  for (unsigned i = count; i-- > 0;) {
    if (bits_ % 8 == 0) out_.push_back(0);
    if ((value >> i) & 1u) out_.back() |= static_cast<uint8_t>(0x80u >> (bits_ % 8));
    ++bits_;
  }
  return *this;
}

// Writes as many zeros as there are bits after the leading one: 4 becomes 5, or 101, written as
// 00101.
BitWriter& BitWriter::ue(uint32_t value) {
  const uint64_t code = uint64_t{value} + 1;
  unsigned length = 0;
  while ((code >> (length + 1)) != 0) ++length;
  u(length, 0);
  return u(length + 1, code);
}

BitWriter& BitWriter::se(int32_t value) {
  const int64_t v = value;
  return ue(static_cast<uint32_t>(v > 0 ? 2 * v - 1 : -2 * v));
}

BitWriter& BitWriter::trailing() {
  flag(true);
  while (bits_ % 8 != 0) flag(false);
  return *this;
}

BitWriter& BitWriter::bytes(std::span<const uint8_t> data) {
  if (bits_ % 8 != 0) throw std::logic_error("BitWriter::bytes off a byte boundary");
  out_.insert(out_.end(), data.begin(), data.end());
  bits_ += data.size() * 8;
  return *this;
}

std::vector<uint8_t> escaped(std::span<const uint8_t> rbsp) {
  std::vector<uint8_t> out;
  unsigned zeros = 0;
  for (const uint8_t b : rbsp) {
    if (zeros >= 2 && b <= 3) {
      out.push_back(3);
      zeros = 0;
    }
    out.push_back(b);
    zeros = b == 0 ? zeros + 1 : 0;
  }
  // A payload must not end in two zeros either, so 00 00 00 00 becomes 00 00 03 00 00 03.
  if (zeros >= 2) out.push_back(3);
  return out;
}

}  // namespace test_support
