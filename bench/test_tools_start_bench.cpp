// How fast the shared test tools start and end, since later tests start them thousands of
// times: the engine stand-in playing one step, and the validator's double answering a
// one-frame batch (report and picture), each started with posix_spawn and reaped, against
// the same for /bin/true in the same run. Each must take at most 5 ms (the median of 200
// runs); the ratio to /bin/true is printed beside it. Exits with status 1 on a miss.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/limit_check.h"
#include "build_paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 200;
constexpr double kLimitMs = 5.0;

// The median wall time of starting `args` and reaping it, its output to /dev/null; a negative
// value when a run failed. `between` runs before each start, outside the time.
template <typename Between>
double median_start(const std::vector<std::string>& args, Between between) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<double> times;
  for (int k = 0; k < kRuns; ++k) {
    between();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return -1;
    times.push_back(bench_support::milliseconds(std::chrono::steady_clock::now() - start));
  }
  posix_spawn_file_actions_destroy(&actions);
  return bench_support::median(times);
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("dovrin-tools-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "pictures");
  const std::string standIn = (folder / "systemctl").string();
  fs::copy_file(DOVRIN_ENGINE_STANDIN, standIn);
  std::ofstream(folder / "systemctl-scenario") << "is-active\tprint-out\tactive\\n\n";
  const std::string clip = (folder / "A001_C001.braw").string();
  std::ofstream(clip) << "clip";
  const std::string picture = (folder / "pictures" / "frame-3.ppm").string();

  const auto nothing = [] {};
  const double baseline = median_start({"/bin/true"}, nothing);
  const double standInMs = median_start({standIn, "is-active", "x.service"}, nothing);
  const double doubleMs =
      median_start({DOVRIN_SDK_HELPER_DOUBLE, "--clip", clip, "--batch-frames", "3", "--output-directory",
                    (folder / "pictures").string(), "--preview-max-dimension", "960"},
                   [&] { fs::remove(picture); });
  fs::remove_all(folder);
  if (baseline < 0 || standInMs < 0 || doubleMs < 0) {
    std::fprintf(stderr, "a run failed\n");
    return 2;
  }
  std::printf("posix_spawn + waitpid of /bin/true: %.3f ms (median of %d)\n", baseline, kRuns);
  std::printf("stand-in: %.2f x /bin/true; double: %.2f x /bin/true\n", standInMs / baseline, doubleMs / baseline);
  bool ok = bench_support::check("engine stand-in, one step, started and reaped (ms)", standInMs, kLimitMs, "ms");
  ok &= bench_support::check("validator double, one-frame batch, started and reaped (ms)", doubleMs, kLimitMs, "ms");
  return ok ? 0 : 1;
}
