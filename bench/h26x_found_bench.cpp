// The rebuild from found pictures at the size of a card: 1,000,000 H.264 pictures of 1 KiB (an
// IDR picture every 12), each package with 1/25 s of 48 kHz stereo sound beside it, a stretch of
// 48 pictures lost every 10,000. Measured against the writer alone writing the same pictures and
// sound from a plan made beforehand, in the same run on the same bytes: what the walk, the
// display order, the timing and the sound tracks add.
//
// Targets: t_writer / t_rebuild_found at least 0.7; the rebuild's peak resident growth beyond
// the writer's at most 256 bytes a picture plus its sound slots (32 bytes each). The source is a
// pattern generated on read and the output is hashed and counted, not stored: the bench
// measures this stage, not a disk.
//
//   h26x_found_bench [pictures, default 1000000]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/tests/support/memory_sink.h"
#include "support/limit_check.h"
#include "support/resident.h"

namespace {

namespace hr = h26x_rebuild;
namespace pr = prores_rebuild;
using Clock = std::chrono::steady_clock;

constexpr double kRatioLimit = 0.7;
constexpr uint64_t kBytesPerPicture = 256;
constexpr uint64_t kBytesPerSlot = 32;
constexpr int kRounds = 2;
constexpr uint64_t kPictureBytes = 1024;
constexpr uint64_t kSoundBytes = 1920 * 4;
constexpr uint64_t kLostEvery = 10'000;
constexpr uint64_t kLost = 48;

using bench_support::seconds_since;

// Bytes made on read: each byte is its offset's low byte.
class PatternSource : public source::ReadAt {
 public:
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    for (size_t k = 0; k < buffer.size(); ++k) buffer[k] = static_cast<uint8_t>(offset + k);
    return common::ok();
  }
  uint64_t len() const override { return UINT64_MAX; }
};

using NullSink = test_support::CountingSink;

struct Recording {
  std::vector<hr::FoundPicture> pictures;
  hr::BesideSound sound;
  hr::PictureDescription description;
};

Recording recording_of(uint64_t count) {
  Recording r;
  r.sound.layouts = {{48000, 2, 16}};
  r.pictures.reserve(count);
  r.sound.with_pictures.reserve(count);
  uint64_t at = 0;
  uint64_t frame = 0;
  for (uint64_t k = 0; r.pictures.size() < count; ++k) {
    const uint64_t package = kPictureBytes + kSoundBytes;
    if (k % kLostEvery == kLostEvery - 1) {
      at += kLost * package;
      frame += kLost;
    }
    hr::FoundPicture p;
    h26x::SampleAssessment a;
    a.idr = frame % 12 == 0;
    a.first_slice.idr = a.idr;
    a.all_intra = a.idr;
    a.reference = h26x::Reference::yes;
    a.slices = 1;
    p.assessment = a;
    p.offset = at;
    p.length = kPictureBytes;
    p.ends_whole = true;
    r.pictures.push_back(std::move(p));
    r.sound.with_pictures.push_back({hr::SoundStretch{at + kPictureBytes, kSoundBytes}});
    at += package;
    ++frame;
  }
  auto& d = r.description;
  d.sample_entry = std::vector<uint8_t>(86, 0);
  d.sample_entry[3] = 86;
  std::copy_n("avc1", 4, d.sample_entry.begin() + 4);
  d.width = 1920;
  d.height = 1080;
  d.rate_numerator = 25;
  d.rate_denominator = 1;
  d.rate_from_index = true;
  return r;
}

struct Run {
  double seconds = 0;
  uint64_t growth = 0;
  uint64_t bytes = 0;
  uint64_t pictures = 0;
  uint64_t slots = 0;
  std::string sha256;
};

