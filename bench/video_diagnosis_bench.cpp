// The whole work of a video-diagnosis job (single pass, validations, structure, two further
// hashes, catalog, preview evidence and the streamed report) on a warm image against three
// one-shot SHA-256 passes over the same bytes, in the same run, rounds taken in turn. The
// image is the generated card of dovrin-sample-image with pseudo-random filler (--noise): its
// frames are real BRAW frames. The work may take at most 1.35 times the three hashes (best of
// the rounds each), and the peak resident size may grow by at most the chunk size + 64 MiB
// while it runs, with maximum_candidates at 8,000,000.
//
//   video_diagnosis_bench [size in MiB, default 1024] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 on a missed target or a failed work, 2 when the bench could not run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/resident.h"
#include "engine/jobs/video_diagnosis_job.h"
#include "engine/runs/run_output.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "support/device_pass.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
using bench_support::Clock;
using bench_support::seconds_since;
using bench_support::warm;

constexpr double kTimeRatioLimit = 1.35;
constexpr uint64_t kChunkBytes = 8'388'608;
constexpr uint64_t kMemorySlackBytes = 64ull << 20;
constexpr int kRounds = 3;

bool make_image(const std::string& path, uint64_t mib) {
  return bench_support::run_program(
             {DOVRIN_SAMPLE_IMAGE_BINARY, path, "--size-mib", std::to_string(mib), "--noise"})
      .has_value();
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::string folder = argc > 2 ? argv[2]
                             : fs::is_directory("/dev/shm") ? "/dev/shm"
                                                             : fs::temp_directory_path().string();
  const std::string work = folder + "/dovrin-video-diagnosis-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (mib < 8 || !fs::create_directory(work, ec)) {
    std::fprintf(stderr, "cannot create %s\n", work.c_str());
    return 2;
  }
  const std::string image = work + "/card.img";
  if (!make_image(image, mib)) {
    std::fprintf(stderr, "dovrin-sample-image failed\n");
    fs::remove_all(work, ec);
    return 2;
  }
  auto opened = source::FileSource::open(image);
  auto expected = opened.ok() ? analysis::sha256(*opened) : common::Result<std::string>(opened.error());
  if (!expected.ok()) {
    std::fprintf(stderr, "%s\n", expected.error().text().c_str());
    fs::remove_all(work, ec);
    return 2;
  }

  recovery_job::VideoDiagnosisInputs in;
  in.source_path = image;
  in.expected_sha256 = *expected;
  in.source_size = opened->len();
  in.job_id = "bench-job";
  in.plan_id = "bench-plan";
  in.output_role = "diagnosis";
  in.limits = {kChunkBytes, 8'000'000, 512, 67'108'864, 2, 8, 64, 1ull << 30};

  double hash_seconds = 1e300, work_seconds = 1e300;
  uint64_t peak_growth = 0, frames = 0, report_bytes = 0, calls = 0;
  std::string phases;
  int status = 0;
  for (int round = 0; round < kRounds && status == 0; ++round) {
    warm(image);
    auto start = Clock::now();
    for (int pass = 0; pass < 3 && status == 0; ++pass)
      if (!analysis::sha256(*opened).ok()) status = 2;
    hash_seconds = std::min(hash_seconds, seconds_since(start));

    const std::string out = work + "/round-" + std::to_string(round);
    fs::create_directory(out, ec);
    auto root = run_output::RunOutputRoot::open_existing(out);
    if (!root.ok()) {
      status = 2;
      break;
    }
    in.operation_id = "round-" + std::to_string(round);
    warm(image);
    const bool peak_reset = bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmRSS");
    calls = 0;
    std::vector<std::pair<job_controller::LocalJobPhase, double>> phase_starts;
    start = Clock::now();
    auto done = recovery_job::execute_video_diagnosis_job_v2_with_progress(
        *root, in, [&](uint64_t, uint64_t, job_controller::LocalJobPhase phase) {
          ++calls;
          if (phase_starts.empty() || phase_starts.back().first != phase)
            phase_starts.emplace_back(phase, seconds_since(start));
          return common::ok();
        });
    const double took = seconds_since(start);
    if (took < work_seconds) {
      work_seconds = took;
      // Where the time went: from each phase's first poll point to the next phase's.
      phases.clear();
      for (size_t i = 0; i < phase_starts.size(); ++i) {
        const double end = i + 1 < phase_starts.size() ? phase_starts[i + 1].second : took;
        const double begin = i == 0 ? 0.0 : phase_starts[i].second;
        phases += " " + std::string(job_controller::kPhases.name(phase_starts[i].first)) + " " +
                  std::to_string(end - begin).substr(0, 5);
      }
    }
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    if (!done.ok()) {
      std::fprintf(stderr, "the work failed: %s\n", done.error().text().c_str());
      status = 1;
      break;
    }
    if (peak_reset && peak > before) peak_growth = std::max(peak_growth, peak - before);
    frames = done->report.evidence.frame_scan.validated_count;
    report_bytes = fs::file_size(done->report_path, ec);
  }
  fs::remove_all(work, ec);
  if (status != 0) return status;

  const double mb = static_cast<double>(mib) * 1.048576;
  const double ratio = work_seconds / hash_seconds;
  const uint64_t memory_limit = kChunkBytes + kMemorySlackBytes;
  std::printf("image: %llu MiB generated card (--noise) in %s, warm, best of %d in turn\n",
              static_cast<unsigned long long>(mib), folder.c_str(), kRounds);
  std::printf("validated frames %llu, report %llu bytes, %llu poll points\n", static_cast<unsigned long long>(frames),
              static_cast<unsigned long long>(report_bytes), static_cast<unsigned long long>(calls));
  std::printf("three SHA-256 passes          %8.3f s  %8.1f MB/s each\n", hash_seconds, 3 * mb / hash_seconds);
  std::printf("whole video-diagnosis work    %8.3f s\n", work_seconds);
  std::printf("phases of the best round (s):%s\n", phases.c_str());
  std::printf("ratio work / three hashes     %8.3f  (limit %.2f)\n", ratio, kTimeRatioLimit);
  std::printf("peak resident growth          %8.1f MiB  (limit %.1f MiB)\n", static_cast<double>(peak_growth) / 1048576.0,
              static_cast<double>(memory_limit) / 1048576.0);
  bool missed = false;
  if (ratio > kTimeRatioLimit) {
    std::printf("MISSED: the work takes %.3f times three hashes\n", ratio);
    missed = true;
  }
  if (peak_growth > memory_limit) {
    std::printf("MISSED: peak resident growth above the chunk size + 64 MiB\n");
    missed = true;
  }
  return missed ? 1 : 0;
}
