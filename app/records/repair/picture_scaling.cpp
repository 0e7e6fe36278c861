/*
 * Brings pictures to opaque RGB, then to a requested size, then to grey, each step building on the
 * one before. Failure at any step travels on as a null image, which callers must test for.
 */
#include "app/records/repair/picture_scaling.h"

#include <QPainter>

namespace app {

QImage opaquePicture(const QImage& picture) {
  if (picture.isNull()) return {};
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
  QImage base(picture.size(), QImage::Format_RGB32);
  if (base.isNull()) return base;
  // A new QImage holds uninitialised pixels, so the black must be laid down before blending over
  // it.
  base.fill(Qt::black);
  QPainter painter(&base);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(0, 0, picture);
  painter.end();
  return base;
}

QImage scaledPicture(const QImage& picture, int width, int height) {
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1 || width < 1 || height < 1) return {};
  const QImage rgb = opaquePicture(picture);
  if (rgb.isNull()) return {};
  const QImage scaled = rgb.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.isNull() || scaled.width() != width || scaled.height() != height) return {};
  // Callers read the rows as QRgb, so the format is settled here whatever the scaler returned.
  return scaled.convertToFormat(QImage::Format_RGB32);
}

QImage scaledGreyPicture(const QImage& picture, int width, int height) {
  const QImage rgb = scaledPicture(picture, width, height);
  if (rgb.isNull()) return {};
  QImage grey(width, height, QImage::Format_Grayscale8);
  if (grey.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* out = grey.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const QRgb p = in[x];
      // The weights add up to 256 and the 128 rounds to nearest, so white stays 255 and the result
      // fits a byte.
      out[x] = static_cast<uchar>((77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p) + 128) >> 8);
    }
  }
  return grey;
}

}  // namespace app
