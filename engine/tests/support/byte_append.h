// Appending big-endian numbers, text and other bytes to a byte vector: what the camera-RAW
// builders lay their atoms and headers with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tests/support/braw_builder.h"

namespace byte_append {

using Bytes = std::vector<uint8_t>;

inline void be16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void be24(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 16));
  be16(b, v & 0xFFFF);
}
inline void be32(Bytes& b, uint32_t v) {
  be16(b, v >> 16);
  be16(b, v & 0xFFFF);
}
inline void be64(Bytes& b, uint64_t v) {
  be32(b, static_cast<uint32_t>(v >> 32));
  be32(b, static_cast<uint32_t>(v));
}
inline void text(Bytes& b, const std::string& t) { b.insert(b.end(), t.begin(), t.end()); }
inline void zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A QuickTime atom around its children, laid one after another.
inline Bytes atom_of(const std::string& type, const std::vector<Bytes>& children) {
  Bytes payload;
  for (const Bytes& c : children) append(payload, c);
  return braw_builder::qt_atom(type, payload);
}

}  // namespace byte_append
