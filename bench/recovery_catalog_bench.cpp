// "catalog-recovery-groups" over a generated device scan report with a million frame
// candidates: the report is hashed and parsed as a stream and the catalog written as it is
// produced, so the peak resident size must stay far below the report's size. The program
// prints the sizes, the time and the peak resident size (getrusage, KiB on Linux), and exits
// with status 1 when the peak passes the bound.
//
//   recovery_catalog_bench [candidates, default 1000000] [folder, default the temporary folder]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/limit_check.h"
#include "support/scan_report.h"
#include "engine/cli/catalog_recovery_groups_command.h"

namespace {

// The cataloguing may use at most this much resident memory in all.
constexpr uint64_t kPeakBoundBytes = 128ull << 20;
constexpr uint64_t kFramesPerGroup = 50;


uint64_t peak_resident_bytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t candidates = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const std::filesystem::path folder =
      (argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path()) /
      ("dovrin-catalog-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  const std::string report = (folder / "device-scan-report.json").string();
  const std::string catalog = (folder / "catalog.json").string();
  const std::string progress = (folder / "progress.json").string();

  if (!bench_support::write_scan_report(report, candidates, kFramesPerGroup)) {
    std::perror("writing the report");
    std::filesystem::remove_all(folder);
    return 2;
  }
  const uint64_t before = peak_resident_bytes();
  const auto start = std::chrono::steady_clock::now();
  std::string out;
  common::Status st = cli::run_catalog_recovery_groups(false, report, catalog, progress, false, out);
  const double seconds = bench_support::seconds_since(start);
  const uint64_t peak = peak_resident_bytes();
  const uint64_t report_bytes = std::filesystem::file_size(report);
  const uint64_t catalog_bytes = st.ok() ? std::filesystem::file_size(catalog) : 0;
  std::filesystem::remove_all(folder);
  if (!st.ok()) {
    std::fprintf(stderr, "error: %s\n", st.error().text().c_str());
    return 2;
  }

  std::printf("candidates: %llu\n", static_cast<unsigned long long>(candidates));
  std::printf("scan report: %.1f MiB, catalog: %.1f MiB\n", report_bytes / 1048576.0, catalog_bytes / 1048576.0);
  std::printf("cataloguing: %.2f s (%.1f MiB/s of report)\n", seconds, report_bytes / 1048576.0 / seconds);
  std::printf("peak resident: %.1f MiB before, %.1f MiB after (bound %.0f MiB)\n", before / 1048576.0,
              peak / 1048576.0, kPeakBoundBytes / 1048576.0);
  const bool bounded = peak <= kPeakBoundBytes;
  std::printf("%s\n", bounded ? "memory stayed within the bound" : "memory PASSED the bound");
  return bounded ? 0 : 1;
}
