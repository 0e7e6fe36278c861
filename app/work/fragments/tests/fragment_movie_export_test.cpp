// The fragment export's movie road: decode batches, the ProRes movie written from pictures (judged
// by ffprobe and ffmpeg from outside), and the check that reads a movie back to its end against
// movies made by ffmpeg (tests/data/make_fixtures.sh).
#include "app/work/fragments/fragment_movie_export.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "build_paths.h"
#include "support/gz_file.h"
#include "support/movie_probe.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace fragment_movie_export_cases {

namespace fs = std::filesystem;
using Batches = std::vector<std::vector<int64_t>>;

// Pins how frames to decode are grouped in batches of at most nine. Missing frames are sorted,
// stripped of duplicates and cut into nines. Only a last batch with room left takes upcoming
// frames, in the order their positions come, and is then sorted again. With 0 to 9 missing, the
// second batch starts as 9 alone, takes 30, 12, 11 and 40 to 44, and leaves 45 out. Eighteen
// missing frames fill two batches exactly, so the upcoming 1, 2 and 3 open no third one.
TEST(FragmentExportBatches, CutsMissingFramesIntoNinesAndTopsUpOnlyTheLast) {
  struct Case {
    const char* name;
    std::vector<int64_t> missing;
    std::vector<std::vector<int64_t>> upcoming;
    std::set<int64_t> decoded;
    FragmentExportBatches::Available available;
    Batches expected;
  };
  std::vector<int64_t> eighteen;
  for (int64_t f = 100; f < 118; ++f) eighteen.push_back(f);
  const Case cases[] = {
      {"duplicates sorted", {5, 3, 3, 1}, {}, {}, {0, 100}, {{1, 3, 5}}},
      {"eighteen missing: two full batches only", eighteen, {{1, 2, 3}}, {}, {0, 1000},
       {{100, 101, 102, 103, 104, 105, 106, 107, 108}, {109, 110, 111, 112, 113, 114, 115, 116, 117}}},
      {"ten missing, the second topped up and sorted",
       {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
       {{30, 12}, {11, 40, 41, 42, 43, 44, 45}},
       {},
       {0, 100},
       {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 11, 12, 30, 40, 41, 42, 43, 44}}},
      {"upcoming only, up to nine", {}, {{1, 2}, {3, 4, 5, 6, 7, 8, 9, 10, 11}}, {}, {0, 100},
       {{1, 2, 3, 4, 5, 6, 7, 8, 9}}},
      {"nothing at all", {}, {}, {}, {0, 100}, {}},
      {"decoded, at or above the bound, missing or named twice: never added",
       {50},
       {{7, 7, 8, 20, 21, 50, -1}},
       {8},
       {0, 20},
       {{7, 50}}},
  };
  // The last row shows that the bound holds for upcoming frames only: 50 lies above 20 but is
  // missing, so it stays, while the upcoming 20 and 21 are dropped and -1 falls below the lower
  // bound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FragmentExportBatches::batches(c.missing, c.upcoming, c.decoded, c.available), c.expected);
  }
}

// Solid colours, the index burnt in as its hue and as digits.
QImage solid(int64_t position, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  // A step of 37 degrees gives neighbouring positions clearly different hues: position 7 gets 259,
  // position 10 gets 370 % 360 = 10. No hue returns within 360 positions, so a swapped or repeated
  // frame shows in its colour.
  picture.fill(QColor::fromHsv(static_cast<int>(position * 37 % 360), 200, 200));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  // The digits stay in the centre, which leaves the corners in the plain fill colour for pixel
  // checks.
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(position));
  return picture;
}

// Fits the writer's picture callback for the tests that need nothing but correct 320 x 180
// pictures.
common::Result<QImage, FragmentFailure> picture(int64_t position) { return solid(position, 320, 180); }

