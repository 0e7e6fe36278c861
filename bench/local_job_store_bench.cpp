// Local jobs at the sizes users meet.
//  1. Creating a job on a 1 GiB source costs at most 1.10 x analysis::sha256 of the same warm
//     file: the hash is the job's only read of the source, and the folder work is small.
//  2. The status of a job with 2,000 events costs at most 4 x reading the same files (request
//     and every event), and the peak resident size grows by less than 8 MiB while it runs:
//     the log is validated file by file, keeping only the count and the last snapshot.
// Best of several rounds each; exits 1 on a miss.
//
//   local_job_store_bench [size in MiB, default 1024] [folder, default /dev/shm]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/cli/local_job_create_command.h"
#include "engine/jobs/job_controller.h"
#include "engine/sources/analysis.h"
#include "engine/sources/file_bytes.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using bench_support::seconds_since;

cli::LocalJobCreateArgs args_for(const std::string& root, const std::string& source, const std::string& id) {
  cli::LocalJobCreateArgs a;
  a.jobs_root = root;
  a.source = source;
  a.chunk_size = 8 << 20;
  a.sector_size = 512;
  a.max_candidates = 8'000'000;
  a.max_frame_gap = 64 << 20;
  a.min_selected_group_frames = 1;
  a.max_selected_groups = 16;
  a.max_preview_entries = 48;
  a.max_report_bytes = 16 << 20;
  a.job_id = id;
  a.format = cli::OutputFormat::json;
  return a;
}

// Reads the whole of every file in the folder (and the request), as a plain reader would.
uint64_t read_all(const std::string& job) {
  uint64_t bytes = 0;
  auto one = [&](const std::string& path) {
    auto text = source::read_document(path, {.role = "file", .maximum_bytes = 1 << 20});
    if (text.ok()) bytes += text->size();
  };
  one(job + "/request.json");
  for (const auto& e : fs::directory_iterator(job + "/events")) one(e.path().string());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const fs::path folder = bench_support::scratch_folder(argc, argv, 2);
  const fs::path work = folder / ("dovrin-local-job-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string root = work.string();
  const std::string path = (work / "source.img").string();
  bool pass = true;
  {
    auto source = bench_support::pattern_source(path, mib);
    if (!source) {
      fs::remove_all(work);
      return 2;
    }
    (void)analysis::sha256(*source);  // warm
    constexpr int kRounds = 3;
    double hash = 1e300, create = 1e300;
    for (int i = 0; i < kRounds; ++i) {
      auto start = Clock::now();
      (void)analysis::sha256(*source).value();
      hash = std::min(hash, seconds_since(start));
      start = Clock::now();
      std::string out;
      auto made = cli::run_local_job_create(args_for(root, path, "create-" + std::to_string(i)), {}, out);
      create = std::min(create, seconds_since(start));
      if (!made.ok()) {
        std::fprintf(stderr, "%s\n", made.error().text().c_str());
        fs::remove_all(work);
        return 2;
      }
    }
    const double ratio = create / hash;
    std::printf("create on %llu MiB: %.3f s, analysis::sha256 %.3f s, ratio %.3f (limit 1.10)\n",
                static_cast<unsigned long long>(mib), create, hash, ratio);
    pass = pass && ratio <= 1.10;
  }
  fs::remove(path);
  {
    const std::string small = (work / "small.img").string();
    std::FILE* f = std::fopen(small.c_str(), "wb");
    std::fputs("small", f);
    std::fclose(f);
    std::string out;
    if (!cli::run_local_job_create(args_for(root, small, "log"), {}, out).ok()) return 2;
    const std::string job = root + "/jobs/log";
    auto store = job_controller::JobStore::open(job).value();
    auto snapshot = store.latest_snapshot().value();
    snapshot.state = job_controller::LocalJobState::running;
    while (store.event_count < 2000) {
      snapshot.progress.phase_completed_units = store.event_count;
      if (!store.commit(job_controller::LocalJobEventKind::progress, "job_progress", snapshot).ok()) return 2;
    }
    (void)read_all(job);  // warm
    constexpr int kRounds = 5;
    double status = 1e300, plain = 1e300;
    uint64_t peak_growth = 0;
    for (int i = 0; i < kRounds; ++i) {
      auto start = Clock::now();
      (void)read_all(job);
      plain = std::min(plain, seconds_since(start));
      bench_support::reset_peak_resident();
      const uint64_t before = bench_support::status_bytes("VmRSS");
      start = Clock::now();
      auto opened = job_controller::JobStore::open(job);
      auto report = opened.ok() ? opened->status() : opened.error();
      status = std::min(status, seconds_since(start));
      if (!report.ok()) {
        std::fprintf(stderr, "%s\n", report.error().text().c_str());
        return 2;
      }
      const uint64_t peak = bench_support::status_bytes("VmHWM");
      peak_growth = std::max(peak_growth, peak > before ? peak - before : 0);
    }
    const double ratio = status / plain;
    std::printf("status of 2000 events: %.4f s, reading the files %.4f s, ratio %.2f (limit 4); "
                "peak resident growth %.2f MiB (limit 8)\n",
                status, plain, ratio, static_cast<double>(peak_growth) / 1048576.0);
    pass = pass && ratio <= 4.0 && peak_growth < (8u << 20);
  }
  fs::remove_all(work);
  std::printf("%s\n", pass ? "within limits" : "MISSED a limit");
  return pass ? 0 : 1;
}
