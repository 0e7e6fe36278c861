/*
 * Checks that feature prints tell scenes apart and that only suitable picture files are read.
 * Fixtures are saved as JPEG by writeFrame, read back and printed through SceneAnalysisIO by
 * printOfFile, and compared with the standard feature measure, so the distances include the loss
 * of encoding. Another test runs the fixture script and compares its pictures with the stored
 * ones, and the last one tries files at and beyond the limits of size, kind and dimensions.
 */
#include "app/records/scene/scene_pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/gz_file.h"
#include "support/picture_fixtures.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace scene_pictures_cases {

namespace io = SceneAnalysisIO;

// A fixture written as a frame picture is: JPEG of quality 0.85.
std::string writeFrame(const test_support::ScratchDir& folder, const std::string& name, const QImage& picture) {
  const std::string path = folder.file(name);
  EXPECT_TRUE(picture.save(QString::fromStdString(path), "JPEG", 85)) << name;
  return path;
}

// Failures are noted with EXPECT and an empty print is returned, since ASSERT cannot be used in a
// function that returns a value.
FeaturePrint printOfFile(const std::string& path) {
  auto picture = io::image(path);
  EXPECT_TRUE(picture.ok()) << path;
  if (!picture.ok()) return {};
  auto print = io::feature(picture.value());
  EXPECT_TRUE(print.ok());
  return print.ok() ? print.value() : FeaturePrint{};
}

// The bars moved 2 pixels to the left and 8 levels brighter.
QImage movedAndBrighter(const QImage& bars) {
  const QImage in = bars.convertToFormat(QImage::Format_RGB32);
  QImage out(in.size(), QImage::Format_RGB32);
  for (int y = 0; y < in.height(); ++y)
    for (int x = 0; x < in.width(); ++x) {
      // Reading from x + 2 moves the picture left. The bound makes the last two columns repeat the
      // edge: at a width of 960, columns 958 and 959 both read 959.
      const QRgb p = in.pixel(std::min(x + 2, in.width() - 1), y);
      // Capped because qRgb keeps only the low 8 bits: 250 + 8 = 258 would turn into 2.
      const auto up = [](int v) { return std::min(255, v + 8); };
      out.setPixel(x, y, qRgb(up(qRed(p)), up(qGreen(p)), up(qBlue(p))));
    }
  return out;
}

TEST(ScenePictures, CalibrationPicturesOfOneSceneStayCloseAndDifferentScenesFarApart) {
  test_support::ScratchDir folder;
  const auto frame = [&](const std::string& fixture) {
    const QImage picture = app_test::fixturePicture(fixture + ".ppm.gz");
    EXPECT_FALSE(picture.isNull()) << fixture;
    return printOfFile(writeFrame(folder, fixture + ".jpg", picture));
  };
  const FeatureMeasure& measure = standardFeatureMeasure();

  const FeaturePrint bars = frame("smptehdbars-960x540");
  const FeaturePrint barsMoved = printOfFile(
      writeFrame(folder, "moved.jpg", movedAndBrighter(app_test::fixturePicture("smptehdbars-960x540.ppm.gz"))));
  // A frame against its JPEG re-encoding.
  const std::string once = writeFrame(folder, "once.jpg", app_test::fixturePicture("scene-mandelbrot-0.ppm.gz"));
  // Decodes the first JPEG and encodes it again, so the two files differ by one more generation of
  // loss.
  const std::string twice = writeFrame(folder, "twice.jpg", QImage(QString::fromStdString(once)));
  const std::vector<std::pair<std::string, std::pair<FeaturePrint, FeaturePrint>>> same = {
      {"testsrc2 0/10", {frame("scene-testsrc2-0"), frame("scene-testsrc2-10")}},
      {"mandelbrot 0/25", {frame("scene-mandelbrot-0"), frame("scene-mandelbrot-25")}},
      {"bars moved and brighter", {bars, barsMoved}},
      {"re-encoded", {printOfFile(once), printOfFile(twice)}},
  };
  for (const auto& [name, prints] : same) {
    const float distance = measure.distance(prints.first, prints.second).value();
    // Pairs of one scene stay below 0.5 and different scenes above 1.0, which leaves room on both
    // sides of the 0.75 at which SceneLabels starts a new scene.
    EXPECT_LT(distance, 0.5f) << name;
    // Goes into the test report, so a distance creeping towards the limit can be seen while the
    // test still passes.
    RecordProperty(name, std::to_string(distance));
  }

  const std::vector<std::pair<std::string, FeaturePrint>> scenes = {
      {"testsrc", frame("scene-testsrc")},       {"smptehdbars", bars},
      {"mandelbrot", frame("scene-mandelbrot-0")}, {"cellauto", frame("scene-cellauto")},
      {"life", frame("scene-life")},             {"gradients", frame("scene-gradients")},
      {"sierpinski", frame("scene-sierpinski")},
  };
  float nearest = 1e9f;
  // j starts after i, so each pair is measured once and no scene meets itself: 7 scenes give 21
  // pairs.
  for (size_t i = 0; i < scenes.size(); ++i)
    for (size_t j = i + 1; j < scenes.size(); ++j) {
      const float distance = measure.distance(scenes[i].second, scenes[j].second).value();
      EXPECT_GT(distance, 1.0f) << scenes[i].first << " / " << scenes[j].first;
      nearest = std::min(nearest, distance);
    }
  RecordProperty("nearest different scenes", std::to_string(nearest));
}

