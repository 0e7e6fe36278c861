// PPM pictures: sizes, bilinear sampling, files created new and never over what exists, the
// stream record, and the bytes real tools read from them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/external_tool.h"
#include "support/scratch_dir.h"
#include "validator/frame/ppm.h"

namespace {
namespace ppm_cases {

using namespace frameverify;
using test_support::read_file;

// Checks how RGBA pixels become PPM bytes and how those bytes reach a file or a descriptor.
// gradient makes a picture whose channels differ by position, wrapping at 256, with an alpha of 7
// that must not turn up in the output. render collects the bytes in memory, and the file and
// stream tests take its result as the expected content, so pixel values themselves are proved in
// the sampling test. A largest dimension of 0 means no scaling throughout.
std::vector<uint8_t> gradient(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgba(size_t{4} * width * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x ^ y);
      p[3] = 7;
    }
  }
  return rgba;
}

// The sink appends, so the result does not depend on how many pieces the bytes arrive in. A failed
// rendering is recorded as a test failure, and what was collected is still returned.
std::string render(const RgbaImage& image, uint32_t max_dimension) {
  std::string out;
  EXPECT_TRUE(renderPpm(image, max_dimension, [&](const uint8_t* b, size_t n) {
    out.append(reinterpret_cast<const char*>(b), n);
    return true;
  }));
  return out;
}

TEST(Ppm, ScaledSizes) {
  struct Case {
    uint32_t width, height, max, out_width, out_height;
  };
  // The longer side is brought down to max and the other follows in proportion: 3840x2160 at 960
  // gives 2160 x 960 / 3840 = 540 rows.
  for (const Case& c : std::vector<Case>{{3840, 2160, 960, 960, 540},
                                         {3840, 2160, 0, 3840, 2160},
                                         {1000, 10, 64, 64, 1},  // 0.64 rows raised to 1
                                         {100, 50, 1920, 100, 50},  // never scaled up
                                         {10, 1000, 64, 1, 64}}) {
    const PictureSize size = scaled_size(c.width, c.height, c.max);
    EXPECT_EQ(size.width, c.out_width) << c.width << "x" << c.height << "@" << c.max;
    EXPECT_EQ(size.height, c.out_height) << c.width << "x" << c.height << "@" << c.max;
  }
  const std::vector<uint8_t> big(size_t{4} * 3840 * 2160);
  EXPECT_EQ(render({big, 3840, 2160}, 960).substr(0, 15), "P6\n960 540\n255\n");
  const std::vector<uint8_t> wide(size_t{4} * 1000 * 10);
  // Black stays black under any sampling, so the whole output can be compared: the header and 192
  // zero bytes.
  EXPECT_EQ(render({wide, 1000, 10}, 64), "P6\n64 1\n255\n" + std::string(3 * 64, '\0'));
}

TEST(Ppm, BilinearSamplingRoundsHalfUp) {
  // 4 x 1 of red 0, 10, 20, 31 halved: positions 0.5 and 2.5 give 5 and 25.5 -> 26.
  std::vector<uint8_t> rgba(16, 0);
  const uint8_t reds[] = {0, 10, 20, 31};
  for (int i = 0; i < 4; ++i) rgba[4 * i] = reds[i];
  // The centre of output pixel x lies at (x + 0.5) x 2 - 0.5 in the source, so each result is
  // halfway between two neighbours.
  const std::string ppm = render({rgba, 4, 1}, 2);
  ASSERT_EQ(ppm.size(), std::string("P6\n2 1\n255\n").size() + 6);
  // The length is given because the bytes contain zeros, where a plain C string would end; 0x1a is
  // 26.
  EXPECT_EQ(ppm.substr(ppm.size() - 6), std::string("\x05\0\0\x1a\0\0", 6));
  // Unscaled, every pixel is copied (alpha dropped).
  const auto pixels = gradient(5, 3);
  const std::string same = render({pixels, 5, 3}, 0);
  for (size_t i = 0; i < 15; ++i) {
    // 11 is the length of the header for 5x3 with its line ends. The output advances 3 bytes a
    // pixel, the source 4.
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(uint8_t(same[11 + 3 * i + c]), pixels[4 * i + c]);
  }
}

TEST(Ppm, WritablePictures) {
  // Holds enough bytes for 16385 pixels, so that width is refused for its size and not for lack of
  // data.
  const std::vector<uint8_t> row(size_t{4} * 16385);
  EXPECT_FALSE(picture_writable({row, 16385, 1}));
  EXPECT_TRUE(picture_writable({row, 16384, 1}));
  // One byte less than the 65536 that 16384 pixels need.
  EXPECT_FALSE(picture_writable({std::span(row).first(4 * 16384 - 1), 16384, 1}));
  EXPECT_FALSE(picture_writable({row, 0, 1}));
  // 4 x W x H past 32 bits does not wrap into a small size.
  EXPECT_FALSE(picture_writable({row, 65536, 65536}));
}

