// `dovrin rebuild-r3d` on generated RED recordings whose first chunk is lost (a whole recording
// of the same camera lends one) and whose middle 64 MiB another file overwrote, against the
// system's tools on the same warm bytes in the same run: `cp` of the recording, `sync` of the
// copy (the rebuild flushes its output fully) and `openssl dgst -sha256` of it. The rebuild
// reads every frame twice (once to judge it, once to copy it) and hashes what it writes, so
// the target is (t_cp + t_sha) / t_rebuild >= 0.8. The engine's peak resident size must stay
// within 64 MiB + the largest frame + 256 bytes per frame.
//
// Recordings: RED2 of 1 GiB and 4 GiB (frames of about 2 MiB), RED1 of 1 GiB (frames of about
// 1 MiB with a chunk of sound after each). Each figure is the best of two runs, the engine and
// the tools taken in turn.
//
//   r3d_rebuild_bench [scratch folder, default /var/tmp]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/limit_check.h"
#include "support/r3d_builder.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace r3d = test_support::r3d;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr double kRateLimit = 0.8;
constexpr uint64_t kMemoryBase = 64ull << 20;
constexpr uint64_t kMemoryPerFrame = 256;
constexpr uint64_t kDamageBytes = 64ull << 20;
constexpr int kRuns = 2;

struct Generated {
  std::string path, reference;
  uint64_t frames = 0;
  uint64_t largest_frame = 0;
};

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

