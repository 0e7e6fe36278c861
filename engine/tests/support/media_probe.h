// Recordings judged from outside with Debian's ffmpeg: whether every stream decodes without a
// word, and what ffprobe sees of the streams.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"

namespace test_support {

// Whether ffmpeg and ffprobe are installed (scripts/setup installs them).
bool ffmpeg_present();

// ffmpeg decodes every stream of every file to the end, in one run (its start-up is most of
// its time): what it printed, or "failed" when it did not exit 0.
std::string decoder_complaints(const std::vector<std::string>& paths);
std::string decoder_complaints(const std::string& path);

// The lines of `text` that are not empty.
std::vector<std::string> lines_of(const std::string& text);
// Every packet of `stream` ("v:0", "a:0") of `path`: its `key` field ("pos" or "pts"; -1 for
// "N/A") and the SHA-256 of its data, as ffprobe prints it.
std::vector<std::pair<int64_t, std::string>> packet_hashes(const std::string& path, const std::string& key,
                                                           const std::string& stream = "v:0");
// The pictures ffprobe decodes of `stream` (-count_frames); 0 when it fails.
uint64_t frames_read(const std::string& path, const std::string& stream);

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