template <typename F>
Run measured(F&& f) {
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  const auto start = Clock::now();
  Run run = f();
  run.seconds = seconds_since(start);
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  run.growth = peak > before ? peak - before : 0;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const PatternSource source;
  const Recording r = recording_of(count);
  std::string failure;

  Run found_best, writer_best;
  found_best.seconds = writer_best.seconds = 1e300;
  for (int round = 0; round < kRounds && failure.empty(); ++round) {
    const Run found = measured([&] {
      NullSink sink;
      hr::FoundArguments args;
      args.stretch_end = r.pictures.back().end() + kSoundBytes;
      auto summary = hr::rebuild_found(source, r.pictures, r.description, &r.sound, args, sink, {});
      Run run;
      if (!summary.ok()) {
        failure = "rebuild_found: " + summary.error().error.text();
        return run;
      }
      run.bytes = sink.count;
      run.pictures = summary->pictures.recorded;
      run.sha256 = summary->output.sha256;
      run.slots = summary->output.duration_ms / 40;
      return run;
    });
    if (!failure.empty()) break;

    // The writer alone: the same pictures and sound, planned beforehand (the walk is not timed).
    hr::FoundWalk walk = hr::walk_found(r.pictures, r.description, &r.sound, {r.pictures.back().end() + kSoundBytes, 1500, {}});
    const auto keys = hr::display_ranks(walk, r.pictures, r.description);
    auto timing = hr::timing_of(walk, keys, 1);
    if (!timing.ok()) {
      failure = "timing: " + timing.error().text();
      break;
    }
    pr::WrittenVideo video;
    video.sample_entry = r.description.sample_entry;
    video.runs = timing->durations;
    video.width = 1920u << 16;
    video.height = 1080u << 16;
    video.sync = hr::sync_samples(walk, r.pictures, hr::PictureCodec::h264);
    video.timescale = 25;
    video.frame_duration = 1;
    auto sounds = hr::found_sound_tracks(walk, r.sound, 25, 1);
    auto samples = hr::planned_samples(walk, r.pictures);
    walk = {};
    const Run writer = measured([&] {
      NullSink sink;
      auto written = pr::write_recording_with_sound(source, samples, video, sounds.tracks, std::nullopt, sink, {});
      Run run;
      if (!written.ok()) {
        failure = "writer: " + written.error().text();
        return run;
      }
      run.bytes = sink.count;
      run.sha256 = written->sha256;
      return run;
    });
    if (!failure.empty()) break;
    if (writer.sha256 != found.sha256) failure = "the two runs wrote different files";
    found_best = found.seconds < found_best.seconds ? found : found_best;
    writer_best.seconds = std::min(writer_best.seconds, writer.seconds);
    writer_best.growth = std::max(writer_best.growth, writer.growth);
    found_best.growth = std::max(found_best.growth, found.growth);
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 2;
  }

  const double ratio = writer_best.seconds / found_best.seconds;
  const uint64_t extra = found_best.growth > writer_best.growth ? found_best.growth - writer_best.growth : 0;
  const uint64_t allowed = found_best.pictures * kBytesPerPicture + found_best.slots * kBytesPerSlot;
  std::printf("pictures found %llu, written %llu, output %.1f MiB\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(found_best.pictures), found_best.bytes / 1048576.0);
  std::printf("rebuild_found %.3f s, writer alone %.3f s: ratio %.3f (limit >= %.2f)\n", found_best.seconds,
              writer_best.seconds, ratio, kRatioLimit);
  std::printf("peak resident growth: rebuild_found %.1f MiB, writer %.1f MiB; beyond the writer %.1f MiB "
              "(limit %.1f MiB: %llu bytes a picture, %llu a slot)\n",
              found_best.growth / 1048576.0, writer_best.growth / 1048576.0, extra / 1048576.0,
              allowed / 1048576.0, static_cast<unsigned long long>(kBytesPerPicture),
              static_cast<unsigned long long>(kBytesPerSlot));
  bool ok = true;
  if (ratio < kRatioLimit) {
    std::printf("MISS: the rebuild takes too long beside the writer\n");
    ok = false;
  }
  if (extra > allowed) {
    std::printf("MISS: the rebuild holds too much beside the writer\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
