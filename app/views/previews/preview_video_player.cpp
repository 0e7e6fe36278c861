/*
 * Connects a borrowed movie player to a picture view, a play button and a position slider.
 * setPlayer() lets go of the old player through detach(), hands the new one the picture view,
 * registers a listener and copies its duration and position. From then on the listener moves the
 * controls, while the button and slider call the player directly. The controls work without a
 * player too: they are then disabled.
 */
#include "app/views/previews/preview_video_player.h"

#include <QBoxLayout>
#include <QSlider>
#include <QToolButton>

#include "app/base/core/localization.h"
#include "app/base/design/symbols.h"

namespace app {

PreviewVideoPlayer::PreviewVideoPlayer(MoviePlayback* player, QWidget* parent) : QWidget(parent) {
  play_ = new QToolButton(this);
  play_->setAutoRaise(true);
  play_->setIconSize(QSize(20, 20));
  position_ = new QSlider(Qt::Horizontal, this);
  position_->setRange(0, 0);
  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(6, 2, 6, 2);
  controls->addWidget(play_);
  controls->addWidget(position_, 1);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // The picture view takes this place once a player makes it.
  layout_->addStretch(1);
  layout_->addLayout(controls);
  connect(play_, &QToolButton::clicked, this, [this] {
    if (!player_) return;
    if (player_->state() == MoviePlayback::State::playing)
      player_->pause();
    else
      player_->play();
  });
  // sliderMoved comes from the user's drag and not from setValue(), so position reports from the
  // player do not come back as seeks.
  connect(position_, &QSlider::sliderMoved, this, [this](int at) {
    if (player_) player_->setPosition(at);
  });
  setPlayer(player);
  // With a null player setPlayer() returns at once, as player_ is null already; this call then
  // gives the controls their first state.
  showState();
}

// The listener's callbacks hold this view, so they must be gone before it is. The picture view is
// still alive here, as child widgets are deleted later, in the base destructor.
PreviewVideoPlayer::~PreviewVideoPlayer() { detach(); }

void PreviewVideoPlayer::detach() {
  if (!player_) return;
  // The listener goes first, so the pause below is not reported back to this view.
  player_->stopListening(listener_);
  player_->pause();
  // If the player has meanwhile been given another view, that one is left in place.
  if (player_->view() == video_) player_->setView(nullptr);
  player_ = nullptr;
}

void PreviewVideoPlayer::setPlayer(MoviePlayback* player) {
  if (player == player_) return;
  detach();
  player_ = player;
  if (player_) {
    if (!video_) {
      video_ = player_->makeView(this);
      // Takes out the stretch that held the picture's place. This happens once: later players
      // reuse the same picture view.
      delete layout_->takeAt(0);
      layout_->insertWidget(0, video_, 1);
    }
    player_->setView(video_);
    MoviePlayback::Listener listener;
    listener.stateChanged = [this] { showState(); };
    listener.durationChanged = [this](qint64 duration) { position_->setRange(0, static_cast<int>(duration)); };
    listener.positionChanged = [this](qint64 at) {
      // While the user holds the handle, reports from the player must not pull it away.
      if (!position_->isSliderDown()) position_->setValue(static_cast<int>(at));
    };
    listener_ = player_->listen(std::move(listener));
    position_->setRange(0, static_cast<int>(player_->duration()));
    position_->setValue(static_cast<int>(player_->position()));
  }
  showState();
}

void PreviewVideoPlayer::showState() {
  const bool playing = player_ && player_->state() == MoviePlayback::State::playing;
  play_->setEnabled(player_ != nullptr);
  position_->setEnabled(player_ != nullptr);
  play_->setIcon(reelkeepSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
  play_->setToolTip(playing ? localized("Pauzeren") : localized("Afspelen"));
  play_->setAccessibleName(play_->toolTip());
}

}  // namespace app
