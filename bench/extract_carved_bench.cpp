// extract-carved on a warm image, in process, against the system's tools in the same run.
// Targets:
//  - one carved range of 1.6 GB (the image less its first MiB and a sector) takes at most 1.1
//    times as long as `dd` of the same range, `sync` of the copy and `openssl dgst -sha256` of
//    it, one after the other (the command writes, flushes fully and hashes in one pass);
//  - its peak resident memory grows by at most 32 MiB;
//  - loading a report of 200,000 files to extract one of them grows the peak resident memory
//    by at most twice the report's size on disk.
// The best time of three rounds counts, the command and the tools taken in turn. The copies
// go to a disk folder, so that the flush costs what it costs a user.
//
//   extract_carved_bench [MiB, default 1600] [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/carve/carve_report.h"
#include "engine/cli/extract_carved_command.h"
#include "engine/sources/artifact.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kTimeLimit = 1.1;
// The carved range starts past the image's first MiB, on a sector that is not a block's start.
constexpr uint64_t kRangeStart = (1u << 20) + 512;
constexpr uint64_t kMemoryLimit = 32ull << 20;
constexpr double kReportMemoryLimit = 2.0;
constexpr uint64_t kReportFiles = 200'000;
constexpr int kRounds = 3;

using bench_support::seconds_since;

file_carve::CarvedFile carved(uint64_t id, uint64_t start, uint64_t length) {
  file_carve::CarvedFile f;
  f.carve_id = id;
  f.format = file_carve::CarveFormat::zip;
  f.category = file_catalog::FileCategory::document;
  f.suggested_extension = "zip";
  f.start_offset = start;
  f.end_offset_exclusive = start + length;
  f.length_bytes = length;
  f.length_method = file_carve::LengthMethod::structural_end;
  f.complete = true;
  f.details = {"end of central directory at a consistent offset"};
  f.extractable = true;
  return f;
}

bool write_report(const std::string& path, const std::string& image, uint64_t size,
                  const std::vector<file_carve::CarvedFile>& files) {
  const file_carve::CarveReport report =
      file_carve::report_of({image, size, "read-only"}, files, file_carve::summarize(files, 0, false));
  auto written = artifact::write_new_json_stream(
      path, "carve report", [&](json::DocumentWriter& out) { return json::write(out, report); });
  if (!written.ok()) std::fprintf(stderr, "%s\n", written.error().text().c_str());
  return written.ok();
}

cli::ExtractCarvedArgs args_of(const std::string& image, const std::string& report, uint64_t id,
                               const std::string& out, const std::string& batch) {
  cli::ExtractCarvedArgs a;
  a.source = image;
  a.carve_report = report;
  a.carve_id = {id};
  a.output_root = out;
  a.report = batch;
  a.sector_size = 512;
  return a;
}

const cli::Printer kQuiet = [](std::string_view) { return common::ok(); };

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = std::max<uint64_t>(2, argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1600);
  const fs::path folder = fs::path(argc > 2 ? argv[2] : "/var/tmp") / ("extract-carved-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Remove {
    fs::path path;
    ~Remove() { fs::remove_all(path); }
  } remove{folder};
  const std::string image = (folder / "image.img").string();
  if (!bench_support::write_pattern_file(image, mib)) return std::perror("writing the image"), 2;
  const uint64_t length = mib << 20;

  // One carve of almost the whole image.
  const uint64_t range = length - kRangeStart;
  const std::string one = (folder / "one.json").string();
  if (!write_report(one, image, length, {carved(0, kRangeStart, range)})) return 2;
  double best_command = 1e9, best_tools = 1e9;
  uint64_t peak_growth = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string out = (folder / "out").string();
    const std::string batch = (folder / "x.json").string();
    bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmRSS");
    const auto start = Clock::now();
    const common::Status ran = cli::run_extract_carved(args_of(image, one, 0, out, batch), kQuiet);
    const double t = seconds_since(start);
    if (!ran.ok()) return std::fprintf(stderr, "%s\n", ran.error().text().c_str()), 2;
    best_command = std::min(best_command, t);
    peak_growth = std::max(peak_growth, bench_support::status_bytes("VmHWM") - before);
    fs::remove_all(out);
    fs::remove(batch);

    const std::string copy = (folder / "copy.bin").string();
    const auto tools_start = Clock::now();
    if (!bench_support::copy_range_and_digest_with_tools(image, kRangeStart, range, copy))
      return std::fprintf(stderr, "dd/sync/openssl failed\n"), 2;
    best_tools = std::min(best_tools, seconds_since(tools_start));
    fs::remove(copy);
  }

  // A report of 200,000 files, to extract the last one.
  const std::string many = (folder / "many.json").string();
  {
    std::vector<file_carve::CarvedFile> files;
    files.reserve(kReportFiles);
    for (uint64_t i = 0; i < kReportFiles; ++i) files.push_back(carved(i, i * 4096 % length, 4096));
    if (!write_report(many, image, length, files)) return 2;
  }
  const uint64_t report_bytes = fs::file_size(many);
  bench_support::reset_peak_resident();
  const uint64_t before = bench_support::status_bytes("VmRSS");
  const auto start = Clock::now();
  const common::Status ran = cli::run_extract_carved(
      args_of(image, many, kReportFiles - 1, (folder / "out-many").string(), (folder / "x-many.json").string()),
      kQuiet);
  const double many_seconds = seconds_since(start);
  if (!ran.ok()) return std::fprintf(stderr, "%s\n", ran.error().text().c_str()), 2;
  const uint64_t many_growth = bench_support::status_bytes("VmHWM") - before;

  const double ratio = best_command / best_tools;
  const double report_ratio = static_cast<double>(many_growth) / static_cast<double>(report_bytes);
  std::printf("one carve of %llu bytes: %.3f s; dd + sync + openssl dgst: %.3f s; ratio %.3f (limit <= %.2f)\n",
              static_cast<unsigned long long>(range), best_command, best_tools, ratio, kTimeLimit);
  std::printf("peak resident growth of the copy: %.1f MiB (limit %.1f MiB)\n", peak_growth / 1048576.0,
              kMemoryLimit / 1048576.0);
  std::printf("report of %llu files (%.1f MiB on disk), one extracted: %.3f s, peak growth %.1f MiB, %.3f x its size "
              "(limit <= %.1f)\n",
              static_cast<unsigned long long>(kReportFiles), report_bytes / 1048576.0, many_seconds,
              many_growth / 1048576.0, report_ratio, kReportMemoryLimit);
  bool ok = true;
  if (ratio > kTimeLimit) ok = false, std::printf("MISS: copy time\n");
  if (peak_growth > kMemoryLimit) ok = false, std::printf("MISS: peak resident memory of the copy\n");
  if (report_ratio > kReportMemoryLimit) ok = false, std::printf("MISS: peak resident memory of the report\n");
  return ok ? 0 : 1;
}
