// The pictures a movie shows at given times: a movie of three one-second pictures written by the
// application's own H.264 writer, asked at times inside, between and past its pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <vector>

#include "app/base/media/movie_reader.h"
#include "support/frame_sample_artifacts.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace shown_pictures_cases {

// The index of the built picture whose colour `picture` shows in its middle, or -1.
int whichPicture(const app::media::ShownPicture& picture, int count) {
  QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGB32);
  const QColor seen = image.pixelColor(picture.width / 2, picture.height / 2);
  for (int i = 0; i < count; ++i) {
    const QColor want = samplePictureColour(i);
    if (std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green()) + std::abs(seen.blue() - want.blue()) <
        30)
      return i;
  }
  return -1;
}

TEST(ShownPictures, EachTimeGetsThePictureShownThenAndTimesPastTheEndGetNone) {
  test_support::ScratchDir dir;
  const std::filesystem::path movie = dir.path() / "three.mp4";
  ASSERT_TRUE(writeSampleMovie(movie, 3, 320, 240));
  auto reader = app::media::MovieReader::open(movie);
  ASSERT_TRUE(reader.ok()) << reader.error().text();
  const std::vector<int64_t> times = {0, 500, 1500, 2999, 3000, 7000};
  const auto shown = reader.value()->shownPictures(times, 100, app::CancellationToken());
  ASSERT_TRUE(shown.ok()) << shown.error().text();
  ASSERT_EQ(shown->size(), times.size());
  const std::vector<int> expected = {0, 0, 1, 2, -1, -1};  // -1: no picture
  for (size_t k = 0; k < times.size(); ++k) {
    SCOPED_TRACE(times[k]);
    if (expected[k] < 0) {
      EXPECT_FALSE(shown->at(k).has_value());
      continue;
    }
    ASSERT_TRUE(shown->at(k).has_value());
    EXPECT_EQ(shown->at(k)->width, 100);
    EXPECT_EQ(shown->at(k)->height, 75);
    EXPECT_EQ(whichPicture(*shown->at(k), 3), expected[k]);
  }

  // A second reading of the same reader takes nothing; a cancelled token stops before reading.
  const auto again = reader.value()->shownPictures(times, 100, app::CancellationToken());
  ASSERT_TRUE(again.ok());
  for (const auto& picture : *again) EXPECT_FALSE(picture.has_value());
  auto fresh = app::media::MovieReader::open(movie);
  ASSERT_TRUE(fresh.ok());
  app::CancellationToken cancelled;
  cancelled.cancel();
  const auto stopped = fresh.value()->shownPictures(times, 100, cancelled);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().kind, common::ErrorKind::interrupted);
}

}  // namespace shown_pictures_cases
}  // namespace
}  // namespace app_test
