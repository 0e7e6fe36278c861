// "dovrin catalog-files" over two NTFS images written through ntfs-3g, each against "fls -r -p"
// of The Sleuth Kit listing the same volume, both on the warm image in the same run, taken in
// turn: 100,000 files in 200 folders of which a fifth are too large to stay resident in their
// records, and 100,000 small files of 100 to 400 bytes, every one resident, in 200 folders. On
// each the catalog must take no longer than fls, and the engine's peak resident size must stay
// within 64 MiB + the volume bitmap + 1 KiB per MFT record. Skipped, with a message, without
// root, FUSE, ntfs-3g or fls. Prints the figures and exits with status 1 on a miss.
//
//   ntfs_catalog_bench [files, default 100000] [folder, default /var/tmp]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

// A fifth of the files hold 8 KiB, which no record holds; the others 400 bytes.
bool write_mixed_files(const std::string& mount, uint64_t files) {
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

// Every file from 100 to 400 bytes, so each stays resident in its record, written one folder
// after the other as a copy of a tree is (which keeps each folder's index compact, so fls walks
// it quickly).
bool write_small_files(const std::string& mount, uint64_t files) {
  for (uint64_t d = 0; d < kFolders; ++d) {
    const std::string folder = mount + "/D" + std::to_string(d);
    std::filesystem::create_directory(folder);
    for (uint64_t k = d; k < files; k += kFolders) {
      std::ofstream out(folder + "/f" + std::to_string(k) + ".txt", std::ios::binary);
      out << std::string(100 + k * 7919 % 301, static_cast<char>('a' + k % 26));
      if (!out) return false;
    }
  }
  return true;
}

struct Image {
  const char* what;
  uint64_t bytes;
  const char* format_flag;  // mkntfs's quick or fast format
  bool (*write)(const std::string& mount, uint64_t files);
};

// One image made, measured and removed: 0 when its targets were met, 1 when one was missed,
// 2 when it could not be made (skipped).
int measure(const Image& kind, const std::string& stem, uint64_t files) {
  const std::string image = stem + ".img";
  const std::string mount = stem + ".mnt";
  std::filesystem::create_directory(mount);
  std::filesystem::resize_file((std::ofstream(image), image), kind.bytes);
  if (!bench_support::run_timed({"mkntfs", "-F", kind.format_flag, "-q", "-L", "REEL", image}) ||
      !bench_support::run_timed({"ntfs-3g", image, mount})) {
    std::printf("skipped: mkntfs or ntfs-3g failed (no FUSE here?)\n");
    std::filesystem::remove(image);
    std::filesystem::remove(mount);
    return 2;
  }
  const bool written = kind.write(mount, files);
  (void)bench_support::run_timed({"umount", mount});
  std::filesystem::remove(mount);
  if (!written) {
    std::fprintf(stderr, "cannot write the files through ntfs-3g\n");
    std::filesystem::remove(image);
    return 1;
  }
  const uint64_t records = files + kFolders + 64;
  const uint64_t bitmap_bytes = kind.bytes / kClusterBytes / 8;
  const uint64_t memory_limit = kMemoryBaseBytes + bitmap_bytes + kMemoryPerRecordBytes * records;
  std::printf("image of %s: %llu files in %llu folders, %llu bytes, about %llu MFT records of %llu bytes\n",
              kind.what, static_cast<unsigned long long>(files), static_cast<unsigned long long>(kFolders),
              static_cast<unsigned long long>(kind.bytes), static_cast<unsigned long long>(records),
              static_cast<unsigned long long>(kRecordBytes));

  int status = 0;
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
  const Image images[] = {
      {"mixed files", 512ull << 20, "-Q", write_mixed_files},
      {"small resident files", 700ull << 20, "-f", write_small_files},
  };
  int status = 0;
  for (const Image& kind : images) {
    const int measured = measure(kind, stem, files);
    if (measured == 2) return 0;
    if (measured != 0) status = 1;
  }
  return status;
}
