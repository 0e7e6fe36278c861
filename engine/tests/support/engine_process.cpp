/*
 * Forwards to run_program with the engine's path filled in, so tests supply only arguments.
 */
#include "support/engine_process.h"

#include <utility>
#include "build_paths.h"

namespace test_support {

EngineRun run_engine(std::vector<std::string> args, const char* stdout_path) {
  return run_program(DOVRIN_BINARY, std::move(args), stdout_path);
}

}  // namespace test_support
