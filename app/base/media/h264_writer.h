// Writing H.264 MPEG-4 movies through FFmpeg's libraries (libx264 in libavcodec): one video
// track, no sound, frames handed over as 8-bit BGRX pictures (a QImage of Format_RGB32 on this
// platform) and converted to yuv420p, video range, BT.709. The frame size, the frame rate (which
// is also the track's time scale: frame n is presented at n / rate), the key-frame distance, the
// B-frames and the average bit rate are the caller's; every movie the application makes goes
// through this one writer. Synchronous and not thread-safe: one writer, one thread at a time.
//
// The movie file is created new (never over anything) and written through its descriptor. It
// is the writer's until finish() succeeds: a writer destroyed before that removes it, so a
// failed or abandoned movie never stays under its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/result.h"
#include "platform/file_system.h"

namespace app::media {

struct H264Settings {
  int width = 0;   // even, 2 ... 8,192
  int height = 0;  // even, 2 ... 8,192
  int frameRate = 30;            // frames a second, 1 ... 240; the track's time scale
  int keyFrameDistance = 15;     // at most this many frames from one key frame to the next
  int bFrames = 0;               // B-frames between reference frames, 0 ... 16
  std::optional<int64_t> bitRate;  // average bits a second; none: the encoder's quality default
  // Encoder threads, 1 ... 16. Each holds frames of its own: the encoder's memory grows with them.
  int threads = 2;
};

class H264Writer {
 public:
  // Creates `file` (failing with already_exists when anything is there) and starts the movie.
  // Settings out of their ranges fail with invalid_input before the file is created.
  static common::Result<std::unique_ptr<H264Writer>> create(const std::filesystem::path& file,
                                                            const H264Settings& settings,
                                                            platform::FileSystem& fs = platform::linux_file_system());
  ~H264Writer();
  H264Writer(const H264Writer&) = delete;
  H264Writer& operator=(const H264Writer&) = delete;

  // Encodes one frame of width x height BGRX pixels, rows `stride` bytes apart, as the next
  // frame. Fails once finished or after an earlier failure.
  common::Status append(const uint8_t* pixels, int64_t stride);
  // Drains the encoder, writes the movie's index, flushes the file and its folder to permanent
  // storage (through `fs`) and closes it. Call once.
  common::Status finish();
  int64_t frames() const;

  struct State;

 private:
  explicit H264Writer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace app::media
