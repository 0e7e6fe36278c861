// Runs the built engine as a caller would: an argument vector, both streams captured.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct EngineRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// stdout_path: when set, standard output goes to that file instead of a pipe.
EngineRun run_engine(std::vector<std::string> args, const char* stdout_path = nullptr);

}  // namespace test_support
