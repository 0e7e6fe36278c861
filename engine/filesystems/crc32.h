// The reflected CRC-32 of IEEE 802.3 (polynomial 0xEDB88320, initial value 0xFFFFFFFF, final
// inversion), which GPT headers and partition arrays carry.
#pragma once

#include <cstdint>
#include <span>

namespace bounded {

// Continues a running CRC: start with `crc32_update(0, ...)`; the value returned after the
// last piece is the CRC of all pieces in order.
uint32_t crc32_update(uint32_t crc, std::span<const uint8_t> bytes);
inline uint32_t crc32(std::span<const uint8_t> bytes) { return crc32_update(0, bytes); }

}  // namespace bounded
