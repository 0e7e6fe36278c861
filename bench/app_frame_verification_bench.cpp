// The frame check of a rebuilt recording through the engine client and the validator's double
// (which answers at once), on 6 lanes, each figure against a limit measured in the same run:
// - 9,000 frames (1,000 batches of nine): at most 1.15 times as long as the same 1,000
//   invocations of the double run by `xargs -P 6` (best of five each);
// - the peak resident size while 90,000 frames are checked: within 8 MiB of that at 9,000;
// - the GUI thread's longest stall during the runs, against a 50 ms goal.
//
//   app_frame_verification_bench [scratch folder]
#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/work/previews/verify_all_frames.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/settled_files.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kRatioLimit = 1.15;
constexpr uint64_t kResidentSlackBytes = 8u << 20;
constexpr int64_t kLanes = 6;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

using bench_support::seconds_since;

app::Task<void> checkInto(app::AppModel& model, fs::path clip, int64_t count, fs::path work,
                          std::optional<app::EngineResult<app::FullFrameVerification>>& out, QEventLoop& loop) {
  out = co_await app::simpleVerifyAllFrames(model, clip, count, app::SimpleDisplayGeometry{1920, 1080}, work, 1,
                                            kLanes);
  loop.quit();
}

// The GUI thread's longest stall while a check ran.
std::chrono::milliseconds longestStall{0};

// One check of `count` frames, served by the GUI thread's event loop; its duration.
double check(app::AppModel& model, app::Scheduler& scheduler, const fs::path& clip, int64_t count,
             const fs::path& work) {
  const app_test::StallProbe probe;
  std::ofstream(clip.string() + ".scenario") << "frame-count " << count << "\n";
  std::optional<app::EngineResult<app::FullFrameVerification>> out;
  const auto start = Clock::now();
  // The GUI thread waits in its event loop as the application's does, not spinning.
  QEventLoop loop;
  const app::TaskHandle handle = app::start(&model, scheduler, checkInto(model, clip, count, work, out, loop));
  if (!handle.finished()) loop.exec();
  const double seconds = seconds_since(start);
  longestStall = std::max(longestStall, probe.longestWallGap());
  if (!out || !out->ok()) fail("the check failed: " + (out ? (*out).error().description().toStdString() : ""));
  if ((*out)->checkedFrames != count || (*out)->failureCount != 0) fail("the check judged frames wrongly");
  return seconds;
}

// The same invocations of the double by xargs, six at a time.
double byXargs(const fs::path& validator, const fs::path& clip, int64_t count, const fs::path& root) {
  const fs::path lines = root / "batches.txt";
  const fs::path pictures = root / "xargs-pictures";
  fs::remove_all(pictures);
  fs::create_directories(pictures);
  {
    std::ofstream out(lines);
    for (int64_t first = 0; first < count; first += 9) {
      out << "--clip " << clip.string() << " --batch-frames ";
      for (int64_t f = first; f < std::min(count, first + 9); ++f) out << (f == first ? "" : ",") << f;
      out << " --output-directory " << pictures.string() << " --preview-max-dimension 64\n";
    }
  }
  const std::string command = "xargs -P 6 -L 1 " + validator.string() + " < " + lines.string() + " > /dev/null";
  const double seconds = bench_support::shell_seconds_or_exit(command);
  fs::remove_all(pictures);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_frame_verification_bench";
  fs::remove_all(root);
  fs::create_directories(root);
  int qtArgc = 1;
  char name[] = "app_frame_verification_bench";
  char* qtArgv[] = {name, nullptr};
  QCoreApplication application(qtArgc, qtArgv);

  const app_test::EngineBundle bundle = app_test::engineBundle(root / "bundle");
  app::MemorySettingsStore settings;
  app::SystemScheduler scheduler;
  app::AppModel::Services services{settings, scheduler, app::MainBundle::of(bundle.tree.executable)};
  services.installedRuntimeVersion = [] { return std::optional<std::string>("6.0"); };
  app::AppModel model(services);
  const fs::path clip = root / "clip.braw";
  const fs::path work = root / "work";
  fs::create_directories(work);
  std::ofstream(clip) << "braw";
  bench_support::let_copied_programs_settle();
  bool ok = true;

  double checkBest = 1e9, xargsBest = 1e9;
  for (int round = 0; round < 5; ++round) {
    checkBest = std::min(checkBest, check(model, scheduler, clip, 9'000, work));
    std::ofstream(clip.string() + ".scenario") << "frame-count 9000\n";
    xargsBest = std::min(xargsBest, byXargs(bundle.validator("6.0"), clip, 9'000, root));
  }
  const double ratio = checkBest / xargsBest;
  std::printf("9,000 frames on %lld lanes: %.2f s, xargs -P 6 of the same 1,000 runs %.2f s: ratio %.2f (limit %.2f)\n",
              static_cast<long long>(kLanes), checkBest, xargsBest, ratio, kRatioLimit);
  ok = ok && ratio <= kRatioLimit;

  bench_support::reset_peak_resident();
  check(model, scheduler, clip, 9'000, work);
  const uint64_t peakSmall = bench_support::status_bytes("VmHWM");
  bench_support::reset_peak_resident();
  check(model, scheduler, clip, 90'000, work);
  const uint64_t peakLarge = bench_support::status_bytes("VmHWM");
  const uint64_t growth = peakLarge > peakSmall ? peakLarge - peakSmall : 0;
  std::printf("peak resident: %.1f MiB at 9,000 frames, %.1f MiB at 90,000: %.1f MiB more (limit %.1f MiB)\n",
              peakSmall / 1048576.0, peakLarge / 1048576.0, growth / 1048576.0, kResidentSlackBytes / 1048576.0);
  ok = ok && growth <= kResidentSlackBytes;

  std::printf("GUI thread's longest stall during the checks: %lld ms (goal %lld ms)\n",
              static_cast<long long>(longestStall.count()),
              static_cast<long long>(app_test::benchStallGoal.count()));
  if (!fs::is_empty(work)) fail("check folders were left behind");
  fs::remove_all(root);
  std::printf(ok ? "PASS\n" : "FAIL\n");
  return ok ? 0 : 1;
}
