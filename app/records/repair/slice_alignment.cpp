// Slice alignment: LumaPyramid, RegionShape, SceneRepair::regions and SceneRepair::align.
#include "app/records/repair/slice_alignment.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/records/repair/picture_scaling.h"
#include "app/records/repair/rounding.h"
#include "app/records/repair/scene_repair.h"
#include "app/records/repair/scene_repair_detail.h"
#include "app/records/repair/slice_noise.h"
#include "platform/processors.h"

namespace app {

using scene_repair_detail::bandOf;
using scene_repair_detail::stepsApart;

// Stores a slice number beside each pixel, taken from the pixel's centre scaled to the geometry's
// size. At a width of 480 against 1920, x = 119 lies at 478 and x = 120 at 482, so a column edge
// at 480 falls between them.
LumaPyramid::Level LumaPyramid::level(int64_t width, int64_t height, std::vector<uint8_t> pixels,
                                      const SliceGeometry& geometry) {
  Level out{width, height, std::move(pixels), {}};
  std::vector<int64_t> columnOf(static_cast<size_t>(width));
  for (int64_t x = 0; x < width; ++x)
    columnOf[static_cast<size_t>(x)] =
        bandOf(geometry.columnEdges, (static_cast<double>(x) + 0.5) * static_cast<double>(geometry.width) /
                                         static_cast<double>(width));
  const int64_t columns = geometry.columns();
  out.cells.resize(static_cast<size_t>(width * height));
  for (int64_t y = 0; y < height; ++y) {
    const int64_t row = bandOf(geometry.rowEdges, (static_cast<double>(y) + 0.5) *
                                                      static_cast<double>(geometry.height) /
                                                      static_cast<double>(height));
    // Slices are numbered row by row: row 2 and column 3 of 8 columns give 19. The number has to
    // fit a signed 16-bit value, at most 32767.
    int16_t* line = &out.cells[static_cast<size_t>(y * width)];
    for (int64_t x = 0; x < width; ++x)
      line[x] = static_cast<int16_t>(row * columns + columnOf[static_cast<size_t>(x)]);
  }
  return out;
}

common::Result<LumaPyramid, FragmentError> LumaPyramid::make(const QImage& picture, const SliceGeometry& geometry) {
  // The working size of slice noise: at most 480 wide, the height in proportion.
  const QSize size = SliceNoise::workingSize(picture);
  if (size.isEmpty() || !geometry.isValid()) return FragmentError::invalidAsset;
  const QImage grey = scaledGreyPicture(picture, size.width(), size.height());
  if (grey.isNull()) return FragmentError::invalidAsset;
  const int64_t w = size.width();
  const int64_t h = size.height();
  std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
  // Copied line by line, since QImage may pad its scan lines while `pixels` is packed to width ×
  // height.
  for (int64_t y = 0; y < h; ++y)
    std::copy_n(grey.constScanLine(static_cast<int>(y)), w, pixels.begin() + static_cast<std::ptrdiff_t>(y * w));
  LumaPyramid out;
  out.levels.reserve(kLevels);
  out.levels.push_back(level(w, h, std::move(pixels), geometry));
  while (static_cast<int>(out.levels.size()) < kLevels) {
    const Level& last = out.levels.back();
    const int64_t a = last.width;
    const int64_t b = last.height;
    const int64_t a2 = a < 2 ? 1 : a / 2;
    const int64_t b2 = b < 2 ? 1 : b / 2;
    std::vector<uint8_t> halved(static_cast<size_t>(a2 * b2));
    for (int64_t j = 0; j < b2; ++j) {
      const int64_t y0 = 2 * j;
      const int64_t y1 = std::min(2 * j + 1, b - 1);
      for (int64_t i = 0; i < a2; ++i) {
        const int64_t x0 = 2 * i;
        const int64_t x1 = std::min(2 * i + 1, a - 1);
        const int sum = last.pixel(x0, y0) + last.pixel(x1, y0) + last.pixel(x0, y1) + last.pixel(x1, y1);
        halved[static_cast<size_t>(j * a2 + i)] = static_cast<uint8_t>(sum / 4);
      }
    }
    out.levels.push_back(level(a2, b2, std::move(halved), geometry));
  }
  return out;
}

namespace {

// Flags by slice number for the slices of a set that lie in the geometry.
std::vector<bool> flagsOf(const std::set<int64_t>& slices, int64_t count) {
  std::vector<bool> flags(static_cast<size_t>(count), false);
  for (const int64_t s : slices)
    if (s >= 0 && s < count) flags[static_cast<size_t>(s)] = true;
  return flags;
}

}  // namespace

// Splits the pixels around a damaged region, level by level, into `inside`, which lies on the
// region, and `ring`, the undamaged surroundings that cost() compares. The shape points at
// `target` and must not outlive it.
RegionShape RegionShape::make(const std::set<int64_t>& region, const std::set<int64_t>& damaged,
                              const LumaPyramid& target, const SliceGeometry& geometry) {
  RegionShape shape;
  shape.region = region;
  shape.target = &target;
  const int64_t count = geometry.columns() * geometry.rows();
  shape.sliceCount = count;
  const std::vector<bool> inRegion = flagsOf(region, count);
  const std::vector<bool> inDamage = flagsOf(damaged, count);
  for (size_t k = 0; k < target.levels.size(); ++k) {
    const LumaPyramid::Level& level = target.levels[k];
    // Added before the region is examined, so the lists keep one entry per level even when no
    // slice of the region is valid.
    std::vector<Point>& ring = shape.ring.emplace_back();
    std::vector<Point>& inside = shape.inside.emplace_back();
    bool any = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (const int64_t s : region) {
      if (s < 0 || s >= count) continue;
      const QRectF r = geometry.rect(s, level.width, level.height);
      const int64_t x0 = static_cast<int64_t>(r.left());
      const int64_t y0 = static_cast<int64_t>(r.top());
      const int64_t x1 = static_cast<int64_t>(r.left() + r.width());
      const int64_t y1 = static_cast<int64_t>(r.top() + r.height());
      left = any ? std::min(left, x0) : x0;
      top = any ? std::min(top, y0) : y0;
      right = any ? std::max(right, x1) : x1;
      bottom = any ? std::max(bottom, y1) : y1;
      any = true;
    }
    if (!any) continue;
    // Gives 8, 4, 2, 2 for levels 0 to 3: the margin halves with the picture, then stays at 2 so
    // that a ring can remain.
    const int64_t margin = k <= 2 ? (int64_t{8} >> k) : 2;
    const int64_t x0 = std::max<int64_t>(left - margin, 0);
    const int64_t x1 = std::min<int64_t>(right + margin, level.width);
    const int64_t y0 = std::max<int64_t>(top - margin, 0);
    const int64_t y1 = std::min<int64_t>(bottom + margin, level.height);
    for (int64_t y = y0; y < y1; ++y) {
      for (int64_t x = x0; x < x1; ++x) {
        const size_t s = static_cast<size_t>(level.slice(x, y));
        const Point point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
        // Damage outside the region goes into neither list: for region {5} and damage {5, 6},
        // pixels of slice 6 are dropped, as comparing them would spoil the cost.
        if (s < inRegion.size() && inRegion[s])
          inside.push_back(point);
        else if (s >= inDamage.size() || !inDamage[s])
          ring.push_back(point);
      }
    }
  }
  return shape;
}

// The mean absolute difference between the ring in the target and the same pixels moved by (dx,
// dy) in the source. Being a mean, it stays comparable between shifts that reach different numbers
// of pixels.
std::optional<double> RegionShape::cost(size_t level, const LumaPyramid& source, const std::vector<bool>& theirs,
                                        int64_t dx, int64_t dy) const {
  if (level >= ring.size() || level >= source.levels.size() || level >= target->levels.size()) return std::nullopt;
  const LumaPyramid::Level& mine = target->levels[level];
  const LumaPyramid::Level& other = source.levels[level];
  const std::vector<Point>& points = ring[level];
  int64_t sum = 0;
  int64_t count = 0;
  for (const Point& p : points) {
    const int64_t sx = p.x + dx;
    const int64_t sy = p.y + dy;
    if (!other.contains(sx, sy)) continue;
    const size_t s = static_cast<size_t>(other.slice(sx, sy));
    if (s < theirs.size() && theirs[s]) continue;
    sum += std::abs(static_cast<int>(mine.pixel(p.x, p.y)) - static_cast<int>(other.pixel(sx, sy)));
    ++count;
  }
  // At least half the ring has to be compared, or a shift that leaves most of it outside could win
  // on a few pixels: of 101 points, 50 are too few and 51 enough.
  if (count < 1 || 2 * count < static_cast<int64_t>(points.size())) return std::nullopt;
  return static_cast<double>(sum) / static_cast<double>(count);
}

// Searches from the smallest level to the finest, refining one shift. A level without a usable
// shift ends the search without a match.
std::optional<RegionShape::Match> RegionShape::match(const LumaPyramid& source, const std::set<int64_t>& theirs,
                                                     int64_t range) const {
  const int64_t levels = static_cast<int64_t>(target->levels.size());
  if (levels < 1 || static_cast<int64_t>(ring.size()) < levels || source.levels.size() < target->levels.size())
    return std::nullopt;
  const std::vector<bool> flags = flagsOf(theirs, sliceCount);
  // The range is given in pixels of the finest level: with four levels, 32 becomes a radius of 4
  // on the smallest.
  int64_t radius = range >> (levels - 1);
  int64_t cx = 0, cy = 0;
  std::optional<Match> best;
  for (int64_t k = levels - 1; k >= 0; --k) {
    if (ring[static_cast<size_t>(k)].size() < 4) return std::nullopt;
    // Shifts found on the smaller level are in other units and must not compete with those of this
    // one.
    best.reset();
    for (int64_t dy = cy - radius; dy <= cy + radius; ++dy) {
      for (int64_t dx = cx - radius; dx <= cx + radius; ++dx) {
        const auto c = cost(static_cast<size_t>(k), source, flags, dx, dy);
        // Strictly less, so equal costs keep the first shift met, the one with the lowest dy, then
        // the lowest dx.
        if (c && (!best || *c < best->cost)) best = Match{dx, dy, *c};
      }
    }
    if (!best) return std::nullopt;
    if (k > 0) {
      // One pixel here is two on the next level: (3, −1) becomes the centre (6, −2), and a radius
      // of 2 then tries dx 4 to 8 and dy −4 to 0.
      cx = 2 * best->dx;
      cy = 2 * best->dy;
      radius = 2;
    }
  }
  const LumaPyramid::Level& finest = source.levels.front();
  // The ring decided the shift, but the inside is what the source has to supply: a single pixel
  // landing outside the source or on its damage refuses the match, and no second-best shift is
  // tried.
  for (const Point& p : inside.front()) {
    const int64_t sx = p.x + best->dx;
    const int64_t sy = p.y + best->dy;
    if (!finest.contains(sx, sy)) return std::nullopt;
    const size_t s = static_cast<size_t>(finest.slice(sx, sy));
    if (s < flags.size() && flags[s]) return std::nullopt;
  }
  return best;
}

// Collects connected slices by flood fill. Regions come in the order of their smallest slice: if 1
// and 2 touch and 9 stands apart, {1, 2, 9} gives {1, 2} and {9}.
std::vector<std::set<int64_t>> SceneRepair::regions(const std::set<int64_t>& slices, const SliceGeometry& geometry) {
  std::vector<std::set<int64_t>> out;
  std::set<int64_t> remaining = slices;
  while (!remaining.empty()) {
    const int64_t first = *remaining.begin();
    remaining.erase(remaining.begin());
    std::set<int64_t> region{first};
    std::vector<int64_t> work{first};
    while (!work.empty()) {
      const int64_t s = work.back();
      work.pop_back();
      for (const int64_t t : geometry.neighbours(s)) {
        // Erasing answers two questions at once: nothing is erased for a slice outside the set or
        // already taken, so a slice joins one region and the loop ends.
        if (remaining.erase(t) == 0) continue;
        region.insert(t);
        work.push_back(t);
      }
    }
    out.push_back(std::move(region));
  }
  return out;
}

namespace {

// One chunk of damaged frames: its own pyramids, kept while they are near the frame at work.
class AlignmentChunk {
 public:
  // The referenced inputs must outlive the chunk. The cache belongs to this object alone, so
  // chunks share no pyramids and need no lock for them.
  AlignmentChunk(std::span<const int64_t> indices, const SliceDamageInput& damage,
                 const SceneRepair::PictureSource& picture, int64_t range)
      : indices_(indices), damage_(damage), picture_(picture), range_(range) {}

