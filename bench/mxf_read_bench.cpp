// mxf_pictures::read over a 1 GiB MPEG-2 MXF recording and a 1 GiB H.264 one (warm), each whole
// and then with 64 MiB zeroed in its middle, against `openssl dgst -sha256` of the same bytes in
// the same run. Pictures are read once and sound never, so the reading must run at least 0.8 times
// as fast as hashing. Its peak resident growth must stay within 32 MiB + the largest picture +
// 256 bytes per content package. The damaged reading must keep every picture the whole one kept
// outside the damage, and count the frames lost across it.
//
// ffmpeg encodes a few seconds of 1080 noise (MPEG-2 4:2:2 at 50 Mbit/s; H.264 4:2:2 10-bit) with
// 24-bit sound into the scratch folder and repeats them with `-stream_loop … -c copy` to 1 GiB.
//
//   mxf_read_bench [size in MiB, default 1024] [scratch folder, default /dev/shm]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/rebuild/mxf/mxf_pictures.h"
#include "engine/sources/source.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr double kRateLimit = 0.8;  // of openssl's rate
constexpr uint64_t kMemoryBase = 32u << 20;
constexpr uint64_t kMemoryPerPackage = 256;
constexpr uint64_t kDamageBytes = 64u << 20;

using bench_support::seconds_since;

// The options common to every call come first and the caller's follow, so an output path must be
// last in `arguments`. With `-y` an existing output is replaced without a question, and `-nostdin`
// keeps ffmpeg off the terminal.
bool ffmpeg(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-nostdin"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return bench_support::run_program(args).has_value();
}

// Overwrites in place: the file must exist, and without O_TRUNC the bytes around the range stay as
// they were. False on a failed open, write or close.
bool zero(const std::string& path, uint64_t offset, uint64_t count) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> block(1 << 20, 0);
  bool ok = true;
  for (uint64_t done = 0; done < count && ok;) {
    // The last block is cut to what remains, so nothing past `offset + count` is touched; a count
    // of 2.5 MiB goes out as 1, 1 and 0.5 MiB.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), count - done));
    // A short write counts as a failure and is not resumed.
    ok = ::pwrite(fd, block.data(), n, static_cast<off_t>(offset + done)) == static_cast<ssize_t>(n);
    done += n;
  }
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  return ::close(fd) == 0 && ok;
}

// What measure() gathers over its rounds: the best time of each side, the worst memory growth, and
// the pictures of the last round. The figures hold only while `failure` is empty. The times start
// at 1e300 so that the first round always replaces them.
struct Measured {
  double ours = 1e300, theirs = 1e300;
  uint64_t growth = 0;
  uint64_t length = 0;
  std::vector<std::pair<uint64_t, uint64_t>> pictures;  // offset, length
  uint64_t elements = 0;                                 // pictures kept and damaged
  uint64_t largest = 0;
  uint64_t missing_across = 0;  // the largest missing_before
  std::string failure;
};

