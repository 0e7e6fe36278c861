/*
 * Finds damaged cells by comparing each frame's grid with its neighbours in an unbroken run of
 * frame numbers, and turns them into repairs that name a source frame. Detection takes two passes:
 * the first collects the damaged cells of each position, the second picks sources, which needs the
 * damage of later positions too. Applying repairs shares the input grids by pointer, copies a grid
 * on its first change and reads sources from the input grids. Scenes are cut by the median change
 * across boundaries. Repairs must stay in list order, since a whole-frame repair discards cell
 * copies made before it.
 */
#include "app/records/repair/scene_repair.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "app/records/repair/scene_repair_detail.h"

namespace app {
namespace {

using scene_repair_detail::changeInto;
using scene_repair_detail::sameSize;
using scene_repair_detail::stepsApart;

// A set of cell numbers 0 … t − 1 as bits, 64 to a word.
class CellBits {
 public:
  // Rounds up to whole words, so 65 cells take two words and the last one has unused bits.
  explicit CellBits(int64_t cells) : words_(static_cast<size_t>((cells + 63) / 64), 0) {}

  // The word is cell ÷ 64 and the bit is the remainder: cell 70 is bit 6 of word 1. Nothing is
  // checked here, so callers must keep cells within 0 … t − 1.
  bool contains(int64_t cell) const { return (words_[index(cell)] >> (cell & 63)) & 1u; }
  void insert(int64_t cell) { words_[index(cell)] |= uint64_t{1} << (cell & 63); }
  void clear() { std::fill(words_.begin(), words_.end(), 0); }
  int64_t count() const {
    int64_t n = 0;
    for (const uint64_t w : words_) n += std::popcount(w);
    return n;
  }
  // Calls visit(cell) for every cell in the set, ascending.
  template <typename F>
  void forEach(F&& visit) const {
    for (size_t i = 0; i < words_.size(); ++i) {
      // w & (w − 1) drops the lowest set bit, so the loop runs once per cell in the set, not once
      // per bit: 0b1010 visits bit 1, then bit 3.
      for (uint64_t w = words_[i]; w != 0; w &= w - 1)
        visit(static_cast<int64_t>(i * 64 + static_cast<size_t>(std::countr_zero(w))));
    }
  }
  const std::vector<uint64_t>& words() const { return words_; }
  // Copies into the words already held without resizing, so both sets must have been made for the
  // same number of cells.
  void assign(const CellBits& other) { std::copy(other.words_.begin(), other.words_.end(), words_.begin()); }

 private:
  static size_t index(int64_t cell) { return static_cast<size_t>(cell >> 6); }
  std::vector<uint64_t> words_;
};

// The damaged cells of every position: a frame without damage holds no words at all, so a long
// group of clean frames costs one empty list per frame.
class DamagedSets {
 public:
  DamagedSets(size_t positions, int64_t cells) : cells_(cells), words_(positions), counts_(positions, 0) {}

  // The count must be that of the bits, because a count of 0 leaves the words empty and the
  // position then reads as undamaged. Positions never handed in read the same way.
  void keep(size_t position, const CellBits& bits, int64_t count) {
    counts_[position] = count;
    if (count > 0) words_[position] = bits.words();
  }
  int64_t count(size_t position) const { return counts_[position]; }
  bool contains(size_t position, int64_t cell) const {
    const auto& w = words_[position];
    // The empty test must come first: an undamaged position has no word to index.
    return !w.empty() && ((w[static_cast<size_t>(cell >> 6)] >> (cell & 63)) & 1u);
  }
  template <typename F>
  void forEach(size_t position, F&& visit) const {
    const auto& words = words_[position];
    for (size_t i = 0; i < words.size(); ++i) {
      for (uint64_t w = words[i]; w != 0; w &= w - 1)
        visit(static_cast<int64_t>(i * 64 + static_cast<size_t>(std::countr_zero(w))));
    }
  }
  int64_t cells() const { return cells_; }

 private:
  int64_t cells_;
  std::vector<std::vector<uint64_t>> words_;
  std::vector<int64_t> counts_;
};

// One frame's neighbour pairs, positions (l, r).
struct Pairs {
  // Four places suffice: there are four two-sided pairs, and the two one-sided ones are tried when
  // none of those was usable.
  std::array<std::pair<size_t, size_t>, 4> pair{};
  size_t count = 0;
};

// Positions are compared as signed numbers; n is at most the list's length.
class Neighbourhood {
 public:
  explicit Neighbourhood(std::span<const int64_t> indices) : indices_(indices) {}

