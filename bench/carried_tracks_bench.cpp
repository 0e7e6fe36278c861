// The writer that carries a recording's other tracks, on a generated recording of 1 GiB: 100,000
// pictures, each followed by a chunk of 48 kHz 16-bit stereo PCM, its index at the end, and
// 50,000 damaged ranges scattered over it (overlapping, most touching sound). The recording is
// written again around its own pictures from a warm file, against the system's tools doing the
// same work one after the other in the same run: `cp` of the source and `openssl dgst -sha256`
// of the copy. The writer must take at most 1.2 times as long as the two tools together; its
// resident memory may grow by at most 64 MiB beyond the index and the event list. The best time
// of several rounds counts; the writer's digest must be that of the file it wrote.
//
//   carried_tracks_bench [chunks, default 100000] [folder, default /dev/shm or the temporary folder]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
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

#include "engine/quicktime/prores_rebuild.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "platform/unique_fd.h"
#include "engine/tests/support/movie_builder.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace mb = movie_builder;
namespace pr = prores_rebuild;
namespace qi = quicktime_index;
using bench_support::run_program;
using Clock = std::chrono::steady_clock;

constexpr double kTimeLimit = 1.2;
constexpr uint64_t kMemoryLimit = 64ull << 20;
constexpr int kRounds = 3;
constexpr uint64_t kMedia = 1ull << 30;
constexpr uint64_t kHead = 36;  // ftyp, wide and the mdat header
constexpr uint32_t kSoundFrames = 1920;
constexpr uint64_t kSoundBytes = kSoundFrames * 4;
constexpr size_t kDamaged = 50'000;

using bench_support::seconds_since;

struct Layout {
  std::vector<uint64_t> frames;
  uint32_t frame_bytes = 0;
  std::vector<uint64_t> chunks;
};

Layout layout_of(uint64_t count) {
  Layout l;
  const uint64_t step = (kMedia - kHead) / count;
  l.frame_bytes = static_cast<uint32_t>(step - kSoundBytes);
  for (uint64_t k = 0; k < count; ++k) {
    l.frames.push_back(kHead + k * step);
    l.chunks.push_back(kHead + k * step + l.frame_bytes);
  }
  return l;
}

// The pattern file made a recording: its head overwritten with ftyp, wide and mdat, its
// index appended.
bool make_recording(const std::string& path, const Layout& l) {
  if (!bench_support::write_pattern_file(path, kMedia >> 20)) return false;
  const mb::Bytes head = mb::join({mb::atom("ftyp", mb::join({{'q', 't', ' ', ' '}, mb::be32(0x200), {'q', 't', ' ', ' '}})),
                                   mb::atom("wide"), mb::be32(static_cast<uint32_t>(kMedia - 28)), {'m', 'd', 'a', 't'}});
  mb::ChunkLayout pictures;
  pictures.chunk_offsets = l.frames;
  pictures.samples_per_chunk.assign(l.frames.size(), 1);
  pictures.constant_size = l.frame_bytes;
  mb::TrackSpec video;
  video.sample_entries = {mb::visual_entry("apch")};
  video.tables = mb::chunk_tables(pictures);
  mb::TrackSpec sound;
  sound.handler = "soun";
  sound.media_header = mb::mdhd(48000, 0);
  sound.sample_entries = {mb::sound_entry({})};
  sound.tables = {mb::stts({{static_cast<uint32_t>(kSoundFrames * l.chunks.size()), 1}}),
                  mb::stsz(1, static_cast<uint32_t>(kSoundFrames * l.chunks.size())), mb::stsc({{1, kSoundFrames, 1}}),
                  mb::chunk_offsets(l.chunks)};
  const mb::Bytes moov = mb::movie_atom({mb::track(video), mb::track(sound)});
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd.valid() || ::pwrite(fd.get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
      ::pwrite(fd.get(), moov.data(), moov.size(), static_cast<off_t>(kMedia)) != static_cast<ssize_t>(moov.size()))
    return false;
  return fd.close() == 0;
}

struct Outcome {
  pr::Written written;
  uint64_t peak_growth = 0;
  uint64_t index_bytes = 0;  // the index read and the events listed
};

