/*
 * Tests the reading of binary PPM pictures and their reduction to thumbnails. Small pictures built
 * in memory pin down the accepted header, the row layout and the ownership of pixels; pictures
 * written by FFmpeg and ImageMagick are then compared with FFmpeg's own reading of them.
 * Comparisons of whole pictures go through packedRows, since QImage pads its rows and the file
 * format does not. The tests that need outside programs skip when these are not installed.
 */
#include "app/records/previews/ppm_image.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "support/picture_fixtures.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace {
namespace ppm_image_cases {

using app::PPMImage::decode;
using app::PPMImage::thumbnail;

// A view, not a copy: the text must live until decode returns, which a temporary in the same
// expression does.
std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// `count` pixel bytes counting up from 1.
std::string pixels(size_t count) {
  // Runs from 1 to 250 and then starts at 1 again. Zero never occurs, so a pixel left blank cannot
  // match.
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(1 + i % 250));
  return bytes;
}

// The picture's rows as packed RGB bytes, without the image's row padding.
std::string packedRows(const QImage& image) {
  // Counts three bytes a pixel, so it suits Format_RGB888 only. A row 101 pixels wide has 303
  // bytes of colour in a 304-byte line, and the last byte is left out.
  std::string bytes;
  for (int y = 0; y < image.height(); ++y) {
    bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<size_t>(image.width()) * 3);
  }
  return bytes;
}

// A row that gives only a description and bytes keeps both sizes at 0 and thereby expects a
// refusal.
struct HeaderCase {
  const char* what;
  std::string bytes;
  int width = 0;  // 0: refused
  int height = 0;
};

TEST(PPMImageTest, ReadsOnlyTheValidatorsNarrowHeader) {
  // Space, tab, line feed and carriage return separate tokens; vertical tab and form feed do not,
  // though C's isspace accepts them. Sides run from 1 to 16384, and 16385 is refused even with all
  // its pixels present. The largest picture would need 16384 × 16384 × 3 = 805306368 pixel bytes
  // and has one, so its length must refuse it. The maximum has to be written exactly as 255.
  const std::vector<HeaderCase> cases = {
      {"the validator's own form", "P6\n2 1\n255\n" + pixels(6), 2, 1},
      {"spaces", "P6 2 1 255\n" + pixels(6), 2, 1},
      {"a seventh byte is ignored", "P6 2 1 255\n" + pixels(7), 2, 1},
      {"one pixel byte short", "P6 2 1 255\n" + pixels(5)},
      {"tabs and carriage returns", "P6\t2\r1\t255\r" + pixels(6), 2, 1},
      {"runs of whitespace before a token", "  \n\tP6 \r\n 2  1\n\n255 " + pixels(6), 2, 1},
      {"a vertical tab between tokens", "P6\v2 1 255\n" + pixels(6)},
      {"a form feed between tokens", "P6 2\f1 255\n" + pixels(6)},
      {"a comment line", "P6\n# made here\n2 1\n255\n" + pixels(6)},
      {"a lower-case magic", "p6 2 1 255\n" + pixels(6)},
      {"the text member", "P3 2 1 255\n" + pixels(6)},
      {"the grey member", "P5 2 1 255\n" + pixels(6)},
      {"the magic run into the width", "P62 1 255\n" + pixels(6)},
      {"no magic at all", ""},
      {"a width with a plus sign", "P6 +2 1 255\n" + pixels(6), 2, 1},
      {"a width of 0", "P6 0 1 255\n" + pixels(6)},
      {"a negative width", "P6 -2 1 255\n" + pixels(6)},
      {"a sign alone", "P6 + 1 255\n" + pixels(6)},
      {"a width followed by letters", "P6 2px 1 255\n" + pixels(6)},
      {"a 25-digit width", "P6 1000000000000000000000002 1 255\n" + pixels(6)},
      {"a width just past the largest", "P6 16385 1 255\n" + pixels(16385 * 3)},
      {"a height just past the largest", "P6 1 16385 255\n" + pixels(16385 * 3)},
      {"the largest width", "P6 16384 1 255\n" + pixels(16384 * 3), 16384, 1},
      {"the largest height", "P6 1 16384 255\n" + pixels(16384 * 3), 1, 16384},
      {"the largest picture over one pixel byte", "P6 16384 16384 255\n" + pixels(1)},
      {"a 16-bit maximum", "P6 2 1 65535\n" + pixels(12)},
      {"255 with a leading zero", "P6 2 1 0255\n" + pixels(6)},
      {"no maximum", "P6 2 1"},
      {"ends right after 255", "P6 2 1 255"},
      {"ends after 255 and a space", "P6 2 1 255 "},
      {"a header only", "P6 1 1 255\n"},
  };
  for (const auto& c : cases) {
    const auto image = decode(bytesOf(c.bytes));
    if (c.width == 0) {
      EXPECT_FALSE(image.has_value()) << c.what;
      continue;
    }
    // Stops the test here, because the checks below dereference the image.
    ASSERT_TRUE(image.has_value()) << c.what;
    EXPECT_EQ(image->width(), c.width) << c.what;
    EXPECT_EQ(image->height(), c.height) << c.what;
    EXPECT_EQ(image->format(), QImage::Format_RGB888) << c.what;
    // Compares against exactly width × height × 3 bytes, so the surplus seventh byte of the third
    // row must not show up.
    EXPECT_EQ(packedRows(*image), pixels(static_cast<size_t>(c.width) * c.height * 3)) << c.what;
  }
}

