// The playback check over real movies made by Debian's ffmpeg: whole, cut, zeroed, ProRes,
// sound only, and files that are no movie at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/media/playback_check.h"
#include "build_paths.h"
#include "support/gz_file.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app {
namespace {
namespace playback_check_cases {

using Paths = std::vector<std::filesystem::path>;

// The committed movies, unpacked once into one scratch folder for the whole suite.
class Movies {
 public:
  // Built on the first call and destroyed when the program ends, so the paths handed out stay
  // valid in every test.
  static Movies& get() {
    static Movies movies;
    return movies;
  }
  // A movie of app/base/media/tests/data or (with a folder) engine/tests/data.
  std::string operator()(const std::string& name) {
    // Only the part after the last slash names the unpacked copy: video/avc_main.mov is written as
    // avc_main.mov. The last parts must therefore differ among the names asked for, or the second
    // would get the first one's movie.
    const std::string local = dir_.file(name.find('/') == std::string::npos ? name : name.substr(name.rfind('/') + 1));
    if (!std::filesystem::exists(local)) {
      const std::string gz = name.find('/') == std::string::npos
                                 ? std::string(DOVRIN_APP_SOURCE_DIR) + "/base/media/tests/data/" + name + ".gz"
                                 : std::string(DOVRIN_APP_SOURCE_DIR) + "/../engine/tests/data/" + name + ".gz";
      const std::string bytes = app_test::gunzipFile(gz);
      // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
      // string.
      EXPECT_FALSE(bytes.empty()) << gz;
      dir_.write(std::filesystem::path(local).filename().string(), bytes);
    }
    return local;
  }
  const test_support::ScratchDir& dir() const { return dir_; }

