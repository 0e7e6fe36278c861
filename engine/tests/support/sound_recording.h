// BRAW recordings with sound between their frames, as a camera writes them: after every run of
// pictures one second of 24-bit stereo sound at 48 kHz (a 440 Hz tone), either with zero
// padding from the frame's end to the next 4 KiB boundary of the image and from the sound's end
// to the boundary after it, or laid right after the frame without padding.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "support/braw_builder.h"

namespace braw_builder {

// Second `k` of the tone: 48,000 moments of two little-endian 24-bit samples.
std::vector<uint8_t> tone_second(uint64_t k);

struct SoundRecordingSpec {
  uint64_t frames = 49;
  uint64_t pictures_per_buffer = 24;  // a buffer after frames 23, 47, ... that another frame follows
  bool padded = true;                 // zero padding to 4 KiB boundaries of the image
  FrameSpec frame;
  // When set, frame f of this run gets the pixels pixels_of(first_frame_number + f) in place of
  // frame.picture's, so that a viewer can tell the frames apart.
  std::function<PixelFunction(uint64_t)> pixels_of;
  uint64_t first_frame_number = 0;
};

// Appends the recording; returns where each buffer of sound begins in the image.
std::vector<uint64_t> append_recording_with_sound(Image& image, const SoundRecordingSpec& spec);

}  // namespace braw_builder
