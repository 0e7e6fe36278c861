// Writing ProRes 422 QuickTime movies through FFmpeg's libraries (the prores_ks encoder of
// libavcodec, profile standard, yuv422p10le): one video track, no sound, the track's time scale
// equal to the frame rate's numerator (frame n presented at n / rate), frames handed over as 8-bit BGRX
// pictures (a QImage of Format_RGB32 on this platform) converted to video range, BT.709.
//
// The movie file is created new (never over anything) and written through its descriptor; it is
// the writer's until finish() succeeds: a writer destroyed before that removes it. Synchronous
// and not thread-safe: one writer, one thread at a time (a writer may pass between threads when
// the hand-over orders them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/result.h"
#include "platform/file_system.h"

namespace app::media {

struct ProResSettings {
  int width = 0;   // 1 ... 16,384
  int height = 0;  // 1 ... 16,384
  // frameRate / frameRateDenominator frames a second, 1 ... 240; frameRate is the track's time
  // scale (24000 with 1001 for a recording at 23.976 frames a second).
  int frameRate = 25;
  int frameRateDenominator = 1;  // 1 ... 100,000
  // Encoder threads (slices are encoded in parallel), 0 for one per processor, at most 64.
  int threads = 0;
};

class ProResWriter {
 public:
  // Creates `file` (failing with already_exists when anything is there) and starts the movie.
  // Settings out of their ranges fail with invalid_input before the file is created.
  static common::Result<std::unique_ptr<ProResWriter>> create(const std::filesystem::path& file,
                                                              const ProResSettings& settings,
                                                              platform::FileSystem& fs = platform::linux_file_system());
  ~ProResWriter();
  ProResWriter(const ProResWriter&) = delete;
  ProResWriter& operator=(const ProResWriter&) = delete;

  // Encodes one frame of width x height BGRX pixels, rows `stride` bytes apart, as the next
  // frame. Fails once finished or after an earlier failure.
  common::Status append(const uint8_t* pixels, int64_t stride);
  // Drains the encoder, writes the movie's index, flushes the file and its folder to permanent
  // storage (through `fs`) and closes it. Call once.
  common::Status finish();
  int64_t frames() const;

  struct State;

 private:
  explicit ProResWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace app::media
