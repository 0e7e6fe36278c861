// The tests' builder clip of coded frames: 24 frames of 256 x 144 in 8 x 4 slices at
// 24000/1001, frame k pictured by smooth(k), which the stand-in decodes.
#pragma once

#include <cstdint>
#include <utility>

#include "support/braw_builder.h"
#include "support/movie_builder.h"

namespace validator_test {

inline constexpr uint32_t kWidth = 256;
inline constexpr uint32_t kHeight = 144;
inline constexpr uint32_t kClipFrames = 24;

// A smooth, bright picture (no jump at any seam; a black slice shows) that differs with `seed`.
inline braw_builder::PixelFunction smooth(uint32_t seed) {
  return [seed](uint32_t x, uint32_t y) {
    return braw_builder::Rgb{uint8_t(128 + x / 4 + seed), uint8_t(128 + y / 2 + seed), uint8_t(160 + (x + y) / 16)};
  };
}

inline braw_builder::FrameSpec coded_frame(braw_builder::PixelFunction pixels, uint16_t width = kWidth,
                                           uint16_t height = kHeight) {
  braw_builder::FrameSpec spec;
  spec.picture.width = width;
  spec.picture.height = height;
  spec.picture.slice_columns = 8;
  spec.picture.slice_rows = 4;
  spec.picture.slice_height = static_cast<uint16_t>((height + 3) / 4);
  spec.picture.pixels = std::move(pixels);
  return spec;
}

// Built once: the reference clips and the second recordings the candidates are cut from.
inline const movie_builder::Movie& clip() {
  static const movie_builder::Movie movie = [] {
    movie_builder::BrawMovieSpec spec;
    spec.frames.clear();
    for (uint32_t k = 0; k < kClipFrames; ++k) spec.frames.push_back(coded_frame(smooth(k)));
    spec.video_timescale = 24000;
    spec.video_timing = {{24, 1001}};
    return movie_builder::braw_movie(spec);
  }();
  return movie;
}

}  // namespace validator_test
