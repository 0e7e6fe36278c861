// Scene ranges of a decoded group: sceneRanges over 3,000 JPEG frames of 960 x 540 (an FFmpeg
// clip of moving gradients, 4 x 2 slices, alignment on) against FFmpeg decoding the same files in the same
// run (`ffmpeg -i frame-%d.jpg -f null -`; target at most 2 x), with the growth of the peak
// resident size (target at most the segment budget + 256 MiB), again with a 1 MiB budget that
// forces segments of 42 frames. And the scene labels: labelling a new picture among 10,000 stored
// prints of other pictures, all of them unlike it (target at most 5 ms a call on one core), and
// the size of their scenes.json (target below 8 MiB).
//
//   app_scene_ranges_bench [FRAMES [LAVFI-SOURCE]]   (default 3000 frames of the gradients; the
//   frames are made under a scratch folder and removed afterwards)
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/records/scene/scene_labels.h"
#include "app/records/scene/scene_pictures.h"
#include "app/work/scene/scene_ranges.h"
#include "support/limit_check.h"
#include "support/picture_fixtures.h"
#include "support/resident.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::seconds_since;

constexpr double kMiB = 1024.0 * 1024.0;

// Moving colour gradients: a clip without damage, whose slices the noise measure leaves alone.
// (testsrc2's sharp coloured edges read as noisy slices on most frames, so that nearly every
// frame gets slice repairs and alignment: pass it as the second argument to measure that case.)
constexpr const char* kClip =
    "gradients=s=960x540:r=25:c0=0x1030c0:c1=0xf0a020:c2=0x20c060:n=3:x0=0:y0=0:x1=960:y1=540:speed=0.02:seed=1";

struct Run {
  double seconds = 0;
  double growthMiB = 0;
  size_t scenes = 0;
};

Run rangesOf(const std::vector<app::SceneFrame>& frames, int folderFd, uint64_t budget, uint64_t baseline) {
  app::SceneAnalysisIO::SceneRangeRequest request;
  request.frames = frames;
  request.folderFd = folderFd;
  request.sliceColumns = 4;
  request.sliceRows = 2;
  request.layout = app::SliceDamageMap::Layout{3840, 2160, 4, 2, 1080, {960, 960, 960, 960}};
  request.width = 3840;
  request.height = 2160;
  request.align = true;
  request.segmentBudget = budget;
  bench_support::reset_peak_resident();
  const auto start = Clock::now();
  const auto result = app::SceneAnalysisIO::sceneRanges(request, app::CancellationToken());
  Run run;
  run.seconds = seconds_since(start);
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  run.growthMiB = peak > baseline ? static_cast<double>(peak - baseline) / kMiB : 0;
  if (!result.ok()) {
    std::printf("sceneRanges failed\n");
    std::exit(1);
  }
  run.scenes = result.value().result.ranges.size();
  return run;
}

