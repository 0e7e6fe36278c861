// PNG files read back with libpng, as any viewer reads them, for tests that judge pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Png {
  uint32_t width = 0, height = 0;
  int bit_depth = 0, colour_type = 0, interlace = 0;
  std::vector<uint8_t> pixels;  // RGB rows, only for an 8-bit RGB picture that is not interlaced
  const uint8_t* at(uint32_t x, uint32_t y) const { return pixels.data() + (size_t{y} * width + x) * 3; }
  std::vector<uint8_t> rgb(uint32_t x, uint32_t y) const { return {at(x, y), at(x, y) + 3}; }
};

// The picture's header and, where it has that form, its pixels; an empty record when the file
// cannot be read as PNG.
Png read_png(const std::string& path);

}  // namespace test_support
