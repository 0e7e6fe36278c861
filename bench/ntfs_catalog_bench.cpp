// "dovrin catalog-files" over an NTFS image of 100,000 files in 200 folders written through
// ntfs-3g (a fifth of them too large to stay resident in their records), against "fls -r -p" of
// The Sleuth Kit listing the same volume, both on the warm image in the same run, taken in turn.
// The catalog must take no longer than fls, and the engine's peak resident size must stay within
// 64 MiB + the volume bitmap + 1 KiB per MFT record. Skipped, with a message, without root, FUSE,
// ntfs-3g or fls. Prints the figures and exits with status 1 on a miss.
//
//   ntfs_catalog_bench [files, default 100000] [folder, default /var/tmp]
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

constexpr double kTimeRatioLimit = 1.0;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryPerRecordBytes = 1024;
constexpr uint64_t kFolders = 200;
constexpr uint64_t kClusterBytes = 4096;
constexpr uint64_t kRecordBytes = 1024;
constexpr int kRuns = 3;

bool write_files(const std::string& mount, uint64_t files) {
  const std::string small(400, 's');
  const std::string large(8192, 'l');
  for (uint64_t k = 0; k < kFolders; ++k) std::filesystem::create_directory(mount + "/F" + std::to_string(k));
  for (uint64_t k = 0; k < files; ++k) {
    std::ofstream out(mount + "/F" + std::to_string(k % kFolders) + "/C" + std::to_string(k) + ".txt",
                      std::ios::binary);
    out << (k % 5 == 0 ? large : small);
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  if (::geteuid() != 0 || !std::filesystem::exists("/dev/fuse") || !bench_support::run_timed({"mkntfs", "-V"}) ||
      !bench_support::run_timed({"fls", "-V"})) {
    std::printf("skipped: the image is written through ntfs-3g, which needs root and FUSE, and compared with fls "
                "(The Sleuth Kit)\n");
    return 0;
  }
  const std::string stem = folder + "/ntfs_catalog_bench-" + std::to_string(::getpid());
  const std::string image = stem + ".img";
  const std::string mount = stem + ".mnt";
  const uint64_t image_bytes = 512ull << 20;
  std::filesystem::create_directory(mount);
  std::filesystem::resize_file((std::ofstream(image), image), image_bytes);
  int status = 0;
  if (!bench_support::run_timed({"mkntfs", "-F", "-Q", "-q", "-L", "REEL", image}) ||
      !bench_support::run_timed({"ntfs-3g", image, mount})) {
    std::printf("skipped: mkntfs or ntfs-3g failed (no FUSE here?)\n");
    std::filesystem::remove(image);
    std::filesystem::remove(mount);
    return 0;
  }
  const bool written = write_files(mount, files);
  (void)bench_support::run_timed({"umount", mount});
  std::filesystem::remove(mount);
  if (!written) {
    std::fprintf(stderr, "cannot write the files through ntfs-3g\n");
    std::filesystem::remove(image);
    return 1;
  }
  const uint64_t records = files + kFolders + 64;
  const uint64_t bitmap_bytes = image_bytes / kClusterBytes / 8;
  const uint64_t memory_limit = kMemoryBaseBytes + bitmap_bytes + kMemoryPerRecordBytes * records;
  std::printf("image: %llu files in %llu folders, %llu bytes, about %llu MFT records of %llu bytes\n",
              static_cast<unsigned long long>(files), static_cast<unsigned long long>(kFolders),
              static_cast<unsigned long long>(image_bytes), static_cast<unsigned long long>(records),
              static_cast<unsigned long long>(kRecordBytes));

  int run = 0;
  const auto catalog_args = [&] {
    return std::vector<std::string>{DOVRIN_BINARY, "catalog-files", image, "--report",
                                    stem + "-" + std::to_string(run++) + ".json"};
  };
  (void)bench_support::run_timed(catalog_args());  // warms the image
  std::optional<bench_support::TimedRun> ours, theirs;
  if (auto both = bench_support::best_of_in_turn(catalog_args, {"fls", "-r", "-p", image}, kRuns)) {
    ours = both->first;
    theirs = both->second;
  } else {
    std::fprintf(stderr, "a run failed\n");
    status = 1;
  }
  if (ours && theirs && !bench_support::judge_catalog_run(*ours, memory_limit, theirs, "fls -r -p", kTimeRatioLimit))
    status = 1;
  std::filesystem::remove(image);
  for (int k = 0; k < run; ++k) std::filesystem::remove(stem + "-" + std::to_string(k) + ".json");
  return status;
}