common::Result<Outcome> write_with_writer(const source::FileSource& source, const Layout& l,
                                          const std::vector<pr::DamagedRange>& damaged, const std::string& target) {
  platform::UniqueFd fd = TRY(platform::linux_file_system().create_exclusive(target));
  output::FileSink sink(fd.get(), pr::kBufferBytes);
  std::vector<pr::PlannedSample> samples;
  for (uint64_t f : l.frames) samples.push_back({std::nullopt, {pr::Piece::source(f, l.frame_bytes)}, l.frame_bytes});
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  const pr::Region region(source, 0, source.len());
  auto index = TRY(qi::MovieIndex::read(region, kMedia + 8 + 108, l.frames));
  if (!index) return common::Error("the generated recording has no index to carry");
  Outcome out;
  out.written = TRY(pr::write_with_other_tracks(region, samples, l.frames, damaged, *index, std::nullopt, std::nullopt,
                                                sink, nullptr));
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  out.peak_growth = peak > before ? peak - before : 0;
  // The chunk list held, the moov written again (about as large as the one read), the events.
  out.index_bytes = index->tracks[0].chunks.size() * sizeof(qi::Chunk) + 2 * (source.len() - kMedia) +
                    (l.frames.size() + l.chunks.size()) * 16;
  if (fd.close() != 0) return common::Error::from_errno(errno);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const std::filesystem::path folder = bench_support::scratch_folder(argc, argv, 2);
  const std::string tag = std::to_string(::getpid());
  const std::string from = (folder / ("dovrin-carried-bench-source-" + tag)).string();
  const std::string target = (folder / ("dovrin-carried-bench-out-" + tag)).string();

  const Layout l = layout_of(count);
  if (!make_recording(from, l)) {
    std::perror("making the bench recording");
    ::unlink(from.c_str());
    return 2;
  }
  auto source = source::FileSource::open(from);
  if (!source.ok()) {
    std::fprintf(stderr, "%s\n", source.error().text().c_str());
    ::unlink(from.c_str());
    return 2;
  }
  (void)analysis::sha256(*source);  // warms the page cache

  // Ranges of 1 byte to 16 KiB, three in four starting inside a chunk of sound.
  std::mt19937_64 random(35);
  std::vector<pr::DamagedRange> damaged;
  for (size_t k = 0; k < kDamaged; ++k) {
    const uint64_t at = random() % 4 != 0 ? l.chunks[random() % l.chunks.size()] + random() % kSoundBytes
                                          : kHead + random() % (kMedia - kHead);
    damaged.push_back({at, at + 1 + random() % 16'384});
  }

  double ours = 1e300, tools = 1e300;
  uint64_t growth = 0, index_bytes = 0, silenced = 0, suspect = 0;
  std::string failure;
  for (int round = 0; round < kRounds && failure.empty(); ++round) {
    auto start = Clock::now();
    auto written = write_with_writer(*source, l, damaged, target);
    const double ours_now = seconds_since(start);
    if (!written.ok()) {
      failure = "writer: " + written.error().text();
    } else {
      auto printed = run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", target});
      if (!printed || printed->substr(0, 64) != written->written.sha256) failure = "the writer's digest is not its file's";
      growth = std::max(growth, written->peak_growth);
      index_bytes = written->index_bytes;
      silenced = written->written.other_tracks.at(0).silenced_bytes;
      suspect = written->written.other_tracks.at(0).suspect_bytes;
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

  const double mb = static_cast<double>(kMedia) / 1e6;
  const double ratio = ours / tools;
  const bool time_met = ratio <= kTimeLimit;
  const bool memory_met = growth <= kMemoryLimit + index_bytes;
  std::printf("%llu pictures and chunks of PCM, %zu damaged ranges, 1 GiB warm in %s, best of %d\n",
              static_cast<unsigned long long>(count), kDamaged, folder.c_str(), kRounds);
  std::printf("silenced %.1f MiB, suspect %llu bytes\n", static_cast<double>(silenced) / (1 << 20),
              static_cast<unsigned long long>(suspect));
  std::printf("write_with_other_tracks  %8.3f s  %8.1f MB/s\n", ours, mb / ours);
  std::printf("cp + openssl dgst        %8.3f s  %8.1f MB/s\n", tools, mb / tools);
  std::printf("ratio %.3f (limit %.1f): %s\n", ratio, kTimeLimit, time_met ? "met" : "MISSED");
  std::printf("peak resident growth %.1f MiB, index and events %.1f MiB (limit 64 MiB beyond them): %s\n",
              static_cast<double>(growth) / (1 << 20), static_cast<double>(index_bytes) / (1 << 20),
              memory_met ? "met" : "MISSED");
  return time_met && memory_met ? 0 : 1;
}
