// Scene repair over a long group: damage detection (the cell road) and scene cuts over 20,000
// frames of 64 x 32-cell grids, 1 % of them damaged, each against one pass of meanDifference over
// every cell of every neighbouring pair of the same grids in the same run (targets: detection at
// most 8 x, scene cuts at most 2 x); allocations during detection counted against the frames (no
// allocation per cell: target at most one per frame). And the repaired picture of a 1920 x 1080
// frame with 200 repaired cells against copying the whole picture once into a new picture with
// QPainter::drawImage (target at most 3 x).
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/scene_repair/scene_repair.h"
#include "support/cell_grids.h"
#include "support/counted_allocations.h"
#include "support/limit_check.h"
#include "support/picture_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
      const double pass = seconds(Clock::now() - start);

      const long before = bench_support::allocationCount.load();
      start = Clock::now();
      const auto report = app::SceneRepair::detect(group.indices, group.cells, 18, 0.35f, 0.4, token);
      const double detect = seconds(Clock::now() - start);
      detectAllocations = bench_support::allocationCount.load() - before;

      start = Clock::now();
      const auto cut = app::SceneRepair::ranges(group.indices, group.cells, 10, 1'000'000, token);
      const double ranges = seconds(Clock::now() - start);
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
  return ok ? 0 : 1;
}
