// SceneRepair::analyse: a group's measured frames turned into scenes, repairs and left-out frames,
// on the cell road or on the slice road. The repaired grids point at the input grid of every frame
// that no repair changes, so the analysis holds one grid per frame plus the changed ones.
#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "app/records/repair/scene_repair.h"
#include "app/records/repair/scene_repair_detail.h"

namespace app {
namespace {

using scene_repair_detail::stepsApart;
using Scenes = std::vector<std::vector<int64_t>>;
using Failure = SceneRepair::Failure;

// A repair with neither cells, slices nor a shift stands for the complete picture of `source`; the
// later tests on r->cells and r->slices tell the kinds apart by this.
FrameRepair wholeFrame(int64_t frame, int64_t source) {
  return FrameRepair{frame, source, std::nullopt, std::nullopt, std::nullopt};
}

// Short scenes between two scenes that show the same picture on their facing frames, and which
// look like damage against them, bridged with whole frames from those two: the first half
// (rounded up) from the frame before, the rest from the frame after; the three scenes become one.
// `extra` adds its own conditions; `act` writes the repairs of one bridged scene, given the frames
// before and after it.
using GridOf = std::function<const FrameCells&(int64_t frame)>;
// Walks from left to right and merges in place. `repairedGrid` judges the two neighbours,
// `measuredGrid` the damage of the middle scene. No scene may be empty, since first and last
// frames are read.
template <typename Extra, typename Bridge>
void bridgeShortScenes(Scenes& scenes, int64_t bridge, int64_t maximum, float cut, const GridOf& repairedGrid,
                       const GridOf& measuredGrid, Extra&& extra, Bridge&& act) {
  size_t j = 1;
  while (j + 1 < scenes.size()) {
    const std::vector<int64_t>& prev = scenes[j - 1];
    const std::vector<int64_t>& middle = scenes[j];
    const std::vector<int64_t>& next = scenes[j + 1];
    // Cheap tests come first, so no grid is compared for scenes that cannot be joined. Both joins
    // must be one frame number apart, and the joined length is limited: sizes 10, 2 and 12 pass a
    // maximum of 24 but not of 23.
    bool bridged = static_cast<int64_t>(middle.size()) <= bridge && stepsApart(prev.back(), middle.front(), 1) &&
                   stepsApart(middle.back(), next.front(), 1) &&
                   static_cast<int64_t>(prev.size() + middle.size() + next.size()) <= maximum &&
                   extra(prev, middle, next);
    if (bridged) {
      const FrameCells& before = repairedGrid(prev.back());
      const FrameCells& after = repairedGrid(next.front());
      bridged = SceneRepair::change(before, after) <= SceneRepair::kBridgeChange * cut;
      if (bridged) {
        double shares = 0;
        for (const int64_t m : middle)
          shares += SceneRepair::outlierShare(measuredGrid(m), before, after, SceneRepair::kDamage,
                                              SceneRepair::kAgreement);
        // The mean counts, not each frame alone: shares of 0.2 and 0.6 give 0.4, so a badly
        // damaged frame can carry a milder one.
        bridged = shares / static_cast<double>(middle.size()) >= SceneRepair::kBurstShare;
      }
    }
    if (!bridged) {
      ++j;
      continue;
    }
    act(middle, prev.back(), next.front());
    std::vector<int64_t> merged = prev;
    merged.insert(merged.end(), middle.begin(), middle.end());
    merged.insert(merged.end(), next.begin(), next.end());
    // Ends the references taken above, so `act` and the merged copy come before it. j is not
    // advanced: the merged scene is `prev` for the scene that followed, and A b C d E can become
    // AbC d E and then one scene.
    scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(j), scenes.begin() + static_cast<std::ptrdiff_t>(j) + 2);
    scenes[j - 1] = std::move(merged);
  }
}

// The middle scene's records removed; each of its frames a whole frame from `before` (the first
// half, rounded up) or `after`, followed by the copies `copies` makes of that source's records.
template <typename Copies>
void replaceByWholeFrames(std::vector<FrameRepair>& repairs, const std::vector<int64_t>& middle, int64_t before,
                          int64_t after, Copies&& copies) {
  const std::unordered_set<int64_t> inMiddle(middle.begin(), middle.end());
  // Old records go before the new ones are added; the other way round the new whole frames, which
  // carry the same frame numbers, would be removed too.
  std::erase_if(repairs, [&](const FrameRepair& r) { return inMiddle.contains(r.frame); });
  const size_t half = (middle.size() + 1) / 2;
  for (size_t k = 0; k < middle.size(); ++k) {
    const int64_t source = k < half ? before : after;
    repairs.push_back(wholeFrame(middle[k], source));
    copies(middle[k], source, inMiddle);
  }
}

// Detects damaged cells, then either cuts scenes over the measured grids without repairs, or cuts
// over the repaired grids and bridges short scenes. `indices` must not be empty, because n divides
// the damage share.
common::Result<SceneRepairResult, Failure> cellRoad(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                                    double systematicShare, float cut, int64_t maximum, int64_t bridge,
                                                    const CancellationToken& token) {
  const size_t n = indices.size();
  auto report = SceneRepair::detect(indices, cells, SceneRepair::kDamage, SceneRepair::kAgreement,
                                    SceneRepair::kWholeFrame, token);
  if (!report.ok()) return Failure::cancellation();
  const auto damagedFrames = std::count_if(report->shares.begin(), report->shares.end(), [](double s) { return s > 0; });
  SceneRepairResult result;
  // With 5 damaged frames in 100 the share is 0.05: a systematic share of 0.08 ends here with
  // measured scenes and no repairs, one of 0.03 goes on to repair.
  if (systematicShare > static_cast<double>(damagedFrames) / static_cast<double>(n)) {
    auto scenes = SceneRepair::ranges(indices, cells, cut, maximum, token);
    if (!scenes.ok()) return Failure::cancellation();
    result.ranges = std::move(scenes).value();
    return result;
  }

  const auto grids = scene_repair_detail::repairedByCells(indices, cells, report->repairs);
  auto scenes = scene_repair_detail::rangesOver(indices, grids.at, cut, maximum, token);
  if (!scenes.ok()) return Failure::cancellation();
  result.ranges = std::move(scenes).value();
  result.repairs = report->repairs;
  // Set even when detection found nothing to repair; it marks that the scenes were cut on this
  // branch.
  result.repaired = true;
  const auto positions = scene_repair_detail::positionsOf(indices);
  // Neighbours are compared as repaired, the middle scene as measured, since cell repairs may
  // already hide the damage that has to be shown. Grids are not updated after a bridge: the merged
  // scene ends with the last frame of `next`, so a bridged frame never becomes a facing frame.
  const GridOf repairedGrid = [&](int64_t frame) -> const FrameCells& { return *grids.at[positions.at(frame)]; };
  const GridOf inputGrid = [&](int64_t frame) -> const FrameCells& { return cells[positions.at(frame)]; };
  // The pointers lead into the report, not into result.repairs, which is a copy that loses and
  // gains records while bridging.
  std::unordered_map<int64_t, std::vector<const FrameRepair*>> detected;
  for (const FrameRepair& r : report->repairs) detected[r.frame].push_back(&r);

  std::vector<FrameRepair>& repairs = result.repairs;
  bridgeShortScenes(
      result.ranges, bridge, maximum, cut, repairedGrid, inputGrid,
      [](const auto&, const auto&, const auto&) { return true; },
      [&](const std::vector<int64_t>& middle, int64_t before, int64_t after) {
        replaceByWholeFrames(repairs, middle, before, after,
                             [&](int64_t m, int64_t source, const std::unordered_set<int64_t>& inMiddle) {
                               // A whole frame from `source` brings the source's own damage along,
                               // so its cell repairs are repeated for m. Cells taken from inside
                               // the bridged scene are passed over, as that scene is being
                               // replaced.
                               const auto found = detected.find(source);
                               if (found == detected.end()) return;
                               for (const FrameRepair* r : found->second)
                                 if (r->cells && !inMiddle.contains(r->source))
                                   repairs.push_back(FrameRepair{m, r->source, r->cells, std::nullopt, std::nullopt});
                             });
      });
  return result;
}

// Sorts frames by the slice damage that repair leaves: heavily damaged runs are bridged or left
// out, lightly damaged ones bridged or kept; then the scenes are cut and short ones bridged. The
// maps and lists fill up during run(), so an object serves one call. The spans' data and the
// damage input must outlive it.
class SliceRoad {
 public:
  SliceRoad(std::span<const int64_t> indices, std::span<const FrameCells> cells, const SliceDamageInput& damage,
            float cut, int64_t maximum, int64_t bridge)
      : indices_(indices), cells_(cells), damage_(damage), cut_(cut), maximum_(maximum), bridge_(bridge) {
    const int64_t slices = damage.geometry.columns() * damage.geometry.rows();
    // max(1, ⌈0.1 × slices⌉), in whole numbers.
    threshold_ = std::max<int64_t>(1, (slices + 9) / 10);
  }

