/*
 * Builds single boxes and splits a stretch of bytes into the boxes lying over it, as offsets into
 * that buffer rather than copies.
 */
#include "engine/rebuild/camera_raw/boxes.h"

#include <cstring>

#include "common/bounded.h"
#include "engine/rebuild/camera_raw/built_bytes.h"

namespace crm_rebuild {

namespace out = rebuild_bytes;

std::vector<uint8_t> atom(std::string_view type, std::span<const uint8_t> payload) {
  out::require(type.size() == 4 && payload.size() <= kMaxAtomPayloadBytes);
  std::vector<uint8_t> b;
  b.reserve(payload.size() + 8);
  out::be32(b, static_cast<uint32_t>(payload.size() + 8));
  out::text(b, type);
  out::bytes(b, payload);
  return b;
}

std::optional<std::vector<AtomEntry>> atoms_in(std::span<const uint8_t> buffer, size_t start,
                                               size_t end) {
  if (end > buffer.size() || start > end) return std::nullopt;
  std::vector<AtomEntry> atoms;
  size_t position = start;
  while (position != end) {
    if (buffer.size() - position < 8 || atoms.size() >= kMaxListedAtoms) return std::nullopt;
    const uint64_t size = bounded::be32(buffer, position);
    // Comparing with the distance left avoids a sum that could wrap. A header reaching past end is
    // refused here too, because its smallest size of 8 exceeds what is left.
    if (size < 8 || size > end - position) return std::nullopt;
    AtomEntry a;
    std::memcpy(a.type.data(), buffer.data() + position + 4, 4);
    a.start = position;
    a.end = position + static_cast<size_t>(size);
    atoms.push_back(a);
    position = a.end;
  }
  return atoms;
}

}  // namespace crm_rebuild
