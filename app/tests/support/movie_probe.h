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
  std::string frameRate;   // r_frame_rate, "50/1"
  std::string profile;     // "High", "Standard"
  int64_t bFrames = -1;    // has_b_frames
  std::string pixelFormat; // "yuv420p"
  std::string colourRange; // "tv"
  std::string colourSpace; // "bt709"
  int64_t frames = 0;      // decoded (-count_frames)
  double duration = 0;     // seconds, of the container
  int64_t bitRate = 0;     // of the stream, bits a second
  int streams = 0;         // streams of any kind
  int audioStreams = 0;
  std::vector<int64_t> keyFrames;  // indices of the key-frame packets, in decoding order
};

// ffprobe's view; none when it fails.
std::optional<ProbedVideo> probeVideo(const std::string& path);

// What `ffmpeg -v error -i path -f null -` prints while decoding the whole movie (empty for a
// clean decode, "exit N" appended when it fails); none without ffmpeg.
std::optional<std::string> decodeComplaints(const std::string& path);

// Frame `index` decoded by ffmpeg (select=eq(n,index)) and written as a PNG beside `pngPath`'s
// name, read back as RGB32; a null image on failure.
QImage movieFrame(const std::string& path, int index, const std::string& pngPath);

}  // namespace app_test
