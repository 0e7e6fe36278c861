// "rebuild-h26x" on recordings of a card's size, each road once, for H.264 and for H.265: a MOV
// whose index is lost, rebuilt with a reference; the same recording with its index intact and
// 64 MiB of its media zeroed; and an MPEG-2 MXF with 64 MiB zeroed. The inputs are made once
// with ffmpeg (a 10 s clip looped with -stream_loop and -c copy) in a folder of the bench's own
// inside the one given, removed at the end.
//
// Targets, each against a limit taken in the same run (caches warm):
//  - the H.264 and H.265 roads: the rebuild at most 1.5 times an `ffmpeg -c copy` remux of the
//    healthy movie (with a flush of its output, as the rebuild flushes its own) plus
//    `openssl dgst -sha256` of that output: every picture is read, hashed and written once;
//  - the MXF road: (t_cp + t_sha) / t_rebuild at least 0.75, `cp` and `openssl dgst -sha256`
//    of the same input;
//  - every road: the rebuild's peak resident growth at most 64 MiB + the largest picture + 256
//    bytes per picture.
// Inputs of 1 GiB and of the size asked for are made and measured in turn. The share of the
// lost-index rebuild spent finding its pictures is printed.
//
//   h26x_rebuild_bench [folder, default /var/tmp] [GiB, default 2]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>

#include "engine/output/write_behind_sink.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/rebuild/mxf/mxf_pictures.h"
#include "engine/sources/source.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace hr = h26x_rebuild;
using Clock = std::chrono::steady_clock;

constexpr double kRatioLimit = 0.75;
constexpr double kRemuxRatioLimit = 1.5;
constexpr uint64_t kFixedBytes = 64ull << 20;
constexpr uint64_t kBytesPerPicture = 256;
constexpr uint64_t kZeroed = 64ull << 20;
constexpr uint64_t kGiB = 1ull << 30;

using bench_support::seconds_since;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

uint64_t size_of(const std::string& path) { return std::filesystem::file_size(path); }

// Zeroes [at, at + length) of the file.
bool zero(const std::string& path, uint64_t at, uint64_t length) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(at));
  const std::vector<char> zeros(1 << 20, 0);
  for (uint64_t done = 0; done < length && f; done += zeros.size())
    f.write(zeros.data(), static_cast<std::streamsize>(std::min<uint64_t>(zeros.size(), length - done)));
  return static_cast<bool>(f);
}

// The top-level moov of a file whose index is written last: zeroed.
bool zero_index(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const uint64_t total = size_of(path);
  uint64_t at = 0;
  while (at + 8 <= total) {
    unsigned char h[16] = {};
    in.seekg(static_cast<std::streamoff>(at));
    in.read(reinterpret_cast<char*>(h), 16);
    uint64_t size = uint64_t{h[0]} << 24 | uint64_t{h[1]} << 16 | uint64_t{h[2]} << 8 | h[3];
    if (size == 1) {
      size = 0;
      for (int k = 8; k < 16; ++k) size = size << 8 | h[k];
    }
    if (size == 0) size = total - at;
    if (std::string(reinterpret_cast<char*>(h + 4), 4) == "moov") return zero(path, at, size);
    if (size < 8) return false;
    at += size;
  }
  return false;
}

struct Road {
  const char* name;
  std::string source;
  std::string reference;  // empty: none
};

struct Measured {
  double seconds = 0;
  uint64_t peak_growth = 0;
  uint64_t pictures = 0;
  uint64_t largest = 0;
  bool ok = false;
};

// The largest picture and the picture count of a whole recording, from its own index or MXF
// packets.
std::pair<uint64_t, uint64_t> pictures_of(const std::string& path) {
  auto source = source::FileSource::open(path);
  if (!source.ok()) return {0, 0};
  if (mxf_pictures::begins(*source, 0, source->len())) {
    auto reading = mxf_pictures::read(*source, 0, source->len(), 0, nullptr, {});
    const auto* r = reading.ok() ? std::get_if<mxf_pictures::Recording>(&*reading) : nullptr;
    if (!r) return {0, 0};
    uint64_t largest = 0;
    for (const auto& p : r->pictures) largest = std::max(largest, p.length);
    return {largest, r->pictures.size()};
  }
  auto track = hr::read_picture_track(*source);
  if (!track.ok() || !*track) return {0, 0};
  uint64_t largest = 0;
  for (const auto& s : (*track)->samples) largest = std::max(largest, s.size);
  return {largest, (*track)->samples.size()};
}

