/*
 * Runs the preview video view against real Qt Multimedia players. One test follows the video
 * output and the play state as players are swapped and the view is destroyed; the other puts the
 * view on a display and checks its slider and the pixels on screen. Both first write a small movie
 * to a scratch directory, declared before the players so that it goes after them. Playback moves
 * on through the event loop, so states, positions and pixels are waited for with a time limit.
 */
#include "app/views/previews/preview_video_player.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QColor>
#include <QMediaPlayer>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/base/playback/multimedia_playback.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/previews/preview_movie.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace preview_video_player_cases {

namespace fs = std::filesystem;

// A preview movie of three pictures (1.5 s) in `scratch`.
QUrl previewMovie(const test_support::ScratchDir& scratch) {
  std::vector<QImage> pictures;
  // The alpha byte is 0 here, which Format_RGB32 ignores.
  for (QRgb colour : {0xc03030u, 0x30c030u, 0x3030c0u}) {
    QImage picture(480, 270, QImage::Format_RGB32);
    picture.fill(colour);
    pictures.push_back(picture);
  }
  const auto movie = app::PreviewMovie::create(pictures, scratch.path() / "movies", app::PreviewCache::key("player"),
                                               QStringLiteral("STEEKPROEVEN · GEEN DOORLOPENDE VIDEO"),
                                               app::CancellationToken());
  // A failed creation is recorded without ending the test; the caller then gets an empty URL.
  EXPECT_TRUE(movie.ok());
  return movie.ok() ? QUrl::fromLocalFile(QString::fromStdString(movie.value().string())) : QUrl();
}

// Runs from 0 for greys to 255: 0xc03030 has 192 as its highest and 48 as its lowest channel, so
// (192 - 48) / 192 * 255 gives 191.
int qSaturation(QRgb pixel) { return QColor(pixel).hsvSaturation(); }

bool startedPlaying(app::MoviePlayback& player) {
  player.play();
  // qWaitFor keeps the event loop running while it polls, and gives false if 5 s pass without the
  // playing state.
  return QTest::qWaitFor([&] { return player.state() == app::MoviePlayback::State::playing; }, 5000);
}

TEST(PreviewVideoPlayer, PausesWhatItStopsShowingAndNeverStartsPlayback) {
  test_support::ScratchDir scratch;
  const QUrl movie = previewMovie(scratch);
  const std::unique_ptr<app::MoviePlayback> first = app::makeMultimediaPlayback();
  const std::unique_ptr<app::MoviePlayback> second = app::makeMultimediaPlayback();
  first->setSource(movie);
  second->setSource(movie);
  // Held by pointer so that the test can destroy the view while both players still exist.
  auto view = std::make_unique<app::PreviewVideoPlayer>(first.get());
  ASSERT_NE(view->videoWidget(), nullptr);
  EXPECT_EQ(app::multimediaPlayerOf(*first)->videoOutput(), view->videoWidget());
  EXPECT_EQ(first->state(), app::MoviePlayback::State::stopped);
  ASSERT_TRUE(startedPlaying(*first)) << "Qt Multimedia's FFmpeg backend did not play the movie";

  view->setPlayer(first.get());
  EXPECT_EQ(first->state(), app::MoviePlayback::State::playing) << "the same player is left alone";
  QWidget* const picture = view->videoWidget();
  // The swap has to pause the first player and take its output away, yet leave the second one
  // stopped.
  view->setPlayer(second.get());
  EXPECT_EQ(view->videoWidget(), picture) << "one picture view for every player";
  EXPECT_EQ(first->state(), app::MoviePlayback::State::paused);
  EXPECT_EQ(app::multimediaPlayerOf(*first)->videoOutput(), nullptr);
  EXPECT_EQ(app::multimediaPlayerOf(*second)->videoOutput(), view->videoWidget());
  EXPECT_EQ(second->state(), app::MoviePlayback::State::stopped);

  ASSERT_TRUE(startedPlaying(*second));
  view.reset();
  EXPECT_EQ(second->state(), app::MoviePlayback::State::paused);
  EXPECT_EQ(app::multimediaPlayerOf(*second)->videoOutput(), nullptr);
}

TEST(OnDisplayPreviewVideoPlayer, ShowsThePlayingMovieWithItsPositionAdvancing) {
  test_support::ScratchDir scratch;
  const QUrl movie = previewMovie(scratch);
  const std::unique_ptr<app::MoviePlayback> playback = app::makeMultimediaPlayback();
  app::MoviePlayback& player = *playback;
  player.setSource(movie);
  app::PreviewVideoPlayer view(&player);
  view.resize(640, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(startedPlaying(player));
  // Waits until 400 of the movie's 1500 ms have played, so the slider has had time to leave 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.position() >= 400; }, 5000));
  const int shown = view.positionSlider()->value();
  EXPECT_GT(shown, 0);
  // The movie lasts 1.5 s and may have ended, its player stopped and back at the start, by the
  // time the picture check below is done on a loaded machine: the advance is judged by every
  // value the slider took from here on.
  int furthest = shown;
  QObject::connect(view.positionSlider(), &QSlider::valueChanged, &view,
                   [&furthest](int value) { furthest = std::max(furthest, value); });
  EXPECT_EQ(view.positionSlider()->maximum(), 1500);
  // The picture is drawn by the video output's own window: taken from the screen, until it shows
  // (on a loaded machine the first picture may be painted well after the clock started).
  QImage screen;
  int coloured = 0;
  const auto pictureShown = [&] {
    screen = view.screen()->grabWindow(view.winId()).toImage();
    // qWaitFor calls this repeatedly, so each grab counts from zero.
    coloured = 0;
    // 32 rows of 60 points make 1920 samples, kept off the view's edges and its lowest 60 pixels;
    // more than 100 must be coloured.
    for (int y = 20; y < 340; y += 10)
      for (int x = 20; x < 620; x += 10) coloured += qSaturation(screen.pixel(x, y)) > 100;
    return coloured > 100;
  };
  EXPECT_TRUE(QTest::qWaitFor(pictureShown, 5000)) << "the movie's picture is on the screen (" << coloured << " coloured points)";
  // Saved even when the check above failed, since EXPECT lets the test go on.
  savePicture(screen, QStringLiteral("preview-video-player"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return furthest > shown; }, 3000)) << "the slider stayed at " << shown;
}

}  // namespace preview_video_player_cases
}  // namespace
}  // namespace app_test
