// The large, incompressible files that benchmarks read.
#pragma once

#include <cstdint>
#include <string>

namespace bench_support {

// Creates a new file at `path` (refusing one that exists) holding `mib` MiB of a fixed
// pseudo-random sequence. False, with errno set and nothing left at `path`, when it cannot.
bool write_pattern_file(const std::string& path, uint64_t mib);

}  // namespace bench_support