  common::Result<std::vector<FrameRepair>, FragmentError> run(
      std::span<const int64_t> frames, const std::map<int64_t, std::vector<FrameRepair>>& groups,
      const std::unordered_map<int64_t, size_t>& positions) {
    std::vector<FrameRepair> out;
    for (const int64_t frame : frames) {
      const std::vector<FrameRepair>& group = groups.at(frame);
      const auto found = positions.find(frame);
      // alignFrame reads the frame's damage and the slices of its records without testing that
      // they exist; this check makes that possible. Groups that fail it pass through unchanged.
      const bool alignable =
          found != positions.end() && found->second < damage_.damaged.size() && damage_.damaged[found->second] &&
          std::all_of(group.begin(), group.end(),
                      [](const FrameRepair& r) { return r.slices && !r.cells && !r.shift; });
      if (!alignable) {
        out.insert(out.end(), group.begin(), group.end());
        continue;
      }
      auto aligned = alignFrame(found->second, group);
      if (!aligned.ok()) return aligned.error();
      std::move(aligned->begin(), aligned->end(), std::back_inserter(out));
    }
    return out;
  }

 private:
  // Decodes on first use. The returned pointer leads into a std::map node, which stays put while
  // the cache grows, until alignFrame erases it for a later frame. `picture_` is asked by
  // position, not by frame number.
  common::Result<const LumaPyramid*, FragmentError> pyramid(size_t position) {
    const auto found = cache_.find(position);
    if (found != cache_.end()) return &found->second;
    auto decoded = picture_(static_cast<int64_t>(position));
    if (!decoded.ok()) return decoded.error();
    auto made = LumaPyramid::make(decoded.value(), damage_.geometry);
    if (!made.ok()) return made.error();
    return &cache_.emplace(position, std::move(made).value()).first->second;
  }

