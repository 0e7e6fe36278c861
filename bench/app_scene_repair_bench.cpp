// Scene repair over a long group: damage detection (the cell road) and scene cuts over 20,000
// frames of 64 x 32-cell grids, 1 % of them damaged, each against one pass of meanDifference over
// every cell of every neighbouring pair of the same grids in the same run (targets: detection at
// most 8 x, scene cuts at most 2 x); allocations during detection counted against the frames (no
// allocation per cell: target at most one per frame). And the repaired picture of a 1920 x 1080
// frame with 200 repaired cells against copying the whole picture once into a new picture with
// QPainter::drawImage (target at most 3 x).
// And the repair analysis of a group on the slice road: 20,000 frames of 16 x 8 cells (4 x 2
// slices), 2 % of them damaged in two slices, against one meanDifference pass over every
// neighbouring pair (target at most 10 x) with the growth of the peak resident size (target at
// most the repaired grids + 64 MiB); then with alignment on 480-wide pictures of a pan across
// testsrc2, decoded from PNG on every request, against decoding the pictures it asked for on the
// same lanes (target at most 2 x).
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <vector>

#include "app/records/repair/scene_repair.h"
#include "support/cell_grids.h"
#include "support/counted_allocations.h"
#include "support/limit_check.h"
#include "support/picture_fixtures.h"
#include "support/resident.h"
#include "platform/processors.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::seconds_since;

constexpr int64_t kFrames = 20'000;
constexpr int64_t kColumns = 64;
constexpr int64_t kRows = 32;
constexpr int kRounds = 3;

// Scenes of 50 to 500 frames, each its own texture; every 100th frame from the 37th on has a
// block of 8 x 6 cells painted over (200 frames, 1 %).
struct Group {
  std::vector<int64_t> indices;
  std::vector<app::FrameCells> cells;
  int64_t damagedFrames = 0;
};

Group longGroup() {
  std::vector<app::FrameCells> looks;
  for (int64_t seed = 0; seed < 8; ++seed) {
    looks.push_back(app_test::texturedGrid(kColumns, kRows, seed));
    looks.push_back(app_test::brightened(app_test::texturedGrid(kColumns, kRows, seed), app_test::cellRange(0, 2048),
                                         40));
  }
  const auto block = app_test::cellBlock(kColumns, 20, 10, 8, 6);
  Group group;
  group.indices.reserve(kFrames);
  group.cells.reserve(kFrames);
  int64_t scene = 0;
  int64_t left = 0;
  for (int64_t f = 0; f < kFrames; ++f) {
    if (left == 0) {
      ++scene;
      left = 50 + (scene * 137) % 451;
    }
    --left;
    group.indices.push_back(1000 + f);
    const app::FrameCells& look = looks[static_cast<size_t>(scene % 16)];
    if (f % 100 == 37) {
      group.cells.push_back(app_test::painted(look, block, app_test::kMagenta));
      ++group.damagedFrames;
    } else {
      group.cells.push_back(look);
    }
  }
  return group;
}

// The slice road's group: pan frames sampled into 16 x 8 cells, frame f showing pan frame f mod 12;
// every 50th frame from the 25th on has slices 3 and 5 replaced by noise (its picture too).
struct SliceGroup {
  static constexpr int64_t kFrames = 20'000;
  app::SliceGeometry geometry;
  std::vector<int64_t> indices;
  std::vector<app::FrameCells> cells;
  app::SliceDamageInput damage;
  std::vector<QByteArray> plain;  // PNG of each pan frame at 480 x 270
  std::vector<QByteArray> noisy;  // the same with the damaged slices replaced by noise
  int64_t damagedFrames = 0;
};

