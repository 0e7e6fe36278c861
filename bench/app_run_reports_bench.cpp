// The application's reading of the recovery runs' reports and the acceptance of a watermarked
// preview, each against a limit measured in the same run:
// - a synthesis run report of 100,000 frames (its per-frame lists included), streamed from its
//   file into SynthesisRunReport, at most 1.2 times as long as json::StreamReader passing over
//   the same file (best of three each); the peak resident size grows by less than 8 MiB while
//   it decodes, at 10,000 frames and at 100,000 alike (the per-frame lists are never held);
// - the acceptance of a preview of twelve 5 MiB pictures (every step, the pictures opened
//   beneath the folder and hashed), at most 1.1 times as long as sha256sum over the same files.
//
//   app_run_reports_bench [frames]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/records/engine/recovery_runs.h"
#include "app/clients/engine/preview_acceptance.h"
#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "platform/document_file.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/app_synthesis_report.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDecodeRatioLimit = 1.2;
constexpr double kPreviewRatioLimit = 1.1;
constexpr uint64_t kGrowthLimitBytes = 8u << 20;

using bench_support::seconds_since;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

struct Opened {
  platform::UniqueFd fd;
  uint64_t size;
};
Opened open_file(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) fail("cannot open " + path);
  return {std::move(fd), fs::file_size(path)};
}

struct DecodeFigures {
  double skip = 1e9;
  double decode = 1e9;
  uint64_t growth = 0;
};

DecodeFigures measure_decoding(const std::string& path, uint64_t frames) {
  DecodeFigures f;
  for (int run = 0; run < 3; ++run) {
    Opened file = open_file(path);
    platform::DocumentBytes bytes(file.fd.get(), file.size);
    json::StreamReader in(bytes);
    const auto start = std::chrono::steady_clock::now();
    if (!in.skip_value().ok() || !in.finish().ok()) fail("skipping failed");
    f.skip = std::min(f.skip, seconds_since(start));
  }
  for (int run = 0; run < 3; ++run) {
    Opened file = open_file(path);
    platform::DocumentBytes bytes(file.fd.get(), file.size);
    bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmHWM");
    const auto start = std::chrono::steady_clock::now();
    auto report = app::decodeEngineDocument<app::SynthesisRunReport>(bytes);
    const double took = seconds_since(start);
    if (!report.ok()) fail("decoding failed: " + report.error().text());
    if (report->synthesis.videoFrames != static_cast<int64_t>(frames)) fail("decoded the wrong frame count");
    f.decode = std::min(f.decode, took);
    f.growth = std::max(f.growth, bench_support::status_bytes("VmHWM") - before);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const fs::path scratch = fs::temp_directory_path() / ("app_run_reports_bench." + std::to_string(::getpid()));
  fs::create_directories(scratch);
  bool ok = true;

  for (const uint64_t n : {uint64_t{10'000}, frames}) {
    const std::string path = (scratch / ("synthesis-" + std::to_string(n) + ".json")).string();
    const uint64_t size = bench_support::write_synthesis_run_report(path, n).size();
    const DecodeFigures f = measure_decoding(path, n);
    const double ratio = f.decode / f.skip;
    std::printf("synthesis run report, %llu frames, %.1f MiB: decoding %.3f s, skipping %.3f s, ratio %.3f (limit %.1f)\n",
                static_cast<unsigned long long>(n), size / 1048576.0, f.decode, f.skip, ratio, kDecodeRatioLimit);
    std::printf("  peak resident growth %.2f MiB (limit %.0f MiB)\n", f.growth / 1048576.0,
                kGrowthLimitBytes / 1048576.0);
    ok = ok && ratio <= kDecodeRatioLimit && f.growth < kGrowthLimitBytes;
    fs::remove(path);
  }

  // Twelve 5 MiB pictures in a preview folder, and the report that states them.
  const fs::path folder = scratch / "PREVIEW";
  fs::create_directories(folder);
  std::string bytes(5u << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  app::WatermarkedPreviewReport report;
  report.schemaVersion = 1;
  report.groupId = 2;
  report.source.sha256 = std::string(64, 'a');
  report.validationChain.priorSdkValidationPassed = true;
  auto& s = report.safety;
  s.exactSourceIdentityRecomputedBeforeRender = s.exactSourceIdentityRecomputedAfterRender = true;
  s.synthesisAndSdkReportsCrossBound = s.sdkHelperIdentityRecomputed = s.outputDirectoryCreateNew = true;
  s.everyFrameVisiblyWatermarked = true;
  report.outputDirectory = folder.string();
  std::vector<std::string> files = {"/usr/bin/sha256sum"};
  for (int k = 0; k < 12; ++k) {
    bytes[0] = static_cast<char>(k);
    const std::string path = (folder / ("preview-" + std::to_string(k) + ".png")).string();
    std::ofstream(path, std::ios::binary) << bytes;
    app::WatermarkedPreviewFrame frame;
    frame.sequenceIndex = k;
    frame.path = path;
    frame.sha256 = common::sha256_hex(bytes);
    frame.sdkDecoded = frame.sdkProcessed = frame.watermarkBurnedIn = true;
    report.frames.push_back(frame);
    files.push_back(path);
  }
  const app::PreviewExpectation expected{app::PreviewRoute::job, 2, std::string(64, 'a')};
  const auto access = app::pictureFileAccess();
  double accept = 1e9, tool = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    if (!app::acceptWatermarkedPreview(report, expected, *access).accepted()) fail("the preview was not accepted");
    accept = std::min(accept, seconds_since(start));
    start = std::chrono::steady_clock::now();
    if (!bench_support::run_program(files)) fail("sha256sum failed");
    tool = std::min(tool, seconds_since(start));
  }
  const double ratio = accept / tool;
  std::printf("preview acceptance of twelve 5 MiB pictures: %.3f s, sha256sum %.3f s, ratio %.3f (limit %.1f)\n",
              accept, tool, ratio, kPreviewRatioLimit);
  ok = ok && ratio <= kPreviewRatioLimit;
  fs::remove_all(scratch);
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
