// Bytes from the kernel's random source, for names that must not repeat between runs where a
// process id can (staging folders, job ids, per-run side files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace common {

// Fills `out` from the kernel's random source, waiting for it if it is not yet seeded. A
// failure carries the system error alone.
Status fill_random(std::span<uint8_t> out);

// `bytes` random bytes as lower-case hexadecimal digits (two per byte).
Result<std::string> random_hex(size_t bytes);

}  // namespace common
