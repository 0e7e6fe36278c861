// The NEV rebuild of a long recording whose index is gone: 1 MiB frames at 24000/1001, each
// followed by its chunk of 48 kHz 24-bit stereo sound padded to 512 bytes; the index zeroed,
// 64 MiB in the middle overwritten, a short whole recording of the same camera and settings
// given as the reference. Measured as "rebuild-nev" runs it (nev_rebuild::rebuild_file: partial
// file, rebuild, full flush, publishing), against the system's tools doing the work a rebuild
// cannot do less than, in the same run on the same warm bytes: `cp` of the recording and
// `openssl dgst -sha256` of the copy.
//
// Targets: (t_cp + t_sha) / t_rebuild at least 0.8 on the recordings of at least 2 GiB; the
// rebuild's peak resident growth at most 64 MiB + the largest frame + 256 bytes per frame, at
// every size. The rebuilt file's digest must be openssl's.
//
//   nev_rebuild_bench [GiB sizes, default "1,4"] [folder, default /var/tmp]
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
#include <sstream>
#include <string>
#include <vector>

#include "engine/rebuild/nev_rebuild.h"
#include "engine/tests/support/nev_builder.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRatioLimit = 0.8;
constexpr uint64_t kFrameBytes = 1 << 20;
constexpr uint64_t kOverwritten = 64ull << 20;
constexpr int kRounds = 2;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

nev_builder::Spec spec_of() {
  nev_builder::Spec spec;
  spec.frame_bytes = kFrameBytes;
  spec.frames = 2;
  return spec;
}

// Writes the damaged recording of about `bytes` bytes; the number of frames laid.
uint64_t write_recording(const std::string& path, uint64_t bytes) {
  nev_builder::Recording head = nev_builder::build(spec_of());
  nev_builder::zero_index(head);
  head.bytes.resize(head.frames[0].position);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  const std::vector<uint8_t> frame = nev_builder::frame_bytes(kFrameBytes, 1920, 1080, 1);
  std::vector<uint8_t> sound(1'600 * 6);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(i * 37 + 1);
  const std::vector<uint8_t> zeros(512, 0);
  uint64_t written = head.bytes.size(), frames = 0;
  std::fwrite(head.bytes.data(), 1, head.bytes.size(), out);
  while (written < bytes) {
    if (std::fwrite(frame.data(), 1, frame.size(), out) != frame.size() ||
        std::fwrite(sound.data(), 1, sound.size(), out) != sound.size())
      break;
    written += frame.size() + sound.size();
    const size_t pad = static_cast<size_t>((512 - written % 512) % 512);
    std::fwrite(zeros.data(), 1, pad, out);
    written += pad;
    ++frames;
  }
  // 64 MiB in the middle overwritten by something else.
  std::vector<uint8_t> other(1 << 20);
  for (size_t i = 0; i < other.size(); ++i) other[i] = static_cast<uint8_t>(i * 131 + 7);
  std::fseek(out, static_cast<long>(written / 2), SEEK_SET);
  for (uint64_t done = 0; done < kOverwritten; done += other.size()) std::fwrite(other.data(), 1, other.size(), out);
  return std::fclose(out) == 0 ? frames : 0;
}

struct Measured {
  double rebuild = 1e300, tools = 1e300;
  uint64_t growth = 0, frames = 0, found = 0, missing = 0;
  std::string failure;
};

Measured measure(const std::filesystem::path& folder, uint64_t gib, bool timed) {
  Measured m;
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(gib);
  const std::string from = (folder / ("dovrin-nev-bench-" + tag + ".nev")).string();
  const std::string reference = (folder / ("dovrin-nev-bench-reference-" + tag + ".nev")).string();
  const std::string target = (folder / ("dovrin-nev-bench-out-" + tag + ".nev")).string();
  m.frames = write_recording(from, gib << 30);
  nev_builder::write_file(nev_builder::build(spec_of()), reference);
  if (m.frames == 0) {
    m.failure = "could not write the recording";
    return m;
  }
  (void)bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", from});  // warm
  for (int round = 0; round < (timed ? kRounds : 1) && m.failure.empty(); ++round) {
    const uint64_t before = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    auto start = Clock::now();
    auto report = nev_rebuild::rebuild_file({from, 0, std::nullopt, reference, target}, 1'000'000,
                                            std::nullopt, false);
    const double took = seconds_since(start);
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    m.growth = std::max(m.growth, peak > before ? peak - before : 0);
    if (!report.ok() || !report->summary) {
      m.failure = report.ok() ? "nothing was rebuilt" : report.error().text();
      break;
    }
    m.found = report->summary->frames.found;
    m.missing = report->summary->frames.missing;
    if (round == 0) {
      auto printed = bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", target});
      if (!printed || printed->substr(0, 64) != report->summary->output.sha256)
        m.failure = "the rebuilt file's digest is not the one reported";
    }
    ::unlink(target.c_str());
    m.rebuild = std::min(m.rebuild, took);
    if (!timed) break;
    start = Clock::now();
    auto theirs = bench_support::copy_and_digest_with_tools(from, target, true);
    m.tools = std::min(m.tools, seconds_since(start));
    ::unlink(target.c_str());
    if (!theirs) m.failure = "cp or openssl failed";
  }
  ::unlink(from.c_str());
  ::unlink(reference.c_str());
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint64_t> sizes;
  std::stringstream list(argc > 1 ? argv[1] : "1,4");
  for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::strtoull(item.c_str(), nullptr, 10));
  const std::filesystem::path folder = argc > 2 ? argv[2] : "/var/tmp";
  bool met = true;
  for (uint64_t gib : sizes) {
    const bool timed = gib >= 2;
    const Measured m = measure(folder, gib, timed);
    if (!m.failure.empty()) {
      std::fprintf(stderr, "%llu GiB: %s\n", static_cast<unsigned long long>(gib), m.failure.c_str());
      return 2;
    }
    const uint64_t limit = (64ull << 20) + kFrameBytes + 256 * m.frames;
    const bool memory_met = m.growth <= limit;
    std::printf("%llu GiB: %llu frames laid, %llu found, %llu missing; rebuild %.3f s",
                static_cast<unsigned long long>(gib), static_cast<unsigned long long>(m.frames),
                static_cast<unsigned long long>(m.found), static_cast<unsigned long long>(m.missing), m.rebuild);
    if (timed) {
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
