// How many processors this process may use.
#pragma once

namespace platform {

// The CPUs this process may run on (its affinity mask, as taskset or a container's cpuset left
// it), else the online processors; at least 1.
int processor_count();

}  // namespace platform
