// execute-extraction on a warm image, in process, against the system's tools in the same run.
// The image (4 GiB by default) holds one group of builder frames (a quarter of the image) in
// pseudo-random bytes; its diagnosis report lists every frame candidate of the image.
// Targets:
//  - the run takes at most 1.25 times as long as the tools doing its three passes one after the
//    other: `openssl dgst -sha256` of the image (the final hash), `dd ... conv=fsync` of the
//    group's range (the copy with its full flush) and `openssl dgst -sha256` of that range (the
//    pack's digest);
//  - its peak resident memory grows by at most 64 MiB + 256 bytes per listed candidate (the
//    report is read as a stream into fixed records).
// The best time of two rounds counts, the run and the tools taken in turn.
//
//   extraction_run_bench [image MiB, default 4096] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/cli/execute_extraction_command.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "support/braw_builder.h"
#include "support/diagnosis_report_builder.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kTimeLimit = 1.25;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryPerCandidateBytes = 256;
constexpr int kRounds = 2;
constexpr uint64_t kMiB = 1ull << 20;

using bench_support::seconds_since;

// A frame of about 1 MiB: six slices of 174,000 bytes.
std::vector<uint8_t> big_frame(uint8_t fill) {
  braw_builder::FrameSpec spec;
  spec.picture.slice_bytes = 174'000;
  spec.picture.slice_fill = fill;
  return braw_builder::build_frame(spec).bytes;
}

bool pwrite_all(int fd, const std::vector<uint8_t>& bytes, uint64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

double timed(const std::vector<std::string>& args, bool& ok) {
  const auto start = Clock::now();
  ok = ok && bench_support::run_program(args).has_value();
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4096;
  const fs::path folder =
      bench_support::scratch_folder(argc, argv, 2) / ("extraction-run-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Remove {
    fs::path path;
    ~Remove() { fs::remove_all(path); }
  } remove{folder};

  // The image: pseudo-random bytes, and the group's frames laid over its second quarter.
  const std::string image = (folder / "image.img").string();
  if (!bench_support::write_pattern_file(image, mib)) return std::perror("writing the image"), 2;
  const uint64_t group_start = (mib / 4) * kMiB + 12'345;
  const uint64_t group_limit = group_start + (mib / 4) * kMiB;
  uint64_t at = group_start;
  {
    const int fd = ::open(image.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::perror("opening the image"), 2;
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t fill = 1; fill <= 4; ++fill) frames.push_back(big_frame(fill));
    for (size_t k = 0; at + frames[k % 4].size() <= group_limit; ++k) {
      if (!pwrite_all(fd, frames[k % 4], at)) return std::perror("writing a frame"), 2;
      at += frames[k % 4].size();
    }
    ::fsync(fd);
    ::close(fd);
  }
  const uint64_t group_end = at;

  // The diagnosis: every candidate of the image, one group of the frames.
  const std::string canonical = fs::canonical(image).string();
  const auto opened = source::FileSource::open(canonical);
  if (!opened.ok()) return std::fprintf(stderr, "%s\n", opened.error().text().c_str()), 2;
  const auto digest = analysis::sha256(*opened);
  if (!digest.ok()) return std::fprintf(stderr, "%s\n", digest.error().text().c_str()), 2;
  json::Value report = diagnosis_builder::build(canonical, *opened, *digest, {});
  const json::Array& candidates = *report.find("evidence")->find("frame_scan")->find("candidates")->as_array();
  uint64_t first = candidates.size(), last = 0;
  for (uint64_t k = 0; k < candidates.size(); ++k) {
    const auto start = candidates[k].find("sample_offset")->as_u64();
    if (start && *start >= group_start && *start < group_end) {
      first = std::min(first, k);
      last = k;
    }
  }
  if (first > last) return std::fprintf(stderr, "the group's frames were not found\n"), 2;
  report = diagnosis_builder::build(canonical, *opened, *digest, {{first, last}});
  const std::string diagnosis = (folder / "diagnosis.json").string();
  {
    const std::string text = json::write_pretty(report);
    FILE* f = std::fopen(diagnosis.c_str(), "w");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
      return std::perror("writing the diagnosis"), 2;
  }
  const uint64_t listed = candidates.size();
  const uint64_t group_bytes = group_end - group_start;
  report = json::Value();

  cli::ExecuteExtractionArgs a;
  a.source = image;
  a.diagnosis_report = diagnosis;
  a.expected_group_id = 1;
  a.job_id = "bench";
  a.operation_id = "extract";
  a.maximum_output_bytes = 16384ull << 30;
  a.source_sha256 = *digest;
  a.source_size_bytes = opened->len();
  a.embedded_catalog_sha256 = diagnosis_builder::catalog_sha256(diagnosis_builder::build(canonical, *opened, *digest, {{first, last}}));
  a.format = cli::OutputFormat::json;

  double best_run = 1e9, best_tools = 1e9;
  uint64_t peak_growth = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string out = (folder / ("out-" + std::to_string(round))).string();
    fs::create_directories(out);
    a.output_root = out;
    a.output_role = "frames" + std::to_string(round);
    // The report's tree built above is freed; its pages go back first, so that the run cannot
    // hide its own growth in them.
    ::malloc_trim(0);
    bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmRSS");
    std::string printed;
    const auto start = Clock::now();
    const common::Status ran = cli::run_execute_extraction(a, printed);
    const double t = seconds_since(start);
    if (!ran.ok()) return std::fprintf(stderr, "%s\n", ran.error().text().c_str()), 2;
    best_run = std::min(best_run, t);
    // The kernel's counters may lag by a few pages: a peak below the start counts as no growth.
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    peak_growth = std::max(peak_growth, peak > before ? peak - before : 0);
    fs::remove_all(out);

    const std::string copy = (folder / "range.bin").string();
    bool ok = true;
    double tools = timed({"/usr/bin/openssl", "dgst", "-sha256", image}, ok);
    tools += timed({"/bin/dd", "if=" + image, "of=" + copy, "bs=8M", "iflag=skip_bytes,count_bytes",
                    "skip=" + std::to_string(group_start), "count=" + std::to_string(group_bytes), "conv=fsync",
                    "status=none"},
                   ok);
    tools += timed({"/usr/bin/openssl", "dgst", "-sha256", copy}, ok);
    if (!ok) return std::fprintf(stderr, "openssl or dd failed\n"), 2;
    best_tools = std::min(best_tools, tools);
    fs::remove(copy);
  }

  const double ratio = best_run / best_tools;
  const uint64_t memory_limit = kMemoryBaseBytes + kMemoryPerCandidateBytes * listed;
  std::printf("image %llu MiB, group %.1f MiB, %llu candidates listed\n", static_cast<unsigned long long>(mib),
              group_bytes / 1048576.0, static_cast<unsigned long long>(listed));
  std::printf("execute-extraction: %.3f s; openssl image + dd conv=fsync + openssl range: %.3f s; ratio %.3f "
              "(limit <= %.2f)\n",
              best_run, best_tools, ratio, kTimeLimit);
  std::printf("peak resident growth: %.1f MiB (limit %.1f MiB)\n", peak_growth / 1048576.0,
              memory_limit / 1048576.0);
  const bool met = ratio <= kTimeLimit && peak_growth <= memory_limit;
  std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
  return met ? 0 : 1;
}
