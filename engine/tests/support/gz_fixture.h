// Reads a gzipped test image from engine/tests/data into memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The decompressed bytes of DOVRIN_TEST_DATA/<relative_path>; throws when it cannot be read.
std::vector<uint8_t> load_gz_fixture(const std::string& relative_path);
