// Runs the built engine as a caller would: an argument vector, both streams captured.
#pragma once

#include <string>
#include <vector>

#include "support/program_process.h"

namespace test_support {

using EngineRun = ProgramRun;

// stdout_path: when set, standard output goes to that file instead of a pipe.
EngineRun run_engine(std::vector<std::string> args, const char* stdout_path = nullptr);

}  // namespace test_support
