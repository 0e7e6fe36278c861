// The file catalog document at the size of a full catalog: 2,000,000 file records with
// realistic names and paths and one to three extents each, written through the streaming
// writer and loaded back by the strict reader. Each is measured against a limit taken in the
// same run on the same file:
//   writing  at least 0.25 x the rate of `cp` of the finished catalog into the same folder;
//   loading  at least 0.5 x the rate of json::StreamReader::skip_value over the file, the least
//            a strict reader must do;
//   peak resident size while loading at most 64 MiB + 1 KiB per file record (the load runs in
//            a fresh process of this program, so the records written do not count).
// The best time of a few rounds counts.
//
//   catalog_document_bench [file records, default 2000000] [folder, default /dev/shm or the
//                          temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/json_stream.h"
#include "engine/catalog/document.h"
#include "engine/catalog/summary.h"
#include "platform/unique_fd.h"
#include "support/device_pass.h"
#include "support/run_program.h"

namespace {

using bench_support::Clock;
using bench_support::seconds_since;

constexpr double kWriteLimit = 0.25;
constexpr double kLoadLimit = 0.5;
constexpr uint64_t kPeakBaseBytes = 64ull << 20;
constexpr uint64_t kPeakPerRecordBytes = 1024;
constexpr int kRounds = 3;

// A deterministic stream of numbers, so that every run writes the same catalog.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  uint64_t below(uint64_t n) { return next() % n; }
};

const char* const kFolders[] = {
    "/DCIM/100CANON", "/PRIVATE/M4ROOT/CLIP", "/Projects/Client Ünïcode/Footage/Day 03",
    "/A001_0312XK", "/Audio/Zoom F8n/240312", "/Stills/Selects/拍摄 第二天", "/Documents/Call sheets",
};
struct Kind {
  const char* prefix;
  const char* extension;
  file_catalog::FileCategory category;
};
const Kind kKinds[] = {
    {"A001C0", "braw", file_catalog::FileCategory::video}, {"C00", "mp4", file_catalog::FileCategory::video},
    {"IMG_", "jpg", file_catalog::FileCategory::image},    {"ZOOM", "wav", file_catalog::FileCategory::audio},
    {"notes ", "txt", file_catalog::FileCategory::document}, {"._A001C0", "braw", file_catalog::FileCategory::other},
};