bool labelBench() {
  // 10,000 stored prints of pictures of a few rectangles of pseudo-random places and colours on
  // a coloured ground: each its own scene.
  app::SceneLabels labels;
  uint32_t state = 7;
  const auto next = [&state](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % below);
  };
  for (int i = 0; i < 10'000; ++i) {
    QImage picture(96, 54, QImage::Format_RGB32);
    picture.fill(qRgb(next(256), next(256), next(256)));
    for (int r = 0; r < 6; ++r) {
      const QRgb colour = qRgb(next(256), next(256), next(256));
      const int x = next(90), y = next(50), w = 4 + next(40), h = 4 + next(30);
      for (int yy = y; yy < std::min(54, y + h); ++yy)
        for (int xx = x; xx < std::min(96, x + w); ++xx) picture.setPixel(xx, yy, colour);
    }
    const auto print = app::SceneAnalysisIO::feature(picture);
    if (!print.ok()) return false;
    labels.add(print.value(), "3840x2160:4x2", "Scene " + std::to_string(i + 1));
  }
  const auto picture = app::SceneAnalysisIO::feature(app_test::fixturePicture("smptehdbars-960x540.ppm.gz"));
  if (!picture.ok()) return false;
  std::vector<double> calls;
  for (int round = 0; round < 5; ++round) {
    app::SceneLabels copy = labels;
    const auto start = Clock::now();
    const auto label = copy.label(picture.value(), "3840x2160:4x2");
    calls.push_back(bench_support::milliseconds(Clock::now() - start));
    if (!label.ok() || label.value() != "Scene 10001") {
      std::printf("unexpected label\n");
      return false;
    }
  }
  bool ok = bench_support::check("label(for:settings:) among 10,000 prints, median of 5 calls",
                                 bench_support::median(calls), 5.0, "ms");
  ok &= bench_support::check("scenes.json of 10,000 prints", static_cast<double>(labels.documentText().size()) / kMiB,
                             8.0, "MiB");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  const std::string source = argc > 2 ? argv[2] : kClip;
  bool ok = labelBench();

  const auto ffmpeg = app_test::ffmpegProgram();
  if (!ffmpeg) {
    std::printf("ffmpeg is not installed: the scene ranges are not measured\n");
    return ok ? 0 : 1;
  }
  test_support::ScratchDir folder;
  const std::string pattern = folder.file("frame-%d.jpg");
  const std::string make = "'" + *ffmpeg + "' -v error -f lavfi -i '" + source + "' -frames:v " +
                           std::to_string(frames) + " -q:v 3 -start_number 0 '" + pattern + "'";
  if (std::system(make.c_str()) != 0) return 1;
  std::vector<app::SceneFrame> list;
  for (int i = 0; i < frames; ++i) {
    app::SceneFrame frame;
    frame.index = i;
    frame.image = "frame-" + std::to_string(i) + ".jpg";
    frame.damagedSlices = std::vector<int64_t>{};
    list.push_back(frame);
  }
  const int folderFd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

  // The peak resident size over what the process held before its first analysis: first with
  // segments of 42 frames, then with the whole group in one segment.
  const uint64_t baseline = bench_support::status_bytes("VmRSS");
  const Run segmented = rangesOf(list, folderFd, 1 << 20, baseline);
  std::printf("1 MiB budget: sceneRanges %.3f s, %zu scenes, peak growth %.1f MiB\n", segmented.seconds,
              segmented.scenes, segmented.growthMiB);
  ok &= bench_support::check("sceneRanges peak resident growth, 1 MiB budget", segmented.growthMiB, 1.0 + 256.0, "MiB");

  const std::string decode = "'" + *ffmpeg + "' -v error -start_number 0 -i '" + pattern + "' -f null -";
  double decodeBest = 1e300, rangesBest = 1e300, growth = 0;
  for (int round = 0; round < 2; ++round) {
    const auto start = Clock::now();
    if (std::system(decode.c_str()) != 0) return 1;
    const double decoded = seconds_since(start);
    const Run run = rangesOf(list, folderFd, app::SceneAnalysisIO::kSegmentBudget, baseline);
    std::printf("round %d: ffmpeg decodes %d frames in %.3f s; sceneRanges %.3f s, %zu scenes, peak growth %.1f MiB\n",
                round + 1, frames, decoded, run.seconds, run.scenes, run.growthMiB);
    decodeBest = std::min(decodeBest, decoded);
    rangesBest = std::min(rangesBest, run.seconds);
    growth = std::max(growth, run.growthMiB);
  }
  ok &= bench_support::check("sceneRanges ÷ ffmpeg decoding the same frames", rangesBest / decodeBest, 2.0, "x");
  ok &= bench_support::check("sceneRanges peak resident growth, 1 GiB budget", growth, 1024.0 + 256.0, "MiB");
  ::close(folderFd);
  return ok ? 0 : 1;
}
