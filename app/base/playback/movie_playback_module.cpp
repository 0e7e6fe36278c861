#include "app/base/playback/movie_playback_module.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "helper-protocol/window_module.h"
#include "platform/loaded_module.h"

namespace app {

namespace fs = std::filesystem;

namespace {

MoviePlaybackFunction* load(const fs::path& module, std::string* reason) {
  // Every function bound at the load, so that a module missing one fails here, where movies are
  // then said to be unplayable, rather than mid-movie. Never closed: its players and Qt's
  // plugins outlive any call.
  const auto function = platform::moduleFunction(module, moviePlaybackSymbol, platform::FunctionBinding::atLoad);
  if (!function) {
    *reason = function.error();
    return nullptr;
  }
  return reinterpret_cast<MoviePlaybackFunction*>(*function);
}

}  // namespace

std::unique_ptr<MoviePlayback> moviePlaybackFrom(const fs::path& module, std::string* reason) {
  std::string ignored;
  MoviePlaybackFunction* make = load(module, reason ? reason : &ignored);
  return make ? std::unique_ptr<MoviePlayback>(make()) : nullptr;
}

std::unique_ptr<MoviePlayback> moduleMoviePlayback() {
  static std::once_flag once;
  static MoviePlaybackFunction* make = nullptr;
  std::call_once(once, [] {
    std::string reason;
    if (const auto executable = platform::runningExecutable())
      make = load(executable->parent_path() / std::string(helper_protocol::playerModuleFileName), &reason);
    else
      reason = executable.error();
    if (!make) std::fprintf(stderr, "DovrinApp: movies cannot be played: %s\n", reason.c_str());
  });
  return make ? std::unique_ptr<MoviePlayback>(make()) : nullptr;
}

}  // namespace app
