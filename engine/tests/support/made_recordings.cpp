/*
 * Runs ffmpeg to write a file and returns its bytes; separately, damages such bytes by walking the
 * top-level atoms from the front and blanking moov. The damage is done in memory, so the file on
 * disk keeps its index.
 */
#include "support/made_recordings.h"

#include <algorithm>

#include "support/external_tool.h"
#include "support/scratch_dir.h"

namespace test_support {
namespace {

std::vector<uint8_t> made(const std::vector<std::string>& argv, const std::string& path) {
  if (!run_tool(argv)) return {};
  const std::string bytes = read_file(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Returns 64 bits so that index_zeroed can shift an upper half by 32; the caller makes sure four
// bytes remain.
uint64_t be32(const std::vector<uint8_t>& b, uint64_t at) {
  return uint64_t{b[at]} << 24 | uint64_t{b[at + 1]} << 16 | uint64_t{b[at + 2]} << 8 | b[at + 3];
}

}  // namespace

// One encoder thread: x264's threaded rate control makes a different clip on every run, and the
// tests that read this clip must read the same bytes each time.
std::vector<uint8_t> busy_h264_with_pcm(const std::string& path) {
  return made({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
               "testsrc2=size=640x360:rate=25,noise=alls=60:allf=t", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v", "libx264", "-threads", "1", "-preset", "ultrafast", "-g", "25", "-b:v",
               "60M", "-maxrate", "60M", "-bufsize", "60M", "-pix_fmt", "yuv420p", "-ac", "2", "-c:a", "pcm_s16le",
               path},
              path);
}

std::vector<uint8_t> sound_only(const std::string& path, const std::string& codec, unsigned seconds) {
  return made({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=48000", "-t", std::to_string(seconds), "-ac", "2", "-c:a", codec, path},
              path);
}

std::vector<uint8_t> index_zeroed(std::vector<uint8_t> b) {
  for (uint64_t at = 0; at + 8 <= b.size();) {
    uint64_t size = be32(b, at);
    // A 32-bit size of 1 means the real size follows the type as 64 bits, as in an mdat past 4 GB.
    if (size == 1 && at + 16 <= b.size()) size = be32(b, at + 8) << 32 | be32(b, at + 12);
    // Sizes count the header, so one below 8 cannot be stepped over, and one past the end would
    // overrun the buffer. Either ends the walk with the bytes unchanged.
    if (size < 8 || size > b.size() - at) break;
    if (std::equal(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                   "moov")) {
      std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), size, 0);
      break;
    }
    at += size;
  }
  return b;
}

}  // namespace test_support
