// SceneRepair::render: a frame's repaired picture drawn from the pictures of its source frames.
// Repairs may come from plan files that were changed since they were written, so every number
// is checked, and every needed picture found, before anything is drawn: a repair that cannot be
// drawn fails the whole picture, never a part of it.
#include <algorithm>
#include <cstring>
#include <set>

#include "app/records/repair/picture_scaling.h"
#include "app/records/repair/rounding.h"
#include "app/records/repair/scene_repair.h"

namespace app {
namespace {

// A rectangle from (x0, y0) up to, not including, (x1, y1), in picture pixels.
struct Box {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The partial repairs' rectangles and offsets, all checked.
struct Plan {
  std::vector<Box> boxes;
  int64_t dx = 0;
  int64_t dy = 0;
  const QImage* source = nullptr;
};

bool sameSize(const QImage& a, const QImage& b) { return a.width() == b.width() && a.height() == b.height(); }

// Cell c of columns × rows on a w × h picture, a quarter cell larger on every side (the margins
// and edges divide whole numbers, rounding toward zero), clipped.
Box cellBox(int64_t c, int64_t columns, int64_t rows, int64_t w, int64_t h) {
  const int64_t cc = c % columns;
  const int64_t rr = c / columns;
  const int64_t mx = (w / columns) / 4;
  const int64_t my = (h / rows) / 4;
  return Box{std::max(w * cc / columns - mx, int64_t{0}), std::max(h * rr / rows - my, int64_t{0}),
             std::min(w * (cc + 1) / columns + mx, w), std::min(h * (rr + 1) / rows + my, h)};
}

// Slice s on a w × h picture, widened by g to the left and downward where that neighbour is not
// among the repaired slices (so repaired neighbours are not drawn into each other), clipped.
Box sliceBox(int64_t s, const SliceGeometry& geometry, const std::set<int64_t>& repaired, int64_t g, int64_t w,
             int64_t h) {
  const QRectF r = geometry.rect(s, w, h);  // whole pixels, inside the picture
  Box box{static_cast<int64_t>(r.left()), static_cast<int64_t>(r.top()), static_cast<int64_t>(r.left() + r.width()),
          static_cast<int64_t>(r.top() + r.height())};
  const int64_t columns = geometry.columns();
  if (s % columns != 0 && !repaired.contains(s - 1)) box.x0 -= g;
  if (s / columns != geometry.rows() - 1 && !repaired.contains(s + columns)) box.y1 += g;
  return Box{std::max(box.x0, int64_t{0}), std::max(box.y0, int64_t{0}), std::min(box.x1, w), std::min(box.y1, h)};
}

// Copies the part of `box` whose source, moved by (dx, dy), lies inside the picture, from
// `source` at the moved place into `target` at the box; both are RGB32 pictures of w × h.
void copyBox(const QImage& source, uchar* target, qsizetype targetLine, const Box& box, int64_t dx, int64_t dy,
             int64_t w, int64_t h) {
  if (dx >= w || -dx >= w || dy >= h || -dy >= h) return;  // nothing of the box reads inside
  const int64_t sx0 = std::max(box.x0 + dx, int64_t{0});
  const int64_t sx1 = std::min(box.x1 + dx, w);
  const int64_t sy0 = std::max(box.y0 + dy, int64_t{0});
  const int64_t sy1 = std::min(box.y1 + dy, h);
  if (sx0 >= sx1 || sy0 >= sy1) return;
  const size_t bytes = static_cast<size_t>(sx1 - sx0) * 4;
  for (int64_t sy = sy0; sy < sy1; ++sy) {
    const uchar* from = source.constScanLine(static_cast<int>(sy)) + sx0 * 4;
    uchar* to = target + (sy - dy) * targetLine + (sx0 - dx) * 4;
    std::memcpy(to, from, bytes);
  }
}

}  // namespace

common::Result<QImage, FragmentError> SceneRepair::render(const QImage& base, std::span<const FrameRepair> repairs,
                                                          const std::map<int64_t, QImage>& sources, int64_t columns,
                                                          int64_t rows, const std::optional<SliceGeometry>& geometry) {
  if (repairs.empty()) return base;
  const auto picture = [&](int64_t frame) -> const QImage* {
    const auto found = sources.find(frame);
    if (found == sources.end() || found->second.isNull() || !sameSize(found->second, base)) return nullptr;
    return &found->second;
  };

  // Every source is needed, even that of a whole-frame repair after the first, which is not
  // drawn: a repair naming a picture that is not there comes from a changed plan.
  for (const FrameRepair& repair : repairs)
    if (!picture(repair.source)) return FragmentError::invalidAsset;
  const auto whole = std::find_if(repairs.begin(), repairs.end(), [](const FrameRepair& r) { return r.wholeFrame(); });
  const QImage* working = whole == repairs.end() ? &base : picture(whole->source);
  std::vector<const FrameRepair*> partial;
  std::set<int64_t> repairedSlices;
  bool anySlices = false;
  for (const FrameRepair& repair : repairs) {
    if (repair.wholeFrame()) continue;
    partial.push_back(&repair);
    if (!repair.slices) continue;
    anySlices = true;
    repairedSlices.insert(repair.slices->begin(), repair.slices->end());
  }
  if (partial.empty()) return *working;

  const int64_t w = working->width();
  const int64_t h = working->height();
  if (anySlices && (!geometry || !geometry->isValid())) return FragmentError::invalidAsset;
  // One geometry pixel in picture pixels, at least one.
  int64_t g = 1;
  if (anySlices) {
    const auto scaled = roundedHalfAway(static_cast<double>(w) / static_cast<double>(geometry->width));
    if (!scaled) return FragmentError::invalidAsset;
    g = std::max<int64_t>(1, *scaled);
  }

  std::map<int64_t, QImage> opaqueSources;  // each source once, as RGB32
  std::vector<Plan> plans;
  plans.reserve(partial.size());
  for (const FrameRepair* repair : partial) {
    const QImage* source = picture(repair->source);
    auto [held, fresh] = opaqueSources.try_emplace(repair->source);
    if (fresh) held->second = opaquePicture(*source);
    if (held->second.isNull()) return FragmentError::invalidAsset;
    Plan plan;
    plan.source = &held->second;
    if (repair->cells) {
      if (columns < 1 || columns > FrameCells::kMostColumns || rows < 1 || rows > FrameCells::kMostRows)
        return FragmentError::invalidAsset;
      for (const int64_t c : *repair->cells) {
        if (c < 0 || c >= columns * rows) return FragmentError::invalidAsset;
        plan.boxes.push_back(cellBox(c, columns, rows, w, h));
      }
    }
    if (repair->slices) {
      const int64_t count = geometry->columns() * geometry->rows();
      for (const int64_t s : *repair->slices) {
        if (s < 0 || s >= count) return FragmentError::invalidAsset;
        plan.boxes.push_back(sliceBox(s, *geometry, repairedSlices, g, w, h));
      }
      if (repair->shift) {
        const auto dx = roundedHalfAway(static_cast<double>(w) * static_cast<double>((*repair->shift)[0]) /
                                        static_cast<double>(geometry->width));
        const auto dy = roundedHalfAway(static_cast<double>(h) * static_cast<double>((*repair->shift)[1]) /
                                        static_cast<double>(geometry->height));
        if (!dx || !dy) return FragmentError::invalidAsset;
        plan.dx = *dx;
        plan.dy = *dy;
      }
    }
    plans.push_back(std::move(plan));
  }

  // A new picture: writing into the shared copy detaches it from the working picture.
  QImage bitmap = opaquePicture(*working);
  if (bitmap.isNull()) return FragmentError::invalidAsset;
  uchar* target = bitmap.bits();
  if (!target) return FragmentError::invalidAsset;
  const qsizetype line = bitmap.bytesPerLine();
  for (const Plan& plan : plans)
    for (const Box& box : plan.boxes) copyBox(*plan.source, target, line, box, plan.dx, plan.dy, w, h);
  return bitmap;
}

}  // namespace app