Measured rebuild(const Road& road, uint64_t end, const std::string& out, double* search_seconds) {
  Measured m;
  auto source = source::FileSource::open(road.source);
  if (!source.ok()) return m;
  std::optional<source::FileSource> reference;
  if (!road.reference.empty()) {
    auto r = source::FileSource::open(road.reference);
    if (!r.ok()) return m;
    reference.emplace(std::move(*r));
  }
  hr::RebuildArguments args;
  args.end = std::min(end, source->len());
  args.reference = reference ? &*reference : nullptr;
  std::filesystem::remove(out);
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return m;
  std::optional<output::WriteBehindSink> sink;
  sink.emplace(fd);
  bench_support::reset_peak_resident();
  const uint64_t before = bench_support::status_bytes("VmRSS");
  const auto start = Clock::now();
  auto summary = hr::rebuild(*source, args, *sink);
  const bool finished = summary.ok() && sink->finish().ok();
  sink.reset();
  m.seconds = seconds_since(start);
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  m.peak_growth = peak > before ? peak - before : 0;
  ::close(fd);
  if (!finished) {
    std::fprintf(stderr, "%s: %s\n", road.name,
                 summary.ok() ? "writing failed" : summary.error().error.text().c_str());
    return m;
  }
  m.pictures = summary->pictures.found;
  m.ok = true;
  if (search_seconds && reference) {
    // The lost-index road is the search and the rebuild from what it found: the search alone.
    auto track = hr::read_picture_track(*reference);
    if (track.ok() && *track) {
      const hr::Layout layout = hr::Layout::of((*track)->samples, &*reference);
      const auto s = Clock::now();
      auto found = hr::find_pictures(*source, 0, args.end, (*track)->configuration, layout, 1'000'000, false, {});
      *search_seconds = found.ok() ? seconds_since(s) : -1;
    }
  }
  return m;
}


struct Limit {
  const char* name;
  double seconds = 0;
  double ratio_limit = 0;
  bool at_most = false;  // the rebuild's time over the limit's, at most `ratio_limit`
};

// Measures one road against its limit; false when a target is missed, nothing when the road
// could not run.
std::optional<bool> measure_road(const Road& road, const std::string& whole, const std::string& out,
                                 const Limit& limit) {
  const auto [largest, pictures] = pictures_of(whole);
  const uint64_t size = size_of(road.source);
  double search = 0;
  const Measured m = rebuild(road, UINT64_MAX, out, &search);
  std::filesystem::remove(out);
  if (!m.ok) {
    std::fprintf(stderr, "%s: could not run\n", road.name);
    return std::nullopt;
  }
  const double ratio = limit.at_most ? m.seconds / limit.seconds : limit.seconds / m.seconds;
  const bool slow = limit.at_most ? ratio > limit.ratio_limit : ratio < limit.ratio_limit;
  const uint64_t resident_limit = kFixedBytes + largest + kBytesPerPicture * m.pictures;
  std::printf("%s: %.2f GiB, %lu pictures (largest %lu bytes): rebuild %.2f s, %s %.2f s, ratio %.2f (at %s %.2f)%s; "
              "peak resident growth %.1f MiB (at most %.1f MiB)%s\n",
              road.name, static_cast<double>(size) / static_cast<double>(kGiB), static_cast<unsigned long>(pictures),
              static_cast<unsigned long>(largest), m.seconds, limit.name, limit.seconds, ratio,
              limit.at_most ? "most" : "least", limit.ratio_limit, slow ? "  MISSED" : "",
              static_cast<double>(m.peak_growth) / 1048576.0, static_cast<double>(resident_limit) / 1048576.0,
              m.peak_growth > resident_limit ? "  MISSED" : "");
  if (search > 0) std::printf("  finding the pictures: %.2f s, %.0f%% of the rebuild\n", search, 100 * search / m.seconds);
  char name[160];
  std::snprintf(name, sizeof name, "%s at %.2f GiB", road.name, static_cast<double>(size) / static_cast<double>(kGiB));
  const std::string against = std::string(name) + ": rebuild against " + limit.name;
  const bool fast = limit.at_most ? bench_support::result_at_most(against, ratio, limit.ratio_limit, "x")
                                  : bench_support::result_at_least(against, ratio, limit.ratio_limit, "x");
  const bool small = bench_support::result_at_most(std::string(name) + ": peak resident growth",
                                                   static_cast<double>(m.peak_growth) / 1048576.0,
                                                   static_cast<double>(resident_limit) / 1048576.0, "MiB");
  return fast && small;
}

const std::string kFfmpeg = "ffmpeg -hide_banner -loglevel error -y -nostdin ";

