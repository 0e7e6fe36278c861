/*
 * Reads the device's bytes and lets them reach the decoder only past three gates in turn: byte
 * count, PNG chunks and header size; the first failure ends in a null image.
 */
#include "app/views/jobs/preview_picture_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <optional>

#include "app/base/core/png_chunks.h"

namespace app {

QImage decodePreviewPicture(QIODevice& device) {
  if (device.size() > previewPictureByteCeiling) return {};
  const QByteArray read = device.read(previewPictureByteCeiling + 1);
  if (read.size() > previewPictureByteCeiling) return {};
  std::optional<QByteArray> bytes = boundedPngChunks(read);
  if (!bytes) return {};
  QBuffer buffer(&*bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // At four bytes a pixel, 4096 × 4096 meets the ceiling exactly and passes; the 64-bit factors
  // keep the product from overflowing.
  if (!size.isValid() || int64_t(size.width()) * int64_t(size.height()) * 4 > previewPictureByteCeiling) return {};
  QImage picture;
  if (!reader.read(&picture)) return {};
  return picture;
}

}  // namespace app
