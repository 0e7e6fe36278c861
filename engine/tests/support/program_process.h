// Runs a built program as a caller would: an argument vector, both streams captured.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Runs `binary` with `args` after the program path (argv[0] is `binary`). stdout_path: when
// set, standard output goes to that file instead of a pipe.
ProgramRun run_program(const std::string& binary, std::vector<std::string> args, const char* stdout_path = nullptr);

}  // namespace test_support
