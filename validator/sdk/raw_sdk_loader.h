// The loader's parts, for callers that choose the library file themselves (loading from a
// descriptor that was checked, through /proc/self/fd/N, so that the file checked is the file
// loaded).
#pragma once

#include <string>

#include "validator/sdk/raw_sdk.h"

namespace raw_sdk {

// Loads the library at `library_path` (it stays loaded until the process ends) and returns a
// new factory from its entry, or null when it cannot be loaded or has no entry.
IBlackmagicRawFactory* create_factory_from_library(const char* library_path);

// `library_folder`/BlackmagicRawAPI.framework/BlackmagicRawAPI.so
std::string framework_library_path(const std::string& library_folder);

}  // namespace raw_sdk
