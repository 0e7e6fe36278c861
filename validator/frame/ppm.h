// Preview pictures of a frame run: the processed RGBA picture scaled down (bilinear) and
// written as a binary PPM (P6), either to a file created new or, in stream mode, as a framed
// record on standard output that the caller reads picture by picture.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace frameverify {

// Set for the whole process in stream mode: pictures then go to standard output.
extern bool gPicturesToStandardOutput;
// The frame number of the frame run in progress, named in the stream's record header.
extern uint64_t gPictureFrame;

// Pictures wider or higher than this are not written.
inline constexpr uint32_t kMaxPictureDimension = 16384;

// A processed picture: RGBA, 8 bits each, rows of 4 x width bytes.
struct RgbaImage {
  std::span<const uint8_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Takes bytes in order; false when they could not all be written.
using ByteSink = std::function<bool(const uint8_t* bytes, size_t size)>;

// The picture's size after scaling so that its longer side is at most `max_dimension` (0: no
// scaling); each side at least 1.
struct PictureSize {
  uint32_t width = 0;
  uint32_t height = 0;
};
PictureSize scaled_size(uint32_t width, uint32_t height, uint32_t max_dimension);

// Writes the header "P6\n<w> <h>\n255\n" and then each output row whole (3 bytes a pixel,
// each bilinearly sampled from the image and rounded half up). True only when the header and
// every row were written. Precondition: 1 <= width, height <= 16384 and the pixels hold
// 4 x width x height bytes.
bool renderPpm(const RgbaImage& image, uint32_t max_dimension, const ByteSink& out);

// Whether a picture may be written of `image`: the sides within 1 .. 16384 and the pixels
// holding 4 x width x height bytes (the SDK's word on the sizes is not taken for granted).
bool picture_writable(const RgbaImage& image);

// Creates `path` new (never over an existing file or through a link; mode 0600), writes the
// picture through a buffered stream and closes it. A picture that fails after the creation is
// removed; when the creation itself fails nothing is touched. Written, or why not: the report
// says the reason, so a path that was already taken is told from a full disk.
struct PictureFile {
  bool written = false;
  std::string reason;  // empty when written
  explicit operator bool() const { return written; }
};
PictureFile write_picture_file(const std::string& path, const RgbaImage& image, uint32_t max_dimension);

// Renders the picture in memory and writes "PICTURE <frame> <bytes>\n" and the PPM to `fd`
// unbuffered, repeating interrupted and partial writes. True when the whole record was written.
bool write_picture_record(int fd, uint64_t frame, const RgbaImage& image, uint32_t max_dimension);

}  // namespace frameverify
