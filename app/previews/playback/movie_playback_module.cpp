#include "app/previews/playback/movie_playback_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "helper-protocol/window_module.h"

namespace app {

namespace fs = std::filesystem;

namespace {

MoviePlaybackFunction* load(const fs::path& module, std::string* reason) {
  // Every symbol bound now, so that a module missing one fails here rather than mid-movie; its
  // own symbols kept to itself. Never closed: its players and Qt's plugins outlive any call.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* loader = ::dlerror();
    *reason = module.string() + " cannot be loaded: " + (loader ? loader : "unknown");
    return nullptr;
  }
  void* symbol = ::dlsym(handle, moviePlaybackSymbol);
  if (!symbol) {
    const char* loader = ::dlerror();
    *reason = module.string() + " has no function " + moviePlaybackSymbol + ": " + (loader ? loader : "unknown");
    return nullptr;
  }
  return reinterpret_cast<MoviePlaybackFunction*>(symbol);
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
    std::error_code error;
    // The kernel's own record of the file this process runs: an absolute path, links resolved.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute()) {
      reason = "/proc/self/exe cannot be read" + (error ? ": " + error.message() : std::string());
    } else {
      make = load(executable.parent_path() / std::string(helper_protocol::playerModuleFileName), &reason);
    }
    if (!make) std::fprintf(stderr, "DovrinApp: movies cannot be played: %s\n", reason.c_str());
  });
  return make ? std::unique_ptr<MoviePlayback>(make()) : nullptr;
}

}  // namespace app
