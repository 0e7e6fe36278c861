// The watermarked preview player offscreen: its interval and index rule, the system's picture
// files on the FFmpeg-made fixtures and the hostile ones, and its worker over a scripted file
// layer: a file looked at every turn but decoded only when it changed, a removed frame giving
// the placeholder for its turn alone, and a slow answer shown late while newer turns wait as one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

#include "app/base/core/localization.h"
#include "app/views/jobs/watermarked_preview_player.h"
#include "build_paths.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace preview_player_cases {

using std::chrono::milliseconds;
using std::chrono::system_clock;
using Identity = app::PreviewPictureFiles::Identity;

std::string fixture(const std::string& name) {
  return std::string(DOVRIN_APP_TEST_DATA) + "/watermarked_preview/" + name;
}

// Paths count from zero, frame-0.png upward, while the player's counter text counts from one. The
// tests put their pictures under these same names, so both sides must change together.
app::WatermarkedPreviewReport report(size_t frames, int64_t intervalMs, int64_t width = 960, int64_t height = 540) {
  app::WatermarkedPreviewReport r;
  r.previewWidth = width;
  r.previewHeight = height;
  r.playback.frameIntervalMilliseconds = intervalMs;
  for (size_t i = 0; i < frames; ++i) {
    app::WatermarkedPreviewFrame frame;
    frame.path = "/previews/frame-" + std::to_string(i) + ".png";
    r.frames.push_back(frame);
  }
  return r;
}

// The cast cuts the fraction to the clock's own tick, so quarter seconds survive. A negative value
// gives a moment before the epoch, which the index table uses.
system_clock::time_point at(double seconds) {
  return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(std::chrono::duration<double>(seconds)));
}

// Files held in memory: each a picture under an identity, or absent. Counts looks and decodes;
// a closed gate holds every decode until it opens.
class ScriptedFiles : public app::PreviewPictureFiles {
 public:
  // Only the inode varies in the identity, so putting a path again counts as a change just when
  // the inode differs. The same inode with another colour would look unchanged to the player.
  void put(const std::string& path, uint64_t inode, QColor colour) {
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(colour);
    std::lock_guard lock(mutex_);
    files_[path] = {Identity{1, inode, 100, 1}, picture};
  }
  void remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.erase(path);
  }
  void closeGate() {
    std::lock_guard lock(mutex_);
    gateOpen_ = false;
  }
  // The lock is released before the notify, so a woken decode does not run straight into a held
  // mutex.
  void openGate() {
    {
      std::lock_guard lock(mutex_);
      gateOpen_ = true;
    }
    opened_.notify_all();
  }
  // Does not wait at the gate, so a look is counted even while the decode after it is held. An
  // absent path counts as a look too.
  std::optional<Identity> look(const std::string& path) override {
    std::lock_guard lock(mutex_);
    ++looks[path];
    auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    return found->second.first;
  }
  // Waiting gives up the mutex, so the test can still put, remove and count while a decode is
  // held. The count and the lookup come after the gate: a held decode is not yet counted, and it
  // returns what the map holds once the gate opens.
  QImage decode(const std::string& path) override {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return gateOpen_; });
    ++decodes[path];
    auto found = files_.find(path);
    return found == files_.end() ? QImage() : found->second.second;
  }
  // A path nobody looked at reads as 0, because the subscript inserts a zero for it.
  int looksOf(const std::string& path) {
    std::lock_guard lock(mutex_);
    return looks[path];
  }
  int decodesOf(const std::string& path) {
    std::lock_guard lock(mutex_);
    return decodes[path];
  }

 private:
  // Guards every field below. The test's thread and the player's worker both come here, so each
  // access takes it.
  std::mutex mutex_;
  std::condition_variable opened_;
  bool gateOpen_ = true;
  std::map<std::string, std::pair<Identity, QImage>> files_;
  std::map<std::string, int> looks;
  std::map<std::string, int> decodes;
};

