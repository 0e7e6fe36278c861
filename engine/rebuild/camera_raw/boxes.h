// The ISO base media boxes (atoms) the camera-RAW rebuilds read from an index and write again:
// one built from its type and payload, and the listing of the boxes over a stretch of bytes.
//
// The builder returns a new byte buffer and never fails: its bound is a precondition, checked
// by every caller before it builds, so a size field is never allowed to wrap. A violated
// precondition aborts the process rather than write a size that does not describe its bytes.
// The listing takes bytes from damaged media and bounds every size by the bytes at hand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sources/source.h"

namespace crm_rebuild {

// The largest payload an atom's 32-bit size can describe: payload + 8 stays below 2^32.
inline constexpr uint64_t kMaxAtomPayloadBytes = 0xFFFF'FFFFull - 8;

// An ISO base media box: the 32-bit big-endian size (payload length + 8), the 4-byte type, the
// payload. Preconditions: `type` is 4 bytes; payload.size() <= kMaxAtomPayloadBytes.
std::vector<uint8_t> atom(std::string_view type, std::span<const uint8_t> payload);

// One atom as listed: its four type bytes and its [start, end) inside the listed buffer.
struct AtomEntry {
  std::array<char, 4> type{};
  size_t start = 0;
  size_t end = 0;
  bool is(std::string_view name) const { return std::string_view(type.data(), 4) == name; }
};

// The most atoms one listing gives; a listing that would hold more gives nothing.
inline constexpr size_t kMaxListedAtoms = 1'000'000;

// The atoms lying exactly over [start, end) of `buffer`, or nothing: every header inside the
// buffer, every size from 8 (sizes 0 and 1 are refused) and every atom ending by `end`.
std::optional<std::vector<AtomEntry>> atoms_in(std::span<const uint8_t> buffer, size_t start,
                                               size_t end);

// A position as the messages write it: lower-case hexadecimal without leading zeros.
inline std::string hex_of(uint64_t value) { return source::hex_offset(value); }

}  // namespace crm_rebuild
