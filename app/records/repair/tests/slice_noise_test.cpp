// Slice noise: a calm picture has no noisy slice, a slice of alternating red and green rows jumps,
// pictures are measured at most 480 wide, and what cannot be measured is refused.
#include "app/records/repair/slice_noise.h"

#include <gtest/gtest.h>

#include <string>


#include "app/records/repair/picture_scaling.h"
#include "support/cell_grids.h"
#include "support/gz_file.h"
#include "support/picture_fixtures.h"
#include "support/program_process.h"

namespace app {
namespace {
namespace slice_noise_cases {

// 2 × 2 slices over a 480 × 270 picture.
const SliceGeometry kQuarters{480, 270, {0, 240, 480}, {0, 135, 270}};

TEST(SliceNoiseTest, AUniformGreyPictureHasNoNoisySlice) {
  QImage grey(480, 270, QImage::Format_RGB32);
  grey.fill(qRgb(128, 128, 128));
  const auto readings = SliceNoise::readings(grey, kQuarters);
  ASSERT_TRUE(readings.ok());
  ASSERT_EQ(readings->size(), 4u);
  for (const auto& quarters : *readings)
    for (const auto& reading : quarters) EXPECT_EQ(reading, SliceNoise::Reading{});
  const auto slices = SliceNoise::slices(grey, kQuarters);
  ASSERT_TRUE(slices.ok());
  EXPECT_TRUE(slices->empty());
}

// Slice 1 (top right) holds rows alternating red and green: every downward pair jumps by 765.
TEST(SliceNoiseTest, ASliceOfAlternatingRedAndGreenRowsIsDamaged) {
  QImage picture(480, 270, QImage::Format_RGB32);
  picture.fill(qRgb(90, 100, 110));
  for (int y = 0; y < 135; ++y)
    for (int x = 240; x < 480; ++x) picture.setPixel(x, y, y % 2 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
  const auto readings = SliceNoise::readings(picture, kQuarters);
  ASSERT_TRUE(readings.ok());
  for (const auto& reading : (*readings)[1]) {
    EXPECT_EQ(reading.jumps, 1.0f);  // every downward pair jumps by 765 and goes back at once
    EXPECT_EQ(reading.mean, 0.0f);   // each pixel's neighbours in its row share its colour
  }
  EXPECT_EQ((*readings)[0][3], SliceNoise::Reading{}) << "the quarter beside the edge keeps to its own columns";
  const auto slices = SliceNoise::slices(picture, kQuarters);
  ASSERT_TRUE(slices.ok());
  EXPECT_EQ(*slices, (std::set<int64_t>{1}));
}

// A sharp, clean picture has no noisy slice, however its slices lie: FFmpeg's testsrc2 (colour
// bars, a slanting rainbow band, checkers, squares, small text) at its own size and at half; the
// same picture with slices turned to noise has exactly those slices damaged.
TEST(SliceNoiseTest, SharpEdgesAreNoDamageAndNoiseIs) {
  const struct {
    const char* picture;
    int64_t columns, rows;
  } cases[] = {
      {"testsrc2-1920x1080.ppm.gz", 2, 2},  {"testsrc2-1920x1080.ppm.gz", 4, 8},
      {"testsrc2-1920x1080.ppm.gz", 4, 30}, {"scene-testsrc2-0.ppm.gz", 2, 2},
      {"scene-testsrc2-0.ppm.gz", 4, 4},    {"scene-testsrc2-10.ppm.gz", 4, 30},
      {"smptehdbars-1920x1080.ppm.gz", 8, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " in " + std::to_string(c.columns) + " x " + std::to_string(c.rows));
    const QImage picture = app_test::fixturePicture(c.picture).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const SliceGeometry geometry = app_test::evenSlices(picture.width(), picture.height(), c.columns, c.rows);
    const auto clean = SliceNoise::slices(picture, geometry);
    ASSERT_TRUE(clean.ok());
    EXPECT_EQ(*clean, std::set<int64_t>{});
    const std::set<int64_t> turned = {1, c.columns * c.rows - 2};
    const auto noisy = SliceNoise::slices(app_test::withSliceNoise(picture, geometry, turned), geometry);
    ASSERT_TRUE(noisy.ok());
    EXPECT_EQ(*noisy, turned);
  }
}

TEST(SliceNoiseTest, PicturesAreMeasuredAtMost480Wide) {
  struct Case {
    QSize picture, working;
  };
  for (const Case c : {Case{{960, 540}, {480, 270}}, Case{{300, 200}, {300, 200}}, Case{{1000, 3}, {480, 1}},
                       Case{{481, 1}, {480, 1}}, Case{{1920, 1081}, {480, 270}}}) {
    EXPECT_EQ(SliceNoise::workingSize(QImage(c.picture, QImage::Format_RGB32)), c.working) << c.picture.width();
  }
  // The colour bars, measured on a 480 × 270 copy of themselves, read the same.
  const QImage bars = app_test::fixturePicture("smptehdbars-960x540.ppm.gz");
  ASSERT_EQ(bars.size(), QSize(960, 540));
  const SliceGeometry geometry{960, 540, {0, 240, 480, 720, 960}, {0, 270, 540}};
  const auto full = SliceNoise::readings(bars, geometry);
  const auto copy = SliceNoise::readings(scaledPicture(bars, 480, 270), geometry);
  ASSERT_TRUE(full.ok() && copy.ok());
  EXPECT_EQ(*full, *copy);
  EXPECT_EQ(full->size(), 8u);
}

TEST(SliceNoiseTest, EmptyPicturesAndInvalidGeometriesAreRefused) {
  QImage picture(48, 27, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  struct Case {
    const char* what;
    QImage picture;
    SliceGeometry geometry;
  };
  for (const Case& c : {Case{"no picture", QImage(), kQuarters},
                        Case{"no geometry", picture, SliceGeometry{}},
                        Case{"edges past the width", picture, SliceGeometry{480, 270, {0, 240, 481}, {0, 270}}}}) {
    const auto readings = SliceNoise::readings(c.picture, c.geometry);
    ASSERT_FALSE(readings.ok()) << c.what;
    EXPECT_EQ(readings.error(), FragmentError::invalidAsset);
    EXPECT_FALSE(SliceNoise::slices(c.picture, c.geometry).ok()) << c.what;
  }
}

TEST(SliceNoiseTest, TheColourBarsFixturesAreWhatTheirCommandMakes) {
  const auto ffmpeg = app_test::ffmpegProgram();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed: the stored colour bars are not remade";
  for (const std::string size : {"960x540", "1920x1080"}) {
    const auto run = test_support::run_program(
        *ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "smptehdbars=s=" + size, "-frames:v", "1", "-c:v", "ppm", "-f",
                  "image2pipe", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, app_test::gunzipFile(app_test::fixturePicturePath("smptehdbars-" + size + ".ppm.gz"))) << size;
  }
}

}  // namespace slice_noise_cases
}  // namespace
}  // namespace app
