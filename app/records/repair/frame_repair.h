// The records of damage repair: one repair of one frame (`FrameRepair`), stored in every fragment
// plan; the result of the cell road of damage detection (`DamageReport`); and the slice damage of
// a group handed to the slice road (`SliceDamageInput`). Plain values, any thread.
//
// A repair copies from the frame numbered `source` into the frame numbered `frame`:
// - neither `cells` nor `slices` (a whole-frame repair): the whole source frame replaces the frame;
// - `cells`: those cells of the cell grid the repairs were made with (frame_cells.h numbering);
// - `slices`: those slices of the slice geometry (slice_geometry.h, row by row), each pixel (x, y)
//   taken from (x + shift[0], y + shift[1]) of the source when `shift` is set, the shift in
//   pixels of the geometry's picture size.
// A frame's repairs are applied in their order: a whole-frame repair first, the partial repairs
// after it patch the copied frame. Nothing here makes a record with both cells and slices.
//
// In the application's documents (app/base/core/documents.h): "frame" and "source" always; "cells",
// "shift" and "slices" left out while absent, read as absent when missing or null; a "shift" of
// any other length than two is the decoder's error. The record does not judge the numbers: the
// plan reader bounds them, and the operations that use repairs refuse or skip what lies outside.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "app/records/repair/slice_geometry.h"
#include "common/json_record.h"

namespace app {

struct FrameRepair {
  int64_t frame = 0;   // the frame number repaired
  int64_t source = 0;  // the frame number copied from
  std::optional<std::vector<int64_t>> cells;   // ascending
  std::optional<std::vector<int64_t>> slices;  // ascending, row by row
  std::optional<std::array<int64_t, 2>> shift; // [dx, dy], set by slice alignment only

  bool wholeFrame() const { return !cells && !slices; }

  bool operator==(const FrameRepair&) const = default;
};

// Declared in ascending key order, so that the keys come out sorted.
template <int N = 0>
constexpr auto json_record(json::tag<FrameRepair>) {
  using R = json::declared<FrameRepair, N>;
  return json::record<R>("FrameRepair", json::omittable("cells", &R::cells), json::required("frame", &R::frame),
                         json::omittable("shift", &R::shift), json::omittable("slices", &R::slices),
                         json::required("source", &R::source))
      .objects_only();
}

// What the cell road found in a group.
struct DamageReport {
  std::vector<FrameRepair> repairs;  // in frame position order, each frame's repairs together
  std::vector<double> shares;        // per position: damaged cells ÷ cells, 0 … 1

  bool operator==(const DamageReport&) const = default;
};

// The slice damage of a group's frames.
struct SliceDamageInput {
  SliceGeometry geometry;  // of the group's pictures
  // Per position, the damaged slices (row by row, possibly none); absent when unknown.
  std::vector<std::optional<std::set<int64_t>>> damaged;

  bool operator==(const SliceDamageInput&) const = default;
};

}  // namespace app

JSON_RECORD_EXTERN(app::FrameRepair)
