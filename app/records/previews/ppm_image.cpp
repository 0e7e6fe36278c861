#include "app/records/previews/ppm_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "app/records/repair/picture_scaling.h"

namespace app::PPMImage {

namespace {

// Only these four count: a vertical tab or form feed is a token byte, so a header using one
// between tokens is refused rather than read more leniently than the validator writes it.
bool isSeparator(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// Header tokens read in place; the cursor stops on the whitespace byte after a token.
class HeaderReader {
 public:
  explicit HeaderReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // The next token, or none at the end of the buffer.
  std::optional<std::string_view> token() {
    while (cursor_ < bytes_.size() && isSeparator(bytes_[cursor_])) ++cursor_;
    const size_t start = cursor_;
    while (cursor_ < bytes_.size() && !isSeparator(bytes_[cursor_])) ++cursor_;
    if (cursor_ == start) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + start, cursor_ - start);
  }

  size_t cursor() const { return cursor_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t cursor_ = 0;
};

// An optional sign and one or more decimal digits, nothing else, within a signed 64-bit integer.
std::optional<int64_t> decimal(std::optional<std::string_view> token) {
  if (!token) return std::nullopt;
  std::string_view text = *token;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulated as a negative number so that the most negative value fits as well.
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (__builtin_mul_overflow(value, int64_t{10}, &value) || __builtin_sub_overflow(value, int64_t{c - '0'}, &value)) {
      return std::nullopt;
    }
  }
  if (!negative) {
    if (value == std::numeric_limits<int64_t>::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

}  // namespace

std::optional<QImage> decode(std::span<const uint8_t> bytes) {
  HeaderReader reader(bytes);
  if (reader.token() != std::optional<std::string_view>("P6")) return std::nullopt;
  const std::optional<int64_t> width = decimal(reader.token());
  if (!width) return std::nullopt;
  const std::optional<int64_t> height = decimal(reader.token());
  if (!height) return std::nullopt;
  if (reader.token() != std::optional<std::string_view>("255")) return std::nullopt;
  if (*width < 1 || *width > largestSide || *height < 1 || *height > largestSide) return std::nullopt;
  // The one separator byte after "255", whichever of the four it is; a second one is a pixel byte.
  if (reader.cursor() >= bytes.size()) return std::nullopt;
  const size_t start = reader.cursor() + 1;
  // At most 16,384 × 3 × 16,384 bytes: far inside size_t, so the product cannot overflow.
  const size_t rowBytes = static_cast<size_t>(*width) * 3;
  const size_t pixelBytes = rowBytes * static_cast<size_t>(*height);
  if (pixelBytes > bytes.size() - start) return std::nullopt;

  QImage image(static_cast<int>(*width), static_cast<int>(*height), QImage::Format_RGB888);
  if (image.isNull()) return std::nullopt;
  const uint8_t* row = bytes.data() + start;
  for (int y = 0; y < image.height(); ++y, row += rowBytes) std::memcpy(image.scanLine(y), row, rowBytes);
  return image;
}

QImage thumbnail(const QImage& image, int64_t maximumSide) {
  const int64_t longer = std::max<int64_t>(image.width(), image.height());
  if (longer < 1 || maximumSide >= longer) return image;
  // A maximum below 1 scales to the smallest picture, 1 pixel a side, as a maximum of 0 would.
  const double scale = static_cast<double>(std::max<int64_t>(maximumSide, 0)) / static_cast<double>(longer);
  const int width = std::max(1, static_cast<int>(scale * image.width()));
  const int height = std::max(1, static_cast<int>(scale * image.height()));
  const QImage scaled = scaledPicture(image, width, height);
  return scaled.isNull() ? image : scaled;
}

}  // namespace app::PPMImage
