/*
 * Decodes the picture a device holds, or returns a null image when it is too large or unreadable.
 */
#include "app/job_views/preview_picture_decode.h"

#include <QImageReader>

namespace app {

QImage decodePreviewPicture(QIODevice& device) {
  if (device.size() > previewPictureByteCeiling) return {};
  QImageReader reader(&device);
  const QSize size = reader.size();
  // Checked before any pixel is decoded, in 64 bits: 40,000 × 40,000 × 4 would overflow int.
  if (!size.isValid() || int64_t(size.width()) * int64_t(size.height()) * 4 > previewPictureByteCeiling) return {};
  QImage picture;
  if (!reader.read(&picture)) return {};
  return picture;
}

}  // namespace app
