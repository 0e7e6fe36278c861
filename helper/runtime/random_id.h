// Ids the helper makes up: job ids (the names of job folders) and lease ids.
#pragma once

#include <string>

namespace helper {

// A version 4 UUID from the kernel's random source, in its canonical form: lower-case
// hexadecimal digits, or upper-case ones when asked.
std::string randomUuid(bool upperCase = false);

// A new job id (the name of its job folder): a version 4 UUID in lower case.
inline std::string newJobId() { return randomUuid(); }

}  // namespace helper