// A clock the test moves by hand.
struct ManualClock {
  // Shared, so the function handed to a player keeps reading the value that later calls of set
  // write.
  std::shared_ptr<system_clock::time_point> now = std::make_shared<system_clock::time_point>(at(1'000'000.0));
  app::WatermarkedPreviewPlayer::Clock clock() const {
    return [now = now] { return *now; };
  }
  void set(double seconds) { *now = at(seconds); }
};

TEST(WatermarkedPreviewPlayer, TheIntervalIsAQuarterSecondAtLeast) {
  // Zero, negative and short intervals rise to 0.25 s; from 250 ms on the value is just
  // milliseconds over 1000.
  const std::pair<int64_t, double> cases[] = {{0, 0.25}, {-5, 0.25}, {100, 0.25}, {250, 0.25}, {500, 0.5}, {2000, 2.0}};
  for (const auto& [milliseconds, seconds] : cases)
    EXPECT_DOUBLE_EQ(app::WatermarkedPreviewPlayer::intervalSeconds(milliseconds), seconds) << milliseconds;
}

TEST(WatermarkedPreviewPlayer, TheIndexFollowsTheWallClockSoTwoPlayersAgree) {
  struct Case {
    double seconds;
    double interval;
    size_t count;
    int index;
  };
  // The index is the whole number of intervals since the epoch, modulo the frame count. At 14.5 s
  // every 2 s that is 7, and 7 mod 5 gives 2. Before the epoch it rounds down: -0.1 / 0.25 becomes
  // -1, which wraps to 3 of 4, not to a negative index. A count of zero gives 0 and must not reach
  // the modulo.
  const Case cases[] = {
      {0.0, 0.25, 12, 0},        {0.24, 0.25, 12, 0},   {0.25, 0.25, 12, 1},      {2.99, 0.25, 12, 11},
      {3.0, 0.25, 12, 0},        {10.0, 2.0, 5, 0},     {14.5, 2.0, 5, 2},        {1'765'000'000.3, 0.5, 12, 8},
      {7.0, 0.5, 1, 0},          {-0.1, 0.25, 4, 3},    {123.0, 0.25, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::WatermarkedPreviewPlayer::frameIndex(at(c.seconds), c.interval, c.count), c.index)
        << c.seconds << " s, every " << c.interval << " s, " << c.count << " frames";

  // Two players of one report, made at different moments, show the same picture at the same time.
  ManualClock clock;
  auto files = std::make_shared<ScriptedFiles>();
  for (int i = 0; i < 5; ++i) files->put("/previews/frame-" + std::to_string(i) + ".png", i + 1, QColor(40 * i, 0, 0));
  clock.set(1'000'000.0 + 4.0);  // the third interval of five (2 s each) after a whole cycle
  app::WatermarkedPreviewPlayer first(report(5, 2000), files, clock.clock());
  // Still the same interval: 1000004 / 2 and 1000005.5 / 2 both round down to 500002, and 500002
  // mod 5 is index 2, shown as 3.
  clock.set(1'000'000.0 + 5.5);
  app::WatermarkedPreviewPlayer second(report(5, 2000), files, clock.clock());
  // Only the first player needs a turn at the new time; the second asked for its picture when it
  // was built.
  first.turn();
  ASSERT_TRUE(serveUntil([&] { return !first.area().picture().isNull() && !second.area().picture().isNull(); }));
  ASSERT_TRUE(serveUntil([&] { return first.area().counterText() == second.area().counterText(); }));
  EXPECT_EQ(first.area().counterText(), app::localized("%@ / %@", QStringLiteral("3"), QStringLiteral("5")));
  EXPECT_EQ(first.area().accessibleName(), app::localized("Watermerkpreview beeld %@ van %@", QStringLiteral("3"), QStringLiteral("5")));
}

TEST(WatermarkedPreviewPlayer, TheShapeIsTheReportsAspectAtMost420High) {
  EXPECT_DOUBLE_EQ(app::WatermarkedPreviewPlayer::aspect(960, 540), 960.0 / 540.0);
  // A height of zero divides as if it were 1, so the ratio stays finite.
  EXPECT_DOUBLE_EQ(app::WatermarkedPreviewPlayer::aspect(960, 0), 960.0);
  EXPECT_DOUBLE_EQ(app::WatermarkedPreviewPlayer::aspect(0, 540), 16.0 / 9.0) << "no width: a usable shape";
  app::PreviewPictureArea area(16.0 / 9.0);
  // The picture is square on purpose: the heights below follow the aspect given to the
  // constructor, not the picture. 640 wide at 16:9 gives 360, while 1600 would give 900 and is
  // held at 420.
  area.showPicture(QImage(4, 4, QImage::Format_RGB32), 0, 1);
  EXPECT_EQ(area.heightForWidth(640), 360);
  EXPECT_EQ(area.heightForWidth(1600), 420);
  area.showPlaceholder();
  // 160 wide at 16:9 would be only 90 high, so the lower bound decides.
  EXPECT_EQ(area.heightForWidth(160), 220) << "the placeholder is 220 high at least";
  area.resize(1600, 420);
  // The rectangle starts at the left edge and is as wide as the height allows: 420 x 16 / 9 is
  // 746.67, rounded to 747.
  EXPECT_EQ(area.pictureRect(), QRect(0, 0, 747, 420));
}

TEST(WatermarkedPreviewPlayer, TheSystemFilesDecodeTheRunsPicturesAndRefuseTheRest) {
  const std::shared_ptr<app::PreviewPictureFiles> files = app::systemPreviewPictureFiles();
  const std::optional<Identity> first = files->look(fixture("preview-001.png"));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, int64_t(std::filesystem::file_size(fixture("preview-001.png"))));
  EXPECT_NE(first, files->look(fixture("preview-002.png"))) << "another file, another identity";
  EXPECT_EQ(files->decode(fixture("preview-001.png")).size(), QSize(320, 180));

  // Each of these must come back as a null image, the same answer as for a file that is not there,
  // so a caller has one failure to handle.
  const char* refused[] = {"truncated.png", "text.png", "huge-header.png", "absent.png"};
  for (const char* name : refused) EXPECT_TRUE(files->decode(fixture(name)).isNull()) << name;
  EXPECT_FALSE(files->look(fixture("absent.png")).has_value());
  // The path exists, so existence alone is not enough for an identity.
  EXPECT_FALSE(files->look(std::string(DOVRIN_APP_TEST_DATA) + "/watermarked_preview").has_value()) << "a folder";
}

TEST(WatermarkedPreviewPlayer, EachTurnLooksAtTheFileAndDecodesOnlyAChange) {
  ManualClock clock;
  // 1000000.5 / 0.5 is 2000001, which divides by 3 without remainder. Each further half second
  // moves one frame on.
  clock.set(1'000'000.5);  // frame 0 of 3 at 0.5 s
  auto files = std::make_shared<ScriptedFiles>();
  const std::string frame0 = "/previews/frame-0.png";
  const std::string frame1 = "/previews/frame-1.png";
  files->put(frame0, 1, Qt::red);
  files->put(frame1, 2, Qt::green);
  files->put("/previews/frame-2.png", 3, Qt::blue);
  app::WatermarkedPreviewPlayer player(report(3, 500), files, clock.clock());
  // Building the player has already cost one look and one decode of frame 0; the counts below
  // start from there.
  ASSERT_TRUE(serveUntil([&] { return !player.area().picture().isNull(); }));
  EXPECT_EQ(player.area().picture().pixelColor(0, 0), QColor(Qt::red));

  player.turn();
  // Each turn is waited for before the next is asked, since turns that wait together collapse into
  // one and would give a single look. Once the third look is seen, the second turn's work is over,
  // so a decode it made would be in the count.
  ASSERT_TRUE(serveUntil([&] { return files->looksOf(frame0) >= 2; }));
  player.turn();
  ASSERT_TRUE(serveUntil([&] { return files->looksOf(frame0) >= 3; }));
  EXPECT_EQ(files->decodesOf(frame0), 1) << "unchanged: not decoded again";

  // Replaced under the same path: a new inode, decoded anew on its next turn.
  files->put(frame0, 11, Qt::yellow);
  player.turn();
  ASSERT_TRUE(serveUntil([&] { return player.area().picture().pixelColor(0, 0) == QColor(Qt::yellow); }));
  EXPECT_EQ(files->decodesOf(frame0), 2);

  // A removed frame: the placeholder for its turn; the next frame shows again.
  files->remove(frame1);
  // Interval 2000002, and mod 3 that is frame 1, the one just removed.
  clock.set(1'000'001.0);
  player.turn();
  ASSERT_TRUE(serveUntil([&] { return player.area().placeholderShown(); }));
  EXPECT_TRUE(player.area().counterText().isEmpty());
  // Interval 2000003, so frame 2.
  clock.set(1'000'001.5);
  player.turn();
  ASSERT_TRUE(serveUntil([&] { return !player.area().placeholderShown(); }));
  EXPECT_EQ(player.area().picture().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(player.area().counterText(), app::localized("%@ / %@", QStringLiteral("3"), QStringLiteral("3")));
}

TEST(WatermarkedPreviewPlayer, ALateAnswerShowsWhenItComesAndWaitingTurnsCollapseToTheNewest) {
  ManualClock clock;
  clock.set(1'000'000.0);
  auto files = std::make_shared<ScriptedFiles>();
  for (int i = 0; i < 4; ++i) files->put("/previews/frame-" + std::to_string(i) + ".png", i + 1, QColor(60 * i, 60, 60));
  // Closed before the player exists, because its constructor already asks for a picture.
  files->closeGate();
  app::WatermarkedPreviewPlayer player(report(4, 250), files, clock.clock());  // frame 0 asked, held
  // Makes sure the worker has taken frame 0 and is held in its decode. Without this wait a later
  // turn could replace the first request before it was picked up.
  ASSERT_TRUE(serveUntil([&] { return files->looksOf("/previews/frame-0.png") == 1; }));
  for (int i = 1; i < 4; ++i) {
    // Steps of exactly one interval, so the three turns ask for frames 1, 2 and 3 while the worker
    // is busy.
    clock.set(1'000'000.0 + 0.25 * i);
    player.turn();
  }
  // Delivers anything already queued for this thread, so the empty picture below is not just an
  // answer waiting for the event loop.
  QCoreApplication::processEvents();
  EXPECT_TRUE(player.area().picture().isNull()) << "nothing arrived yet";
  files->openGate();
  // Frame 0 may show first when its held decode ends; the wait is for the newest turn, index 3.
  ASSERT_TRUE(serveUntil([&] { return player.area().counterText() == app::localized("%@ / %@", QStringLiteral("4"), QStringLiteral("4")); }));
  EXPECT_EQ(files->looksOf("/previews/frame-1.png"), 0) << "a turn replaced while it waited is never read";
  EXPECT_EQ(files->looksOf("/previews/frame-2.png"), 0);
}

TEST(WatermarkedPreviewPlayer, WithoutFramesItSaysZeroAndShowsThePlaceholder) {
  auto files = std::make_shared<ScriptedFiles>();
  // No frames, no interval and no height at once, on the player's default clock.
  app::WatermarkedPreviewPlayer player(report(0, 0, 960, 0), files);
  EXPECT_TRUE(player.area().placeholderShown());
  EXPECT_EQ(player.countLabel().text(), app::localized("%@ beelden · zonder audio", QStringLiteral("0")));
  EXPECT_EQ(player.area().accessibleName(), app::localized("Previewbeeld ontbreekt"));
  // A turn with a frame count of zero has nothing to ask for and must leave the placeholder in
  // place.
  player.turn();
  EXPECT_TRUE(player.area().placeholderShown());
}

}  // namespace preview_player_cases
}  // namespace
}  // namespace app_test
