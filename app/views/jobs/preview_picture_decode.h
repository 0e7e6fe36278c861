// How the preview player decodes one of the preview run's pictures from hostile bytes: the
// header's size bounds the decode before any pixel is allocated, and a picture that fails to
// decode whole is no picture. Qt Gui only, safe on any thread.
#pragma once

#include <QIODevice>
#include <QImage>

#include <cstdint>

namespace app {

// The preview run's ceiling for its whole folder; no single picture may need more, neither as
// a file nor decoded.
inline constexpr int64_t previewPictureByteCeiling = 64 * 1024 * 1024;

// The picture `device` holds; a null image when it holds more than the ceiling, when its header
// gives no size or a size whose pixels would need more than the ceiling, or when it does not
// decode whole.
QImage decodePreviewPicture(QIODevice& device);

}  // namespace app
