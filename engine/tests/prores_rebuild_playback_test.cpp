// Rebuilt recordings judged from outside: Debian's ffmpeg must decode every file written here
// without a word, and ffprobe must see the ProRes track with its frames, the sound track with
// its rate and channels, and the timecode.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/source.h"
#include "platform/unique_fd.h"
#include "support/external_tool.h"
#include "support/media_probe.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace prores_rebuild_playback_cases {

namespace pr = prores_rebuild;
using pr::Piece;
using pr::PlannedSample;

std::string fixture(const std::string& name) { return std::string(DOVRIN_TEST_DATA) + "/" + name; }

using test_support::decoder_complaints;
using test_support::probe;
using test_support::Streams;

#define NEED_FFMPEG()                                                                     \
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup installs them)"

// A recording read back through its own index: where its ProRes frames and its sound lie.
struct Recording {
  pr::VideoDescription description;
  std::vector<pr::IndexedSample> frames;
  std::vector<pr::IndexedSample> sound;  // the sound chunks, in file order
  uint32_t sound_rate = 0;
  uint16_t sound_channels = 0;
  uint16_t sound_bits = 0;
};

Recording read_recording(const source::ReadAt& source) {
  Recording r;
  auto description = pr::read_video_description(source);
  EXPECT_TRUE(description.ok() && description->has_value());
  if (!description.ok() || !description->has_value()) return r;
  r.description = **description;
  auto tree = container::parse_atoms(source, 8, 100'000);
  EXPECT_TRUE(tree.ok());
  std::vector<const container::Atom*> traks;
  sample_table::collect_atoms(tree->atoms, "trak", traks);
  for (const container::Atom* trak : traks) {
    if (trak->offset != r.description.track_offset) continue;
    const container::Atom* stbl = sample_table::find_descendant(trak->children, "stbl");
    EXPECT_TRUE(stbl);
    if (auto samples = pr::indexed_samples(source, stbl->children)) r.frames = *samples;
  }
  auto tables = sample_table::parse_sample_tables(source, tree->atoms, 1'000'000);
  EXPECT_TRUE(tables.ok());
  for (const auto& track : tables->tracks) {
    if (track.handler_type != "soun") continue;
    for (const auto& c : track.compact_chunks) r.sound.push_back({c.offset, c.total_size.value_or(0)});
    r.sound_rate = track.audio_sample_rate_hz.value_or(0);
    r.sound_channels = track.audio_channel_count.value_or(0);
    r.sound_bits = track.audio_sample_size_bits.value_or(0);
  }
  EXPECT_EQ(r.frames.size(), r.description.frame_offsets.size());
  return r;
}

// The stretches of sound cut into `count` chunks of `bytes` each, in order (a chunk may take
// the end of one stretch and the start of the next).
std::vector<std::vector<Piece>> cut_sound(const std::vector<pr::IndexedSample>& stretches, size_t count, uint64_t bytes) {
  std::vector<std::vector<Piece>> chunks(count);
  size_t s = 0;
  uint64_t used = 0;
  for (auto& chunk : chunks) {
    for (uint64_t left = bytes; left > 0 && s < stretches.size();) {
      const uint64_t take = std::min(left, stretches[s].size - used);
      chunk.push_back(Piece::source(stretches[s].offset + used, take));
      left -= take;
      used += take;
      if (used == stretches[s].size) ++s, used = 0;
    }
  }
  return chunks;
}

// Written with a 1 MiB buffer into a new file, as the subcommands do.
pr::Written write_file(const std::string& path, const source::ReadAt& source, const std::vector<PlannedSample>& samples,
                       const pr::WrittenVideo& video, const std::vector<pr::SoundTrack>& sounds) {
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  EXPECT_TRUE(fd.valid());
  output::FileSink sink(fd.get(), pr::kBufferBytes);
  auto written = pr::write_recording_with_sound(source, samples, video, sounds, std::nullopt, sink, nullptr);
  EXPECT_TRUE(written.ok()) << written.error().text();
  return written.ok() ? *written : pr::Written{};
}

std::vector<PlannedSample> frames_of(const Recording& r, size_t count) {
  std::vector<PlannedSample> samples;
  for (size_t k = 0; k < count && k < r.frames.size(); ++k)
    samples.push_back({std::nullopt, {Piece::source(r.frames[k].offset, r.frames[k].size)}, r.frames[k].size});
  return samples;
}

pr::WrittenVideo video_of(const pr::VideoDescription& d, uint32_t timescale, uint32_t frame_duration) {
  pr::WrittenVideo v;
  v.sample_entry = d.sample_entry;
  v.width = uint32_t{d.width} << 16;
  v.height = uint32_t{d.height} << 16;
  v.timescale = timescale;
  v.frame_duration = frame_duration;
  return v;
}

// The fixture's frames and sound with the timecode 01:00:00:00 at 25 frames a second; its
// digest is the file's.
TEST(RebuiltPlayback, FramesSoundAndTimecodeOfARecording) {
  NEED_FFMPEG();
  auto source = source::FileSource::open(fixture("quicktime/prores_pcm_tc.mov"));
  ASSERT_TRUE(source.ok());
  const Recording r = read_recording(*source);
  ASSERT_EQ(r.frames.size(), 10u);
  ASSERT_EQ(r.sound_rate, 8000u);
  uint64_t sound_bytes = 0;
  for (const auto& s : r.sound) sound_bytes += s.size;
  ASSERT_EQ(sound_bytes, 6400u);

  pr::WrittenVideo video = video_of(r.description, 2500, 100);
  video.timecode = pr::Timecode::shown_as(1, 0, 0, 0, 25, false);
  const pr::SoundTrack sound{cut_sound(r.sound, 10, 640), 8000, 1, 16};
  test_support::ScratchDir dir;
  const std::string out = dir.file("rebuilt.mov");
  const pr::Written written = write_file(out, *source, frames_of(r, 10), video, {sound});

  EXPECT_EQ(decoder_complaints(out), "");
  const Streams s = probe(out);
  const json::Value* v = s.stream("video");
  EXPECT_EQ(Streams::text(v, "codec_name"), "prores");
  EXPECT_EQ(Streams::text(v, "nb_frames"), "10");
  EXPECT_EQ(Streams::text(v, "r_frame_rate"), "25/1");
  EXPECT_EQ(Streams::tag(v, "timecode"), "01:00:00:00");
  const json::Value* a = s.stream("audio");
  EXPECT_EQ(Streams::text(a, "codec_name"), "pcm_s16le");
  EXPECT_EQ(Streams::text(a, "sample_rate"), "8000");
  EXPECT_EQ(Streams::text(a, "channels"), "1");
  EXPECT_EQ(Streams::text(a, "nb_frames"), "3200");
  EXPECT_EQ(Streams::tag(s.stream("data"), "timecode"), "01:00:00:00");
  EXPECT_EQ(s.duration(), "0.400000");
  const auto summed = run_tool({"sha256sum", out});
  ASSERT_TRUE(summed);
  EXPECT_EQ(summed->substr(0, 64), written.sha256);
  EXPECT_EQ(written.size, test_support::read_file(out).size());
}

// The frame samples' form: every frame shows for one second.
TEST(RebuiltPlayback, OneFrameASecond) {
  NEED_FFMPEG();
  auto source = source::FileSource::open(fixture("quicktime/prores_pcm_tc.mov"));
  ASSERT_TRUE(source.ok());
  const Recording r = read_recording(*source);
  test_support::ScratchDir dir;
  const std::string out = dir.file("samples.mov");
  write_file(out, *source, frames_of(r, 9), video_of(r.description, 100, 100), {});
  EXPECT_EQ(decoder_complaints(out), "");
  const Streams s = probe(out);
  EXPECT_EQ(Streams::text(s.stream("video"), "nb_frames"), "9");
  EXPECT_EQ(Streams::text(s.stream("video"), "r_frame_rate"), "1/1");
  EXPECT_EQ(s.duration(), "9.000000");
  EXPECT_EQ(s.stream("audio"), nullptr);
}

// 24-bit stereo at 48 kHz: a tone, 1,920 moments after each frame.
std::vector<Piece> tone_chunk(size_t frame) {
  std::vector<uint8_t> bytes;
  for (size_t m = 0; m < 1920; ++m) {
    const double t = static_cast<double>(frame * 1920 + m) / 48000.0;
    const int32_t v = static_cast<int32_t>(std::sin(2 * M_PI * 440 * t) * 4'000'000);
    for (int channel = 0; channel < 2; ++channel)
      for (int k = 0; k < 3; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  return {Piece::held(std::move(bytes))};
}

// Every profile, with the description its recording holds and with one made from the first
// frame's header; a 24-bit sound track and a timecode beside them.
TEST(RebuiltPlayback, EveryProfileWithBothDescriptions) {
  NEED_FFMPEG();
  test_support::ScratchDir dir;
  std::vector<std::string> written;
  for (const char* name : {"proxy", "lt", "standard", "hq", "4444", "4444xq", "interlaced"}) {
    const std::string file = "carve/prores_" + std::string(name) + ".mov";
    SCOPED_TRACE(file);
    auto source = source::FileSource::open(fixture(file));
    ASSERT_TRUE(source.ok());
    const Recording r = read_recording(*source);
    ASSERT_EQ(r.frames.size(), 3u);
    std::vector<uint8_t> head(prores::kFullHeaderBytes);
    ASSERT_TRUE(source->read_exact_at(r.frames[0].offset, head).ok());
    auto start = prores::read_frame_start(head);
    ASSERT_TRUE(start.ok()) << start.error().text();
    const pr::VideoDescription made = pr::written_description(start->format, r.description.profile);

    for (const pr::VideoDescription* d : {&r.description, &made}) {
      pr::WrittenVideo video = video_of(*d, 2500, 100);
      video.timecode = pr::Timecode::shown_as(10, 0, 0, 0, 25, false);
      pr::SoundTrack sound{{}, 48000, 2, 24};
      for (size_t k = 0; k < 3; ++k) sound.chunks.push_back(tone_chunk(k));
      written.push_back(dir.file(std::string(name) + (d == &made ? "-made" : "-own") + ".mov"));
      write_file(written.back(), *source, frames_of(r, 3), video, {sound});
    }
  }
  EXPECT_EQ(decoder_complaints(written), "");
  // What ffprobe sees is the same for every file: two of them stand for all (each run costs
  // most of a second).
  for (const char* name : {"4444-made.mov", "interlaced-own.mov"}) {
    SCOPED_TRACE(name);
    const Streams s = probe(dir.file(name));
    EXPECT_EQ(Streams::text(s.stream("video"), "codec_name"), "prores");
    EXPECT_EQ(Streams::text(s.stream("video"), "nb_frames"), "3");
    EXPECT_EQ(Streams::tag(s.stream("video"), "timecode"), "10:00:00:00");
    EXPECT_EQ(Streams::text(s.stream("audio"), "codec_name"), "pcm_s24le");
    EXPECT_EQ(Streams::text(s.stream("audio"), "sample_rate"), "48000");
    EXPECT_EQ(Streams::text(s.stream("audio"), "channels"), "2");
  }
}

// Frames of a size no camera makes, in a recording that starts with frames shown again (a
// filled gap before the first frame found) and repeats them.
TEST(RebuiltPlayback, OddSizesAndRepeatedFrames) {
  NEED_FFMPEG();
  auto source = source::FileSource::open(fixture("quicktime/prores_odd.mov"));
  ASSERT_TRUE(source.ok());
  const Recording r = read_recording(*source);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.description.width, 67);
  EXPECT_EQ(r.description.height, 37);
  std::vector<PlannedSample> samples = {{2, {}, 0}, {}};
  for (const PlannedSample& f : frames_of(r, 2)) samples.push_back(f);
  samples.push_back({});
  samples.push_back({0, {}, 0});
  test_support::ScratchDir dir;
  const std::string out = dir.file("odd.mov");
  write_file(out, *source, samples, video_of(r.description, 2500, 100), {});
  EXPECT_EQ(decoder_complaints(out), "");
  const Streams s = probe(out);
  EXPECT_EQ(Streams::text(s.stream("video"), "nb_frames"), "6");
  EXPECT_EQ(s.duration(), "0.240000");
}

}  // namespace prores_rebuild_playback_cases
}  // namespace

#undef NEED_FFMPEG
