// The engine's per-frame slice damage of one synthesised window of frames ("slice_damage" of the
// synthesis report), and the coded slice grid it describes.
//
// One declaration serves both readers and the writer: it is an engine document record
// (engine_document.h), so the engine's snake_case keys ("schema_version", "slice_widths") are
// converted before they are matched, and the application's own camelCase keys ("schemaVersion",
// "sliceWidths") match unchanged. Written (app/base/core/documents.h, the checkpoint's `sliceLayout`)
// it gives the camelCase member names, sorted, every member, and null for an unknown frame.
// Every member is required; an unknown frame is null; members the engine writes beyond these are
// skipped. A record that holds a map as a std::optional member reads an absent or null
// "slice_damage" as no map, and any incomplete one fails the whole document.
//
// Slice numbers in `damagedSlices` run column by column (column × sliceRows + row), as the engine
// numbers them; rowMajorSlices (slice_geometry.h) converts them to the application's numbering.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/records/engine/engine_document.h"

namespace app {

// Declared apart and named inside SliceDamageMap (SliceDamageMap::Layout, ::Frame): a record that
// another one holds in an optional must be complete before that one is defined.
namespace slice_damage_records {

struct Layout {
  int64_t rawWidth = 0;      // coded picture width, pixels
  int64_t rawHeight = 0;     // coded picture height, pixels
  int64_t sliceColumns = 0;
  int64_t sliceRows = 0;
  int64_t sliceHeight = 0;   // every slice row, coded pixels
  std::vector<int64_t> sliceWidths;  // each slice column, left to right, coded pixels
  bool operator==(const Layout&) const = default;
};

struct Frame {
  std::vector<int64_t> damagedSlices;  // column × sliceRows + row
  uint64_t zeroedBytes = 0;            // carried, not used by the repair
  bool operator==(const Frame&) const = default;
};

// Members in ascending order of their keys, so that the application's documents come out sorted.
template <int N = 0>
constexpr auto json_record(json::tag<Layout>) {
  using R = json::declared<Layout, N>;
  return engineRecord<R>("SliceDamageMap.Layout", json::required("rawHeight", &R::rawHeight),
                         json::required("rawWidth", &R::rawWidth), json::required("sliceColumns", &R::sliceColumns),
                         json::required("sliceHeight", &R::sliceHeight), json::required("sliceRows", &R::sliceRows),
                         json::required("sliceWidths", &R::sliceWidths));
}

template <int N = 0>
constexpr auto json_record(json::tag<Frame>) {
  using R = json::declared<Frame, N>;
  return engineRecord<R>("SliceDamageMap.Frame", json::required("damagedSlices", &R::damagedSlices),
                         json::required("zeroedBytes", &R::zeroedBytes));
}

}  // namespace slice_damage_records

struct SliceDamageMap {
  using Layout = slice_damage_records::Layout;
  using Frame = slice_damage_records::Frame;

  int64_t schemaVersion = 0;  // the map is used only at 4
  Layout layout;
  std::vector<std::optional<Frame>> frames;  // one per frame of the window; none: damage unknown
  bool operator==(const SliceDamageMap&) const = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SliceDamageMap>) {
  using R = json::declared<SliceDamageMap, N>;
  return engineRecord<R>("SliceDamageMap", json::required("frames", &R::frames), json::required("layout", &R::layout),
                         json::required("schemaVersion", &R::schemaVersion));
}

}  // namespace app
