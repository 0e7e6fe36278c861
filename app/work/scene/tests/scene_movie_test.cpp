// A scene's preview movie: judged from outside by ffprobe and ffmpeg, with picture sources that
// finish out of order, fail, or are cancelled half-way.
#include "app/work/scene/scene_movie.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "support/movie_probe.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace scene_movie_cases {

namespace fs = std::filesystem;

// Position p as a solid primary: red, green, blue, then again.
QColor colourOf(int64_t p) {
  // One channel is far above the other two, so the order of the sums survives lossy coding.
  // Position 74 gives 74 % 3 = 2, blue.
  static const QColor primaries[] = {QColor(220, 30, 30), QColor(30, 220, 30), QColor(30, 30, 220)};
  return primaries[p % 3];
}

QImage solid(int64_t p) {
  // Half the expected movie size of 960 by 540 in each direction, so the pictures also have to be
  // scaled up.
  QImage picture(480, 270, QImage::Format_RGB32);
  picture.fill(colourOf(p));
  return picture;
}

// The channel (0 red, 1 green, 2 blue) that leads in the middle of a decoded frame.
int leading(const QImage& frame) {
  // The window of 200 by 140 pixels lies around the centre of a 960 by 540 frame, away from the
  // edges. A smaller frame than 580 by 340 would be read outside its bounds.
  int64_t sums[3] = {0, 0, 0};
  for (int y = 200; y < 340; ++y)
    for (int x = 380; x < 580; ++x) {
      const QRgb pixel = frame.pixel(x, y);
      sums[0] += qRed(pixel);
      sums[1] += qGreen(pixel);
      sums[2] += qBlue(pixel);
    }
  return static_cast<int>(std::max_element(sums, sums + 3) - sums);
}

