#include "app/base/media/ffmpeg_library.h"

#include <dlfcn.h>

#include <array>
#include <string>

namespace app::media::ffmpeg {
namespace {

struct Loaded {
  Functions functions;
  std::string error;  // empty when every function was found
};

// The sonames of the major versions the headers describe: a library of another major version
// has another layout of the structures the media module reads.
std::array<std::string, 4> sonames() {
  return {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
          "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
          "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
          "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
}

Loaded loadNow() {
  Loaded loaded;
  std::array<void*, 4> handles{};
  const auto names = sonames();
  for (size_t i = 0; i < names.size(); ++i) {
    // Never closed: the functions stay in use for the life of the process.
    handles[i] = ::dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr) {
      const char* why = ::dlerror();
      loaded.error = "FFmpeg's library " + names[i] + " could not be loaded: " + (why != nullptr ? why : "unknown");
      return loaded;
    }
  }
  const auto find = [&](const char* name) -> void* {
    for (void* handle : handles)
      if (void* symbol = ::dlsym(handle, name)) return symbol;
    return nullptr;
  };
#define DOVRIN_FFMPEG_FIND(name)                                                             \
  loaded.functions.name = reinterpret_cast<decltype(&::name)>(find(#name));                  \
  if (loaded.functions.name == nullptr) {                                                    \
    loaded.error = std::string("FFmpeg's libraries have no function ") + #name;             \
    return loaded;                                                                           \
  }
  DOVRIN_FFMPEG_FUNCTIONS(DOVRIN_FFMPEG_FIND)
#undef DOVRIN_FFMPEG_FIND
  loaded.functions.av_log_set_level(AV_LOG_QUIET);
  return loaded;
}

const Loaded& loadedOnce() {
  static const Loaded loaded = loadNow();
  return loaded;
}

}  // namespace

common::Result<const Functions*> load() {
  const Loaded& loaded = loadedOnce();
  if (!loaded.error.empty()) return common::Error(loaded.error, common::ErrorKind::unsupported);
  return &loaded.functions;
}

const Functions& functions() { return loadedOnce().functions; }

}  // namespace app::media::ffmpeg