 private:
  test_support::ScratchDir dir_;
};

// Puts the verdict or the error into one string, so a case that fails with an error shows its text
// instead of a bare mismatch. The token is new and never cancelled.
std::string judged(const std::string& rebuilt, int64_t expected, const Paths& whole) {
  const auto check = PlaybackCheck::judge(rebuilt, expected, whole, CancellationToken());
  return check.ok() ? check->text() : "error: " + check.error().text();
}

TEST(PlaybackCheck, Verdicts) {
  Movies& m = Movies::get();
  // whole ends normally at 100 pictures; cut breaks off after 56, last yields 99 without a normal
  // end, zero yields none, and sound has no video stream.
  const std::string whole = m("avc_100.mp4"), cut = m("avc_100-cut.mp4"), last = m("avc_100-last.mp4"),
                    zero = m("avc_100-zero.mp4"), prores = m("ap4x_25.mov"), proresCut = m("ap4x_25-cut.mov"),
                    sound = m("sine.m4a"), otherSize = m("video/avc_main.mov"), hevc = m("video/hevc_main.mov");
  struct Case {
    std::string rebuilt;
    int64_t expected;
    Paths whole;
    std::string verdict;
  };
  // whole against 240 shows both sides of the rule: without originals nothing proves the format
  // and it is unchecked; with itself as the original it gives the 60 pictures that make it stops.
  // sound has no kind, so a good original cannot help it.
  const Case cases[] = {
      {whole, 100, {}, "plays 100"},
      {whole, 40, {}, "plays 100"},  // more than expected: the actual count
      {whole, 0, {}, "plays 100"},
      {whole, -5, {}, "plays 100"},
      {whole, 240, {}, "unchecked 100 240"},
      {whole, 240, {whole}, "stops 100 240"},
      {cut, 240, {whole}, "stops 56 240"},
      {cut, 56, {}, "unchecked 56 56"},  // every expected picture, but the file is cut: never plays
      {last, 99, {whole}, "stops 99 99"},
      {last, 99, {last}, "stops 99 99"},  // an original that gives 60 pictures proves the format
      {zero, 0, {}, "unchecked 0 0"},     // no picture at all never plays
      {zero, 100, {whole}, "stops 0 100"},
      // Originals of another kind are skipped and do not count toward the three.
      {cut, 100, {otherSize, hevc, sound, otherSize, whole}, "stops 56 100"},
      // Three originals of the kind that prove nothing: the fourth is not tried.
      {cut, 100, {zero, zero, zero, whole}, "unchecked 56 100"},
      {cut, 100, {zero, zero, whole}, "stops 56 100"},
      {prores, 25, {}, "plays 25"},
      {proresCut, 25, {}, "stops 10 25"},  // ProRes always decodes here
      {sound, 240, {whole}, "unchecked 0 240"},
      {m("video/avc_mbaff.mov"), 10, {}, "plays 10"},
      {hevc, 10, {}, "plays 10"},
      {m("mxf/m2_sd.mxf"), 15, {}, "plays 15"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(judged(c.rebuilt, c.expected, c.whole), c.verdict)
        << c.rebuilt << " expected " << c.expected << " with " << c.whole.size() << " originals";
}

TEST(PlaybackCheck, FilesThatAreNoMovieAreUncheckedWithoutBlocking) {
  test_support::ScratchDir dir;
  const std::string fifo = dir.file("fifo");
  // Nothing here opens the other end, and an ordinary open for reading would wait for a writer, so
  // reaching the verdict at all is part of the check.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string whole = Movies::get()("avc_100.mp4");
  const std::string rebuilt[] = {dir.file("missing.mov"), dir.path().string(), fifo, "/dev/null",
                                 dir.write("empty.mov", ""), dir.write("text.mov", "not a movie at all\n"),
                                 dir.write("half.mov", std::string(app_test::gunzipFile(std::string(DOVRIN_APP_SOURCE_DIR) +
                                                                          "/base/media/tests/data/avc_100.mp4.gz"))
                                                           .substr(0, 700))};
  // whole is offered each time although it decodes well: without a kind for the rebuilt file,
  // judge() returns before it looks at any original.
  for (const auto& r : rebuilt) EXPECT_EQ(judged(r, 240, {whole}), "unchecked 0 240") << r;
  // As originals they prove nothing either.
  EXPECT_EQ(judged(Movies::get()("avc_100-cut.mp4"), 100, {fifo, "/dev/null", dir.path()}), "unchecked 56 100");
}

TEST(PlaybackCheck, KindsOfTheEnginesMovies) {
  Movies& m = Movies::get();
  struct Case {
    std::string file;
    std::string subtype;
    int32_t width, height;
    size_t profileBytes;
    int fields;
  };
  // A width or height of 0 means not compared; the loop then asks only that the width is above 0.
  // The profile sizes follow from the records: 3 bytes from avcC, 12 from hvcC, none for ProRes
  // and the MXF files.
  const Case cases[] = {
      {m("video/avc_main.mov"), "avc1", 0, 0, 3, 1},   {m("video/avc_mbaff.mov"), "avc1", 0, 0, 3, 2},
      {m("video/hevc_main.mov"), "hvc1", 0, 0, 12, 1}, {m("mxf/m2_sd.mxf"), "m2v1", 0, 0, 0, 2},
      {m("mxf/prores.mxf"), "apch", 0, 0, 0, 1},        {m("mxf/h264.mxf"), "avc1", 0, 0, 0, 1},
      {m("ap4x_25.mov"), "ap4x", 96, 72, 0, 1},         {m("avc_100.mp4"), "avc1", 320, 240, 3, 1},
  };
  for (const Case& c : cases) {
    const auto kind = PlaybackCheck::Kind::of(c.file, CancellationToken());
    ASSERT_TRUE(kind.ok() && kind->has_value()) << c.file;
    const PlaybackCheck::Kind& k = **kind;
    EXPECT_EQ(PlaybackCheck::Kind::text(k.subtype), c.subtype) << c.file;
    if (c.width) {
      EXPECT_EQ(k.width, c.width) << c.file;
    }
    if (c.height) {
      EXPECT_EQ(k.height, c.height) << c.file;
    }
    EXPECT_GT(k.width, 0) << c.file;
    EXPECT_EQ(k.profile.size(), c.profileBytes) << c.file;
    EXPECT_EQ(k.fields, c.fields) << c.file;
  }
  // A missing video stream is an answer, not a failure: the Result is good and the optional in it
  // is empty.
  const auto sound = PlaybackCheck::Kind::of(m("sine.m4a"), CancellationToken());
  ASSERT_TRUE(sound.ok());
  EXPECT_FALSE(sound->has_value());
  // H.264 profile bytes are the avcC record's bytes 1 to 3: profile, compatibility, level.
  const auto avc = PlaybackCheck::Kind::of(m("avc_100.mp4"), CancellationToken());
  ASSERT_TRUE(avc.ok() && avc->has_value());
  EXPECT_EQ((*avc)->profile[0], 100);  // High, libx264's default for 4:2:0 8-bit

  EXPECT_EQ(PlaybackCheck::Kind::text(0x61766331), "avc1");
  EXPECT_EQ(PlaybackCheck::Kind::text(0x61703478), "ap4x");
  // The third byte, 0x80, is outside ASCII, so even the two readable bytes before it are dropped.
  EXPECT_EQ(PlaybackCheck::Kind::text(0x617680c1), "");
  for (const char* p : {"apco", "apcs", "apcn", "apch", "ap4h", "ap4x"}) EXPECT_TRUE(PlaybackCheck::Kind::isProRes(p));
  for (const char* p : {"avc1", "APCH", "apc", ""}) EXPECT_FALSE(PlaybackCheck::Kind::isProRes(p));
}

TEST(PlaybackCheck, DecodingStopsAtItsLimitAndCountsEverythingWithout) {
  const std::string whole = Movies::get()("avc_100.mp4");
  struct Case {
    std::string file;
    std::optional<int64_t> limit;
    int64_t pictures;
    bool finished;
  };
  // Reaching the limit counts as finished: the cut movie is finished at a limit of 20, before its
  // break, but not without a limit, where it stops at 56. A limit of 1000 is not reached, and the
  // whole movie ends normally at 100.
  const Case cases[] = {
      {whole, 60, 60, true},
      {whole, 1000, 100, true},
      {whole, std::nullopt, 100, true},
      {Movies::get()("avc_100-cut.mp4"), std::nullopt, 56, false},
      {Movies::get()("avc_100-cut.mp4"), 20, 20, true},
      {Movies::get()("avc_100-zero.mp4"), std::nullopt, 0, false},
  };
  for (const Case& c : cases) {
    const auto d = PlaybackCheck::decode(c.file, c.limit, CancellationToken());
    ASSERT_TRUE(d.ok()) << d.error().text();
    // Holds for the zeroed movie too, since the kind comes from the opened file and not from
    // decoded pictures.
    EXPECT_TRUE(d->kind.has_value());
    EXPECT_EQ(d->pictures, c.pictures) << c.file << " limit " << c.limit.value_or(-1);
    EXPECT_EQ(d->finished, c.finished) << c.file << " limit " << c.limit.value_or(-1);
  }
}

// Streams whose pictures are too large are not decoded at all: their kind is kept, 0
// pictures, not finished (ffmpeg itself decodes both).
TEST(PlaybackCheck, PicturesAboveTheSizeLimitsAreNotDecoded) {
  for (const std::string name : {"area_8200.mp4", "wide_16400.mov"}) {
    const auto d = PlaybackCheck::decode(Movies::get()(name), std::nullopt, CancellationToken());
    ASSERT_TRUE(d.ok()) << d.error().text();
    ASSERT_TRUE(d->kind.has_value()) << name;
    // Either limit may be the one passed: a width above 16,384 or an area above 8192 x 8192 =
    // 67,108,864 pixels. The product is taken in 64 bits because two 32-bit sides can overflow 32
    // bits.
    EXPECT_TRUE(d->kind->width > 16'384 || int64_t{d->kind->width} * d->kind->height > int64_t{8192} * 8192)
        << name << " is " << d->kind->width << "x" << d->kind->height;
    EXPECT_EQ(d->pictures, 0) << name;
    EXPECT_FALSE(d->finished) << name;
    // The kind is known, but it is not ProRes and there is no original to prove it, so zero
    // pictures give unchecked rather than stops.
    EXPECT_EQ(judged(Movies::get()(name), 1, {}), "unchecked 0 1") << name;
  }
}

TEST(PlaybackCheck, EqualityAndText) {
  EXPECT_EQ(PlaybackCheck::plays(3), PlaybackCheck::plays(3));
  EXPECT_NE(PlaybackCheck::plays(3), PlaybackCheck::plays(4));
  EXPECT_NE(PlaybackCheck::stops(3, 4), PlaybackCheck::unchecked(3, 4));
  EXPECT_NE(PlaybackCheck::stops(3, 4), PlaybackCheck::stops(3, 5));
  EXPECT_EQ(PlaybackCheck::unchecked(0, 240).text(), "unchecked 0 240");
}

TEST(PlaybackCheck, ACancelledTokenEndsTheJudgementWithoutAVerdict) {
  CancellationToken token;
  token.cancel();
  // The first decode() reads the token before it opens the file, so the error comes back although
  // a matching original is given.
  const auto check = PlaybackCheck::judge(Movies::get()("avc_100-cut.mp4"), 100,
                                          {Movies::get()("avc_100.mp4")}, token);
  ASSERT_FALSE(check.ok());
  EXPECT_EQ(check.error().kind, common::ErrorKind::interrupted);

  // Cancelled while the original is looked at: the same.
  CancellationToken later;
  std::thread canceller([&] { later.cancel(); });
  canceller.join();
  const auto decoded = PlaybackCheck::decode(Movies::get()("avc_100.mp4"), std::nullopt, later);
  ASSERT_FALSE(decoded.ok());
}

// The path is taken by value because the coroutine may run on after the caller's arguments are
// gone; verdict is a pointer, so its string must outlive the task.
Task<void> judgeOnWorker(std::string rebuilt, std::string* verdict) {
  const CancellationToken token = co_await current_token();
  auto work = [rebuilt](const CancellationToken& t) {
    const auto check = PlaybackCheck::judge(rebuilt, 100, {}, t);
    return check.ok() ? check->text() : check.error().text();
  };
  *verdict = co_await on_worker(work, token);
}

TEST(PlaybackCheck, TheJudgementRunsOnAWorkerWhileTheGuiThreadServesItsEvents) {
  const std::string whole = Movies::get()("avc_100.mp4");
  QObject receiver;
  std::string verdict;
  app_test::StallProbe probe;
  TaskHandle handle = start(&receiver, systemScheduler(), judgeOnWorker(whole, &verdict));
  // Bounds the wait below to 30 seconds, so a task that never ends fails the test instead of
  // hanging it.
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asserted first, because the task writes verdict, which must not be read while the task may
  // still run.
  ASSERT_TRUE(handle.finished());
  EXPECT_EQ(verdict, "plays 100");
  // If the judgement ran on this thread, its whole decoding would show up as one gap.
  EXPECT_LT(probe.longestGap(), app_test::testStallLimit);
}

TEST(AppProbe, PrintsTheVerdict) {
  Movies& m = Movies::get();
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // After the word playback the arguments are the rebuilt file, the expected count and then any
  // originals. The cut ProRes movie needs no original to be stops.
  const Case cases[] = {
      {{m("avc_100.mp4"), "100"}, "plays 100\n"},
      {{m("avc_100-cut.mp4"), "240", m("avc_100.mp4")}, "stops 56 240\n"},
      {{m("ap4x_25-cut.mov"), "240"}, "stops 10 240\n"},
      {{m("sine.m4a"), "240"}, "unchecked 0 240\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "playback");
    const auto run = test_support::run_program(DOVRIN_APP_PROBE, args);
    // Status 0 means that a verdict was reached, whichever it is; stops and unchecked are not
    // failures of the program.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  // The count must be a number: x ends the program with status 2.
  const auto bad = test_support::run_program(DOVRIN_APP_PROBE, {"playback", m("avc_100.mp4"), "x"});
  EXPECT_EQ(bad.status, 2);
}

}  // namespace playback_check_cases
}  // namespace
}  // namespace app
