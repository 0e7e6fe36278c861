// "dovrin catalog-files" over a builder-made APFS container of 100,000 files in 100 folders,
// each file one block of data, against "fls -P apfs -B <volume superblock block> -r -p" of The
// Sleuth Kit listing the same volume, both on the warm image in the same run, taken in turn. The
// catalog must take no longer than fls (skipped, with a message, when fls is not installed or
// refuses the container), and the engine's peak resident size must stay within 64 MiB + 1 KiB per
// record the walk holds (an inode, a directory record and an extent per file). Prints the
// figures and exits with status 1 on a miss.
//
//   apfs_catalog_bench [files, default 100000] [folder, default /var/tmp] [--keep: leave the image]
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/tests/support/apfs_image_builder.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

constexpr double kTimeRatioLimit = 1.0;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryPerRecordBytes = 1024;
constexpr uint64_t kFolders = 100;
constexpr uint64_t kRecordsPerFile = 3;
constexpr int kRuns = 3;

const std::vector<uint8_t> kMovieHead = {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ',
                                         0, 0, 0, 0,    'q', 't', ' ', ' '};

// Writes the container; returns the volume superblock's block, or 0 on failure.
uint64_t write_image(const std::string& path, uint64_t files) {
  using namespace test_support;
  const uint64_t blocks = files + files * kRecordsPerFile / 20 + 4096;
  ApfsContainerBuilder b(blocks);
  ApfsVolumeSpec spec;
  spec.name = "REEL";
  spec.records_per_leaf = 24;
  spec.records.push_back(apfs_inode(2, 1, 2, kApfsModeDirectory, "root", std::nullopt));
  for (uint64_t k = 0; k < kFolders; ++k) {
    const std::string name = "F" + std::to_string(k);
    spec.records.push_back(apfs_inode(16 + k, 2, 16 + k, kApfsModeDirectory, name, std::nullopt));
    spec.records.push_back(apfs_directory_record(2, name, 16 + k, true));
  }
  std::vector<uint8_t> data(4096, 0);
  std::copy(kMovieHead.begin(), kMovieHead.end(), data.begin());
  for (uint64_t k = 0; k < files; ++k) {
    const uint64_t id = 1000 + k;
    const uint64_t parent = 16 + k % kFolders;
    char name[32];
    std::snprintf(name, sizeof name, "C%06llu.MOV", static_cast<unsigned long long>(k));
    const uint64_t block = b.add_data(data);
    spec.records.push_back(apfs_inode(id, parent, id, kApfsModeRegular, name, 4000, 1'700'000'000'000'000'000ull,
                                      1'700'000'000'000'000'000ull));
    spec.records.push_back(apfs_directory_record(parent, name, id, true));
    spec.records.push_back(apfs_extent(id, 0, 4096, block));
  }
  const uint64_t oid = b.add_volume(spec);
  b.commit(2);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.image().data()), static_cast<std::streamsize>(b.image().size()));
  return out ? b.volume_block(oid) : 0;
}

// write_image in a child process; its result comes back through shared memory.
uint64_t write_image_apart(const std::string& path, uint64_t files) {
  void* shared = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 0;
  auto* result = static_cast<uint64_t*>(shared);
  *result = 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    *result = write_image(path, files);
    ::_exit(0);
  }
  int status = 0;
  const bool done = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
  const uint64_t block = done ? *result : 0;
  ::munmap(shared, sizeof(uint64_t));
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string stem = folder + "/apfs_catalog_bench-" + std::to_string(::getpid());
  const std::string image = stem + ".img";
  // The engine is spawned from this process, and a spawned program's peak resident size starts
  // from the peak of the process that spawned it: the image is built in a child of its own so
  // that the builder's memory is not counted as the engine's.
  const uint64_t volume_block = write_image_apart(image, files);
  if (volume_block == 0) {
    std::fprintf(stderr, "cannot write %s\n", image.c_str());
    return 1;
  }
  std::printf("image: %llu files in %llu folders, %llu bytes\n", static_cast<unsigned long long>(files),
              static_cast<unsigned long long>(kFolders),
              static_cast<unsigned long long>(std::filesystem::file_size(image)));
  int status = 0;
  const uint64_t records = files * kRecordsPerFile + kFolders * 2 + 1;
  const uint64_t memory_limit = kMemoryBaseBytes + kMemoryPerRecordBytes * records;
  int run = 0;
  const auto catalog_args = [&] {
    return std::vector<std::string>{DOVRIN_BINARY, "catalog-files", image, "--report",
                                    stem + "-" + std::to_string(run++) + ".json"};
  };
  const std::vector<std::string> fls = {"fls", "-P", "apfs", "-B", std::to_string(volume_block), "-r", "-p", image};
  (void)bench_support::run_timed(catalog_args());  // warms the image
  std::optional<bench_support::TimedRun> ours;
  std::optional<bench_support::TimedRun> theirs;
  // Each run publishes a new catalog: the name carries the run.
  const auto catalog_alone = [&] { return bench_support::best_of(catalog_args, kRuns); };
  if (!bench_support::run_timed({"fls", "-V"})) {
    std::printf("fls (The Sleuth Kit) is not installed: the time comparison is skipped\n");
    ours = catalog_alone();
  } else if (auto probe = bench_support::run_timed(fls); !probe || probe->output_bytes < files * 10) {
    // fls lists a line of at least a dozen bytes per file when it walks the whole volume.
    std::printf("fls refuses the builder's container or lists only part of it (%llu bytes): the time "
                "comparison is skipped\n",
                static_cast<unsigned long long>(probe ? probe->output_bytes : 0));
    ours = catalog_alone();
  } else {
    if (auto both = bench_support::best_of_in_turn(catalog_args, fls, kRuns)) {
      ours = both->first;
      theirs = both->second;
    }
  }
  if (!ours) {
    std::fprintf(stderr, "a run failed\n");
    status = 1;
  } else if (!bench_support::judge_catalog_run(*ours, memory_limit, theirs, "fls -P apfs -r -p", kTimeRatioLimit)) {
    status = 1;
  }
  if (argc > 3 && std::string(argv[3]) == "--keep")
    std::printf("kept %s\n", image.c_str());
  else
    std::filesystem::remove(image);
  for (int k = 0; k < run; ++k) std::filesystem::remove(stem + "-" + std::to_string(k) + ".json");
  return status;
}
