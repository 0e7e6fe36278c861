// Writes bit fields most significant bit first, as H.264, H.265 and MPEG-2 headers are coded,
// for tests that build the streams an encoder will not write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace test_support {

class BitWriter {
 public:
  // The low `count` bits of `value` (count at most 64).
  BitWriter& u(unsigned count, uint64_t value);
  BitWriter& flag(bool value) { return u(1, value ? 1 : 0); }
  // Exp-Golomb codes ue(v) and se(v).
  BitWriter& ue(uint32_t value);
  BitWriter& se(int32_t value);
  // rbsp_trailing_bits: a one bit, then zero bits up to the next byte boundary.
  BitWriter& trailing();
  // Whole bytes; the writer must stand on a byte boundary.
  BitWriter& bytes(std::span<const uint8_t> data);

  size_t bit_count() const { return bits_; }
  // The bytes written, the last one padded with zero bits.
  const std::vector<uint8_t>& data() const { return out_; }

 private:
  std::vector<uint8_t> out_;
  size_t bits_ = 0;
};

// `rbsp` with emulation prevention: a 03 after every 00 00 that a byte 00 to 03 follows, and
// after a final 00 00.
std::vector<uint8_t> escaped(std::span<const uint8_t> rbsp);

}  // namespace test_support
