// The large, incompressible files that benchmarks read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/sources/source.h"

namespace bench_support {

// Creates a new file at `path` (refusing one that exists) holding `mib` MiB of a fixed
// pseudo-random sequence. False, with errno set and nothing left at `path`, when it cannot.
bool write_pattern_file(const std::string& path, uint64_t mib);

// `write_pattern_file`, then the file opened as a source. On a failure it prints why and
// leaves nothing at `path`.
std::optional<source::FileSource> pattern_source(const std::string& path, uint64_t mib);

// Where a bench puts its files: argv[index] when given, else /dev/shm, else the temporary folder.
std::filesystem::path scratch_folder(int argc, char** argv, int index);

}  // namespace bench_support