file_catalog::FileCatalogReport make_catalog(uint64_t count) {
  using namespace file_catalog;
  Random random;
  FileCatalogReport report;
  report.source = {"/dev/disk4", 512'110'190'592, std::string(kReadOnlyOpenMode)};
  report.partition_discovery.logical_sector_size_bytes = 512;
  report.partition_discovery.gpt_signature_present = true;
  report.partition_discovery.gpt_header_crc_valid = true;
  report.partition_discovery.gpt_partition_array_crc_valid = true;
  report.partition_discovery.gpt_partition_candidates = 1;
  report.partition_discovery.volume_probe_offsets = {0, 1'048'576};
  report.volumes.push_back({1, "exfat", "gpt_partition_1", 1'048'576, 131'072, 3'906'560, true});
  for (uint64_t k = 0; k < std::size(kFolders); ++k)
    report.directories.push_back({1, "exfat", kFolders[k], EntryState::active, 2, 400'000, std::nullopt});
  report.files.reserve(count);
  uint64_t cluster = 2;
  for (uint64_t id = 0; id < count; ++id) {
    const Kind& kind = kKinds[random.below(std::size(kKinds))];
    CatalogedFile f;
    f.file_id = id;
    f.volume_index = 1;
    f.directory_path = kFolders[random.below(std::size(kFolders))];
    f.file_name = std::string(kind.prefix) + std::to_string(100000 + id) + "_240312_R1AB." + kind.extension;
    f.extension = kind.extension;
    f.category = kind.category;
    const bool deleted = random.below(10) == 0;
    f.entry_state = deleted ? EntryState::deleted_candidate : EntryState::active;
    f.hypothesis_only = deleted;
    f.checksum_validation_method = deleted ? "restored_in_use_bits_hypothesis" : "recorded_entry_set_checksum";
    f.file_attributes = 0x20;
    if (random.below(20) != 0) {
      f.created = "2024-03-12T09:41:" + std::to_string(10 + random.below(50)) + "+01:00";
      f.modified = "2024-03-12T10:02:" + std::to_string(10 + random.below(50)) + "+01:00";
    }
    const uint64_t extents = 1 + random.below(3);
    f.no_fat_chain = extents == 1;
    f.first_cluster = static_cast<uint32_t>(cluster);
    f.data_length_bytes = 131'072 * (1 + random.below(4000));
    f.valid_data_length_bytes = f.data_length_bytes - random.below(1000);
    f.extent_method = deleted ? ExtentMethod::contiguity_hypothesis
                              : (extents == 1 ? ExtentMethod::no_fat_chain : ExtentMethod::active_fat_chain);
    uint64_t at = 1'048'576 + cluster * 131'072;
    for (uint64_t e = 0; e < extents; ++e) {
      const uint64_t length = f.data_length_bytes / extents;
      f.extents.push_back({at, at + length});
      at += length + 131'072 * (1 + random.below(64));
    }
    cluster += 1 + f.data_length_bytes / 131'072;
    if (deleted) f.extent_issue = "deleted entry; cluster ownership unproven";
    f.allocation_classification = deleted ? exfat::AllocationClassification::available_for_allocation
                                          : exfat::AllocationClassification::allocated;
    f.signature_status = kind.category == FileCategory::document ? SignatureStatus::plausible_text
                                                                 : SignatureStatus::matches;
    f.extractable = true;
    if (kind.category == FileCategory::video && random.below(4) == 0) {
      RecordingCheck check;
      check.state = random.below(3) == 0 ? RecordingState::index_partial : RecordingState::complete;
      check.indexed_video_samples = 1 + random.below(10'000);
      check.unindexed_media_bytes = check.state == RecordingState::complete ? 0 : random.below(1 << 30);
      check.video_duration_ms = random.below(600'000);
      if (check.state != RecordingState::complete) check.reason = "media_partially_indexed";
      f.recording_check = check;
    }
    report.files.push_back(std::move(f));
  }
  finish_catalog(report, std::vector<std::string>{});
  return report;
}

uint64_t file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Writes the catalog to a new file at `path` through a plain buffered descriptor.
bool write_catalog(const file_catalog::FileCatalogReport& report, const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.valid()) return false;
  json::PrettyWriter writer([&](std::string_view piece) -> common::Status {
    while (!piece.empty()) {
      const ssize_t n = ::write(fd.get(), piece.data(), piece.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return common::Error::from_errno(errno);
      }
      piece.remove_prefix(static_cast<size_t>(n));
    }
    return common::ok();
  }, 1 << 20);
  file_catalog::write_catalog_document(report, writer);
  return writer.finish().ok() && fd.close() == 0;
}

// Reads a file in large pieces for the stream reader.
class FileBytes final : public json::ByteSource {
 public:
  explicit FileBytes(int fd) : fd_(fd) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override {
    while (true) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return common::Error::from_errno(errno);
    }
  }

 private:
  int fd_;
};

bool skip_whole(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  FileBytes bytes(fd.get());
  json::StreamReader in(bytes);
  return in.skip_value().ok() && in.finish().ok();
}

// How fast this machine hands a process memory it has not touched before, in MB/s: every
// record a load holds lands on such memory, which skip_value never needs. Printed so that a
// load ratio can be read against the machine it was measured on (on a virtual machine whose
// host backs pages lazily this rate can fall far below the memory's own speed).
double fresh_memory_rate(uint64_t bytes) {
  const auto start = Clock::now();
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return 0;
  for (uint64_t at = 0; at < bytes; at += 4096) static_cast<volatile char*>(p)[at] = 1;
  const double s = seconds_since(start);
  ::munmap(p, bytes);
  return static_cast<double>(bytes) / 1e6 / s;
}

// The loading process: loads the catalog and succeeds when it holds `count` file records.
int load_only(const std::string& path, uint64_t count) {
  auto loaded = file_catalog::load_catalog(path);
  if (!loaded.ok()) {
    std::fprintf(stderr, "%s\n", loaded.error().text().c_str());
    return 2;
  }
  return loaded->files.size() == count ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--load") == 0)
    return load_only(argv[2], std::strtoull(argv[3], nullptr, 10));

  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000;
  std::filesystem::path folder = "/dev/shm";
  if (argc > 2) folder = argv[2];
  else if (!std::filesystem::is_directory(folder)) folder = std::filesystem::temp_directory_path();
  const std::string tag = std::to_string(::getpid());
  const std::string catalog = (folder / ("dovrin-catalog-bench-" + tag + ".json")).string();
  const std::string copy = (folder / ("dovrin-catalog-bench-copy-" + tag + ".json")).string();

  std::string failure;
  double write_s = 1e300, cp_s = 1e300;
  {
    const file_catalog::FileCatalogReport report = make_catalog(count);
    for (int round = 0; round < kRounds && failure.empty(); ++round) {
      ::unlink(catalog.c_str());
      const auto start = Clock::now();
      if (!write_catalog(report, catalog)) failure = "writing the catalog failed";
      write_s = std::min(write_s, seconds_since(start));
    }
  }
  const uint64_t bytes = file_size(catalog);
  for (int round = 0; round < kRounds && failure.empty(); ++round) {
    const auto start = Clock::now();
    if (!bench_support::run_program({"/bin/cp", catalog, copy})) failure = "cp failed";
    cp_s = std::min(cp_s, seconds_since(start));
    ::unlink(copy.c_str());
  }

  double skip_s = 1e300, load_s = 1e300;
  uint64_t peak = 0;
  for (int round = 0; round < kRounds && failure.empty(); ++round) {
    const auto start = Clock::now();
    if (!skip_whole(catalog)) failure = "skip_value failed";
    skip_s = std::min(skip_s, seconds_since(start));
    // A fresh process of this program, so that the records written earlier do not count.
    const auto run = bench_support::run_timed({"/proc/self/exe", "--load", catalog, std::to_string(count)});
    if (!run) failure = "loading the catalog failed";
    else load_s = std::min(load_s, run->seconds), peak = std::max(peak, run->peak_resident_bytes);
  }
  ::unlink(catalog.c_str());
  ::unlink(copy.c_str());
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 2;
  }

  const double fresh_rate = fresh_memory_rate(peak);
  const double mb = static_cast<double>(bytes) / 1e6;
  const double write_ratio = cp_s / write_s;  // rates: bytes per second of each
  const double load_ratio = skip_s / load_s;
  const uint64_t peak_limit = kPeakBaseBytes + kPeakPerRecordBytes * count;
  const bool met = write_ratio >= kWriteLimit && load_ratio >= kLoadLimit && peak <= peak_limit;
  std::printf("file catalog of %llu file records, %.1f MB, in %s, best of %d\n",
              static_cast<unsigned long long>(count), mb, folder.c_str(), kRounds);
  std::printf("write (PrettyWriter)     %8.3f s  %8.1f MB/s\n", write_s, mb / write_s);
  std::printf("cp of the catalog        %8.3f s  %8.1f MB/s\n", cp_s, mb / cp_s);
  std::printf("load_catalog             %8.3f s  %8.1f MB/s (in a process of its own)\n", load_s, mb / load_s);
  std::printf("skip_value               %8.3f s  %8.1f MB/s\n", skip_s, mb / skip_s);
  std::printf("fresh memory first touched at %.1f MB/s (%.1f MB, the load's peak)\n", fresh_rate,
              static_cast<double>(peak) / 1e6);
  std::printf("write ratio %.3f (limit %.2f): %s\n", write_ratio, kWriteLimit,
              write_ratio >= kWriteLimit ? "met" : "MISSED");
  std::printf("load ratio  %.3f (limit %.2f): %s\n", load_ratio, kLoadLimit, load_ratio >= kLoadLimit ? "met" : "MISSED");
  std::printf("peak resident while loading %.1f MiB (limit %.1f MiB): %s\n", static_cast<double>(peak) / 1048576.0,
              static_cast<double>(peak_limit) / 1048576.0, peak <= peak_limit ? "met" : "MISSED");
  return met ? 0 : 1;
}
