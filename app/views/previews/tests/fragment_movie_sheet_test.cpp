// The movie sheet of a fragment: the length line, the lines under the picture, the check before
// anything plays, and closing. The OnDisplay tests keep their screenshots
// (fragment-sheet-repaired.png, fragment-sheet-changed.png).
#include "app/views/previews/fragment_movie_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/base/core/localization.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/theme.h"
#include "app/base/playback/multimedia_playback.h"
#include "common/sha256.h"
#include "support/fragment_builders.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace fragment_movie_sheet_cases {

namespace fs = std::filesystem;
using app::FragmentMovieSheet;
using app::RecoveryFragment;

// Stands in for the movie player: a plain widget; counts what the sheet asked of it.
struct PlayerLog {
  // Counts the players ever made, so a check of 0 proves that none was made, even briefly.
  int made = 0;
  int playing = 0;  // play calls minus pause calls
  // Raised and lowered by the constructor and destructor of the player, so 0 means each one made
  // has been destroyed.
  int alive = 0;
};

// Keeps a reference to the log, which therefore has to outlive each player. The fixture owns the
// log, and the sheets are locals of the tests, so they go first.
class StandInPlayer final : public app::FragmentMoviePlayer {
 public:
  explicit StandInPlayer(PlayerLog& log) : log_(log) {
    ++log_.made;
    ++log_.alive;
    // A plain widget does not paint its own background by default; with this the black of the
    // palette shows where the movie would be.
    view_.setAutoFillBackground(true);
    QPalette palette = view_.palette();
    palette.setColor(QPalette::Window, Qt::black);
    view_.setPalette(palette);
  }
  ~StandInPlayer() override { --log_.alive; }
  QWidget* view() override { return &view_; }
  void play() override { ++log_.playing; }
  void pause() override { --log_.playing; }

 private:
  PlayerLog& log_;
  QWidget view_;
};

// Runs the event loop until the scheduled work is done and at least 20 ms have passed, so that
// results posted to this thread are delivered too. After 10 seconds it gives up without failing;
// the checks that follow then show what did not happen.
void settle() {
  QElapsedTimer clock;
  clock.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while ((!app::task_detail::workSettled() || clock.elapsed() < 20) && clock.elapsed() < 10'000);
}

struct Sheet : ::testing::Test {
  // Declared before the folder, which is built from its path; members are initialised in this
  // order and destroyed in reverse.
  test_support::ScratchDir scratch;
  FragmentFolder folder{scratch.path()};
  PlayerLog log;

  // Makes a sheet whose players report to this fixture's log. The factory ignores the path it is
  // given, so no movie file is decoded in these tests.
  std::unique_ptr<FragmentMovieSheet> sheet(const RecoveryFragment& fragment) {
    auto players = [this](const fs::path&) -> std::unique_ptr<app::FragmentMoviePlayer> {
      return std::make_unique<StandInPlayer>(log);
    };
    return std::make_unique<FragmentMovieSheet>(fragment, folder.root(), app::systemScheduler(), nullptr, players);
  }
  static QString textOf(QWidget& sheet, const char* name) {
    auto* label = sheet.findChild<QLabel*>(name);
    // A label that does not exist gives an empty string, so comparing with an expected line fails
    // without a crash.
    return label ? label->text() : QString();
  }
};

// The length is frames * denominator / numerator seconds, rounded to hundredths: 1001 * 1001 /
// 30000 gives 33.40. The case 3 / 200 is exactly 0.015 and must round up to 0.02; as a double it
// lies just below 0.015 and could print as 0.01. The case of 100 million frames covers large
// counts.
TEST(FragmentMovieSheetLength, IsWorkedOutExactly) {
  const struct {
    int64_t frames, numerator, denominator;
    const char* text;
  } cases[] = {{50, 25, 1, "2.00 s"}, {1001, 30000, 1001, "33.40 s"}, {2, 240, 1, "0.01 s"},
               {100'000'000, 1, 1, "100000000.00 s"}, {3, 200, 1, "0.02 s"}};
  for (const auto& c : cases) {
    RecoveryFragment f = validFragment("g1-f0-1", c.frames, c.numerator, c.denominator);
    EXPECT_EQ(FragmentMovieSheet::lengthText(f), QString::fromLatin1(c.text)) << c.frames << "/" << c.numerator;
  }
}

TEST_F(Sheet, PlaysOnlyACheckedPreviewAndDropsThePlayerOnClosing) {
  const RecoveryFragment fragment = folder.add(1, 50, 25, 1);
  auto shown = sheet(fragment);
  EXPECT_NE(shown->findChild<QWidget*>("fragment-movie-busy"), nullptr) << "busy while the check runs";
  // Read before the event loop has run: a player must not exist while the check is still open.
  EXPECT_EQ(log.made, 0);
  settle();
  ASSERT_EQ(log.made, 1);
  // The count is plays minus pauses, so 1 also rules out a second play call.
  EXPECT_EQ(log.playing, 1) << "plays at once";
  EXPECT_EQ(textOf(*shown, "fragment-movie-length"),
            app::localized("Preview met watermerk · %@ · de preview speelt zonder geluid", QStringLiteral("2.00 s")));
  EXPECT_EQ(shown->findChild<QLabel*>("fragment-movie-repair"), nullptr);
  shown->show();
  shown->findChild<QPushButton*>("fragment-movie-close")->click();
  // The one play call has been matched by one pause, and the player is destroyed on closing
  // although the test still holds the sheet.
  EXPECT_EQ(log.playing, 0);
  EXPECT_EQ(log.alive, 0);

  // Closed while the check runs: nothing is made, nothing plays.
  auto closedEarly = sheet(fragment);
  closedEarly->show();
  closedEarly->close();
  settle();
  // Still the one player of the first sheet. A check that ends after closing must not make
  // another.
  EXPECT_EQ(log.made, 1);
  EXPECT_EQ(closedEarly->player(), nullptr);
}

TEST_F(Sheet, AChangedPreviewShowsTheCheckErrorAndNeverPlays) {
  const RecoveryFragment fragment = folder.add(1, 1001, 30000, 1001);
  // The fragment was described before the file is overwritten, so it no longer matches what lies
  // on disk and the check has to fail.
  folder.write(fragment.previewFile, "preview of g1-f0-1000, one byte off");
  auto shown = sheet(fragment);
  settle();
  EXPECT_EQ(log.made, 0);
  auto* error = shown->findChild<QLabel*>("fragment-movie-error");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text(), app::localized("Een preview ontbreekt of is veranderd. Je scan blijft bewaard."));
  // The error takes a box of its own, 800 by 200, in place of the movie's 800 by 450.
  EXPECT_EQ(error->size(), QSize(800, 200));
}

