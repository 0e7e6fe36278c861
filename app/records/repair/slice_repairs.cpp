// SceneRepair::sliceRepairs and SceneRepair::noise: the slice road's choice of source frames for
// damaged slices, and the noise filter that drops flagged slices which look the same as next door.
#include <algorithm>
#include <unordered_map>

#include "app/records/repair/scene_repair.h"
#include "app/records/repair/scene_repair_detail.h"

namespace app {
namespace {

using scene_repair_detail::sameSize;
using scene_repair_detail::stepsApart;

// The frame differences of one call, each pair measured once, "unknown" remembered too.
class FrameDifferences {
 public:
  // Takes the grid size from the first frame, so cells must not be empty and the grids must share
  // that size; sliceRepairs checks both beforehand. The span and the damage are only referenced
  // and have to outlive this object.
  FrameDifferences(std::span<const FrameCells> cells, const SliceDamageInput& damage)
      : cells_(cells), damage_(damage), n_(static_cast<int64_t>(cells.size())) {
    const FrameCells& first = cells.front();
    cellCount_ = first.cellCount();
    // From 256 cells on, a sixteenth of the grid must be clean: 128 of 64 × 32 cells.
    fewest_ = cellCount_ >= 256 ? cellCount_ / 16 : SceneRepair::kFewestCleanCells;
    overlaps_ = damage.geometry.overlaps(first.columns, first.rows);
  }

  // d(a, b), or none when too few cells are clean in both frames (damage of both known).
  std::optional<float> operator()(size_t a, size_t b) {
    // The same key for (a, b) and (b, a), and unique because both are below n_: with 10 frames the
    // pair (7, 3) gives 37.
    const int64_t key = n_ * static_cast<int64_t>(std::min(a, b)) + static_cast<int64_t>(std::max(a, b));
    const auto found = table_.find(key);
    if (found != table_.end()) return found->second;
    const std::vector<bool>& ta = touched(a);
    // This call may insert into touched_ while ta still refers to an entry. unordered_map keeps
    // such references valid through a rehash; a container that moves its elements would not.
    const std::vector<bool>& tb = touched(b);
    values_.clear();
    for (int64_t k = 0; k < cellCount_; ++k) {
      const size_t c = static_cast<size_t>(k);
      if ((!ta.empty() && ta[c]) || (!tb.empty() && tb[c])) continue;
      values_.push_back(cells_[a].meanDifference(cells_[b], k));
    }
    std::optional<float> d;
    if (static_cast<int64_t>(values_.size()) >= fewest_) {
      // The median, so that a few strongly changed cells do not decide. For an even count it is
      // the upper middle value: 5 of 1, 2, 5, 9.
      const auto middle = values_.begin() + static_cast<std::ptrdiff_t>(values_.size() / 2);
      std::nth_element(values_.begin(), middle, values_.end());
      d = *middle;
    }
    table_.emplace(key, d);
    return d;
  }

 private:
  // Per cell, whether it overlaps a slice damaged in the position; empty when none is.
  const std::vector<bool>& touched(size_t position) {
    auto [found, fresh] = touched_.try_emplace(position);
    if (!fresh) return found->second;
    const auto& damaged = damage_.damaged[position];
    if (!damaged || damaged->empty()) return found->second;
    std::vector<bool>& marks = found->second;
    marks.assign(static_cast<size_t>(cellCount_), false);
    for (size_t k = 0; k < overlaps_.size(); ++k)
      for (const int64_t s : overlaps_[k])
        if (damaged->contains(s)) {
          marks[k] = true;
          break;
        }
    return marks;
  }

