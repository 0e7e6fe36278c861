// The process's own resident memory, for benchmarks with a memory target.
#pragma once

#include <cstdint>

namespace bench_support {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
uint64_t status_bytes(const char* field);

// Resets the peak resident size (VmHWM) to the current one; false when the system refuses.
bool reset_peak_resident();

}  // namespace bench_support
