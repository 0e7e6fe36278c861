// A restored recording's row pictures read from any bytes: a picture it accepts is 72 points
// high at the ratio asked and no wider than the bound.
#include <QByteArray>

#include <cstdint>
#include <string>

#include "app/views/wizard/result_thumbnail.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage picture = app::resultThumbnail(bytes, ratio);
    if (picture.isNull()) continue;
    if (picture.height() != int(72 * ratio)) fuzz::fail("an accepted picture of another height");
    if (picture.width() < 1 || picture.width() > app::resultThumbnailMaxSide)
      fuzz::fail("an accepted picture beyond the width bound");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // A PNG of 1 x 1 grey, and its header claiming 60000 x 60000 and 8192 x 1.
  static const unsigned char grey[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00,
      0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xCD, 0x72,
      0xB6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  const std::string png(reinterpret_cast<const char*>(grey), sizeof grey);
  seeds.add("grey", std::string_view(png));
  std::string huge = png;
  huge.replace(16, 8, std::string("\x00\x00\xEA\x60\x00\x00\xEA\x60", 8));
  seeds.add("huge-header", std::string_view(huge));
  std::string wide = png;
  wide.replace(16, 8, std::string("\x00\x00\x20\x00\x00\x00\x00\x01", 8));
  seeds.add("wide-header", std::string_view(wide));
  seeds.add("truncated", std::string_view(png).substr(0, 40));
}
