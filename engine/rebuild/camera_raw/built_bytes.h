// What the byte builders of the camera-RAW rebuilds share: appending big- and little-endian
// numbers to a buffer being built, and the check of a builder's precondition.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace rebuild_bytes {

inline void be16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void be24(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void be32(std::vector<uint8_t>& out, uint32_t v) {
  be16(out, static_cast<uint16_t>(v >> 16));
  be16(out, static_cast<uint16_t>(v));
}
inline void le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
inline void bytes(std::vector<uint8_t>& out, std::span<const uint8_t> b) {
  out.insert(out.end(), b.begin(), b.end());
}
inline void text(std::vector<uint8_t>& out, std::string_view t) {
  out.insert(out.end(), t.begin(), t.end());
}

// A builder's precondition: its callers check the bound first, so a violation is a fault of
// the program, and a size field that does not describe its bytes must never be written.
inline void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace rebuild_bytes
