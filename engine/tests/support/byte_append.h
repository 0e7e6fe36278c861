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

// The media atoms every QuickTime track of the builders carries alike: a handler reference
// ("mhlr" with the handler's four letters), a data reference to the file itself, and a sample
// description of one entry.
inline Bytes hdlr(const std::string& handler) {
  Bytes p;
  be32(p, 0);
  text(p, "mhlr");
  text(p, handler);
  zeros(p, 13);
  return braw_builder::qt_atom("hdlr", p);
}
inline Bytes dinf() {
  Bytes url;
  be32(url, 1);
  Bytes dref;
  be32(dref, 0);
  be32(dref, 1);
  append(dref, braw_builder::qt_atom("url ", url));
  return atom_of("dinf", {braw_builder::qt_atom("dref", dref)});
}
inline Bytes stsd(const Bytes& entry) {
  Bytes p;
  be32(p, 0);
  be32(p, 1);
  append(p, entry);
  return braw_builder::qt_atom("stsd", p);
}

}  // namespace byte_append
