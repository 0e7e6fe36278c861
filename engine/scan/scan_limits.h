// Limits shared by the engine commands that read a source in chunks and return a bounded
// number of results: the device scan and the BRAW synthesis commands.
#pragma once

#include <cstdint>

#include "common/result.h"

namespace scan_limits {

inline constexpr uint64_t kMaxChunkBytes = 1'073'741'824;
inline constexpr uint64_t kMaxResultCount = 8'000'000;

// Refuses a chunk size of 0 or above 1 GiB, then a result count above 8,000,000: eight bytes a
// result while searching, so a recording of that many frames is searched in 64 MB. A caller
// without a result count passes 0.
common::Status validate_scan_limits(uint64_t chunk_size_bytes, uint64_t result_count);

}  // namespace scan_limits
