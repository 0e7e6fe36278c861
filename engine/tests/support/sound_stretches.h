// Sound packs for the tests of the sound found between frames: the committed three seconds of
// real 24-bit stereo sound at 48 kHz (FFmpeg's 440 Hz sine, little-endian), the same in the
// other byte order, buffers laid with zero padding as a camera lays them on a card, and a pack
// of stretches with its manifest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/synthesis/braw_sound.h"

namespace test_support {

inline constexpr uint64_t kSoundRate = 48'000;
inline constexpr uint64_t kSoundMomentBytes = 6;
inline constexpr uint64_t kSoundSecondBytes = kSoundRate * kSoundMomentBytes;  // 288,000

// The committed file under engine/tests/data, and FFmpeg's command line that writes it to
// standard output.
inline constexpr const char* kSineFixture = "synthesis/sine_440hz_s24le_stereo_48k_3s.raw.gz";
std::vector<std::string> sine_ffmpeg_arguments();

// Second `k` (0 to 2) of the committed sound, little-endian or big-endian.
std::vector<uint8_t> sine_second(int k, bool big_endian = false);
// The three-byte samples of `sound` in the other byte order.
std::vector<uint8_t> swapped_samples(std::vector<uint8_t> sound);
// `head` zero bytes, the buffer, `tail` zero bytes.
std::vector<uint8_t> padded(const std::vector<uint8_t>& buffer, uint64_t head, uint64_t tail);
// The padding a camera adds: the head up to the buffer's 4 KiB boundary, the tail after it.
std::vector<uint8_t> laid_on_a_card(const std::vector<uint8_t>& buffer);

// Stretches appended one after another, with the manifest that lists them.
struct SoundPack {
  std::vector<uint8_t> bytes;
  std::vector<braw_sound::Gap> gaps;

  // Appends a stretch after frame `after_frame`; returns where it begins.
  uint64_t add(uint64_t after_frame, const std::vector<uint8_t>& stretch);
  // {"gaps": [...]} with `extra` members in each stretch and at the top (JSON text, each with
  // its leading comma, or empty).
  std::string manifest(const std::string& stretch_extra = "", const std::string& top_extra = "") const;
};

}  // namespace test_support
