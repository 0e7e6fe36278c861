// "dovrin catalog-files" over a builder-made exFAT image of 100,000 files in 200 folders (a
// fifth of them fragmented, their clusters chained through the FAT), against
// "fls -r -p -f exfat" of The Sleuth Kit listing the same volume, both on the warm image in the
// same run, taken in turn. The catalog must take no longer than fls (skipped, with a message,
// when fls is not installed), and the engine's peak resident size must stay within 64 MiB +
// 1 KiB per file. Prints the figures and exits with status 1 on a miss.
//
//   catalog_files_bench [files, default 100000] [folder, default /var/tmp]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/exfat_volume.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

constexpr double kTimeRatioLimit = 1.0;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryPerFileBytes = 1024;
constexpr uint64_t kFolders = 200;
constexpr int kRuns = 3;

bool write_image(const std::string& path, uint64_t files) {
  exfat_test::ExfatImageSpec spec;
  spec.sectors_per_cluster_shift = 0;  // 512-byte clusters keep the image small
  const uint64_t per_folder = (files + kFolders - 1) / kFolders;
  const uint64_t clusters = files * 2 + kFolders * (per_folder * 96 / 512 + 2) + 1024;
  spec.volume_length_sectors = clusters + 4096;
  return bench_support::write_exfat_volume(path, spec, files, kFolders, 400, 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string stem = folder + "/catalog_files_bench-" + std::to_string(::getpid());
  const std::string image = stem + ".img";
  if (!write_image(image, files)) {
    std::fprintf(stderr, "cannot write %s\n", image.c_str());
    return 1;
  }
  std::printf("image: %llu files in %llu folders, %llu bytes\n", static_cast<unsigned long long>(files),
              static_cast<unsigned long long>(kFolders),
              static_cast<unsigned long long>(std::filesystem::file_size(image)));
  int status = 0;
  const uint64_t memory_limit = kMemoryBaseBytes + kMemoryPerFileBytes * files;
  // Each run publishes a new catalog: the name carries the run.
  int run = 0;
  const auto catalog_args = [&] {
    return std::vector<std::string>{DOVRIN_BINARY, "catalog-files", image, "--report",
                                    stem + "-" + std::to_string(run++) + ".json"};
  };
  const std::vector<std::string> fls = {"fls", "-r", "-p", "-f", "exfat", image};
  std::optional<bench_support::TimedRun> ours;
  std::optional<bench_support::TimedRun> theirs;
  if (bench_support::run_timed({"fls", "-V"})) {
    (void)bench_support::run_timed(catalog_args());  // warms the image
    if (auto both = bench_support::best_of_in_turn(catalog_args, fls, kRuns)) {
      ours = both->first;
      theirs = both->second;
    }
  } else {
    std::printf("fls (The Sleuth Kit) is not installed: the time comparison is skipped\n");
    (void)bench_support::run_timed(catalog_args());
    ours = bench_support::best_of(catalog_args, kRuns);
  }
  if (!ours) {
    std::fprintf(stderr, "a run failed\n");
    status = 1;
  } else if (!bench_support::judge_catalog_run(*ours, memory_limit, theirs, "fls -r -p", kTimeRatioLimit)) {
    status = 1;
  }
  std::filesystem::remove(image);
  for (int k = 0; k < run; ++k) std::filesystem::remove(stem + "-" + std::to_string(k) + ".json");
  return status;
}
