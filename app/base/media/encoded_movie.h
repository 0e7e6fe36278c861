// What the media module's writers share (internal to app/base/media): a movie file created new and
// written through its own descriptor, one video stream from one encoder of libavcodec, frames
// handed over as 8-bit BGRX pictures and converted by libswscale to the encoder's pixel format,
// video range, tagged BT.709. Frame n is presented at n × rateDenominator / rate, the stream's
// and the track's time scale being the rate's numerator.
//
// finish() flushes the file and its folder to permanent storage before it succeeds, so a movie a
// record names afterwards survives a power cut. The file belongs to the writer until finish() has succeeded: a writer destroyed before that
// (a failed frame, a failed finish, a caller that gave up) removes it, so a partial movie is never
// left under its name. Synchronous and not thread-safe: one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

#include "common/result.h"
#include "platform/file_system.h"

namespace app::media::detail {

struct EncodedMovieSpec {
  const char* muxer = "mp4";      // libavformat's short name: "mp4", "mov"
  const char* encoder = nullptr;  // libavcodec's encoder name: "libx264", "prores_ks"
  AVPixelFormat pixelFormat = AV_PIX_FMT_YUV420P;
  int width = 0;
  int height = 0;
  // rate / rateDenominator frames a second; the time scale is rate itself, each frame lasting
  // rateDenominator ticks (1001 of 24000 for a recording at 24000/1001).
  int rate = 0;
  int rateDenominator = 1;
  int threads = 1;
  // Sets the encoder's own fields (group size, profile, bit rate ...) before it is opened.
  std::function<void(AVCodecContext&)> configure;
  // Private options of the encoder, as name and value.
  std::vector<std::pair<std::string, std::string>> options;
};

class EncodedMovie {
 public:
  // Creates `file` exclusively (already_exists when anything is there) and writes the header.
  // The spec's values are the caller's to check; a failure here removes the file again.
  static common::Result<std::unique_ptr<EncodedMovie>> create(const std::filesystem::path& file,
                                                              const EncodedMovieSpec& spec,
                                                              platform::FileSystem& fs);
  ~EncodedMovie();
  EncodedMovie(const EncodedMovie&) = delete;
  EncodedMovie& operator=(const EncodedMovie&) = delete;

  // One frame of width x height BGRX pixels, rows `stride` bytes apart.
  common::Status append(const uint8_t* pixels, int64_t stride);
  // Drains the encoder, writes the index, flushes the file and closes it, then flushes its
  // folder; once.
  common::Status finish();
  int64_t frames() const;

  struct State;

 private:
  explicit EncodedMovie(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace app::media::detail
