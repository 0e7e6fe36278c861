/*
 * Supplies sound bytes for tests: one-second cuts of a stored fixture, byte-swapped or zero-padded
 * copies of a buffer, and a pack that joins stretches and lists them as JSON. The buffer helpers
 * return new vectors, so their results can be chained and handed to SoundPack::add, whose entries
 * manifest then writes out in the order they were added.
 */
#include "support/sound_stretches.h"

#include <algorithm>
#include <stdexcept>

#include "support/gz_fixture.h"

namespace test_support {

std::vector<std::string> sine_ffmpeg_arguments() {
  return {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=f=440:r=48000", "-ac", "2", "-t", "3", "-f", "s24le", "-"};
}

std::vector<uint8_t> sine_second(int k, bool big_endian) {
  // Loaded on the first call and kept for the rest of the process; a call copies its second out of
  // it.
  static const std::vector<uint8_t> sound = load_gz_fixture(kSineFixture);
  const uint64_t from = static_cast<uint64_t>(k) * kSoundSecondBytes;
  if (from + kSoundSecondBytes > sound.size()) throw std::runtime_error("the sine fixture is too short");
  std::vector<uint8_t> second(sound.begin() + static_cast<ptrdiff_t>(from),
                              sound.begin() + static_cast<ptrdiff_t>(from + kSoundSecondBytes));
  return big_endian ? swapped_samples(std::move(second)) : second;
}

std::vector<uint8_t> swapped_samples(std::vector<uint8_t> sound) {
  // Swapping the outer bytes reverses a sample, 01 02 03 to 03 02 01; one or two bytes left over
  // at the end stay as they are.
  for (size_t at = 0; at + 3 <= sound.size(); at += 3) std::swap(sound[at], sound[at + 2]);
  return sound;
}

std::vector<uint8_t> padded(const std::vector<uint8_t>& buffer, uint64_t head, uint64_t tail) {
  std::vector<uint8_t> out(head, 0);
  out.insert(out.end(), buffer.begin(), buffer.end());
  out.resize(out.size() + tail, 0);
  return out;
}

std::vector<uint8_t> laid_on_a_card(const std::vector<uint8_t>& buffer) {
  // Rounds up to a multiple of 4096: 288,000 bytes give 290,816, so the tail is 2,816 and the
  // result, head included, 291,840.
  const uint64_t aligned = (buffer.size() + 4095) / 4096 * 4096;
  // A stretch of head + aligned bytes: the head is what its length leaves over 4 KiB.
  return padded(buffer, 1024, aligned - buffer.size());
}

uint64_t SoundPack::add(uint64_t after_frame, const std::vector<uint8_t>& stretch) {
  const uint64_t at = bytes.size();
  bytes.insert(bytes.end(), stretch.begin(), stretch.end());
  gaps.push_back({after_frame, stretch.size(), at});
  return at;
}

std::string SoundPack::manifest(const std::string& stretch_extra, const std::string& top_extra) const {
  std::string text = "{\"gaps\": [";
  for (size_t k = 0; k < gaps.size(); ++k) {
    if (k > 0) text += ", ";
    text += "{\"after_frame\": " + std::to_string(gaps[k].after_frame) +
            ", \"length_bytes\": " + std::to_string(gaps[k].length_bytes) +
            ", \"output_offset\": " + std::to_string(gaps[k].output_offset) + stretch_extra + "}";
  }
  return text + "]" + top_extra + "}\n";
}

}  // namespace test_support
