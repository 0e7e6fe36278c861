// A picture-only measure of damaged slices: slices whose chroma is noisy or streaked, damage the
// engine's report does not show. The picture is measured on a copy at most 480 pixels wide
// (picture_scaling.h), each slice column split into four quarters from left to right.
//
// Per quarter of a slice, from the chroma difference |(R − G) − (R′ − G′)| + |(B − G) − (B′ − G′)|
// of neighbouring pixels inside the quarter: `mean`, the average over its pixels of the
// difference from the nearest in colour of the pixel's four neighbours, and `jumps`, the share of
// its downward pairs whose difference is 96 or more and whose colour goes back at once (the row
// after, or the one before, differs by 96 or more too and lies nearer the other side). Sharp
// edges, lines and checker patterns of a clean picture keep a neighbour of each pixel's own
// colour and change colour without going back, so they add to neither; noise adds to the mean
// and streaks to the jumps. A slice is damaged when a quarter's jumps reach a quarter of its
// downward pairs (a streak runs across the slice, a line of text does not), or else when its
// four means add up to 64 or more.
// Pure functions of their arguments; any thread.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "app/records/repair/slice_geometry.h"
#include "common/result.h"

namespace app {

struct SliceNoise {
  static constexpr int kMostWorkingWidth = 480;  // pixels
  static constexpr int kJump = 96;               // a chroma difference that counts as a jump
  static constexpr float kDamagedJumps = 0.25f;
  static constexpr float kDamagedMeans = 64.0f;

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
