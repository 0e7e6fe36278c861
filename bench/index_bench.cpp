// "dovrin index --format json" over a generated recording whose BRAW track indexes a million
// samples (one per chunk, as cameras write them; the media payload is a sparse stretch of
// about 1.5 GB), its output read through a pipe as the application reads it. The index is
// printed as it is written, so the engine's peak resident size
// must stay within twice the printed document plus 64 MiB; its wall time must stay within
// four times that of "ffprobe -v error -show_streams -show_format" on the same warm file in
// the same run (skipped, with a message, when ffprobe is not installed). Prints the figures
// and exits with status 1 on a miss.
//
//   index_bench [samples, default 1000000] [folder, default /var/tmp]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/tests/support/indexed_movie.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

constexpr double kTimeRatioLimit = 4.0;
constexpr uint64_t kMemorySlackBytes = 64ull << 20;
constexpr int kRuns = 3;

}  // namespace

int main(int argc, char** argv) {
  const uint32_t samples = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1'000'000;
  const std::filesystem::path folder = std::filesystem::path(argc > 2 ? argv[2] : "/var/tmp") /
                                       ("dovrin-index-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  const std::string movie = (folder / "A001_C001.braw").string();
  int status = 0;
  if (!movie_builder::write_sparse_indexed_movie(movie, samples)) {
    std::perror("writing the movie");
    std::filesystem::remove_all(folder);
    return 2;
  }
  std::printf("movie: %u BRAW samples, %.2f GiB (sparse)\n", samples,
              static_cast<double>(std::filesystem::file_size(movie)) / (1ull << 30));

  auto index = bench_support::best_of({DOVRIN_BINARY, "index", "--format", "json", movie}, kRuns);
  if (!index) {
    std::fprintf(stderr, "dovrin index failed\n");
    std::filesystem::remove_all(folder);
    return 2;
  }
  const uint64_t document_bytes = index->output_bytes;
  const uint64_t memory_limit = 2 * document_bytes + kMemorySlackBytes;
  std::printf("dovrin index --format json: %.3f s (best of %d), document %.1f MiB, peak resident %.1f MiB\n",
              index->seconds, kRuns, static_cast<double>(document_bytes) / (1 << 20),
              static_cast<double>(index->peak_resident_bytes) / (1 << 20));
  std::printf("memory: %.1f MiB of at most %.1f MiB (2 x document + 64 MiB): %s\n",
              static_cast<double>(index->peak_resident_bytes) / (1 << 20),
              static_cast<double>(memory_limit) / (1 << 20), index->peak_resident_bytes <= memory_limit ? "met" : "MISSED");
  if (index->peak_resident_bytes > memory_limit) status = 1;

  auto probe = bench_support::best_of({"ffprobe", "-v", "error", "-show_streams", "-show_format", movie}, kRuns);
  if (!probe) {
    std::printf("time: ffprobe is not installed or failed; the comparison is skipped\n");
  } else {
    const double ratio = index->seconds / probe->seconds;
    std::printf("ffprobe -show_streams -show_format: %.3f s (best of %d)\n", probe->seconds, kRuns);
    std::printf("time: ratio %.2f of at most %.1f: %s\n", ratio, kTimeRatioLimit, ratio <= kTimeRatioLimit ? "met" : "MISSED");
    if (ratio > kTimeRatioLimit) status = 1;
  }
  std::filesystem::remove_all(folder);
  return status;
}
