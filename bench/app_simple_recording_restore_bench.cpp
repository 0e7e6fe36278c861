// A found recording's rebuild and save, measured in one run:
// - the rebuild of a 10,000-frame group whose engine output is 256 MiB (the synthesis writes and
//   hashes it; the SDK's checks are scripted), saved with its record and the verified copy,
//   against the same writing and hashing followed by `cp` and `sha256sum` run directly: at most
//   1.2 x, best of three each;
// - the GUI thread's longest stall from the frame check through the record, the copy and its
//   hash, against the 50 ms goal.
// The engine and the validator are scripted here, so the figures are the rebuild's own work on
// files, not the engine's or the validator's.
#include <QCoreApplication>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/simple_recovery/tests/recording_rebuild_fixture.h"
#include "common/sha256.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t kBytes = size_t{256} << 20;
constexpr int kRounds = 3;

bool run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;
  bool ok = true;

  // The same work done directly: the output written and hashed, copied with cp, hashed again.
  test_support::ScratchDir scratch;
  const double direct = bench_support::best_seconds(kRounds, [&] {
    std::string bytes(kBytes, '\x5a');
    { std::ofstream(scratch.path() / "video.braw", std::ios::binary) << bytes; }
    (void)common::sha256_hex(bytes);
    fs::remove(scratch.path() / "copy.braw");
    ok &= run("cp '" + (scratch.path() / "video.braw").string() + "' '" + (scratch.path() / "copy.braw").string() + "'");
    ok &= run("sha256sum '" + (scratch.path() / "copy.braw").string() + "' >/dev/null");
  });

  std::chrono::milliseconds stall{0};
  double rebuilt = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    app_test::RebuildFixture x;
    x.frameCount = 10'000;
    x.offer(1);
    x.attempts = {{.largeOutput = kBytes}};
    std::optional<app_test::StallProbe> probe;
    x.onCheck = [&probe](const fs::path&) { probe.emplace(); };
    const auto start = std::chrono::steady_clock::now();
    const app::SimpleRebuildResult result = x.rebuild();
    rebuilt = std::min(rebuilt, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!result.ok() || !result.value().outputPath) {
      std::fprintf(stderr, "the recording was not rebuilt\n");
      ok = false;
    }
    if (probe) stall = std::max(stall, probe->longestWallGap());
  }

  ok &= bench_support::check_ratio("rebuild and verified save of a 256 MiB output", rebuilt, direct, 1.2);
  std::printf("%-70s %10lld ms (goal 50, tests fail above 250) %s\n", "longest GUI stall during the copy and hashing",
              static_cast<long long>(stall.count()), stall <= app_test::benchStallGoal ? "ok" : "MISSED");
  return ok ? 0 : 1;
}