  // Up to three positions within four frames, nearer first and the earlier before the later, no
  // frame missing between, their damage known and none of it on the region.
  std::vector<size_t> candidates(size_t p, const std::set<int64_t>& region) const {
    std::vector<size_t> out;
    const int64_t n = static_cast<int64_t>(indices_.size());
    for (int64_t l = 1; l <= SceneRepair::kFarthestAlignmentSource; ++l) {
      for (const int64_t q : {static_cast<int64_t>(p) - l, static_cast<int64_t>(p) + l}) {
        if (out.size() >= SceneRepair::kMostAlignmentSources) return out;
        if (q < 0 || q >= n || static_cast<size_t>(q) >= damage_.damaged.size()) continue;
        // The distance in positions must equal that in frame numbers: with frames 10, 11, 13,
        // position 2 is no candidate for position 0, as 13 − 10 is 3, not 2.
        if (!stepsApart(indices_[p], indices_[static_cast<size_t>(q)], q - static_cast<int64_t>(p))) continue;
        const auto& theirs = damage_.damaged[static_cast<size_t>(q)];
        if (!theirs || std::any_of(region.begin(), region.end(), [&](int64_t s) { return theirs->contains(s); }))
          continue;
        out.push_back(static_cast<size_t>(q));
      }
    }
    return out;
  }

