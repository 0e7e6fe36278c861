/*
 * Exercises the H.264 and ProRes writers on real files in scratch folders. Finished H.264 movies
 * are read back with probeVideo() and movieFrame() and compared with the settings and the frames
 * handed in; other cases check refusals, the removal of unfinished movies and the order of
 * flushes, the last through a TestFileSystem that records calls or returns errors. Destroying a
 * writer is part of what is tested, so the scopes in which writers end matter.
 */
#include "app/base/media/h264_writer.h"
#include "app/base/media/prores_writer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "support/movie_probe.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace h264_writer_cases {

namespace fs = std::filesystem;

// Appends a picture of each colour as many times as asked, so the movie holds colours.size() x
// each frames, then finishes the writer. A failed append returns at once and leaves the writer
// unfinished.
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
  ASSERT_TRUE(writeFrames(*writer.value(), {0xff0000, 0x00ff00, 0x0000ff, 0xffffff}, 15, 320, 180).ok());
  // Four colours of 15 frames each; at 30 frames a second the 60 frames also give the 2 seconds
  // expected below.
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
  for (size_t i = 1; i < probed->keyFrames.size(); ++i) EXPECT_LE(probed->keyFrames[i] - probed->keyFrames[i - 1], 15);
  // The loop covers only the gaps between key frames; this covers the stretch from the last one to
  // the end of the movie.
  EXPECT_LE(60 - probed->keyFrames.back(), 15);

  // The colours come back (video range converted back to full range by the decoder).
  const QImage third = movieFrame(file.string(), 37, (scratch.path() / "frame.png").string());
  // Frame 37 lies in the third group, frames 30 to 44, filled with 0x0000ff. The limits of 20 and
  // 235 leave room for lossy coding and the colour conversion.
  ASSERT_FALSE(third.isNull());
  const QColor centre(third.pixel(160, 90));
  EXPECT_LT(centre.red(), 20);
  EXPECT_LT(centre.green(), 20);
  EXPECT_GT(centre.blue(), 235);
}

TEST(H264Writer, RefusesBadSettingsAndNeverWritesOverAFile) {
  test_support::ScratchDir scratch;
  // Each entry spoils one value of a set built on 320, 180, 30, 15, 0, so a refusal points at that
  // value. 321 is odd, while the even 320 is accepted in the test above.
  for (const app::media::H264Settings& bad :
       {app::media::H264Settings{321, 180, 30, 15, 0, {}}, app::media::H264Settings{320, 0, 30, 15, 0, {}},
        app::media::H264Settings{320, 180, 0, 15, 0, {}}, app::media::H264Settings{320, 180, 30, 0, 0, {}},
        app::media::H264Settings{320, 180, 30, 15, -1, {}}, app::media::H264Settings{320, 180, 30, 15, 0, 0},
        app::media::H264Settings{320, 180, 30, 15, 0, {}, 0}}) {
    const auto writer = app::media::H264Writer::create(scratch.path() / "bad.mp4", bad);
    ASSERT_FALSE(writer.ok());
    EXPECT_EQ(writer.error().kind, common::ErrorKind::invalid_input);
    EXPECT_FALSE(fs::exists(scratch.path() / "bad.mp4"));
  }
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before create() meets it.
  std::ofstream(scratch.path() / "taken.mp4") << "mine";
  const auto writer = app::media::H264Writer::create(scratch.path() / "taken.mp4", {64, 64, 30, 15, 0, {}});
  ASSERT_FALSE(writer.ok());
  EXPECT_EQ(writer.error().kind, common::ErrorKind::already_exists);

  // B-frames, the encoder's own rate, one thread: still every frame, in order.
  const fs::path file = scratch.path() / "b-frames.mp4";
  auto withB = app::media::H264Writer::create(file, {64, 64, 25, 12, 2, {}, 1});
  ASSERT_TRUE(withB.ok());
  ASSERT_TRUE(writeFrames(*withB.value(), {0x808080, 0x202020}, 20, 64, 64).ok());
  // writeFrames() has already finished the writer, so this second call must report failure; the
  // movie stays whole, as the 40 frames below show.
  EXPECT_FALSE(withB.value()->finish().ok());
  const auto probed = probeVideo(file.string());
  ASSERT_TRUE(probed);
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
    // A row of 64 BGRX pixels takes 256 bytes, so a stride of 10 is too short and is refused.
    EXPECT_FALSE(writer.value()->append(frame.constBits(), 10).ok());
    auto other = app::media::ProResWriter::create(prores, {64, 48, 25});
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.value()->append(frame.constBits(), frame.bytesPerLine()).ok());
    EXPECT_TRUE(fs::exists(h264) && fs::exists(prores));
  }
  // Both writers were destroyed at the end of the block without finish(), so their files must be
  // gone.
  EXPECT_FALSE(fs::exists(h264));
  EXPECT_FALSE(fs::exists(prores));

  for (const app::media::ProResSettings& bad : {app::media::ProResSettings{16'385, 48, 25}, app::media::ProResSettings{64, 0, 25},
                                                app::media::ProResSettings{64, 48, 241}}) {
    const auto writer = app::media::ProResWriter::create(prores, bad);
    ASSERT_FALSE(writer.ok());
    EXPECT_EQ(writer.error().kind, common::ErrorKind::invalid_input);
    EXPECT_FALSE(fs::exists(prores));
  }
}