  // Whether q lies inside the list and no frame is missing between p and q.
  bool usable(int64_t p, int64_t q) const {
    // Tests q before its frame number is read, since callers pass v − 2 or v + 2 without looking
    // at the ends of the list. The position p is not tested and must be valid.
    if (q < 0 || q >= static_cast<int64_t>(indices_.size())) return false;
    return stepsApart(indices_[static_cast<size_t>(p)], indices_[static_cast<size_t>(q)], q - p);
  }

  // The two-sided candidates (v − 1, v + 1), (v − 1, v + 2), (v − 2, v + 1), (v − 2, v + 2) that
  // are usable, else the one-sided pairs (v + 1, v + 2) and (v − 1, v − 2) that are.
  Pairs pairs(int64_t v) const {
    Pairs out;
    // In a run 10, 11, 12 the first frame has nothing on its left, so it falls through to the
    // one-sided pair (v + 1, v + 2). With numbers 10, 11, 13 frame 11 can use v − 1 alone, gets no
    // pair and is skipped by detection.
    for (const auto& [l, r] : {std::pair<int64_t, int64_t>{-1, 1}, {-1, 2}, {-2, 1}, {-2, 2}})
      if (usable(v, v + l) && usable(v, v + r)) out.pair[out.count++] = {size_t(v + l), size_t(v + r)};
    if (out.count > 0) return out;
    for (const auto& [a, b] : {std::pair<int64_t, int64_t>{1, 2}, {-1, -2}})
      if (usable(v, v + a) && usable(v, v + b)) out.pair[out.count++] = {size_t(v + a), size_t(v + b)};
    return out;
  }

  // The usable positions of p − 1, p + 1, p − 2, p + 2, in that order, other than `excluded`.
  std::vector<size_t> candidates(int64_t p, std::optional<size_t> excluded) const {
    std::vector<size_t> out;
    // The order is a preference: cell repairs take the first candidate that is undamaged at the
    // cell, and detection keeps the earlier one when damage counts tie.
    for (const int64_t d : {-1, 1, -2, 2}) {
      const int64_t q = p + d;
      if (usable(p, q) && (!excluded || static_cast<size_t>(q) != *excluded)) out.push_back(static_cast<size_t>(q));
    }
    return out;
  }

 private:
  std::span<const int64_t> indices_;
};

// A position's damaged cells repaired from its nearest candidates: each cell from the first
// candidate in whose own set it is not; one repair per source, nearer sources first and, at equal
// distance, the smaller frame number.
void appendCellRepairs(std::vector<FrameRepair>& out, std::span<const int64_t> indices, const Neighbourhood& around,
                       const DamagedSets& damaged, size_t p, std::optional<size_t> excluded, int64_t label) {
  // The frame being repaired is `label`, while p is the position whose damaged cells are filled.
  // They differ when a frame has been replaced by its neighbour p, whose own damage must then be
  // patched under the replaced frame's number.
  const std::vector<size_t> candidates = around.candidates(static_cast<int64_t>(p), excluded);
  std::vector<std::vector<int64_t>> taken(candidates.size());
  damaged.forEach(p, [&](int64_t cell) {
    for (size_t k = 0; k < candidates.size(); ++k) {
      // The return leaves the visitor, so a cell goes to one source at most. A cell damaged in
      // every candidate is put in no list and stays unrepaired.
      if (!damaged.contains(candidates[k], cell)) {
        taken[k].push_back(cell);
        return;
      }
    }
  });
  std::vector<size_t> order;
  for (size_t k = 0; k < candidates.size(); ++k)
    if (!taken[k].empty()) order.push_back(k);
  // Usable candidates lie exactly their position distance away in frame numbers.
  const auto distance = [&](size_t k) {
    const int64_t d = static_cast<int64_t>(candidates[k]) - static_cast<int64_t>(p);
    return d < 0 ? -d : d;
  };
  // Distance is counted from p, not from the labelled frame. For p at frame 11 the sources 12, 10
  // and 13 come out as 10, 12, 13: the first two tie at distance 1 and the smaller number wins.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (distance(a) != distance(b)) return distance(a) < distance(b);
    return indices[candidates[a]] < indices[candidates[b]];
  });
  for (const size_t k : order)
    out.push_back(FrameRepair{label, indices[candidates[k]], std::move(taken[k]), std::nullopt, std::nullopt});
}

}  // namespace

