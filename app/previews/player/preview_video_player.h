// Shows one movie player in the interface: its picture fitted inside the view by aspect, with
// inline controls (play/pause, position). The player belongs to the view's user; the view only
// shows it and never starts playback itself. Given another player it pauses the one it showed
// first; given the same one it does nothing; going away it pauses its player and lets it go.
#pragma once

#include <QMediaPlayer>
#include <QPointer>
#include <QWidget>

class QSlider;
class QToolButton;
class QVideoWidget;

namespace app {

class PreviewVideoPlayer : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewVideoPlayer(QMediaPlayer* player, QWidget* parent = nullptr);
  ~PreviewVideoPlayer() override;

  QMediaPlayer* player() const { return player_; }
  void setPlayer(QMediaPlayer* player);

  QVideoWidget* videoWidget() const { return video_; }
  QToolButton* playButton() const { return play_; }
  QSlider* positionSlider() const { return position_; }

 private:
  void detach();
  void showState();

  QPointer<QMediaPlayer> player_;
  QVideoWidget* video_ = nullptr;
  QToolButton* play_ = nullptr;
  QSlider* position_ = nullptr;
  QMetaObject::Connection connections_[4];
};

}  // namespace app
