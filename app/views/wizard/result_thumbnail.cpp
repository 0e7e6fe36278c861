/*
 * Turns encoded picture bytes into a small rounded image in one pass: check the size and the
 * ratio, bound the chunks, read the dimensions, decode scaled, then paint through a clip. Whatever
 * fails on the way gives a null image, which callers must test for.
 */
#include "app/views/wizard/result_thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/base/core/png_chunks.h"

namespace app {

QImage resultThumbnail(const QByteArray& encoded, qreal ratio) {
  if (encoded.isEmpty() || encoded.size() > resultThumbnailMaxBytes) return {};
  if (!std::isfinite(ratio) || ratio <= 0 || ratio > 8) return {};
  const std::optional<QByteArray> bounded = boundedPngChunks(encoded);
  if (!bounded) return {};
  QBuffer buffer;
  buffer.setData(*bounded);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  // The dimensions are checked before `read()`, so an oversized picture is refused before its
  // pixels are decoded.
  if (!size.isValid() || size.width() > resultThumbnailMaxSide || size.height() > resultThumbnailMaxSide) return {};
  const int height = static_cast<int>(std::lround(72 * ratio));
  // Worked out as a double and checked before the cast to int: 1920 × 1080 at ratio 2 gives 144
  // high and 256 wide.
  const double width = std::max(1.0, std::round(double(size.width()) * height / size.height()));
  if (width > resultThumbnailMaxSide) return {};
  reader.setScaledSize({static_cast<int>(width), height});
  const QImage image = reader.read();
  if (image.isNull()) return {};
  QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
  rounded.fill(Qt::transparent);
  QPainter painter(&rounded);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rounded.rect()), 6 * ratio, 6 * ratio);
  painter.setClipPath(clip);
  painter.drawImage(0, 0, image);
  painter.end();
  rounded.setDevicePixelRatio(ratio);
  return rounded;
}

}  // namespace app
