// The frame validator's pictures read from any bytes: an accepted picture fits in the input,
// reads back equal from the validator's own form of it, and scaling it down keeps within the bound.
#include <cstdint>
#include <span>
#include <string>

#include "app/records/previews/ppm_image.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const auto image = app::PPMImage::decode(std::span<const uint8_t>(data, size));
  if (!image) return 0;
  if (image->format() != QImage::Format_RGB888) fuzz::fail("a picture that is not RGB888");
  const size_t rowBytes = static_cast<size_t>(image->width()) * 3;
  if (rowBytes * static_cast<size_t>(image->height()) > size) fuzz::fail("more pixels than bytes");
  // The validator's own form of the same picture reads back to the same pixels.
  std::string again = "P6\n" + std::to_string(image->width()) + " " + std::to_string(image->height()) + "\n255\n";
  for (int y = 0; y < image->height(); ++y) again.append(reinterpret_cast<const char*>(image->constScanLine(y)), rowBytes);
  const auto reread = app::PPMImage::decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(again.data()), again.size()));
  if (!reread || *reread != *image) fuzz::fail("a picture written in the validator's form does not read back equal");
  const QImage small = app::PPMImage::thumbnail(*image, 7);
  if (small.width() > 7 || small.height() > 7 || small.width() < 1 || small.height() < 1) {
    fuzz::fail("a thumbnail outside its bound");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  std::string picture = "P6\n3 2\n255\n";
  for (int i = 0; i < 18; ++i) picture.push_back(static_cast<char>(i * 13));
  seeds.add("validator", std::string_view(picture));
  seeds.add("tabs", std::string_view("P6\t1\r1 255\r\x01\x02\x03"));
  seeds.add("wide", std::string_view("P6 16384 1 255\n"));
}