QByteArray png(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

bool sliceGroup(SliceGroup& group) {
  group.geometry = app::SliceGeometry{960, 540, {0, 240, 480, 720, 960}, {0, 270, 540}};
  group.damage.geometry = group.geometry;
  const std::set<int64_t> damagedSlices{3, 5};
  std::vector<app::FrameCells> plainCells, noisyCells;
  for (int k = 0; k < 12; ++k) {
    const QImage frame = app_test::panFrame(k);
    if (frame.isNull()) return false;
    const QImage noisy = app_test::withSliceNoise(frame, group.geometry, damagedSlices);
    group.plain.push_back(png(frame.scaled(480, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    group.noisy.push_back(png(noisy.scaled(480, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    plainCells.push_back(app::FrameCells::sample(frame, 16, 8).value());
    noisyCells.push_back(app::FrameCells::sample(noisy, 16, 8).value());
  }
  group.indices.reserve(SliceGroup::kFrames);
  group.cells.reserve(SliceGroup::kFrames);
  for (int64_t f = 0; f < SliceGroup::kFrames; ++f) {
    const bool damaged = f % 50 == 25;
    group.indices.push_back(f);
    group.cells.push_back(damaged ? noisyCells[static_cast<size_t>(f % 12)] : plainCells[static_cast<size_t>(f % 12)]);
    group.damage.damaged.push_back(damaged ? damagedSlices : std::set<int64_t>{});
    group.damagedFrames += damaged ? 1 : 0;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  bool ok = true;

  {
    const Group group = longGroup();
    const app::CancellationToken token;
    const double megabytes = static_cast<double>(kFrames * kColumns * kRows * app::FrameCells::kCellBytes) / 1e6;
    std::printf("%lld frames of %lld x %lld cells (%.0f MB of grids), %lld damaged\n",
                static_cast<long long>(kFrames), static_cast<long long>(kColumns), static_cast<long long>(kRows),
                megabytes, static_cast<long long>(group.damagedFrames));

    double passBest = 1e300, detectBest = 1e300, rangesBest = 1e300;
    long detectAllocations = 0;
    size_t repairs = 0, scenes = 0;
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      double sum = 0;
      for (size_t i = 0; i + 1 < group.cells.size(); ++i)
        for (int64_t c = 0; c < kColumns * kRows; ++c) sum += group.cells[i].meanDifference(group.cells[i + 1], c);
      const double pass = seconds_since(start);

      const long before = bench_support::allocationCount.load();
      start = Clock::now();
      const auto report = app::SceneRepair::detect(group.indices, group.cells, 18, 0.35f, 0.4, token);
      const double detect = seconds_since(start);
      detectAllocations = bench_support::allocationCount.load() - before;

      start = Clock::now();
      const auto cut = app::SceneRepair::ranges(group.indices, group.cells, 10, 1'000'000, token);
      const double ranges = seconds_since(start);
      if (!report.ok() || !cut.ok()) {
        std::fprintf(stderr, "detection or scene cuts failed\n");
        return 1;
      }
      repairs = report->repairs.size();
      scenes = cut->size();
      std::printf("round %d: meanDifference pass %.3f s (%g), detect %.3f s, ranges %.3f s\n", round + 1, pass, sum,
                  detect, ranges);
      passBest = std::min(passBest, pass);
      detectBest = std::min(detectBest, detect);
      rangesBest = std::min(rangesBest, ranges);
    }
    std::printf("%zu repairs, %zu scenes; %ld allocations in one detection\n", repairs, scenes, detectAllocations);
    if (repairs == 0) {
      std::fprintf(stderr, "no damaged frame was repaired\n");
      return 1;
    }
    ok &= bench_support::check("detect / one meanDifference pass over the neighbouring pairs", detectBest / passBest,
                               8.0, "x");
    ok &= bench_support::check("ranges / one meanDifference pass over the neighbouring pairs", rangesBest / passBest,
                               2.0, "x");
    ok &= bench_support::check("allocations in one detection per frame", double(detectAllocations) / kFrames, 1.0,
                               "");
  }

  {
    const QImage base = app_test::fixturePicture("testsrc2-1920x1080.ppm.gz").convertToFormat(QImage::Format_RGB32);
    const QImage bars = app_test::fixturePicture("smptehdbars-1920x1080.ppm.gz").convertToFormat(QImage::Format_RGB32);
    if (base.isNull() || bars.isNull()) {
      std::fprintf(stderr, "the fixture pictures cannot be read\n");
      return 1;
    }
    std::vector<int64_t> cells;
    for (int64_t k = 0; k < 200; ++k) cells.push_back(k * 10);  // spread over the 2,048 cells
    const std::vector<app::FrameRepair> repair{{1, 2, cells, std::nullopt, std::nullopt}};
    const std::map<int64_t, QImage> sources{{2, bars}};

    constexpr int kPictures = 100;
    std::vector<double> copies, renders;
    for (int round = 0; round < 5; ++round) {
      auto start = Clock::now();
      qint64 keys = 0;
      for (int i = 0; i < kPictures; ++i) {
        QImage copy(base.size(), QImage::Format_RGB32);
        QPainter painter(&copy);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, base);
        painter.end();
        keys += copy.cacheKey();
      }
      copies.push_back(bench_support::milliseconds(Clock::now() - start) / kPictures);
      start = Clock::now();
      for (int i = 0; i < kPictures; ++i) {
        const auto repaired = app::SceneRepair::render(base, repair, sources, kColumns, kRows, std::nullopt);
        if (!repaired.ok()) {
          std::fprintf(stderr, "the repaired picture failed\n");
          return 1;
        }
        keys += repaired->cacheKey();
      }
      renders.push_back(bench_support::milliseconds(Clock::now() - start) / kPictures);
      std::printf("round %d: whole-picture copy %.3f ms, repaired picture %.3f ms (%lld)\n", round + 1, copies.back(),
                  renders.back(), static_cast<long long>(keys % 10));
    }
    const double copy = bench_support::median(copies);
    const double render = bench_support::median(renders);
    std::printf("1920 x 1080, 200 repaired cells: copy %.3f ms, repaired picture %.3f ms (medians of 5 x %d)\n", copy,
                render, kPictures);
    ok &= bench_support::check("repaired picture, 200 cells / drawImage copy of the whole picture", render / copy, 3.0,
                               "x");
  }

  {
    SliceGroup group;
    if (!sliceGroup(group)) {
      std::fprintf(stderr, "the pan fixtures cannot be read\n");
      return 1;
    }
    const app::CancellationToken token;
    const int64_t n = SliceGroup::kFrames;
    std::printf("slice road: %lld frames of 16 x 8 cells, %lld damaged in 2 of 8 slices\n", static_cast<long long>(n),
                static_cast<long long>(group.damagedFrames));
    double passBest = 1e300, analyseBest = 1e300, growthWorst = 0;
    size_t repairs = 0;
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      double sum = 0;
      for (size_t i = 0; i + 1 < group.cells.size(); ++i)
        for (int64_t c = 0; c < 16 * 8; ++c) sum += group.cells[i].meanDifference(group.cells[i + 1], c);
      const double pass = seconds_since(start);

      const bool peakReset = bench_support::reset_peak_resident();
      const uint64_t before = bench_support::status_bytes("VmRSS");
      start = Clock::now();
      const auto result = app::SceneRepair::analyse(group.indices, group.cells, group.damage, {}, 0.1, 22, 30'000, 12,
                                                    token);
      const double analysed = seconds_since(start);
      const uint64_t peak = bench_support::status_bytes("VmHWM");
      if (!result.ok() || !peakReset) {
        std::fprintf(stderr, "the analysis failed or the peak resident size cannot be reset\n");
        return 1;
      }
      repairs = result->repairs.size();
      const double growth = static_cast<double>(peak > before ? peak - before : 0) / (1024.0 * 1024.0);
      std::printf("round %d: meanDifference pass %.3f s (%g), analyse %.3f s, peak resident growth %.1f MiB\n",
                  round + 1, pass, sum, analysed, growth);
      passBest = std::min(passBest, pass);
      analyseBest = std::min(analyseBest, analysed);
      growthWorst = std::max(growthWorst, growth);
    }
    if (repairs == 0) {
      std::fprintf(stderr, "no slice was repaired\n");
      return 1;
    }
    const double repairedGrids =
        static_cast<double>(group.damagedFrames * 16 * 8 * app::FrameCells::kCellBytes) / (1024.0 * 1024.0);
    std::printf("%zu repairs; repaired grids %.1f MiB\n", repairs, repairedGrids);
    ok &= bench_support::check("slice road analysis without alignment / one meanDifference pass over the pairs",
                               analyseBest / passBest, 10.0, "x");
    ok &= bench_support::check("peak resident growth of the analysis", growthWorst, repairedGrids + 64.0, "MiB");

    // Alignment: the pictures it asks for are recorded and decoded again on the same lanes.
    std::mutex asked;
    std::vector<int64_t> positions;
    const auto decode = [&](int64_t position) {
      const bool damaged = position % 50 == 25;
      const QByteArray& bytes = (damaged ? group.noisy : group.plain)[static_cast<size_t>(position % 12)];
      return QImage::fromData(bytes, "PNG");
    };
    const app::SceneRepair::PictureSource picture =
        [&](int64_t position) -> common::Result<QImage, app::FragmentError> {
      {
        const std::lock_guard<std::mutex> held(asked);
        positions.push_back(position);
      }
      QImage decoded = decode(position);
      if (decoded.isNull()) return app::FragmentError::invalidAsset;
      return decoded;
    };
    std::vector<double> aligns, decodes;
    size_t shifted = 0;
    for (int round = 0; round < kRounds; ++round) {
      positions.clear();
      auto start = Clock::now();
      const auto result = app::SceneRepair::analyse(group.indices, group.cells, group.damage, picture, 0.1, 22, 30'000,
                                                    12, token);
      const double withAlignment = seconds_since(start);
      if (!result.ok()) {
        std::fprintf(stderr, "the analysis with alignment failed\n");
        return 1;
      }
      shifted = static_cast<size_t>(std::count_if(result->repairs.begin(), result->repairs.end(),
                                                  [](const app::FrameRepair& r) { return r.shift.has_value(); }));
      const std::vector<int64_t> wanted = positions;
      start = Clock::now();
      const auto decoded = app::Concurrently::map(
          static_cast<int64_t>(wanted.size()),
          [&](int64_t i) -> common::Result<int64_t, app::FragmentError> {
            return decode(wanted[static_cast<size_t>(i)]).cacheKey();
          },
          token, platform::processor_count());
      const double decoding = seconds_since(start);
      if (!decoded.ok()) return 1;
      const double alignment = withAlignment - analyseBest;
      std::printf("round %d: analyse with alignment %.3f s (alignment about %.3f s), %zu pictures decoded in %.3f s\n",
                  round + 1, withAlignment, alignment, wanted.size(), decoding);
      aligns.push_back(alignment);
      decodes.push_back(decoding);
    }
    std::printf("%zu shifted repairs\n", shifted);
    ok &= bench_support::check("alignment / decoding the pictures it asks for",
                               bench_support::median(aligns) / bench_support::median(decodes), 2.0, "x");
  }
  return ok ? 0 : 1;
}