TEST(ScenePictures, RemadeCalibrationPicturesPrintAsTheCommittedOnes) {
  if (!app_test::ffmpegProgram()) GTEST_SKIP() << "ffmpeg is not installed; the calibration pictures are not remade";
  test_support::ScratchDir folder;
  const std::string script = app_test::fixturePicturePath("make_fixtures.sh");
  // The script gets the scratch folder as its argument and must leave its pictures there. The
  // quotes keep a path with spaces in one piece.
  ASSERT_EQ(std::system(("sh '" + script + "' '" + folder.path().string() + "'").c_str()), 0);
  for (const std::string name : {"scene-testsrc2-10", "scene-mandelbrot-25", "scene-cellauto", "scene-life",
                                  "scene-gradients", "scene-sierpinski", "scene-testsrc"}) {
    const QImage committed = app_test::fixturePicture(name + ".ppm.gz");
    const std::string remadePath = folder.file(name + ".ppm.gz");
    ASSERT_TRUE(std::filesystem::exists(remadePath)) << name;
    const std::string unpacked = app_test::gunzipFile(remadePath);
    const QImage remade = QImage::fromData(reinterpret_cast<const uchar*>(unpacked.data()),
                                           static_cast<int>(unpacked.size()), "PPM");
    ASSERT_FALSE(remade.isNull()) << name;
    // Both pictures are printed straight from their PPM pixels, with no JPEG between, and the
    // limit is ten times tighter than for frames of one scene. The pixels themselves need not be
    // equal.
    const float distance =
        standardFeatureMeasure().distance(io::feature(committed).value(), io::feature(remade).value()).value();
    EXPECT_LT(distance, 0.05f) << name;
  }
}

TEST(ScenePictures, OnlyRegularPictureFilesWithinTheLimitsAreRead) {
  test_support::ScratchDir folder;
  // The size limit is exclusive: 3,999,999 bytes are read and 4,000,000 are refused.
  const std::string largest = folder.write("largest.bin", std::string(3'999'999, 'x'));
  const std::string tooLarge = folder.write("too-large.bin", std::string(4'000'000, 'x'));
  EXPECT_EQ(io::picture(largest).value().size(), 3'999'999u);
  EXPECT_EQ(io::picture(tooLarge).error(), FragmentError::invalidAsset);

  QImage square(960, 960, QImage::Format_RGB32);
  square.fill(qRgb(20, 120, 200));
  const std::string valid = writeFrame(folder, "frame-1.jpg", square);
  std::filesystem::create_symlink(valid, folder.file("link.jpg"));
  // The link's target loads by itself, so the refusals of link.jpg come from the link.
  EXPECT_TRUE(io::image(valid).ok());
  EXPECT_EQ(io::picture(folder.file("link.jpg")).error(), FragmentError::invalidAsset);
  EXPECT_EQ(io::image(folder.file("link.jpg")).error(), FragmentError::invalidAsset);
  EXPECT_EQ(io::picture(folder.file("missing.jpg")).error(), FragmentError::invalidAsset);
  std::filesystem::create_directory(folder.file("folder.jpg"));
  EXPECT_EQ(io::picture(folder.file("folder.jpg")).error(), FragmentError::invalidAsset);

  // Each side may be at most 960: one pixel more in width or height alone is enough to be refused.
  const struct {
    int width;
    int height;
    bool accepted;
  } sizes[] = {{961, 540, false}, {540, 961, false}, {960, 540, true}};
  for (const auto& size : sizes) {
    QImage picture(size.width, size.height, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const std::string path = writeFrame(folder, std::to_string(size.width) + "x" + std::to_string(size.height) + ".jpg",
                                        picture);
    EXPECT_EQ(io::image(path).ok(), size.accepted) << size.width << "x" << size.height;
  }

  // Decoded by content, whatever the name: a PNG named .jpg, and a text file that is no picture.
  const std::string png = folder.file("frame-2.jpg");
  ASSERT_TRUE(square.save(QString::fromStdString(png), "PNG"));
  auto decoded = io::image(png);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value().size(), QSize(960, 960));
  const std::string text = folder.write("frame-3.jpg", "not a picture\n");
  // picture() returns the bytes without judging them, while image() has to decode them, so the
  // same file passes here and fails on the next line.
  EXPECT_EQ(io::picture(text).value(), "not a picture\n");
  EXPECT_EQ(io::image(text).error(), FragmentError::invalidAsset);

  // By name inside a folder held open.
  const int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(io::image(fd, "frame-1.jpg").ok());
  // The link is also refused by this overload, which takes the name relative to the folder's
  // descriptor.
  EXPECT_EQ(io::image(fd, "link.jpg").error(), FragmentError::invalidAsset);
  ::close(fd);
}

}  // namespace scene_pictures_cases
}  // namespace
}  // namespace app
