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

#include "engine/tests/support/exfat_image_builder.h"
#include "support/run_program.h"

namespace {

constexpr double kTimeRatioLimit = 1.0;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryPerFileBytes = 1024;
constexpr uint64_t kFolders = 200;
constexpr int kRuns = 3;

const std::vector<uint8_t> kMovieHead = {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ',
                                         0, 0, 0, 0,    'q', 't', ' ', ' '};

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool write_image(const std::string& path, uint64_t files) {
  exfat_test::ExfatImageSpec spec;
  spec.sectors_per_cluster_shift = 0;  // 512-byte clusters keep the image small
  const uint64_t per_folder = (files + kFolders - 1) / kFolders;
  const uint64_t clusters = files * 2 + kFolders * (per_folder * 96 / 512 + 2) + 1024;
  spec.volume_length_sectors = clusters + 4096;
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  std::vector<int> folders;
  for (uint64_t k = 0; k < kFolders; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03llu", static_cast<unsigned long long>(k));
    folders.push_back(tree.folder(-1, wide(name)));
  }
  for (uint64_t k = 0; k < files; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "C%06llu.MOV", static_cast<unsigned long long>(k));
    const bool fragmented = k % 5 == 0;
    const int file = tree.file(folders[k % kFolders], wide(name), fragmented ? 1000 : 400);
    auto& node = tree.node(file);
    node.head = kMovieHead;
    if (fragmented) {
      node.no_fat_chain = false;
      node.fragmented = true;
    }
  }
  tree.layout();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  return static_cast<bool>(out);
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
