// The sample frames of a recording: FrameSamples::load of a handed-over folder whose movie holds
// nine 3840x2160 ProRes HQ pictures, one a second, read on a worker of the task layer, against
// `ffmpeg -v error -i X -vf scale=480:-2 -f null -` on the same movie, measured in turn in the
// same run. Also: the growth of this process's peak resident memory during the load against
// one decoded picture (10-bit 4:2:2) plus nine 480-pixel pictures plus 32 MiB, and the GUI
// thread's longest stall while the load runs.
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/work/previews/frame_samples.h"
#include "support/bench_folder.h"
#include "support/frame_sample_artifacts.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stall_probe.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kPictures = 9;
constexpr uint64_t kMiB = 1024 * 1024;

struct Loaded {
  double seconds = 0;
  double stallMilliseconds = 0;
  uint64_t residentGrowth = 0;
  size_t pictures = 0;
};

app::Task<void> loading(std::filesystem::path folder, size_t* pictures, std::function<void()> finished) {
  const app::CancellationToken token = co_await app::current_token();
  auto work = [folder](const app::CancellationToken& t) {
    const auto loaded = app::FrameSamples::load(folder, 480, t);
    return loaded.ok() ? loaded->size() : size_t{0};
  };
  *pictures = co_await app::on_worker(work, token);
  finished();
}

Loaded load(QObject& receiver, const std::filesystem::path& folder) {
  Loaded out;
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  QEventLoop loop;
  const app_test::StallProbe probe(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  app::TaskHandle handle =
      app::start(&receiver, app::systemScheduler(), loading(folder, &out.pictures, [&] { loop.quit(); }));
  if (!handle.finished()) loop.exec();
  out.seconds = bench_support::seconds_since(start);
  out.stallMilliseconds = double(probe.longestWallGap().count());
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  out.residentGrowth = peak > before ? peak - before : 0;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QObject receiver;
  const auto scratch = bench_support::make_bench_folder("/tmp", "frame-samples-bench");
  if (!scratch) return 1;
  const std::filesystem::path folder = *scratch;
  std::filesystem::create_directories(folder / "files");
  const std::filesystem::path movie = folder / "files" / "carve-0.samples.mov";
  const auto made = bench_support::run_program(
      {"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
       "testsrc2=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":r=1", "-frames:v",
       std::to_string(kPictures), "-c:v", "prores_ks", "-profile:v", "3", "-pix_fmt", "yuv422p10le", movie.string()});
  if (!made) {
    std::fprintf(stderr, "ffmpeg could not make the movie (scripts/setup installs ffmpeg)\n");
    std::filesystem::remove_all(folder);
    return 1;
  }
  app_test::writeSampleReport(folder, app_test::sampleReport(movie, std::filesystem::file_size(movie), kPictures));

  Loaded best{1e300, 0, 0, 0};
  bench_support::TimedRun theirs{1e300, 0, 0};
  for (int round = 0; round < 3; ++round) {
    const Loaded ours = load(receiver, folder);
    const auto ffmpeg = bench_support::run_timed(
        {"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(), "-vf", "scale=480:-2", "-f", "null", "-"});
    if (!ffmpeg || ours.pictures != kPictures) {
      std::fprintf(stderr, "a run failed: %zu pictures%s\n", ours.pictures, ffmpeg ? "" : ", ffmpeg failed");
      std::filesystem::remove_all(folder);
      return 1;
    }
    std::printf("round %d: load %.3f s, ffmpeg %.3f s\n", round + 1, ours.seconds, ffmpeg->seconds);
    best.seconds = std::min(best.seconds, ours.seconds);
    best.stallMilliseconds = std::max(best.stallMilliseconds, ours.stallMilliseconds);
    best.residentGrowth = std::max(best.residentGrowth, ours.residentGrowth);
    theirs.seconds = std::min(theirs.seconds, ffmpeg->seconds);
  }
  std::filesystem::remove_all(folder);

  // One decoded 10-bit 4:2:2 picture (two bytes a sample, twice the luma's samples) and nine
  // pictures of 480 x 270 in four bytes a pixel.
  const double decoded = double(kWidth) * kHeight * 2 * 2;
  const double small = 9.0 * 480 * 270 * 4;
  const double limit = (decoded + small) / kMiB + 32;
  std::printf("load of %d pictures at %dx%d: %.3f s; ffmpeg scale=480:-2 -f null: %.3f s; resident growth %.1f MiB; "
              "longest GUI-thread gap %.1f ms\n",
              kPictures, kWidth, kHeight, best.seconds, theirs.seconds, double(best.residentGrowth) / kMiB,
              best.stallMilliseconds);
  using bench_support::check;
  bool ok = check("load / ffmpeg -vf scale=480:-2 -f null on the same movie", best.seconds / theirs.seconds, 1.5, "x");
  ok &= check("peak resident growth during load (MiB; limit one picture + nine small + 32)",
              double(best.residentGrowth) / kMiB, limit, "MiB");
  ok &= check("longest GUI-thread stall during load (goal)", best.stallMilliseconds, 50.0, "ms");
  return ok ? 0 : 1;
}
