// The player module as the window interface loads it (movie_playback_module.h): the only symbol
// it exports.
#include "app/base/playback/movie_playback_module.h"
#include "app/base/playback/multimedia_playback.h"

extern "C" __attribute__((visibility("default"))) app::MoviePlayback* dovrin_movie_playback() {
  return app::makeMultimediaPlayback().release();
}
