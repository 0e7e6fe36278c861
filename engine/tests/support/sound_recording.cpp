/*
 * Lays frames into an image and puts a second of tone after each full run of pictures that another
 * frame follows. Each buffer's index picks its second, so the tone continues from one buffer to
 * the next.
 */
#include "support/sound_recording.h"

#include <cmath>

namespace braw_builder {

std::vector<uint8_t> tone_second(uint64_t k) {
  constexpr uint64_t kRate = 48'000;
  std::vector<uint8_t> out;
  out.reserve(kRate * 6);
  for (uint64_t m = 0; m < kRate; ++m) {
    const double t = static_cast<double>(k * kRate + m) / kRate;
    const auto v = static_cast<int32_t>(std::lround(std::sin(2 * M_PI * 440 * t) * 0.25 * 8'388'607));
    for (int channel = 0; channel < 2; ++channel) {
      // Low byte first, with the same value in both channels: 6 bytes a moment, 288,000 a second.
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
      out.push_back(static_cast<uint8_t>(v >> 16));
    }
  }
  return out;
}

std::vector<uint64_t> append_recording_with_sound(Image& image, const SoundRecordingSpec& spec) {
  std::vector<uint64_t> buffers;
  const uint64_t every = spec.pictures_per_buffer == 0 ? 1 : spec.pictures_per_buffer;
  auto pad_to_boundary = [&] {
    // At 10,000 bytes, 1,808 lie past the boundary and 2,288 of filler lead to 12,288.
    const uint64_t over = image.bytes.size() % 4096;
    if (over != 0) append_filler(image, 4096 - over);
  };
  FrameSpec frame = spec.frame;
  for (uint64_t f = 0; f < spec.frames; ++f) {
    if (spec.pixels_of) frame.picture.pixels = spec.pixels_of(spec.first_frame_number + f);
    append_frame(image, frame);
    if ((f + 1) % every != 0 || f + 1 == spec.frames) continue;
    if (spec.padded) pad_to_boundary();
    // Recorded after the padding, so the offset is that of the first sound byte.
    buffers.push_back(image.bytes.size());
    append_bytes(image, tone_second(buffers.size() - 1));
    if (spec.padded) pad_to_boundary();
  }
  return buffers;
}

}  // namespace braw_builder