TEST(FragmentMovieExport, WritesAProResMovieTheCheckAndFfprobeAccept) {
  test_support::ScratchDir scratch;
  const fs::path movie = scratch.path() / "g1-f0-29.mov";
  std::vector<int64_t> asked;
  // Notes each position before drawing it, so the test can see the order in which the writer asks
  // and whether it asks twice.
  const FragmentMovieExport::Picture image = [&](int64_t position) -> common::Result<QImage, FragmentFailure> {
    asked.push_back(position);
    return solid(position, 320, 180);
  };
  const auto written = FragmentMovieExport::write(movie, 320, 180, 25, 30, image, CancellationToken());
  ASSERT_TRUE(written.ok()) << written.error().description().toStdString();
  std::vector<int64_t> inOrder(30);
  for (int64_t i = 0; i < 30; ++i) inOrder[size_t(i)] = i;
  // The writer must ask for each position once, ascending from 0. A picture source that drops
  // pictures after their last use depends on that order.
  EXPECT_EQ(asked, inOrder);

  const auto probed = app_test::probeVideo(movie.string());
  // What was asserted above still counts without ffprobe; only the judgement from outside is
  // skipped, because GTEST_SKIP returns from the test here.
  if (!probed) GTEST_SKIP() << "ffprobe (package ffmpeg) is not installed";
  EXPECT_EQ(probed->codec, "prores");
  EXPECT_EQ(probed->profile, "Standard");
  EXPECT_EQ(probed->pixelFormat, "yuv422p10le");
  EXPECT_EQ(probed->colourRange, "tv");
  EXPECT_EQ(probed->colourSpace, "bt709");
  EXPECT_EQ(probed->timeBase, "1/25");
  EXPECT_EQ(probed->frames, 30);
  EXPECT_EQ(probed->streams, 1);
  // 30 frames at 25 per second last 1.2 s.
  EXPECT_DOUBLE_EQ(probed->duration, 1.2);
  EXPECT_EQ(app_test::decodeComplaints(movie.string()), "");
  // Frame 7 is picture 7 (its hue).
  const QImage seventh = app_test::movieFrame(movie.string(), 7, (scratch.path() / "7.png").string());
  ASSERT_FALSE(seventh.isNull());
  // Pixel (10, 10) lies in the corner, away from the centred digits, so both sides are compared on
  // the fill colour alone.
  const QColor expected = solid(7, 320, 180).pixelColor(10, 10);
  const QColor got = seventh.pixelColor(10, 10);
  // ProRes is lossy and the picture passes through 10-bit YUV and back, so each channel may be off
  // by a few steps. The margin of 6 is still far below the difference between neighbouring hues.
  EXPECT_NEAR(got.red(), expected.red(), 6);
  EXPECT_NEAR(got.green(), expected.green(), 6);
  EXPECT_NEAR(got.blue(), expected.blue(), 6);
}

// A recording made at 24000/1001 comes back at 24000/1001: each frame lasts 1001 ticks of a
// 24000 time scale, 30 frames 1.25125 s, which the check accepts at that rate and refuses at 24.
TEST(FragmentMovieExport, WritesAMovieAtTheRecordingsOwnFractionalRate) {
  test_support::ScratchDir scratch;
  const fs::path movie = scratch.path() / "g1-f0-29.mov";
  const app::RecordingRate ntsc{24000, 1001};
  const auto written = FragmentMovieExport::write(movie, 320, 180, ntsc, 30, picture, CancellationToken());
  ASSERT_TRUE(written.ok()) << written.error().description().toStdString();
  EXPECT_TRUE(FragmentMovieExport::verify(movie, 30, ntsc, 320, 180, CancellationToken()).ok());
  // At 24 frames per second, 30 frames would last 1.25 s, only 1.25 ms less than the movie does,
  // so the check has to tell apart rates that lie this close together.
  EXPECT_EQ(FragmentMovieExport::verify(movie, 30, 24, 320, 180, CancellationToken()).error().kind,
            app::FragmentError::invalidAsset);
  // Rates that are no rate of a movie are refused before a file is made.
  for (const app::RecordingRate rate : {app::RecordingRate{1, 2}, app::RecordingRate{241000, 1000},
                                        app::RecordingRate{24000, 0}}) {
    const fs::path refused = scratch.path() / "refused.mov";
    // The three rates are half a frame per second, 241 frames per second and a zero denominator.
    // They share one path, so a file left behind by one row would also disturb the next.
    EXPECT_EQ(FragmentMovieExport::write(refused, 320, 180, rate, 30, picture, CancellationToken()).error().kind,
              app::FragmentError::invalidAsset)
        << rate.numerator << "/" << rate.denominator;
    EXPECT_FALSE(fs::exists(refused));
  }

  const auto probed = app_test::probeVideo(movie.string());
  if (!probed) GTEST_SKIP() << "ffprobe (package ffmpeg) is not installed";
  EXPECT_EQ(probed->timeBase, "1/24000");
  EXPECT_EQ(probed->frameRate, "24000/1001");
  EXPECT_EQ(probed->frames, 30);
  EXPECT_NEAR(probed->duration, 30.0 * 1001.0 / 24000.0, 0.001);  // the container states whole milliseconds
}

