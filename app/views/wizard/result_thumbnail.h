// A restored recording's small picture from the encoded bytes its result carries, as its row
// draws it: 72 points high at the screen's pixel ratio, the width keeping the picture's shape,
// corners rounded by 6 points. The bytes come from the rebuild's decode of the recording, so they
// are read as hostile: at most 8 MiB, at most 8,192 pixels a side before and after scaling, PNG
// chunks bounded first. Null when they cannot be read. Safe on any thread (no pixmap).
#pragma once

#include <QByteArray>
#include <QImage>

namespace app {

inline constexpr qsizetype resultThumbnailMaxBytes = 8 * 1024 * 1024;
inline constexpr int resultThumbnailMaxSide = 8192;

QImage resultThumbnail(const QByteArray& encoded, qreal ratio);

}  // namespace app
