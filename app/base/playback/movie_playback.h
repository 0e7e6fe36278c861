// One preview movie being played, behind an interface of our own. Qt Multimedia brings two dozen
// libraries with it (an audio server's client, a network stack, codecs) whose loading and binding
// cost the window's first paint several milliseconds; behind this interface it is loaded only when
// the first movie is shown, from a module of its own (movie_playback_module.h). The interface
// needs Qt Core alone, so the libraries that use it never link Qt Multimedia.
//
// The module's code and ours share no static state: the module links Qt and nothing of ours, and
// every text and symbol shown around a movie is ours. GUI thread only.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QUrl;
class QWidget;

namespace app {

class MoviePlayback {
 public:
  enum class State { stopped, playing, paused };
  enum class Media { loading, loaded, ended, failed };

  // What a listener hears; any member may be empty. Called on the GUI thread, from inside the
  // player's own notices: a listener may drop the player (its deletion is deferred).
  struct Listener {
    std::function<void()> stateChanged;
    std::function<void(qint64 milliseconds)> durationChanged;
    std::function<void(qint64 milliseconds)> positionChanged;
    std::function<void(Media media)> mediaChanged;
  };

  virtual ~MoviePlayback() = default;

  // A new picture view for players of this kind, owned by `parent` (none: the caller's). Its
  // pictures keep their aspect inside it.
  virtual QWidget* makeView(QWidget* parent) const = 0;
  // Shows this player's pictures in `view` (made by makeView), or in none.
  virtual void setView(QWidget* view) = 0;
  virtual QWidget* view() const = 0;

  // Movies play without sound: no audio output is ever attached.
  virtual void setSource(const QUrl& movie) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void setPosition(qint64 milliseconds) = 0;
  virtual State state() const = 0;
  virtual qint64 duration() const = 0;
  virtual qint64 position() const = 0;

  // Returns a number that stopListening takes.
  virtual int listen(Listener listener) = 0;
  virtual void stopListening(int listener) = 0;
};

// Makes players; gives none where no player can be had (the module missing, for one).
using MoviePlaybackSource = std::function<std::unique_ptr<MoviePlayback>()>;

}  // namespace app
