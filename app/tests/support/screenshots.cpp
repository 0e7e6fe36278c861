/*
 * Writes widgets and images as PNG files into one build folder, and tests whether a font can draw
 * a text by laying it out and looking at the glyphs.
 */
#include "support/screenshots.h"

#include <QGlyphRun>
#include <QImage>
#include <QPixmap>
#include <QTextLayout>
#include <QWidget>
#include <system_error>

#include "build_paths.h"

namespace app_test {

std::filesystem::path screenshotFolder() { return DOVRIN_APP_SCREENSHOTS; }

std::filesystem::path saveScreenshot(QWidget& widget, const QString& name) {
  return savePicture(widget.grab().toImage(), name);
}

std::filesystem::path savePicture(const QImage& picture, const QString& name) {
  std::error_code error;
  // With the error code passed, a folder that cannot be made does not throw; the save below then
  // fails and gives the empty path.
  std::filesystem::create_directories(screenshotFolder(), error);
  const std::filesystem::path file = screenshotFolder() / (name.toStdString() + ".png");
  if (!picture.save(QString::fromStdString(file.string()), "PNG")) return {};
  return file;
}

bool drawsEveryGlyph(const QWidget& widget, const QString& text) {
  QTextLayout layout(text, widget.font());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(100000);
  layout.endLayout();
  const auto runs = layout.glyphRuns();
  // An empty text yields no glyph runs and so counts as not drawn.
  if (runs.isEmpty()) return false;
  for (const QGlyphRun& run : runs) {
    // Glyph 0 is every font's "missing glyph" box.
    for (quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0) return false;
    }
  }
  return true;
}

}  // namespace app_test
