// The one check of a name that the engine puts into a path as a single component: a job id, a
// plan id, an operation id, an output role, the parts of a recovery run's report name. Such
// names come from callers, not from the engine, and must neither leave the folder they are
// joined to ("a/b", "..") nor hide from listings (".x"), nor be too long for a file name
// once several of them are joined.
#pragma once

#include <string_view>

#include "common/result.h"

namespace artifact {

inline constexpr size_t kMaxNameComponentBytes = 64;

// Whether `name` is 1 to 64 characters of A-Z, a-z, 0-9, ".", "_" and "-", not starting with ".".
bool is_name_component(std::string_view name);

// The same as a refusal naming `what` ("job id"): "{what} must be 1 to 64 characters of A-Z,
// a-z, 0-9, '.', '_' or '-', not starting with '.'" (kind invalid_input).
common::Status check_name_component(std::string_view name, std::string_view what);

}  // namespace artifact