  // Takes the connected regions of the frame's repaired slices one by one and, where a moved
  // source fits clearly better than an unmoved one, replaces the in-place repairs by one shifted
  // repair. Other regions keep their records.
  common::Result<std::vector<FrameRepair>, FragmentError> alignFrame(size_t p, const std::vector<FrameRepair>& group) {
    const int64_t frame = indices_[p];
    const int64_t forgetBelow = static_cast<int64_t>(p) - SceneRepair::kPyramidMemory;
    // The map is ordered by position, so the loop stops at the first one near enough. Forgetting
    // has to happen before a pyramid pointer is taken for this frame, or that pointer could
    // dangle.
    for (auto it = cache_.begin(); it != cache_.end() && static_cast<int64_t>(it->first) < forgetBelow;)
      it = cache_.erase(it);
    auto target = pyramid(p);
    if (!target.ok()) return target.error();
    const std::set<int64_t>& damagedHere = *damage_.damaged[p];
    const SliceGeometry& geometry = damage_.geometry;
    const int64_t sliceCount = geometry.columns() * geometry.rows();

    std::set<int64_t> repaired;
    for (const FrameRepair& r : group) repaired.insert(r.slices->begin(), r.slices->end());
    std::vector<FrameRepair> remaining = group;
    std::vector<FrameRepair> aligned;
    for (const std::set<int64_t>& region : SceneRepair::regions(repaired, geometry)) {
      const std::vector<size_t> sources = candidates(p, region);
      const RegionShape shape = RegionShape::make(region, damagedHere, *target.value(), geometry);
      if (static_cast<int64_t>(shape.ring.front().size()) < SceneRepair::kFewestRingPoints || sources.empty()) continue;

      std::optional<double> baseline;
      std::vector<const LumaPyramid*> pyramids;
      for (const size_t q : sources) {
        auto source = pyramid(q);
        if (!source.ok()) return source.error();
        pyramids.push_back(source.value());
        const auto inPlace = shape.cost(0, *source.value(), flagsOf(*damage_.damaged[q], sliceCount), 0, 0);
        if (inPlace && (!baseline || *inPlace < *baseline)) baseline = inPlace;
      }
      // Without a baseline a shift has nothing to beat; a low one means the surroundings hardly
      // move, so the in-place repairs stay.
      if (!baseline || *baseline <= SceneRepair::kStaticCost) continue;

      std::optional<RegionShape::Match> best;
      size_t bestSource = 0;
      for (size_t k = 0; k < sources.size(); ++k) {
        const auto m = shape.match(*pyramids[k], *damage_.damaged[sources[k]], range_);
        // Equal costs keep the earlier entry, and candidates() lists nearer sources first.
        if (m && (!best || m->cost < best->cost)) {
          best = m;
          bestSource = sources[k];
        }
      }
      if (!best || (best->dx == 0 && best->dy == 0) || !(best->cost < SceneRepair::kAcceptedCost * *baseline))
        continue;

      std::vector<FrameRepair> left;
      // The region leaves the old records so that none of its slices is repaired twice: slices {4,
      // 5, 9} without region {4, 5} leave {9}, and a record left without slices disappears. No
      // cells or shift are lost, as run() let none in.
      for (const FrameRepair& r : remaining) {
        std::vector<int64_t> slices;
        for (const int64_t s : *r.slices)
          if (!region.contains(s)) slices.push_back(s);
        if (!slices.empty()) left.push_back(FrameRepair{frame, r.source, std::nullopt, std::move(slices), std::nullopt});
      }
      remaining = std::move(left);
      const LumaPyramid::Level& finest = target.value()->levels.front();
      // From working pixels to the geometry's size: 3 of 480 against 1920 gives 12. The height is
      // scaled by itself, since its factor may differ slightly.
      const auto dx = roundedHalfAway(static_cast<double>(geometry.width) * static_cast<double>(best->dx) /
                                      static_cast<double>(finest.width));
      const auto dy = roundedHalfAway(static_cast<double>(geometry.height) * static_cast<double>(best->dy) /
                                      static_cast<double>(finest.height));
      aligned.push_back(FrameRepair{frame, indices_[bestSource], std::nullopt,
                                    std::vector<int64_t>(region.begin(), region.end()),
                                    std::array<int64_t, 2>{dx.value_or(0), dy.value_or(0)}});
    }
    std::move(aligned.begin(), aligned.end(), std::back_inserter(remaining));
    return remaining;
  }

