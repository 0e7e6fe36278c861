// The one way picture analysis reduces a decoded picture: drawn stretched into the size asked for
// (the aspect ratio is not kept), with Qt's smooth transformation, which averages the source
// pixels under each target pixel when it shrinks. A picture with alpha is laid over black first.
// The same picture and size always give the same bytes.
#pragma once

#include <QImage>

namespace app {

// The picture at its own size as opaque RGB (QImage::Format_RGB32), laid over black when it has
// alpha; an RGB32 picture comes back shared, not copied. A null image when the picture is null or
// the memory cannot be had.
QImage opaquePicture(const QImage& picture);

// The picture as RGB (QImage::Format_RGB32, 0xffRRGGBB per pixel) of width × height; a null
// image when the picture is empty, a size is below 1 or the memory cannot be had.
QImage scaledPicture(const QImage& picture, int width, int height);

// The same in grey (QImage::Format_Grayscale8): each pixel's luma with the BT.601 weights in
// eighths of 256, (77 R + 150 G + 29 B + 128) ÷ 256.
QImage scaledGreyPicture(const QImage& picture, int width, int height);

}  // namespace app
