// The two synthesis commands as users run them, on a frame pack of the size a card gives: 2,000
// frames of pseudo-random slice data (4 GiB by default) and a small template of the same
// geometry, warm, in /dev/shm by default.
//
//   - time: `synthesize-video-only` and `synthesize-with-sound` (a sound pack of stretches with
//     no sound in them, laid as silence) each at most 4.0 x (`cp` of the pack + `openssl dgst
//     -sha256` of the pack), measured in the same run: the synthesis hashes the pack, scans it,
//     maps its slices and copies it while hashing what it writes;
//   - memory: the engine's peak resident size at most 96 MiB + 256 bytes per frame + 1 byte per
//     slice of every frame, and, at a quarter of the frame size for the same frame count, within
//     8 MiB of the full-size run: frame bytes are never held.
//
// Each timed program runs twice, in turn with the one it is compared with; the best time counts.
// Prints the figures; exit status 1 on a miss, 2 when the bench cannot run.
//
//   synthesis_bench [pack MiB, default 4096] [frames, default 2000] [folder, default /dev/shm]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/device_pass.h"
#include "support/run_program.h"
#include "support/synthesis_inputs.h"
#include "build_paths.h"

namespace {

constexpr double kTimeRatioLimit = 4.0;
constexpr uint64_t kMemoryBaseBytes = 96ull << 20;
constexpr uint64_t kMemoryBytesPerFrame = 256;
constexpr uint64_t kQuarterSlackBytes = 8ull << 20;
constexpr int kRuns = 2;
using synthesis_inputs::kSlices;
using synthesis_inputs::next_random;
using synthesis_inputs::write_pack;
using synthesis_inputs::write_template;

// A sound pack of one stretch of noise after every 24th frame, with its manifest.
bool write_sound(const std::string& pack, const std::string& manifest, uint64_t frames) {
  std::FILE* p = std::fopen(pack.c_str(), "wbx");
  std::FILE* m = std::fopen(manifest.c_str(), "wbx");
  if (!p || !m) return false;
  std::vector<uint8_t> stretch(4096);
  uint64_t state = 7;
  std::string text = "{\"gaps\": [";
  uint64_t offset = 0;
  for (uint64_t after = 23; after < frames; after += 24) {
    for (auto& b : stretch) b = static_cast<uint8_t>(next_random(state));
    std::fwrite(stretch.data(), 1, stretch.size(), p);
    text += (offset ? ", " : "") + std::string("{\"after_frame\": ") + std::to_string(after) +
            ", \"length_bytes\": 4096, \"output_offset\": " + std::to_string(offset) + "}";
    offset += stretch.size();
  }
  text += "]}\n";
  std::fwrite(text.data(), 1, text.size(), m);
  return std::fclose(p) == 0 && std::fclose(m) == 0;
}

struct Files {
  std::filesystem::path folder;
  std::string tag;
  std::string path(const std::string& name) const { return (folder / ("synthesis-bench-" + tag + "-" + name)).string(); }
  ~Files() {
    for (const char* name : {"pack.braw", "template.braw", "sound.pack", "sound.json", "out.braw", "report.json",
                             "copy.braw"})
      std::filesystem::remove(path(name));
  }
};

std::vector<std::string> command(const Files& files, bool with_sound) {
  std::vector<std::string> args = {DOVRIN_BINARY, with_sound ? "synthesize-with-sound" : "synthesize-video-only",
                                   files.path("pack.braw"), "--profile-template", files.path("template.braw"),
                                   "--output", files.path("out.braw"), "--report", files.path("report.json"),
                                   "--format", "json"};
  if (with_sound)
    args.insert(args.end(), {"--sound-pack", files.path("sound.pack"), "--sound-manifest", files.path("sound.json"),
                             "--silence-when-none-found"});
  return args;
}

// One synthesis run, its output removed afterwards.
std::optional<bench_support::TimedRun> synthesize(const Files& files, bool with_sound) {
  auto run = bench_support::run_timed(command(files, with_sound));
  std::filesystem::remove(files.path("out.braw"));
  std::filesystem::remove(files.path("report.json"));
  return run;
}

struct Measured {
  bool ran = false;
  bool met = true;
  uint64_t peak_video = 0;
  uint64_t peak_sound = 0;
};

Measured measure(const Files& files, uint64_t pack_bytes, uint64_t frames, bool timed) {
  Measured m;
  if (!write_pack(files.path("pack.braw"), pack_bytes, frames) || !write_template(files.path("template.braw")) ||
      !write_sound(files.path("sound.pack"), files.path("sound.json"), frames)) {
    std::fprintf(stderr, "cannot write the inputs in %s\n", files.folder.c_str());
    return m;
  }
  const uint64_t size = std::filesystem::file_size(files.path("pack.braw"));
  bench_support::warm(files.path("pack.braw"));
  double baseline = 0, video = 0, sound = 0;
  for (int run = 0; run < (timed ? kRuns : 1); ++run) {
    if (timed) {
      const auto cp = bench_support::run_timed({"/bin/cp", files.path("pack.braw"), files.path("copy.braw")});
      std::filesystem::remove(files.path("copy.braw"));
      const auto sha = bench_support::openssl_sha256(files.path("pack.braw"));
      if (!cp || !sha) {
        std::fprintf(stderr, "cp or openssl failed\n");
        return m;
      }
      const double b = cp->seconds + sha->seconds;
      baseline = run == 0 ? b : std::min(baseline, b);
    }
    const auto v = synthesize(files, false);
    const auto s = synthesize(files, true);
    if (!v || !s) {
      std::fprintf(stderr, "a synthesis failed\n");
      return m;
    }
    video = run == 0 ? v->seconds : std::min(video, v->seconds);
    sound = run == 0 ? s->seconds : std::min(sound, s->seconds);
    m.peak_video = std::max(m.peak_video, v->peak_resident_bytes);
    m.peak_sound = std::max(m.peak_sound, s->peak_resident_bytes);
  }
  m.ran = true;
  const uint64_t limit = kMemoryBaseBytes + kMemoryBytesPerFrame * frames + kSlices * frames;
  std::printf("pack %.2f GiB, %llu frames of %llu slices\n", size / 1073741824.0,
              static_cast<unsigned long long>(frames), static_cast<unsigned long long>(kSlices));
  if (timed) {
    for (const auto& [name, seconds] : {std::pair{"synthesize-video-only", video}, std::pair{"synthesize-with-sound", sound}}) {
      const double ratio = seconds / baseline;
      const bool ok = ratio <= kTimeRatioLimit;
      m.met = m.met && ok;
      std::printf("%s: %.2f s against cp + openssl %.2f s: %.2f x, limit %.1f x: %s\n", name, seconds, baseline,
                  ratio, kTimeRatioLimit, ok ? "met" : "MISSED");
    }
  }
  for (const auto& [name, peak] : {std::pair{"synthesize-video-only", m.peak_video}, std::pair{"synthesize-with-sound", m.peak_sound}}) {
    const bool ok = peak <= limit;
    m.met = m.met && ok;
    std::printf("%s: peak resident %.1f MiB, limit %.1f MiB: %s\n", name, peak / 1048576.0, limit / 1048576.0,
                ok ? "met" : "MISSED");
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4096;
  const uint64_t frames = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2000;
  const std::filesystem::path folder = argc > 3 ? std::filesystem::path(argv[3])
                                       : std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                              : std::filesystem::temp_directory_path();
  if (mib == 0 || frames == 0 || mib * 1048576 / frames / kSlices < 64) {
    std::fprintf(stderr, "the pack is too small for that many frames\n");
    return 2;
  }
  Measured full, quarter;
  {
    Files files{folder, std::to_string(::getpid()) + "-full"};
    full = measure(files, mib << 20, frames, true);
  }
  {
    Files files{folder, std::to_string(::getpid()) + "-quarter"};
    quarter = measure(files, (mib << 20) / 4, frames, false);
  }
  if (!full.ran || !quarter.ran) return 2;
  bool met = full.met && quarter.met;
  for (const auto& [name, a, b] : {std::tuple{"synthesize-video-only", full.peak_video, quarter.peak_video},
                                   std::tuple{"synthesize-with-sound", full.peak_sound, quarter.peak_sound}}) {
    const uint64_t difference = a > b ? a - b : b - a;
    const bool ok = difference <= kQuarterSlackBytes;
    met = met && ok;
    std::printf("%s: peak at full frame size %.1f MiB, at a quarter %.1f MiB: %.1f MiB apart, limit 8 MiB: %s\n",
                name, a / 1048576.0, b / 1048576.0, difference / 1048576.0, ok ? "met" : "MISSED");
  }
  return met ? 0 : 1;
}
