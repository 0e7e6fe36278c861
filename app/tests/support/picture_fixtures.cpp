/*
 * Finds fixtures, decodes them in memory from gzip to PPM to QImage, and damages pictures
 * repeatably. panFrame goes through fixturePicture, which gets its path from fixturePicturePath.
 */
#include "support/picture_fixtures.h"

#include <QStandardPaths>

#include <cstdio>

#include "build_paths.h"
#include "support/gz_file.h"

namespace app_test {

std::string fixturePicturePath(const std::string& name) {
  // rfind from position 0 matches only a prefix.
  const std::string folder = name.rfind("testsrc2", 0) == 0 ? DOVRIN_PREVIEW_TEST_DATA : DOVRIN_PICTURE_TEST_DATA;
  return folder + "/" + name;
}

QImage fixturePicture(const std::string& name) {
  const std::string bytes = gunzipFile(fixturePicturePath(name));
  if (bytes.empty()) return {};
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PPM");
}

QImage panFrame(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "pan-%02d.ppm.gz", frame);
  return fixturePicture(name).convertToFormat(QImage::Format_RGB32);
}

QImage withSliceNoise(QImage picture, const app::SliceGeometry& geometry, const std::set<int64_t>& slices) {
  uint32_t state = 12345;
  // A fixed seed and the set's ascending order give the same noise for the same slices, size and
  // geometry.
  for (const int64_t s : slices) {
    const QRect r = geometry.rect(s, picture.width(), picture.height()).toRect();
    // QRect's bottom and right are the last pixels inside, hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        state = state * 1664525u + 1013904223u;
        // Opaque alpha over the state's upper 24 bits.
        picture.setPixel(x, y, 0xff000000u | (state >> 8));
      }
  }
  return picture;
}

std::optional<std::string> ffmpegProgram() {
  const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (found.isEmpty()) return std::nullopt;
  return found.toStdString();
}

}  // namespace app_test