  std::span<const FrameCells> cells_;
  const SliceDamageInput& damage_;
  int64_t n_;
  int64_t cellCount_ = 0;
  int64_t fewest_ = 0;
  std::vector<std::vector<int64_t>> overlaps_;
  std::unordered_map<int64_t, std::optional<float>> table_;
  std::unordered_map<size_t, std::vector<bool>> touched_;
  std::vector<float> values_;
};

// A candidate frame for one slice. distance is counted in positions, and damagedNeighbours tells
// whether a slice around the wanted one is damaged in that frame.
struct Source {
  size_t position = 0;
  int64_t distance = 0;
  bool damagedNeighbours = false;
  float difference = 0;
};

}  // namespace

// Handles each damaged slice on its own, searching outward from its frame for an acceptable
// position where that slice is undamaged, then groups the slices by source. Unusable input gives
// an empty choice, not an error.
common::Result<SliceRepairChoice, SceneRepair::Cancelled> SceneRepair::sliceRepairs(
    std::span<const int64_t> indices, std::span<const FrameCells> cells, const SliceDamageInput& damage,
    int64_t reach, float cut, const CancellationToken& token) {
  SliceRepairChoice out;
  const size_t n = indices.size();
  if (n == 0 || cells.size() != n || damage.damaged.size() != n || !damage.geometry.isValid()) return out;
  if (!std::all_of(cells.begin(), cells.end(),
                   [&](const FrameCells& grid) { return grid.isValid() && sameSize(grid, cells.front()); }))
    return out;

  const SliceGeometry& geometry = damage.geometry;
  FrameDifferences difference(cells, damage);
  const int64_t farthest = std::max<int64_t>(reach, 1);
  const auto isDamaged = [&](size_t position, int64_t slice) { return damage.damaged[position]->contains(slice); };

  for (size_t f = 0; f < n; ++f) {
    if (f % kSliceRepairCancellationFrames == 0 && token.cancelled()) return Cancelled{};
    const auto& damaged = damage.damaged[f];
    if (!damaged || damaged->empty()) continue;
    std::map<size_t, std::vector<int64_t>> taken;  // source position → its slices
    int64_t unrepaired = 0;
    for (const int64_t s : *damaged) {
      const std::vector<int64_t> around = geometry.neighbours(s);
      std::optional<Source> best;
      for (int64_t j = 1; j <= farthest; ++j) {
        // An unflagged best ends the search at its own distance; one with damaged neighbours
        // allows a single step more. Found at 3, it can still lose to an unflagged candidate at 4,
        // but 5 is not looked at.
        if (best && j > best->distance + (best->damagedNeighbours ? 1 : 0)) break;
        for (const int64_t w : {static_cast<int64_t>(f) - j, static_cast<int64_t>(f) + j}) {
          if (w < 0 || w >= static_cast<int64_t>(n)) continue;
          const size_t q = static_cast<size_t>(w);
          if (!stepsApart(indices[f], indices[q], w - static_cast<int64_t>(f))) continue;
          if (!damage.damaged[q] || isDamaged(q, s)) continue;
          const std::optional<float> d = difference(f, q);
          // Written as a negated comparison so that a NaN is refused too.
          if (!d || !(*d <= cut)) continue;
          const bool flagged = std::any_of(around.begin(), around.end(), [&](int64_t t) { return isDamaged(q, t); });
          const Source candidate{q, j, flagged, *d};
          // An unflagged candidate replaces a flagged one even from a step farther. Otherwise only
          // a smaller difference at the same distance wins, so an exact tie stays with the earlier
          // frame.
          if (!best || (!flagged && best->damagedNeighbours) ||
              (flagged == best->damagedNeighbours && j == best->distance && *d < best->difference))
            best = candidate;
        }
      }
      if (best)
        taken[best->position].push_back(s);
      else
        ++unrepaired;
    }
    if (unrepaired > 0) out.unrepaired[indices[f]] = unrepaired;
    std::vector<std::pair<size_t, std::vector<int64_t>>> sources(taken.begin(), taken.end());
    const auto distance = [f](size_t w) { return w < f ? f - w : w - f; };
    // taken is ordered by position and the sort is stable, so the earlier source leads at equal
    // distance: for f = 10, positions 8, 9, 11 become 9, 11, 8.
    std::stable_sort(sources.begin(), sources.end(),
                     [&](const auto& a, const auto& b) { return distance(a.first) < distance(b.first); });
    for (auto& [w, slices] : sources)
      out.repairs.push_back(FrameRepair{indices[f], indices[w], std::nullopt, std::move(slices), std::nullopt});
  }
  return out;
}

std::vector<std::set<int64_t>> SceneRepair::noise(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                                  std::span<const std::set<int64_t>> measured,
                                                  const SliceGeometry& geometry, float same) {
  // Slices are erased from this copy while the tests read measured, so one frame's outcome does
  // not influence the next.
  std::vector<std::set<int64_t>> out(measured.begin(), measured.end());
  const size_t n = measured.size();
  if (n == 0 || indices.size() != n || cells.size() != n || !cells.front().isValid()) return out;
  const auto cellsOfSlice = geometry.cellsOfSlices(cells.front().columns, cells.front().rows);
  const auto looksTheSame = [&](size_t k, size_t other, const std::vector<int64_t>& sliceCells) {
    if (!cells[other].isValid() || !sameSize(cells[k], cells[other])) return false;
    double sum = 0;
    for (const int64_t cell : sliceCells) sum += cells[k].meanDifference(cells[other], cell);
    // sliceCells must not be empty, or this divides by zero; the loop below skips such slices
    // first. Cell differences of 1, 2 and 6 give 3.
    return sum / static_cast<double>(sliceCells.size()) <= same;
  };
  for (size_t k = 0; k < n; ++k) {
    // cellsOfSlice was built for the first grid, so its cell numbers fit only grids of that size;
    // other frames keep their slices.
    if (!cells[k].isValid() || !sameSize(cells[k], cells.front())) continue;
    std::set<int64_t>& kept = out[k];
    for (const int64_t s : measured[k]) {
      if (s < 0 || s >= static_cast<int64_t>(cellsOfSlice.size())) continue;
      const auto& sliceCells = cellsOfSlice[static_cast<size_t>(s)];
      if (sliceCells.empty()) continue;
      const bool before = k >= 1 && stepsApart(indices[k - 1], indices[k], 1) && looksTheSame(k, k - 1, sliceCells);
      // One matching neighbour is enough, so the next frame is compared only when the one before
      // did not match.
      const bool after =
          !before && k + 1 < n && stepsApart(indices[k], indices[k + 1], 1) && looksTheSame(k, k + 1, sliceCells);
      if (before || after) kept.erase(s);
    }
  }
  return out;
}

}  // namespace app
