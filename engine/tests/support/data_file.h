// Reads a committed test file under engine/tests/data/ whole; an empty vector when it is
// missing, which the caller's assertions then show.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "build_paths.h"

namespace test_support {

inline std::vector<uint8_t> read_data_file(const std::string& relative_path) {
  std::ifstream in(std::string(DOVRIN_TEST_DATA) + "/" + relative_path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_support
