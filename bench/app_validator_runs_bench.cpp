// The engine client's validator and index runs, each against a limit measured in the same run:
// - previewPictures of 6 batches of 9 frames through the validator double (pictures copied from
//   a test pattern, read and deleted): the client's cost per batch at most 5 ms above starting
//   the same double with the same arguments directly (best of three each);
// - verifying the bundle again with its digests reused: under 1 ms a run;
// - the peak resident size while the previews run: at most their 54 pictures and 16 MiB above
//   where it started;
// - firstVideoSample of a sparse clip of 1,000,000 samples: at most 1.2 times as long as
//   `dovrin index --format json` of it into /dev/null (best of five each; the engine read through
//   a pipe is printed beside it), resident growth under 16 MiB;
// - six batches at once from a worker: the GUI thread's longest stall against a 50 ms goal.
//
//   app_validator_runs_bench [scratch folder]
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "support/bundle_builders.h"
#include "support/indexed_movie.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/settled_files.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kBatchOverheadLimitSeconds = 0.005;
constexpr double kVerifyLimitSeconds = 0.001;
constexpr uint64_t kResidentSlackBytes = 16u << 20;
constexpr double kIndexRatioLimit = 1.2;
constexpr int kBatches = 6;

// How far the peak resident size rose above `before`.
uint64_t peakGrowth(uint64_t before) {
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  return peak > before ? peak - before : 0;
}

using bench_support::seconds_since;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

template <typename F>
auto onWorker(F function) {
  return std::async(std::launch::async, std::move(function)).get();
}

