/*
 * Keeps two kinds of failure apart: a size or offset that does not fit comes back as an Error,
 * while a fixed-width load past its span aborts the program. Every Cursor read goes through take,
 * which checks and then advances, so the load behind it gets a span of exactly its own width.
 * check_region and region_read_failed are the parts of read_region that need no template: the
 * first runs before the buffer is allocated, the second after a failed read.
 */
#include "common/bounded.h"

#include <cstdlib>

namespace bounded {

using common::Error;
using common::ErrorKind;
using common::Result;

Result<uint64_t> add_or(uint64_t a, uint64_t b, std::string_view what) {
  if (auto r = checked_add(a, b)) return *r;
  return Error(std::string(what), ErrorKind::overflow);
}

Result<uint64_t> mul_or(uint64_t a, uint64_t b, std::string_view what) {
  if (auto r = checked_mul(a, b)) return *r;
  return Error(std::string(what), ErrorKind::overflow);
}

namespace {

// A load past the caller's bound is a programming error, not bad media: stop at once.
void require(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  // The width is compared first, because bytes.size() - width would wrap for a span shorter than
  // the load. With 8 bytes and a width of 4, offset 4 passes and offset 5 aborts.
  if (width > bytes.size() || offset > bytes.size() - width) std::abort();
}

template <typename T>
T load_le(std::span<const uint8_t> bytes, size_t offset) {
  require(bytes, offset, sizeof(T));
  T v = 0;
  // Byte i lands at bit 8 * i, so the bytes 34 12 load as 0x1234.
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(bytes[offset + i]) << (8 * i);
  return v;
}

template <typename T>
T load_be(std::span<const uint8_t> bytes, size_t offset) {
  require(bytes, offset, sizeof(T));
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v << 8) | bytes[offset + i];
  return v;
}

Error past_end(std::string_view field, uint64_t at, uint64_t wanted, uint64_t left) {
  return Error("reading " + std::string(field) + " at byte " + std::to_string(at) + ": needs " +
                   std::to_string(wanted) + " bytes, only " + std::to_string(left) + " remain",
               ErrorKind::invalid_data);
}

}  // namespace

uint16_t le16(std::span<const uint8_t> b, size_t o) { return load_le<uint16_t>(b, o); }
uint32_t le32(std::span<const uint8_t> b, size_t o) { return load_le<uint32_t>(b, o); }
uint64_t le64(std::span<const uint8_t> b, size_t o) { return load_le<uint64_t>(b, o); }
uint16_t be16(std::span<const uint8_t> b, size_t o) { return load_be<uint16_t>(b, o); }
uint32_t be32(std::span<const uint8_t> b, size_t o) { return load_be<uint32_t>(b, o); }
uint64_t be64(std::span<const uint8_t> b, size_t o) { return load_be<uint64_t>(b, o); }

Result<std::span<const uint8_t>> Cursor::take(uint64_t size, std::string_view field) {
  // The comparison is made in 64 bits, before size is narrowed to size_t. A failed take leaves
  // position where it was.
  if (size > remaining()) return past_end(field, base_offset + position, size, remaining());
  auto out = bytes.subspan(position, static_cast<size_t>(size));
  position += static_cast<size_t>(size);
  return out;
}

common::Status Cursor::skip(uint64_t size, std::string_view field) {
  TRY(take(size, field));
  return common::ok();
}

Result<Cursor> Cursor::sub(uint64_t size, std::string_view field) {
  // The start is noted before take moves position. With base_offset 100, position 20 and size 16,
  // the child starts at 120 and this cursor goes on at position 36.
  uint64_t at = base_offset + position;
  auto part = TRY(take(size, field));
  return Cursor{part, at, 0};
}

Result<uint8_t> Cursor::u8(std::string_view field) { return TRY(take(1, field))[0]; }
Result<uint16_t> Cursor::u16le(std::string_view field) { return le16(TRY(take(2, field)), 0); }
Result<uint32_t> Cursor::u32le(std::string_view field) { return le32(TRY(take(4, field)), 0); }
Result<uint64_t> Cursor::u64le(std::string_view field) { return le64(TRY(take(8, field)), 0); }
Result<uint16_t> Cursor::u16be(std::string_view field) { return be16(TRY(take(2, field)), 0); }
Result<uint32_t> Cursor::u32be(std::string_view field) { return be32(TRY(take(4, field)), 0); }
Result<uint64_t> Cursor::u64be(std::string_view field) { return be64(TRY(take(8, field)), 0); }

common::Status check_region(uint64_t offset, uint64_t length, uint64_t source_length, uint64_t limit_bytes,
                            std::string_view what) {
  std::string name(what);
  // Tested before the bounds, so a length that breaks both rules is reported as over the limit. A
  // length equal to the limit passes.
  if (length > limit_bytes) {
    return Error(name + " of " + std::to_string(length) + " bytes exceeds the bounded limit of " +
                     std::to_string(limit_bytes) + " bytes",
                 ErrorKind::invalid_data);
  }
  // An empty region may start exactly at the end of the source; one byte further is refused.
  if (!fits(offset, length, source_length)) {
    return Error(name + " at byte " + std::to_string(offset) + " (" + std::to_string(length) +
                     " bytes) exceeds source bounds",
                 ErrorKind::invalid_data);
  }
  return common::ok();
}

Error region_read_failed(Error error, uint64_t offset, std::string_view what) {
  return std::move(error).context("reading " + std::string(what) + " at byte " + std::to_string(offset));
}

}  // namespace bounded
