// The movie player of Qt Multimedia behind MoviePlayback. Linked into the player module
// (MacOS/DovrinAppPlayer.so) and into test programs, never into the window module.
#pragma once

#include <memory>

#include "app/base/playback/movie_playback.h"

class QMediaPlayer;

namespace app {

std::unique_ptr<MoviePlayback> makeMultimediaPlayback();

// The Qt Multimedia player inside a playback made above (tests look at it).
QMediaPlayer* multimediaPlayerOf(MoviePlayback& playback);

}  // namespace app
