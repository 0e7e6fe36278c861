// The measures behind slice alignment (SceneRepair::align): grey pyramids of frame pictures with
// the slice under every pixel, and the shape of a damaged region (the undamaged ring around it
// and its own pixels, per level) that is matched against a nearby frame coarse to fine.
//
// A pyramid's finest level is the picture reduced to at most 480 pixels wide (picture_scaling.h,
// grey); each coarser level halves it, each new pixel the mean of a 2 × 2 block rounded down. A
// match (dx, dy) says the damaged frame's pixel (x, y) shows what the source's (x + dx, y + dy)
// shows, in finest-level pixels. Plain values, pure functions, any thread.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "app/records/repair/slice_geometry.h"
#include "common/result.h"

namespace app {

struct LumaPyramid {
  static constexpr int kMostWidth = 480;  // pixels of the finest level
  static constexpr int kLevels = 3;

  struct Level {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<uint8_t> pixels;  // grey, row by row from the top
    std::vector<int16_t> cells;   // the row-major slice under every pixel, same order

    uint8_t pixel(int64_t x, int64_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    int16_t slice(int64_t x, int64_t y) const { return cells[static_cast<size_t>(y * width + x)]; }
    bool contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  };
  std::vector<Level> levels;  // finest first

  // FragmentError::invalidAsset for an empty picture, an invalid geometry or a bitmap that
  // cannot be made.
  static common::Result<LumaPyramid, FragmentError> make(const QImage& picture, const SliceGeometry& geometry);
  // One level from its grey pixels: the slice of every pixel centre in the geometry's picture.
  static Level level(int64_t width, int64_t height, std::vector<uint8_t> pixels, const SliceGeometry& geometry);
};

struct RegionShape {
  struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
  };
  struct Match {
    int64_t dx = 0;  // finest-level pixels
    int64_t dy = 0;
    double cost = 0;
    bool operator==(const Match&) const = default;
  };

  std::set<int64_t> region;
  std::vector<std::vector<Point>> ring;    // per level: undamaged pixels around the region
  std::vector<std::vector<Point>> inside;  // per level: the region's own pixels
  const LumaPyramid* target = nullptr;     // the damaged frame's pyramid, held by the caller
  int64_t sliceCount = 0;                  // of the geometry

  // Per level, the pixels of the region's bounding box widened by 8, 4, 2 (then 2) pixels: the
  // region's own go inside, those on slices not in `damaged` to the ring, the rest nowhere.
  static RegionShape make(const std::set<int64_t>& region, const std::set<int64_t>& damaged,
                          const LumaPyramid& target, const SliceGeometry& geometry);

  // The mean grey difference of the ring at (dx, dy) on one level, counting only ring points whose
  // displaced point lies on the source and off `theirs` (flags by slice number); none unless at
  // least half of the ring could be compared.
  std::optional<double> cost(size_t level, const LumaPyramid& source, const std::vector<bool>& theirs, int64_t dx,
                             int64_t dy) const;

  // The displacement coarse to fine: ±(range ≫ 2) on the coarsest level, then ±2 around twice the
  // last best; the smallest cost wins, ties keeping the smaller dy, then dx. None when a level's
  // ring has fewer than 4 points or no offset counts, or when the region moved by the result
  // leaves the source or falls on a slice damaged there.
  std::optional<Match> match(const LumaPyramid& source, const std::set<int64_t>& theirs, int64_t range) const;
};

}  // namespace app