TEST(FragmentMovieExport, RefusesBadArgumentsAndRemovesEveryMovieThatDidNotComplete) {
  test_support::ScratchDir scratch;
  const fs::path movie = scratch.path() / "out.mov";
  struct Bad {
    int64_t width, height, rate, count;
  };
  // Each row spoils a single argument: rate 0, rate 241, width 16,385, height 0 and count 0. The
  // other values are ones that a good write uses.
  for (const Bad& b : {Bad{320, 180, 0, 30}, Bad{320, 180, 241, 30}, Bad{16'385, 180, 25, 30}, Bad{320, 0, 25, 30},
                       Bad{320, 180, 25, 0}}) {
    const auto written = FragmentMovieExport::write(movie, b.width, b.height, b.rate, b.count, picture, CancellationToken());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, FragmentError::invalidAsset);
    EXPECT_FALSE(fs::exists(movie));
  }

  // Position 7 one pixel narrower, failing, or cancelled: the error, and no file.
  CancellationToken token;
  // The writer asks in ascending order, so seven good pictures have been handed over when position
  // 7 goes wrong. The failure therefore falls in the middle of a movie and not before its start.
  const FragmentMovieExport::Picture narrower = [](int64_t p) -> common::Result<QImage, FragmentFailure> {
    return solid(p, p == 7 ? 319 : 320, 180);
  };
  const FragmentMovieExport::Picture failing = [](int64_t p) -> common::Result<QImage, FragmentFailure> {
    if (p == 7) return FragmentFailure(common::Error("cannot decode frame 7"));
    return solid(p, 320, 180);
  };
  // Cancels the token that all three writes below are given. This one has to run last, because the
  // token stays cancelled afterwards; the write after it takes a new token.
  const FragmentMovieExport::Picture cancelling = [&token](int64_t p) -> common::Result<QImage, FragmentFailure> {
    if (p == 7) token.cancel();
    return solid(p, 320, 180);
  };
  auto written = FragmentMovieExport::write(movie, 320, 180, 25, 30, narrower, token);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind, FragmentError::invalidAsset);
  EXPECT_FALSE(fs::exists(movie));
  written = FragmentMovieExport::write(movie, 320, 180, 25, 30, failing, token);
  ASSERT_FALSE(written.ok());
  // The picture source's own error comes through as the cause, with its text unchanged.
  EXPECT_EQ(written.error().cause.text(), "cannot decode frame 7");
  EXPECT_FALSE(fs::exists(movie));
  written = FragmentMovieExport::write(movie, 320, 180, 25, 30, cancelling, token);
  ASSERT_FALSE(written.ok());
  EXPECT_TRUE(FragmentMovieExport::cancelled(written.error()));
  EXPECT_FALSE(fs::exists(movie));

  // Never over another file.
  std::ofstream(movie) << "mine";
  // This refusal has to differ from the failures above: removing the output here would delete a
  // file that the writer did not make. The content is read back to show that it was neither
  // emptied nor replaced.
  written = FragmentMovieExport::write(movie, 320, 180, 25, 30, picture, CancellationToken());
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().cause.kind, common::ErrorKind::already_exists);
  std::ifstream in(movie);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
}

TEST(FragmentMovieExport, TheCheckRefusesEveryMovieThatIsNotWhatItMustBeAndLeavesItInPlace) {
  test_support::ScratchDir scratch;
  // Unpacks a fixture into the scratch folder anew on each call, so a case never works on a file
  // that an earlier one has touched.
  const auto fixture = [&](const std::string& name) {
    const std::string bytes =
        app_test::gunzipFile(std::string(DOVRIN_APP_SOURCE_DIR) + "/work/fragments/tests/data/" + name + ".gz");
    // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can only
    // return from a void function.
    EXPECT_FALSE(bytes.empty()) << name;
    return fs::path(scratch.write(name, bytes));
  };
  // The good movie passes with exactly these arguments. Without this line, the refusals below
  // could come from a wrong rate or height that all rows share.
  EXPECT_TRUE(FragmentMovieExport::verify(fixture("prores_30.mov"), 30, 25, 64, 48, CancellationToken()).ok());
  struct Case {
    const char* name;
    int64_t count, width;
  };
  // The first six rows give a deviating movie the right expectations. The last two turn that
  // round: the good movie is asked for 29 frames, or for a width of 66 where it has 64.
  for (const Case& c : {Case{"prores_30-sound.mov", 30, 64}, Case{"prores_29.mov", 30, 64},
                        Case{"prores_30-wide.mov", 30, 64}, Case{"prores_30-long.mov", 30, 64},
                        Case{"prores_30-two.mov", 30, 64}, Case{"prores_30-cut.mov", 30, 64},
                        Case{"prores_30.mov", 29, 64}, Case{"prores_30.mov", 30, 66}}) {
    SCOPED_TRACE(c.name);
    const fs::path movie = fixture(c.name);
    const auto size = fs::file_size(movie);
    const auto checked = FragmentMovieExport::verify(movie, c.count, 25, c.width, 48, CancellationToken());
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().kind, FragmentError::invalidAsset);
    EXPECT_EQ(fs::file_size(movie), size);
  }
  // No movie at all: the reader's own error; a cancelled check: the cancellation.
  const fs::path text = scratch.write("notes.mov", "not a movie\n");
  const auto checked = FragmentMovieExport::verify(text, 30, 25, 64, 48, CancellationToken());
  ASSERT_FALSE(checked.ok());
  // An empty kind sets a file that cannot be read as a movie apart from a readable movie with the
  // wrong content, which gets invalidAsset. The reason is then in the cause.
  EXPECT_FALSE(checked.error().kind);
  EXPECT_EQ(checked.error().cause.kind, common::ErrorKind::invalid_data);
  EXPECT_TRUE(fs::exists(text));
  CancellationToken cancelled;
  cancelled.cancel();
  // The movie is the one that passed above, so only the cancelled token can make this check fail.
  const auto stopped = FragmentMovieExport::verify(fixture("prores_30.mov"), 30, 25, 64, 48, cancelled);
  ASSERT_FALSE(stopped.ok());
  EXPECT_TRUE(FragmentMovieExport::cancelled(stopped.error()));
}

}  // namespace fragment_movie_export_cases
}  // namespace
}  // namespace app