TEST(PPMImageTest, OnlyOneSeparatorByteFollowsTheMaximum) {
  // After CR LF the line feed is the first pixel's red.
  const auto image = decode(bytesOf("P6 1 1 255\r\n\x20\x30"));
  ASSERT_TRUE(image.has_value());
  // The carriage return is the separator, which leaves 0x0a, 0x20 and 0x30 as the three colour
  // bytes. Swallowing both line-end bytes would leave two, too few for a pixel.
  EXPECT_EQ(image->pixel(0, 0), qRgb(0x0a, 0x20, 0x30));
}

TEST(PPMImageTest, RowsLandWhereTheyBelongAndTheImageOwnsItsPixels) {
  // Three pixels a row (nine bytes) do not fill the image's 4-byte aligned rows: a copy that
  // ignored the padding would shift the second row.
  std::vector<uint8_t> buffer(64, 0xEE);
  const std::string header = "P6\n3 2\n255\n";
  std::copy(header.begin(), header.end(), buffer.begin() + 7);
  // The samples are 0, 10, 20 up to 170. The second row starts at the tenth sample, so its first
  // red is 90.
  for (size_t i = 0; i < 18; ++i) buffer[7 + header.size() + i] = static_cast<uint8_t>(10 * i);
  // Positions count from the slice's own start, not the buffer's.
  auto image = decode(std::span<const uint8_t>(buffer).subspan(7, header.size() + 18));
  ASSERT_TRUE(image.has_value());
  // Clears the source before any pixel is looked at; an image that merely pointed into the buffer
  // would now read as black.
  std::fill(buffer.begin(), buffer.end(), 0);
  EXPECT_EQ(image->pixel(0, 0), qRgb(0, 10, 20));
  EXPECT_EQ(image->pixel(2, 0), qRgb(60, 70, 80));
  EXPECT_EQ(image->pixel(0, 1), qRgb(90, 100, 110));
  EXPECT_EQ(image->pixel(2, 1), qRgb(150, 160, 170));
  // The slice ends before the last pixel's blue: refused, nothing read past it.
  EXPECT_FALSE(decode(std::span<const uint8_t>(buffer).subspan(7, header.size() + 17)).has_value());
}

