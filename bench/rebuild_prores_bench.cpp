// "rebuild-prores" on a 1 GiB recording of 1920x1080 ProRes 422 HQ frames (ffmpeg's prores_ks
// frames repeated), once with its own index and once without it, warm, run as a user runs the
// engine. Measured against the system's tools doing the work a rebuild cannot do less than, in
// the same run on the same warm bytes: `cp` of the recording, `sync` of the copy (the rebuild
// flushes its output fully before it is published, and on a shared disk that flush can take
// longer than all the rest) and `openssl dgst -sha256` of the copy, each run in turn with the
// rebuild so that both meet the same load.
//
// Targets: t_rebuild / (t_cp + t_sha) at most 1.5 for both recordings; the engine's peak
// resident size at most 64 MiB + the largest frame + 256 bytes per frame (the plan).
//
//   rebuild_prores_bench [MiB, default 1024] [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/output/writer.h"
#include "engine/quicktime/prores.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/sources/source.h"
#include "platform/unique_fd.h"
#include "support/limit_check.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace pr = prores_rebuild;

constexpr double kRatioLimit = 1.5;
constexpr uint64_t kResidentBase = 64ull << 20;
constexpr uint64_t kPlanBytesPerFrame = 256;
constexpr int kRounds = 2;

struct Laid {
  uint64_t frames = 0;
  uint64_t largest = 0;
  uint64_t media_end = 0;  // where the index begins
};

// Writes `path` from the frames of `clip`, repeated to about `bytes` bytes, with a new index.
std::optional<Laid> write_recording(const std::string& clip, const std::string& path, uint64_t bytes) {
  auto source = source::FileSource::open(clip);
  if (!source.ok()) return std::nullopt;
  auto scan = prores::scan_frames(*source, 0, source->len(), 1000);
  if (!scan.ok() || scan->entries.empty()) return std::nullopt;
  Laid laid;
  std::vector<pr::PlannedSample> samples;
  uint64_t total = 0;
  for (size_t k = 0; total < bytes; k = (k + 1) % scan->entries.size()) {
    const auto& e = scan->entries[k];
    samples.push_back({std::nullopt, {pr::Piece::source(e.offset, e.frame_size_bytes)}, e.frame_size_bytes});
    total += e.frame_size_bytes;
    laid.largest = std::max<uint64_t>(laid.largest, e.frame_size_bytes);
  }
  const auto& format = scan->formats[0];
  const auto profile = prores::FrameFormat::profile_for(format, scan->entries[0].frame_size_bytes).first;
  const pr::VideoDescription d = pr::written_description(format, profile);
  pr::WrittenVideo video;
  video.sample_entry = d.sample_entry;
  video.width = uint32_t{format.width} << 16;
  video.height = uint32_t{format.height} << 16;
  video.timescale = 2500;
  video.frame_duration = 100;
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return std::nullopt;
  output::FileSink sink(fd.get(), pr::kBufferBytes);
  auto written = pr::write_recording_with_sound(*source, samples, video, {}, std::nullopt, sink, nullptr);
  if (!written.ok() || !sink.finish().ok()) return std::nullopt;
  laid.frames = samples.size();
  laid.media_end = pr::kMediaStart + total;
  return laid;
}

// The same recording with its index gone: cut before the moov, the mdat's size 0.
bool drop_index(const std::string& from, const std::string& to, uint64_t media_end) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error || ::truncate(to.c_str(), static_cast<off_t>(media_end)) != 0) return false;
  platform::UniqueFd fd(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
  const uint8_t zero[4] = {};
  // "wide" (8 bytes) follows the 20-byte ftyp; the 32-bit mdat size comes after it.
  return fd.valid() && ::pwrite(fd.get(), zero, 4, 28) == 4;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::filesystem::path dir = folder / ("rebuild_prores_bench." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto cleanup = [&] { std::filesystem::remove_all(dir); };
  const std::string clip = (dir / "clip.mov").string();
  if (!bench_support::run_program({"/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                   "testsrc2=size=1920x1080:rate=25", "-frames:v", "8", "-c:v", "prores_ks",
                                   "-profile:v", "3", "-pix_fmt", "yuv422p10le", clip})) {
    std::fprintf(stderr, "ffmpeg could not make the frames (scripts/setup installs it)\n");
    cleanup();
    return 2;
  }
  const std::string indexed = (dir / "indexed.mov").string(), lost = (dir / "lost.mov").string();
  const auto laid = write_recording(clip, indexed, mib << 20);
  if (!laid || !drop_index(indexed, lost, laid->media_end)) {
    std::fprintf(stderr, "the recordings could not be written\n");
    cleanup();
    return 2;
  }
  const uint64_t resident_limit = kResidentBase + laid->largest + kPlanBytesPerFrame * laid->frames;
  bool missed = false;
  for (const auto& [name, path] : {std::pair{"with its index", indexed}, std::pair{"without its index", lost}}) {
    // Warm the bytes once.
    (void)bench_support::copy_and_digest_with_tools(path, (dir / "warm").string(), false);
    std::filesystem::remove(dir / "warm");
    double ours = 1e300, tools = 1e300;
    uint64_t peak = 0;
    for (int round = 0; round < kRounds; ++round) {
      const std::string out = (dir / "out.mov").string(), report = (dir / "report.json").string();
      auto run = bench_support::run_timed({DOVRIN_BINARY, "rebuild-prores", path, "--output", out, "--report", report,
                                           "--format", "json"});
      std::filesystem::remove(out);
      std::filesystem::remove(report);
      const auto start = std::chrono::steady_clock::now();
      auto theirs = bench_support::copy_and_digest_with_tools(path, (dir / "copy").string(), true);
      const double tools_now = bench_support::seconds_since(start);
      std::filesystem::remove(dir / "copy");
      if (!run || !theirs) {
        std::fprintf(stderr, "the rebuild or the tools failed on the recording %s\n", name);
        cleanup();
        return 2;
      }
      ours = std::min(ours, run->seconds);
      tools = std::min(tools, tools_now);
      peak = std::max(peak, run->peak_resident_bytes);
    }
    const double ratio = ours / tools;
    const bool ok = ratio <= kRatioLimit && peak <= resident_limit;
    missed |= !ok;
    std::printf("%s: %llu frames, %.0f MiB: rebuild %.2f s, cp + sync + sha256 %.2f s, ratio %.2f (limit %.1f); peak "
                "resident %.1f MiB (limit %.1f MiB) %s\n",
                name, static_cast<unsigned long long>(laid->frames), static_cast<double>(laid->media_end) / 1048576.0,
                ours, tools, ratio, kRatioLimit, static_cast<double>(peak) / 1048576.0,
                static_cast<double>(resident_limit) / 1048576.0, ok ? "ok" : "MISSED");
  }
  cleanup();
  return missed ? 1 : 0;
}
