// Which intact clips of a disk's file catalog are worth copying to learn a picture format from,
// and the picture format (geometry) a profile is known by.
//
// A catalog of a large disk holds millions of entries: the plan is made in one pass keeping
// only the few smallest clips, and the planned entries are picked in a second pass. Nothing of
// the catalog is copied beyond the at most 35 planned entries. Pure: any thread.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/records/sessions/file_catalog_model.h"

namespace app {

// The picture format of a recording or clip: coded size and BRAW slice grid. Two formats of
// one size with different grids are different formats.
struct ProfileGeometry {
  int64_t width = 0;
  int64_t height = 0;
  int64_t sliceColumns = 0;
  int64_t sliceRows = 0;

  friend bool operator==(const ProfileGeometry&, const ProfileGeometry&) = default;
  friend auto operator<=>(const ProfileGeometry&, const ProfileGeometry&) = default;

  // "6144 × 3456" (U+00D7 between spaces); the grid is not shown.
  QString text() const;
  // "6144x3456:4x2", the form scene preparation keeps learned formats by.
  std::string settingsText() const;
};

// The largest clip that counts as short (inclusive), how many short and long clips a plan holds.
inline constexpr uint64_t shortClipLimitBytes = 1'073'741'824;
inline constexpr size_t plannedShortClips = 32;
inline constexpr size_t plannedLongClips = 3;

struct ReferenceClipPlan {
  struct LongClip {
    int64_t fileId = 0;
    uint64_t bytes = 0;
    friend bool operator==(const LongClip&, const LongClip&) = default;
  };
  std::vector<int64_t> shortClipIds;  // smallest first
  std::vector<LongClip> longClips;    // smallest first
  friend bool operator==(const ReferenceClipPlan&, const ReferenceClipPlan&) = default;
};

// Whether a catalog entry may be planned: extension "braw" in any case, extractable, not a
// deleted candidate, not a hypothesis, and holding data.
bool referenceClipEligible(const CatalogFileEntry& entry);

// The plan: eligible entries ordered by size, then id. Short clips (at most 1 GiB) are the 32
// first whatever their recording check; long ones the 3 first whose recording check is absent or
// exactly "complete". One pass; memory bounded by the plan.
ReferenceClipPlan referenceClipPlan(std::span<const CatalogFileEntry> entries);

// The entries of the plan's ids, the first entry of an id winning; ids without an entry are
// absent. One pass over the catalog.
std::map<int64_t, CatalogFileEntry> plannedEntries(std::span<const CatalogFileEntry> entries,
                                                   const ReferenceClipPlan& plan);

// The plan and its entries together, as the learning uses them. A catalog whose ids ascend (as
// the engine numbers its files) holds each id once, so the plan's own pass already knows where
// each planned entry lies; any other catalog is passed a second time by plannedEntries.
struct PlannedReferenceClips {
  ReferenceClipPlan plan;
  std::map<int64_t, CatalogFileEntry> entries;
};
PlannedReferenceClips planReferenceClips(std::span<const CatalogFileEntry> entries);

}  // namespace app

template <>
struct std::hash<app::ProfileGeometry> {
  size_t operator()(const app::ProfileGeometry& g) const noexcept {
    size_t h = 0;
    for (const int64_t v : {g.width, g.height, g.sliceColumns, g.sliceRows})
      h = h * 1'000'003u ^ std::hash<int64_t>{}(v);
    return h;
  }
};