TEST(Ppm, FilesAreCreatedNewAndNothingThereIsTouched) {
  test_support::ScratchDir dir;
  const auto pixels = gradient(40, 20);
  const std::string path = dir.file("f.ppm");
  ASSERT_TRUE(write_picture_file(path, {pixels, 40, 20}, 0));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask takes in the setuid, setgid and sticky bits too, so nothing beyond reading and
  // writing by the owner may be set.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(path), render({pixels, 40, 20}, 0));
  // An existing file stays as it was.
  const std::string taken = dir.write("taken.ppm", std::string("mine"));
  const PictureFile on_taken = write_picture_file(taken, {pixels, 40, 20}, 0);
  EXPECT_FALSE(on_taken.written);
  EXPECT_EQ(on_taken.reason, "the picture's path already exists");
  EXPECT_EQ(read_file(taken), "mine");
  // A link is not followed, even a dangling one.
  const std::string link = dir.file("link.ppm");
  ASSERT_EQ(::symlink(dir.file("target.ppm").c_str(), link.c_str()), 0);
  const PictureFile on_link = write_picture_file(link, {pixels, 40, 20}, 0);
  EXPECT_FALSE(on_link.written);
  // O_EXCL refuses a link as an existing path before O_NOFOLLOW is asked.
  EXPECT_EQ(on_link.reason, "the picture's path already exists");
  // A folder that is not there is named by the system's words.
  const PictureFile in_missing = write_picture_file(dir.file("no/such.ppm"), {pixels, 40, 20}, 0);
  EXPECT_FALSE(in_missing.written);
  EXPECT_EQ(in_missing.reason, "the picture could not be created: No such file or directory");
  // Creating a file through the dangling link would have made this one, so its absence shows that
  // the link was not followed.
  EXPECT_FALSE(std::filesystem::exists(dir.file("target.ppm")));
}

TEST(Ppm, StreamRecordsFrameThePicture) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const auto pixels = gradient(12, 6);
  // Nothing reads until both records are written, so they have to fit in the pipe's buffer. They
  // take 320 bytes here; much larger pictures would block the test.
  ASSERT_TRUE(write_picture_record(pipe_fds[1], 4, {pixels, 12, 6}, 0));
  ASSERT_TRUE(write_picture_record(pipe_fds[1], 9, {pixels, 12, 6}, 6));
  ::close(pipe_fds[1]);
  std::string got;
  char buffer[4096];
  // read returns 0 only when no write end is open, which is why the test closes its own first;
  // otherwise the loop would wait for ever.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  ::close(pipe_fds[0]);
  const std::string first = render({pixels, 12, 6}, 0);
  const std::string second = render({pixels, 12, 6}, 6);
  // Each header gives the size after scaling: 228 bytes for 12x6 and 65 for 6x3.
  EXPECT_EQ(got, "PICTURE 4 " + std::to_string(first.size()) + "\n" + first + "PICTURE 9 " +
                     std::to_string(second.size()) + "\n" + second);
  // A closed descriptor: no record, reported as not written.
  EXPECT_FALSE(write_picture_record(pipe_fds[1], 1, {pixels, 12, 6}, 0));
}

TEST(Ppm, RealToolsReadThePictures) {
  if (!tool_available("identify") || !tool_available("ffmpeg")) {
    GTEST_SKIP() << "needs identify (imagemagick) and ffmpeg to read the pictures back";
  }
  test_support::ScratchDir dir;
  const auto pixels = gradient(300, 120);
  const std::string path = dir.file("f.ppm");
  ASSERT_TRUE(write_picture_file(path, {pixels, 300, 120}, 150));
  const auto identified = run_tool({"identify", "-format", "%m %wx%h", path});
  ASSERT_TRUE(identified);
  EXPECT_EQ(*identified, "PPM 150x60");
  const auto raw = run_tool({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  ASSERT_TRUE(raw);
  const std::string ppm = render({pixels, 300, 120}, 150);
  // ffmpeg returns bare RGB, so only the last 27,000 bytes of the PPM, those behind its header,
  // are compared.
  EXPECT_EQ(*raw, ppm.substr(ppm.size() - 3 * 150 * 60));
}

}  // namespace ppm_cases
}  // namespace
