/*
 * Checks two numeric limits in turn and reports the first one broken as an invalid_input error
 * that quotes its bound.
 */
#include "engine/scan/scan_limits.h"

#include <string>

#include "engine/sources/process_guard.h"

namespace scan_limits {

common::Status validate_scan_limits(uint64_t chunk_size_bytes, uint64_t result_count) {
  // Exactly 1,073,741,824 still passes; with both values out of range, only this error is
  // returned.
  if (chunk_size_bytes == 0 || chunk_size_bytes > kMaxChunkBytes)
    return common::Error("chunk size must be between 1 byte and " + process_guard::human_size(kMaxChunkBytes),
                         common::ErrorKind::invalid_input);
  if (result_count > kMaxResultCount)
    return common::Error("maximum result count cannot exceed " + std::to_string(kMaxResultCount),
                         common::ErrorKind::invalid_input);
  return common::ok();
}

}  // namespace scan_limits
