// What the Blackmagic RAW runtime's answers cost, in one run:
//   1. 1,000 reads of whether the guided flow's disk holds Blackmagic RAW, over a catalog of
//      2,000,000 files without it (the first read searches it), cost at most 1.1 times one
//      search of that catalog;
//   2. judging an installation costs at most 1.5 times one open, fstat and read of its
//      information file.
// Each line prints the measured value and its limit; the program exits with status 1 when a
// limit is missed.
//
//   app_runtime_bench
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/first_run/blackmagic_runtime.h"
#include "app/work/first_run/drive_blackmagic_raw.h"
#include "support/limit_check.h"

namespace {

using BenchClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using bench_support::seconds_since;

using bench_support::print_at_most;

template <typename Body>
double secondsFor(Body&& body) {
  const auto start = BenchClock::now();
  body();
  return seconds_since(start);
}

bool catalogReads() {
  constexpr size_t kFiles = 2'000'000;
  constexpr int kReads = 1000;
  std::vector<app::CatalogFileEntry> files(kFiles);
  const char* extensions[] = {"mov", "mp4", "MXF", "jpg", "wav", "R3D"};
  for (size_t i = 0; i < kFiles; ++i) files[i].fileExtension = extensions[i % 6];

  // The limit: one search of the same entries, as plain as it can be written.
  volatile bool sink = false;
  double search = 1e9;
  for (int round = 0; round < 3; ++round) {
    search = std::min(search, secondsFor([&] {
      sink = std::any_of(files.begin(), files.end(), [](const app::CatalogFileEntry& file) {
        const std::string& e = file.fileExtension;
        return e.size() == 4 && (e[0] | 0x20) == 'b' && (e[1] | 0x20) == 'r' && (e[2] | 0x20) == 'a' &&
               (e[3] | 0x20) == 'w';
      });
    }));
  }

  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  model.setSimpleCatalogFiles(std::move(files));
  const double reads = secondsFor([&] {
    for (int read = 0; read < kReads; ++read) sink = app::simpleDriveHasBlackmagicRAW(model);
  });
  std::printf("one search of %zu files: %.3f ms\n", kFiles, search * 1e3);
  return print_at_most("1,000 reads of the kept answer, in searches of the catalog", reads / search, 1.1, "x");
}

bool statusReads() {
  const fs::path root = fs::temp_directory_path() / ("app_runtime_bench-" + std::to_string(getpid()));
  const fs::path framework = root / "BlackmagicRawAPI.framework";
  fs::create_directories(framework / "Resources");
  const fs::path info = framework / "Resources" / "Info.json";
  std::ofstream(info) << R"({"CFBundleIdentifier": "com.blackmagic-design.blackmagicraw.api",)"
                      << R"( "CFBundleShortVersionString": "6.0", "CFBundleExecutable": "BlackmagicRawAPI.so"})";
  constexpr int kReads = 20'000;
  double plain = 1e9;
  double judged = 1e9;
  volatile size_t sink = 0;
  for (int round = 0; round < 3; ++round) {
    plain = std::min(plain, secondsFor([&] {
      for (int i = 0; i < kReads; ++i) {
        const int fd = ::open(info.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        char bytes[4096];
        sink = sink + size_t(::read(fd, bytes, sizeof bytes));
        ::close(fd);
      }
    }));
    judged = std::min(judged, secondsFor([&] {
      for (int i = 0; i < kReads; ++i) sink = sink + size_t(app::BlackmagicRuntime::statusAt(framework).kind);
    }));
  }
  fs::remove_all(root);
  std::printf("one open, fstat and read: %.3f µs\n", plain / kReads * 1e6);
  return print_at_most("judging an installation, in opens, fstats and reads", judged / plain, 1.5, "x");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  bool met = catalogReads();
  met = statusReads() && met;
  return met ? 0 : 1;
}
