/*
 * Checks the reader for the pictures the validator writes, with real files in a scratch folder.
 * Pictures of the expected form must load up to the exact limits on side and file size, while
 * other kinds of file and other contents are refused as invalid data. A missing file has to stay
 * distinguishable from those refusals.
 */
#include "app/records/previews/validator_picture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {
namespace validator_picture_cases {

namespace fs = std::filesystem;

// A picture in the validator's own form, `trailing` bytes after its pixels.
std::string picture(int width, int height, size_t trailing = 0) {
  // For 4 x 2 the header takes 11 bytes and the pixels 4 * 2 * 3 = 24, so the file has 35 bytes
  // before any trailing ones.
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  bytes.append(static_cast<size_t>(width) * height * 3, '\x40');
  bytes.append(trailing, '\0');
  return bytes;
}

TEST(ValidatorPictureTest, ReadsTheValidatorsPicturesWithinTheirBounds) {
  const test_support::ScratchDir scratch;
  const auto small = app::readValidatorPicture(scratch.write("frame-0.ppm", picture(4, 2)));
  ASSERT_TRUE(small.ok()) << small.error().text();
  EXPECT_EQ(small->size(), QSize(4, 2));
  // The last pixel of the last row, so the whole pixel block has to have been read.
  EXPECT_EQ(small->pixel(3, 1), qRgb(0x40, 0x40, 0x40));

  // The largest picture the validator renders, padded up to the byte ceiling exactly.
  std::string largest = picture(960, 540);
  // The picture itself takes 15 header bytes and 960 * 540 * 3 = 1,555,200 pixel bytes; zeros fill
  // the rest, so bytes after the pixels are accepted as long as the ceiling holds.
  largest.append(app::validatorPictureMaximumBytes - largest.size(), '\0');
  const auto wide = app::readValidatorPicture(scratch.write("frame-1.ppm", largest));
  ASSERT_TRUE(wide.ok()) << wide.error().text();
  EXPECT_EQ(wide->size(), QSize(960, 540));
}

TEST(ValidatorPictureTest, RefusesWhatTheValidatorDoesNotWrite) {
  const test_support::ScratchDir scratch;
  const fs::path folder = scratch.path();
  // Readable in its own right, so the link to it can only be refused for being a link.
  const std::string good = scratch.write("good.ppm", picture(4, 2));
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // Each case has one thing wrong. The FIFO has no writer, so a reader that opened it in the
  // ordinary blocking way would hang here instead of failing. A header comment is legal in PPM,
  // but it is not the form the validator writes.
  const std::vector<Case> cases = {
      {"a link to a good picture", [&](const fs::path& p) { fs::create_symlink(good, p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"an empty file", [](const fs::path& p) { test_support::ScratchDir::write_at(p.string(), ""); }},
      {"one byte over the ceiling",
       [](const fs::path& p) {
         std::string bytes = picture(4, 2);
         bytes.append(app::validatorPictureMaximumBytes + 1 - bytes.size(), '\0');
         test_support::ScratchDir::write_at(p.string(), bytes);
       }},
      {"961 pixels wide", [](const fs::path& p) { test_support::ScratchDir::write_at(p.string(), picture(961, 1)); }},
      {"961 pixels high", [](const fs::path& p) { test_support::ScratchDir::write_at(p.string(), picture(1, 961)); }},
      {"a comment in the header",
       [](const fs::path& p) { test_support::ScratchDir::write_at(p.string(), "P6\n# x\n1 1\n255\n\x01\x02\x03"); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each case, because making a link, FIFO or folder fails where something
    // already exists.
    const fs::path file = folder / ("frame-" + std::to_string(n++) + ".ppm");
    c.make(file);
    const auto read = app::readValidatorPicture(file);
    ASSERT_FALSE(read.ok()) << c.what;
    EXPECT_EQ(read.error().kind, common::ErrorKind::invalid_data) << c.what << ": " << read.error().text();
  }
  // A missing file is the file system's failure, not a refused picture.
  const auto missing = app::readValidatorPicture(folder / "frame-99.ppm");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().kind, common::ErrorKind::invalid_data);
  // The system's own error code must survive, so that a caller can tell a picture that is not
  // there from one that was refused.
  EXPECT_EQ(missing.error().os_error, ENOENT);
}

}  // namespace validator_picture_cases
}  // namespace
