/*
 * Measures chroma noise and streaks in a picture slice by slice and picks the slices that count as
 * damaged. The call slices runs readings, which shrinks the picture to workingSize, maps each
 * working column to a quarter bin and each working row to a slice row, and then adds up one flat
 * table of Counters in a single pass over the pixels. Means and jump shares are divided out after
 * that pass, and slices compares them with its limits. A failure of readings passes through slices
 * unchanged.
 */
#include "app/records/repair/slice_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/records/repair/picture_scaling.h"
#include "app/records/repair/scene_repair_detail.h"

namespace app {
namespace {

using scene_repair_detail::bandOf;

// Green is subtracted from red and blue first, so a pure brightness change cancels: grey 10
// against grey 200 gives 0, while pure red against black gives 255.
inline int chroma(QRgb p, QRgb q) {
  const int rp = qRed(p) - qGreen(p), bp = qBlue(p) - qGreen(p);
  const int rq = qRed(q) - qGreen(q), bq = qBlue(q) - qGreen(q);
  return std::abs(rp - rq) + std::abs(bp - bq);
}

// Raw totals of one quarter, whole numbers so that they stay exact until the final division. pairs
// counts pixels that had at least one neighbour; verticalPairs counts pixels with a row below them
// in the same slice.
struct Counters {
  int64_t sum = 0;
  int64_t pairs = 0;
  int64_t verticalPairs = 0;
  int64_t jumps = 0;
};

}  // namespace

QSize SliceNoise::workingSize(const QImage& picture) {
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return {0, 0};
  const int w = std::min(picture.width(), kMostWorkingWidth);
  const double h = std::round(static_cast<double>(w) * picture.height() / picture.width());
  return {w, std::max(1, static_cast<int>(h))};
}

common::Result<std::vector<SliceNoise::Quarters>, FragmentError> SliceNoise::readings(const QImage& picture,
                                                                                      const SliceGeometry& geometry) {
  const QSize size = workingSize(picture);
  if (size.isEmpty() || !geometry.isValid()) return FragmentError::invalidAsset;
  const QImage bitmap = scaledPicture(picture, size.width(), size.height());
  if (bitmap.isNull()) return FragmentError::invalidAsset;
  const int w = size.width();
  const int h = size.height();
  const int64_t columns = geometry.columns();
  const int64_t rows = geometry.rows();

  // Once per picture: the quarter bin of every column and the slice row of every row.
  std::vector<int64_t> binOf(static_cast<size_t>(w));
  const double columnScale = static_cast<double>(geometry.width) / w;
  for (int x = 0; x < w; ++x) {
    // The pixel's centre in geometry units. With a geometry 1920 wide, columns of 240 and w = 480,
    // x = 75 gives t = 302: column 1, 62 / 240 × 4 = 1.03, so quarter 1 and bin 5.
    const double t = columnScale * (x + 0.5);
    const int64_t c = bandOf(geometry.columnEdges, t);
    const double from = static_cast<double>(geometry.columnEdges[static_cast<size_t>(c)]);
    const double span = static_cast<double>(geometry.columnEdges[static_cast<size_t>(c) + 1]) - from;
    const int64_t q = std::clamp<int64_t>(static_cast<int64_t>((t - from) / span * 4), 0, 3);
    binOf[static_cast<size_t>(x)] = 4 * c + q;
  }
  std::vector<int64_t> rowOf(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    rowOf[static_cast<size_t>(y)] = bandOf(geometry.rowEdges, (y + 0.5) * static_cast<double>(geometry.height) / h);

  std::vector<Counters> counters(static_cast<size_t>(rows * 4 * columns));
  const auto lineAt = [&bitmap](int y) { return reinterpret_cast<const QRgb*>(bitmap.constScanLine(y)); };
  // Rows of another slice row count as absent, just like rows outside the picture, so no
  // difference is taken across a slice border.
  const auto sameRow = [&rowOf, h](int y, int other) {
    return other >= 0 && other < h && rowOf[static_cast<size_t>(other)] == rowOf[static_cast<size_t>(y)];
  };
  for (int y = 0; y < h; ++y) {
    const int64_t r = rowOf[static_cast<size_t>(y)];
    const QRgb* line = lineAt(y);
    const QRgb* below = sameRow(y, y + 1) ? lineAt(y + 1) : nullptr;
    const QRgb* further = below && sameRow(y, y + 2) ? lineAt(y + 2) : nullptr;
    const QRgb* above = sameRow(y, y - 1) ? lineAt(y - 1) : nullptr;
    Counters* band = &counters[static_cast<size_t>(r * 4 * columns)];
    for (int x = 0; x < w; ++x) {
      const int64_t bin = binOf[static_cast<size_t>(x)];
      Counters& counter = band[bin];
      // The pixel's noise: its difference from the nearest in colour of its eight neighbours
      // inside the quarter. A pixel beside a sharp edge (straight or slanting), in a line or on a
      // checker square has a neighbour of its own colour and adds nothing; noise differs from all.
      int nearest = -1;
      const auto take = [&nearest](int d) { nearest = nearest < 0 ? d : std::min(nearest, d); };
      for (const int dx : {-1, 0, 1}) {
        const int nx = x + dx;
        if (nx < 0 || nx >= w || binOf[static_cast<size_t>(nx)] != bin) continue;
        // The pixel itself is left out: its difference of 0 would make every nearest 0.
        if (dx != 0) take(chroma(line[x], line[nx]));
        if (above) take(chroma(line[x], above[nx]));
        if (below) take(chroma(line[x], below[nx]));
      }
      if (nearest >= 0) {
        counter.sum += nearest;
        ++counter.pairs;
      }
      if (!below) continue;
      const int down = chroma(line[x], below[x]);
      ++counter.verticalPairs;
      if (down < kJump) continue;
      // A jump counts when the colour goes back at once (streaks, noise), not when it stays
      // across an edge: the row before or after differs as much and lies nearer the other side.
      const bool backAfter = further && chroma(below[x], further[x]) >= kJump &&
                             chroma(line[x], further[x]) < std::min(down, chroma(below[x], further[x]));
      // With chroma on one axis, rows 0, 200, 10 count at the pair 200 to 10: above differs by 200
      // and lies only 10 from below. Rows 0, 0, 200, 200 are an edge and count nowhere.
      const bool backBefore = above && chroma(above[x], line[x]) >= kJump &&
                              chroma(above[x], below[x]) < std::min(down, chroma(above[x], line[x]));
      // A one-row streak on a plain ground counts twice, going in and coming out: in a slice eight
      // working rows high that is 2 of 7 pairs, 0.29, enough for the 0.25 limit.
      if (backAfter || backBefore) ++counter.jumps;
    }
  }

  std::vector<Quarters> out(static_cast<size_t>(rows * columns));
  for (int64_t s = 0; s < rows * columns; ++s) {
    const int64_t r = s / columns;
    const int64_t c = s % columns;
    for (int64_t q = 0; q < 4; ++q) {
      const Counters& counter = counters[static_cast<size_t>(r * 4 * columns + 4 * c + q)];
      Reading& reading = out[static_cast<size_t>(s)][static_cast<size_t>(q)];
      if (counter.pairs > 0) reading.mean = static_cast<float>(counter.sum) / static_cast<float>(counter.pairs);
      if (counter.verticalPairs > 0)
        reading.jumps = static_cast<float>(counter.jumps) / static_cast<float>(counter.verticalPairs);
    }
  }
  return out;
}

common::Result<std::set<int64_t>, FragmentError> SliceNoise::slices(const QImage& picture,
                                                                    const SliceGeometry& geometry) {
  auto measured = readings(picture, geometry);
  if (!measured.ok()) return measured.error();
  std::set<int64_t> damaged;
  for (size_t s = 0; s < measured->size(); ++s) {
    const Quarters& quarters = (*measured)[s];
    const bool jumps = std::any_of(quarters.begin(), quarters.end(),
                                   [](const Reading& r) { return r.jumps >= kDamagedJumps; });
    // Added, not averaged: 16 in each quarter or 64 in a single one both reach the limit.
    float means = 0;
    for (const Reading& r : quarters) means += r.mean;
    if (jumps || means >= kDamagedMeans) damaged.insert(static_cast<int64_t>(s));
  }
  return damaged;
}

}  // namespace app