std::string joined(const std::vector<int64_t>& frames) {
  std::string text;
  for (const int64_t frame : frames) text += (text.empty() ? "" : ",") + std::to_string(frame);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_validator_runs_bench";
  fs::remove_all(root);
  fs::create_directories(root);
  const app_test::EngineBundle bundle = app_test::engineBundle(root / "bundle", "Resources", app_test::realEngine());
  app::EngineClient client(app::MainBundle::of(bundle.tree.executable),
                           [] { return app::BlackmagicRuntime::Status::ready(); },
                           [] { return std::optional<std::string>("6.0"); });
  const fs::path clip = root / "clip.braw";
  const fs::path scratch = root / "scratch";
  fs::create_directories(scratch);
  { std::FILE* f = std::fopen(clip.c_str(), "w"); if (f) std::fclose(f); }
  std::vector<app::FrameBatch> batches;
  for (int64_t b = 0; b < kBatches; ++b) {
    app::FrameBatch batch;
    for (int64_t k = 0; k < 9; ++k) batch.push_back(b * 9 + k);
    batches.push_back(batch);
  }
  bool ok = true;

  // Verification with reused digests, of a bundle as settled as an installed one.
  bench_support::let_copied_programs_settle();
  if (!onWorker([&] { return client.descriptor(); }).ok()) fail("the bundle does not verify");
  constexpr int kVerifications = 50;
  const double verifySeconds = onWorker([&] {
    const auto verifyStart = Clock::now();
    for (int k = 0; k < kVerifications; ++k)
      if (!client.descriptor().ok()) fail("the bundle does not verify");
    return seconds_since(verifyStart) / kVerifications;
  });
  std::printf("verification with reused digests: %.3f ms a run (limit %.3f ms)\n", verifySeconds * 1e3,
              kVerifyLimitSeconds * 1e3);
  ok = ok && verifySeconds < kVerifyLimitSeconds;

  // Preview batches through the client and the same double started directly.
  double clientBest = 1e9, directBest = 1e9;
  uint64_t pictureBytes = 0, residentGrowth = 0;
  for (int round = 0; round < 3; ++round) {
    const uint64_t residentBefore = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    const auto clientStart = Clock::now();
    pictureBytes = 0;
    onWorker([&] {
      for (const auto& batch : batches) {
        const auto pairs = client.previewPictures(app::DecodeClip{clip}, batch, scratch, 0);
        if (!pairs.ok()) fail("a preview batch failed: " + pairs.error().description().toStdString());
        for (const auto& pair : *pairs) pictureBytes += pair.picture ? pair.picture->size() : 0;
      }
      return 0;
    });
    clientBest = std::min(clientBest, seconds_since(clientStart));
    residentGrowth = std::max(residentGrowth, peakGrowth(residentBefore));

    const auto directStart = Clock::now();
    for (const auto& batch : batches) {
      const auto run = bench_support::run_timed({bundle.validator("6.0").string(), "--clip", clip.string(),
                                                 "--batch-frames", joined(batch), "--output-directory",
                                                 scratch.string(), "--preview-max-dimension", "960"});
      if (!run) fail("the double did not run");
      for (const int64_t frame : batch) fs::remove(scratch / ("frame-" + std::to_string(frame) + ".ppm"));
    }
    directBest = std::min(directBest, seconds_since(directStart));
  }
  const double overhead = (clientBest - directBest) / kBatches;
  std::printf("preview batches: client %.1f ms, double alone %.1f ms for %d batches: %.2f ms a batch (limit %.1f ms)\n",
              clientBest * 1e3, directBest * 1e3, kBatches, overhead * 1e3, kBatchOverheadLimitSeconds * 1e3);
  ok = ok && overhead <= kBatchOverheadLimitSeconds;
  std::printf("peak resident growth during the previews: %.1f MiB (limit %.1f MiB: %llu bytes of pictures + 16 MiB)\n",
              residentGrowth / 1048576.0, (pictureBytes + kResidentSlackBytes) / 1048576.0,
              static_cast<unsigned long long>(pictureBytes));
  ok = ok && residentGrowth <= pictureBytes + kResidentSlackBytes;

  // The first sample of a long clip against the engine's index alone.
  const fs::path longClip = root / "long.braw";
  if (!movie_builder::write_sparse_indexed_movie(longClip.string(), 1'000'000)) fail("cannot write the long clip");
  double indexBest = 1e9, engineBest = 1e9, pipedBest = 1e9;
  uint64_t indexGrowth = 0, printed = 0;
  const std::vector<std::string> index = {bundle.engine().string(), "index", longClip.string(), "--format", "json"};
  // Best of five, the runs taken in turn: a run is short (under a second), and a shared
  // machine's load moves it by a tenth of a second either way.
  for (int round = 0; round < 5; ++round) {
    const uint64_t residentBefore = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    const auto start = Clock::now();
    const auto found = onWorker([&] { return client.firstVideoSample(longClip); });
    if (!found.ok()) fail("firstVideoSample failed: " + found.error().description().toStdString());
    indexBest = std::min(indexBest, seconds_since(start));
    indexGrowth = std::max(indexGrowth, peakGrowth(residentBefore));
    // The limit: the engine printing into /dev/null. Beside it, for what a pipe alone costs,
    // the same read through a pipe of the system's default size and dropped.
    const auto engine = bench_support::run_timed_into_null(index);
    const auto piped = bench_support::run_timed(index);
    if (!engine || !piped) fail("the engine's index did not run");
    engineBest = std::min(engineBest, engine->seconds);
    pipedBest = std::min(pipedBest, piped->seconds);
    printed = piped->output_bytes;
  }
  const double ratio = indexBest / engineBest;
  std::printf("firstVideoSample of 1,000,000 samples (%.1f MiB of index): %.2f s, the engine alone into /dev/null "
              "%.2f s: ratio %.2f (limit %.2f)\n",
              printed / 1048576.0, indexBest, engineBest, ratio, kIndexRatioLimit);
  std::printf("  (the engine read through a default pipe and dropped: %.2f s)\n", pipedBest);
  std::printf("resident growth while it reads: %.1f MiB (limit 16 MiB)\n", indexGrowth / 1048576.0);
  ok = ok && ratio <= kIndexRatioLimit && indexGrowth < kResidentSlackBytes;
  fs::remove(longClip);

  // Six batches at once from a worker while the GUI thread serves its events.
  int qtArgc = 1;
  char name[] = "app_validator_runs_bench";
  char* qtArgv[] = {name, nullptr};
  QCoreApplication application(qtArgc, qtArgv);
  app_test::StallProbe probe;
  auto running = std::async(std::launch::async, [&] { return client.sdkFrameBatches(clip, batches, scratch); });
  while (running.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!running.get().ok()) fail("the parallel batches failed");
  std::printf("GUI thread's longest stall during six parallel batches: %lld ms (goal %lld ms)\n",
              static_cast<long long>(probe.longestWallGap().count()),
              static_cast<long long>(app_test::benchStallGoal.count()));

  fs::remove_all(root);
  std::printf(ok ? "PASS\n" : "FAIL\n");
  return ok ? 0 : 1;
}
