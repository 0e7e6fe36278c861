// The memory of "local-job-run" on a long recording, as the helper runs a card's diagnosis job:
// a generated card holding one recording of N frames (432,000 by default, four hours at 30 fps),
// its job created with the defaults, then run once in a process of its own. Target: the run's
// peak resident size at most 64 MiB + 512 bytes per frame, printed as the ratio of the peak to
// that limit (at most 1).
//
//   local_job_memory_bench [frames, default 432000] [folder, default /var/tmp]
//
// The card takes about 5 KiB a frame of the folder and the job's report about 8 KiB a frame.
// Exits with status 1 when the target is missed or the job did not complete, 2 when the bench
// could not run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/jobs/job_controller.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryBytesPerFrame = 512;

}  // namespace

int main(int argc, char** argv) {
  const uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 432'000;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string work = folder + "/dovrin-local-job-memory-" + std::to_string(::getpid());
  std::error_code ec;
  if (frames == 0 || !fs::create_directory(work, ec)) {
    std::fprintf(stderr, "cannot create %s\n", work.c_str());
    return 2;
  }
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    fs::remove_all(work, ec);
    return 2;
  };
  const std::string card = work + "/card.img";
  if (!bench_support::run_program({DOVRIN_SAMPLE_IMAGE_BINARY, card, "--recordings", "1", "--frames-per-recording",
                                   std::to_string(frames)}))
    return fail("dovrin-sample-image failed");
  const std::string root = work + "/ws";
  fs::create_directory(root, ec);
  if (!bench_support::run_program({DOVRIN_BINARY, "local-job-create", root, card, "--source-kind", "forensic-image",
                                   "--job-id", "memory", "--min-selected-group-frames", "2"}))
    return fail("local-job-create failed");
  const std::string job = root + "/jobs/memory";
  const auto run = bench_support::run_timed_into_null({DOVRIN_BINARY, "local-job-run", job});
  if (!run) return fail("local-job-run failed");
  auto store = job_controller::JobStore::open(job);
  auto snapshot = store.ok() ? store->latest_snapshot() : common::Result<job_controller::LocalJobSnapshot>(store.error());
  const bool completed = snapshot.ok() && snapshot->state == job_controller::LocalJobState::completed;
  const uint64_t card_bytes = fs::file_size(card, ec);
  fs::remove_all(work, ec);

  const double mib = 1048576.0;
  const double limit = static_cast<double>(kMemoryBaseBytes + kMemoryBytesPerFrame * frames);
  const double peak = static_cast<double>(run->peak_resident_bytes);
  const double ratio = peak / limit;
  std::printf("card: one recording of %llu frames, %.1f MiB, in %s\n", static_cast<unsigned long long>(frames),
              static_cast<double>(card_bytes) / mib, folder.c_str());
  std::printf("dovrin local-job-run   %8.3f s  peak %8.1f MiB  (%.0f bytes a frame beyond 64 MiB)\n", run->seconds,
              peak / mib, (peak - static_cast<double>(kMemoryBaseBytes)) / static_cast<double>(frames));
  std::printf("ratio peak / limit     %8.3f  (limit %.1f MiB: 64 MiB + %llu bytes a frame; target at most 1)\n", ratio,
              limit / mib, static_cast<unsigned long long>(kMemoryBytesPerFrame));
  bool missed = false;
  if (!completed) {
    std::printf("MISSED: the job did not complete\n");
    missed = true;
  }
  if (ratio > 1.0) {
    std::printf("MISSED: the run's peak is above 64 MiB + 512 bytes a frame\n");
    missed = true;
  }
  if (!missed) std::printf("targets met\n");
  return missed ? 1 : 0;
}