// Times openssl and the reader in turn on the same file, so both meet much the same machine state.
// Any error ends the rounds and is handed back in `failure`.
Measured measure(const std::string& path) {
  Measured m;
  auto opened = source::FileSource::open(path);
  if (!opened.ok()) {
    m.failure = opened.error().text();
    return m;
  }
  const source::FileSource& source = *opened;
  m.length = source.len();
  for (int round = 0; round < kRounds && m.failure.empty(); ++round) {
    auto start = Clock::now();
    if (!bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", path})) m.failure = "openssl failed";
    m.theirs = std::min(m.theirs, seconds_since(start));

    // The order matters: the current size is read and the peak reset just before the reading, so
    // that VmHWM afterwards reflects this reading and not an earlier, higher peak.
    const uint64_t before = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    start = Clock::now();
    auto reading = mxf_pictures::read(source, 0, m.length, 0, nullptr, {});
    m.ours = std::min(m.ours, seconds_since(start));
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    // The peak can lie under the size read before it, and the unsigned subtraction would then wrap
    // to a huge growth; such a round counts as 0.
    m.growth = std::max(m.growth, peak > before ? peak - before : 0);
    if (!reading.ok()) {
      m.failure = reading.error().text();
      break;
    }
    const auto* recording = std::get_if<mxf_pictures::Recording>(&*reading);
    if (recording == nullptr) {
      m.failure = "the reading is not a recording";
      break;
    }
    // Each round starts the list and its maxima afresh, otherwise three rounds would list every
    // picture three times. Offsets and lengths are copied out because `reading` ends with the
    // round.
    m.pictures.clear();
    m.largest = m.missing_across = 0;
    for (const auto& p : recording->pictures) {
      m.pictures.push_back({p.offset, p.length});
      m.largest = std::max(m.largest, p.length);
      m.missing_across = std::max(m.missing_across, p.missing_before.value_or(0));
    }
    // Stands for the number of content packages in the memory limit, so damaged pictures earn
    // their allowance too.
    m.elements = recording->pictures.size() + recording->damaged;
  }
  return m;
}

// Prints and records every figure, even after a miss, and returns true only when all targets are
// met. `damage_start` must be the offset that was zeroed, since the lost pictures are worked out
// from it.
bool report(const char* name, const Measured& whole, const Measured& damaged, uint64_t damage_start) {
  bool ok = true;
  for (const auto* m : {&whole, &damaged}) {
    const double mb = static_cast<double>(m->length) / 1e6;
    // Both sides handle the same bytes, so the rates compare as the inverse of the times: openssl
    // at 1.0 s and the reader at 1.25 s give 0.8, which just passes.
    const double ratio = m->theirs / m->ours;
    // With a largest picture of 2 MiB and 4,096 packages this is 32 + 2 + 1 = 35 MiB.
    const uint64_t limit = kMemoryBase + m->largest + kMemoryPerPackage * m->elements;
    const bool rate_met = ratio >= kRateLimit, memory_met = m->growth <= limit;
    std::printf("%s %s: %zu pictures\n", name, m == &whole ? "whole" : "64 MiB zeroed", m->pictures.size());
    std::printf("  mxf_pictures::read    %8.3f s  %8.1f MB/s\n", m->ours, mb / m->ours);
    std::printf("  openssl dgst -sha256  %8.3f s  %8.1f MB/s\n", m->theirs, mb / m->theirs);
    std::printf("  rate ratio %.2f (limit >= %.2f): %s\n", ratio, kRateLimit, rate_met ? "met" : "MISSED");
    std::printf("  peak resident growth %.1f MiB (limit %.1f MiB): %s\n", static_cast<double>(m->growth) / 1048576.0,
                static_cast<double>(limit) / 1048576.0, memory_met ? "met" : "MISSED");
    ok = ok && rate_met && memory_met;
    const std::string what = std::string(name) + (m == &whole ? " whole" : " 64 MiB zeroed");
    bench_support::result_at_least(what + ": reading rate / openssl's", ratio, kRateLimit, "x");
    bench_support::result_at_most(what + ": peak resident growth", static_cast<double>(m->growth) / 1048576.0,
                                  static_cast<double>(limit) / 1048576.0, "MiB");
  }
  // Every picture lying wholly outside the damage is kept, and the frames lost are counted.
  uint64_t lost = 0, kept_outside = 0, expected_outside = 0;
  for (const auto& p : whole.pictures) {
    // Ranges are half open: a picture ending exactly at `damage_start` is outside, one reaching a
    // single byte further is lost.
    const bool outside = p.first + p.second <= damage_start || p.first >= damage_start + kDamageBytes;
    if (!outside) {
      ++lost;
      continue;
    }
    ++expected_outside;
    // The search needs the damaged reading's pictures in rising order of offset, then length. A
    // picture counts as kept only if both values match exactly.
    kept_outside += std::binary_search(damaged.pictures.begin(), damaged.pictures.end(), p);
  }
  // Comparing the sizes as well rejects extra pictures, such as one reported from inside the
  // zeroed range.
  const bool kept_met = kept_outside == expected_outside && damaged.pictures.size() == expected_outside;
  // `missing_across` is the largest single gap, not a sum, so the whole loss must be reported
  // before one picture. Up to two frames more are accepted: for 100 lost, 100 to 102 pass.
  const bool counted = damaged.missing_across >= lost && damaged.missing_across <= lost + 2;
  std::printf("  kept %llu of %llu pictures outside the damage: %s; frames lost %llu, counted %llu: %s\n",
              static_cast<unsigned long long>(kept_outside), static_cast<unsigned long long>(expected_outside),
              kept_met ? "met" : "MISSED", static_cast<unsigned long long>(lost),
              static_cast<unsigned long long>(damaged.missing_across), counted ? "met" : "MISSED");
  bench_support::result(std::string(name) + ": pictures kept outside the damage",
                        std::to_string(kept_outside) + " of " + std::to_string(expected_outside),
                        std::to_string(expected_outside) + " of " + std::to_string(expected_outside), kept_met);
  bench_support::result(std::string(name) + ": frames lost across the damage, counted",
                        std::to_string(damaged.missing_across) + " for " + std::to_string(lost),
                        std::to_string(lost) + " to " + std::to_string(lost + 2), counted);
  return ok && kept_met && counted;
}

}  // namespace

