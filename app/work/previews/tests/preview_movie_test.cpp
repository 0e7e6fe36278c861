/*
 * Writes slideshow movies to scratch folders and checks them from three sides: the encoded file,
 * the receipt beside it and the pixels of single frames. A movie lives at root/key/preview.mp4
 * with movie.json next to it, and a lookup accepts the pair only when the receipt matches the
 * bytes. Creation looks for a valid stored movie first, builds a new one in a staging folder named
 * .movie-…, and renames that to the key. The tests with a TestFileSystem hook into the calls of
 * that sequence to bring in a rival writer or to record the order of flushes.
 */
#include "app/work/previews/preview_movie.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/records/previews/preview_cache.h"
#include "common/sha256.h"
#include "support/movie_probe.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace preview_movie_cases {

namespace fs = std::filesystem;
using app::PreviewMovie;

// RGB32 ignores the alpha byte, so colours can be given as plain 0xRRGGBB.
QImage solid(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Lines stand every 40 pixels from the top left. At 960 x 540 that is 24 vertical lines, the last
// at 920, and 14 horizontal ones, the last at 520.
QImage grid(int width, int height) {
  QImage image = solid(width, height, 0x202020);
  QPainter painter(&image);
  painter.setPen(QColor(0xe0e0e0));
  for (int x = 0; x < width; x += 40) painter.drawLine(x, 0, x, height);
  for (int y = 0; y < height; y += 40) painter.drawLine(0, y, width, y);
  return image;
}

// Nine is the largest count create() accepts. The square picture comes first, so frame 0 must show
// black bars beside it, and its side of 960 is also the largest allowed.
std::vector<QImage> ninePictures() {
  std::vector<QImage> pictures{solid(960, 960, 0x30c030), grid(960, 540)};
  for (QRgb colour : {0xc03030u, 0x3030c0u, 0xc0c030u, 0x30c0c0u, 0xc030c0u, 0x808080u, 0xf0f0f0u})
    pictures.push_back(solid(320, 180, colour));
  return pictures;
}

const QString kCaption = QStringLiteral("STEEKPROEVEN · GEEN DOORLOPENDE VIDEO");

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison with the expected contents.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The plain mean of the three channels, rounded down: the green 0x30c030 gives (48 + 192 + 48) / 3
// = 96, and white gives 255.
int brightness(QRgb p) { return (qRed(p) + qGreen(p) + qBlue(p)) / 3; }

TEST(PreviewMovie, WritesTheSlideshowOnceAndFindsItAgain) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "workspace" / "preview-movies-v1";
  const std::string key = app::PreviewCache::key("movie-v2|group 3|9|nl_NL");
  const auto created = PreviewMovie::create(ninePictures(), root, key, kCaption, app::CancellationToken());
  ASSERT_TRUE(created.ok()) << created.error().description().toStdString();
  EXPECT_EQ(created.value(), root / key / "preview.mp4");
  // The key folder is the sole entry, so the staging folder is gone after a successful write.
  EXPECT_EQ(test_support::list_dir(root), std::vector<std::string>{key});
  // The word struct is needed because the function stat hides the type of the same name.
  struct stat status {};
  ASSERT_EQ(::stat((root / key).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // The digest is taken from the bytes on disk, so the receipt comparison below fails if either
  // file differs from what was meant to be written.
  const std::string movie = readAll(created.value());
  PreviewMovie::Receipt expected;
  expected.key = key;
  expected.sampleCount = 9;
  expected.sha256 = common::sha256_hex(movie);
  EXPECT_EQ(readAll(root / key / "movie.json"), expected.text());
  // rfind with position 0 can match only at the start, so this fixes the order of the first
  // members as well as their values.
  EXPECT_EQ(expected.text().rfind("{\"schemaVersion\":2,\"key\":\"" + key + "\",\"sampleCount\":9,\"sha256\":", 0), 0u);

  const auto probed = probeVideo(created.value().string());
  ASSERT_TRUE(probed);
  EXPECT_EQ(probed->codec, "h264");
  EXPECT_EQ(probed->streams, 1);
  EXPECT_EQ(probed->width, 960);
  EXPECT_EQ(probed->height, 540);
  EXPECT_EQ(probed->timeBase, "1/30");
  EXPECT_EQ(probed->pixelFormat, "yuv420p");
  // Each picture is held for 15 frames: 9 x 15 = 135, and at 30 frames a second that lasts 4.5
  // seconds.
  EXPECT_EQ(probed->frames, 135);
  EXPECT_NEAR(probed->duration, 4.5, 1e-6);
  ASSERT_FALSE(probed->keyFrames.empty());
  EXPECT_EQ(probed->keyFrames.front(), 0);
  // At most 15 frames apart means a key frame at least every half second, the time one picture is
  // shown.
  for (size_t i = 1; i < probed->keyFrames.size(); ++i) EXPECT_LE(probed->keyFrames[i] - probed->keyFrames[i - 1], 15);

  // Frame 0 as a viewer sees it: the square picture 540 wide in the middle between black bars,
  // the badge and the counter in white.
  const QImage first = movieFrame(created.value().string(), 0, (scratch.path() / "frame-0.png").string());
  ASSERT_FALSE(first.isNull());
  savePicture(first, QStringLiteral("preview-movie-frame-0"));
  // The bars cover x 0 to 209 and 750 to 959, so 100 and 860 lie well inside them. The limits here
  // leave room for lossy encoding; the picture's own green is 192 and its red 48.
  EXPECT_LT(brightness(first.pixel(100, 300)), 40);
  EXPECT_LT(brightness(first.pixel(860, 300)), 40);
  EXPECT_GT(qGreen(first.pixel(480, 420)), 150);
  EXPECT_LT(qRed(first.pixel(480, 420)), 90);

  // A second call finds the stored movie and writes nothing.
  struct stat before {};
  // Two ways of writing again are caught: a replaced file has another inode, and one rewritten in
  // place has another modification time.
  ASSERT_EQ(::stat(created.value().c_str(), &before), 0);
  const auto again = PreviewMovie::create(ninePictures(), root, key, kCaption, app::CancellationToken());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), created.value());
  struct stat after {};
  ASSERT_EQ(::stat(created.value().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(readAll(created.value()), movie);
  EXPECT_EQ(test_support::list_dir(root), std::vector<std::string>{key});
  // The result has three outcomes: a failure, a success without a movie, and a success with its
  // path. Both layers are checked before the path is read.
  const auto found = PreviewMovie::load(root, key);
  ASSERT_TRUE(found.ok() && found.value());
  EXPECT_EQ(*found.value(), created.value());
}

TEST(PreviewMovie, RefusesBadInputBeforeTouchingTheDisk) {
  const std::string key = app::PreviewCache::key("movie");
  // Capitals change the key only if its hex digits include a letter. The assertion below guards
  // against a digest of digits alone, which would make that case a valid key.
  std::string upper = key;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  ASSERT_NE(upper, key);
  struct Case {
    const char* name;
    std::string key;
    std::vector<QImage> pictures;
  };
  // Each case breaks one rule and keeps the rest valid. The sizes sit right beside the limits: 63
  // and 65 characters around 64, ten pictures after nine, 961 pixels after 960. A default QImage
  // is null and has width and height 0.
  const std::vector<Case> cases = {
      {"a key of 63 characters", key.substr(1), {solid(8, 8, 0)}},
      {"a key of 65 characters", key + "a", {solid(8, 8, 0)}},
      {"a key in capitals", upper, {solid(8, 8, 0)}},
      {"no pictures", key, {}},
      {"ten pictures", key, std::vector<QImage>(10, solid(8, 8, 0))},
      {"a side of 0", key, {QImage()}},
      {"a picture 961 high", key, {solid(100, 961, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir scratch;
    const fs::path root = scratch.path() / "preview-movies-v1";
    const auto created = PreviewMovie::create(c.pictures, root, c.key, kCaption, app::CancellationToken());
    ASSERT_FALSE(created.ok());
    ASSERT_TRUE(created.error().writeError());
    EXPECT_EQ(*created.error().writeError(), app::PreviewWriteError::invalidFileName);
    // Validation comes before any folder is made, so even the root must be absent.
    EXPECT_FALSE(fs::exists(root));
    const auto found = PreviewMovie::load(root, c.key);
    // For a lookup, a malformed key or an absent root is an ordinary miss and not an error.
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(found.value());
  }
}

// A stored movie as a write leaves it, with `movie` as its bytes (a lookup never decodes them).
struct Stored {
  std::string key = app::PreviewCache::key("stored");
  std::string movie = std::string(1000, 'm');
  // The digest is computed from `movie` at the time of the call, so set the bytes first and ask
  // for the receipt afterwards.
  PreviewMovie::Receipt receipt() const {
    PreviewMovie::Receipt r;
    r.key = key;
    r.sampleCount = 3;
    r.sha256 = common::sha256_hex(movie);
    return r;
  }
  // The receipt text is passed in separately so that a test can store one that does not match the
  // movie. Existing files are overwritten, but other files in the folder stay.
  void write(const fs::path& root, const std::string& receiptText) const {
    fs::create_directories(root / key);
    std::ofstream(root / key / "preview.mp4", std::ios::binary) << movie;
    std::ofstream(root / key / "movie.json", std::ios::binary) << receiptText;
  }
};

// Changes the first occurrence only. If `from` is absent the text comes back unchanged, so a case
// that expects a rejection would then fail instead of passing unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(PreviewMovie, FindsAStoredMovieOnlyWhenEveryPartChecksOut) {
  const Stored base;
  const std::string good = base.receipt().text();
  std::string upperSha = base.receipt().sha256;
  for (char& c : upperSha) c = static_cast<char>(std::toupper(c));
  struct Case {
    const char* name;
    std::string movie;
    std::string receipt;
    std::function<void(const fs::path&)> after;
    bool found;
  };
  const auto none = [](const fs::path&) {};
  // Moves the real file up beside the key folder and puts a link in its place. The contents still
  // read correctly through the link, so being a link is the only reason left to reject it. The
  // inner lambda copies `name`, since it outlives the call that makes it.
  const auto linked = [](const char* name) {
    return [name](const fs::path& folder) {
      fs::rename(folder / name, folder.parent_path() / name);
      fs::create_symlink(folder.parent_path() / name, folder / name);
    };
  };
  // Each rejected case differs from a valid pair in one respect, and the size limits are tested on
  // both sides. For example, padding the receipt with spaces keeps it valid JSON, so 4,096 bytes
  // pass and 4,097 fail on length alone. Likewise 8,388,608 bytes is exactly 8 x 1,024 x 1,024,
  // the largest movie accepted.
  const std::vector<Case> cases = {
      {"intact", base.movie, good, none, true},
      {"an additional member", base.movie, replaced(good, "{", "{\"extra\":[1],"), none, true},
      {"a movie of 8 MiB", std::string(8'388'608, 'm'), "", none, true},
      {"a movie of 8 MiB and a byte", std::string(8'388'609, 'm'), "", none, false},
      {"an empty movie", "", "", none, false},
      {"a receipt of 4,097 bytes", base.movie, good + std::string(4'097 - good.size(), ' '), none, false},
      {"a receipt of 4,096 bytes", base.movie, good + std::string(4'096 - good.size(), ' '), none, true},
      {"schema 1", base.movie, replaced(good, "\"schemaVersion\":2", "\"schemaVersion\":1"), none, false},
      {"sampleCount 0", base.movie, replaced(good, "\"sampleCount\":3", "\"sampleCount\":0"), none, false},
      {"sampleCount 10", base.movie, replaced(good, "\"sampleCount\":3", "\"sampleCount\":10"), none, false},
      {"an upper-case digest", base.movie, replaced(good, base.receipt().sha256, upperSha), none, false},
      {"another kind", base.movie, replaced(good, "sample_slideshow", "slideshow"), none, false},
      {"another watermark", base.movie, replaced(good, "\"REELKEEP\"", "\"REEL\""), none, false},
      {"another layout", base.movie, replaced(good, "moving_tiled", "tiled"), none, false},
      {"another key", base.movie, replaced(good, base.key, std::string(64, '0')), none, false},
      {"a member missing", base.movie, replaced(good, ",\"watermarkLayout\":\"moving_tiled\"", ""), none, false},
      {"a changed movie", base.movie + "x", good, none, false},
      {"a receipt that is a link", base.movie, good, linked("movie.json"), false},
      {"a movie that is a link", base.movie, good, linked("preview.mp4"), false},
      {"a key folder that is a link", base.movie, good,
       [](const fs::path& folder) {
         // The whole folder moves, so both files behind the link are intact and only the link in
         // place of the key folder can cause the miss.
         fs::rename(folder, folder.parent_path() / "elsewhere");
         fs::create_directory_symlink(folder.parent_path() / "elsewhere", folder);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir scratch;
    Stored stored;
    stored.movie = c.movie;
    // A case without receipt text gets the receipt that matches its own movie. The digest is then
    // right, and the size cases are decided by size alone.
    stored.write(scratch.path(), c.receipt.empty() ? stored.receipt().text() : c.receipt);
    c.after(scratch.path() / stored.key);
    const auto found = PreviewMovie::load(scratch.path(), stored.key);
    // A damaged or foreign movie is a miss and not a failure, which is what lets create() go on
    // and replace it.
    ASSERT_TRUE(found.ok()) << found.error().text();
    EXPECT_EQ(found.value().has_value(), c.found);
  }
}

TEST(PreviewMovie, ReplacesAnInvalidMovieAndKeepsAValidOnePublishedMeanwhile) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "preview-movies-v1";
  const std::vector<QImage> one{solid(64, 64, 0x406080)};
  // A truncated movie under the key is replaced by the next write.
  Stored truncated;
  truncated.write(root, truncated.receipt().text());
  // The receipt still holds the digest of the 1,000 original bytes, so the shortened file no
  // longer matches it.
  std::ofstream(root / truncated.key / "preview.mp4", std::ios::binary | std::ios::trunc) << "short";
  const auto written = PreviewMovie::create(one, root, truncated.key, kCaption, app::CancellationToken());
  ASSERT_TRUE(written.ok()) << written.error().description().toStdString();
  const auto probed = probeVideo(written.value().string());
  ASSERT_TRUE(probed);
  // One picture gives 15 frames, or half a second, which also proves the file is a newly encoded
  // movie.
  EXPECT_EQ(probed->frames, 15);
  EXPECT_NEAR(probed->duration, 0.5, 1e-6);

  // Another write publishes its valid movie between the lookup and the rename: its movie is the
  // answer, whether the exclusive rename sees the name taken or the file system lacks it and the
  // ordinary rename meets a folder that holds files.
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive rename" : "ordinary rename");
    const std::string key = app::PreviewCache::key(exclusive ? "rival 1" : "rival 2");
    Stored rival;
    rival.key = key;
    platform::TestFileSystem fsys;
    fsys.exclusive_rename_supported = exclusive;
    if (exclusive) {
      // An invalid folder is there first; the rival replaces it after the exclusive rename failed.
      Stored broken = rival;
      broken.write(root, "{}");
      // The hook runs after the file system's calls. The marker file movie.json.rival makes the
      // swap happen once: a later exclusive rename finds it and returns, so the rival's folder is
      // not torn down a second time.
      fsys.after_call = [&](std::string_view call, const std::string&) {
        if (call != "rename_exclusive" || fs::exists(root / key / "movie.json.rival")) return;
        fs::remove_all(root / key);
        rival.write(root, rival.receipt().text());
        std::ofstream(root / key / "movie.json.rival") << "";
      };
    } else {
      // No folder with this key exists beforehand, so the rival's files are what the ordinary
      // rename runs into.
      fsys.after_call = [&](std::string_view call, const std::string&) {
        if (call == "rename_exclusive") rival.write(root, rival.receipt().text());
      };
    }
    const auto created = PreviewMovie::create(one, root, key, kCaption, app::CancellationToken(), fsys);
    ASSERT_TRUE(created.ok()) << created.error().description().toStdString();
    EXPECT_EQ(created.value(), root / key / "preview.mp4");
    // The rival's bytes are 1,000 letters and not a real movie, so equality proves that its file
    // was kept and not the one just encoded.
    EXPECT_EQ(readAll(created.value()), rival.movie);
    // The loser of the race must also clear away its own staging folder.
    for (const auto& name : test_support::list_dir(root)) EXPECT_NE(name.rfind(".movie-", 0), 0u) << name;
  }
}

// The movie and its receipt are on permanent storage, and so are their names, before the
// folder gets its key; the key is flushed before the movie is handed out, so no record can name
// a movie a power cut takes back.
TEST(PreviewMovie, APublishedMovieIsOnPermanentStorageFirst) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "preview-movies-v1";
  const std::string key = app::PreviewCache::key("durable");
  platform::TestFileSystem fsys;
  std::vector<std::string> calls;
  fsys.after_call = [&](std::string_view call, const std::string& path) {
    // Creating files and folders is left out of the record; what matters here is the order of
    // flushes, folder syncs and the rename.
    if (call == "create_exclusive" || call == "create_directory") return;
    // Staging folder names vary, so paths are reduced to a role. The search for a slash starts
    // just after the root's own, so only the staging folder itself counts as staging and a path
    // inside it becomes other. Calls reported without a path get no suffix.
    const std::string where = path == root.string() ? " root"
                              : path.starts_with((root / ".movie-").string()) && path.find('/', root.string().size() + 1) == std::string::npos
                                  ? " staging"
                                  : path.empty() ? "" : " other";
    calls.push_back(std::string(call) + where);
  };
  const std::vector<QImage> one{solid(64, 64, 0x406080)};
  const auto created = PreviewMovie::create(one, root, key, kCaption, app::CancellationToken(), fsys);
  ASSERT_TRUE(created.ok()) << created.error().description().toStdString();
  // Two pairs of file flush and folder sync come before the rename, so contents and names are both
  // durable under the staging name. The last sync, of the root, makes the new key itself durable.
  EXPECT_EQ(calls, (std::vector<std::string>{"full_flush", "sync_directory staging", "full_flush", "sync_directory staging",
                                             "rename_exclusive staging", "sync_directory root"}));
}

TEST(PreviewMovie, ACancelledWriteLeavesNothingBehind) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "preview-movies-v1";
  const std::string key = app::PreviewCache::key("cancelled");
  app::CancellationToken before;
  before.cancel();
  auto created = PreviewMovie::create(ninePictures(), root, key, kCaption, before);
  ASSERT_FALSE(created.ok());
  EXPECT_TRUE(created.error().cancelled());
  // A token cancelled beforehand stops the write before the root is created.
  EXPECT_FALSE(fs::exists(root));

  // Cancelled while the frames are made.
  app::CancellationToken during;
  // The root's appearance is the signal that the write has begun. The 20 milliseconds after it
  // move the cancellation into the making of the 135 frames, which must still be going on then.
  std::thread canceller([&] {
    while (!fs::exists(root)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    during.cancel();
  });
  created = PreviewMovie::create(ninePictures(), root, key, kCaption, during);
  // Joined before the assertions, because a fatal one returns at once and destroying a thread that
  // is still joinable ends the program.
  canceller.join();
  ASSERT_FALSE(created.ok());
  EXPECT_TRUE(created.error().cancelled());
  // The root may stay, but it must be empty: neither a staging folder nor the key is left.
  EXPECT_TRUE(test_support::list_dir(root).empty());
}

TEST(PreviewMovie, DrawsThePictureFittedWithTheWatermarkBadgeCaptionAndCounter) {
  // The watermark of time 0 sits on the turned frame's grid; at 10 s it has drifted 50 and 65.
  const auto start = PreviewMovie::watermarkOrigins(0);
  EXPECT_EQ(start[0], QPointF(185 - 4 * 370, -625));  // row -5 (odd, shifted), column -4
  EXPECT_EQ(start[9], QPointF(-4 * 370, -500));       // row -4, column -4
  EXPECT_EQ(start[49], QPointF(0, 0));                // row 0, column 0
  const auto later = PreviewMovie::watermarkOrigins(10);
  EXPECT_NEAR(later[49].x(), 50, 1e-9);
  EXPECT_NEAR(later[49].y(), 65, 1e-9);

  // The picture index counts from 0, so 2 of 9 is drawn as "3 / 9".
  const auto square = PreviewMovie::render(solid(960, 960, 0x30c030), kCaption, 2, 9, 0);
  ASSERT_TRUE(square.ok());
  const QImage& frame = square.value();
  ASSERT_EQ(frame.size(), QSize(960, 540));
  savePicture(frame, QStringLiteral("preview-movie-render"));
  // 540 x 540 at x 210, black on both sides (away from the watermark's letters).
  int bright = 0, green = 0;
  // Samples 300 rows five pixels either side of the picture's left edge at 210. The green has a
  // brightness of 96, so a picture reaching column 205 would count as bright in every row. The
  // loose limits of 60 and 200 leave room for watermark letters crossing the columns.
  for (int y = 100; y < 400; ++y) {
    bright += brightness(frame.pixel(205, y)) > 90;
    green += qGreen(frame.pixel(215, y)) > 150;
  }
  EXPECT_LT(bright, 60);
  EXPECT_GT(green, 200);
  // The badge and the caption bar darken the picture to a quarter; their texts are white.
  const QImage white = PreviewMovie::render(solid(960, 540, 0xffffff), kCaption, 2, 9, 0).value();
  // White at a quarter is 255 / 4, about 64. The first point lies in the caption bar and the
  // second on the badge, both away from the text.
  EXPECT_NEAR(qRed(white.pixel(950, 500)), 64, 3);
  EXPECT_NEAR(qRed(white.pixel(250, 25)), 64, 3);
  // Counts nearly white pixels, with x1 and y1 excluded. The picture itself is white, so the count
  // means text only in areas darkened to about 64.
  const auto whiteIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += brightness(white.pixel(x, y)) > 230;
    return n;
  };
  EXPECT_GT(whiteIn(30, 26, 150, 46), 50);    // "REELKEEP" on the badge
  EXPECT_GT(whiteIn(24, 494, 400, 510), 100);  // the caption
  EXPECT_GT(whiteIn(24, 518, 70, 531), 20);    // "3 / 9"
  EXPECT_EQ(whiteIn(160, 518, 400, 531), 0);   // nothing right of the counter
}

}  // namespace preview_movie_cases
}  // namespace
}  // namespace app_test
