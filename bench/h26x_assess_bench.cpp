// h26x::assess_sample over every sample of a real high-bitrate H.264 and H.265 stream, and
// mpeg2::assess_sample over a real MPEG-2 stream, each 512 MiB held in memory, against
// `openssl dgst -sha256` of the same bytes in the same run. The rebuilds hash every byte
// anyway, so judging must stay well below hashing: each rate must be at least twice openssl's.
// No allocation may happen while samples are judged (slice and SEI headers are unescaped into
// buffers on the stack).
//
// ffmpeg (libx264, libx265, mpeg2video) encodes 1080p noise at a high bit rate into the scratch
// folder; the pictures are cut into samples (length-prefixed access units, one MPEG-2 picture
// each) and repeated in order up to the size asked for.
//
//   h26x_assess_bench [size in MiB, default 512] [scratch folder, default /dev/shm]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/mpeg2/mpeg2.h"
#include "support/external_tool.h"
#include "support/h26x_builder.h"
#include "support/limit_check.h"
#include "support/mpeg2_builder.h"
#include "support/read_file.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::seconds_since;

// Samples laid end to end in one buffer.
struct Samples {
  std::vector<uint8_t> bytes;
  std::vector<std::pair<size_t, size_t>> spans;  // offset, length
};

// The samples repeated in order until `target` bytes are reached.
Samples tiled(const std::vector<std::vector<uint8_t>>& in_order, uint64_t target) {
  Samples out;
  out.bytes.reserve(target);
  while (out.bytes.size() < target) {
    for (const auto& p : in_order) {
      if (out.bytes.size() >= target) break;
      out.spans.emplace_back(out.bytes.size(), p.size());
      out.bytes.insert(out.bytes.end(), p.begin(), p.end());
    }
  }
  return out;
}

// Encodes 1080p noise with `codec_args` into `path`.
bool encode(const std::string& path, int frames, const std::vector<std::string>& codec_args) {
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-nostdin", "-f", "lavfi",
                                   "-i", "testsrc2=size=1920x1080:rate=25", "-vf", "noise=alls=16:allf=t",
                                   "-frames:v", std::to_string(frames)};
  argv.insert(argv.end(), codec_args.begin(), codec_args.end());
  argv.push_back(path);
  return run_tool(argv).has_value();
}

// The best wall time of `rounds` runs of `openssl dgst -sha256` on the file.
double openssl_seconds(const std::string& path, int rounds) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    if (!run_tool({"openssl", "dgst", "-sha256", path})) return -1;
    best = std::min(best, seconds_since(start));
  }
  return best;
}

struct Measure {
  double seconds = 1e300;
  uint64_t rejected = 0;
  uint64_t allocations = 0;
};

template <typename Judge>
Measure time_judging(const Samples& samples, int rounds, Judge judge) {
  Measure m;
  for (int r = 0; r < rounds; ++r) {
    uint64_t rejected = 0;
    const uint64_t before = g_allocations.load();
    const auto start = Clock::now();
    for (const auto& [offset, length] : samples.spans) {
      rejected += judge(std::span<const uint8_t>(samples.bytes.data() + offset, length)) ? 1 : 0;
    }
    m.seconds = std::min(m.seconds, seconds_since(start));
    m.allocations = std::max(m.allocations, g_allocations.load() - before);
    m.rejected = rejected;
  }
  return m;
}

// Runs one comparison; false when it missed its target or could not be made.
template <typename Judge>
bool compare(const char* what, const Samples& samples, const std::string& scratch, Judge judge) {
  const std::string path = scratch + "/dovrin-h26x-bench-" + std::to_string(::getpid()) + ".bin";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.bytes.data()), static_cast<std::streamsize>(samples.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", what, path.c_str());
      std::filesystem::remove(path);
      return false;
    }
  }
  constexpr int kRounds = 3;
  openssl_seconds(path, 1);  // warm
  const double hash = openssl_seconds(path, kRounds);
  std::filesystem::remove(path);
  const Measure ours = time_judging(samples, kRounds, judge);
  if (hash <= 0) {
    std::fprintf(stderr, "%s: openssl dgst failed\n", what);
    return false;
  }
  const double mb = static_cast<double>(samples.bytes.size()) / 1e6;
  const double ours_rate = mb / ours.seconds;
  const double hash_rate = mb / hash;
  const double ratio = ours_rate / hash_rate;
  std::printf("%-6s %7.1f MB in %zu samples: assess %8.1f MB/s, openssl sha256 %7.1f MB/s, ratio %5.2f (at least 2), "
              "rejected %llu, allocations %llu\n",
              what, mb, samples.spans.size(), ours_rate, hash_rate, ratio,
              static_cast<unsigned long long>(ours.rejected), static_cast<unsigned long long>(ours.allocations));
  return ratio >= 2.0 && ours.rejected == 0 && ours.allocations == 0;
}

