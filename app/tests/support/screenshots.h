// Pictures of windows, and pictures a test made, kept after the tests as artefacts where a person
// would look at them: <build>/app/tests/screenshots (scripts/test names the folder).
#pragma once

#include <QString>
#include <filesystem>

class QImage;
class QWidget;

namespace app_test {

std::filesystem::path screenshotFolder();

// Saves what `widget` shows as <folder>/<name>.png and gives its path (empty when it could not
// be written).
std::filesystem::path saveScreenshot(QWidget& widget, const QString& name);
// Saves `picture` as <folder>/<name>.png and gives its path (empty when it could not be written).
std::filesystem::path savePicture(const QImage& picture, const QString& name);

// Whether every character of `text` drawn in `widget`'s font has a glyph (no empty boxes),
// fallback fonts included.
bool drawsEveryGlyph(const QWidget& widget, const QString& text);

}  // namespace app_test
