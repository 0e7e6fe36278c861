// analysis::sha256 against the system's sha256sum on the same warm file. Both hash the whole
// file several times; the best time of each counts. Our hash must be at least as fast: the
// program says which was faster and exits with status 1 when ours was slower.
//
//   sha256_bench [size in MiB, default 512] [folder, default the temporary folder]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::seconds_since;

// Runs sha256sum on the file; its digest (the first 64 characters of its output).
std::string run_sha256sum(const std::string& path) {
  auto printed = bench_support::run_program({"/usr/bin/sha256sum", path});
  return printed ? printed->substr(0, 64) : "";
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 512;
  const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  const std::string path = (folder / ("dovrin-sha256-bench-" + std::to_string(::getpid()))).string();

  if (!bench_support::write_pattern_file(path, mib)) {
    std::perror("creating the bench file");
    return 2;
  }

  auto source = source::FileSource::open(path);
  if (!source.ok()) {
    std::fprintf(stderr, "%s\n", source.error().text().c_str());
    ::unlink(path.c_str());
    return 2;
  }
  // Warm the page cache for both.
  std::string ours_digest = analysis::sha256(*source).value();
  const std::string theirs_digest = run_sha256sum(path);

  constexpr int kRounds = 5;
  double ours = 1e300, theirs = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    auto start = Clock::now();
    ours_digest = analysis::sha256(*source).value();
    ours = std::min(ours, seconds_since(start));
    start = Clock::now();
    run_sha256sum(path);
    theirs = std::min(theirs, seconds_since(start));
  }
  ::unlink(path.c_str());

  const double size_mb = static_cast<double>(mib) * 1.048576;
  std::printf("file: %llu MiB, warm, best of %d\n", static_cast<unsigned long long>(mib), kRounds);
  std::printf("analysis::sha256  %8.3f s  %8.1f MB/s\n", ours, size_mb / ours);
  std::printf("sha256sum         %8.3f s  %8.1f MB/s\n", theirs, size_mb / theirs);
  if (ours_digest != theirs_digest) {
    std::printf("digests differ: %s vs %s\n", ours_digest.c_str(), theirs_digest.c_str());
    return 2;
  }
  const bool as_fast = ours <= theirs;
  std::printf("%s\n", as_fast ? "ours is at least as fast" : "ours is SLOWER");
  return as_fast ? 0 : 1;
}
