// Names read from a damaged or foreign file system become path components on the destination
// only through this module, so that a copy always lands inside the output root, exactly one
// level deeper per folder of the catalogued path.
#pragma once

#include <string>
#include <string_view>

namespace file_catalog {

// One safe path component from an untrusted name: "/", ":", "\" and NUL each become "_", and
// a result that is empty, "." or ".." becomes "_". Every other character stays as it is:
// nothing is trimmed, folded or shortened (a name too long for the destination fails where it
// is created, with the system's own reason). The name is valid UTF-8, as every catalogued
// name is; the replaced characters are ASCII, so the rule works on bytes unchanged.
std::string sanitize_component(std::string_view name);

// The path of a catalogued file under `output_root` (as given, not resolved): each non-empty
// piece of `directory_path` split at "/", then `file_name`, each passed through
// sanitize_component. A `directory_path` of "" or "/" puts the file directly in the root.
std::string output_path_for(std::string_view output_root, std::string_view directory_path,
                            std::string_view file_name);

}  // namespace file_catalog
