// "dovrin catalog-files" over a FAT32 image of 100,000 files in 200 folders, formatted by
// mkfs.fat and filled by "mcopy -s", against "fls -r -p" of The Sleuth Kit listing the same
// volume, both on the warm image in the same run, taken in turn. The catalog must take no
// longer than fls, and the engine's peak resident size must stay within 64 MiB + the table's
// needed bytes + 1 KiB per file. Skipped with a message when mtools, mkfs.fat or fls is missing.
// Prints the figures and exits with status 1 on a miss.
//
//   fat_catalog_bench [files, default 100000] [folder, default /var/tmp]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTimeRatioLimit = 1.0;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryPerFileBytes = 1024;
constexpr uint64_t kFolders = 200;
constexpr int kRuns = 3;
constexpr uint64_t kClusterBytes = 512;

const std::string kMovieHead("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20);

bool have(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
    if (::access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string path_of(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
    if (::access((std::string(dir) + program).c_str(), X_OK) == 0) return std::string(dir) + program;
  return program;
}

// The source tree: folders D000-D199, each with its share of 400-byte movies C000000.MOV...
bool write_tree(const std::string& root, uint64_t files) {
  for (uint64_t k = 0; k < files; ++k) {
    char folder[32], name[32];
    std::snprintf(folder, sizeof folder, "D%03llu", static_cast<unsigned long long>(k % kFolders));
    std::snprintf(name, sizeof name, "C%06llu.MOV", static_cast<unsigned long long>(k));
    const fs::path dir = fs::path(root) / folder;
    if (k < kFolders) fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    std::string body = kMovieHead;
    body.resize(400, static_cast<char>('a' + k % 26));
    out << body;
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  for (const char* tool : {"mkfs.fat", "mcopy", "fls"}) {
    if (!have(tool)) {
      std::printf("%s is not installed (scripts/setup installs dosfstools, mtools and sleuthkit): skipped\n", tool);
      return 0;
    }
  }
  const std::string stem = folder + "/fat_catalog_bench-" + std::to_string(::getpid());
  const std::string image = stem + ".img";
  const std::string tree = stem + "-tree";
  int status = 0;
  int run = 0;
  const auto cleanup = [&] {
    fs::remove(image);
    fs::remove_all(tree);
    for (int k = 0; k < run; ++k) fs::remove(stem + "-" + std::to_string(k) + ".json");
  };
  // One cluster a file, the folders' entries and room to spare.
  const uint64_t clusters = files + files * 32 / kClusterBytes + kFolders * 4 + 70'000;
  const uint64_t size_kib = clusters * kClusterBytes / 1024 + 4096;
  if (!write_tree(tree, files) ||
      !bench_support::run_program({path_of("mkfs.fat"), "-C", "-F", "32", "-S", "512", "-s", "1", "-n", "REEL",
                                   image, std::to_string(size_kib)})) {
    std::fprintf(stderr, "cannot make the image %s\n", image.c_str());
    cleanup();
    return 1;
  }
  std::vector<std::string> copy = {"/usr/bin/env", "MTOOLS_SKIP_CHECK=1", path_of("mcopy"), "-s", "-i", image};
  for (uint64_t k = 0; k < kFolders && k < files; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "/D%03llu", static_cast<unsigned long long>(k));
    copy.push_back(tree + name);
  }
  copy.push_back("::/");
  if (!bench_support::run_program(copy)) {
    std::fprintf(stderr, "mcopy -s failed\n");
    cleanup();
    return 1;
  }
  fs::remove_all(tree);
  const uint64_t fat_bytes = (clusters + 2) * 4;
  const uint64_t memory_limit = kMemoryBaseBytes + fat_bytes + kMemoryPerFileBytes * files;
  std::printf("image: %llu files in %llu folders, %llu bytes\n", static_cast<unsigned long long>(files),
              static_cast<unsigned long long>(kFolders), static_cast<unsigned long long>(fs::file_size(image)));

  const auto catalog_args = [&] {
    return std::vector<std::string>{DOVRIN_BINARY, "catalog-files", image, "--report",
                                    stem + "-" + std::to_string(run++) + ".json"};
  };
  const std::vector<std::string> fls = {"fls", "-r", "-p", image};
  (void)bench_support::run_timed(catalog_args());  // warms the image
  (void)bench_support::run_timed(fls);
  const auto both = bench_support::best_of_in_turn(catalog_args, fls, kRuns);
  if (!both) {
    std::fprintf(stderr, "a run failed\n");
    cleanup();
    return 1;
  }
  if (!bench_support::judge_catalog_run(both->first, memory_limit, both->second, "fls -r -p", kTimeRatioLimit))
    status = 1;
  cleanup();
  return status;
}
