/*
 * Tests the H.264 writer by writing small movies of plain colours and probing the resulting files,
 * and checks with the ProRes writer that unfinished movies disappear. `writeFrames` is the shared
 * path from colours to a finished file. Each test works in its own scratch directory, so whether a
 * file exists there depends only on the writers and the test itself.
 */
#include "app/media/h264_writer.h"
#include "app/media/prores_writer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>

#include "support/movie_probe.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace h264_writer_cases {

namespace fs = std::filesystem;

// Appends each colour `each` times in order, then finishes the movie. The first refused frame ends
// it with that status and without finishing, so an ok result covers every append and the finish.
common::Status writeFrames(app::media::H264Writer& writer, const std::vector<QRgb>& colours, int each, int w, int h) {
  for (QRgb colour : colours) {
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(colour);
    for (int i = 0; i < each; ++i) {
      auto appended = writer.append(frame.constBits(), frame.bytesPerLine());
      if (!appended.ok()) return appended;
    }
  }
  return writer.finish();
}

TEST(H264Writer, WritesTheMovieItsSettingsDescribe) {
  test_support::ScratchDir scratch;
  const fs::path file = scratch.path() / "movie.mp4";
  const app::media::H264Settings settings{320, 180, 30, 15, 0, 900'000};
  auto writer = app::media::H264Writer::create(file, settings);
  ASSERT_TRUE(writer.ok()) << writer.error().text();
  // Four colours of 15 frames make 60 frames, which at 30 per second last the 2.0 seconds expected
  // below.
  ASSERT_TRUE(writeFrames(*writer.value(), {0xff0000, 0x00ff00, 0x0000ff, 0xffffff}, 15, 320, 180).ok());
  EXPECT_EQ(writer.value()->frames(), 60);

  const auto probed = probeVideo(file.string());
  ASSERT_TRUE(probed);
  EXPECT_EQ(probed->codec, "h264");
  EXPECT_EQ(probed->streams, 1);
  EXPECT_EQ(probed->width, 320);
  EXPECT_EQ(probed->height, 180);
  EXPECT_EQ(probed->timeBase, "1/30");
  EXPECT_EQ(probed->pixelFormat, "yuv420p");
  EXPECT_EQ(probed->colourRange, "tv");
  EXPECT_EQ(probed->frames, 60);
  EXPECT_NEAR(probed->duration, 2.0, 1e-6);
  ASSERT_FALSE(probed->keyFrames.empty());
  EXPECT_EQ(probed->keyFrames.front(), 0);
  // Key frames may come sooner than the interval of 15, but never later.
  for (size_t i = 1; i < probed->keyFrames.size(); ++i) EXPECT_LE(probed->keyFrames[i] - probed->keyFrames[i - 1], 15);
  // The stretch after the last key frame has no successor to measure against, so it is checked
  // against the movie's end.
  EXPECT_LE(60 - probed->keyFrames.back(), 15);

  // The colours come back (video range converted back to full range by the decoder).
  const QImage third = movieFrame(file.string(), 37, (scratch.path() / "frame.png").string());
  ASSERT_FALSE(third.isNull());
  // Frame 37 lies well inside the third run of 15, which is blue, and the point is the picture's
  // centre. The margins of 20 allow for lossy coding and colour conversion.
  const QColor centre(third.pixel(160, 90));
  EXPECT_LT(centre.red(), 20);
  EXPECT_LT(centre.green(), 20);
  EXPECT_GT(centre.blue(), 235);
}

TEST(H264Writer, RefusesBadSettingsAndNeverWritesOverAFile) {
  test_support::ScratchDir scratch;
  // Each entry spoils one value of an otherwise usable set: an odd width, then zero height, frame
  // rate and key frame interval, a negative B-frame count, a zero bit rate and zero threads.
  for (const app::media::H264Settings& bad :
       {app::media::H264Settings{321, 180, 30, 15, 0, {}}, app::media::H264Settings{320, 0, 30, 15, 0, {}},
        app::media::H264Settings{320, 180, 0, 15, 0, {}}, app::media::H264Settings{320, 180, 30, 0, 0, {}},
        app::media::H264Settings{320, 180, 30, 15, -1, {}}, app::media::H264Settings{320, 180, 30, 15, 0, 0},
        app::media::H264Settings{320, 180, 30, 15, 0, {}, 0}}) {
    const auto writer = app::media::H264Writer::create(scratch.path() / "bad.mp4", bad);
    ASSERT_FALSE(writer.ok());
    EXPECT_EQ(writer.error().kind, common::ErrorKind::invalid_input);
    // The refusal must come before any file is made.
    EXPECT_FALSE(fs::exists(scratch.path() / "bad.mp4"));
  }
  std::ofstream(scratch.path() / "taken.mp4") << "mine";
  // These settings are valid, so only the existing file can cause the refusal.
  const auto writer = app::media::H264Writer::create(scratch.path() / "taken.mp4", {64, 64, 30, 15, 0, {}});
  ASSERT_FALSE(writer.ok());
  EXPECT_EQ(writer.error().kind, common::ErrorKind::already_exists);

  // B-frames, the encoder's own rate, one thread: still every frame, in order.
  const fs::path file = scratch.path() / "b-frames.mp4";
  auto withB = app::media::H264Writer::create(file, {64, 64, 25, 12, 2, {}, 1});
  ASSERT_TRUE(withB.ok());
  ASSERT_TRUE(writeFrames(*withB.value(), {0x808080, 0x202020}, 20, 64, 64).ok());
  // `writeFrames` has already finished this movie; finishing twice is an error.
  EXPECT_FALSE(withB.value()->finish().ok());
  const auto probed = probeVideo(file.string());
  ASSERT_TRUE(probed);
  // Two colours of 20 frames. Frames the encoder holds back for reordering must come out at the
  // finish, or the count would fall short.
  EXPECT_EQ(probed->frames, 40);
  EXPECT_EQ(probed->timeBase, "1/25");
}

TEST(MovieWriters, AMovieThatDidNotCompleteIsRemovedByItsWriter) {
  test_support::ScratchDir scratch;
  QImage frame(64, 48, QImage::Format_RGB32);
  frame.fill(0x336699);
  const fs::path h264 = scratch.path() / "given-up.mp4";
  const fs::path prores = scratch.path() / "given-up.mov";
  {
    auto writer = app::media::H264Writer::create(h264, {64, 48, 50, 50, 0, {}, 1});
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE(writer.value()->append(frame.constBits(), frame.bytesPerLine()).ok());
    // A row of 64 pixels at 4 bytes needs 256 bytes, so a stride of 10 is refused.
    EXPECT_FALSE(writer.value()->append(frame.constBits(), 10).ok());
    auto other = app::media::ProResWriter::create(prores, {64, 48, 25});
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.value()->append(frame.constBits(), frame.bytesPerLine()).ok());
    // Proves that both files exist while being written; otherwise the checks after the block would
    // show nothing. Leaving the block destroys the writers without a finish.
    EXPECT_TRUE(fs::exists(h264) && fs::exists(prores));
  }
  EXPECT_FALSE(fs::exists(h264));
  EXPECT_FALSE(fs::exists(prores));

  // One value is out of range in each: a width of 16,385, a zero height, a rate of 241. The path
  // is free again by now, so an existing file cannot be the reason for refusal.
  for (const app::media::ProResSettings& bad : {app::media::ProResSettings{16'385, 48, 25}, app::media::ProResSettings{64, 0, 25},
                                                app::media::ProResSettings{64, 48, 241}}) {
    const auto writer = app::media::ProResWriter::create(prores, bad);
    ASSERT_FALSE(writer.ok());
    EXPECT_EQ(writer.error().kind, common::ErrorKind::invalid_input);
    EXPECT_FALSE(fs::exists(prores));
  }
}

}  // namespace h264_writer_cases
}  // namespace
}  // namespace app_test
