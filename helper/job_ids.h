// Job ids: drawn at random, never reused, and safe as a folder name.
#pragma once

#include <string>

namespace helper {

// A random version 4 UUID in the canonical lower-case form.
std::string newJobId();

}  // namespace helper
