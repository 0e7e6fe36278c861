// A picture-only measure of damaged slices: slices whose chroma is noisy or streaked, damage the
// engine's report does not show. The picture is measured on a copy at most 480 pixels wide
// (picture_scaling.h), each slice column split into four quarters from left to right.
//
// Per quarter of a slice: `mean`, the average chroma difference |(R − G) − (R′ − G′)| +
// |(B − G) − (B′ − G′)| of neighbouring pixels inside the quarter (sideways and downwards), and
// `jumps`, the share of its downward pairs whose difference is 96 or more. A slice is damaged
// when a quarter's jumps reach 0.01, or else when its four means add up to 32 or more.
// Pure functions of their arguments; any thread.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "app/fragments/records/fragment_catalog.h"
#include "app/scene_repair/slice_geometry.h"
#include "common/result.h"

namespace app {

struct SliceNoise {
  static constexpr int kMostWorkingWidth = 480;  // pixels
  static constexpr int kJump = 96;               // a chroma difference that counts as a jump
  static constexpr float kDamagedJumps = 0.01f;
  static constexpr float kDamagedMeans = 32.0f;

  struct Reading {
    float mean = 0;   // 0 without pairs
    float jumps = 0;  // 0 without downward pairs
    bool operator==(const Reading&) const = default;
  };
  using Quarters = std::array<Reading, 4>;

  // The readings of every slice, by row-major slice number. FragmentError::invalidAsset when the
  // picture is empty, the geometry fails isValid or the working copy cannot be made.
  static common::Result<std::vector<Quarters>, FragmentError> readings(const QImage& picture,
                                                                       const SliceGeometry& geometry);

  // The slices judged damaged, or the failure of readings.
  static common::Result<std::set<int64_t>, FragmentError> slices(const QImage& picture, const SliceGeometry& geometry);

  // The working size of a picture: at most 480 wide, its height in proportion (rounded, at least
  // 1). Both 0 for an empty picture.
  static QSize workingSize(const QImage& picture);
};

}  // namespace app