h26x::Configuration configuration_of(h26x::Codec codec, const std::vector<test_support::Unit>& units) {
  h26x::Configuration config;
  config.codec = codec;
  config.unit_length_size = 4;
  for (const auto& u : units) {
    if (codec == h26x::Codec::h264) {
      if (auto s = h26x::read_sequence_set(u)) config.sequence_sets.push_back(*s);
      if (auto p = h26x::read_picture_set(u)) config.picture_sets.push_back(*p);
    } else {
      if (auto s = h26x::read_hevc_sequence_set(u)) config.hevc_sequence_sets.push_back(*s);
      if (auto p = h26x::read_hevc_picture_set(u)) config.hevc_picture_sets.push_back(*p);
    }
  }
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 512;
  const std::string scratch = argc > 2 ? argv[2] : (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  const uint64_t target = mib << 20;
  if (!tool_available("ffmpeg") || !tool_available("openssl")) {
    std::fprintf(stderr, "needs ffmpeg and openssl\n");
    return 2;
  }
  bool ok = true;

  struct H26x {
    const char* name;
    h26x::Codec codec;
    int frames;
    std::vector<std::string> args;
  };
  const H26x streams[] = {
      {"H.264", h26x::Codec::h264, 60,
       {"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "18", "-threads", "3", "-f", "h264"}},
      {"H.265", h26x::Codec::h265, 24,
       {"-pix_fmt", "yuv420p", "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
        "log-level=error:qp=14:pools=3", "-f", "hevc"}},
  };
  for (const H26x& s : streams) {
    const std::string path = scratch + "/dovrin-h26x-bench-" + std::to_string(::getpid()) + ".es";
    const bool made = encode(path, s.frames, s.args);
    const auto stream = bench_support::read_file<std::vector<uint8_t>>(path).value_or(std::vector<uint8_t>());
    std::filesystem::remove(path);
    if (!made || stream.empty()) {
      std::fprintf(stderr, "%s: ffmpeg could not make the stream\n", s.name);
      return 2;
    }
    const auto units = test_support::annexb_units(stream);
    const h26x::Configuration config = configuration_of(s.codec, units);
    std::vector<std::vector<uint8_t>> prefixed;
    for (const auto& au : test_support::access_units(s.codec, units)) prefixed.push_back(test_support::length_prefixed(au));
    const Samples samples = tiled(prefixed, target);
    ok = compare(s.name, samples, scratch, [&](std::span<const uint8_t> sample) {
           return h26x::assess_sample(sample, config, false).rejected;
         }) && ok;
  }

  {
    const std::string path = scratch + "/dovrin-h26x-bench-" + std::to_string(::getpid()) + ".m2v";
    const bool made = encode(path, 60, {"-c:v", "mpeg2video", "-q:v", "2", "-g", "12", "-bf", "2", "-threads", "3",
                                        "-f", "mpeg2video"});
    const auto stream = bench_support::read_file<std::vector<uint8_t>>(path).value_or(std::vector<uint8_t>());
    std::filesystem::remove(path);
    if (!made || stream.empty()) {
      std::fprintf(stderr, "MPEG-2: ffmpeg could not make the stream\n");
      return 2;
    }
    const auto pictures = test_support::mpeg2_samples(stream);
    const auto first = mpeg2::assess_sample(pictures.front(), std::nullopt);
    const std::optional<mpeg2::SequenceInfo> known = first.sequence;
    const Samples samples = tiled(pictures, target);
    ok = compare("MPEG-2", samples, scratch, [&](std::span<const uint8_t> sample) {
           return mpeg2::assess_sample(sample, known).rejected != 0;
         }) && ok;
  }
  std::printf("%s\n", ok ? "every rate is at least twice openssl's" : "a target was MISSED");
  return ok ? 0 : 1;
}
