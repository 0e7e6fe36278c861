// Removing the user's data when the application is uninstalled, in one run: removing a
// "Fragments" tree of 100,000 files in 1,000 folders costs at most 1.3 times `rm -rf` of an
// identical tree, and while the removal runs on a worker the GUI thread's longest stall is
// printed against the 50 ms goal. The ratio line prints its limit; the program exits with
// status 1 when it is missed (the stall is a goal and only printed).
//
//   app_uninstall_bench [scratch folder]
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/work/first_run/uninstall.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;
constexpr double kLimit = 1.3;
constexpr int kFolders = 1'000;
constexpr int kFiles = 100;

using bench_support::seconds_since;

void makeTree(const fs::path& fragments) {
  for (int f = 0; f < kFolders; ++f) {
    const fs::path folder = fragments / ("scan-" + std::to_string(f));
    fs::create_directories(folder);
    for (int n = 0; n < kFiles; ++n) std::ofstream(folder / ("frame-" + std::to_string(n))) << "frame bytes";
  }
  // Written out before either removal is timed, so that neither pays for the other's writes.
  std::system("sync");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_uninstall_bench";
  const fs::path root = scratch / "Dovrin";
  fs::remove_all(scratch);

  makeTree(root / "Fragments");
  app_test::StallProbe probe;
  std::atomic<double> removed{-1};
  std::atomic<bool> complete{false};
  std::thread worker([&] {
    const auto start = BenchClock::now();
    complete = app::StoredUserData::remove(root).isEmpty();
    removed = seconds_since(start);
  });
  while (removed.load() < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  worker.join();
  const auto stall = probe.longestWallGap();

  makeTree(root / "Fragments");
  const std::string command = "rm -rf '" + (root / "Fragments").string() + "'";
  const auto start = BenchClock::now();
  const int status = std::system(command.c_str());
  const double rm = seconds_since(start);
  fs::remove_all(scratch);

  const double ratio = removed.load() / rm;
  std::printf("removal %.3f s (%s), rm -rf %.3f s (status %d)\n", removed.load(),
              complete.load() ? "complete" : "INCOMPLETE", rm, status);
  std::printf("%-60s %lld ms (goal %lld ms)\n", "GUI thread's longest stall during the removal",
              static_cast<long long>(stall.count()), static_cast<long long>(app_test::benchStallGoal.count()));
  std::printf("%-60s %.3f (limit %.1f)%s\n", "user data removal / rm -rf", ratio, kLimit,
              ratio <= kLimit ? "" : "  MISSED");
  return ratio <= kLimit && complete.load() && status == 0 ? 0 : 1;
}
