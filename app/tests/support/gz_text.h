// The decompressed text of a gzipped fixture.
#pragma once

#include <string>

namespace app_test {

// The whole text of the gzip file at `path`; throws std::runtime_error when it cannot be read.
std::string gzText(const std::string& path);

}  // namespace app_test
