// Writing a command-line mode's output: all of it, or a failure the caller turns into its exit
// status. A closed or full standard output must end the mode with a status, not a signal, so the
// program entry ignores SIGPIPE.
#pragma once

#include <string_view>

namespace app {

// Writes every byte of `bytes` to `fd`, looping over partial writes and interruptions; false
// when a write fails (EBADF for a closed descriptor, ENOSPC for /dev/full, EPIPE, ...).
bool writeAll(int fd, std::string_view bytes);

}  // namespace app
