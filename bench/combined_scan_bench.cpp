// The single pass of the device scan against a plain SHA-256 of the same bytes, on the same
// warm image in the same run. The whole-source hash is serial, so reading and hashing the
// image is the fastest any single pass can be; the scan must reach at least 0.85 of that
// throughput, and its resident memory must grow by less than 64 MiB beyond its hit and
// candidate lists. The image stands in for a device through the source's test seam, since the
// scan opens devices only. Best time of several rounds counts; the cache is warmed before
// every measurement because the scan drops what it read from the cache.
//
//   combined_scan_bench [size in MiB, default 1024] [folder, default /dev/shm or the temporary
//                       folder] [chunk size in bytes, default the scan's 8 MiB]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/scan/combined_scan.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "support/image_as_device.h"
#include "support/limit_check.h"
#include "support/resident.h"

namespace {

using bench_support::reset_peak_resident;
using bench_support::status_bytes;
using Clock = std::chrono::steady_clock;

uint64_t g_chunk_bytes = 0;  // 0: the scan's default

using bench_support::seconds_since;

void warm(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<char> block(8 << 20);
  while (::read(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

// Pseudo-random bytes (as compressed video looks) with both markers, a few signatures at
// sector starts and zero-filled stretches.
bool write_image(const std::string& path, uint64_t mib) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<uint8_t> block(1 << 20);
  uint32_t x = 12345;
  bool ok = true;
  for (uint64_t i = 0; i < mib && ok; ++i) {
    if (i % 64 == 63) {
      std::fill(block.begin(), block.end(), 0);
    } else {
      for (auto& b : block) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
      }
    }
    for (size_t at = 4096; at + 8 < block.size(); at += 65'536) std::memcpy(&block[at + 100], "bmdf", 4);
    std::memcpy(&block[200'000], "braw", 4);
    std::memcpy(&block[512 * 40], "\xff\xd8\xff\xe0", 4);
    ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  }
  ::close(fd);
  return ok;
}

struct ScanRun {
  double seconds = 1e300;
  uint64_t peak_growth_bytes = 0;
  uint64_t list_bytes = 0;
  std::string sha256;
  analysis::MultiPatternStreamAnalysis timings;  // of the best round
};

bool scan_round(const source::FileSource& source, const std::string& folder, bool candidates,
                ScanRun& run) {
  combined_scan::CombinedScanOptions options;
  options.checkpoint_path = folder + "/bench-checkpoint-" + std::to_string(::getpid()) + ".json";
  options.collect_signature_candidates = candidates;
  if (g_chunk_bytes != 0) options.chunk_size_bytes = g_chunk_bytes;
  std::filesystem::remove(options.checkpoint_path);
  DeviceProgressWriter progress;
  progress.progress_path = folder + "/bench-progress-" + std::to_string(::getpid()) + ".json";
  const uint64_t before = bench_support::status_bytes("VmRSS");
  const bool peak_reset = bench_support::reset_peak_resident();
  const auto start = Clock::now();
  auto result = combined_scan::combined_scan_with_progress(source, options, std::nullopt, progress);
  const double seconds = seconds_since(start);
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  std::filesystem::remove(options.checkpoint_path);
  std::filesystem::remove(*progress.progress_path);
  if (!result.ok()) {
    std::fprintf(stderr, "scan failed: %s\n", result.error().text().c_str());
    return false;
  }
  if (seconds < run.seconds) run.timings = *result;
  run.seconds = std::min(run.seconds, seconds);
  if (peak_reset && peak > before) run.peak_growth_bytes = std::max(run.peak_growth_bytes, peak - before);
  run.list_bytes = 0;
  for (const auto& hits : result->pattern_hits) run.list_bytes += hits.hits.capacity() * sizeof(uint64_t);
  run.list_bytes += result->signature_candidates.capacity() * sizeof(combined_scan::SignatureCandidate);
  run.sha256 = result->sha256;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  std::string folder = argc > 2 ? argv[2]
                       : std::filesystem::is_directory("/dev/shm")
                           ? "/dev/shm"
                           : std::filesystem::temp_directory_path().string();
  if (argc > 3) g_chunk_bytes = std::strtoull(argv[3], nullptr, 10);
  const std::string path = folder + "/dovrin-scan-bench-" + std::to_string(::getpid());
  if (mib == 0 || !write_image(path, mib)) {
    std::perror("creating the bench image");
    ::unlink(path.c_str());
    return 2;
  }
  auto opened = source::FileSource::open_device(path, mib << 20, 512, std::make_shared<bench_support::ImageAsDevice>());
  if (!opened.ok()) {
    std::fprintf(stderr, "%s\n", opened.error().text().c_str());
    ::unlink(path.c_str());
    return 2;
  }
  const source::FileSource& source = *opened;

  constexpr int kRounds = 5;
  double hash_seconds = 1e300;
  std::string hash_digest;
  ScanRun plain, with_candidates;
  bool ok = true;
  for (int i = 0; i < kRounds && ok; ++i) {
    warm(path);
    auto start = Clock::now();
    auto digest = analysis::sha256(source);
    hash_seconds = std::min(hash_seconds, seconds_since(start));
    if (!digest.ok()) ok = false; else hash_digest = *digest;
    warm(path);
    ok = ok && scan_round(source, folder, false, plain);
  }
  for (int i = 0; i < 2 && ok; ++i) {
    warm(path);
    ok = scan_round(source, folder, true, with_candidates);
  }
  ::unlink(path.c_str());
  if (!ok) return 2;

  const double mb = static_cast<double>(mib) * 1.048576;
  const double hash_rate = mb / hash_seconds;
  const double scan_rate = mb / plain.seconds;
  const double ratio = scan_rate / hash_rate;
  const double growth_mib = static_cast<double>(plain.peak_growth_bytes) / 1048576.0;
  const double lists_mib = static_cast<double>(plain.list_bytes) / 1048576.0;
  std::printf("image: %llu MiB in %s, warm, best of %d\n", static_cast<unsigned long long>(mib),
              folder.c_str(), kRounds);
  std::printf("one-shot SHA-256 (read and hash)  %8.3f s  %8.1f MB/s\n", hash_seconds, hash_rate);
  std::printf("single-pass scan                  %8.3f s  %8.1f MB/s\n", plain.seconds, scan_rate);
  std::printf("ratio scan / SHA-256              %8.3f  (target at least 0.85)\n", ratio);
  std::printf("scan peak resident growth         %8.1f MiB, of which hit lists %.1f MiB (target under 64 MiB beyond the lists)\n",
              growth_mib, lists_mib);
  std::printf("with signature candidates         %8.3f s  %8.1f MB/s  ratio %.3f\n",
              with_candidates.seconds, mb / with_candidates.seconds,
              (mb / with_candidates.seconds) / hash_rate);
  const auto& t = plain.timings;
  std::printf("scan parts: read %.3f s, source hash %.3f s, block hash %.3f s, byte counting %.3f s, "
              "markers %.3f s, signatures %.3f s, checkpoints %.3f s (%llu saves)\n",
              t.read_seconds, t.source_hash_seconds, t.block_hash_seconds, t.entropy_seconds,
              t.marker_search_seconds, t.signature_seconds, t.checkpoint_seconds,
              static_cast<unsigned long long>(t.checkpoint_saves));
  const auto& c = with_candidates.timings;
  std::printf("with candidates: markers %.3f s, signatures %.3f s\n", c.marker_search_seconds,
              c.signature_seconds);
  if (plain.sha256 != hash_digest || with_candidates.sha256 != hash_digest) {
    std::printf("digests differ\n");
    return 2;
  }
  const bool met = ratio >= 0.85 && growth_mib - lists_mib < 64.0;
  std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
  return met ? 0 : 1;
}
