/*
 * Reads and resets the process's memory figures through /proc/self.
 */
#include "support/resident.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench_support {

uint64_t status_bytes(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  // The colon keeps a name from matching a longer one; the value follows in kB, so 2048 becomes
  // 2097152 bytes.
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
  return 0;
}

bool reset_peak_resident() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  // The write reaches the kernel only at the flush, so a refusal shows in the stream's state after
  // it.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace bench_support
