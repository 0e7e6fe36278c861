// Picture analysis per decoded frame: frame cells (64 x 32) and slice noise of 2,000 decoded
// 960 x 540 pictures through the parallel map, against QImage decoding the same 2,000 JPEG files
// on the same cores in the same run. Target: measuring takes at most the decoding's time. The
// cell measures allocate nothing: allocations over 100,000 measure calls are counted (target 0).
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/base/core/concurrently.h"
#include "app/records/repair/frame_cells.h"
#include "app/records/repair/slice_noise.h"
#include "platform/processors.h"
#include "support/counted_allocations.h"
#include "support/limit_check.h"
#include "support/picture_fixtures.h"

namespace {

using bench_support::seconds_since;

// Sixteen different frames: the two test patterns scaled to 960 x 540, shifted and tinted.
std::vector<QImage> frames() {
  const QImage bars = app_test::fixturePicture("smptehdbars-960x540.ppm.gz");
  const QImage pattern = app_test::fixturePicture("testsrc2-1920x1080.ppm.gz")
                             .scaled(960, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::vector<QImage> out;
  // Even numbers draw the scaled pattern and odd ones the bars, each moved 7 pixels right and 3
  // down per step, so neighbouring frames differ in content as well as position.
  for (int i = 0; i < 16; ++i) {
    QImage frame(960, 540, QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.drawImage(i * 7, i * 3, i % 2 ? bars : pattern);
    // The tint keeps its channels in range up to the last frame: i = 15 gives red 225 and blue 30.
    // Alpha 40 of 255 leaves the picture visible below it.
    painter.fillRect(0, 0, 960, 540, QColor(i * 15, 0, 255 - i * 15, 40));
    painter.end();
    out.push_back(frame);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  constexpr int64_t kPictures = 2000;
  const int cores = platform::processor_count();
  const std::vector<QImage> decoded = frames();
  if (decoded.front().isNull()) {
    std::fprintf(stderr, "the fixture pictures cannot be read\n");
    return 1;
  }

  // 2,000 JPEG files of quality 85 (the frame pictures' form), written once.
  QTemporaryDir folder;
  std::vector<QString> files;
  // The sixteen frames are reused in turn, 125 files each; measure picks its picture by the same i
  // % 16, so both sides work on the same sequence.
  for (int64_t i = 0; i < kPictures; ++i) {
    const QString path = folder.filePath(QStringLiteral("frame-%1.jpg").arg(i));
    if (!decoded[static_cast<size_t>(i % 16)].save(path, "JPEG", 85)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    files.push_back(path);
  }

  const app::CancellationToken token;
  // Boundaries in pixels: 120 apart across the width, and multiples of 67.5 rounded up down the
  // height (67.5 to 68, 202.5 to 203), ending exactly at 960 and 540.
  const app::SliceGeometry geometry{960, 540, {0, 120, 240, 360, 480, 600, 720, 840, 960},
                                    {0, 68, 135, 203, 270, 338, 405, 473, 540}};
  using Decoded = common::Result<int64_t, int>;
  using Measured = common::Result<int64_t, app::FragmentError>;
  // The type returned selects the outcome: a plain int is the error, an int64_t the value. The
  // width is an int, so without its conversion a good decode would count as a failure.
  const auto decode = [&](int64_t i) -> Decoded {
    const QImage picture(files[static_cast<size_t>(i)]);
    if (picture.isNull()) return 1;
    return int64_t{picture.width()};
  };
  // Works on pictures already in memory, so no file reading or decoding enters its time. The
  // workers share these pictures and only read them.
  const auto measure = [&](int64_t i) -> Measured {
    const QImage& picture = decoded[static_cast<size_t>(i % 16)];
    const auto cells = app::FrameCells::sample(picture, 64, 32);
    if (!cells.ok()) return cells.error();
    const auto noisy = app::SliceNoise::slices(picture, geometry);
    if (!noisy.ok()) return noisy.error();
    return static_cast<int64_t>(cells->samples.size() + noisy->size());
  };

  double decodeBest = 1e300, measureBest = 1e300;
  // Both sides run in every round, so a change in the machine's load tends to touch both. The best
  // times are kept separately and may come from different rounds.
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    const auto d = app::Concurrently::map(kPictures, decode, token, cores);
    const double decodeTook = seconds_since(start);
    start = std::chrono::steady_clock::now();
    const auto m = app::Concurrently::map(kPictures, measure, token, cores);
    const double measureTook = seconds_since(start);
    if (!d.ok() || !m.ok()) {
      std::fprintf(stderr, "a decode or a measure failed\n");
      return 1;
    }
    std::printf("round %d: decoding %.3f s, measuring %.3f s\n", round + 1, decodeTook, measureTook);
    decodeBest = std::min(decodeBest, decodeTook);
    measureBest = std::min(measureBest, measureTook);
  }

  // Sampled before the counter is read, so the memory these two take is not counted against the
  // measure calls.
  const auto a = app::FrameCells::sample(decoded[0], 64, 32);
  const auto b = app::FrameCells::sample(decoded[1], 64, 32);
  // Collects the results and is printed at the end, so the compiler cannot drop the calls as
  // unused.
  float sink = 0;
  const long before = bench_support::allocationCount.load();
  for (int64_t i = 0; i < 100'000; ++i) {
    // Walks all 2,048 cells in turn, nearly 49 times over.
    const int64_t cell = i % (64 * 32);
    sink += a->difference(*b, cell) + a->meanDifference(*b, cell) + a->barDifference(*b, cell, 2, 8);
  }
  const long measureAllocations = bench_support::allocationCount.load() - before;

  // Wall time per picture times the cores gives the time one core spends: 2 s on 8 cores would be
  // 8 ms.
  std::printf("%lld pictures of 960 x 540 on %d cores: decoding %.3f s, cells and slice noise %.3f s "
              "(%.2f ms a picture a core); %ld allocations in 100,000 measure calls (%g)\n",
              static_cast<long long>(kPictures), cores, decodeBest, measureBest, measureBest / kPictures * cores * 1e3,
              measureAllocations, double(sink));
  bool ok = bench_support::check("cells and slice noise / JPEG decoding of the same pictures", measureBest / decodeBest,
                                 1.0, "x");
  // Combined with &= rather than &&, so this check runs and prints even when the ratio missed its
  // limit.
  ok &= bench_support::check("allocations in 100,000 cell measure calls", double(measureAllocations), 0, "");
  return ok ? 0 : 1;
}
