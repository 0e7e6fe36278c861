// h26x_rebuild::find_pictures over a 1 GiB H.264 recording at 60 Mbit/s whose index is lost and
// whose middle 256 MiB are random bytes (another file written over it), with the configuration
// and layout of the recording's own index taken before the damage, against
// `openssl dgst -sha256` of the same warm bytes in the same run. A rebuild hashes every byte
// it writes anyway, so the search must run at least half as fast as hashing. Its peak resident
// growth must stay within 32 MiB + the 4 MiB window + 128 bytes per picture found. Every indexed
// picture lying wholly outside the damage must be found, and nothing else but a picture the
// damage cut into: random bytes in place of a slice's tail look like slice data to anything
// short of decoding.
// holds_unread_pictures on the same bytes must read at most the 32 MiB it searches plus 7 bytes
// per unit it follows; its answer is printed (a unit in the sound that looks like a slice and
// claims megabytes can carry the search past the pictures).
//
// ffmpeg (libx264, PCM sound interleaved) encodes a few seconds of 1080p noise at 60 Mbit/s into
// the scratch folder and repeats them with `-stream_loop … -c copy` up to 1 GiB.
//
//   h26x_search_bench [size in MiB, default 1024] [scratch folder, default /dev/shm]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/sources/source.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr double kRateLimit = 0.5;  // of openssl's rate
constexpr uint64_t kMemoryBase = (32u << 20) + (4u << 20);
constexpr uint64_t kMemoryPerPicture = 128;
constexpr uint64_t kDamageBytes = 256u << 20;

using bench_support::seconds_since;

// Counts what is read through it: the large reads (windows) and the small ones (unit heads).
class CountingSource : public source::ReadAt {
 public:
  explicit CountingSource(const source::ReadAt& inner) : inner_(inner) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    (buffer.size() > 7 ? large : small) += buffer.size();
    if (buffer.size() <= 7) ++small_reads;
    return inner_.read_exact_at(offset, buffer);
  }
  uint64_t len() const override { return inner_.len(); }
  mutable uint64_t large = 0, small = 0, small_reads = 0;

 private:
  const source::ReadAt& inner_;
};

bool ffmpeg(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-nostdin"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return bench_support::run_program(args).has_value();
}

