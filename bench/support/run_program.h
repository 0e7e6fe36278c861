// Runs an outside program that a benchmark measures itself against.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench_support {

// Runs `args` (a full program path first, no shell) with the bench's environment and returns
// what it printed on standard output; nothing when it could not start or did not exit with
// status 0.
std::optional<std::string> run_program(std::vector<std::string> args);

}  // namespace bench_support
