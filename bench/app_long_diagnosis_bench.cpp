// The engine client reading a long recording's diagnosis report as the application reads it
// (read and hashed on the calling thread, filtered and decoded as it comes on another), against
// reading and hashing the same file alone in the same run, which every byte must go through
// anyway. The report is the engine's own, of a card holding one recording of 100,000 frames (some
// 840 MB). Reading it may take at most 1.5 times the plain read and hash (best of three each,
// rounds taken in turn; built in Release, where the filter keeps up with the hash), and the peak
// resident size may grow by at most 64 MiB while it reads (never the document whole).
//
//   app_long_diagnosis_bench [report, default: made here] [folder, default /dev/shm or the temporary folder]
//
// Without a report the bench lays the card with dovrin-sample-image and runs the engine's
// diagnosis job on it (a minute or two). Exits with status 1 on a missed target or a failed read,
// 2 when the bench could not run.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "bench/support/resident.h"
#include "bench/support/run_program.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/sha256.h"
#include "support/limit_check.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTimeRatioLimit = 1.5;
constexpr uint64_t kGrowthLimitBytes = uint64_t{64} << 20;
constexpr int kFrames = 100'000;

using bench_support::seconds_since;

// The floor: the file read in the client's pieces and hashed, nothing else.
std::string read_and_hash(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  common::Sha256 hash;
  std::vector<char> buffer(size_t{1} << 20);
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    hash.update(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return common::to_hex(hash.finish());
}

// The engine's report of a card with one recording of kFrames frames, made in `folder`.
std::optional<fs::path> engine_report(const fs::path& folder) {
  const fs::path card = folder / "card.img";
  const fs::path root = folder / "workspace";
  fs::create_directories(root);
  if (!bench_support::run_program({DOVRIN_SAMPLE_IMAGE_BINARY, card.string(), "--recordings", "1",
                                   "--frames-per-recording", std::to_string(kFrames), "--frame-width", "16"}))
    return std::nullopt;
  const auto created = bench_support::run_program(
      {DOVRIN_ENGINE_BINARY, "local-job-create", root.string(), card.string(), "--source-kind", "forensic-image",
       "--format", "json"});
  if (!created) return std::nullopt;
  const auto status = json::parse(*created);
  if (!status.ok() || status->find("job_directory") == nullptr) return std::nullopt;
  const std::string job = status->find("job_directory")->as_string() ? *status->find("job_directory")->as_string() : "";
  if (!bench_support::run_program({DOVRIN_ENGINE_BINARY, "local-job-run", job, "--format", "json"}))
    return std::nullopt;
  for (const auto& entry : fs::directory_iterator(fs::path(job) / "outputs")) return entry.path();
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 2 ? fs::path(argv[2]) : (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  folder /= "app_long_diagnosis_bench." + std::to_string(::getpid());
  fs::create_directories(folder);
  struct Cleanup {
    fs::path folder;
    ~Cleanup() { fs::remove_all(folder); }
  } cleanup{folder};

  std::optional<fs::path> report;
  if (argc > 1) {
    report = fs::path(argv[1]);
  } else {
    std::printf("making the engine's report of a %d-frame recording...\n", kFrames);
    report = engine_report(folder);
  }
  if (!report || !fs::is_regular_file(*report)) {
    std::printf("no report to read\n");
    return 2;
  }
  const uint64_t size = fs::file_size(*report);
  const std::string sha256 = read_and_hash(*report);
  const app::LocalJobResultArtifact artifact{report->string(), size, sha256, "diagnosis_report"};
  app::EngineClient client{app::MainBundle{}};

  double best_floor = 1e30, best_read = 1e30;
  uint64_t growth = 0;
  size_t groups = 0;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    if (read_and_hash(*report) != sha256) {
      std::printf("the report changed while the bench ran\n");
      return 2;
    }
    best_floor = std::min(best_floor, seconds_since(start));

    const uint64_t before = bench_support::status_bytes("VmRSS");
    if (!bench_support::reset_peak_resident()) {
      std::printf("the peak resident size cannot be reset here\n");
      return 2;
    }
    start = std::chrono::steady_clock::now();
    const auto summary = client.diagnosisSummary(artifact);
    best_read = std::min(best_read, seconds_since(start));
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    if (!summary.ok()) {
      std::printf("the client refused the report: %s\n", summary.error().description().toStdString().c_str());
      return 1;
    }
    groups = summary->catalog.groups.size();
    growth = std::max(growth, peak > before ? peak - before : 0);
  }

  const double ratio = best_read / best_floor;
  const bool time_ok = ratio <= kTimeRatioLimit;
  const bool memory_ok = growth <= kGrowthLimitBytes;
  std::printf("report: %llu bytes, %zu groups\n", static_cast<unsigned long long>(size), groups);
  std::printf("read and hashed alone      %8.3f s (%.0f MB/s)\n", best_floor, size / best_floor / 1e6);
  std::printf("read as the client does    %8.3f s (%.0f MB/s), %.2f times (limit %.2f) %s\n", best_read,
              size / best_read / 1e6, ratio, kTimeRatioLimit, time_ok ? "ok" : "MISSED");
  std::printf("peak resident growth       %8.1f MiB (limit %llu MiB) %s\n", growth / 1048576.0,
              static_cast<unsigned long long>(kGrowthLimitBytes >> 20), memory_ok ? "ok" : "MISSED");
  return time_ok && memory_ok ? 0 : 1;
}
