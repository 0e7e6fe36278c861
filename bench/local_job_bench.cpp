// "local-job-run" in the engine process against the same video-diagnosis work called
// directly, on one warm generated card of 1 GiB, runs taken in turn: the run (lock, decisions,
// control polls at every progress report, progress events, result artifact) may take at most
// 1.05 times the work alone, must log fewer than 120 events, and its peak resident size may
// exceed the direct work's by at most 8 MiB. Both sides are whole processes measured the same
// way: the direct side is this program started again with --direct.
//
//   local_job_bench [size in MiB, default 1024] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 on a missed target or a failed run, 2 when the bench could not run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/jobs/job_controller.h"
#include "engine/jobs/video_diagnosis_job.h"
#include "engine/runs/run_output.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTimeRatioLimit = 1.05;
constexpr uint64_t kMemorySlackBytes = 8ull << 20;
constexpr uint64_t kEventLimit = 120;
constexpr int kRounds = 3;

// --direct JOB_DIR OUT_PARENT: the work of the job's request, into a fresh folder.
int direct(const std::string& job_dir, const std::string& out_parent) {
  auto store = job_controller::JobStore::open(job_dir);
  if (!store.ok()) return 2;
  const std::string out = out_parent + "/direct-" + std::to_string(::getpid());
  std::error_code ec;
  fs::create_directory(out, ec);
  auto root = run_output::RunOutputRoot::open_existing(out);
  if (!root.ok()) return 2;
  auto done = recovery_job::execute_video_diagnosis_job_v2_with_progress(
      *root, recovery_job::video_diagnosis_inputs(store->request),
      [](uint64_t, uint64_t, job_controller::LocalJobPhase) { return common::ok(); });
  fs::remove_all(out, ec);
  if (!done.ok()) {
    std::fprintf(stderr, "%s\n", done.error().text().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--direct") == 0) return direct(argv[2], argv[3]);
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::string folder = argc > 2 ? argv[2]
                             : fs::is_directory("/dev/shm") ? "/dev/shm"
                                                             : fs::temp_directory_path().string();
  const std::string work = folder + "/dovrin-local-job-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (mib < 8 || !fs::create_directory(work, ec)) {
    std::fprintf(stderr, "cannot create %s\n", work.c_str());
    return 2;
  }
  const std::string image = work + "/card.img";
  const std::string root = work + "/ws";
  fs::create_directory(root, ec);
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    fs::remove_all(work, ec);
    return 2;
  };
  if (!bench_support::run_program({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--size-mib", std::to_string(mib), "--noise"}))
    return fail("dovrin-sample-image failed");
  // One job per engine run (a finished job does no work), one more for the direct side.
  std::vector<std::string> jobs;
  for (int k = 0; k <= kRounds; ++k) {
    const std::string id = "bench-" + std::to_string(k);
    if (!bench_support::run_program({DOVRIN_BINARY, "local-job-create", root, image, "--job-id", id, "--chunk-size",
                                     "8388608", "--max-candidates", "8000000", "--sector-size", "512",
                                     "--max-frame-gap", "67108864", "--min-selected-group-frames", "2",
                                     "--max-selected-groups", "8", "--max-preview-entries", "64",
                                     "--max-report-bytes", "1073741824", "--format", "json"}))
      return fail("local-job-create failed");
    jobs.push_back(root + "/jobs/" + id);
  }
  size_t next = 0;
  const bench_support::ArgumentsPerRun engine = [&] {
    return std::vector<std::string>{DOVRIN_BINARY, "local-job-run", jobs[next++ % kRounds], "--format", "json"};
  };
  const std::vector<std::string> alone_args = {fs::read_symlink("/proc/self/exe").string(), "--direct",
                                               jobs[kRounds], work};
  auto measured = bench_support::best_of_in_turn(engine, alone_args, kRounds);
  if (!measured) return fail("a run failed");
  uint64_t events = 0;
  bool completed = true;
  for (int k = 0; k < kRounds; ++k) {
    auto store = job_controller::JobStore::open(jobs[k]);
    auto snap = store.ok() ? store->latest_snapshot() : common::Result<job_controller::LocalJobSnapshot>(store.error());
    completed = completed && snap.ok() && snap->state == job_controller::LocalJobState::completed;
    if (store.ok()) events = std::max(events, store->event_count);
  }
  fs::remove_all(work, ec);

  const auto& [run, work_alone] = *measured;
  const double ratio = run.seconds / work_alone.seconds;
  const double mb = 1048576.0;
  std::printf("image: %llu MiB generated card (--noise) in %s, warm, best of %d in turn\n",
              static_cast<unsigned long long>(mib), folder.c_str(), kRounds);
  std::printf("work called directly          %8.3f s  peak %8.1f MiB\n", work_alone.seconds,
              static_cast<double>(work_alone.peak_resident_bytes) / mb);
  std::printf("dovrin local-job-run          %8.3f s  peak %8.1f MiB\n", run.seconds,
              static_cast<double>(run.peak_resident_bytes) / mb);
  std::printf("ratio run / work              %8.3f  (limit %.2f)\n", ratio, kTimeRatioLimit);
  std::printf("events in the job's log       %8llu  (limit below %llu)\n", static_cast<unsigned long long>(events),
              static_cast<unsigned long long>(kEventLimit));
  bool missed = !completed;
  if (!completed) std::printf("MISSED: a run did not complete its job\n");
  if (ratio > kTimeRatioLimit) {
    std::printf("MISSED: the run takes %.3f times the work\n", ratio);
    missed = true;
  }
  if (events >= kEventLimit) {
    std::printf("MISSED: %llu events\n", static_cast<unsigned long long>(events));
    missed = true;
  }
  if (run.peak_resident_bytes > work_alone.peak_resident_bytes + kMemorySlackBytes) {
    std::printf("MISSED: peak resident above the direct work's + 8 MiB\n");
    missed = true;
  }
  return missed ? 1 : 0;
}
