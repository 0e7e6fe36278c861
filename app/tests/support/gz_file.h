// The decompressed content of a gzipped fixture file.
#pragma once

#include <string>

namespace app_test {

// The whole decompressed content of `path`; empty when it cannot be read or decompressed.
std::string gunzipFile(const std::string& path);

}  // namespace app_test