namespace scene_repair_detail {

// `values` is scratch space that a caller can reuse over many calls; its contents afterwards are
// partly reordered differences. Grids that cannot be compared return 255 before it is touched.
float changeInto(const FrameCells& a, const FrameCells& b, std::vector<float>& values) {
  if (!a.isValid() || !b.isValid() || !sameSize(a, b)) return 255.0f;
  const int64_t t = a.cellCount();
  values.resize(static_cast<size_t>(t));
  for (int64_t k = 0; k < t; ++k) values[static_cast<size_t>(k)] = a.meanDifference(b, k);
  // The element a full sort puts at count ÷ 2.
  const auto middle = values.begin() + t / 2;
  // Partitions without a full sort. Four differences 9, 1, 3, 2 have their middle at index 2,
  // which gives 3.
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

common::Result<std::vector<std::vector<int64_t>>, SceneRepair::Cancelled> rangesOver(
    std::span<const int64_t> indices, std::span<const FrameCells* const> grids, float cut, int64_t maximum,
    const CancellationToken& token) {
  std::vector<std::vector<int64_t>> scenes;
  if (indices.empty() || indices.size() != grids.size() || maximum < 1) return scenes;
  std::vector<float> values;
  // The calls share one buffer, so they must run one after another.
  const auto calm = [&](size_t a, size_t b) { return changeInto(*grids[a], *grids[b], values) <= cut; };
  const size_t n = indices.size();
  std::vector<int64_t> scene{indices[0]};
  for (size_t i = 0; i + 1 < n; ++i) {
    if ((i + 1) % SceneRepair::kFramesPerCancellationCheck == 0 && token.cancelled()) return SceneRepair::Cancelled{};
    const int64_t e = indices[i + 1];
    // The number and length tests come first because they spare the measuring of whole grids. The
    // last two cases bridge one odd frame: if frame 2 of 1, 2, 3 is a flash, boundary 1–2 holds
    // because 1 and 3 are alike, and boundary 2–3 holds by the same comparison seen from the other
    // side. Both are needed, or the flash would still split the scene.
    const bool continues =
        stepsApart(indices[i], e, 1) && static_cast<int64_t>(scene.size()) < maximum &&
        (calm(i, i + 1) || (i + 2 < n && stepsApart(indices[i], indices[i + 2], 2) && calm(i, i + 2)) ||
         (i >= 1 && stepsApart(indices[i - 1], e, 2) && calm(i - 1, i + 1)));
    if (!continues) {
      scenes.push_back(std::move(scene));
      scene.clear();
    }
    scene.push_back(e);
  }
  // The open scene holds at least its first frame here, so no empty scene is added.
  scenes.push_back(std::move(scene));
  return scenes;
}

}  // namespace scene_repair_detail

common::Result<DamageReport, SceneRepair::Cancelled> SceneRepair::detect(std::span<const int64_t> indices,
                                                                         std::span<const FrameCells> cells,
                                                                         float damage, float agreement,
                                                                         double wholeFrame,
                                                                         const CancellationToken& token) {
  DamageReport report;
  if (cells.empty()) return report;
  const size_t n = cells.size();
  // The lengths are compared first, and each grid must match the first one, because cell numbers
  // and bit sets below are sized from that grid alone.
  const bool matching =
      indices.size() == n && std::all_of(cells.begin(), cells.end(), [&](const FrameCells& grid) {
        return grid.isValid() && sameSize(grid, cells.front());
      });
  if (!matching) {
    // Keeps one share per grid even though nothing could be measured.
    report.shares.assign(n, 0.0);
    return report;
  }

  const int64_t columns = cells.front().columns;
  const int64_t t = cells.front().cellCount();
  const float growth = kGrowth * damage;
  // An agreement of 0.35 doubles to 0.7; from 0.4 upward the cap of 0.8 holds. The ring thus
  // accepts a looser match between neighbours than the seeds do.
  const float grownAgreement = std::min(2.0f * agreement, kMostGrowthAgreement);
  const Neighbourhood around(indices);
  DamagedSets damaged(n, t);
  CellBits current(t);
  CellBits snapshot(t);

  for (size_t v = 0; v < n; ++v) {
    const Pairs pairs = around.pairs(static_cast<int64_t>(v));
    // Without a pair there is nothing to judge the frame by: it keeps a count of 0 and may serve
    // as a source for others.
    if (pairs.count == 0) continue;
    if (token.cancelled()) return Cancelled{};
    const FrameCells& frame = cells[v];
    // The set is reused for each position, so the cells of the previous one must go first.
    current.clear();

    // Seeds. The measures against one neighbour are the same in every pair that holds it, so each
    // is computed once per cell, the unshifted one first and the shifted one only when needed.
    // Slot of a neighbour position: v − 2, v − 1, v + 1, v + 2 → 0, 1, 2, 3.
    const auto slot = [v](size_t q) { return q < v ? 2 - (v - q) : 1 + (q - v); };
    for (int64_t c = 0; c < t; ++c) {
      // A value of −1 marks a measure not taken yet. The slots are per neighbour, not per pair:
      // with v = 5 the positions 3, 4, 6, 7 use slots 0, 1, 2, 3.
      std::array<float, 4> bar{-1, -1, -1, -1};
      std::array<float, 4> shifted{-1, -1, -1, -1};
      const auto barTo = [&](size_t q) {
        float& value = bar[slot(q)];
        if (value < 0) value = frame.barDifference(cells[q], c, 0, 0);
        return value;
      };
      const auto shiftedTo = [&](size_t q) {
        float& value = shifted[slot(q)];
        if (value < 0) value = frame.barDifference(cells[q], c, kSeedShift, kSeedVerticalShift);
        return value;
      };
      for (size_t k = 0; k < pairs.count; ++k) {
        const auto [l, r] = pairs.pair[k];
        const float bl = barTo(l);
        if (!(bl > damage)) continue;
        const float br = barTo(r);
        if (!(br > damage)) continue;
        // The limit follows the smaller difference: with agreement 0.35 and bars of 30 and 40 the
        // two neighbours must differ by less than 10.5. Where they disagree more, the frame's
        // difference does not show that the frame is the damaged one.
        if (!(cells[l].difference(cells[r], c) < agreement * std::min(bl, br))) continue;
        // Asked last, after the cheaper rejections. A cell that comes close to either neighbour
        // within the seed reach is not a seed for this pair.
        if (!(shiftedTo(l) > damage) || !(shiftedTo(r) > damage)) continue;
        current.insert(c);
        // One pair is enough to make a seed; a cell that fails one pair is still tried against the
        // next.
        break;
      }
    }

    // One ring around the seeds; the cells it adds are not grown from.
    snapshot.assign(current);
    // Uses the plain difference with the milder limits, but still needs both neighbours of one
    // pair to differ from the frame and to agree with each other.
    const auto grows = [&](int64_t f) {
      for (size_t k = 0; k < pairs.count; ++k) {
        const auto [l, r] = pairs.pair[k];
        const float wl = frame.difference(cells[l], f);
        if (!(wl > growth)) continue;
        const float wr = frame.difference(cells[r], f);
        if (!(wr > growth)) continue;
        if (cells[l].difference(cells[r], f) < grownAgreement * std::min(wl, wr)) return true;
      }
      return false;
    };
    snapshot.forEach([&](int64_t e) {
      const bool left = e % columns == 0;
      const bool right = e % columns == columns - 1;
      // In a grid of 10 columns, cell 20 starts a row and 19 ends the row above, so the side steps
      // become −1 at the edges. Steps off the top or bottom fall outside 0 … t − 1. The range test
      // must precede contains, which does not check.
      for (const int64_t f : {e - columns, e + columns, left ? int64_t{-1} : e - 1, right ? int64_t{-1} : e + 1}) {
        if (f < 0 || f >= t || current.contains(f)) continue;
        if (grows(f)) current.insert(f);
      }
    });
    // Stored even when empty, and before any repair is chosen, so the second pass can ask about
    // neighbours on both sides.
    damaged.keep(v, current, current.count());
  }

  // The limit is a number of cells and need not be whole: a share of 0.4 of 240 cells is 96, and a
  // frame with exactly 96 damaged cells counts as wholly damaged.
  const double whole = wholeFrame * static_cast<double>(t);
  for (size_t i = 0; i < n; ++i) {
    const int64_t count = damaged.count(i);
    if (count == 0) continue;
    if (static_cast<double>(count) >= whole) {
      const std::vector<size_t> candidates = around.candidates(static_cast<int64_t>(i), std::nullopt);
      if (candidates.empty()) continue;
      size_t chosen = candidates.front();
      for (const size_t q : candidates)
        if (damaged.count(q) < damaged.count(chosen)) chosen = q;
      // If even the least damaged neighbour reaches the limit, the frame gets no repair at all,
      // not even for single cells, though its share is still reported.
      if (!(static_cast<double>(damaged.count(chosen)) < whole)) continue;
      report.repairs.push_back(FrameRepair{indices[i], indices[chosen], std::nullopt, std::nullopt, std::nullopt});
      // Must follow the whole-frame record, since the patches go on top of the replaced picture.
      // The cells are those damaged in the chosen neighbour, and frame i is excluded as a source
      // because it is the one being replaced.
      appendCellRepairs(report.repairs, indices, around, damaged, chosen, i, indices[i]);
    } else {
      appendCellRepairs(report.repairs, indices, around, damaged, i, std::nullopt, indices[i]);
    }
  }
  report.shares.resize(n);
  // Shares count detected damage, repaired or not: 12 of 240 cells give 0.05.
  for (size_t i = 0; i < n; ++i)
    report.shares[i] = static_cast<double>(damaged.count(i)) / static_cast<double>(t);
  return report;
}

float SceneRepair::change(const FrameCells& a, const FrameCells& b) {
  std::vector<float> values;
  return changeInto(a, b, values);
}

common::Result<std::vector<std::vector<int64_t>>, SceneRepair::Cancelled> SceneRepair::ranges(
    std::span<const int64_t> indices, std::span<const FrameCells> cells, float cut, int64_t maximum,
    const CancellationToken& token) {
  std::vector<const FrameCells*> grids;
  grids.reserve(cells.size());
  // The pointers refer to the caller's grids, so cutting scenes copies none of them.
  for (const FrameCells& grid : cells) grids.push_back(&grid);
  return scene_repair_detail::rangesOver(indices, grids, cut, maximum, token);
}

// A simpler measure than detection: plain differences against one given pair, with no shifted
// comparison and no ring. With damage 18 and agreement 0.35, differences of 40 and 20 count the
// cell when the references differ by less than 7.
double SceneRepair::outlierShare(const FrameCells& frame, const FrameCells& left, const FrameCells& right,
                                 float damage, float agreement) {
  if (!frame.isValid() || !left.isValid() || !right.isValid() || !sameSize(frame, left) || !sameSize(frame, right))
    return 0;
  const int64_t t = frame.cellCount();
  int64_t counted = 0;
  for (int64_t k = 0; k < t; ++k) {
    const float dl = frame.difference(left, k);
    if (!(dl > damage)) continue;
    const float dr = frame.difference(right, k);
    if (!(dr > damage)) continue;
    if (left.difference(right, k) < agreement * std::min(dl, dr)) ++counted;
  }
  return static_cast<double>(counted) / static_cast<double>(t);
}

namespace scene_repair_detail {

std::unordered_map<int64_t, size_t> positionsOf(std::span<const int64_t> indices) {
  std::unordered_map<int64_t, size_t> out;
  out.reserve(indices.size());
  // If a frame number occurs twice, emplace keeps its first position.
  for (size_t p = 0; p < indices.size(); ++p) out.emplace(indices[p], p);
  return out;
}

// The offsets come from `from` alone and are used in both grids, so the two must be valid and of
// one size, and the cell inside them. In a grid of 10 columns, cell 12 is column 2 of row 1.
void copyCell(const FrameCells& from, FrameCells& to, int64_t cell) {
  const int64_t width = from.columns * FrameCells::kCellWidth;
  const int64_t x0 = FrameCells::kCellWidth * (cell % from.columns);
  const int64_t y0 = FrameCells::kCellHeight * (cell / from.columns);
  // A cell's lines are not adjacent in memory, as each is followed by the rest of the grid's row,
  // so they are copied one at a time.
  for (int64_t k = 0; k < FrameCells::kCellHeight; ++k) {
    const size_t start = static_cast<size_t>(((y0 + k) * width + x0) * 3);
    std::memcpy(&to.samples[start], &from.samples[start], FrameCells::kCellWidth * 3);
  }
}

// Gives a grid that may be written. The first call for a position copies whatever it shows now,
// which may be another frame's grid after a whole-frame repair, and points the position at the
// copy; later calls return that same copy.
FrameCells& RepairedGrids::changing(size_t position) {
  auto [found, fresh] = changed.try_emplace(position);
  if (fresh) {
    found->second = *at[position];
    at[position] = &found->second;
  }
  return found->second;
}

// Copies each grid out, so the result no longer depends on the input grids or on this object.
std::vector<FrameCells> RepairedGrids::values() const {
  std::vector<FrameCells> out;
  out.reserve(at.size());
  for (const FrameCells* grid : at) out.push_back(*grid);
  return out;
}

namespace {

// The frame's and the source's positions, when both are among the indices and hold a grid.
std::optional<std::pair<size_t, size_t>> positionsOf(const std::unordered_map<int64_t, size_t>& positions,
                                                     const FrameRepair& repair, size_t grids) {
  const auto frame = positions.find(repair.frame);
  const auto source = positions.find(repair.source);
  if (frame == positions.end() || source == positions.end()) return std::nullopt;
  // A number can be known and still have no grid when there are more indices than grids.
  if (frame->second >= grids || source->second >= grids) return std::nullopt;
  return std::pair{frame->second, source->second};
}

bool copyable(const FrameCells& from, const FrameCells& to) {
  return from.isValid() && to.isValid() && sameSize(from, to);
}

// The positions point into `cells`, which must outlive the result.
RepairedGrids unchanged(std::span<const FrameCells> cells) {
  RepairedGrids out;
  out.at.reserve(cells.size());
  for (const FrameCells& grid : cells) out.at.push_back(&grid);
  return out;
}

}  // namespace

RepairedGrids repairedByCells(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                              std::span<const FrameRepair> repairs) {
  RepairedGrids out = unchanged(cells);
  const auto positions = positionsOf(indices);
  for (const FrameRepair& repair : repairs) {
    // A repair that lists neither slices nor cells is a whole-frame one, so slices alone are
    // skipped here; otherwise they would be taken for a whole frame.
    if (repair.slices && !repair.cells) continue;
    const auto at = positionsOf(positions, repair, cells.size());
    if (!at) continue;
    // Read from the input, not from `out`, so repairs do not chain: a source repaired earlier in
    // the list still gives its original cells.
    const FrameCells& source = cells[at->second];
    if (!copyable(source, *out.at[at->first])) continue;
    if (!repair.cells) {
      // The input grid itself: nothing is copied for a whole frame.
      out.changed.erase(at->first);
      // Must follow the erase at once, because the position may have pointed at the erased copy.
      // Cells copied into this frame by earlier repairs are lost with it.
      out.at[at->first] = &source;
      continue;
    }
    // The grid is copied when the first cell inside it is met, so a repair with no such cell
    // leaves the position sharing its grid.
    for (const int64_t cell : *repair.cells)
      if (cell >= 0 && cell < source.cellCount()) copyCell(source, out.changing(at->first), cell);
  }
  return out;
}

RepairedGrids repairedBySlices(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                               std::span<const FrameRepair> sliceRepairs, const SliceGeometry& geometry) {
  RepairedGrids out = unchanged(cells);
  if (cells.empty() || !geometry.isValid() || !cells.front().isValid()) return out;
  const FrameCells& first = cells.front();
  const int64_t slices = geometry.columns() * geometry.rows();
  // Worked out once for the size of the first grid, which is why sources of another size are
  // skipped below. A cell that overlaps two slices is copied whole when either is repaired.
  const auto cellsOfSlice = geometry.cellsOfSlices(first.columns, first.rows);
  const auto positions = positionsOf(indices);
  for (const FrameRepair& repair : sliceRepairs) {
    if (!repair.slices) continue;
    const auto at = positionsOf(positions, repair, cells.size());
    if (!at) continue;
    const FrameCells& source = cells[at->second];
    if (!copyable(source, *out.at[at->first]) || !sameSize(source, first)) continue;
    for (const int64_t s : *repair.slices) {
      // Must come before the lookup, which indexes by slice without a check of its own.
      if (s < 0 || s >= slices) continue;
      for (const int64_t cell : cellsOfSlice[static_cast<size_t>(s)]) copyCell(source, out.changing(at->first), cell);
    }
  }
  return out;
}

}  // namespace scene_repair_detail

std::vector<FrameCells> SceneRepair::repaired(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                              std::span<const FrameRepair> repairs) {
  // The grids are copied out while the temporary that owns the changed ones is still alive.
  return scene_repair_detail::repairedByCells(indices, cells, repairs).values();
}

std::vector<FrameCells> SceneRepair::repaired(std::span<const int64_t> indices, std::span<const FrameCells> cells,
                                              std::span<const FrameRepair> sliceRepairs,
                                              const SliceGeometry& geometry) {
  return scene_repair_detail::repairedBySlices(indices, cells, sliceRepairs, geometry).values();
}

}  // namespace app
