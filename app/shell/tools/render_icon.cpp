// render-icon: draws the application's icon (an SVG) at one size into a PNG, for the icon theme's
// fixed sizes; run by the build, so that the sizes always follow the one drawing.
//
// Usage: render-icon SVG SIZE PNG
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render-icon SVG SIZE PNG\n");
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || size < 8 || size > 1024) {
    std::fprintf(stderr, "render-icon: SIZE must be a whole number from 8 to 1024\n");
    return 2;
  }
  // Drawn on an image: no application object, no display and no platform plugin are needed.
  QImageReader reader(QString::fromLocal8Bit(argv[1]), "svg");
  reader.setScaledSize(QSize(static_cast<int>(size), static_cast<int>(size)));
  const QImage image = reader.read();
  if (image.isNull()) {
    std::fprintf(stderr, "render-icon: cannot draw %s: %s\n", argv[1], reader.errorString().toLocal8Bit().constData());
    return 1;
  }
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "render-icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
