#include "support/picture_fixtures.h"

#include <QStandardPaths>

#include "build_paths.h"
#include "support/gz_file.h"

namespace app_test {

std::string fixturePicturePath(const std::string& name) {
  const std::string folder = name.rfind("testsrc2", 0) == 0 ? DOVRIN_PREVIEW_TEST_DATA : DOVRIN_PICTURE_TEST_DATA;
  return folder + "/" + name;
}

QImage fixturePicture(const std::string& name) {
  const std::string bytes = gunzipFile(fixturePicturePath(name));
  if (bytes.empty()) return {};
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PPM");
}

std::optional<std::string> ffmpegProgram() {
  const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (found.isEmpty()) return std::nullopt;
  return found.toStdString();
}

}  // namespace app_test
