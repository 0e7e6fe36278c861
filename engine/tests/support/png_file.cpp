#include "support/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace test_support {

Png read_png(const std::string& path) {
  Png out;
  // Closed once, on every way out; the error path's longjmp lands in this frame, after the file
  // was opened, so its owner stays alive there.
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) return out;
  FILE* const f = file.get();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Png{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  out.colour_type = png_get_color_type(png, info);
  out.interlace = png_get_interlace_type(png, info);
  if (out.bit_depth == 8 && out.colour_type == PNG_COLOR_TYPE_RGB && out.interlace == PNG_INTERLACE_NONE) {
    out.pixels.resize(size_t{out.width} * out.height * 3);
    for (uint32_t y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + size_t{y} * out.width * 3, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

}  // namespace test_support
