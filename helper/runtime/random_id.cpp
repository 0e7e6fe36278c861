/*
 * Fills 16 bytes from the kernel, stamps the UUID version and variant bits over them and prints
 * the result as hexadecimal.
 */
#include "helper/runtime/random_id.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace helper {

std::string randomUuid(bool upperCase) {
  unsigned char bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    // A call may return fewer bytes than asked, so the next one continues behind those already
    // received.
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
    // A predictable id would let one job or lease be taken for another.
    else if (errno != EINTR) std::abort();
  }
  // The high half becomes 4, the version: 0xAB turns into 0x4B.
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  // The top two bits become 10, the variant: 0xFF turns into 0xBF.
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  const char* format = upperCase ? "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X"
                                 : "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x";
  // 32 digits, 4 hyphens and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text, format, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6],
                bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

}  // namespace helper
