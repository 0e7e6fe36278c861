// The rebuilt recording writer laying out 1,024 frames of 1 MiB, each followed by its chunk of
// 48 kHz stereo sound, copied from a warm file into a new recording, against the system's tools
// doing the same work one after the other in the same run: `cp` of the source and
// `openssl dgst -sha256` of the copy. The writer reads, writes and hashes in one pass and must
// take at most 1.2 times as long as the two tools together; its resident memory may grow by at
// most 32 MiB beyond the index it builds. The best time of several rounds counts; the writer's
// digest must be that of the file it wrote.
//
//   rebuilt_writer_bench [frames, default 1024] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/quicktime/prores_rebuild.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "platform/unique_fd.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace pr = prores_rebuild;
using bench_support::run_program;
using Clock = std::chrono::steady_clock;

constexpr double kTimeLimit = 1.2;
constexpr uint64_t kMemoryLimit = 32ull << 20;
constexpr int kRounds = 3;
constexpr uint64_t kFrameBytes = 1 << 20;
constexpr uint64_t kSoundBytes = 1920 * 4;  // 1/25 s of 48 kHz 16-bit stereo

using bench_support::seconds_since;

struct Plan {
  std::vector<pr::PlannedSample> samples;
  pr::SoundTrack sound{{}, 48000, 2, 16};
  pr::WrittenVideo video;
};

// Frame k and its sound lie one after the other in the source, as a camera wrote them.
Plan plan_of(uint64_t frames) {
  Plan p;
  for (uint64_t k = 0; k < frames; ++k) {
    const uint64_t at = k * (kFrameBytes + kSoundBytes);
    p.samples.push_back({std::nullopt, {pr::Piece::source(at, kFrameBytes)}, kFrameBytes});
    p.sound.chunks.push_back({pr::Piece::source(at + kFrameBytes, kSoundBytes)});
  }
  p.video.sample_entry = std::vector<uint8_t>(86, 0);
  p.video.sample_entry[3] = 86;
  std::copy_n("apch", 4, p.video.sample_entry.begin() + 4);
  p.video.timescale = 2500;
  p.video.frame_duration = 100;
  p.video.timecode = pr::Timecode{90000, 25, false};
  return p;
}

struct Outcome {
  pr::Written written;
  uint64_t peak_growth = 0;
};

common::Result<Outcome> write_with_writer(const source::FileSource& source, const Plan& plan,
                                          const std::string& target) {
  platform::UniqueFd fd = TRY(platform::linux_file_system().create_exclusive(target));
  output::FileSink sink(fd.get(), pr::kBufferBytes);
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  uint64_t calls = 0;
  Outcome out;
  out.written = TRY(pr::write_recording_with_sound(source, plan.samples, plan.video, std::vector{plan.sound},
                                                   std::nullopt, sink, [&](uint64_t, uint64_t) { ++calls; }));
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  out.peak_growth = peak > before ? peak - before : 0;
  if (fd.close() != 0) return common::Error::from_errno(errno);
  if (calls != plan.samples.size() + 1) return common::Error("progress was not reported after every frame");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path folder = bench_support::scratch_folder(argc, argv, 2);
  const std::string tag = std::to_string(::getpid());
  const std::string from = (folder / ("dovrin-rebuilt-bench-source-" + tag)).string();
  const std::string target = (folder / ("dovrin-rebuilt-bench-out-" + tag)).string();

  const uint64_t media = frames * (kFrameBytes + kSoundBytes);
  const uint64_t mib = (media + kFrameBytes - 1) / kFrameBytes;
  auto source = bench_support::pattern_source(from, mib);
  if (!source) return 2;
  (void)analysis::sha256(*source);  // warms the page cache
  const Plan plan = plan_of(frames);

  double ours = 1e300, tools = 1e300;
  uint64_t growth = 0, size = 0;
  std::string failure;
  for (int round = 0; round < kRounds && failure.empty(); ++round) {
    auto start = Clock::now();
    auto written = write_with_writer(*source, plan, target);
    const double ours_now = seconds_since(start);
    if (!written.ok()) {
      failure = "writer: " + written.error().text();
    } else {
      auto printed = run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", target});
      if (!printed || printed->substr(0, 64) != written->written.sha256) failure = "the writer's digest is not its file's";
      growth = std::max(growth, written->peak_growth);
      size = written->written.size;
    }
    ::unlink(target.c_str());
    ours = std::min(ours, ours_now);

    start = Clock::now();
    auto theirs = bench_support::copy_and_digest_with_tools(from, target, false);
    const double tools_now = seconds_since(start);
    ::unlink(target.c_str());
    if (!theirs) failure = "cp or openssl failed";
    tools = std::min(tools, tools_now);
  }
  ::unlink(from.c_str());
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 2;
  }

  // The index: what the recording holds beyond its media and the 36 bytes in front of it.
  const uint64_t index = size - media - pr::kMediaStart - 4;
  const double mb = static_cast<double>(media) / 1e6;
  const double ratio = ours / tools;
  const bool time_met = ratio <= kTimeLimit;
  const bool memory_met = growth <= kMemoryLimit + index;
  std::printf("%llu frames of 1 MiB with 48 kHz stereo sound, warm, in %s, best of %d\n",
              static_cast<unsigned long long>(frames), folder.c_str(), kRounds);
  std::printf("write_recording_with_sound  %8.3f s  %8.1f MB/s\n", ours, mb / ours);
  std::printf("cp + openssl dgst           %8.3f s  %8.1f MB/s\n", tools, mb / tools);
  std::printf("ratio %.3f (limit %.1f): %s\n", ratio, kTimeLimit, time_met ? "met" : "MISSED");
  std::printf("peak resident growth %.1f MiB, index %.1f KiB (limit 32 MiB beyond the index): %s\n",
              static_cast<double>(growth) / (1 << 20), static_cast<double>(index) / 1024,
              memory_met ? "met" : "MISSED");
  return time_met && memory_met ? 0 : 1;
}
