// Standard output of a child handed to a consumer as it arrives (platform::drainChild with
// DrainOptions::onOutput): 1 GiB written by `head -c` through the drain, against the same bytes
// through `cat` to /dev/null measured in the same run. Target: at least 0.8 x cat's rate.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/unique_fd.h"
#include "support/limit_check.h"

namespace {

constexpr unsigned long long kBytes = 1ull << 30;
constexpr int kRounds = 3;
using Clock = std::chrono::steady_clock;

platform::UniqueFd program(const char* path) {
  platform::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    std::fprintf(stderr, "cannot open %s\n", path);
    std::exit(2);
  }
  return fd;
}

// Seconds for `arguments` run from `executable`, its standard output going to `consume` (or
// drained and dropped with a cap of 0 when null).
double run(const platform::UniqueFd& executable, std::vector<std::string> arguments, unsigned long long* consumed) {
  platform::ChildLaunch launch;
  launch.executable = executable.get();
  launch.arguments = std::move(arguments);
  const auto start = Clock::now();
  auto child = platform::launchChild(launch);
  if (!child.ok()) {
    std::fprintf(stderr, "%s\n", child.error().text().c_str());
    std::exit(2);
  }
  platform::DrainOptions options;
  options.caps = {consumed ? SIZE_MAX : 0, 4096};
  options.stopSignal = SIGTERM;
  if (consumed) options.onOutput = [&](std::string_view piece) { *consumed += piece.size(); };
  platform::drainChild(child->outputPipe.get(), child->errorPipe.get(), child->pidfd.get(), options);
  (void)platform::reapChild(child->pidfd.get());
  return bench_support::seconds_since(start);
}

}  // namespace

int main() {
  const auto head = program("/usr/bin/head");
  const auto shell = program("/bin/sh");
  const std::string count = std::to_string(kBytes);
  std::vector<double> ours, cat;
  for (int round = 0; round < kRounds; ++round) {
    unsigned long long consumed = 0;
    ours.push_back(run(head, {"head", "-c", count, "/dev/zero"}, &consumed));
    if (consumed != kBytes) {
      std::fprintf(stderr, "the consumer got %llu bytes\n", consumed);
      return 1;
    }
    cat.push_back(run(shell, {"sh", "-c", "head -c " + count + " /dev/zero | cat > /dev/null"}, nullptr));
  }
  const double oursSeconds = bench_support::median(ours), catSeconds = bench_support::median(cat);
  std::printf("1 GiB: consumer %.3f s (%.0f MiB/s), cat to /dev/null %.3f s (%.0f MiB/s)\n", oursSeconds,
              1024 / oursSeconds, catSeconds, 1024 / catSeconds);
  // The rate ratio as a time ratio: ours may take at most 1 / 0.8 of cat's time.
  return bench_support::check("consumer time / cat time (rate at least 0.8 x cat)", oursSeconds / catSeconds, 1.25,
                              "x")
             ? 0
             : 1;
}