  common::Result<SceneRepairResult, Failure> run(const SceneRepair::PictureSource& picture,
                                                 const CancellationToken& token) {
    auto choice = SceneRepair::sliceRepairs(indices_, cells_, damage_, SceneRepair::kReach, cut_, token);
    if (!choice.ok()) return Failure::cancellation();
    unrepaired0_ = std::move(choice->unrepaired);
    aligned_ = std::move(choice->repairs);
    // Without a picture source the slice repairs stay in place. A failure of the alignment is
    // passed on as it is, where the other steps report cancellation.
    if (picture) {
      auto moved = SceneRepair::align(indices_, aligned_, damage_, picture, SceneRepair::kRange, token);
      if (!moved.ok()) return std::move(moved).error();
      aligned_ = std::move(moved).value();
    }
    grids_ = scene_repair_detail::repairedBySlices(indices_, cells_, aligned_, damage_.geometry);
    // grouped_ points into aligned_, so aligned_ must be final here; alignment has replaced the
    // whole vector beforehand. Slices fetched from far frames count as weak and later weigh like
    // unrepaired ones.
    for (const FrameRepair& r : aligned_) {
      grouped_[r.frame].push_back(&r);
      const int64_t distance = r.source > r.frame ? r.source - r.frame : r.frame - r.source;
      if (distance >= SceneRepair::kNearestWeakSource && r.slices)
        weak_[r.frame] += static_cast<int64_t>(r.slices->size());
    }
    // Bridging changes this copy; bad() and light() keep reading unrepaired0_, so an early bridge
    // cannot alter how later frames are classed.
    unrepaired_ = unrepaired0_;

    badRuns();
    lightRuns();
    std::vector<FrameRepair> repairs;
    // Bridged frames give up their slice repairs for the records in newRepairs_; left-out frames
    // keep theirs in the list. The new records follow at the end, so the list need not be ordered
    // by frame.
    for (const FrameRepair& r : aligned_)
      if (!bridged_.contains(r.frame)) repairs.push_back(r);
    std::move(newRepairs_.begin(), newRepairs_.end(), std::back_inserter(repairs));

    const std::unordered_set<int64_t> leftOut(leftOut_.begin(), leftOut_.end());
    std::vector<int64_t> keptIndices;
    std::vector<const FrameCells*> keptGrids;
    // Numbers and grids are filtered together to stay parallel. A left-out frame leaves a gap:
    // without frame 8, frames 7 and 9 are two steps apart, and no short scene is bridged across
    // it.
    for (size_t p = 0; p < indices_.size(); ++p) {
      if (leftOut.contains(indices_[p])) continue;
      keptIndices.push_back(indices_[p]);
      keptGrids.push_back(grids_.at[p]);
    }
    auto scenes = scene_repair_detail::rangesOver(keptIndices, keptGrids, cut_, maximum_, token);
    if (!scenes.ok()) return Failure::cancellation();

    SceneRepairResult result;
    result.ranges = std::move(scenes).value();
    shortScenes(result.ranges, repairs);
    result.repaired = !repairs.empty();
    result.repairs = std::move(repairs);
    result.unrepaired = std::move(unrepaired_);
    result.leftOut = std::move(leftOut_);
    return result;
  }

