// The frame validator's batch mode against single-frame processes, in the same run: nine
// frames of a coded 1920 x 1080 clip (960-pixel pictures, as previews ask) rendered by one
// batch process must take at most 0.9 of the time of nine single-frame processes, since the
// preflight and the loading of the framework happen once; the same batch with its pictures
// framed on standard output at most 1.1 times the batch that writes them into a folder; and
// the batch's peak resident size at most that of a single-frame process plus 16 MiB. The
// programs are the installed kind: the stand-in is installed root-owned (cmake --install of
// the sdk-standin component into a fresh root-owned folder under /run), so the bench needs
// root. Best of several rounds, the three forms taken in turn.
//
//   frameverify_batch_bench [rounds, default 7] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/bench_folder.h"
#include "support/braw_builder.h"
#include "support/movie_builder.h"
#include "support/run_program.h"
#include "support/standin_frame.h"
#include "validator/sdk/raw_sdk.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
using bench_support::TimedRun;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
constexpr uint32_t kFrames = 9;
constexpr double kMaxBatchRatio = 0.9;
constexpr double kMaxStreamRatio = 1.1;
constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kPeakAllowance = 16 * kMiB;

// A root-owned folder under /run with the stand-in installed in it; removed at the end.
struct Installation {
  std::string destdir;
  std::string libraries;
  bool ok = false;

  Installation() {
    const auto made = bench_support::make_bench_folder("/run", "frameverify-batch-bench");
    if (!made) return;
    destdir = *made;
    ::setenv("DESTDIR", destdir.c_str(), 1);
    ok = bench_support::run_program({DOVRIN_CMAKE_COMMAND, "--install", DOVRIN_BUILD_DIR, "--component", "sdk-standin"})
             .has_value();
    ::unsetenv("DESTDIR");
    libraries = destdir + raw_sdk::kDefaultLibraryFolder;
  }
  ~Installation() {
    std::error_code ignored;
    if (!destdir.empty()) fs::remove_all(destdir, ignored);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string folder = argc > 2 ? argv[2] : (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  if (::geteuid() != 0) {
    std::fprintf(stderr, "error: the validator accepts only a root-owned framework: run the bench as root\n");
    return 2;
  }
  Installation installation;
  if (!installation.ok) {
    std::fprintf(stderr, "error: cmake --install of the sdk-standin component failed\n");
    return 2;
  }
  const std::string work = folder + "/frameverify-batch-bench-" + std::to_string(::getpid());
  fs::create_directory(work);
  const std::string clip = work + "/clip.braw";
  uint64_t coded_bytes = 0;
  {
    braw_builder::FrameSpec frame;
    frame.picture.width = kWidth;
    frame.picture.height = kHeight;
    frame.picture.slice_columns = 8;
    frame.picture.slice_rows = 4;
    frame.picture.slice_height = kHeight / 4;
    frame.picture.pixels = bench_support::camera_like_pixels(kWidth, kHeight);
    movie_builder::BrawMovieSpec spec;
    spec.frames.assign(kFrames, frame);
    const movie_builder::Movie movie = movie_builder::braw_movie(spec);
    coded_bytes = movie.sample_sizes[0];
    std::ofstream out(clip, std::ios::binary);
    out.write(reinterpret_cast<const char*>(movie.bytes.data()), static_cast<std::streamsize>(movie.bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "error: cannot write %s\n", clip.c_str());
      fs::remove_all(work);
      return 2;
    }
  }

  const std::vector<std::string> common = {DOVRIN_FRAMEVERIFY, "--clip", clip, "--sdk-libraries",
                                           installation.libraries, "--preview-max-dimension", "960"};
  std::string frame_list;
  for (uint32_t k = 0; k < kFrames; ++k) frame_list += std::to_string(k) + ",";

  double singles_best = 1e300, batch_best = 1e300, stream_best = 1e300;
  uint64_t single_peak = 0, batch_peak = 0, stream_peak = 0;
  bool failed = false;
  for (int r = 0; r <= rounds && !failed; ++r) {  // round 0 warms the file and the programs
    const std::string round = work + "/round-" + std::to_string(r);
    fs::create_directory(round);
    double singles = 0;
    for (uint32_t k = 0; k < kFrames && !failed; ++k) {
      std::vector<std::string> args = common;
      args.insert(args.end(), {"--reference-frame", std::to_string(k), "--output-ppm",
                               round + "/single-" + std::to_string(k) + ".ppm"});
      const std::optional<TimedRun> one = bench_support::run_timed(args);
      if (!one) failed = true;
      if (one) singles += one->seconds;
      if (one) single_peak = std::max(single_peak, one->peak_resident_bytes);
    }
    fs::create_directory(round + "/batch");
    std::vector<std::string> batch_args = common;
    batch_args.insert(batch_args.end(), {"--batch-frames", frame_list, "--output-directory", round + "/batch"});
    std::vector<std::string> stream_args = common;
    stream_args.insert(stream_args.end(), {"--batch-frames", frame_list, "--output-stream"});
    // The two batch forms swap places every round, so that neither always follows the singles.
    std::optional<TimedRun> batch, stream;
    if (r % 2 == 0) {
      batch = bench_support::run_timed(batch_args);
      stream = bench_support::run_timed(stream_args);
    } else {
      stream = bench_support::run_timed(stream_args);
      batch = bench_support::run_timed(batch_args);
    }
    fs::remove_all(round);
    if (failed || !batch || !stream || stream->output_bytes == 0) {
      failed = true;
      break;
    }
    if (r == 0) continue;
    singles_best = std::min(singles_best, singles);
    batch_best = std::min(batch_best, batch->seconds);
    stream_best = std::min(stream_best, stream->seconds);
    batch_peak = std::max(batch_peak, batch->peak_resident_bytes);
    stream_peak = std::max(stream_peak, stream->peak_resident_bytes);
  }
  fs::remove_all(work);
  if (failed) {
    std::fprintf(stderr, "error: a validator run failed\n");
    return 2;
  }

  const double batch_ratio = batch_best / singles_best;
  const double stream_ratio = stream_best / batch_best;
  const uint64_t peak_limit = single_peak + kPeakAllowance;
  const uint64_t peak = std::max(batch_peak, stream_peak);
  std::printf("%u frames %ux%u, %.1f MB coded each, 960 px pictures\n", kFrames, kWidth, kHeight, coded_bytes / 1e6);
  std::printf("%u single-frame processes  %8.1f ms\n", kFrames, singles_best * 1e3);
  std::printf("one batch, folder          %8.1f ms\n", batch_best * 1e3);
  std::printf("one batch, stream          %8.1f ms\n", stream_best * 1e3);
  std::printf("batch / singles %.3f (target at most %.2f): %s\n", batch_ratio, kMaxBatchRatio,
              batch_ratio <= kMaxBatchRatio ? "met" : "MISSED");
  std::printf("stream / folder %.3f (target at most %.2f): %s\n", stream_ratio, kMaxStreamRatio,
              stream_ratio <= kMaxStreamRatio ? "met" : "MISSED");
  std::printf("peak resident: single frame %.1f MiB, batch %.1f MiB, stream %.1f MiB (limit %.1f MiB): %s\n",
              single_peak / double(kMiB), batch_peak / double(kMiB), stream_peak / double(kMiB),
              peak_limit / double(kMiB), peak <= peak_limit ? "met" : "MISSED");
  if (batch_ratio > kMaxBatchRatio || stream_ratio > kMaxStreamRatio || peak > peak_limit) return 1;
  return 0;
}
