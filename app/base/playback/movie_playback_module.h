// The movie players of Qt Multimedia, from the module beside the application
// (MacOS/DovrinAppPlayer.so in the installed bundle), loaded the first time a movie is shown. It is
// loaded from the folder of the running executable itself, never through a search path or the
// environment: it runs inside the process the privileged helper admits, which checks it as it
// checks the window module.
#pragma once

#include <filesystem>
#include <memory>

#include "app/base/playback/movie_playback.h"

namespace app {

extern "C" {
using MoviePlaybackFunction = MoviePlayback*();
}
inline constexpr const char* moviePlaybackSymbol = "dovrin_movie_playback";

// A player from the module beside the running executable (/proc/self/exe). The module is loaded
// once; when it cannot be found, loaded or lacks its function, that is said once on standard
// error, naming the file and the loader's reason, and no player is given, now or later.
std::unique_ptr<MoviePlayback> moduleMoviePlayback();

// The same from the module at `module` (tests); not kept.
std::unique_ptr<MoviePlayback> moviePlaybackFrom(const std::filesystem::path& module, std::string* reason);

}  // namespace app
