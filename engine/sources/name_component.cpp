/*
 * One predicate decides whether a name may serve as a path component, and the Status form turns
 * its false into an error naming the value.
 */
#include "engine/sources/name_component.h"

#include <string>

namespace artifact {

bool is_name_component(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameComponentBytes || name.front() == '.') return false;
  for (const char c : name) {
    // Explicit ranges keep the answer independent of locale; '/', NUL and non-ASCII bytes all
    // fail.
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

common::Status check_name_component(std::string_view name, std::string_view what) {
  if (is_name_component(name)) return common::ok();
  return common::Error(std::string(what) +
                           " must be 1 to 64 characters of A-Z, a-z, 0-9, '.', '_' or '-', not starting with '.'",
                       common::ErrorKind::invalid_input);
}

}  // namespace artifact
