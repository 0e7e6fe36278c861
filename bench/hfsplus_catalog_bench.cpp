// "dovrin catalog-files" over two HFS+ volumes xorriso wrote, each from a tree of 100,000
// files in 200 folders, against "fls -r -p -f hfs" of The Sleuth Kit listing the same volume,
// both on the warm image in the same run, taken in turn: tiny movie files (a file-type box and a
// number), and small files of 100 to 400 bytes. On each the catalog must take no longer than
// fls, and the engine's peak resident size must stay within 64 MiB + the volume bitmap + 1 KiB
// per file. Skipped, with a message, without xorriso or The Sleuth Kit. Prints the figures and
// exits with status 1 on a miss.
//
//   hfsplus_catalog_bench [files, default 100000] [folder, default /var/tmp]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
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

bool write_movie_tree(const fs::path& root, uint64_t files) {
  for (uint64_t k = 0; k < kFolders; ++k) fs::create_directories(root / ("F" + std::to_string(1000 + k)));
  for (uint64_t k = 0; k < files; ++k) {
    std::ofstream out(root / ("F" + std::to_string(1000 + k % kFolders)) / ("C" + std::to_string(1'000'000 + k) + ".MOV"),
                      std::ios::binary);
    out << "\0\0\0\x14" "ftypqt  \0\0\0\0qt  " << k;
    if (!out) return false;
  }
  return true;
}

bool write_small_tree(const fs::path& root, uint64_t files) {
  for (uint64_t k = 0; k < kFolders; ++k) fs::create_directories(root / ("D" + std::to_string(k)));
  for (uint64_t k = 0; k < files; ++k) {
    std::ofstream out(root / ("D" + std::to_string(k % kFolders)) / ("f" + std::to_string(k) + ".txt"),
                      std::ios::binary);
    out << std::string(100 + k * 7919 % 301, static_cast<char>('a' + k % 26));
    if (!out) return false;
  }
  return true;
}

struct Tree {
  const char* what;
  bool (*write)(const fs::path& root, uint64_t files);
};

// The full path of `program` in PATH, or nothing.
std::optional<std::string> in_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / program;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// The start, in 512-byte sectors, of the Apple_HFS partition mmls lists.
std::optional<uint64_t> hfs_start(const std::string& mmls, const std::string& iso) {
  auto listed = bench_support::run_program({mmls, iso});
  if (!listed) return std::nullopt;
  std::istringstream lines(*listed);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Apple_HFS") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string slot, kind, start;
    fields >> slot >> kind >> start;
    return std::strtoull(start.c_str(), nullptr, 10);
  }
  return std::nullopt;
}

struct Tools {
  std::string xorriso, mmls, dd;
};

// One volume made, measured and removed: 0 when its targets were met, 1 when one was missed or
// the volume could not be made.
int measure(const Tree& kind, const Tools& tools, const std::string& stem, uint64_t files) {
  const fs::path tree = stem + "-tree";
  const std::string iso = stem + ".iso";
  const std::string image = stem + ".img";
  int status = 0;
  int run = 0;
  const auto cleanup = [&] {
    std::error_code ignored;
    fs::remove_all(tree, ignored);
    fs::remove(iso, ignored);
    fs::remove(image, ignored);
    for (int k = 0; k < run; ++k) fs::remove(stem + "-" + std::to_string(k) + ".json", ignored);
  };
  if (!kind.write(tree, files) ||
      !bench_support::run_program({tools.xorriso, "-as", "mkisofs", "-quiet", "-hfsplus", "-o", iso, tree.string()})) {
    std::fprintf(stderr, "cannot write the volume\n");
    cleanup();
    return 1;
  }
  fs::remove_all(tree);
  const auto start = hfs_start(tools.mmls, iso);
  if (!start || !bench_support::run_program({tools.dd, "if=" + iso, "of=" + image, "bs=512",
                                             "skip=" + std::to_string(*start), "status=none"})) {
    std::fprintf(stderr, "cannot cut the HFS+ partition out of %s\n", iso.c_str());
    cleanup();
    return 1;
  }
  fs::remove(iso);
  // The bitmap's size: one bit per allocation block of the volume header.
  uint64_t bitmap_bytes = 0;
  {
    std::ifstream in(image, std::ios::binary);
    unsigned char h[48] = {};
    in.seekg(1024);
    in.read(reinterpret_cast<char*>(h), sizeof h);
    bitmap_bytes = ((uint64_t{h[44]} << 24 | h[45] << 16 | h[46] << 8 | h[47]) + 7) / 8;
  }
  std::printf("image of %s: %llu files in %llu folders, %llu bytes\n", kind.what,
              static_cast<unsigned long long>(files), static_cast<unsigned long long>(kFolders),
              static_cast<unsigned long long>(fs::file_size(image)));

  const uint64_t memory_limit = kMemoryBaseBytes + bitmap_bytes + kMemoryPerFileBytes * files;
  const auto catalog_args = [&] {
    return std::vector<std::string>{DOVRIN_BINARY, "catalog-files", image, "--report",
                                    stem + "-" + std::to_string(run++) + ".json"};
  };
  const std::vector<std::string> fls = {"fls", "-r", "-p", "-f", "hfs", image};
  std::optional<bench_support::TimedRun> ours, theirs;
  (void)bench_support::run_timed(catalog_args());  // warms the image
  (void)bench_support::run_timed(fls);
  if (auto both = bench_support::best_of_in_turn(catalog_args, fls, kRuns)) {
    ours = both->first;
    theirs = both->second;
  } else {
    std::fprintf(stderr, "a run failed\n");
    status = 1;
  }
  if (ours && theirs &&
      !bench_support::judge_catalog_run(*ours, memory_limit, theirs, "fls -r -p -f hfs", kTimeRatioLimit))
    status = 1;
  cleanup();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const auto xorriso = in_path("xorriso");
  const auto mmls = in_path("mmls");
  const auto dd = in_path("dd");
  if (!xorriso || !mmls || !dd || !in_path("fls")) {
    std::printf("xorriso or The Sleuth Kit (mmls, fls) is not installed: the bench is skipped\n");
    return 0;
  }
  const std::string stem = folder + "/hfsplus_catalog_bench-" + std::to_string(::getpid());
  const Tools tools{*xorriso, *mmls, *dd};
  int status = 0;
  for (const Tree& kind : {Tree{"tiny movie files", write_movie_tree}, Tree{"small files", write_small_tree}})
    if (measure(kind, tools, stem, files) != 0) status = 1;
  return status;
}