 private:
  int64_t countIn(const std::map<int64_t, int64_t>& counts, int64_t frame) const {
    const auto found = counts.find(frame);
    return found == counts.end() ? 0 : found->second;
  }
  int64_t weak(size_t p) const { return countIn(weak_, indices_[p]); }
  // With a threshold of 5, 3 unrepaired and 2 weak slices make a frame bad; 3 and 1 leave it
  // light.
  bool bad(size_t p) const { return countIn(unrepaired0_, indices_[p]) + weak(p) >= threshold_; }
  bool light(size_t p) const { return unrepaired0_.contains(indices_[p]) && !bad(p); }
  bool follows(size_t p, size_t q) const { return stepsApart(indices_[p], indices_[q], 1); }
  bool sameAcross(size_t p, size_t q) const {
    return SceneRepair::change(*grids_.at[p], *grids_.at[q]) <= SceneRepair::kBridgeChange * cut_;
  }

  // Positions f … l replaced by whole frames from f − 1 (the first half, rounded up) and from a,
  // each with the slice repairs of its source that do not come from the run itself.
  void bridgeRun(size_t f, size_t l, size_t a) {
    std::unordered_set<int64_t> run;
    for (size_t k = f; k <= l; ++k) run.insert(indices_[k]);
    bridged_.insert(run.begin(), run.end());
    // For inclusive ends the length is l − f + 1, so positions 4 to 6 give half = 2: 4 and 5 come
    // from 3, and 6 from 7.
    const size_t half = (l - f + 2) / 2;
    for (size_t k = f; k <= l; ++k) {
      const size_t s = k - f < half ? f - 1 : a;
      newRepairs_.push_back(wholeFrame(indices_[k], indices_[s]));
      int64_t dropped = 0;
      const auto group = grouped_.find(indices_[s]);
      if (group != grouped_.end()) {
        for (const FrameRepair* r : group->second) {
          // A record that draws on the run would fetch from a frame under replacement; its slices
          // are counted as unrepaired instead.
          if (run.contains(r->source)) {
            dropped += r->slices ? static_cast<int64_t>(r->slices->size()) : 0;
            continue;
          }
          FrameRepair copy = *r;
          copy.frame = indices_[k];
          newRepairs_.push_back(std::move(copy));
        }
      }
      // A source with 2 unrepaired slices and a dropped record of 3 leaves 5. Zero erases the
      // entry, since shortScenes takes the presence of an entry as remaining damage.
      const int64_t left = dropped + countIn(unrepaired_, indices_[s]);
      if (left > 0)
        unrepaired_[indices_[k]] = left;
      else
        unrepaired_.erase(indices_[k]);
      grids_.at[k] = grids_.at[s];
    }
  }

