/*
 * Confines reads to one window of a source, shifting each window offset by the base before handing
 * the read on. A failed check returns before the source is touched, yet the running count has
 * already moved.
 */
#include "engine/filetypes/metered_reads.h"

#include <string>

#include "engine/sources/source.h"

namespace file_catalog {

using common::Error;
using common::ErrorKind;

common::Result<MeteredReads> MeteredReads::open(const source::ReadAt& source, uint64_t base_offset,
                                                uint64_t length_bytes) {
  uint64_t end = 0;
  if (__builtin_add_overflow(base_offset, length_bytes, &end))
    return Error("view end overflow", ErrorKind::overflow);
  // An end equal to the source's length passes, so with 100 bytes a view of length 0 at offset 100
  // opens.
  if (end > source.len())
    return Error("view [0x" + source::hex_offset(base_offset) + ", 0x" + source::hex_offset(end) +
                     ") exceeds source size 0x" + source::hex_offset(source.len()),
                 ErrorKind::invalid_input);
  return MeteredReads(source, base_offset, length_bytes);
}

common::Status MeteredReads::read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const {
  const uint64_t n = buffer.size();
  // The builtin stores the wrapped sum even when it reports overflow, so the count is then pinned
  // at its maximum, where later reads keep it.
  if (__builtin_add_overflow(bytes_read_, n, &bytes_read_)) bytes_read_ = UINT64_MAX;
  uint64_t end = 0;
  if (__builtin_add_overflow(offset, n, &end)) return Error("read offset overflow", ErrorKind::overflow);
  // In a view of 100 bytes, 10 bytes at offset 90 pass and 10 bytes at offset 91 do not.
  if (end > length_)
    return Error("read [0x" + source::hex_offset(offset) + ", 0x" + source::hex_offset(end) +
                     ") exceeds view size 0x" + source::hex_offset(length_),
                 ErrorKind::invalid_input);
  // A view built by the constructor was not checked against the source: its absolute offset
  // may still overflow, and the source refuses what lies past its own end.
  uint64_t absolute = 0;
  if (__builtin_add_overflow(base_, offset, &absolute))
    return Error("read offset overflow", ErrorKind::overflow);
  return source_->read_exact_at(absolute, buffer);
}

}  // namespace file_catalog
