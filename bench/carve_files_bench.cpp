// The carve pass on a warm 1 GiB image of noise holding about 2% real files (photos, pictures
// and movies at sector offsets), against reading the same bytes in 8 MiB blocks in the same run
// (what dd does). Targets:
//  - the own pass reads at least 0.7 times as fast as the plain read;
//  - the candidate pass, given the signature hits a device scan would record, takes at most 0.2
//    times as long as the own pass;
//  - the own pass's peak resident memory grows by at most the chunk size + 64 MiB + its records.
// The best time of three rounds counts.
//
//   carve_files_bench [MiB, default 1024] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/carve/carve_pass.h"
#include "engine/sources/source.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kOwnPassLimit = 0.7;
constexpr double kCandidateLimit = 0.2;
constexpr uint64_t kMemoryAllowance = 64ull << 20;
constexpr uint64_t kChunk = 8ull << 20;
constexpr int kRounds = 3;

using bench_support::seconds_since;

std::vector<uint8_t> be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }

// Real files of `size` bytes: a JPEG, a PNG, a QuickTime movie, by `kind`.
std::vector<uint8_t> real_file(int kind, uint64_t size, std::mt19937_64& random) {
  std::vector<uint8_t> body(size);
  for (auto& b : body) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> out;
  if (kind == 0) {
    // Entropy-coded data stuffs every FF with 00, so the end marker is the only FF D9.
    for (size_t i = 0; i + 1 < body.size(); ++i)
      if (body[i] == 0xFF) body[i + 1] = 0;
    append(out, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0xDA,
                 0x00, 0x02});
    append(out, body);
    out.back() = 0;
    append(out, {0xFF, 0xD9});
  } else if (kind == 1) {
    append(out, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    append(out, be32(13));
    append(out, {'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 1, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0});
    append(out, be32(static_cast<uint32_t>(body.size())));
    append(out, {'I', 'D', 'A', 'T'});
    append(out, body);
    append(out, {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  } else {
    append(out, be32(20));
    append(out, {'f', 't', 'y', 'p', 'q', 't', ' ', ' ', 0, 0, 0, 0, 'q', 't', ' ', ' '});
    append(out, be32(static_cast<uint32_t>(body.size() + 8)));
    append(out, {'m', 'd', 'a', 't'});
    append(out, body);
    append(out, be32(16));
    append(out, {'m', 'o', 'o', 'v', 0, 0, 0, 8, 'f', 'r', 'e', 'e'});
  }
  return out;
}

// Reads the whole file in 8 MiB blocks, as dd would.
double plain_read(const std::string& path, uint64_t length) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::vector<uint8_t> block(8ull << 20);
  const auto start = Clock::now();
  uint64_t sum = 0;
  for (uint64_t at = 0; at < length;) {
    const ssize_t n = ::pread(fd, block.data(), block.size(), static_cast<off_t>(at));
    if (n <= 0) break;
    sum += block[0];
    at += static_cast<uint64_t>(n);
  }
  const double t = seconds_since(start);
  ::close(fd);
  if (sum == UINT64_MAX) std::puts("");
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path folder = bench_support::scratch_folder(argc, argv, 2);
  const std::string path = (folder / "carve-files-bench.img").string();
  std::filesystem::remove(path);
  if (!bench_support::write_pattern_file(path, mib)) {
    std::perror("writing the image");
    return 2;
  }
  struct Remove {
    std::string path;
    ~Remove() { std::filesystem::remove(path); }
  } remove{path};

  // About 2% of the image in real files of 64 KiB to 1 MiB, each at a sector offset.
  const uint64_t length = mib << 20;
  std::mt19937_64 random(42);
  uint64_t placed = 0, files = 0;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::perror("opening the image"), 2;
    for (uint64_t at = 1 << 20; at + (2 << 20) < length && placed < length / 50;) {
      const auto file = real_file(static_cast<int>(files % 3), 65'536 + random() % (1 << 20), random);
      if (::pwrite(fd, file.data(), file.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(file.size()))
        return std::perror("writing a file"), 2;
      placed += file.size();
      ++files;
      at += (50 * file.size() + random() % (1 << 20)) / 512 * 512;
    }
    ::fsync(fd);
    ::close(fd);
  }

  auto source = source::FileSource::open(path);
  if (!source.ok()) return std::fprintf(stderr, "%s\n", source.error().text().c_str()), 2;
  file_carve::PassInputs in;
  in.source = &*source;

  // What the scan records: every aligned offset whose first bytes carry a signature.
  std::vector<file_carve::SignatureCandidate> candidates;
  {
    std::vector<uint8_t> block(kChunk);
    for (uint64_t at = 0; at < length; at += kChunk) {
      const uint64_t n = std::min(kChunk, length - at);
      block.resize(n);
      if (!source->read_exact_at(at, block).ok()) return 2;
      for (uint64_t o = 0; o + 64 <= n; o += 512)
        if (auto f = file_carve::detect_signature(std::span(block).subspan(o, 64))) candidates.push_back({at + o, *f});
    }
  }

  double best_read = 1e9, best_own = 1e9, best_candidates = 1e9;
  uint64_t own_files = 0, candidate_files = 0, peak_growth = 0, records_bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    best_read = std::min(best_read, plain_read(path, length));

    bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmRSS");
    file_carve::PassState own;
    file_carve::OwnPassOptions options;
    options.chunk_bytes = kChunk;
    auto start = Clock::now();
    if (!file_carve::own_pass(in, options, nullptr, own).ok()) return 2;
    best_own = std::min(best_own, seconds_since(start));
    peak_growth = std::max(peak_growth, bench_support::status_bytes("VmHWM") - before);
    own_files = own.files.size();
    records_bytes = own.files.capacity() * sizeof(file_carve::CarvedFile);
    for (const auto& f : own.files)
      for (const auto& d : f.details) records_bytes += d.capacity();

    file_carve::PassState scanned;
    start = Clock::now();
    if (!file_carve::candidate_pass(in, candidates, nullptr, scanned).ok()) return 2;
    best_candidates = std::min(best_candidates, seconds_since(start));
    candidate_files = scanned.files.size();
  }

  const double mb = static_cast<double>(length) / 1e6;
  const double own_ratio = best_read / best_own;
  const double candidate_ratio = best_candidates / best_own;
  const uint64_t memory_limit = kChunk + kMemoryAllowance + records_bytes;
  std::printf("image: %llu MiB, %llu real files (%.1f%%), %zu signature candidates\n",
              static_cast<unsigned long long>(mib), static_cast<unsigned long long>(files),
              100.0 * static_cast<double>(placed) / static_cast<double>(length), candidates.size());
  std::printf("plain read in 8 MiB blocks: %.3f s (%.0f MB/s)\n", best_read, mb / best_read);
  std::printf("own pass: %.3f s (%.0f MB/s), %llu files; throughput ratio %.2f (limit >= %.2f)\n", best_own,
              mb / best_own, static_cast<unsigned long long>(own_files), own_ratio, kOwnPassLimit);
  std::printf("candidate pass: %.3f s, %llu files; time ratio %.3f (limit <= %.2f)\n", best_candidates,
              static_cast<unsigned long long>(candidate_files), candidate_ratio, kCandidateLimit);
  std::printf("own pass peak resident growth: %.1f MiB (limit %.1f MiB)\n", peak_growth / 1048576.0,
              memory_limit / 1048576.0);
  bool ok = true;
  if (own_files != files || candidate_files != files) {
    std::printf("MISS: %llu files placed, own pass %llu, candidate pass %llu\n", static_cast<unsigned long long>(files),
                static_cast<unsigned long long>(own_files), static_cast<unsigned long long>(candidate_files));
    ok = false;
  }
  if (own_ratio < kOwnPassLimit) ok = false, std::printf("MISS: own pass throughput\n");
  if (candidate_ratio > kCandidateLimit) ok = false, std::printf("MISS: candidate pass time\n");
  if (peak_growth > memory_limit) ok = false, std::printf("MISS: peak resident memory\n");
  return ok ? 0 : 1;
}
