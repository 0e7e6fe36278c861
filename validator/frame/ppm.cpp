/*
 * Turns an RGBA picture into a PPM, row by row, and delivers it through a byte sink. The renderer
 * knows nothing of the destination: the file writer passes a sink over a buffered stream, the
 * record writer one that appends to memory. A sink that returns false ends the rendering at once.
 * The size limits must be checked before either writer is called, since neither checks them and
 * the renderer indexes the pixels directly.
 */
#include "validator/frame/ppm.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/bounded.h"

namespace frameverify {

// The functions here read neither of these globals; the descriptor and the frame number reach the
// record writer as arguments.
bool gPicturesToStandardOutput = false;
uint64_t gPictureFrame = 0;

PictureSize scaled_size(uint32_t width, uint32_t height, uint32_t max_dimension) {
  double scale = 1;
  // The cap of 1.0 means a picture is never enlarged. 4096 x 32 with a limit of 64 scales by 1/64
  // to 64 x 0, and the floor below makes that 64 x 1.
  if (max_dimension != 0) scale = std::min(double(max_dimension) / double(std::max(width, height)), 1.0);
  const auto side = [&](uint32_t n) { return std::max<uint32_t>(static_cast<uint32_t>(scale * n), 1); };
  return {side(width), side(height)};
}

bool picture_writable(const RgbaImage& image) {
  if (image.width < 1 || image.width > kMaxPictureDimension || image.height < 1 ||
      image.height > kMaxPictureDimension) {
    return false;
  }
  const auto bytes = bounded::checked_mul(uint64_t{4} * image.width, image.height);
  return bytes && image.pixels.size() >= *bytes;
}

namespace {

// Where an output position samples its source: the two neighbours and the weight of the second.
struct Tap {
  uint32_t first = 0;
  uint32_t second = 0;
  double weight = 0;
};

// Maps output pixel centres onto source pixel centres. From 4 to 2, the positions are 0.5 and 2.5,
// so the taps blend pixels 0 and 1, then 2 and 3, half each. At equal sizes each weight is 0 and
// the pixels are copied. Only two neighbours are read however strong the reduction.
std::vector<Tap> taps(uint32_t source, uint32_t output) {
  std::vector<Tap> out(output);
  for (uint32_t i = 0; i < output; ++i) {
    const double position = std::max((i + 0.5) * source / output - 0.5, 0.0);
    const double floor = std::floor(position);
    out[i].first = static_cast<uint32_t>(floor);
    // The last source pixel has no right neighbour and is paired with itself, which keeps the read
    // inside the row.
    out[i].second = std::min(source - 1, out[i].first + 1);
    out[i].weight = position - floor;
  }
  return out;
}

}  // namespace

bool renderPpm(const RgbaImage& image, uint32_t max_dimension, const ByteSink& out) {
  const PictureSize size = scaled_size(image.width, image.height, max_dimension);
  char header[64];
  const int header_bytes = std::snprintf(header, sizeof header, "P6\n%u %u\n255\n", size.width, size.height);
  if (!out(reinterpret_cast<const uint8_t*>(header), static_cast<size_t>(header_bytes))) return false;
  const std::vector<Tap> columns = taps(image.width, size.width);
  const std::vector<Tap> rows = taps(image.height, size.height);
  const size_t stride = size_t{4} * image.width;
  std::vector<uint8_t> line(size_t{3} * size.width);
  for (const Tap& row : rows) {
    const uint8_t* const top = image.pixels.data() + row.first * stride;
    const uint8_t* const bottom = image.pixels.data() + row.second * stride;
    const double fy = row.weight;
    uint8_t* o = line.data();
    for (const Tap& column : columns) {
      const double fx = column.weight;
      for (size_t c = 0; c < 3; ++c) {
        const double upper = top[4 * column.first + c] * (1 - fx) + top[4 * column.second + c] * fx;
        const double lower = bottom[4 * column.first + c] * (1 - fx) + bottom[4 * column.second + c] * fx;
        *o++ = static_cast<uint8_t>(upper * (1 - fy) + lower * fy + 0.5);
      }
    }
    if (!out(line.data(), line.size())) return false;
  }
  return true;
}

PictureFile write_picture_file(const std::string& path, const RgbaImage& image, uint32_t max_dimension) {
  // O_CREAT with O_EXCL tests and creates in one step, so a file made by another process in
  // between is not overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    if (error == EEXIST) return {false, "the picture's path already exists"};
    if (error == ELOOP) return {false, "the picture's path is a symbolic link"};
    return {false, std::string("the picture could not be created: ") + std::strerror(error)};
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    // Saved first because close and unlink may change errno.
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return {false, std::string("the picture could not be opened for writing: ") + std::strerror(error)};
  }
  int write_error = 0;
  const bool rendered = renderPpm(image, max_dimension, [&](const uint8_t* bytes, size_t size) {
    if (std::fwrite(bytes, 1, size, file) == size) return true;
    write_error = errno;
    return false;
  });
  // Buffered bytes may reach the disk only here, so a full disk can show up as a failed close
  // after every fwrite succeeded. The error of an earlier write is kept in preference to this one.
  const bool closed = std::fclose(file) == 0;
  if (!closed && write_error == 0) write_error = errno;
  if (rendered && closed) return {true, {}};
  ::unlink(path.c_str());
  return {false, std::string("the picture could not be written: ") +
                     (write_error != 0 ? std::strerror(write_error) : "rendering failed")};
}

namespace {

bool write_all(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 counts as failure, as retrying it could loop forever.
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

bool write_picture_record(int fd, uint64_t frame, const RgbaImage& image, uint32_t max_dimension) {
  std::vector<uint8_t> ppm;
  try {
    const PictureSize size = scaled_size(image.width, image.height, max_dimension);
    // The header takes at most 29 bytes even with ten-digit sides, so this reservation holds the
    // whole PPM and the appends below need no reallocation.
    ppm.reserve(32 + size_t{3} * size.width * size.height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool rendered = renderPpm(image, max_dimension, [&](const uint8_t* bytes, size_t size) {
    ppm.insert(ppm.end(), bytes, bytes + size);
    return true;
  });
  if (!rendered) return false;
  // The byte count precedes the picture, which is why it is rendered in memory first. For frame 7
  // at 2 x 1 pixels the PPM is 11 + 6 bytes and the line reads "PICTURE 7 17".
  const std::string header = "PICTURE " + std::to_string(frame) + " " + std::to_string(ppm.size()) + "\n";
  return write_all(fd, reinterpret_cast<const uint8_t*>(header.data()), header.size()) &&
         write_all(fd, ppm.data(), ppm.size());
}

}  // namespace frameverify