// Writes `count` bytes of `byte` (or random bytes when `random` is set) at `offset`.
bool overwrite(const std::string& path, uint64_t offset, uint64_t count, bool random) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::mt19937_64 generator(41);
  std::vector<uint8_t> block(1 << 20);
  bool ok = true;
  for (uint64_t done = 0; done < count && ok;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), count - done));
    if (random)
      for (size_t k = 0; k + 8 <= n; k += 8) {
        const uint64_t v = generator();
        std::memcpy(block.data() + k, &v, 8);
      }
    else
      std::fill(block.begin(), block.end(), 0);
    ok = ::pwrite(fd, block.data(), n, static_cast<off_t>(offset + done)) == static_cast<ssize_t>(n);
    done += n;
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t size_mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path folder = bench_support::scratch_folder(argc, argv, 2);
  const std::string tag = std::to_string(::getpid());
  const std::string clip = (folder / ("dovrin-h26x-search-clip-" + tag + ".mov")).string();
  const std::string path = (folder / ("dovrin-h26x-search-" + tag + ".mov")).string();
  const auto cleanup = [&] {
    ::unlink(clip.c_str());
    ::unlink(path.c_str());
  };

  // Four seconds of noisy 1080p at 60 Mbit/s with 48 kHz stereo PCM, then repeated.
  if (!ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25,noise=alls=30:allf=t", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "libx264", "-preset", "ultrafast", "-g",
               "12", "-bf", "2", "-b:v", "60M", "-minrate", "60M", "-maxrate", "60M", "-bufsize", "30M", "-pix_fmt",
               "yuv420p", "-c:a", "pcm_s16le", "-ac", "2", clip})) {
    std::fprintf(stderr, "ffmpeg could not make the clip\n");
    cleanup();
    return 2;
  }
  const uint64_t clip_bytes = std::filesystem::file_size(clip);
  const uint64_t loops = (size_mib << 20) / std::max<uint64_t>(clip_bytes, 1);
  if (!ffmpeg({"-stream_loop", std::to_string(loops), "-i", clip, "-c", "copy", path})) {
    std::fprintf(stderr, "ffmpeg could not repeat the clip\n");
    cleanup();
    return 2;
  }
  ::unlink(clip.c_str());

  // The configuration and layout from the recording's own index, then the damage.
  std::vector<h26x_rebuild::Sample> samples;
  h26x::Configuration configuration;
  h26x_rebuild::Layout layout;
  {
    auto source = source::FileSource::open(path);
    if (!source.ok()) {
      std::fprintf(stderr, "%s\n", source.error().text().c_str());
      cleanup();
      return 2;
    }
    auto track = h26x_rebuild::read_picture_track(*source);
    if (!track.ok() || !*track) {
      std::fprintf(stderr, "the repeated clip has no picture track\n");
      cleanup();
      return 2;
    }
    samples = (*track)->samples;
    configuration = (*track)->configuration;
    layout = h26x_rebuild::Layout::of(samples, &*source);
  }
  const uint64_t length = std::filesystem::file_size(path);
  std::vector<h26x_rebuild::Sample> sorted = samples;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  const uint64_t media_end = sorted.back().offset + sorted.back().size;
  const uint64_t damage_start = (media_end - kDamageBytes) / 2;
  const uint64_t damage_end = damage_start + kDamageBytes;
  if (!overwrite(path, damage_start, kDamageBytes, true) || !overwrite(path, media_end, length - media_end, false)) {
    std::perror("damaging the recording");
    cleanup();
    return 2;
  }
  std::vector<std::pair<uint64_t, uint64_t>> expected;
  for (const auto& s : sorted)
    if (s.offset + s.size <= damage_start || s.offset >= damage_end) expected.push_back({s.offset, s.size});

  auto opened = source::FileSource::open(path);
  if (!opened.ok()) {
    std::fprintf(stderr, "%s\n", opened.error().text().c_str());
    cleanup();
    return 2;
  }
  const source::FileSource& source = *opened;

  double ours = 1e300, theirs = 1e300;
  uint64_t growth = 0, found_count = 0, missing = 0, strays = 0, cut_into = 0;
  std::string failure;
  for (int round = 0; round < kRounds && failure.empty(); ++round) {
    auto start = Clock::now();
    if (!bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", path})) failure = "openssl failed";
    theirs = std::min(theirs, seconds_since(start));

    const uint64_t before = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    start = Clock::now();
    auto found = h26x_rebuild::find_pictures(source, 0, length, configuration, layout, 0, false, nullptr);
    ours = std::min(ours, seconds_since(start));
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    growth = std::max(growth, peak > before ? peak - before : 0);
    if (!found.ok()) {
      failure = found.error().text();
      break;
    }
    found_count = found->size();
    missing = strays = cut_into = 0;
    std::vector<std::pair<uint64_t, uint64_t>> placed;
    for (const auto& p : *found) placed.push_back({p.offset, p.length});
    for (const auto& e : expected) missing += !std::binary_search(placed.begin(), placed.end(), e);
    for (const auto& [offset, size] : placed) {
      if (std::binary_search(expected.begin(), expected.end(), std::pair{offset, size})) continue;
      (offset < damage_end && offset + size > damage_start ? cut_into : strays) += 1;
    }
  }

  const CountingSource counting(source);
  auto unread = h26x_rebuild::holds_unread_pictures(counting, 0, length);
  cleanup();
  if (!failure.empty() || !unread.ok()) {
    std::fprintf(stderr, "%s\n", failure.empty() ? unread.error().text().c_str() : failure.c_str());
    return 2;
  }

  const double mb = static_cast<double>(length) / 1e6;
  const double ratio = theirs / ours;
  const uint64_t memory_limit = kMemoryBase + kMemoryPerPicture * found_count;
  const bool rate_met = ratio >= kRateLimit;
  const bool memory_met = growth <= memory_limit;
  const bool unread_met = counting.large <= (32u << 20) && counting.small <= 7 * counting.small_reads;
  std::printf("%.0f MiB lost-index H.264 at 60 Mbit/s, 256 MiB random over its middle, warm in %s, best of %d\n",
              static_cast<double>(length) / 1048576.0, folder.c_str(), kRounds);
  std::printf("find_pictures        %8.3f s  %8.1f MB/s\n", ours, mb / ours);
  std::printf("openssl dgst -sha256 %8.3f s  %8.1f MB/s\n", theirs, mb / theirs);
  std::printf("rate ratio %.2f (limit >= %.2f): %s\n", ratio, kRateLimit, rate_met ? "met" : "MISSED");
  const bool equal = missing == 0 && strays == 0;
  std::printf("pictures found %llu of %zu outside the damage, %llu missing, %llu cut into by it, %llu others: %s\n",
              static_cast<unsigned long long>(found_count), expected.size(), static_cast<unsigned long long>(missing),
              static_cast<unsigned long long>(cut_into), static_cast<unsigned long long>(strays),
              equal ? "met" : "MISSED");
  std::printf("peak resident growth %.1f MiB (limit %.1f MiB): %s\n", static_cast<double>(growth) / 1048576.0,
              static_cast<double>(memory_limit) / 1048576.0, memory_met ? "met" : "MISSED");
  std::printf("holds_unread_pictures %s, windows %.1f MiB, %llu unit reads of %llu bytes: %s\n",
              *unread ? "true" : "false", static_cast<double>(counting.large) / 1048576.0,
              static_cast<unsigned long long>(counting.small_reads), static_cast<unsigned long long>(counting.small),
              unread_met ? "met" : "MISSED");
  return rate_met && memory_met && equal && unread_met ? 0 : 1;
}
