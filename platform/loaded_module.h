// The program's own modules, loaded by their path beside the running executable: never through a
// search path or the environment. GUI-free; any thread.
#pragma once

#include <filesystem>
#include <string>

#include "common/result.h"

namespace platform {

// The file this process runs, as the kernel records it: an absolute path, links resolved. The
// reason, when it cannot be had, begins "/proc/self/exe cannot be read".
common::Result<std::filesystem::path, std::string> runningExecutable();

// How a module's functions are bound: all at its load, or each at its first call (its data
// references are bound at the load either way).
enum class FunctionBinding { atLoad, atFirstCall };

// Loads `module` with its own symbols kept to itself, never to be closed, and finds its function
// `symbol`. The reason names the file: "<module> cannot be loaded: <loader's reason>" or
// "<module> has no function <symbol>: <loader's reason>".
common::Result<void*, std::string> moduleFunction(const std::filesystem::path& module, const char* symbol,
                                                  FunctionBinding binding);

}  // namespace platform
