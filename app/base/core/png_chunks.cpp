/*
 * Copies a PNG chunk by chunk into a new array, leaving out the types inflating() names; each kept
 * chunk goes over whole with its CRC, so nothing is recomputed.
 */
#include "app/base/core/png_chunks.h"

#include <cstdint>
#include <cstring>

namespace app {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

bool inflating(const char* type) {
  return std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0;
}

}  // namespace

std::optional<QByteArray> boundedPngChunks(const QByteArray& bytes) {
  const qsizetype size = bytes.size();
  if (size < qsizetype(sizeof kSignature) || std::memcmp(bytes.constData(), kSignature, sizeof kSignature) != 0) {
    return bytes;
  }
  QByteArray kept;
  kept.reserve(size);
  kept.append(bytes.constData(), sizeof kSignature);
  qsizetype at = sizeof kSignature;
  // Length, type and CRC take 12 bytes around each chunk's data.
  while (size - at >= 12) {
    const uint64_t length = bigEndian(bytes.constData() + at);
    // Compared in 64 bits before narrowing, so length + 12 cannot overflow or pass the end: with
    // 20 bytes left, a length of 8 fits and 9 is refused.
    if (length > uint64_t(size - at - 12)) return std::nullopt;
    const char* type = bytes.constData() + at + 4;
    const auto whole = qsizetype(length + 12);
    if (!inflating(type)) kept.append(bytes.constData() + at, whole);
    at += whole;
    // IEND is already copied here; bytes after it are dropped.
    if (std::memcmp(type, "IEND", 4) == 0) return kept;
  }
  return std::nullopt;
}

}  // namespace app
