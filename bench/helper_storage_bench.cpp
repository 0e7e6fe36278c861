// The helper's storage walks against the system's tools on identical trees, in one run:
// - SecureRemoval::removeTree of 100,000 files in 1,000 folders against `rm -rf`: at most 1.3
//   times as long;
// - HandOver::releaseTree of 4,096 files in 200 folders against `chown -R` then `chmod -R`
//   (u=rX,go=: files 0400, folders 0500): at most 1.3 times as long;
// - peak resident memory of the walks at most 8 MiB above the baseline before them, whatever
//   the tree's size (the walks keep one open folder per level and no list of the tree).
// The best time of several rounds counts; every round builds fresh trees, one per contender,
// and lets each contender go first in turn.
// The hand-over goes to nobody (65534) when run as root, else to the runner itself.
//
//   helper_storage_bench [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "helper/storage/hand_over.h"
#include "platform/secure_removal.h"
#include "support/limit_check.h"
#include "support/run_program.h"

namespace {

using bench_support::run_program;
using Clock = std::chrono::steady_clock;

constexpr double kTimeLimit = 1.3;
constexpr double kMemoryLimitMiB = 8;
constexpr int kRemovalRounds = 4;
constexpr int kHandOverRounds = 10;

using bench_support::seconds_since;

double peakResidentMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// `folders` folders of `files / folders` empty files each (0600; folders 0700). Empty, so that
// the walks are measured rather than the freeing of data blocks (which on a volume mounted
// with discard waits for the device on every file). False when it cannot be made.
bool makeTree(const std::string& top, int folders, int files) {
  if (::mkdir(top.c_str(), 0700) != 0) return false;
  const int perFolder = files / folders;
  for (int f = 0; f < folders; ++f) {
    const std::string folder = top + "/folder-" + std::to_string(f);
    if (::mkdir(folder.c_str(), 0700) != 0) return false;
    for (int i = 0; i < perFolder; ++i) {
      const std::string file = folder + "/clip-" + std::to_string(i) + ".mov";
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) return false;
      ::close(fd);
    }
  }
  return true;
}

struct Times {
  double ours = 1e300;
  double tools = 1e300;
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "/var/tmp";
  const std::string tag = std::to_string(::getpid());
  const std::string ours = (folder / ("dovrin-storage-bench-ours-" + tag)).string();
  const std::string tools = (folder / ("dovrin-storage-bench-tools-" + tag)).string();
  const uint32_t storageOwner = ::geteuid();
  const uint32_t user = storageOwner == 0 ? 65534 : storageOwner;
  auto cleanUp = [&] {
    platform::SecureRemoval::removeTree(ours);
    platform::SecureRemoval::removeTree(tools);
  };

  const double baseline = peakResidentMiB();
  std::string failure;
  Times removal, handOver;

  for (int round = 0; round < kRemovalRounds && failure.empty(); ++round) {
    if (!makeTree(ours, 1'000, 100'000) || !makeTree(tools, 1'000, 100'000)) {
      failure = "cannot build the trees in " + folder.string();
      break;
    }
    // Each goes first in turn.
    for (int turn = 0; turn < 2; ++turn) {
      if ((round + turn) % 2 == 0) {
        const auto start = Clock::now();
        const auto outcome = platform::SecureRemoval::removeTree(ours);
        removal.ours = std::min(removal.ours, seconds_since(start));
        if (!outcome.complete) failure = "removeTree left something";
      } else {
        const auto start = Clock::now();
        const bool removed = run_program({"/usr/bin/rm", "-rf", tools}).has_value();
        removal.tools = std::min(removal.tools, seconds_since(start));
        if (!removed || std::filesystem::exists(tools)) failure = "rm -rf failed";
      }
    }
    cleanUp();
  }

  const std::string owner = std::to_string(user);
  for (int round = 0; round < kHandOverRounds && failure.empty(); ++round) {
    if (!makeTree(ours, 200, 4'096) || !makeTree(tools, 200, 4'096)) {
      failure = "cannot build the trees in " + folder.string();
      break;
    }
    for (int turn = 0; turn < 2; ++turn) {
      if ((round + turn) % 2 == 0) {
        const auto start = Clock::now();
        const auto handed = helper::HandOver(storageOwner).releaseTree(ours, user);
        handOver.ours = std::min(handOver.ours, seconds_since(start));
        if (!handed.ok()) failure = "releaseTree: " + handed.error().text();
      } else {
        const auto start = Clock::now();
        const bool changed = run_program({"/usr/bin/chown", "-R", owner, tools}).has_value() &&
                             run_program({"/usr/bin/chmod", "-R", "u=rX,go=", tools}).has_value();
        handOver.tools = std::min(handOver.tools, seconds_since(start));
        if (!changed) failure = "chown -R or chmod -R failed";
      }
    }
    cleanUp();
  }
  const double grown = peakResidentMiB() - baseline;
  if (!failure.empty()) {
    cleanUp();
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 2;
  }

  const double removalRatio = removal.ours / removal.tools;
  const double handOverRatio = handOver.ours / handOver.tools;
  const bool met = removalRatio <= kTimeLimit && handOverRatio <= kTimeLimit && grown <= kMemoryLimitMiB;
  std::printf("in %s\n", folder.c_str());
  std::printf("removeTree, 100,000 files in 1,000 folders   %8.3f s   rm -rf            %8.3f s   ratio %.3f (limit %.1f)\n",
              removal.ours, removal.tools, removalRatio, kTimeLimit);
  std::printf("releaseTree, 4,096 files in 200 folders       %8.3f s   chown -R, chmod -R %8.3f s   ratio %.3f (limit %.1f)\n",
              handOver.ours, handOver.tools, handOverRatio, kTimeLimit);
  std::printf("peak resident memory above the baseline: %.2f MiB (limit %.0f)\n", grown, kMemoryLimitMiB);
  std::printf("%s\n", met ? "met" : "MISSED");
  return met ? 0 : 1;
}