// Makes the H.264 or H.265 inputs of `target` bytes from `clip` and measures both roads on
// them against a remux of the healthy movie; false when a target is missed, nothing when the
// bench could not run.
std::optional<bool> measure_codec(const std::string& dir, const std::string& clip, const char* codec,
                                  uint64_t target) {
  const std::string whole = dir + "/whole.mov", lost = dir + "/lost.mov", zeroed = dir + "/zeroed.mov";
  const std::string out = dir + "/out.mov";
  const uint64_t loops = target / size_of(clip) + 1;
  if (!run(kFfmpeg + "-stream_loop " + std::to_string(loops) + " -i " + clip + " -map 0 -c copy -fs " +
           std::to_string(target) + " " + whole) ||
      !run("cp " + whole + " " + lost) || !run("cp " + whole + " " + zeroed) || !zero_index(lost) ||
      !zero(zeroed, size_of(zeroed) / 2, kZeroed)) {
    std::fprintf(stderr, "the %s inputs could not be made\n", codec);
    return std::nullopt;
  }
  run("openssl dgst -sha256 " + whole + " > /dev/null");  // warm
  const double t_remux =
      bench_support::shell_seconds(kFfmpeg + "-i " + whole + " -map 0 -c copy " + out + " && sync " + out).value_or(-1);
  const double t_sha = bench_support::shell_seconds("openssl dgst -sha256 " + out + " > /dev/null").value_or(-1);
  std::filesystem::remove(out);
  if (t_remux < 0 || t_sha < 0) {
    std::fprintf(stderr, "%s: the remux could not run\n", codec);
    return std::nullopt;
  }
  const Limit limit{"ffmpeg -c copy + sha256", t_remux + t_sha, kRemuxRatioLimit, true};
  const std::string lost_name = std::string(codec) + ", lost index, with a reference";
  const std::string zeroed_name = std::string(codec) + ", index intact, 64 MiB zeroed";
  bool met = true;
  for (const Road& road : {Road{lost_name.c_str(), lost, clip}, Road{zeroed_name.c_str(), zeroed, ""}}) {
    run("openssl dgst -sha256 " + road.source + " > /dev/null");  // warm
    const auto result = measure_road(road, whole, out, limit);
    if (!result) return std::nullopt;
    met = met && *result;
  }
  for (const std::string& f : {whole, lost, zeroed}) std::filesystem::remove(f);
  return met;
}

// The MXF road on an input of `target` bytes against `cp` and `openssl dgst -sha256` of it.
std::optional<bool> measure_mxf(const std::string& dir, uint64_t target) {
  const std::string mxf = dir + "/damaged.mxf", out = dir + "/out";
  // MPEG-2 in MXF is encoded at its length: looped packets would repeat their time stamps.
  const uint64_t mxf_seconds = target * 8 / 50'000'000 + 1;
  if (!run(kFfmpeg + "-f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t " +
           std::to_string(mxf_seconds) +
           " -c:v mpeg2video -g 12 -b:v 50M -minrate 50M -maxrate 50M -bufsize 20M -c:a pcm_s16le -f mxf " + mxf) ||
      !zero(mxf, size_of(mxf) / 2, kZeroed)) {
    std::fprintf(stderr, "the MXF input could not be made\n");
    return std::nullopt;
  }
  run("openssl dgst -sha256 " + mxf + " > /dev/null");  // warm
  const double t_cp = bench_support::shell_seconds("cp " + mxf + " " + out + " && sync " + out).value_or(-1);
  std::filesystem::remove(out);
  const double t_sha = bench_support::shell_seconds("openssl dgst -sha256 " + mxf + " > /dev/null").value_or(-1);
  if (t_cp < 0 || t_sha < 0) return std::nullopt;
  const auto result =
      measure_road(Road{"MPEG-2 MXF, 64 MiB zeroed", mxf, ""}, mxf, out, Limit{"cp + sha256", t_cp + t_sha, kRatioLimit, false});
  std::filesystem::remove(mxf);
  return result;
}

std::optional<bool> measure_at(const std::string& dir, uint64_t target) {
  bool met = true;
  for (const auto& [clip, codec] : {std::pair{"clip264.mov", "H.264"}, std::pair{"clip265.mov", "H.265"}}) {
    const auto result = measure_codec(dir, dir + "/" + clip, codec, target);
    if (!result) return std::nullopt;
    met = met && *result;
  }
  const auto result = measure_mxf(dir, target);
  if (!result) return std::nullopt;
  return met && *result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const double gib = argc > 2 ? std::atof(argv[2]) : 2.0;
  const uint64_t target = static_cast<uint64_t>(gib * static_cast<double>(kGiB));
  if (target < kGiB) {
    std::fprintf(stderr, "at least 1 GiB\n");
    return 2;
  }
  const auto made = bench_support::make_bench_folder(parent, "h26x-rebuild-bench");
  if (!made) return 2;
  const std::string dir = *made;
  const auto cleanup = [&] { std::filesystem::remove_all(dir); };
  // 10 s H.264 and H.265 clips in MOV with PCM sound, looped to the size wanted.
  const std::string source = "-f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
                             "-t 10 -pix_fmt yuv420p -g 12 -bf 2 -b:v 40M -c:a pcm_s16le ";
  if (!run(kFfmpeg + source + "-c:v libx264 -preset ultrafast " + dir + "/clip264.mov") ||
      !run(kFfmpeg + source + "-c:v libx265 -preset ultrafast -tag:v hvc1 -x265-params log-level=error " + dir +
           "/clip265.mov")) {
    std::fprintf(stderr, "ffmpeg could not make the clips\n");
    cleanup();
    return 2;
  }
  bool met = true;
  for (const uint64_t size : {kGiB, target}) {
    const auto result = measure_at(dir, size);
    if (!result) {
      cleanup();
      return 2;
    }
    met = met && *result;
    if (target == kGiB) break;
  }
  cleanup();
  return met ? 0 : 1;
}
