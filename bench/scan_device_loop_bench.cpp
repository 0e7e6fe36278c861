// The whole "scan-device" command, as the helper runs it, on warm pseudo-random images behind a
// read-only loop device, against the one-shot `openssl dgst -sha256` of the same file in the
// same run. The pass hashes every byte twice (the whole source and every block) besides its
// byte counting and marker search, so the command can keep up with the one-shot hash only when
// it has cores to spare: its time may be at most 1.05 times the hash's on 4 or more cores, 1.3
// times on 2 or 3, and 2.0 times on one (the two hashes alone), with a peak resident size under
// 64 MiB. Best of 3 for each; the loop device is warmed before every scan, as a card the scan
// reads past the cache costs no copy of the cache's either way.
//
//   scan_device_loop_bench [sizes in MiB, comma-separated, default 1024,4096]
//                          [folder, default /dev/shm]
//
// Run it under taskset to choose the cores. Needs root (loop devices). Exits with status 1 when
// a target is missed, 2 when the bench could not run.
#include <filesystem>

#include "support/device_pass.h"
#include "support/pattern_file.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;
constexpr uint64_t kPeakLimitBytes = 64ull << 20;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<uint64_t> sizes = bench_support::numbers_from(argc > 1 ? argv[1] : "1024,4096");
  const std::string folder = argc > 2 ? argv[2] : "/dev/shm";
  const int cores = bench_support::available_cores();
  const double target = cores >= 4 ? 1.05 : cores >= 2 ? 1.3 : 2.0;
  std::printf("cores available: %d; ratio (scan s over openssl s) at most %.2f\n", cores, target);
  std::printf("%10s %12s %12s %8s %14s\n", "size", "openssl s", "scan s", "ratio", "scan peak MiB");
  bool met = true;
  for (uint64_t mib : sizes) {
    const std::string work = folder + "/dovrin-loop-bench-" + std::to_string(::getpid());
    std::error_code ec;
    fs::create_directory(work, ec);
    const std::string image = work + "/image";
    if (mib == 0 || !bench_support::write_pattern_file(image, mib)) {
      std::fprintf(stderr, "cannot write the %llu MiB image in %s\n", static_cast<unsigned long long>(mib),
                   folder.c_str());
      fs::remove_all(work, ec);
      return 2;
    }
    double hash_best = 1e300, scan_best = 1e300;
    uint64_t peak = 0;
    bool ran = true;
    {
      bench_support::LoopDevice loop(image);
      if (loop.path().empty()) {
        std::fprintf(stderr, "cannot attach a read-only loop device (root needed)\n");
        fs::remove_all(work, ec);
        return 2;
      }
      for (int round = 0; round < kRounds && ran; ++round) {
        bench_support::warm(image);
        const auto hash = bench_support::openssl_sha256(image);
        ran = hash.has_value();
        if (hash) hash_best = std::min(hash_best, hash->seconds);

        const std::string out = work + "/round-" + std::to_string(round);
        fs::create_directory(out, ec);
        bench_support::warm(loop.path());
        const auto scan = bench_support::run_timed(
            {DOVRIN_BINARY, "scan-device", loop.path(), "--device-size", std::to_string(mib << 20), "--report",
             out + "/report.json", "--checkpoint", out + "/checkpoint.json", "--progress", out + "/progress.json",
             "--signature-candidates", out + "/signature-candidates.json", "--acknowledge-no-image",
             "--acknowledge-source-unmounted"});
        if (!scan) {
          std::fprintf(stderr, "scan-device failed\n");
          ran = false;
        } else {
          scan_best = std::min(scan_best, scan->seconds);
          peak = std::max(peak, scan->peak_resident_bytes);
        }
        fs::remove_all(out, ec);
      }
    }
    fs::remove_all(work, ec);
    if (!ran) return 2;
    const double ratio = scan_best / hash_best;
    std::printf("%7llu MiB %12.3f %12.3f %8.3f %14.1f\n", static_cast<unsigned long long>(mib), hash_best,
                scan_best, ratio, static_cast<double>(peak) / 1048576.0);
    met = met && ratio <= target && peak < kPeakLimitBytes;
  }
  std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
  return met ? 0 : 1;
}
