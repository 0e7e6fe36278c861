// Recordings judged from outside with Debian's ffmpeg: whether every stream decodes without a
// word, and what ffprobe sees of the streams.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace test_support {

// Whether ffmpeg and ffprobe are installed (scripts/setup installs them).
bool ffmpeg_present();

// ffmpeg decodes every stream of every file to the end, in one run (its start-up is most of
// its time): what it printed, or "failed" when it did not exit 0.
std::string decoder_complaints(const std::vector<std::string>& paths);
std::string decoder_complaints(const std::string& path);

// ffprobe's view of a file's streams (codec, frames, rate, channels, timecode) and duration.
struct Streams {
  json::Value doc;
  // The `n`th stream of `type` ("video", "audio", "data"), or null.
  const json::Value* stream(std::string_view type, size_t n = 0) const;
  // Every stream, in file order.
  std::vector<const json::Value*> all() const;
  static std::string text(const json::Value* v, std::string_view key);
  static std::string tag(const json::Value* v, std::string_view key);
  std::string duration() const;
};
Streams probe(const std::string& path);

}  // namespace test_support
