#include "app/base/core/standard_output.h"

#include <unistd.h>

#include <cerrno>

namespace app {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A regular file or pipe never accepts nothing for a non-empty write; treat it as a failure
    // rather than loop for ever.
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace app
