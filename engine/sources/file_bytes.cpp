/*
 * Opens a path for reading and drains a descriptor into a string under a byte limit, passing
 * system failures on as errno errors.
 */
#include "engine/sources/file_bytes.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace source {

using common::Error;
using common::Result;

Result<platform::UniqueFd> open_file_read_only(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error::from_errno(errno);
  return platform::UniqueFd(fd);
}

Result<std::string> read_to_end(int fd, uint64_t maximum_bytes,
                                const std::string& too_large_message, size_t buffer_bytes) {
  std::vector<char> buffer(buffer_bytes == 0 ? 8192 : buffer_bytes);
  std::string out;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    if (got == 0) return out;
    // Subtracting keeps the test free of overflow, since out never exceeds the limit: with a limit
    // of 10 and 8 held, 3 more bytes are refused, 2 accepted.
    if (static_cast<uint64_t>(got) > maximum_bytes - out.size())
      return Error(too_large_message, common::ErrorKind::invalid_data);
    out.append(buffer.data(), static_cast<size_t>(got));
  }
}

}  // namespace source
