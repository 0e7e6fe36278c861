// The JPEG writers of stills and kept frame pictures: bytes that decode back to the picture, the
// digest of exactly the bytes written, and writes that never leave a torn file.
#include "app/records/scene/scene_stills.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace scene_stills_cases {

namespace fs = std::filesystem;

// One flat colour survives lossy JPEG coding almost unchanged, so a test can compare a decoded
// pixel within a small tolerance.
QImage picture(QColor colour, int width = 200, int height = 120) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The iteration order of a directory is unspecified, so the result compares reliably with a fixed
// list only while that list has one name. Any temporary file left beside the still shows up as a
// second name.
std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  return out;
}

// JPEG codes in blocks of 8 by 8 or larger, and neither 333 nor 77 is a multiple of 8, so a
// picture returned at its padded size would fail here.
TEST(SceneStills, JpegBytesDecodeToThePictureAtItsOwnSizeAndKeepReturnsTheirDigest) {
  const auto bytes = SceneAnalysisIO::jpegData(picture(QColor(200, 40, 40), 333, 77));
  ASSERT_TRUE(bytes.ok());
  ASSERT_GT(bytes.value().size(), 3u);
  EXPECT_EQ(bytes.value().substr(0, 3), std::string("\xff\xd8\xff"));
  const QImage back = QImage::fromData(reinterpret_cast<const uchar*>(bytes.value().data()),
                                       static_cast<int>(bytes.value().size()), "JPEG");
  ASSERT_EQ(back.size(), QSize(333, 77));
  // The middle pixel: 333 / 2 gives 166 and 77 / 2 gives 38.
  const QColor centre = back.pixelColor(166, 38);
  EXPECT_NEAR(centre.red(), 200, 6);
  EXPECT_NEAR(centre.green(), 40, 6);
  EXPECT_NEAR(centre.blue(), 40, 6);

  // A null image has to give an error, not an empty but successful result.
  const auto nothing = SceneAnalysisIO::jpegData(QImage());
  ASSERT_FALSE(nothing.ok());
  EXPECT_EQ(nothing.error().kind, FragmentError::invalidAsset);

  test_support::ScratchDir scratch;
  const fs::path file = scratch.path() / "frame-7.jpg";
  // The white picture is there first, so that keep has to replace an existing file.
  ASSERT_TRUE(SceneAnalysisIO::jpeg(picture(Qt::white), file).ok());
  const auto digest = SceneAnalysisIO::keep(picture(Qt::blue), file);
  ASSERT_TRUE(digest.ok());
  // The expected digest comes from the file read back from disk, which ties the returned value to
  // the stored bytes.
  EXPECT_EQ(digest.value(), common::sha256_hex(test_support::read_file(file.string())));
  EXPECT_EQ(digest.value().size(), 64u);
  EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"frame-7.jpg"});
}

TEST(SceneStills, AFailedWriteLeavesTheEarlierFileWhole) {
  test_support::ScratchDir scratch;
  const fs::path still = scratch.path() / "g1-f0-99.jpg";
  ASSERT_TRUE(SceneAnalysisIO::jpeg(picture(Qt::green), still).ok());
  // Taken before the failing calls, as the reference for the comparison after both.
  const std::string earlier = test_support::read_file(still.string());
  platform::TestFileSystem full;
  full.full_flush_errno = ENOSPC;
  const auto written = SceneAnalysisIO::jpeg(picture(Qt::red), still, full);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().cause.os_error, ENOSPC);
  const auto kept = SceneAnalysisIO::keep(picture(Qt::red), still, full);
  ASSERT_FALSE(kept.ok());
  EXPECT_EQ(test_support::read_file(still.string()), earlier);
  EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"g1-f0-99.jpg"});
}

}  // namespace scene_stills_cases
}  // namespace
}  // namespace app
