/*
 * Puts a QMediaPlayer behind the MoviePlayback interface. Commands and questions go straight to
 * the player, while its signals reach the lambdas connected in the constructor, which turn them
 * into the interface's terms and pass them to tell(). That method calls the listeners in the order
 * they were added. Since a listener may destroy the playback from inside such a call, tell() and
 * the destructor share an alive flag, and the player outlives its wrapper for a while.
 */
#include "app/base/playback/multimedia_playback.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace app {

namespace {

class MultimediaPlayback final : public MoviePlayback {
 public:
  MultimediaPlayback() : player_(new QMediaPlayer) {
    QObject::connect(player_, &QMediaPlayer::playbackStateChanged, player_, [this] {
      tell([](const Listener& listener) {
        if (listener.stateChanged) listener.stateChanged();
      });
    });
    QObject::connect(player_, &QMediaPlayer::durationChanged, player_, [this](qint64 duration) {
      tell([duration](const Listener& listener) {
        if (listener.durationChanged) listener.durationChanged(duration);
      });
    });
    QObject::connect(player_, &QMediaPlayer::positionChanged, player_, [this](qint64 at) {
      tell([at](const Listener& listener) {
        if (listener.positionChanged) listener.positionChanged(at);
      });
    });
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, player_, [this](QMediaPlayer::MediaStatus status) {
      // A status not named below counts as loading, so a movie going from LoadedMedia to
      // BufferingMedia is heard as loaded, then as loading.
      Media media = Media::loading;
      if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) media = Media::loaded;
      if (status == QMediaPlayer::EndOfMedia) media = Media::ended;
      if (status == QMediaPlayer::InvalidMedia) media = Media::failed;
      tell([media](const Listener& listener) {
        if (listener.mediaChanged) listener.mediaChanged(media);
      });
    });
    QObject::connect(player_, &QMediaPlayer::errorOccurred, player_, [this](QMediaPlayer::Error error) {
      if (error == QMediaPlayer::NoError) return;
      tell([](const Listener& listener) {
        if (listener.mediaChanged) listener.mediaChanged(Media::failed);
      });
    });
  }

  // A listener may drop this playback from inside one of the player's notices: the player
  // itself goes once that notice has returned.
  ~MultimediaPlayback() override {
    *alive_ = false;
    // Must come first: the lambdas hold `this`, the calls below can make the player signal again,
    // and the player lives on until the event loop deletes it.
    QObject::disconnect(player_, nullptr, player_, nullptr);
    listeners_.clear();
    player_->pause();
    player_->setVideoOutput(nullptr);
    player_->deleteLater();
  }

  QWidget* makeView(QWidget* parent) const override {
    auto* view = new QVideoWidget(parent);
    view->setAspectRatioMode(Qt::KeepAspectRatio);
    return view;
  }
  void setView(QWidget* view) override {
    // A QPointer, so once the view's parent has deleted it, view() gives null instead of a
    // dangling pointer.
    view_ = view;
    player_->setVideoOutput(view);
  }
  QWidget* view() const override { return view_.data(); }

  void setSource(const QUrl& movie) override { player_->setSource(movie); }
  void play() override { player_->play(); }
  void pause() override { player_->pause(); }
  void setPosition(qint64 milliseconds) override { player_->setPosition(milliseconds); }
  State state() const override {
    switch (player_->playbackState()) {
      case QMediaPlayer::PlayingState: return State::playing;
      case QMediaPlayer::PausedState: return State::paused;
      case QMediaPlayer::StoppedState: break;
    }
    return State::stopped;
  }
  qint64 duration() const override { return player_->duration(); }
  qint64 position() const override { return player_->position(); }

  int listen(Listener listener) override {
    // Numbers start at 1 and go up without reuse, so stopping with an old number finds nothing and
    // cannot remove a later listener.
    listeners_.emplace(++lastListener_, std::move(listener));
    return lastListener_;
  }
  void stopListening(int listener) override { listeners_.erase(listener); }

  QMediaPlayer* player() const { return player_; }

 private:
  // Each listener heard at most once a notice, on a copy: one may stop listening, or drop the
  // playback, meanwhile.
  template <typename Call>
  void tell(Call call) {
    // This copy keeps the flag readable after the playback is gone. With listeners 1, 2 and 3, if
    // 1 removes 2, then 3 is still called; if 1 destroys the playback, the next turn sees false
    // and returns before touching listeners_. A listener added meanwhile waits for the next
    // notice.
    const std::shared_ptr<bool> alive = alive_;
    std::vector<int> numbers;
    for (const auto& [number, listener] : listeners_) numbers.push_back(number);
    for (int number : numbers) {
      if (!*alive) return;
      const auto found = listeners_.find(number);
      if (found == listeners_.end()) continue;
      // Without the copy, a listener that removes itself would destroy the function it is running
      // in.
      const Listener listener = found->second;
      call(listener);
    }
  }

  QMediaPlayer* player_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QPointer<QWidget> view_;
  std::map<int, Listener> listeners_;
  int lastListener_ = 0;
};

}  // namespace

std::unique_ptr<MoviePlayback> makeMultimediaPlayback() { return std::make_unique<MultimediaPlayback>(); }

// Null for a playback of another kind. The player still belongs to the playback, so the caller
// must not delete it.
QMediaPlayer* multimediaPlayerOf(MoviePlayback& playback) {
  auto* multimedia = dynamic_cast<MultimediaPlayback*>(&playback);
  return multimedia ? multimedia->player() : nullptr;
}

}  // namespace app
