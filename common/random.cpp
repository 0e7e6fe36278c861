/*
 * Draws kernel random bytes until a buffer is full, and spells such bytes as text for names.
 */
#include "common/random.h"

#include <errno.h>
#include <sys/random.h>

#include <vector>

#include "common/json.h"

namespace common {

Status fill_random(std::span<uint8_t> out) {
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::getrandom(out.data() + got, out.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    // One call may deliver fewer bytes than asked, so the next continues after them.
    got += static_cast<size_t>(n);
  }
  return ok();
}

Result<std::string> random_hex(size_t bytes) {
  std::vector<uint8_t> drawn(bytes);
  TRY(fill_random(drawn));
  return json::hex(drawn.data(), drawn.size());
}

}  // namespace common