// Exit status: 0 when every target is met, 1 when one is missed, 2 when the bench could not run.
int main(int argc, char** argv) {
  const uint64_t size_mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path folder = bench_support::scratch_folder(argc, argv, 2);
  // The process id keeps the files of runs going on at the same time apart.
  const std::string tag = std::to_string(::getpid());
  const std::string clip = (folder / ("dovrin-mxf-read-clip-" + tag + ".mxf")).string();
  const std::string path = (folder / ("dovrin-mxf-read-" + tag + ".mxf")).string();
  // Fit for every exit: unlink's result is ignored, so a file already gone does no harm.
  const auto cleanup = [&] {
    ::unlink(clip.c_str());
    ::unlink(path.c_str());
  };
  // One codec case; `video` is placed between the inputs and the sound options of the ffmpeg call.
  struct Kind {
    const char* name;
    std::vector<std::string> video;
  };
  const Kind kinds[] = {
      {"MPEG-2 4:2:2", {"-c:v", "mpeg2video", "-pix_fmt", "yuv422p", "-flags", "+ildct+ilme", "-b:v", "50M", "-minrate",
                        "50M", "-maxrate", "50M", "-bufsize", "17M", "-g", "12"}},
      {"H.264 4:2:2 10-bit", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv422p10le", "-b:v", "100M",
                              "-x264-params", "keyint=12"}},
  };
  bool all = true;
  for (const auto& kind : kinds) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25,noise=alls=30:allf=t",
                                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "4"};
    args.insert(args.end(), kind.video.begin(), kind.video.end());
    for (const char* a : {"-c:a", "pcm_s24le", "-ac", "2", "-f", "mxf"}) args.push_back(a);
    args.push_back(clip);
    if (!ffmpeg(args)) {
      std::fprintf(stderr, "ffmpeg could not make the %s clip\n", kind.name);
      cleanup();
      return 2;
    }
    // `-stream_loop` counts the repeats after the first play, so rounding down still reaches the
    // size: a 30 MiB clip for 1024 MiB gives 34 loops, 35 plays. The lower bound of 1 avoids
    // dividing by zero on an empty clip.
    const uint64_t loops = (size_mib << 20) / std::max<uint64_t>(std::filesystem::file_size(clip), 1);
    // Each repeat restarts the clip's time stamps; the muxer's complaint about them is expected.
    if (!ffmpeg({"-loglevel", "fatal", "-stream_loop", std::to_string(loops), "-i", clip, "-c", "copy", "-f", "mxf",
                 path})) {
      std::fprintf(stderr, "ffmpeg could not repeat the %s clip\n", kind.name);
      cleanup();
      return 2;
    }
    ::unlink(clip.c_str());
    // Must come before zero(), which damages this same file; `whole` then serves as the reference
    // for the second reading.
    const Measured whole = measure(path);
    const uint64_t damage_start = whole.length / 2;
    if (!whole.failure.empty() || !zero(path, damage_start, kDamageBytes)) {
      std::fprintf(stderr, "%s\n", whole.failure.empty() ? "could not damage the recording" : whole.failure.c_str());
      cleanup();
      return 2;
    }
    const Measured damaged = measure(path);
    ::unlink(path.c_str());
    if (!damaged.failure.empty()) {
      std::fprintf(stderr, "%s\n", damaged.failure.c_str());
      cleanup();
      return 2;
    }
    std::printf("%.0f MiB %s MXF, warm in %s, best of %d\n", static_cast<double>(whole.length) / 1048576.0, kind.name,
                folder.c_str(), kRounds);
    // report() stands on the left so that it still runs after an earlier kind has missed.
    all = report(kind.name, whole, damaged, damage_start) && all;
  }
  cleanup();
  return all ? 0 : 1;
}