  // Runs of bad frames: bridged when short and between two good frames that show the same
  // picture, otherwise left out.
  void badRuns() {
    const size_t n = indices_.size();
    size_t f = 0;
    while (f < n) {
      if (!bad(f)) {
        ++f;
        continue;
      }
      size_t l = f;
      while (l + 1 < n && follows(l, l + 1) && bad(l + 1)) ++l;
      const size_t a = l + 1;
      // The bounds on f and a stand first, so f − 1 and a are valid in the tests after them. A run
      // that touches either end of the sequence lacks a neighbour and is left out.
      const bool bridgeable = f >= 1 && a < n && static_cast<int64_t>(l - f + 1) <= bridge_ && follows(f - 1, f) &&
                              follows(l, a) && !bad(f - 1) && !bad(a) && sameAcross(f - 1, a);
      if (bridgeable) {
        bridgeRun(f, l, a);
      } else {
        for (size_t k = f; k <= l; ++k) leftOut_.push_back(indices_[k]);
      }
      f = a;
    }
  }

  // Runs of at most two lightly damaged frames between two frames without damage left or weak
  // repairs that show the same picture: bridged; longer or other runs keep their slice repairs.
  void lightRuns() {
    const size_t n = indices_.size();
    size_t j = 0;
    while (j < n) {
      if (!light(j)) {
        ++j;
        continue;
      }
      size_t l = j;
      while (l + 1 < n && follows(l, l + 1) && light(l + 1)) ++l;
      const size_t a = l + 1;
      // Stricter on the neighbours than badRuns: an entry in unrepaired0_ refuses them, even one
      // below the threshold. A light run beside a bad frame thus keeps its slice repairs.
      const bool bridgeable = a < n && l - j + 1 <= static_cast<size_t>(SceneRepair::kLightRun) && j >= 1 &&
                              follows(j - 1, j) && follows(l, a) && !unrepaired0_.contains(indices_[j - 1]) &&
                              !unrepaired0_.contains(indices_[a]) && weak(j - 1) < threshold_ &&
                              weak(a) < threshold_ && sameAcross(j - 1, a);
      if (bridgeable) bridgeRun(j, l, a);
      j = a;
    }
  }

