// The SDK preflight of a framework of 4,096 entries (the most it accepts), against walking and
// hashing the same tree with nftw and SHA-256 through one 1 MiB buffer in the same run: the
// preflight (protection of every entry, links resolved, every file hashed, the manifest
// verified and compared) must take at most 1.5 times as long. Its peak resident size must not
// grow with the files' sizes: the framework holds a 256 MiB library, and the preflight may
// raise the peak by at most 16 MiB. The tree lies in warm files; best time of several rounds.
//
//   sdk_preflight_bench [rounds, default 5] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "validator/preflight/sdk_preflight.h"
#include "common/signing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMaxRatio = 1.5;
constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kLibraryBytes = 256 * kMiB;
constexpr uint64_t kMaxPeakGrowth = 16 * kMiB;

using bench_support::seconds_since;

bool write_bytes(const fs::path& path, uint64_t size, uint32_t seed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  std::vector<uint8_t> chunk(std::min<uint64_t>(size, kMiB));
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : chunk) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  bool ok = ::fchmod(fd, 0644) == 0;
  for (uint64_t done = 0; ok && done < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
    ok = ::write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
    done += n;
  }
  return ::close(fd) == 0 && ok;
}

// library + Resources + Info.json + 16 folders of 254 files + 8 links = 4,091, and the
// Signature folder with its two files: 4,094 entries.
bool build_framework(const fs::path& framework) {
  if (::mkdir(framework.c_str(), 0755) != 0 || ::chmod(framework.c_str(), 0755) != 0) return false;
  if (!write_bytes(framework / "BlackmagicRawAPI.so", kLibraryBytes, 1)) return false;
  if (::mkdir((framework / "Resources").c_str(), 0755) != 0) return false;
  if (!write_bytes(framework / "Resources/Info.json", 64, 2)) return false;
  for (int folder = 0; folder < 16; ++folder) {
    const fs::path dir = framework / ("Part" + std::to_string(folder));
    if (::mkdir(dir.c_str(), 0755) != 0 || ::chmod(dir.c_str(), 0755) != 0) return false;
    for (int file = 0; file < 254; ++file)
      if (!write_bytes(dir / std::to_string(file), 4096 + 16 * static_cast<uint64_t>(file), folder * 1000 + file))
        return false;
  }
  for (int link = 0; link < 8; ++link)
    fs::create_symlink("Part" + std::to_string(link) + "/" + std::to_string(link), framework / ("Link" + std::to_string(link)));
  return true;
}

std::vector<uint8_t> g_buffer;
uint64_t g_hashed = 0;

int hash_entry(const char* path, const struct stat* st, int type, FTW*) {
  if (type != FTW_F || !S_ISREG(st->st_mode)) return 0;
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 1;
  common::Sha256 hash;
  for (;;) {
    const ssize_t got = ::read(fd, g_buffer.data(), g_buffer.size());
    if (got <= 0) break;
    hash.update(g_buffer.data(), static_cast<size_t>(got));
  }
  const auto digest = hash.finish();
  g_hashed += digest[0];
  ::close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path base = argc > 2 ? fs::path(argv[2]) : (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  const auto made = bench_support::make_bench_folder(base.string(), "sdk-preflight-bench");
  if (!made) return 2;
  const fs::path scratch = *made;
  const fs::path libraries = scratch / "lib";
  const fs::path framework = libraries / "BlackmagicRawAPI.framework";
  int status = 2;
  do {
    if (::mkdir(libraries.c_str(), 0755) != 0 || ::chmod(libraries.c_str(), 0755) != 0 || !build_framework(framework)) {
      std::fprintf(stderr, "could not build the framework under %s\n", scratch.c_str());
      break;
    }
    const auto key = signing::make_key_pair();
    if (!key.ok()) break;
    const auto signed_ = sdk_preflight::sign_framework(framework.string(), key->private_pem);
    if (!signed_.ok()) {
      std::fprintf(stderr, "signing: %s\n", signed_.error().text().c_str());
      break;
    }
    sdk_preflight::Policy policy;
    policy.trusted_owner = ::getuid();
    policy.walk_stop = scratch.string();
    policy.vendor_key = key->public_raw;
    policy.compiled_header_version = "5.1";
    g_buffer.resize(sdk_preflight::kHashBufferBytes);

    double best_preflight = 1e9;
    double best_walk = 1e9;
    uint64_t peak_growth = 0;
    bool passed = true;
    for (int round = 0; round <= rounds; ++round) {  // round 0 warms the cache
      auto start = Clock::now();
      if (::nftw(framework.c_str(), hash_entry, 32, FTW_PHYS) != 0) {
        std::fprintf(stderr, "nftw failed\n");
        passed = false;
        break;
      }
      const double walk = seconds_since(start);
      if (!bench_support::reset_peak_resident()) {
        std::fprintf(stderr, "the peak resident size cannot be reset here\n");
        passed = false;
        break;
      }
      const uint64_t before = bench_support::status_bytes("VmHWM");
      sdk_preflight::LoadedFramework loaded;
      start = Clock::now();
      const auto outcome = sdk_preflight::preflight(policy, libraries.string(), loaded);
      const double checked = seconds_since(start);
      const uint64_t after = bench_support::status_bytes("VmHWM");
      if (!std::holds_alternative<sdk_preflight::Checked>(outcome)) {
        std::fprintf(stderr, "the preflight refused: %s\n", std::get<sdk_preflight::Refusal>(outcome).message.c_str());
        passed = false;
        break;
      }
      if (round == 0) continue;
      best_walk = std::min(best_walk, walk);
      best_preflight = std::min(best_preflight, checked);
      peak_growth = std::max(peak_growth, after > before ? after - before : 0);
    }
    if (!passed) break;
    const double ratio = best_preflight / best_walk;
    std::printf("entries: 4,094 (library %llu MiB)\n", static_cast<unsigned long long>(kLibraryBytes / kMiB));
    std::printf("nftw + SHA-256: %.1f ms\npreflight: %.1f ms\nratio: %.3f (limit %.2f)\n", best_walk * 1e3,
                best_preflight * 1e3, ratio, kMaxRatio);
    std::printf("peak resident growth during the preflight: %.1f MiB (limit %.0f MiB)\n",
                static_cast<double>(peak_growth) / kMiB, static_cast<double>(kMaxPeakGrowth) / kMiB);
    status = ratio <= kMaxRatio && peak_growth <= kMaxPeakGrowth ? 0 : 1;
    if (status != 0) std::printf("MISSED\n");
  } while (false);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return status;
}
