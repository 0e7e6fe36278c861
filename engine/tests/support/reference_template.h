// The healthy reference clips the synthesis tests borrow a real container from. FFmpeg's
// QuickTime writer makes the container (a picture track, in24 or sowt sound, a timecode track
// with its tref, the eleven recording-identity keys in an mdta meta); each 2,048-byte picture
// sample is then overwritten by a builder BRAW frame of exactly that size, the picture entry
// "raw " is renamed "brxq", and meta moves from udta to the movie atom, where cameras put it.
//
// The committed results live under engine/tests/data/synthesis (made by make_fixtures.sh
// there, which runs the reference-template-fixture tool built beside the tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/tests/support/braw_builder.h"

namespace reference_template {

enum class Sound {
  pcm24_48k,  // the supported reference: in24 version 1, stereo, 48 kHz
  pcm16_44k,  // sowt, stereo, 16-bit, 44.1 kHz: fails the sound checks
};

// The committed fixture of each kind, relative to engine/tests/data.
std::string fixture_path(Sound sound);

// The builder frame that replaces each picture sample: a 64 x 32 picture of 2 x 2 slices,
// 2,048 bytes in all.
braw_builder::FrameSpec frame_spec();

// FFmpeg's command line for a one-second clip of 24 gray 64 x 32 pictures with `sound`,
// written to `output`.
std::vector<std::string> ffmpeg_arguments(Sound sound, const std::string& output);

// FFmpeg's movie turned into a template as described above; fails when the movie is not laid
// out as expected.
common::Result<std::vector<uint8_t>> from_ffmpeg_movie(std::vector<uint8_t> movie);

// Runs FFmpeg in `folder` and converts its movie; fails when FFmpeg cannot be run.
common::Result<std::vector<uint8_t>> make(Sound sound, const std::string& folder);

}  // namespace reference_template
