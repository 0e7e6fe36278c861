// Shows one movie player in the interface: its picture fitted inside the view by aspect, with
// inline controls (play/pause, position). The player belongs to the view's user; the view only
// shows it and never starts playback itself. Given another player it pauses the one it showed
// first; given the same one it does nothing; going away it pauses its player and lets it go. A
// player's owner gives the view another player (or none) before dropping the one it shows.
#pragma once

#include <QWidget>

#include "app/base/playback/movie_playback.h"

class QSlider;
class QToolButton;
class QVBoxLayout;

namespace app {

class PreviewVideoPlayer : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewVideoPlayer(MoviePlayback* player, QWidget* parent = nullptr);
  ~PreviewVideoPlayer() override;

  MoviePlayback* player() const { return player_; }
  void setPlayer(MoviePlayback* player);

  // The picture view, made by the first player given (none before).
  QWidget* videoWidget() const { return video_; }
  QToolButton* playButton() const { return play_; }
  QSlider* positionSlider() const { return position_; }

 private:
  void detach();
  void showState();

  MoviePlayback* player_ = nullptr;
  int listener_ = 0;
  QVBoxLayout* layout_ = nullptr;
  QWidget* video_ = nullptr;
  QToolButton* play_ = nullptr;
  QSlider* position_ = nullptr;
};

}  // namespace app
