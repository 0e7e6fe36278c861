// The staging of the guided file restore, in one run: planning every batch of 1,000,000 queued
// items (the rest handed on as a position) costs at most 2 times one loop summing their sizes,
// and emptying a handed-over folder of 4,096 files in 200 folders (files 0400, folders 0500)
// costs at most 1.3 times `find DIR -mindepth 1 -delete` of an identical writable tree. Each
// ratio line prints its limit; the program exits with status 1 when one is missed.
//
//   app_simple_file_restore_bench [scratch folder]
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/simple_recovery/staged_files.h"

namespace {

namespace fs = std::filesystem;
namespace sf = app::StagedFiles;
using BenchClock = std::chrono::steady_clock;

double secondsOf(BenchClock::duration d) { return std::chrono::duration<double>(d).count(); }

bool line(const char* what, double ratio, double limit) {
  std::printf("%-60s %.3f (limit %.1f)%s\n", what, ratio, limit, ratio <= limit ? "" : "  MISSED");
  return ratio <= limit;
}

// The best of 21 runs of `body`, in seconds.
template <typename F>
double best(F body) {
  double fastest = 1e300;
  for (int run = 0; run < 21; ++run) {
    const auto start = BenchClock::now();
    body();
    fastest = std::min(fastest, secondsOf(BenchClock::now() - start));
  }
  return fastest;
}

void makeTree(const fs::path& top, bool handedOver) {
  for (int folder = 0; folder < 200; ++folder) {
    const fs::path dir = top / "files" / std::to_string(folder);
    fs::create_directories(dir);
    for (int file = folder; file < 4'096; file += 200) {
      const fs::path path = dir / ("clip-" + std::to_string(file) + ".mov");
      std::ofstream(path, std::ios::binary) << "recovered bytes of a small file";
      if (handedOver) ::chmod(path.c_str(), 0400);
    }
    if (handedOver) ::chmod(dir.c_str(), 0500);
  }
  if (handedOver) {
    ::chmod((top / "files").c_str(), 0500);
    ::chmod(top.c_str(), 0500);
  }
  std::system("sync");
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_simple_file_restore_bench";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  bool ok = true;

  // Planning: 1,000,000 items of up to 64 MiB, a 100 GiB room and the 32 GiB budget.
  std::vector<sf::Sized<int64_t>> queue;
  queue.reserve(1'000'000);
  std::mt19937_64 random(7);
  for (int64_t id = 0; id < 1'000'000; ++id) queue.push_back({id, random() % (64ull << 20)});
  uint64_t batches = 0, planned = 0;
  const double planning = best([&] {
    batches = planned = 0;
    size_t position = 0;
    const std::span<const sf::Sized<int64_t>> all(queue);
    while (position < all.size()) {
      const auto step = sf::next(all.subspan(position), sf::maximumBatchCount, sf::budgetCapBytes, 100ull << 30);
      position += step.rest;
      planned += step.batch.size();
      ++batches;
    }
  });
  volatile uint64_t sink = 0;
  const double summing = best([&] {
    uint64_t total = 0;
    for (const auto& item : queue) total += item.bytes;
    sink = total;
  });
  std::printf("planning %llu batches of %llu items %.4f s, one summing loop %.4f s\n",
              static_cast<unsigned long long>(batches), static_cast<unsigned long long>(planned), planning, summing);
  ok &= planned == queue.size();
  ok &= line("planning every batch / one loop summing the sizes", planning / summing, 2.0);

  // Emptying a handed-over folder against find -delete.
  double emptying = 0, finding = 0;
  bool complete = true;
  for (int run = 0; run < 3; ++run) {
    const fs::path ours = scratch / ("ours-" + std::to_string(run));
    makeTree(ours, true);
    auto start = BenchClock::now();
    complete &= sf::empty(ours);
    emptying += secondsOf(BenchClock::now() - start);
    const fs::path theirs = scratch / ("find-" + std::to_string(run));
    makeTree(theirs, false);
    const std::string command = "find '" + theirs.string() + "' -mindepth 1 -delete";
    start = BenchClock::now();
    complete &= std::system(command.c_str()) == 0;
    finding += secondsOf(BenchClock::now() - start);
  }
  std::printf("emptying 3 x 4,096 files in 200 folders %.3f s (%s), find -delete %.3f s\n", emptying,
              complete ? "complete" : "INCOMPLETE", finding);
  ok &= complete;
  ok &= line("emptying a handed-over folder / find -mindepth 1 -delete", emptying / finding, 1.3);
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
