// The search for sound between frames at the size users meet: an hour of stretches, each one
// second of 24-bit stereo sound at 48 kHz laid with zero padding as a camera lays it, in a
// pack of about 1 GiB, with its manifest.
//
//   - the manifest read and `braw_sound::find_buffers` over the pack: at most 1.5 x the wall
//     time of "openssl dgst -sha256" of the same pack, best of 3 taken in turn on the warm file;
//   - the memory both add to the process at their peak: at most twice the manifest's size plus
//     8 MiB, both for that hour and for a damaged template whose stated rate makes one second
//     as long as a 1 GiB stretch (the search must read it window by window).
//
// Prints the figures and exits with status 1 on a miss (2 when the bench could not run).
//
//   sound_search_bench [stretches, default 3680] [folder, default /var/tmp]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sources/source.h"
#include "engine/synthesis/braw_sound.h"
#include "engine/synthesis/synthesize_sound.h"
#include "engine/tests/support/sound_recording.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTimeRatioLimit = 1.5;
constexpr uint64_t kMemoryBaseBytes = 8ull << 20;
constexpr int kRounds = 3;
constexpr uint64_t kHead = 1024;
constexpr uint64_t kTail = 2816;  // 1,024 + 288,000 + 2,816 = 71 x 4 KiB

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Search {
  double seconds = 0;
  uint64_t added_peak_bytes = 0;
  uint64_t buffers = 0;
};

// Reads the manifest and searches the pack, measuring the time and the peak memory it adds.
bool search(const std::string& pack_path, const std::string& manifest_path, uint32_t rate, Search& out) {
  bench_support::reset_peak_resident();
  const uint64_t before = bench_support::status_bytes("VmRSS");
  const double start = now();
  auto pack = source::FileSource::open(pack_path);
  if (!pack.ok()) return false;
  auto manifest = synthesize::load_found_sound_manifest(manifest_path);
  if (!manifest.ok()) {
    std::fprintf(stderr, "%s\n", manifest.error().text().c_str());
    return false;
  }
  auto found = braw_sound::find_buffers(*pack, manifest->gaps, rate, 6);
  if (!found.ok()) {
    std::fprintf(stderr, "%s\n", found.error().text().c_str());
    return false;
  }
  out.seconds = now() - start;
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  out.added_peak_bytes = peak > before ? peak - before : 0;
  out.buffers = found->counts.buffers;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t stretches = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3680;
  const std::string base = argc > 2 ? argv[2] : "/var/tmp";
  const std::string work = base + "/dovrin-sound-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (stretches == 0 || !fs::create_directory(work, ec)) return 2;
  const auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    fs::remove_all(work, ec);
    return 2;
  };

  // The pack: every stretch is the same second of a 440 Hz tone between zero padding.
  const std::string pack = work + "/sound.pack";
  const std::string manifest = work + "/sound.json";
  const std::string long_manifest = work + "/long.json";
  {
    std::vector<uint8_t> stretch(kHead, 0);
    const auto second = braw_builder::tone_second(0);
    stretch.insert(stretch.end(), second.begin(), second.end());
    stretch.resize(stretch.size() + kTail, 0);
    std::FILE* p = std::fopen(pack.c_str(), "wx");
    std::FILE* m = std::fopen(manifest.c_str(), "wx");
    if (!p || !m) return fail("cannot create the pack");
    std::fputs("{\"gaps\": [\n", m);
    for (uint64_t k = 0; k < stretches; ++k) {
      if (std::fwrite(stretch.data(), 1, stretch.size(), p) != stretch.size()) return fail("cannot write the pack");
      std::fprintf(m, "%s  {\"after_frame\": %llu, \"source_offset\": %llu, \"length_bytes\": %zu, \"output_offset\": %llu}",
                   k == 0 ? "" : ",\n", static_cast<unsigned long long>(24 * k + 23),
                   static_cast<unsigned long long>(k * 10'000'000), stretch.size(),
                   static_cast<unsigned long long>(k * stretch.size()));
    }
    std::fputs("\n]}\n", m);
    const bool written = std::fclose(p) == 0;
    if (std::fclose(m) != 0 || !written) return fail("cannot write the pack");
  }
  const uint64_t pack_bytes = fs::file_size(pack);
  const uint64_t manifest_bytes = fs::file_size(manifest);
  // One stretch of the whole pack, and a rate that makes it one second of six-byte moments.
  const uint32_t long_rate = static_cast<uint32_t>(pack_bytes / 6);
  {
    std::FILE* m = std::fopen(long_manifest.c_str(), "wx");
    if (!m) return fail("cannot create the long manifest");
    std::fprintf(m, "{\"gaps\": [{\"after_frame\": 0, \"length_bytes\": %llu, \"output_offset\": 0}]}\n",
                 static_cast<unsigned long long>(uint64_t{long_rate} * 6));
    if (std::fclose(m) != 0) return fail("cannot write the long manifest");
  }

  // Warm the file, then take the programs in turn.
  const std::vector<std::string> openssl = {"openssl", "dgst", "-sha256", pack};
  if (!bench_support::run_timed(openssl)) return fail("openssl does not run");
  double best_openssl = 1e30;
  Search best;
  best.seconds = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    auto o = bench_support::run_timed(openssl);
    if (!o) return fail("openssl does not run");
    best_openssl = std::min(best_openssl, o->seconds);
    Search s;
    if (!search(pack, manifest, 48'000, s)) return fail("the search failed");
    if (s.buffers != stretches) return fail("the search missed buffers");
    if (s.seconds < best.seconds) best.seconds = s.seconds;
    best.added_peak_bytes = std::max(best.added_peak_bytes, s.added_peak_bytes);
  }
  Search long_second;
  if (!search(pack, long_manifest, long_rate, long_second)) return fail("the long search failed");

  const double ratio = best.seconds / best_openssl;
  const uint64_t memory_limit = 2 * manifest_bytes + kMemoryBaseBytes;
  const uint64_t long_limit = 2 * fs::file_size(long_manifest) + kMemoryBaseBytes;
  std::printf("sound pack: %llu stretches, %llu bytes; manifest %llu bytes\n",
              static_cast<unsigned long long>(stretches), static_cast<unsigned long long>(pack_bytes),
              static_cast<unsigned long long>(manifest_bytes));
  std::printf("find_buffers: %.3f s, openssl dgst -sha256: %.3f s, ratio %.2f (limit %.2f)\n", best.seconds,
              best_openssl, ratio, kTimeRatioLimit);
  std::printf("memory added at the peak: %.2f MiB (limit %.2f MiB)\n", best.added_peak_bytes / 1048576.0,
              memory_limit / 1048576.0);
  std::printf("one second of %u moments (%llu bytes): %.3f s, memory added %.2f MiB (limit %.2f MiB)\n", long_rate,
              static_cast<unsigned long long>(uint64_t{long_rate} * 6), long_second.seconds,
              long_second.added_peak_bytes / 1048576.0, long_limit / 1048576.0);
  fs::remove_all(work, ec);
  const bool ok = ratio <= kTimeRatioLimit && best.added_peak_bytes <= memory_limit &&
                  long_second.added_peak_bytes <= long_limit && long_second.buffers == 1;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
