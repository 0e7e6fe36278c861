// Reading the frame hashes of a chunk of 100,000 frames (the largest range the helper extracts)
// from its extraction report, about 25 MB written as the engine writes it, against
// json::StreamReader passing over the same file (skip_value) in the same run: the hashes may take
// at most 1.5 times as long (best of five each, the two taking turns), and the bytes the program holds allocated may
// grow by at most 8 MiB + 100 bytes a frame while they are read (the hashes kept, never a tree of
// the report).
//
//   app_chunk_report_bench [frames]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/records/jobs/chunk_report.h"
#include "bench/support/held_bytes.h"
#include "common/json_stream.h"
#include "platform/document_file.h"
#include "support/chunk_reports.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"

namespace {

constexpr double kTimeRatioLimit = 1.5;
constexpr uint64_t kSlackBytes = 8u << 20;
constexpr uint64_t kBytesPerFrame = 100;
constexpr int kRounds = 5;

using bench_support::seconds_since;

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 100'000;
  if (frames < 1) {
    std::fprintf(stderr, "usage: app_chunk_report_bench [frames]\n");
    return 2;
  }
  const app::FrameRange range{1'000'000, 1'000'000 + frames};
  test_support::ScratchDir scratch;
  std::string report;
  {
    app_test::ChunkReport r;
    r.frameRange = "[" + std::to_string(range.lower) + "," + std::to_string(range.upper) + "]";
    r.digests = app_test::ChunkReport::digestsOf(0, frames);
    report = scratch.write("extraction.json", r.text());
  }
  const uint64_t size = std::filesystem::file_size(report);

  // The two alternate, round by round, so that a busy spell of the machine falls on both alike.
  double skip_seconds = 1e9;
  double read_seconds = 1e9;
  uint64_t heap_growth = 0;
  for (int run = 0; run < kRounds; ++run) {
    auto start = std::chrono::steady_clock::now();
    auto opened = platform::open_document(report, {.role = "report", .maximum_bytes = size});
    if (!opened.ok()) return 1;
    platform::DocumentBytes bytes(opened->fd.get(), size);
    json::StreamReader in(bytes);
    if (auto st = in.skip_value(); !st.ok() || !in.finish().ok()) {
      std::fprintf(stderr, "skipping failed\n");
      return 1;
    }
    skip_seconds = std::min(skip_seconds, seconds_since(start));

    const int64_t held_before = bench_support::startPeak();
    start = std::chrono::steady_clock::now();
    auto hashes = app::chunkFrameHashes(report, range);
    const double took = seconds_since(start);
    if (!hashes.ok() || hashes->size() != static_cast<size_t>(frames)) {
      std::fprintf(stderr, "reading the hashes failed: %s\n",
                   hashes.ok() ? "wrong count" : hashes.error().cause.text().c_str());
      return 1;
    }
    read_seconds = std::min(read_seconds, took);
    heap_growth = std::max(heap_growth, static_cast<uint64_t>(bench_support::peakHeldBytes.load() - held_before));
  }

  const double time_ratio = read_seconds / skip_seconds;
  const uint64_t memory_limit = kSlackBytes + kBytesPerFrame * static_cast<uint64_t>(frames);
  std::printf("report %.1f MiB, %d frames\n", size / 1048576.0, frames);
  std::printf("frame hashes: %.3f s; skipping the same file: %.3f s\n", read_seconds, skip_seconds);
  std::printf("time ratio: %.3f (limit %.1f) %s\n", time_ratio, kTimeRatioLimit,
              time_ratio <= kTimeRatioLimit ? "ok" : "MISSED");
  std::printf("peak allocated growth: %.1f MiB (limit %.1f MiB) %s\n", heap_growth / 1048576.0,
              memory_limit / 1048576.0, heap_growth <= memory_limit ? "ok" : "MISSED");
  const bool ok = time_ratio <= kTimeRatioLimit && heap_growth <= memory_limit;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
