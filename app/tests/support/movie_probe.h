// Movies the application wrote, judged from outside with Debian's ffprobe and ffmpeg: the first
// video stream's facts, the key frames, and single frames pulled back as pictures.
#pragma once

#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace app_test {

struct ProbedVideo {
  std::string codec;       // "h264"
  int width = 0, height = 0;
  std::string timeBase;    // "1/30"
  std::string pixelFormat; // "yuv420p"
  std::string colourRange; // "tv"
  int64_t frames = 0;      // decoded (-count_frames)
  double duration = 0;     // seconds, of the container
  int64_t bitRate = 0;     // of the stream, bits a second
  int streams = 0;         // streams of any kind
  std::vector<int64_t> keyFrames;  // indices of the key-frame packets, in decoding order
};

// ffprobe's view; none when it fails.
std::optional<ProbedVideo> probeVideo(const std::string& path);

// Frame `index` decoded by ffmpeg (select=eq(n,index)) and written as a PNG beside `pngPath`'s
// name, read back as RGB32; a null image on failure.
QImage movieFrame(const std::string& path, int index, const std::string& pngPath);

}  // namespace app_test
