/*
 * Runs a rebuild and the system's tools on the same scratch recording and judges the rebuild by
 * time and memory. For each size the recording and its reference are written, the recording is
 * read once to warm the page cache, and then rebuild and tools take turns at the same target path,
 * which is unlinked after each. The best times and the largest memory growth go back to the
 * caller, which turns them into printed verdicts and an exit status.
 */
#include "support/rebuild_bench.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <vector>

#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace bench_support {

namespace {

constexpr double kRatioLimit = 0.8;
constexpr uint64_t kOverwritten = 64ull << 20;
constexpr int kRounds = 2;

struct Measured {
  // The times start huge so that the first run replaces them through std::min; `tools` keeps this
  // value for an untimed size, where no ratio is computed.
  double rebuild = 1e300, tools = 1e300;
  uint64_t growth = 0, frames = 0, found = 0, missing = 0;
  std::string failure;
};

Measured measure(const RebuildBench& bench, const std::filesystem::path& folder, uint64_t gib, bool timed) {
  Measured m;
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(gib) + "." + bench.name;
  const std::string stem = "dovrin-" + bench.name + "-bench-";
  const std::string from = (folder / (stem + tag)).string();
  const std::string reference = (folder / (stem + "reference-" + tag)).string();
  const std::string target = (folder / (stem + "out-" + tag)).string();
  m.frames = bench.write_recording(from, gib << 30);
  bench.write_reference(reference);
  if (m.frames == 0) m.failure = "could not write the recording";
  // Only the reading matters here, so the digest is dropped: without it the first rebuild would
  // pay for disk reads that the later runs are spared.
  if (m.failure.empty()) (void)run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", from});  // warm
  for (int round = 0; round < (timed ? kRounds : 1) && m.failure.empty(); ++round) {
    // Taken before the peak is reset and the rebuild starts, so that memory already held by the
    // bench is not charged to the rebuild.
    const uint64_t before = status_bytes("VmRSS");
    reset_peak_resident();
    auto start = Clock::now();
    const RebuildOutcome outcome = bench.rebuild(from, reference, target);
    const double took = seconds_since(start);
    const uint64_t peak = status_bytes("VmHWM");
    m.growth = std::max(m.growth, peak > before ? peak - before : 0);
    if (!outcome.failure.empty()) {
      m.failure = outcome.failure;
      break;
    }
    m.found = outcome.found;
    m.missing = outcome.missing;
    // One digest check is enough for a size, and it runs after `took` was taken, so it does not
    // count as rebuild time. With -r openssl prints the digest first, as 64 hex digits.
    if (round == 0) {
      auto printed = run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", target});
      if (!printed || printed->substr(0, 64) != outcome.sha256)
        m.failure = "the rebuilt file's digest is not the one reported";
    }
    ::unlink(target.c_str());
    m.rebuild = std::min(m.rebuild, took);
    if (!timed) break;
    start = Clock::now();
    auto theirs = copy_and_digest_with_tools(from, target, true);
    m.tools = std::min(m.tools, seconds_since(start));
    ::unlink(target.c_str());
    if (!theirs) m.failure = "cp or openssl failed";
  }
  ::unlink(from.c_str());
  ::unlink(reference.c_str());
  return m;
}

}  // namespace

// The stretch stays inside the recording only when `written` is at least 128 MiB, twice the
// overwritten length. The stream is left positioned after the stretch, not at the end of the file.
void overwrite_middle(std::FILE* out, uint64_t written) {
  std::vector<uint8_t> other(1 << 20);
  for (size_t i = 0; i < other.size(); ++i) other[i] = static_cast<uint8_t>(i * 131 + 7);
  std::fseek(out, static_cast<long>(written / 2), SEEK_SET);
  for (uint64_t done = 0; done < kOverwritten; done += other.size()) std::fwrite(other.data(), 1, other.size(), out);
}

int run_rebuild_bench(const RebuildBench& bench, int argc, char** argv) {
  std::vector<uint64_t> sizes;
  std::stringstream list(argc > 1 ? argv[1] : "1,4");
  for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::strtoull(item.c_str(), nullptr, 10));
  const std::filesystem::path folder = argc > 2 ? argv[2] : "/var/tmp";
  bool met = true;
  for (uint64_t gib : sizes) {
    const bool timed = gib >= 2;
    const Measured m = measure(bench, folder, gib, timed);
    if (!m.failure.empty()) {
      std::fprintf(stderr, "%llu GiB: %s\n", static_cast<unsigned long long>(gib), m.failure.c_str());
      // A failure ends the whole bench, whereas a missed target only clears `met` and lets the
      // remaining sizes run.
      return 2;
    }
    // For example, 1000 frames with a largest frame of 10 MiB allow 64 MiB + 10 MiB + 256000
    // bytes, about 74.2 MiB.
    const uint64_t limit = (64ull << 20) + bench.largest_frame_bytes + 256 * m.frames;
    const bool memory_met = m.growth <= limit;
    std::printf("%llu GiB: %llu frames laid, %llu found, %llu missing; rebuild %.3f s",
                static_cast<unsigned long long>(gib), static_cast<unsigned long long>(m.frames),
                static_cast<unsigned long long>(m.found), static_cast<unsigned long long>(m.missing), m.rebuild);
    if (timed) {
      // Higher is better: tools at 4 s against a rebuild at 5 s give 0.8, which just meets the
      // limit, so a rebuild may take up to 1.25 times as long as the tools.
      const double ratio = m.tools / m.rebuild;
      const bool time_met = ratio >= kRatioLimit;
      std::printf(", cp + sync + openssl dgst %.3f s, ratio %.3f (limit %.1f): %s", m.tools, ratio, kRatioLimit,
                  time_met ? "met" : "MISSED");
      met = met && time_met;
    }
    std::printf("\n  peak resident growth %.1f MiB (limit %.1f MiB): %s\n", static_cast<double>(m.growth) / (1 << 20),
                static_cast<double>(limit) / (1 << 20), memory_met ? "met" : "MISSED");
    met = met && memory_met;
  }
  return met ? 0 : 1;
}

}  // namespace bench_support
