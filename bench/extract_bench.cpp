// The group extraction's copy (the frames read once, written to a new file that is flushed to
// storage, the file's digest and every frame's own digest taken on the way) against
// `dd iflag=direct conv=fsync` of the same bytes into a file in the same folder, in the same
// run: at most 1.1 times as long. The frames are 4 MiB stretches of a pseudo-random image with
// 64 KiB between them, taken once as a frame pack and once as the group's whole extent. Best of
// 3. The folder must take direct I/O (not tmpfs).
//
//   extract_bench [size in MiB, default 1024] [folder, default /var/tmp]
//
// Exits with status 1 when the target is missed, 2 when the bench could not run.
#include <filesystem>
#include <memory>

#include "support/device_pass.h"
#include "support/pattern_file.h"
#include "engine/recovery/extract.h"
#include "engine/sources/source.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;
constexpr double kLimit = 1.1;
constexpr uint64_t kFrameBytes = 4 << 20;
constexpr uint64_t kGapBytes = 64 << 10;

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::string base = argc > 2 ? argv[2] : "/var/tmp";
  const std::string work = base + "/dovrin-extract-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (mib == 0 || !fs::create_directory(work, ec)) return 2;
  const auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    fs::remove_all(work, ec);
    return 2;
  };
  const std::string image = work + "/image";
  if (!bench_support::write_pattern_file(image, mib)) return fail("cannot write the image");
  auto opened = source::FileSource::open(image);
  if (!opened.ok()) return fail(opened.error().text());

  std::vector<braw::FrameCandidate> frames;
  uint64_t frame_bytes = 0;
  for (uint64_t at = 0; at + kFrameBytes <= (mib << 20); at += kFrameBytes + kGapBytes) {
    braw::FrameCandidate frame;
    frame.bmdf_marker_offset = at + 4;
    frame.sample_offset = at;
    frame.candidate_end = at + kFrameBytes;
    frame.validated = true;
    frames.push_back(frame);
    frame_bytes += kFrameBytes;
  }
  const uint64_t extent_end = *frames.back().candidate_end;

  // dd reads with O_DIRECT in 8 MiB blocks; the extraction reads through the cache in 8 MiB
  // chunks. Both write a new file and flush it.
  const auto dd = [&](uint64_t bytes) {
    fs::remove(work + "/dd.out", ec);
    return bench_support::run_timed({"/usr/bin/dd", "if=" + image, "of=" + work + "/dd.out", "bs=8M", "iflag=direct,count_bytes",
                       "count=" + std::to_string(bytes), "conv=fsync", "status=none"});
  };
  double dd_pack = 1e300, dd_extent = 1e300, pack = 1e300, extent = 1e300;
  extract::OutputSystem system;
  for (int round = 0; round < kRounds; ++round) {
    bench_support::warm(image);
    const auto a = dd(frame_bytes);
    const auto b = dd(extent_end);
    if (!a || !b) return fail("dd failed (does the folder take direct I/O?)");
    dd_pack = std::min(dd_pack, a->seconds);
    dd_extent = std::min(dd_extent, b->seconds);

    bench_support::warm(image);
    fs::remove(work + "/pack", ec);
    auto started = bench_support::Clock::now();
    auto written = extract::write_validated_frames(*opened, frames, 0, work + "/pack", system);
    pack = std::min(pack, bench_support::seconds_since(started));
    if (!written.ok()) return fail(written.error().text());

    bench_support::warm(image);
    fs::remove(work + "/extent", ec);
    started = bench_support::Clock::now();
    auto whole = extract::write_group_extent(*opened, frames, 0, 0, extent_end, work + "/extent", system);
    extent = std::min(extent, bench_support::seconds_since(started));
    if (!whole.ok()) return fail(whole.error().text());
  }
  fs::remove_all(work, ec);

  std::printf("cores available: %d; %llu MiB image in %s, %zu frames of 4 MiB, best of %d\n",
              bench_support::available_cores(), static_cast<unsigned long long>(mib), base.c_str(), frames.size(), kRounds);
  std::printf("frame pack   %8.3f s, dd %8.3f s: %.3f x (limit %.2f)\n", pack, dd_pack, pack / dd_pack, kLimit);
  std::printf("group extent %8.3f s, dd %8.3f s: %.3f x (limit %.2f)\n", extent, dd_extent, extent / dd_extent, kLimit);
  const bool met = pack <= kLimit * dd_pack && extent <= kLimit * dd_extent;
  std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
  return met ? 0 : 1;
}
