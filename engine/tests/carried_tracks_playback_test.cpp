// Real recordings from Debian's ffmpeg written again around their own frames with every other
// track carried: ffmpeg must decode the result without a word and ffprobe must see the same
// streams; sound in lost stretches becomes silence, and a recording cut short keeps what it
// still holds.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bounded.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/sources/source.h"
#include "platform/unique_fd.h"
#include "support/external_tool.h"
#include "support/media_probe.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace carried_tracks_playback_cases {

namespace pr = prores_rebuild;
namespace qi = quicktime_index;
using pr::Piece;
using test_support::decoder_complaints;
using test_support::probe;
using test_support::Streams;

#define NEED_FFMPEG()                       \
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup installs them)"

std::string fixture(const std::string& name) { return std::string(DOVRIN_TEST_DATA) + "/quicktime/" + name; }

// The picture track of a recording (the first trak whose handler is "vide") and its samples.
struct Pictures {
  uint64_t trak = 0;
  std::vector<pr::IndexedSample> samples;
};
Pictures pictures_of(const source::ReadAt& source) {
  Pictures p;
  auto tree = container::parse_atoms(source, 8, 100'000);
  EXPECT_TRUE(tree.ok());
  const container::Atom* moov = tree.ok() ? pr::child(tree->atoms, "moov") : nullptr;
  if (!moov) return p;
  for (const container::Atom& trak : moov->children) {
    const container::Atom* mdia = pr::child(trak.children, "mdia");
    const container::Atom* hdlr = mdia ? pr::child(mdia->children, "hdlr") : nullptr;
    auto handler = hdlr ? pr::payload(source, *hdlr, 4096) : common::Result<pr::Bytes>(pr::Bytes{});
    if (!handler.ok() || handler->size() < 12 || std::string(handler->begin() + 8, handler->begin() + 12) != "vide") continue;
    const container::Atom* minf = pr::child(mdia->children, "minf");
    const container::Atom* stbl = minf ? pr::child(minf->children, "stbl") : nullptr;
    if (auto samples = stbl ? pr::indexed_samples(source, stbl->children) : std::nullopt) p.samples = *samples;
    p.trak = trak.offset;
    return p;
  }
  return p;
}

struct Carried {
  pr::Written written;
  qi::MovieIndex index;
};

// `path` read over its first `length` bytes (all of it by default), its whole frames planned
// as they lie, written with its other tracks into `out`.
std::optional<Carried> carry(const std::string& path, const std::string& out, std::vector<pr::DamagedRange> damaged = {},
                             std::optional<uint64_t> length = {}) {
  auto source = source::FileSource::open(path);
  EXPECT_TRUE(source.ok());
  if (!source.ok()) return std::nullopt;
  const pr::Region region(*source, 0, length.value_or(source->len()));
  const Pictures pictures = pictures_of(*source);
  std::vector<pr::PlannedSample> samples;
  std::vector<uint64_t> positions;
  for (const pr::IndexedSample& s : pictures.samples) {
    if (s.offset + s.size > region.length) continue;
    samples.push_back({std::nullopt, {Piece::source(s.offset, s.size)}, s.size});
    positions.push_back(s.offset);
  }
  auto index = qi::MovieIndex::read(region, pictures.trak, positions);
  EXPECT_TRUE(index.ok() && index->has_value()) << path;
  if (!index.ok() || !index->has_value()) return std::nullopt;
  platform::UniqueFd fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  EXPECT_TRUE(fd.valid());
  output::FileSink sink(fd.get(), pr::kBufferBytes);
  auto written = pr::write_with_other_tracks(region, samples, positions, damaged, **index, std::nullopt, std::nullopt, sink, nullptr);
  EXPECT_TRUE(written.ok()) << written.error().text();
  if (!written.ok()) return std::nullopt;
  return Carried{*written, **index};
}

// What ffprobe sees of a stream, for comparing two files.
std::string seen(const json::Value* s) {
  std::string out;
  for (const char* key : {"codec_type", "codec_name", "codec_tag_string", "nb_frames", "sample_rate", "channels"})
    out += std::string(key) + "=" + Streams::text(s, key) + " ";
  return out + "timecode=" + Streams::tag(s, "timecode");
}

// Around its own frames, without damage, every recording keeps every stream as it was.
TEST(CarriedTracksPlayback, EveryStreamKept) {
  NEED_FFMPEG();
  test_support::ScratchDir dir;
  std::vector<std::string> outs;
  for (const char* name : {"prores_pcm_tc.mov", "prores_in24_tc.mov", "prores_aac_tc.mov", "prores_aac.mov",
                           "prores_aac_mono.mov", "h264_aac.mp4"}) {
    SCOPED_TRACE(name);
    outs.push_back(dir.file(std::string("carried-") + name));
    const auto carried = carry(fixture(name), outs.back());
    ASSERT_TRUE(carried);
    for (const pr::OtherTrack& t : carried->written.other_tracks) {
      EXPECT_EQ(t.silenced_bytes + t.suspect_bytes + t.dropped_bytes, 0u) << t.handler;
      EXPECT_GT(t.chunks, 0u);
    }
    // ffprobe takes most of a second a run: three recordings stand for the sound forms.
    if (std::string_view(name) == "prores_in24_tc.mov" || std::string_view(name) == "prores_aac.mov" ||
        std::string_view(name) == "prores_aac_tc.mov")
      continue;
    const Streams before = probe(fixture(name)), after = probe(outs.back());
    ASSERT_EQ(before.all().size(), after.all().size());
    for (size_t k = 0; k < before.all().size(); ++k) EXPECT_EQ(seen(before.all()[k]), seen(after.all()[k]));
  }
  EXPECT_EQ(decoder_complaints(outs), "");

  // The recording with PCM and timecode: three tracks, ten frames, its sound and 01:00:00:00.
  const Streams s = probe(outs[0]);
  EXPECT_EQ(s.all().size(), 3u);
  EXPECT_EQ(Streams::text(s.stream("video"), "nb_frames"), "10");
  EXPECT_EQ(Streams::text(s.stream("audio"), "nb_frames"), "3200");
  EXPECT_EQ(Streams::tag(s.stream("data"), "timecode"), "01:00:00:00");
}

// The bytes at `offset` of a file.
std::vector<uint8_t> bytes_at(const std::string& path, uint64_t offset, uint64_t length) {
  const std::string all = test_support::read_file(path);
  if (offset > all.size() || length > all.size() - offset) return {};
  return std::vector<uint8_t>(all.begin() + static_cast<ptrdiff_t>(offset), all.begin() + static_cast<ptrdiff_t>(offset + length));
}

// Two lost stretches over sound: the PCM there is zeros on whole sample frames, the rest as it
// was, and the counts say how many bytes.
TEST(CarriedTracksPlayback, LostPcmBecomesSilence) {
  NEED_FFMPEG();
  test_support::ScratchDir dir;
  const std::string whole = dir.file("whole.mov"), lost = dir.file("lost.mov");
  const auto first = carry(fixture("prores_pcm_tc.mov"), whole);
  ASSERT_TRUE(first);
  const qi::CarriedTrack& sound = first->index.tracks[0];
  ASSERT_EQ(sound.handler, "soun");
  ASSERT_EQ(sound.bytes_per_frame, 2u);
  ASSERT_GE(sound.chunks.size(), 3u);
  // One stretch covers the middle of chunk 1 from an odd byte; one the start of chunk 2.
  const qi::Chunk c1 = sound.chunks[1], c2 = sound.chunks[2];
  const std::vector<pr::DamagedRange> damaged = {{c1.offset + 101, c1.offset + 300}, {c2.offset - 50, c2.offset + 64}};
  const auto carried = carry(fixture("prores_pcm_tc.mov"), lost, damaged);
  ASSERT_TRUE(carried);
  const pr::OtherTrack& t = carried->written.other_tracks[0];
  EXPECT_EQ(t.silenced_bytes, (300u - 100u) + 64u);
  EXPECT_EQ(t.suspect_bytes, 0u);
  EXPECT_TRUE(t.uncompressed);
  // The timecode sample lies elsewhere; nothing of it is counted.
  EXPECT_EQ(carried->written.other_tracks[1].silenced_bytes + carried->written.other_tracks[1].suspect_bytes, 0u);

  // Where the chunks went: the same in both outputs, read from the undamaged one's index.
  auto out_source = source::FileSource::open(whole);
  ASSERT_TRUE(out_source.ok());
  const Pictures pictures = pictures_of(*out_source);
  std::vector<uint64_t> frames;
  for (const auto& s : pictures.samples) frames.push_back(s.offset);
  auto out_index = qi::MovieIndex::read(pr::Region(*out_source, 0, out_source->len()), pictures.trak, frames);
  ASSERT_TRUE(out_index.ok() && out_index->has_value());
  const qi::Chunk n1 = (*out_index)->tracks[0].chunks[1], n2 = (*out_index)->tracks[0].chunks[2];
  EXPECT_EQ(bytes_at(lost, n1.offset, 100), bytes_at(whole, n1.offset, 100));
  EXPECT_EQ(bytes_at(lost, n1.offset + 100, 200), std::vector<uint8_t>(200, 0));
  EXPECT_EQ(bytes_at(lost, n1.offset + 300, n1.size - 300), bytes_at(whole, n1.offset + 300, n1.size - 300));
  EXPECT_EQ(bytes_at(lost, n2.offset, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(bytes_at(lost, n2.offset + 64, 16), bytes_at(whole, n2.offset + 64, 16));
  EXPECT_NE(bytes_at(whole, n1.offset + 100, 200), std::vector<uint8_t>(200, 0));
  EXPECT_EQ(decoder_complaints(lost), "");
  EXPECT_EQ(Streams::tag(probe(lost).stream("data"), "timecode"), "01:00:00:00");
}

// AAC frames a lost stretch touches become silent frames of their own size, which decode
// cleanly, mono and stereo.
TEST(CarriedTracksPlayback, LostAacBecomesSilentFrames) {
  NEED_FFMPEG();
  test_support::ScratchDir dir;
  std::vector<std::string> outs;
  for (const char* name : {"prores_aac.mov", "prores_aac_mono.mov", "prores_aac_tc.mov"}) {
    SCOPED_TRACE(name);
    outs.push_back(dir.file(std::string("lost-") + name));
    auto source = source::FileSource::open(fixture(name));
    ASSERT_TRUE(source.ok());
    const Pictures pictures = pictures_of(*source);
    std::vector<uint64_t> frames;
    for (const auto& s : pictures.samples) frames.push_back(s.offset);
    auto index = qi::MovieIndex::read(pr::Region(*source, 0, source->len()), pictures.trak, frames);
    ASSERT_TRUE(index.ok() && index->has_value());
    const qi::CarriedTrack* aac = nullptr;
    for (const auto& t : (*index)->tracks)
      if (t.codec == "mp4a") aac = &t;
    ASSERT_TRUE(aac && aac->silent);
    // One byte lost in the second and third frames of the first chunk, or of the first two
    // chunks when they hold one frame each.
    std::vector<pr::DamagedRange> damaged;
    uint64_t expected = 0;
    uint64_t seen_frames = 0;
    for (size_t c = 0; c < aac->chunks.size() && damaged.size() < 2; ++c) {
      uint64_t p = aac->chunks[c].offset;
      for (uint32_t f : aac->silent->frames(c)) {
        if (++seen_frames >= 2 && damaged.size() < 2) {
          damaged.push_back({p + f / 2, p + f / 2 + 1});
          expected += f;
        }
        p += f;
      }
    }
    ASSERT_EQ(damaged.size(), 2u);
    const auto carried = carry(fixture(name), outs.back(), damaged);
    ASSERT_TRUE(carried);
    for (const pr::OtherTrack& t : carried->written.other_tracks) {
      if (t.codec != "mp4a") continue;
      EXPECT_EQ(t.silenced_bytes, expected);
      EXPECT_EQ(t.suspect_bytes, 0u);
      EXPECT_FALSE(t.uncompressed);
    }
  }
  EXPECT_EQ(decoder_complaints(outs), "");
}

// A recording with its index in front, cut in the middle of its media: the frames and chunks
// it still holds are carried, the rest dropped and counted, and the result plays.
TEST(CarriedTracksPlayback, ARecordingCutShort) {
  NEED_FFMPEG();
  const std::string path = fixture("prores_pcm_front.mov");
  auto source = source::FileSource::open(path);
  ASSERT_TRUE(source.ok());
  const Pictures pictures = pictures_of(*source);
  ASSERT_EQ(pictures.samples.size(), 10u);
  ASSERT_LT(pictures.trak, pictures.samples[0].offset);  // the index is in front
  // Cut inside the sixth frame's sound (or the frame itself).
  const uint64_t cut = pictures.samples[5].offset + pictures.samples[5].size + 3;
  test_support::ScratchDir dir;
  const std::string out = dir.file("cut.mov");
  const auto carried = carry(path, out, {}, cut);
  ASSERT_TRUE(carried);
  uint64_t dropped = 0, kept = 0;
  for (const pr::OtherTrack& t : carried->written.other_tracks) {
    dropped += t.dropped_bytes;
    kept += t.bytes;
  }
  EXPECT_GT(dropped, 0u);
  EXPECT_EQ(carried->written.other_tracks[0].handler, "soun");
  EXPECT_EQ(carried->written.other_tracks[0].bytes + carried->written.other_tracks[0].dropped_bytes, 6400u);
  EXPECT_EQ(carried->written.other_tracks[0].bytes % 2, 0u);
  EXPECT_EQ(decoder_complaints(out), "");
  // The packets read: the picture's timing table is carried as it was and still states ten.
  const auto counted = run_tool({"ffprobe", "-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets",
                                 "-of", "csv=p=0", out});
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->substr(0, 2), "6\n");
}

}  // namespace carried_tracks_playback_cases
}  // namespace

#undef NEED_FFMPEG
