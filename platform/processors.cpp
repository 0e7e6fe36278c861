/*
 * Asks the scheduler for the caller's affinity mask first and falls back on sysconf, then on 1,
 * when that fails.
 */
#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

namespace platform {

int processor_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace platform