// A finished movie is on permanent storage, and so is its name in the folder, before finish()
// says so; a movie whose flush failed is not finished and goes with its writer.
TEST(MovieWriters, AFinishedMovieAndItsFolderAreFlushed) {
  QImage frame(64, 48, QImage::Format_RGB32);
  frame.fill(0x336699);
  using Finish = std::function<common::Status(const fs::path&, platform::FileSystem&)>;
  // Generic because the two create() calls return different types. The writer belongs to the
  // calling lambda and is destroyed when that returns, so the checks for a leftover file below run
  // after its destructor.
  const auto once = [&](auto& writer) -> common::Status {
    if (!writer.ok()) return writer.error();
    TRY(writer.value()->append(frame.constBits(), frame.bytesPerLine()));
    return writer.value()->finish();
  };
  const std::pair<const char*, Finish> writers[] = {
      {"h264.mp4",
       [&](const fs::path& file, platform::FileSystem& fsys) {
         auto writer = app::media::H264Writer::create(file, {64, 48, 50, 50, 0, {}, 1}, fsys);
         return once(writer);
       }},
      {"prores.mov", [&](const fs::path& file, platform::FileSystem& fsys) {
         auto writer = app::media::ProResWriter::create(file, {64, 48, 25}, fsys);
         return once(writer);
       }}};
  for (const auto& [name, finish] : writers) {
    test_support::ScratchDir scratch;
    const fs::path file = scratch.path() / name;
    platform::TestFileSystem fsys;
    std::vector<std::string> calls;
    fsys.after_call = [&](std::string_view call, const std::string& path) { calls.push_back(std::string(call) + " " + path); };
    const common::Status finished = finish(file, fsys);
    ASSERT_TRUE(finished.ok()) << name << ": " << finished.error().text();
    // Compared as a whole list, so order and number both count: the file is flushed before its
    // folder, and no further call is reported. full_flush comes without a path.
    EXPECT_EQ(calls, (std::vector<std::string>{"create_exclusive " + file.string(), "full_flush ",
                                               "sync_directory " + scratch.path().string()}))
        << name;

    for (const bool folder : {false, true}) {
      // A name of its own for each failure keeps the exclusive creation from meeting the movie
      // finished above.
      const fs::path failing = scratch.path() / (std::string(folder ? "folder-" : "file-") + name);
      platform::TestFileSystem broken;
      (folder ? broken.sync_directory_errno : broken.full_flush_errno) = EIO;
      const common::Status refused = finish(failing, broken);
      ASSERT_FALSE(refused.ok()) << name;
      EXPECT_EQ(refused.error().os_error, EIO) << name;
      EXPECT_FALSE(fs::exists(failing)) << name << ": a movie not known to be durable is not left";
    }
  }
}

}  // namespace h264_writer_cases
}  // namespace
}  // namespace app_test
