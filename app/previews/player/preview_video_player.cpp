/*
 * Ties a borrowed media player to a video area, a play button and a position slider. User input
 * goes straight to the player, and the controls are updated from the player's signals, so they
 * also follow changes made elsewhere. setPlayer moves the view from one player to another by way
 * of detach, which the destructor uses too.
 */
#include "app/previews/player/preview_video_player.h"

#include <QBoxLayout>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>
#include <QVideoWidget>

#include "app/core/localization.h"
#include "app/design/symbols.h"

namespace app {

PreviewVideoPlayer::PreviewVideoPlayer(QMediaPlayer* player, QWidget* parent) : QWidget(parent) {
  video_ = new QVideoWidget(this);
  video_->setAspectRatioMode(Qt::KeepAspectRatio);
  play_ = new QToolButton(this);
  play_->setAutoRaise(true);
  play_->setIconSize(QSize(20, 20));
  position_ = new QSlider(Qt::Horizontal, this);
  position_->setRange(0, 0);
  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(6, 2, 6, 2);
  controls->addWidget(play_);
  controls->addWidget(position_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(video_, 1);
  layout->addLayout(controls);
  // The icon is not changed here; it follows when the player reports its new state.
  connect(play_, &QToolButton::clicked, this, [this] {
    if (!player_) return;
    if (player_->playbackState() == QMediaPlayer::PlayingState)
      player_->pause();
    else
      player_->play();
  });
  // sliderMoved comes only from the user's dragging, so the setValue calls that follow playback do
  // not seek the player again.
  connect(position_, &QSlider::sliderMoved, this, [this](int at) {
    if (player_) player_->setPosition(at);
  });
  setPlayer(player);
  // Needed for a null player: setPlayer then returns at once, as player_ is null already, and the
  // controls would never get their disabled state.
  showState();
}

PreviewVideoPlayer::~PreviewVideoPlayer() { detach(); }

void PreviewVideoPlayer::detach() {
  // Disconnected first, so that the pause below no longer reaches showState, which matters while
  // the view is being destroyed.
  for (auto& connection : connections_) QObject::disconnect(connection);
  if (!player_) return;
  player_->pause();
  // Clears the output only if it is still this view's; another view may have taken the player over
  // meanwhile.
  if (player_->videoOutput() == video_) player_->setVideoOutput(nullptr);
  player_ = nullptr;
}

void PreviewVideoPlayer::setPlayer(QMediaPlayer* player) {
  if (player == player_) return;
  detach();
  player_ = player;
  if (player_) {
    player_->setVideoOutput(video_);
    connections_[0] = connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { showState(); });
    connections_[1] = connect(player_, &QMediaPlayer::durationChanged, this,
                              [this](qint64 duration) { position_->setRange(0, static_cast<int>(duration)); });
    connections_[2] = connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 at) {
      // While the user holds the handle, playback must not pull it away.
      if (!position_->isSliderDown()) position_->setValue(static_cast<int>(at));
    });
    // The QPointer is already null when destroyed is emitted, so showState disables the controls.
    connections_[3] = connect(player_, &QObject::destroyed, this, [this] { showState(); });
    // The signals report only later changes, so a player that is already loaded or halfway needs
    // its present values copied.
    position_->setRange(0, static_cast<int>(player_->duration()));
    position_->setValue(static_cast<int>(player_->position()));
  }
  showState();
}

void PreviewVideoPlayer::showState() {
  const bool playing = player_ && player_->playbackState() == QMediaPlayer::PlayingState;
  play_->setEnabled(player_ != nullptr);
  position_->setEnabled(player_ != nullptr);
  play_->setIcon(reelkeepSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
  play_->setToolTip(playing ? localized("Pauzeren") : localized("Afspelen"));
  play_->setAccessibleName(play_->toolTip());
}

}  // namespace app