bool write_all(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// An end chunk for the generated RED2 recording (the rebuild never reads its content).
Bytes red2_end(const Bytes& first) {
  Bytes b(first.begin(), first.begin() + 64);
  b.resize(68 + 40, 0);
  put32(b, 0, static_cast<uint32_t>(b.size()));
  std::copy_n("REOB", 4, b.begin() + 4);
  return b;
}

// Lays the recording out as a camera does, from a pool of frames whose numbers are patched,
// then loses its first chunk and overwrites its middle with random bytes.
Generated generate(const std::string& folder, bool red2, uint64_t size_bytes) {
  Generated g;
  g.path = folder + (red2 ? "/r3d_bench_red2.R3D" : "/r3d_bench_red1.R3D");
  g.reference = folder + (red2 ? "/r3d_bench_red2_ref.R3D" : "/r3d_bench_red1_ref.R3D");
  const r3d::Red2Header h2;
  const r3d::Red1Header h1;
  std::vector<Bytes> pool;
  for (uint32_t k = 0; k < 8; ++k) {
    if (red2)
      pool.push_back(r3d::rdi(h2, {.data_bytes = 250'000 + 3'000 * k, .seed = k + 1}));
    else
      pool.push_back(r3d::redv({.data_bytes = 1'000'000 + 9'000 * k, .seed = k + 1}));
    g.largest_frame = std::max<uint64_t>(g.largest_frame, pool.back().size());
  }
  const Bytes sound = r3d::reda(24'000, 5);
  const Bytes first = red2 ? r3d::red2_first_chunk(h2) : r3d::red1_first_chunk(h1);
  std::vector<Bytes> ref_chunks = {red2 ? r3d::rdi(h2, {.number = 1}) : r3d::redv({.number = 1})};
  const Bytes ref = red2 ? r3d::red2_recording(first, ref_chunks).bytes : r3d::red1_recording(first, ref_chunks).bytes;

  std::filesystem::remove(g.path);
  std::filesystem::remove(g.reference);
  const int rfd = ::open(g.reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (rfd < 0 || !write_all(rfd, ref.data(), ref.size())) std::exit(2);
  ::close(rfd);

  const int fd = ::open(g.path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) std::exit(2);
  Bytes out;
  out.reserve(8u << 20);
  uint64_t written = 0;
  auto flush = [&] {
    if (!write_all(fd, out.data(), out.size())) std::exit(2);
    written += out.size();
    out.clear();
  };
  auto pad_to = [&](uint64_t alignment) {
    const uint64_t at = written + out.size();
    uint64_t gap = (alignment - at % alignment) % alignment;
    if (!red2 && gap > 0 && gap < 8) gap += alignment;
    if (gap == 0) return;
    const size_t start = out.size();
    out.resize(start + gap, 0);
    if (!red2) {
      put32(out, start, static_cast<uint32_t>(gap));
      std::copy_n("RPAD", 4, out.begin() + static_cast<ptrdiff_t>(start) + 4);
    }
  };
  out = first;
  // Room for the closing chunks behind the last frame.
  const uint64_t limit = size_bytes - (4u << 20);
  for (uint32_t n = 0; written + out.size() + g.largest_frame + sound.size() + 2048 < limit; ++n) {
    pad_to(red2 ? 4096 : 512);
    Bytes frame = pool[n % pool.size()];
    put32(frame, red2 ? 76 : 12, 1000 + n);
    out.insert(out.end(), frame.begin(), frame.end());
    ++g.frames;
    if (!red2) {
      pad_to(512);
      out.insert(out.end(), sound.begin(), sound.end());
    }
    if (out.size() > (4u << 20)) flush();
  }
  pad_to(red2 ? 4096 : 512);
  const Bytes end = red2 ? red2_end(first) : Bytes{};
  out.insert(out.end(), end.begin(), end.end());
  // Up to the size asked for, zeros after the recording's end.
  flush();
  if (::ftruncate(fd, static_cast<off_t>(size_bytes)) != 0) std::exit(2);

  // The damage: the first chunk gone, the middle overwritten.
  std::vector<uint8_t> zeros(4096, 0);
  if (::pwrite(fd, zeros.data(), zeros.size(), 0) != 4096) std::exit(2);
  std::mt19937_64 random(42);
  std::vector<uint64_t> noise(1u << 17);
  for (uint64_t done = 0; done < kDamageBytes; done += noise.size() * 8) {
    for (auto& v : noise) v = random();
    if (::pwrite(fd, noise.data(), noise.size() * 8, static_cast<off_t>(size_bytes / 2 + done)) !=
        static_cast<ssize_t>(noise.size() * 8))
      std::exit(2);
  }
  ::close(fd);
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/var/tmp";
  struct Case {
    const char* name;
    bool red2;
    uint64_t size;
  };
  const Case cases[] = {{"RED2 1 GiB", true, 1ull << 30}, {"RED2 4 GiB", true, 4ull << 30}, {"RED1 1 GiB", false, 1ull << 30}};
  bool passed = true;
  for (const Case& c : cases) {
    const Generated g = generate(folder, c.red2, c.size);
    const std::string out = folder + "/r3d_bench_out.R3D", report = folder + "/r3d_bench_out.json",
                      copy = folder + "/r3d_bench_copy.R3D";
    // Warm the page cache with the bytes both sides read.
    if (!bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", g.path})) return 2;
    double t_rebuild = 1e300, t_tools = 1e300;
    uint64_t peak = 0;
    std::string printed;
    for (int run = 0; run < kRuns; ++run) {
      std::filesystem::remove(out);
      std::filesystem::remove(report);
      const auto rebuilt = bench_support::run_timed({DOVRIN_BINARY, "rebuild-r3d", g.path, "--reference", g.reference,
                                                     "--output", out, "--report", report, "--format", "json"});
      if (!rebuilt) {
        std::fprintf(stderr, "%s: the rebuild failed\n", c.name);
        return 2;
      }
      t_rebuild = std::min(t_rebuild, rebuilt->seconds);
      peak = std::max(peak, rebuilt->peak_resident_bytes);
      std::filesystem::remove(copy);
      const auto start = Clock::now();
      if (!bench_support::copy_and_digest_with_tools(g.path, copy, true)) return 2;
      t_tools = std::min(t_tools, bench_support::seconds_since(start));
    }
    std::string text;
    {
      FILE* f = std::fopen(report.c_str(), "rb");
      char buf[65536];
      size_t n = 0;
      while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      if (f) std::fclose(f);
    }
    const auto doc = json::parse(text);
    const auto* frames = doc.ok() ? doc->find("frames") : nullptr;
    const uint64_t kept = frames ? frames->find("kept")->as_u64().value_or(0) : 0;
    const uint64_t out_bytes = std::filesystem::file_size(out);
    const double ratio = t_tools / t_rebuild;
    const uint64_t memory_limit = kMemoryBase + g.largest_frame + kMemoryPerFrame * g.frames;
    // Frames wholly inside the overwritten stretch are gone, one on each side may be cut.
    const uint64_t lost_at_most = kDamageBytes / (g.largest_frame / 2) + 2;
    const bool ok = ratio >= kRateLimit && peak <= memory_limit && kept + lost_at_most >= g.frames && kept < g.frames;
    std::printf("%s: %llu frames, %llu kept, output %.1f MiB; rebuild %.2f s, cp+sync+sha256 %.2f s, ratio %.2f (limit %.2f); "
                "peak resident %.1f MiB (limit %.1f MiB) %s\n",
                c.name, static_cast<unsigned long long>(g.frames), static_cast<unsigned long long>(kept),
                out_bytes / 1048576.0, t_rebuild, t_tools, ratio, kRateLimit, peak / 1048576.0,
                memory_limit / 1048576.0, ok ? "ok" : "MISSED");
    passed = passed && ok;
    for (const std::string& p : {g.path, g.reference, out, report, copy}) std::filesystem::remove(p);
  }
  return passed ? 0 : 1;
}