// The sheet's players come from the model's playback: where none can be had (its module missing),
// a checked preview says so in place of the movie.
TEST_F(Sheet, ACheckedPreviewWithoutAPlayerSaysItCannotBePlayed) {
  const RecoveryFragment fragment = folder.add(1, 50, 25, 1);
  auto none = std::make_unique<FragmentMovieSheet>(
      fragment, folder.root(), app::systemScheduler(), nullptr,
      FragmentMovieSheet::playersOf([] { return std::unique_ptr<app::MoviePlayback>(); }));
  settle();
  EXPECT_EQ(none->player(), nullptr);
  auto* error = none->findChild<QLabel*>("fragment-movie-error");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text(), app::localized("Deze preview kan hier niet worden afgespeeld."));

  // The same fragment with the multimedia playback does get a player, which shows that the message
  // above came from the source of players and not from the preview.
  auto played = std::make_unique<FragmentMovieSheet>(fragment, folder.root(), app::systemScheduler(), nullptr,
                                                     FragmentMovieSheet::playersOf(app::makeMultimediaPlayback));
  settle();
  ASSERT_NE(played->player(), nullptr);
  EXPECT_EQ(played->findChild<QLabel*>("fragment-movie-error"), nullptr);
  EXPECT_EQ(played->player()->view()->size(), QSize(800, 450));
}

// A suite name of its own, so that the tests that need a display can be selected or left out by a
// filter.
class OnDisplayFragmentSheet : public Sheet {};

TEST_F(OnDisplayFragmentSheet, ARepairedFragmentAndAChangedPreview) {
  // Stops at once on another platform plugin, where the screenshots would not come from an X11
  // display.
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  RecoveryFragment repaired = folder.add(1, 1001, 30000, 1001);
  repaired.title = "Opname 1 · deel 2";
  // These three fields are what bring up the repair line; the plain fragment in the first
  // display-free test has no such label.
  repaired.repairedFrames = 12;
  repaired.rebuiltPercent = 3;
  repaired.damagedFrames = 1;
  auto first = sheet(repaired);
  first->show();
  settle();
  // Asserted before anything is looked up, because the lines under the picture are read from a
  // sheet that got past its check.
  ASSERT_NE(first->player(), nullptr);
  auto* repair = first->findChild<QLabel*>("fragment-movie-repair");
  ASSERT_NE(repair, nullptr);
  EXPECT_EQ(repair->palette().color(QPalette::WindowText), app::ReelkeepTheme::warning().resolve());
  EXPECT_TRUE(textOf(*first, "fragment-movie-length").contains(QStringLiteral("33.40 s")));
  // Three lines under the picture, the repair the last.
  const int lengthY = first->findChild<QLabel*>("fragment-movie-length")->geometry().top();
  const int timingY = first->findChild<QLabel*>("fragment-movie-timing")->geometry().top();
  EXPECT_LT(lengthY, timingY);
  EXPECT_LT(timingY, repair->geometry().top());
  EXPECT_FALSE(saveScreenshot(*first, QStringLiteral("fragment-sheet-repaired")).empty());
  first->close();

  RecoveryFragment changed = folder.add(2, 50, 25, 1);
  changed.title = "Opname 2 · deel 1";
  // Written after add() and before the sheet is made, so the check meets the changed contents.
  folder.write(changed.previewFile, "preview of g2-f0-49 changed");
  auto second = sheet(changed);
  second->show();
  settle();
  EXPECT_EQ(second->player(), nullptr);
  EXPECT_TRUE(second->error().has_value());
  EXPECT_FALSE(saveScreenshot(*second, QStringLiteral("fragment-sheet-changed")).empty());
}

}  // namespace fragment_movie_sheet_cases
}  // namespace
}  // namespace app_test