  std::span<const int64_t> indices_;
  const SliceDamageInput& damage_;
  const SceneRepair::PictureSource& picture_;
  int64_t range_;
  std::map<size_t, LumaPyramid> cache_;
};

}  // namespace

common::Result<std::vector<FrameRepair>, SceneRepair::Failure> SceneRepair::align(
    std::span<const int64_t> indices, std::span<const FrameRepair> repairs, const SliceDamageInput& damage,
    const PictureSource& picture, int64_t range, const CancellationToken& token) {
  const auto positions = scene_repair_detail::positionsOf(indices);
  // An ordered map makes the frames ascend, so near frames tend to fall into one chunk and share
  // its pyramids.
  std::map<int64_t, std::vector<FrameRepair>> groups;
  for (const FrameRepair& r : repairs) groups[r.frame].push_back(r);
  std::vector<int64_t> frames;
  frames.reserve(groups.size());
  for (const auto& [frame, group] : groups) frames.push_back(frame);
  // Rounded up: were a chunk 16 frames, 33 frames would make 3 chunks, the last with one frame. No
  // repairs make no chunks.
  const int64_t chunks = (static_cast<int64_t>(frames.size()) + kAlignmentChunk - 1) / kAlignmentChunk;
  auto done = Concurrently::map(
      chunks,
      [&](int64_t c) {
        const size_t from = static_cast<size_t>(c * kAlignmentChunk);
        const size_t to = std::min(frames.size(), from + static_cast<size_t>(kAlignmentChunk));
        // Made inside the call, so its cache lives as long as the chunk's work; pictures near a
        // border may be decoded by both neighbouring chunks.
        AlignmentChunk chunk(indices, damage, picture, range);
        return chunk.run(std::span<const int64_t>(frames).subspan(from, to - from), groups, positions);
      },
      token, platform::processor_count());
  if (!done.ok()) return std::move(done).error();
  std::vector<FrameRepair> out;
  out.reserve(repairs.size());
  for (auto& chunk : done.value()) std::move(chunk.begin(), chunk.end(), std::back_inserter(out));
  return out;
}

}  // namespace app
