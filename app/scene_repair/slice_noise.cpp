/*
 * Finds damaged slices by how strongly colour changes between neighbouring pixels. `readings`
 * scales the picture down, assigns each column to a quarter of a slice and each row to a slice
 * row, and sums the changes per quarter; `slices` compares the resulting means and jump shares
 * with its limits. Slices are numbered row by row from the top left in both. Nothing is kept
 * between calls, and a picture or geometry that cannot be used ends in `invalidAsset`.
 */
#include "app/scene_repair/slice_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/scene_repair/picture_scaling.h"
#include "app/scene_repair/scene_repair_detail.h"

namespace app {
namespace {

using scene_repair_detail::bandOf;

// Compares red and blue relative to green, so a step in brightness alone counts as nothing: grey
// 100 against grey 180 gives 0, while (100, 100, 100) against (100, 160, 100) gives 60 + 60 = 120.
inline int chroma(QRgb p, QRgb q) {
  const int rp = qRed(p) - qGreen(p), bp = qBlue(p) - qGreen(p);
  const int rq = qRed(q) - qGreen(q), bq = qBlue(q) - qGreen(q);
  return std::abs(rp - rq) + std::abs(bp - bq);
}

// `pairs` counts horizontal and vertical pairs and divides `sum`; `jumps` are looked for in
// vertical pairs only and so have their own divisor.
struct Counters {
  int64_t sum = 0;
  int64_t pairs = 0;
  int64_t verticalPairs = 0;
  int64_t jumps = 0;
};

}  // namespace

// Never enlarges, and keeps the proportions: at a limit of 480, 1920 × 1080 becomes 480 × 270. The
// height is at least 1, so a very wide strip still has a row.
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
    // The pixel's centre in geometry units. With a width of 1920 scaled to 480 and column edges 0,
    // 480, 960, x = 130 gives t = 522, column 1, quarter 0 and thus bin 4.
    const double t = columnScale * (x + 0.5);
    const int64_t c = bandOf(geometry.columnEdges, t);
    const double from = static_cast<double>(geometry.columnEdges[static_cast<size_t>(c)]);
    const double span = static_cast<double>(geometry.columnEdges[static_cast<size_t>(c) + 1]) - from;
    // The clamp keeps a rounding error at a column's edge from reaching into a neighbouring
    // slice's bins.
    const int64_t q = std::clamp<int64_t>(static_cast<int64_t>((t - from) / span * 4), 0, 3);
    binOf[static_cast<size_t>(x)] = 4 * c + q;
  }
  std::vector<int64_t> rowOf(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    rowOf[static_cast<size_t>(y)] = bandOf(geometry.rowEdges, (y + 0.5) * static_cast<double>(geometry.height) / h);

  // The columns as runs of one bin each, so that a row is summed a run at a time in plain
  // loops (a pair is counted in a bin when both its pixels lie in the bin).
  struct Run {
    int from = 0;
    int end = 0;
    int64_t bin = 0;
  };
  // In a narrow picture some bins may own no pixel column; they get no run and their counters stay
  // zero.
  std::vector<Run> runs;
  for (int x = 0; x < w;) {
    Run run{x, x + 1, binOf[static_cast<size_t>(x)]};
    while (run.end < w && binOf[static_cast<size_t>(run.end)] == run.bin) ++run.end;
    runs.push_back(run);
    x = run.end;
  }

  // Laid out by slice row, then slice column, then quarter; the final loop reads it back with the
  // same formula.
  std::vector<Counters> counters(static_cast<size_t>(rows * 4 * columns));
  for (int y = 0; y < h; ++y) {
    const int64_t r = rowOf[static_cast<size_t>(y)];
    const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
    // Null on the last line and where the next line belongs to another slice row, so that a border
    // between slices is not taken for noise.
    const QRgb* below = y + 1 < h && rowOf[static_cast<size_t>(y) + 1] == r
                            ? reinterpret_cast<const QRgb*>(bitmap.constScanLine(y + 1))
                            : nullptr;
    Counters* band = &counters[static_cast<size_t>(r * 4 * columns)];
    for (const Run& run : runs) {
      // A run is at most a row of 480 pixels of at most 1,020 each: its sums fit an int.
      int sum = 0;
      for (int x = run.from; x + 1 < run.end; ++x) sum += chroma(line[x], line[x + 1]);
      Counters& counter = band[run.bin];
      // A run of 10 pixels has 9 horizontal pairs and, with a line below, 10 vertical ones; a run
      // of one pixel has no horizontal pair.
      counter.pairs += run.end - run.from - 1;
      if (below) {
        int jumps = 0;
        for (int x = run.from; x < run.end; ++x) {
          const int d = chroma(line[x], below[x]);
          sum += d;
          jumps += d >= kJump ? 1 : 0;
        }
        counter.pairs += run.end - run.from;
        counter.verticalPairs += run.end - run.from;
        counter.jumps += jumps;
      }
      counter.sum += sum;
    }
  }

  std::vector<Quarters> out(static_cast<size_t>(rows * columns));
  for (int64_t s = 0; s < rows * columns; ++s) {
    const int64_t r = s / columns;
    const int64_t c = s % columns;
    for (int64_t q = 0; q < 4; ++q) {
      const Counters& counter = counters[static_cast<size_t>(r * 4 * columns + 4 * c + q)];
      Reading& reading = out[static_cast<size_t>(s)][static_cast<size_t>(q)];
      // Quarters without pairs keep the reading's initial values instead of dividing by zero.
      if (counter.pairs > 0) reading.mean = static_cast<float>(counter.sum) / static_cast<float>(counter.pairs);
      if (counter.verticalPairs > 0)
        reading.jumps = static_cast<float>(counter.jumps) / static_cast<float>(counter.verticalPairs);
    }
  }
  return out;
}

// Passes on the error of `readings`; an empty set means that no slice reached a limit.
common::Result<std::set<int64_t>, FragmentError> SliceNoise::slices(const QImage& picture,
                                                                    const SliceGeometry& geometry) {
  auto measured = readings(picture, geometry);
  if (!measured.ok()) return measured.error();
  std::set<int64_t> damaged;
  for (size_t s = 0; s < measured->size(); ++s) {
    const Quarters& quarters = (*measured)[s];
    // One quarter is enough here, so damage confined to part of a slice is not thinned out by the
    // rest.
    const bool jumps = std::any_of(quarters.begin(), quarters.end(),
                                   [](const Reading& r) { return r.jumps >= kDamagedJumps; });
    // The sum of the four means, not their average: 10, 0, 0 and 6 count as 16 against
    // `kDamagedMeans`.
    float means = 0;
    for (const Reading& r : quarters) means += r.mean;
    if (jumps || means >= kDamagedMeans) damaged.insert(static_cast<int64_t>(s));
  }
  return damaged;
}

}  // namespace app
