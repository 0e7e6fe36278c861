// The preview player's pictures read from any bytes: a picture it accepts has a size, and its
// pixels stay within the preview run's ceiling.
#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <string>

#include "app/views/jobs/preview_picture_decode.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const QImage picture = app::decodePreviewPicture(buffer);
  if (picture.isNull()) return 0;
  if (picture.width() < 1 || picture.height() < 1) fuzz::fail("an accepted picture without pixels");
  if (int64_t(picture.width()) * picture.height() * 4 > app::previewPictureByteCeiling)
    fuzz::fail("an accepted picture beyond the ceiling");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // A PNG of 1 x 1 grey, and its header claiming 60000 x 60000.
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
  seeds.add("truncated", std::string_view(png).substr(0, 40));
  seeds.add("text", std::string_view("Dit is geen plaatje."));
}
