// Shared readers for hostile on-disk structures: checked arithmetic on offsets and counts,
// a cursor that fails past its end instead of returning zero, region reads whose length is
// checked against a limit and the source before anything is allocated, and a guard that
// refuses to visit a link of a chain twice. Every parser of media bytes (file systems,
// containers, carving, rebuilds) goes through these, in whichever program it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/result.h"

namespace bounded {

// a + b and a * b, or nothing when the result does not fit in 64 bits.
inline std::optional<uint64_t> checked_add(uint64_t a, uint64_t b) {
  uint64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}
inline std::optional<uint64_t> checked_mul(uint64_t a, uint64_t b) {
  uint64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// The same as values: an overflow is an error of kind `overflow` carrying `what`.
common::Result<uint64_t> add_or(uint64_t a, uint64_t b, std::string_view what);
common::Result<uint64_t> mul_or(uint64_t a, uint64_t b, std::string_view what);

// Whether [offset, offset + size) lies within [0, limit), written so that it cannot overflow.
inline bool fits(uint64_t offset, uint64_t size, uint64_t limit) {
  return size <= limit && offset <= limit - size;
}

// Little-endian and big-endian loads from a span the caller has already bounded: the
// precondition is `offset + width <= bytes.size()`; the functions check it, and
// a violated bound aborts rather than read past the span.
uint16_t le16(std::span<const uint8_t> bytes, size_t offset);
uint32_t le32(std::span<const uint8_t> bytes, size_t offset);
uint64_t le64(std::span<const uint8_t> bytes, size_t offset);
uint16_t be16(std::span<const uint8_t> bytes, size_t offset);
uint32_t be32(std::span<const uint8_t> bytes, size_t offset);
uint64_t be64(std::span<const uint8_t> bytes, size_t offset);

// A read position over bytes that belong to the caller (the cursor does not own them and
// must not outlive them). Every read fails past the end with an error that names the field,
// the absolute offset and both sizes; `base_offset` is where the bytes lie in the source,
// used only in messages. A child structure is read through `sub`, clamped to its parent.
struct Cursor {
  std::span<const uint8_t> bytes;
  uint64_t base_offset = 0;
  size_t position = 0;

  size_t remaining() const { return bytes.size() - position; }
  common::Result<uint8_t> u8(std::string_view field);
  common::Result<uint16_t> u16le(std::string_view field);
  common::Result<uint32_t> u32le(std::string_view field);
  common::Result<uint64_t> u64le(std::string_view field);
  common::Result<uint16_t> u16be(std::string_view field);
  common::Result<uint32_t> u32be(std::string_view field);
  common::Result<uint64_t> u64be(std::string_view field);
  // The next `size` bytes as a view into the same storage.
  common::Result<std::span<const uint8_t>> take(uint64_t size, std::string_view field);
  common::Status skip(uint64_t size, std::string_view field);
  // A cursor over the next `size` bytes, which are consumed from this one.
  common::Result<Cursor> sub(uint64_t size, std::string_view field);
};

// The checks of `read_region` before it allocates, and the context it puts on a failed read.
common::Status check_region(uint64_t offset, uint64_t length, uint64_t source_length, uint64_t limit_bytes,
                            std::string_view what);
common::Error region_read_failed(common::Error error, uint64_t offset, std::string_view what);

// Reads [offset, offset + length) of `source` into a new buffer. Refuses, before allocating,
// a length above `limit_bytes` ("{what} of {} bytes exceeds the bounded limit of {} bytes") and
// a region that passes the end of the source ("{what} at byte {} ({} bytes) exceeds source bounds").
// A read failure is returned with "reading {what} at byte {}" in front.
// `Source` is any reader with `len()` and `read_exact_at(offset, span)` (source::ReadAt in the
// engine), so that these readers stand on nothing of a particular program.
template <typename Source>
common::Result<std::vector<uint8_t>> read_region(const Source& source, uint64_t offset, uint64_t length,
                                                 uint64_t limit_bytes, std::string_view what) {
  if (auto checked = check_region(offset, length, source.len(), limit_bytes, what); !checked)
    return std::move(checked).error();
  std::vector<uint8_t> buffer(static_cast<size_t>(length));
  if (auto read = source.read_exact_at(offset, std::span<uint8_t>(buffer)); !read)
    return region_read_failed(std::move(read).error(), offset, what);
  return buffer;
}

// Remembers the links of one chain (clusters, nodes, records) and refuses a second visit, so a
// loop in on-disk links ends the walk instead of running forever. `visit` returns false when
// the link was seen before. Bounded by the callers' own caps on chain length.
struct ChainGuard {
  std::unordered_set<uint64_t> seen;
  bool visit(uint64_t link) { return seen.insert(link).second; }
};

}  // namespace bounded
