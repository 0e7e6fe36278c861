// The application model's cost, all in one run:
//   1. assigning 100,000 recording groups to `simpleAllGroups` (20 times) and 10,000 writes of
//      an equal flag cost at most 1.2 times copying the same vector and emitting one change
//      signal for each of those writes;
//   2. sweeping 1,000 aged scratch folders of 100 files each costs at most 1.2 times `rm -rf` of
//      the same trees;
//   3. while that sweep runs on a worker, the GUI thread's longest stall is printed against the
//      50 ms goal.
// Each line prints the measured ratio and its limit; the program exits with status 1 when a
// limit is missed (the stall is a goal and only printed).
//
//   app_model_bench [scratch folder]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <sys/stat.h>
#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/model/app_model.h"
#include "app/model/workspace_scratch.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;
using Property = app::AppModelProperty;
constexpr double kLimit = 1.2;
constexpr int kGroups = 100'000;
constexpr int kAssignments = 20;
constexpr int kFlagWrites = 10'000;
constexpr int kFolders = 1'000;
constexpr int kFiles = 100;

using bench_support::seconds_since;

bool report(const char* what, double ratio) {
  std::printf("%-60s %.3f (limit %.1f)%s\n", what, ratio, kLimit, ratio <= kLimit ? "" : "  MISSED");
  return ratio <= kLimit;
}

bool modelWrites() {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model({settings, scheduler, app::MainBundle{}});
  QObject view;
  long told = 0;
  QObject::connect(&model, &app::AppModel::changed, &view, [&](Property) { ++told; });
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups(kGroups);
  for (int i = 0; i < kGroups; ++i) groups[size_t(i)].groupId = i;

  double best = 1e9;
  double bestBase = 1e9;
  for (int round = 0; round < 3; ++round) {
    auto start = BenchClock::now();
    for (int i = 0; i < kAssignments; ++i) model.setSimpleAllGroups(groups);
    for (int i = 0; i < kFlagWrites; ++i) model.setConnectWindowOpen(false);
    best = std::min(best, seconds_since(start));

    start = BenchClock::now();
    for (int i = 0; i < kAssignments; ++i) {
      // A fresh copy each time, as a writer that hands the model its own vector makes.
      const std::vector<helper_protocol::HelperPhysicalScanGroupSummary> copy(groups);
      emit model.changed(Property::simpleAllGroups);
    }
    for (int i = 0; i < kFlagWrites; ++i) emit model.changed(Property::connectWindowOpen);
    bestBase = std::min(bestBase, seconds_since(start));
  }
  std::printf("model writes %.4f s, copies and signals %.4f s (%ld told)\n", best, bestBase, told);
  return report("model writes / copies and signals", best / bestBase);
}

void makeTrees(const fs::path& workspace) {
  const timespec old = {time(nullptr) - 100'000, 0};
  const timespec times[2] = {old, old};
  for (int f = 0; f < kFolders; ++f) {
    const fs::path folder = workspace / ("scene-work-" + std::to_string(f));
    fs::create_directories(folder);
    for (int n = 0; n < kFiles; ++n) std::ofstream(folder / std::to_string(n)) << "frame bytes";
    ::utimensat(AT_FDCWD, folder.c_str(), times, 0);
  }
}

bool sweep(const fs::path& scratch) {
  const fs::path workspace = scratch / "workspace";
  makeTrees(workspace);
  app_test::StallProbe probe;
  std::atomic<double> swept{-1};
  std::atomic<int> removed{0};
  std::thread worker([&] {
    const auto start = BenchClock::now();
    removed = app::WorkspaceScratch::sweep(workspace, app::WorkspaceScratch::startupAgeLimitSeconds,
                                           std::chrono::system_clock::now());
    swept = seconds_since(start);
  });
  while (swept.load() < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  worker.join();
  const auto stall = probe.longestWallGap();

  makeTrees(workspace);
  const std::string command = "rm -rf " + workspace.string() + "/scene-work-*";
  const auto start = BenchClock::now();
  const int status = std::system(command.c_str());
  const double rm = seconds_since(start);
  fs::remove_all(workspace);
  std::printf("sweep %.3f s (%d removed), rm -rf %.3f s (status %d)\n", swept.load(), removed.load(), rm, status);
  std::printf("%-60s %lld ms (goal %lld ms)\n", "GUI thread's longest stall during the sweep",
              static_cast<long long>(stall.count()), static_cast<long long>(app_test::benchStallGoal.count()));
  return report("sweep / rm -rf", swept.load() / rm) && removed.load() == kFolders;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_model_bench";
  fs::create_directories(scratch);
  bool ok = modelWrites();
  ok = sweep(scratch) && ok;
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
