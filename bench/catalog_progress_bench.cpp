// "catalog-recovery-groups" over a scan report with 10,000 groups, with "--progress" and
// without it, in the same run on ordinary storage: publishing the progress file may cost at
// most a fifth of the run (at most 1.2 times as long). Best of 3 each.
//
//   catalog_progress_bench [groups, default 10000] [folder, default /var/tmp]
//
// Exits with status 1 when the target is missed, 2 when the bench could not run.
#include <filesystem>

#include "support/device_pass.h"
#include "support/scan_report.h"
#include "engine/cli/catalog_recovery_groups_command.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;
constexpr double kLimit = 1.2;
constexpr uint64_t kFramesPerGroup = 2;

}  // namespace

int main(int argc, char** argv) {
  const uint64_t groups = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000;
  const std::string base = argc > 2 ? argv[2] : "/var/tmp";
  const std::string work = base + "/dovrin-catalog-progress-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (groups == 0 || !fs::create_directory(work, ec)) return 2;
  // Every tenth candidate is rejected: this many candidates make the groups asked for.
  const uint64_t candidates = groups * kFramesPerGroup * 10 / 9 + 1;
  const std::string report = work + "/device-scan-report.json";
  if (!bench_support::write_scan_report(report, candidates, kFramesPerGroup)) {
    fs::remove_all(work, ec);
    return 2;
  }
  double with = 1e300, without = 1e300;
  // A first run warms the cache and counts for nothing; then the two kinds take turns in the
  // order with, without, without, with, ... so that neither always runs first.
  for (int round = -1; round < kRounds * 2; ++round) {
    const bool progress = round >= 0 && (round % 4 == 0 || round % 4 == 3);
    const std::string catalog = work + "/catalog-" + std::to_string(round + 1) + ".json";
    std::optional<std::string> progress_path;
    if (progress) progress_path = work + "/progress-" + std::to_string(round + 1) + ".json";
    std::string out;
    const auto started = bench_support::Clock::now();
    const common::Status st = cli::run_catalog_recovery_groups(false, report, catalog, progress_path, false, out);
    const double seconds = bench_support::seconds_since(started);
    if (!st.ok()) {
      std::fprintf(stderr, "error: %s\n", st.error().text().c_str());
      fs::remove_all(work, ec);
      return 2;
    }
    if (round >= 0) (progress ? with : without) = std::min(progress ? with : without, seconds);
  }
  fs::remove_all(work, ec);
  const double ratio = with / without;
  std::printf("%llu groups in %s, best of %d\n", static_cast<unsigned long long>(groups), base.c_str(), kRounds);
  std::printf("without --progress %8.3f s\nwith --progress    %8.3f s   %.3f x (limit %.1f)\n", without, with, ratio,
              kLimit);
  const bool met = ratio <= kLimit;
  std::printf("%s\n", met ? "target met" : "TARGET MISSED");
  return met ? 0 : 1;
}