TEST(SceneMovie, PicturesFinishedOutOfOrderOnSixLanesAreAppendedInOrder) {
  test_support::ScratchDir scratch;
  const fs::path movie = scratch.path() / "g1-f0-74.mp4";
  std::mutex lock;
  std::vector<int> calls(75, 0);
  int running = 0, mostRunning = 0;
  std::atomic<bool> zeroStarted{false};
  std::atomic<bool> oneDone{false};
  const SceneAnalysisIO::MoviePicture image = [&](int64_t p) -> common::Result<QImage, FragmentError> {
    {
      // Held for the counters alone. If it were kept during the waits below, position 1 could not
      // enter and position 0 would wait forever.
      const std::lock_guard held(lock);
      ++calls[size_t(p)];
      mostRunning = std::max(mostRunning, ++running);
    }
    // Position 0 finishes only after position 1 has, and position 1 starts its work only once
    // position 0 is under way: the two run side by side however the lanes are scheduled.
    if (p == 0) {
      // This handshake needs at least two lanes: with one, position 1 would not be asked for while
      // position 0 waits for it.
      zeroStarted = true;
      while (!oneDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (p == 1) {
      while (!zeroStarted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      oneDone = true;
    }
    const std::lock_guard held(lock);
    --running;
    return solid(p);
  };
  const auto written = SceneAnalysisIO::movie(75, movie, 6, image, CancellationToken());
  ASSERT_TRUE(written.ok()) << written.error().description().toStdString();
  // Each position is asked for exactly once, with none skipped or repeated.
  EXPECT_EQ(calls, std::vector<int>(75, 1));
  EXPECT_LE(mostRunning, 6);
  EXPECT_GE(mostRunning, 2);

  const auto probed = app_test::probeVideo(movie.string());
  // The checks above need no outside tool, so they still count where the probe is missing.
  if (!probed) GTEST_SKIP() << "ffprobe (package ffmpeg) is not installed";
  EXPECT_EQ(probed->codec, "h264");
  EXPECT_EQ(probed->width, 960);
  EXPECT_EQ(probed->height, 540);
  EXPECT_EQ(probed->frameRate, "50/1");
  EXPECT_EQ(probed->timeBase, "1/50");
  EXPECT_EQ(probed->bFrames, 0);
  EXPECT_EQ(probed->colourSpace, "bt709");
  EXPECT_EQ(probed->frames, 75);
  // 75 frames at 50 per second make 1.5 seconds.
  EXPECT_DOUBLE_EQ(probed->duration, 1.5);
  EXPECT_EQ(probed->streams, 1);
  EXPECT_EQ(probed->audioStreams, 0);
  ASSERT_FALSE(probed->keyFrames.empty());
  EXPECT_EQ(probed->keyFrames.front(), 0);
  for (size_t i = 1; i < probed->keyFrames.size(); ++i) EXPECT_LE(probed->keyFrames[i] - probed->keyFrames[i - 1], 50);
  // The loop above covers the gaps between key frames, this the stretch after the last one. Key
  // frames at 0 and 50 would give 50 and then 25.
  EXPECT_LE(75 - probed->keyFrames.back(), 50);
  EXPECT_EQ(app_test::decodeComplaints(movie.string()), "");
  // The first three frames carry the three primaries, so a swap among them shows as a wrong
  // leading channel.
  for (int k = 0; k < 3; ++k) {
    const QImage frame = app_test::movieFrame(movie.string(), k, (scratch.path() / "frame.png").string());
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(leading(frame), k) << "frame " << k;
  }
}

TEST(SceneMovie, OneLaneAtATimeBelowOneAndNoFileAfterAFailureOrACancellation) {
  test_support::ScratchDir scratch;
  const fs::path movie = scratch.path() / "scene.mp4";
  std::atomic<int> running{0}, mostRunning{0};
  const SceneAnalysisIO::MoviePicture counted = [&](int64_t p) -> common::Result<QImage, FragmentError> {
    const int now = ++running;
    int seen = mostRunning.load();
    // Raises the maximum without a lock. A failed exchange loads the current value into seen, so
    // the loop ends once another lane has stored the same or a higher number.
    while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) {
    }
    // Gives pictures time to overlap, so a second lane would show up in the maximum.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --running;
    return solid(p);
  };
  ASSERT_TRUE(SceneAnalysisIO::movie(12, movie, -3, counted, CancellationToken()).ok());
  EXPECT_EQ(mostRunning.load(), 1);
  // The path has to be free again, since an existing file is refused and the checks below look for
  // its absence.
  fs::remove(movie);

  // A failure for position 7: that failure, and nothing at output.
  const SceneAnalysisIO::MoviePicture failing = [](int64_t p) -> common::Result<QImage, FragmentError> {
    if (p == 7) return FragmentError::invalidAsset;
    return solid(p);
  };
  auto written = SceneAnalysisIO::movie(30, movie, 4, failing, CancellationToken());
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind, FragmentError::invalidAsset);
  EXPECT_FALSE(fs::exists(movie));

  // A slow source cancelled half-way.
  CancellationToken token;
  std::atomic<int64_t> drawn{0};
  const SceneAnalysisIO::MoviePicture slow = [&](int64_t p) -> common::Result<QImage, FragmentError> {
    // The source cancels the token from inside a lane, so other pictures are under way at that
    // moment.
    if (p == 20) token.cancel();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ++drawn;
    return solid(p);
  };
  written = SceneAnalysisIO::movie(200, movie, 3, slow, token);
  ASSERT_FALSE(written.ok());
  // A cancellation carries no fragment kind of its own; it is told by the cause.
  EXPECT_FALSE(written.error().kind);
  EXPECT_EQ(written.error().cause.kind, common::ErrorKind::interrupted);
  // Leaves room for pictures already begun on the three lanes when position 20 cancels, yet stays
  // far below the 200 asked for.
  EXPECT_LT(drawn.load(), 30);
  EXPECT_FALSE(fs::exists(movie));

  // Never over another file.
  std::ofstream(movie) << "mine";
  written = SceneAnalysisIO::movie(3, movie, 6, counted, CancellationToken());
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().cause.kind, common::ErrorKind::already_exists);
  // Still the four bytes of "mine": the file was neither emptied nor replaced.
  EXPECT_EQ(fs::file_size(movie), 4u);
}

}  // namespace scene_movie_cases
}  // namespace
}  // namespace app
