// A recording of coded frames that the real engine rebuilds and the stand-in SDK decodes, as the
// helper hands over a window of it: `frames` frames of 256 x 144 in 4 x 2 slices (numbered
// column by column), scenes of 100 frames that each look their own way and move a little from
// frame to frame, and the slices listed in `zeroed` filled with zeros; with a healthy reference
// recording of the same geometry whose container the engine borrows.
//
// Header-only: the including program links the engine tests' BRAW and movie builders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "support/braw_builder.h"
#include "support/movie_builder.h"

namespace app_test::coded_recording {

inline constexpr uint16_t width = 256;
inline constexpr uint16_t height = 144;
inline constexpr int64_t sliceColumns = 4;
inline constexpr int64_t sliceRows = 2;

inline braw_builder::PixelFunction scenePicture(int64_t n) {
  const auto scene = static_cast<uint32_t>(n / 100 % 3);
  const auto step = static_cast<uint32_t>(n % 100);
  return [scene, step](uint32_t x, uint32_t y) {
    switch (scene) {
      case 0: return braw_builder::Rgb{uint8_t(40 + x / 2 + step), uint8_t(60 + y), uint8_t(200)};
      case 1: return braw_builder::Rgb{uint8_t(220), uint8_t(90 + (x + step) % 64), uint8_t(30 + y / 2)};
      default: return braw_builder::Rgb{uint8_t((x * y + step) % 200 + 20), uint8_t(120), uint8_t(80 + x / 4)};
    }
  };
}

inline braw_builder::FrameSpec frame(braw_builder::PixelFunction pixels) {
  braw_builder::FrameSpec spec;
  spec.picture.width = width;
  spec.picture.height = height;
  spec.picture.slice_columns = sliceColumns;
  spec.picture.slice_rows = sliceRows;
  spec.picture.slice_height = height / sliceRows;
  spec.picture.pixels = std::move(pixels);
  return spec;
}

// Fills slices `slices` of the frame last appended to `image` with zeros.
inline void zeroLastFrameSlices(braw_builder::Image& image, const std::vector<size_t>& slices) {
  const uint64_t picture = image.picture_offsets.back();
  const std::span<const uint8_t> bytes(image.bytes.data() + picture, image.bytes.size() - picture);
  for (const size_t k : slices) {
    const auto [begin, end] = braw_builder::slice_range(bytes, k);
    std::fill(image.bytes.begin() + static_cast<std::ptrdiff_t>(picture + begin),
              image.bytes.begin() + static_cast<std::ptrdiff_t>(picture + end), uint8_t{0});
  }
}

// The frame pack of frames [first, first + count), frame n's slices zeroed[n] filled with zeros.
inline std::string framePack(int64_t first, int64_t count, const std::map<int64_t, std::vector<size_t>>& zeroed = {}) {
  braw_builder::Image image;
  for (int64_t n = first; n < first + count; ++n) {
    braw_builder::append_frame(image, frame(scenePicture(n)));
    if (const auto slices = zeroed.find(n); slices != zeroed.end()) zeroLastFrameSlices(image, slices->second);
  }
  return std::string(image.bytes.begin(), image.bytes.end());
}

// The same frames as a camera lays them on a card: a movie's start, then frame after frame.
inline std::string cardRecording(int64_t count, const std::map<int64_t, std::vector<size_t>>& zeroed = {}) {
  braw_builder::Image image;
  for (int64_t n = 0; n < count; ++n) {
    if (n == 0)
      braw_builder::append_movie_start(image, braw_builder::ftyp_atom("qt  ", {"qt  "}), frame(scenePicture(n)));
    else
      braw_builder::append_frame(image, frame(scenePicture(n)));
    if (const auto slices = zeroed.find(n); slices != zeroed.end()) zeroLastFrameSlices(image, slices->second);
  }
  return std::string(image.bytes.begin(), image.bytes.end());
}

// Frames of 32 x 16 in 2 x 1 slices: a long group that stays small.
inline braw_builder::FrameSpec smallFrame(braw_builder::PixelFunction pixels) {
  braw_builder::FrameSpec spec;
  spec.picture.width = 32;
  spec.picture.height = 16;
  spec.picture.slice_columns = 2;
  spec.picture.slice_rows = 1;
  spec.picture.slice_height = 16;
  spec.picture.pixels = std::move(pixels);
  return spec;
}

// A healthy reference recording of the geometry `frameOf` gives (by default the recordings'
// own): 25 pictures and a second of sound.
inline std::string referenceTemplate(braw_builder::FrameSpec (*frameOf)(braw_builder::PixelFunction) = frame) {
  movie_builder::ReferenceClipSpec spec;
  spec.frames.assign(25, frameOf(scenePicture(0)));
  spec.sound.front().pictures_per_chunk = 24;
  spec.sound.front().chunk_samples = {48'000};
  const auto movie = movie_builder::braw_movie(movie_builder::reference_clip(spec));
  return std::string(movie.bytes.begin(), movie.bytes.end());
}

// The healthy reference recording of small frames.
inline std::string smallReferenceTemplate() { return referenceTemplate(smallFrame); }

// A longer healthy recording of the same geometry, as a camera leaves one on a disk: `seconds`
// seconds of 24 pictures, each second followed by its sound.
inline std::string healthyRecording(int64_t seconds) {
  movie_builder::ReferenceClipSpec spec;
  spec.frames.clear();
  for (int64_t n = 0; n < seconds * 24; ++n) spec.frames.push_back(frame(scenePicture(n)));
  const auto movie = movie_builder::braw_movie(movie_builder::reference_clip(spec));
  return std::string(movie.bytes.begin(), movie.bytes.end());
}

}  // namespace app_test::coded_recording