// The pixels FFmpeg reads from `file`, as packed RGB.
std::string ffmpegPixels(const std::string& ffmpeg, const std::string& file) {
  // Raw rgb24 output has no header and no row padding, so it can be compared byte for byte with
  // packedRows.
  const auto run =
      test_support::run_program(ffmpeg, {"-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

TEST(PPMImageTest, DecodesWhatFFmpegAndImageMagickWriteAsFFmpegReadsIt) {
  const auto ffmpeg = app_test::ffmpegProgram();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed: its pictures cannot be made or read";
  const test_support::ScratchDir scratch;
  struct Written {
    std::string file;
    int width, height;
  };
  std::vector<Written> files;
  // An odd width leaves padding at the end of each of the image's rows.
  for (const auto& [size, width, height] : {std::tuple{"3840x2160", 3840, 2160}, std::tuple{"101x3", 101, 3}}) {
    const std::string file = scratch.file(std::string("ffmpeg-") + size + ".ppm");
    // Draws one frame of FFmpeg's built-in test pattern, so no sample file is needed.
    const auto run = test_support::run_program(*ffmpeg, {"-v", "error", "-f", "lavfi", "-i", std::string("testsrc=size=") + size,
                                                         "-frames:v", "1", "-c:v", "ppm", file});
    ASSERT_EQ(run.status, 0) << run.err;
    files.push_back({file, width, height});
  }
  const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
  if (!convert.isEmpty()) {
    const std::string file = scratch.file("imagemagick.ppm");
    // Depth 8 keeps the maximum at 255; a 16-bit picture would be refused by decode.
    const auto run = test_support::run_program(convert.toStdString(), {"-size", "2x1", "xc:red", "-depth", "8", "ppm:" + file});
    ASSERT_EQ(run.status, 0) << run.err;
    files.push_back({file, 2, 1});
  }
  for (const auto& written : files) {
    const std::string bytes = test_support::read_file(written.file);
    const auto image = decode(bytesOf(bytes));
    ASSERT_TRUE(image.has_value()) << written.file;
    EXPECT_EQ(image->width(), written.width) << written.file;
    EXPECT_EQ(image->height(), written.height) << written.file;
    // Compares inside EXPECT_TRUE so that a mismatch does not print both pictures, which at 3840 ×
    // 2160 are 24883200 bytes each.
    EXPECT_TRUE(packedRows(*image) == ffmpegPixels(*ffmpeg, written.file)) << written.file << ": other pixels than FFmpeg's";
  }
  // Comes after the loop, so FFmpeg's pictures have been checked before the test is marked as
  // skipped.
  if (convert.isEmpty()) GTEST_SKIP() << "ImageMagick's convert is not installed: FFmpeg's pictures were compared alone";
}

TEST(PPMImageTest, ThumbnailsBoundTheLongerSide) {
  struct Case {
    int width, height;
    int64_t maximum;
    int expectedWidth, expectedHeight;
  };
  // The longer side takes the maximum and the other follows: 2160 × 960 / 3840 = 540. A side never
  // drops below 1, so 1 × 4000 at 100 gives 1 × 100 where the division yields 0.025, and a maximum
  // of 0 gives 1 × 1.
  for (const Case& c : {Case{3840, 2160, 960, 960, 540}, Case{2160, 3840, 960, 540, 960}, Case{1, 4000, 100, 1, 100},
                        Case{4000, 3, 100, 100, 1}, Case{10, 10, 0, 1, 1}}) {
    QImage image(c.width, c.height, QImage::Format_RGB888);
    image.fill(QColor(200, 40, 90));
    const QImage small = thumbnail(image, c.maximum);
    EXPECT_EQ(small.size(), QSize(c.expectedWidth, c.expectedHeight)) << c.width << "x" << c.height << " to " << c.maximum;
    EXPECT_EQ(small.format(), QImage::Format_RGB32);
    EXPECT_EQ(small.pixel(small.width() - 1, small.height() - 1), qRgb(200, 40, 90)) << "a flat colour stays that colour";
  }
  // Within the bound the image itself comes back, not a copy.
  QImage fits(800, 600, QImage::Format_RGB888);
  fits.fill(Qt::white);
  // QImage copies that share their pixels have the same cache key, so equal keys show that nothing
  // was scaled or duplicated. A longer side equal to the bound, as in the next line, still counts
  // as fitting.
  EXPECT_EQ(thumbnail(fits, 960).cacheKey(), fits.cacheKey());
  EXPECT_EQ(thumbnail(fits, 800).cacheKey(), fits.cacheKey());
  EXPECT_TRUE(thumbnail(QImage(), -5).isNull());
}

TEST(PPMImageTest, ADecodedPictureScalesSmoothly) {
  // Alternate black and white columns average to grey when halved smoothly; a nearest-pixel
  // scaler would keep one of the two.
  std::string bytes = "P6 4 2 255\n";
  // The strings are built with explicit lengths because a literal holding '\0' would end at its
  // first zero byte.
  for (int y = 0; y < 2; ++y) bytes += std::string(3, '\0') + std::string(3, '\xff') + std::string(3, '\0') + std::string(3, '\xff');
  const auto image = decode(bytesOf(bytes));
  ASSERT_TRUE(image.has_value());
  const QImage small = thumbnail(*image, 2);
  ASSERT_EQ(small.size(), QSize(2, 1));
  // Black and white average to 127.5; the tolerance of 2 leaves room for the scaler's rounding.
  EXPECT_NEAR(qRed(small.pixel(0, 0)), 128, 2);
}

}  // namespace ppm_image_cases
}  // namespace
