// A whole new file in one call: created exclusively, never over anything (a link included),
// and removed again when the write fails part-way, so no torn file is left to mislead a reader.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/file_system.h"

namespace platform {

// Writes `bytes` into the new file `path` (created through `fs.create_exclusive` with default
// permissions, so anything already there fails the write and stays as it was); a file left
// incomplete by a failed write is removed.
common::Status write_new_file(const std::string& path, std::string_view bytes, FileSystem& fs = linux_file_system());

// Writes all of `bytes` to `fd`, the new file `path` the caller just created; on a failed write
// the file is removed and the error names `path`.
common::Status write_whole(int fd, const std::string& path, std::string_view bytes);

}  // namespace platform
