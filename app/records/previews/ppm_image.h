// The frame validator's pictures (binary PPM, "P6", 8 bits a sample) read into images the
// interface shows and caches, and images scaled down to a bounded size.
//
// The reader takes only the narrow header the validator writes: four whitespace bytes (space,
// tab, line feed, carriage return) between the tokens, no comments, "255" as the only maximum,
// one separator byte after it. The pixel byte count is checked against the buffer before anything
// is allocated or copied, so a header claiming 16,384 × 16,384 over a few bytes costs nothing.
// Callers bound a file's size before reading it. Pure functions: any thread.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace app::PPMImage {

// The largest width or height accepted.
inline constexpr int64_t largestSide = 16384;

// The picture in `bytes` (positions counted from the span's own start) as an RGB888 image that
// owns a copy of its pixels; bytes after the pixel rows are ignored. None for every refusal:
// a magic other than "P6", a width or height that is not a plain decimal in 1 … 16,384, a
// maximum other than "255", a header ending at "255", or too few pixel bytes.
std::optional<QImage> decode(std::span<const uint8_t> bytes);

// `image` itself when its longer side is at most `maximumSide`; otherwise a smoothly scaled
// RGB32 copy whose longer side is `maximumSide`, each side scaled by the same factor, cut towards
// zero and at least 1 (a maximum below 1 gives 1 pixel a side). `image` itself also when the
// image is empty or the copy cannot be made.
QImage thumbnail(const QImage& image, int64_t maximumSide);

}  // namespace app::PPMImage
