// The whole "scan-device" command (read check, single pass with checkpoints, validations,
// grouping, exFAT allocation analysis, report, pages and final record) against a one-shot
// SHA-256 of the same bytes, on the same warm image in the same run. The image is the
// generated card of dovrin-sample-image (an exFAT volume with live and deleted BRAW
// recordings) filled up with pseudo-random bytes; it stands in for a device through the
// source's test seam, since the command opens devices only. Best time of several rounds
// counts, and the cache is warmed before every measurement because the scan drops what it
// read. A last run with a new report against the completed checkpoint shows what a rerun
// costs without the pass.
//
//   scan_device_bench [size in MiB, default 1024] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when the command fails, 2 when the bench could not run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/cli/scan_device_command.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "support/limit_check.h"
#include "support/scan_device_run.h"
#include "build_paths.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using bench_support::seconds_since;

void warm(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<char> block(8 << 20);
  while (::read(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

bool make_image(const std::string& path, uint64_t mib) {
  std::vector<std::string> args = {DOVRIN_SAMPLE_IMAGE_BINARY, path, "--size-mib", std::to_string(mib), "--noise"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::string folder = argc > 2 ? argv[2]
                             : fs::is_directory("/dev/shm") ? "/dev/shm"
                                                             : fs::temp_directory_path().string();
  const std::string work = folder + "/dovrin-scan-device-bench-" + std::to_string(::getpid());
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
  const uint64_t size = mib << 20;
  auto opened = source::FileSource::open_device(image, size, 512, std::make_shared<bench_support::ImageAsDevice>());
  if (!opened.ok()) {
    std::fprintf(stderr, "%s\n", opened.error().text().c_str());
    fs::remove_all(work, ec);
    return 2;
  }

  cli::ScanDeviceServices services;
  services.source_system = std::make_shared<bench_support::ImageAsDevice>();
  constexpr int kRounds = 3;
  double hash_seconds = 1e300, scan_seconds = 1e300, rerun_seconds = 0;
  double last_pass_seconds = 0, last_before_report_seconds = 0;
  int status = 0;
  std::string summary;
  for (int round = 0; round < kRounds && status == 0; ++round) {
    warm(image);
    auto start = Clock::now();
    auto digest = analysis::sha256(*opened);
    hash_seconds = std::min(hash_seconds, seconds_since(start));
    if (!digest.ok()) status = 2;

    const std::string out = work + "/round-" + std::to_string(round);
    fs::create_directory(out, ec);
    warm(image);
    std::string printed;
    start = Clock::now();
    auto r = cli::run_scan_device(bench_support::scan_device_args(image, size, out, out + "/checkpoint.json"),
                                  services, printed);
    scan_seconds = std::min(scan_seconds, seconds_since(start));
    if (!r.ok()) {
      std::fprintf(stderr, "scan-device failed: %s\n", r.error().text().c_str());
      status = 1;
    }
    summary = printed;
    if (status == 0) {
      // Where the time went in this round, from the report's own timings.
      std::FILE* f = std::fopen((out + "/report.json").c_str(), "rb");
      std::string text;
      char buf[65536];
      size_t n = 0;
      while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      if (f) std::fclose(f);
      auto doc = json::parse(text);
      const json::Value* t = doc.ok() ? doc->find("execution") : nullptr;
      t = t ? t->find("timings") : nullptr;
      const json::Value* pass = t ? t->find("single_pass") : nullptr;
      const json::Value* total = t ? t->find("total_before_report_seconds") : nullptr;
      const json::Value* pass_total = pass ? pass->find("total_seconds") : nullptr;
      if (total && pass_total) {
        last_pass_seconds = pass_total->as_double().value_or(0);
        last_before_report_seconds = total->as_double().value_or(0);
      }
    }
    if (round == kRounds - 1 && status == 0) {
      const std::string again = out + "/rerun";
      fs::create_directory(again, ec);
      start = Clock::now();
      auto rerun = cli::run_scan_device(
          bench_support::scan_device_args(image, size, again, out + "/checkpoint.json"), services, printed);
      rerun_seconds = seconds_since(start);
      if (!rerun.ok()) status = 1;
    }
  }
  fs::remove_all(work, ec);
  if (status != 0) return status;

  const double mb = static_cast<double>(mib) * 1.048576;
  std::printf("%s", summary.c_str());
  std::printf("\nimage: %llu MiB generated card in %s, warm, best of %d\n", static_cast<unsigned long long>(mib),
              folder.c_str(), kRounds);
  std::printf("one-shot SHA-256 (read and hash)   %8.3f s  %8.1f MB/s\n", hash_seconds, mb / hash_seconds);
  std::printf("whole scan-device command          %8.3f s  %8.1f MB/s\n", scan_seconds, mb / scan_seconds);
  std::printf("ratio command / SHA-256            %8.3f\n", hash_seconds / scan_seconds);
  std::printf("last round: single pass %.3f s; read check and everything else before the report %.3f s\n",
              last_pass_seconds, last_before_report_seconds - last_pass_seconds);
  std::printf("rerun from the completed checkpoint %7.3f s  (no pass over the source)\n", rerun_seconds);
  return 0;
}