  // Short scenes whose frames all keep unrepaired slices, bridged from the scenes on either side.
  void shortScenes(Scenes& scenes, std::vector<FrameRepair>& repairs) {
    const auto positions = scene_repair_detail::positionsOf(indices_);
    const GridOf grid = [&](int64_t frame) -> const FrameCells& { return *grids_.at[positions.at(frame)]; };
    // Both grid arguments are the repaired grids: the damage that counts here is what the slice
    // repairs left.
    bridgeShortScenes(
        scenes, bridge_, maximum_, cut_, grid, grid,
        [&](const std::vector<int64_t>& prev, const std::vector<int64_t>& middle, const std::vector<int64_t>& next) {
          // grouped_ still lists the replaced slice repairs of a bridged frame, so such a frame
          // cannot serve as a source here.
          if (bridged_.contains(prev.back()) || bridged_.contains(next.front())) return false;
          return std::all_of(middle.begin(), middle.end(),
                             [&](int64_t m) { return unrepaired_.contains(m) && !bridged_.contains(m); });
        },
        [&](const std::vector<int64_t>& middle, int64_t before, int64_t after) {
          replaceByWholeFrames(
              repairs, middle, before, after,
              [&](int64_t m, int64_t source, const std::unordered_set<int64_t>& inMiddle) {
                const auto found = grouped_.find(source);
                if (found != grouped_.end())
                  for (const FrameRepair* r : found->second)
                    if ((r->cells || r->slices) && !inMiddle.contains(r->source)) {
                      FrameRepair copy = *r;
                      copy.frame = m;
                      repairs.push_back(std::move(copy));
                    }
                const auto left = unrepaired_.find(source);
                if (left != unrepaired_.end())
                  unrepaired_[m] = left->second;
                else
                  unrepaired_.erase(m);
              });
        });
  }

  std::span<const int64_t> indices_;
  std::span<const FrameCells> cells_;
  const SliceDamageInput& damage_;
  float cut_;
  int64_t maximum_;
  int64_t bridge_;
  int64_t threshold_ = 1;
  std::map<int64_t, int64_t> unrepaired0_;
  std::map<int64_t, int64_t> unrepaired_;
  std::map<int64_t, int64_t> weak_;
  std::vector<FrameRepair> aligned_;
  std::unordered_map<int64_t, std::vector<const FrameRepair*>> grouped_;
  scene_repair_detail::RepairedGrids grids_;
  std::unordered_set<int64_t> bridged_;
  std::vector<FrameRepair> newRepairs_;
  std::vector<int64_t> leftOut_;
};

}  // namespace

common::Result<SceneRepairResult, SceneRepair::Failure> SceneRepair::analyse(
    std::span<const int64_t> indices, std::span<const FrameCells> cells, const std::optional<SliceDamageInput>& damage,
    const PictureSource& picture, double systematicShare, float cut, int64_t maximum, int64_t bridge,
    const CancellationToken& token) {
  const size_t n = indices.size();
  if (n == 0 || cells.size() != n) return SceneRepairResult{};
  // The slice road needs one damage entry per frame and a valid geometry; otherwise the cell road
  // runs, which takes no `picture`. The slice road in turn does not use systematicShare.
  if (damage && damage->damaged.size() == n && damage->geometry.isValid())
    return SliceRoad(indices, cells, *damage, cut, maximum, bridge).run(picture, token);
  return cellRoad(indices, cells, systematicShare, cut, maximum, bridge, token);
}

}  // namespace app
