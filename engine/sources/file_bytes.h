// Reading small evidence files (checkpoints) whole, as the loaders of scan evidence do: open
// read-only, then read to the end with a ceiling so that a file that grows while it is read
// cannot exhaust memory.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"
#include "platform/unique_fd.h"

namespace source {

// Opens `path` read-only and close-on-exec, following links. A failure is the system error
// alone.
common::Result<platform::UniqueFd> open_file_read_only(const std::string& path);

// Reads from the descriptor's current position to its end, through a buffer of
// `buffer_bytes`. A read failure is the system error alone; more than `maximum_bytes` bytes is
// refused with `too_large_message`.
common::Result<std::string> read_to_end(int fd, uint64_t maximum_bytes,
                                        const std::string& too_large_message,
                                        size_t buffer_bytes = 8192);

}  // namespace source
