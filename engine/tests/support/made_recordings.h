// Recordings made by Debian's ffmpeg for the tests that need a camera's kind of file rather than
// a hand-built one, and the damage a card does to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Two seconds of 640 x 360 H.264 at 60 Mbit/s (noisy pictures, so every picture is a single
// slice of some 500 KB, an IDR picture every 25) with 16-bit stereo PCM between the pictures,
// as a QuickTime file at `path`. Empty when ffmpeg failed.
std::vector<uint8_t> busy_h264_with_pcm(const std::string& path);

// Sound alone, as ffmpeg writes it to `path` (its extension picks the container): `codec`
// "pcm_s16le", "aac" and the like, `seconds` of a tone. Empty when ffmpeg failed.
std::vector<uint8_t> sound_only(const std::string& path, const std::string& codec, unsigned seconds);

// The recording with its index lost: every byte of its top-level moov atom zeroed.
std::vector<uint8_t> index_zeroed(std::vector<uint8_t> recording);

}  // namespace test_support
