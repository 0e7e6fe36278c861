// "rebuild-prores" as a caller runs it, over real recordings from Debian's ffmpeg with damage
// made to them: the outcomes, the report, what it prints, and the rebuilt file as ffmpeg and
// ffprobe see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/quicktime/prores.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/media_probe.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace rebuild_prores_command_cases {

using test_support::run_engine;
using test_support::ScratchDir;
using Bytes = std::vector<uint8_t>;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body itself.
#define NEED_FFMPEG()                     \
  if (!test_support::ffmpeg_present())    \
  GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup installs them)"

std::string fixture(const std::string& name) { return std::string(DOVRIN_TEST_DATA) + "/" + name; }

Bytes read_all(const std::string& path) {
  const std::string text = test_support::read_file(path);
  return Bytes(text.begin(), text.end());
}

std::vector<std::string> args(std::vector<std::string> more) {
  more.insert(more.begin(), "rebuild-prores");
  return more;
}

// Reads a big-endian number, the byte order of QuickTime atom sizes. Each shifted byte is widened
// to unsigned first, so a top byte of 0x80 or more does not run into a sign bit. The caller must
// see to it that four bytes are there.
uint32_t be32(const Bytes& b, uint64_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The top-level atom of `type`: (offset, size), or (0, 0).
std::pair<uint64_t, uint64_t> top_atom(const Bytes& b, const char* type) {
  // An atom header is 8 bytes, size and then type, so the loop goes on only while a full header
  // can be read.
  for (uint64_t at = 0; at + 8 <= b.size();) {
    const uint64_t size = be32(b, at);
    // The type is compared before the size is judged, so an atom with a stored size of 0 is still
    // found and is returned with that 0.
    if (std::memcmp(b.data() + at + 4, type, 4) == 0) return {at, size};
    // A size of 0 (to the end of the file) or 1 (a 64-bit size follows) cannot be stepped over
    // here. With 0 the loop would stay at the same place for good.
    if (size < 8) break;
    at += size;
  }
  return {0, 0};
}

// The recording without its index: the moov cut off and the mdat's size 0 ("to the end").
Bytes without_index(Bytes b) {
  const auto [moov, moov_size] = top_atom(b, "moov");
  EXPECT_GT(moov_size, 0u);
  // Cuts away whatever follows the moov too. Offsets before it do not move, so frames lie where
  // they lay.
  b.resize(moov);
  const auto [mdat, mdat_size] = top_atom(b, "mdat");
  // Clears just the four size bytes. The type behind them stays, and the atom can still be
  // recognised as an mdat.
  std::memset(b.data() + mdat, 0, 4);
  return b;
}

// The frames of a recording as the scan finds them.
std::vector<prores::ScanEntry> frames_of(const Bytes& b) {
  const test_support::MemorySource source(b);
  auto scan = prores::scan_frames(source, 0, b.size(), 1000);
  EXPECT_TRUE(scan.ok());
  return scan.ok() ? scan->entries : std::vector<prores::ScanEntry>{};
}

// Sets the quantization index of slice `k` of frame `frame`'s first picture to 0.
void zero_quantization(Bytes& b, size_t frame, uint64_t k = 0) {
  // The assertions leave this helper and not the test that called it: the test goes on with its
  // bytes unchanged, though already marked as failed.
  const auto frames = frames_of(b);
  ASSERT_GT(frames.size(), frame);
  const uint64_t at = frames[frame].offset;
  // The view covers exactly one frame, so the slice boundaries found in it count from the frame's
  // first byte and `at` has to be added back for a place in the file.
  const std::span<const uint8_t> view(b.data() + at, frames[frame].frame_size_bytes);
  auto start = prores::read_frame_start(view);
  ASSERT_TRUE(start.ok());
  auto states = prores::assess_frame(view, view.size(), start->format);
  ASSERT_TRUE(states.ok());
  // The byte after a slice's first one holds its quantization index, which ProRes starts at 1, so
  // 0 makes the slice invalid while its sizes and all offsets stay the same. With a frame at 1000
  // and a boundary at 200 the byte changed is 1201. `k` must be below the number of slices.
  b[at + (*states)[0].layout.slice_boundaries[k] + 1] = 0;
}

json::Value report_of(const std::string& path) {
  auto doc = json::parse(test_support::read_file(path));
  EXPECT_TRUE(doc.ok()) << path;
  return doc.ok() ? std::move(*doc) : json::Value();
}

// A missing key, a null and a value that is not a string all give "<null>", so a test can compare
// the result without checking for a null pointer first.
std::string text(const json::Value& v, std::string_view key) {
  const json::Value* f = v.find(key);
  return f && f->as_string() ? std::string(*f->as_string()) : std::string("<null>");
}
// A missing key or a value that is not a number gives all ones, which none of the exact counts
// expected here equals.
uint64_t number(const json::Value& v, std::string_view key) {
  const json::Value* f = v.find(key);
  return f && f->as_u64() ? *f->as_u64() : ~0ull;
}

// Each refusal must leave the directory as it was. All cases share the same two paths, so a file
// left by one would also show up in the next.
TEST(RebuildProresCommand, RefusalsComeBeforeAnyWork) {
  ScratchDir dir;
  const std::string source = fixture("quicktime/prores_pcm_tc.mov");
  struct Case {
    std::vector<std::string> extra;
    std::string output, report, error;
  };
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  // The "/./" path names the output in another spelling, so comparing the two paths as plain text
  // would not be enough. The limit of 3 is itself allowed and can be refused only once frames have
  // been counted, as the recording holds ten; even then no file may remain.
  const std::vector<Case> cases = {
      {{"--max-frames", "0"}, out, rep, "the frame limit must be between 1 and 1000000"},
      {{"--max-frames", "1000001"}, out, rep, "the frame limit must be between 1 and 1000000"},
      {{"--end", "100000000"}, out, rep, "the stretch to rebuild from lies outside the source"},
      {{}, out, out, "the output and the report must be different files"},
      {{}, out, dir.path().string() + "/./o.mov", "the output and the report must be different files"},
      {{"--max-frames", "3"}, out, rep, "more than 3 frames: the recording is longer than the limit allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> a = {source, "--output", c.output, "--report", c.report};
    a.insert(a.end(), c.extra.begin(), c.extra.end());
    const auto run = run_engine(args(a));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(rep));
  }
  // Catches leftovers under other names as well, such as a temporary file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Four runs that succeed without writing a recording. The report is still written and says why,
// with no output path and no limitations.
TEST(RebuildProresCommand, OutcomesWithoutOutput) {
  ScratchDir dir;
  const std::string whole = fixture("quicktime/prores_pcm_tc.mov");
  // The recording without its index, which other tests here do rebuild. Under --only-if-damaged
  // the same bytes end as no_frames.
  const std::string lost = dir.write("lost.mov", without_index(read_all(whole)));
  Bytes all_damaged = read_all(whole);
  // The frames are scanned anew for each call. The scan goes on listing frames that are already
  // damaged, so `f` keeps naming the same frame through the loop.
  for (size_t f = 0; f < 10; ++f) zero_quantization(all_damaged, f);
  const std::string broken = dir.write("broken.mov", all_damaged);
  // `outcome` is the spelling in the JSON report, `variant` the one in the printed text.
  struct Case {
    std::string source;
    std::vector<std::string> extra;
    std::string outcome, variant;
  };
  // An empty stretch, start and end both 100, is not refused but ends as no_frames. In the broken
  // recording frames are found and none of them is whole, which is an outcome of its own.
  const std::vector<Case> cases = {
      {whole, {"--only-if-damaged"}, "whole", "Whole"},
      {lost, {"--only-if-damaged"}, "no_frames", "NoFrames"},
      {whole, {"--start", "100", "--end", "100"}, "no_frames", "NoFrames"},
      {broken, {}, "no_whole_frame", "NoWholeFrame"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    // The report is written even when nothing is rebuilt, so each case needs file names of its
    // own.
    const std::string out = dir.file("o" + std::to_string(n) + ".mov"), rep = dir.file("r" + std::to_string(n) + ".json");
    ++n;
    std::vector<std::string> a = {c.source, "--output", out, "--report", rep};
    a.insert(a.end(), c.extra.begin(), c.extra.end());
    const auto run = run_engine(args(a));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Reelkeep ProRes rebuild\n\nNothing was rebuilt and no file was written: " + c.variant + "\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    const json::Value report = report_of(rep);
    EXPECT_EQ(text(report, "outcome"), c.outcome);
    EXPECT_EQ(text(report, "output_path"), "<null>");
    EXPECT_EQ(report.find("limitations"), nullptr);
  }
}

TEST(RebuildProresCommand, ADamagedSliceIsRepairedWithSoundAndTimecodeKept) {
  NEED_FFMPEG();
  ScratchDir dir;
  Bytes bytes = read_all(fixture("quicktime/prores_pcm_tc.mov"));
  // Frame 4 is the fifth, counted from 0, and slice 1 its second. The one changed byte shows up
  // below as one repaired frame with 2 slices.
  zero_quantization(bytes, 4, 1);
  const std::string source = dir.write("damaged.mov", bytes);
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  const auto run = run_engine(args({source, "--only-if-damaged", "--output", out, "--report", rep}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Output: " + out + "\n"), std::string::npos) << run.out;
  // 12800/512 is 25 frames a second, so the 10 frames in the next line last 400 ms.
  EXPECT_NE(run.out.find("Recording: 32 x 32, Apple ProRes 422 HQ, 12800/512 frames per second (OwnIndex)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Frames: 10 in the rebuilt file (400 ms); 10 found, 9 as recorded, 1 repaired (2 slices), 0 "
                         "beyond repair\n"),
            std::string::npos)
      << run.out;
  const json::Value report = report_of(rep);
  EXPECT_EQ(text(report, "order_basis"), "own_index");
  EXPECT_EQ(text(report, "frame_timing"), "as_recorded");
  const auto* tracks = report.find("other_tracks")->as_array();
  // The recording's other tracks follow in a fixed order, sound and then timecode, and the checks
  // below rely on it.
  ASSERT_EQ(tracks->size(), 2u);
  EXPECT_EQ(text(tracks->at(0), "handler"), "soun");
  EXPECT_EQ(text(tracks->at(1), "handler"), "tmcd");
  const auto& repair = report.find("repairs")->as_array()->at(0);
  // The number counts from 0, so it is the same 4 that was damaged above: no frame before it was
  // dropped or added.
  EXPECT_EQ(number(repair, "output_frame"), 4u);
  EXPECT_EQ(test_support::decoder_complaints(out), "");
  const auto streams = test_support::probe(out);
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "nb_frames"), "10");
  // The tag is read back through ffprobe, which shows that the timecode track is not just listed
  // in the report but tied to the picture.
  EXPECT_EQ(test_support::Streams::tag(streams.stream("video"), "timecode"), "01:00:00:00");
  EXPECT_NE(streams.stream("audio"), nullptr);
}

TEST(RebuildProresCommand, WithoutItsIndexInByteOrder) {
  NEED_FFMPEG();
  ScratchDir dir;
  const Bytes original = read_all(fixture("quicktime/prores_pcm_tc.mov"));
  const Bytes lost = without_index(original);
  // Inside a larger image, read through --start and --end.
  Bytes image(8192 + lost.size() + 4096, 0xA5);
  // 8192 bytes of 0x5A in front and 4096 of 0xA5 behind, so the recording's offsets no longer
  // count from the start of the source.
  std::fill_n(image.begin(), 8192, 0x5A);
  std::copy(lost.begin(), lost.end(), image.begin() + 8192);
  const std::string source = dir.write("image.bin", image);
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  // The end is exclusive: 8192 plus the length is the first byte of the filler behind the
  // recording.
  const auto run = run_engine(args({source, "--start", "8192", "--end", std::to_string(8192 + lost.size()),
                                    "--output", out, "--report", rep, "--format", "json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
  const json::Value report = report_of(rep);
  // The printed report and the one in the file must name the same digest for the output.
  EXPECT_EQ(text(*json::parse(run.out)->find("output"), "sha256"), text(*report.find("output"), "sha256"));
  // With no index to go by, frames are taken in the order they lie in, and the picture's
  // description comes from the frame headers.
  EXPECT_EQ(text(report, "order_basis"), "byte_order");
  EXPECT_EQ(text(report, "description_basis"), "frame_header");
  EXPECT_EQ(text(report, "profile"), "hq");
  EXPECT_EQ(report.find("other_tracks")->as_array()->size(), 0u);
  const auto frames = frames_of(lost);
  ASSERT_EQ(frames.size(), 10u);
  // Adds up what lies between one frame's end and the next one's start: frames at 100 and 5000,
  // the first 4000 bytes long, leave 900. Bytes before the first frame and behind the last are not
  // in the sum.
  uint64_t between = 0;
  for (size_t k = 1; k < frames.size(); ++k)
    between += frames[k].offset - frames[k - 1].offset - frames[k - 1].frame_size_bytes;
  EXPECT_EQ(number(report, "bytes_between_frames"), between);
  EXPECT_GT(between, 6000u);  // the sound and timecode samples between the frames
  const auto* notes = report.find("limitations")->as_array();
  EXPECT_EQ(*notes->at(0).as_string(),
            "Sound and timecode between the pictures are not carried over: the recording's own index is gone or was "
            "not followed.");
  EXPECT_EQ(test_support::decoder_complaints(out), "");
  const auto streams = test_support::probe(out);
  // The picture is the one stream: sound and timecode are gone, as the note says.
  EXPECT_EQ(streams.all().size(), 1u);
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "nb_frames"), "10");
}

TEST(RebuildProresCommand, BytesInsertedBeforeTheIndexLeaveItFollowed) {
  NEED_FFMPEG();
  ScratchDir dir;
  Bytes bytes = read_all(fixture("quicktime/prores_pcm_tc.mov"));
  const auto [moov, moov_size] = top_atom(bytes, "moov");
  ASSERT_GT(moov_size, 0u);
  // The moov must be the last atom. The bytes go in right before it, so the media stay in place
  // and the offsets in the index still hold; only the index itself has moved.
  ASSERT_EQ(moov + moov_size, bytes.size());
  // A walk from atom to atom now lands on the filler, reads a size of 0xA5A5A5A5 and steps far
  // beyond the end. The index has to be found without that walk for own_index to be reported
  // below.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(moov), 4096, 0xA5);
  const std::string source = dir.write("shifted.mov", bytes);
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  const auto run = run_engine(args({source, "--output", out, "--report", rep}));
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value report = report_of(rep);
  EXPECT_EQ(text(report, "order_basis"), "own_index");
  EXPECT_EQ(text(report, "description_basis"), "own_index");
  EXPECT_EQ(report.find("other_tracks")->as_array()->size(), 2u);
  EXPECT_EQ(number(*report.find("output"), "frame_count"), 10u);
  // The recording's own timecode track is carried as it lies; the report names a first
  // timecode only where the rebuild makes the track itself.
  EXPECT_EQ(text(report, "starts_at_timecode"), "<null>");
  EXPECT_EQ(test_support::decoder_complaints(out), "");
  const auto streams = test_support::probe(out);
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "nb_frames"), "10");
  EXPECT_EQ(test_support::Streams::tag(streams.stream("video"), "timecode"), "01:00:00:00");
  EXPECT_NE(streams.stream("audio"), nullptr);
}

// A reference of another picture size is not an error: the run still succeeds, falls back on the
// frame headers, and the output keeps the frames' own width of 32.
TEST(RebuildProresCommand, AReferenceServesOnlyWhenItsPicturesAreTheFramesSize) {
  ScratchDir dir;
  const std::string source =
      dir.write("lost.mov", without_index(read_all(fixture("quicktime/prores_pcm_tc.mov"))));
  struct Case {
    std::string reference, basis;
  };
  const std::vector<Case> cases = {
      {fixture("quicktime/prores_aac_tc.mov"), "reference"},  // 32 x 32, as the frames
      {fixture("quicktime/prores_odd.mov"), "frame_header"},  // 67 x 37
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const std::string out = dir.file("o" + std::to_string(n) + ".mov"), rep = dir.file("r" + std::to_string(n) + ".json");
    ++n;
    const auto run = run_engine(args({source, "--reference", c.reference, "--output", out, "--report", rep}));
    ASSERT_EQ(run.status, 0) << run.err;
    const json::Value report = report_of(rep);
    EXPECT_EQ(text(report, "description_basis"), c.basis);
    EXPECT_EQ(number(*report.find("format"), "width"), 32u);
    EXPECT_EQ(number(*report.find("output"), "frame_count"), 10u);
  }
}

TEST(RebuildProresCommand, SoundInALostStretchIsSilencedAndSaidSo) {
  NEED_FFMPEG();
  ScratchDir dir;
  Bytes bytes = read_all(fixture("quicktime/prores_pcm_tc.mov"));
  // Taken while the recording is still whole, since the two frames about to be overwritten can no
  // longer be found by a scan afterwards.
  const auto frames = frames_of(bytes);
  ASSERT_EQ(frames.size(), 10u);
  // Frames 4 and 5 and the sound between them overwritten; the index is whole.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(frames[4].offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(frames[5].offset + frames[5].frame_size_bytes), 0);
  const std::string source = dir.write("lost_stretch.mov", bytes);
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  const auto run = run_engine(args({source, "--output", out, "--report", rep}));
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value report = report_of(rep);
  // Zeros replace the bytes without moving any, so the index still fits the file and can be
  // followed.
  EXPECT_EQ(text(report, "order_basis"), "own_index");
  const auto* tracks = report.find("other_tracks")->as_array();
  ASSERT_EQ(tracks->size(), 2u);
  EXPECT_EQ(text(tracks->at(0), "handler"), "soun");
  // The lost sound is replaced by silence and not cut out, so it keeps its length beside the
  // picture.
  EXPECT_GT(number(tracks->at(0), "silenced_bytes"), 0u);
  std::vector<std::string> notes;
  // Gathered into strings and searched, because other notes may stand in the list and the place of
  // this one is not fixed.
  for (const auto& note : *report.find("limitations")->as_array()) notes.emplace_back(*note.as_string());
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "Sound that lay in a stretch the recording lost is silent. Where such a stretch ended between "
                      "two pictures cannot be told: sound up to the next picture that was found is silent with it."),
            notes.end());
  EXPECT_EQ(test_support::decoder_complaints(out), "");
  const auto streams = test_support::probe(out);
  // The two overwritten frames keep their places, and the count stays at ten.
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "nb_frames"), "10");
}

TEST(RebuildProresCommand, SoundLostWithTheEndOfTheFileIsCountedAndSaidSo) {
  NEED_FFMPEG();
  ScratchDir dir;
  // The index has to lie in front of the media in this recording, or the cut would take it away
  // with the sound.
  Bytes bytes = read_all(fixture("quicktime/prores_pcm_front.mov"));
  const auto frames = frames_of(bytes);
  ASSERT_EQ(frames.size(), 10u);
  // The file cut three bytes after the sixth frame: the sound after it is gone.
  bytes.resize(frames[5].offset + frames[5].frame_size_bytes + 3);
  const std::string source = dir.write("cut.mov", bytes);
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  const auto run = run_engine(args({source, "--output", out, "--report", rep}));
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value report = report_of(rep);
  const auto* tracks = report.find("other_tracks")->as_array();
  ASSERT_GE(tracks->size(), 1u);
  const json::Value& sound = tracks->at(0);
  EXPECT_EQ(text(sound, "handler"), "soun");
  // Ten frames' sound, 6,400 bytes, of which what followed the sixth frame is lost.
  const uint64_t kept = number(sound, "bytes"), dropped = number(sound, "dropped_bytes");
  EXPECT_GT(dropped, 0u);
  EXPECT_EQ(kept + dropped, 6400u);
  std::vector<std::string> notes;
  for (const auto& note : *report.find("limitations")->as_array()) notes.emplace_back(*note.as_string());
  // The sentence is put together from the report's own numbers, so the note and the fields cannot
  // disagree.
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "The file ends before the media its own index lists: " + std::to_string(dropped) +
                          " bytes of the " + text(sound, "codec") + " track are gone and were left out, " +
                          std::to_string(kept) + " bytes of it were kept."),
            notes.end())
      << run.out;
  EXPECT_EQ(test_support::decoder_complaints(out), "");
}

TEST(RebuildProresCommand, FramesOfASecondFormatAreCountedAndLeftOut) {
  NEED_FFMPEG();
  ScratchDir dir;
  Bytes lost = without_index(read_all(fixture("quicktime/prores_pcm_tc.mov")));
  const auto frames = frames_of(lost);
  ASSERT_EQ(frames.size(), 10u);
  // The two 67 x 37 frames of another recording laid in after frame 3.
  const Bytes odd = read_all(fixture("quicktime/prores_odd.mov"));
  // Inserted as one stretch, from the start of the first odd frame to the end of the second, with
  // whatever lies between them.
  const auto others = frames_of(odd);
  ASSERT_EQ(others.size(), 2u);
  const auto after = lost.begin() + static_cast<std::ptrdiff_t>(frames[3].offset + frames[3].frame_size_bytes);
  // Invalidates `after` and moves the frames behind it, so the offsets in `frames` from number 4
  // on no longer hold. The mdat needs no new size, as its 0 already means "to the end".
  lost.insert(after, odd.begin() + static_cast<std::ptrdiff_t>(others[0].offset),
              odd.begin() + static_cast<std::ptrdiff_t>(others[1].offset + others[1].frame_size_bytes));
  const std::string source = dir.write("mixed.mov", lost);
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  const auto run = run_engine(args({source, "--output", out, "--report", rep}));
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value report = report_of(rep);
  // The two foreign frames are counted, yet neither reaches the output: the width stays 32 and the
  // count ten.
  EXPECT_EQ(number(*report.find("frames"), "other_formats"), 2u);
  EXPECT_EQ(number(*report.find("format"), "width"), 32u);
  EXPECT_EQ(number(*report.find("output"), "frame_count"), 10u);
  EXPECT_EQ(test_support::decoder_complaints(out), "");
  const auto streams = test_support::probe(out);
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "nb_frames"), "10");
}

TEST(RebuildProresCommand, AStretchCutOutIsFilledOrClosed) {
  NEED_FFMPEG();
  ScratchDir dir;
  Bytes lost = without_index(read_all(fixture("quicktime/prores_pcm_tc.mov")));
  const auto frames = frames_of(lost);
  ASSERT_EQ(frames.size(), 10u);
  // Frames 4 and 5 cut out, and frame 3 broken at its end: the gap lies behind a damaged frame.
  lost.erase(lost.begin() + static_cast<std::ptrdiff_t>(frames[4].offset),
             lost.begin() + static_cast<std::ptrdiff_t>(frames[6].offset));
  // Scans the shortened bytes again. Frame 3 lies before the cut, so its number is unchanged.
  zero_quantization(lost, 3, 1);
  const std::string source = dir.write("cut.mov", lost);
  // The same damaged source is rebuilt twice, once with room to fill the gap and once with filling
  // turned off.
  for (const char* fill : {"1500", "0"}) {
    SCOPED_TRACE(fill);
    const std::string out = dir.file(std::string("o") + fill + ".mov"), rep = dir.file(std::string("r") + fill + ".json");
    const auto run = run_engine(args({source, "--max-fill-frames", fill, "--output", out, "--report", rep}));
    ASSERT_EQ(run.status, 0) << run.err;
    const json::Value report = report_of(rep);
    const auto& gap = report.find("gaps")->as_array()->at(0);
    // The estimate does not depend on the fill limit: two frames are missing whether or not they
    // are filled.
    EXPECT_EQ(number(gap, "estimated_missing_frames"), 2u);
    const bool filled = std::string(fill) != "0";
    EXPECT_EQ(gap.find("filled")->as_bool(), filled);
    // Eight frames are left after the cut. Filling adds the two missing ones for 10, and closing
    // the gap keeps 8.
    EXPECT_EQ(number(*report.find("output"), "frame_count"), filled ? 10u : 8u);
    EXPECT_EQ(test_support::decoder_complaints(out), "");
    const auto streams = test_support::probe(out);
    EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "nb_frames"), filled ? "10" : "8");
  }
}

TEST(RebuildProresCommand, ProResInMxfKeepsSoundAndTimecode) {
  NEED_FFMPEG();
  ScratchDir dir;
  const std::string mxf = dir.file("prores.mxf");
  // Made on the spot by ffmpeg: 0.2 seconds at 25 frames a second are 5 pictures, with 24-bit
  // sound at 48 kHz and a starting timecode that must come through.
  ASSERT_TRUE(run_tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=25", "-f", "lavfi",
                        "-i", "sine=frequency=440:sample_rate=48000", "-t", "0.2", "-c:v", "prores_aw", "-profile:v",
                        "3", "-pix_fmt", "yuv422p10le", "-c:a", "pcm_s24le", "-timecode", "10:00:00:00", "-f", "mxf",
                        mxf}));
  const std::string out = dir.file("o.mov"), rep = dir.file("r.json");
  const auto run = run_engine(args({mxf, "--output", out, "--report", rep}));
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value report = report_of(rep);
  // Named here because the rebuild makes the QuickTime timecode track itself, from what the MXF
  // states.
  EXPECT_EQ(text(report, "starts_at_timecode"), "10:00:00:00");
  EXPECT_EQ(text(*report.find("frame_rate"), "basis"), "own_header");
  EXPECT_EQ(text(report, "profile_basis"), "own_header");
  const auto* tracks = report.find("other_tracks")->as_array();
  // Sound alone is listed. The timecode made by the rebuild is not counted among the other tracks,
  // though ffprobe finds it in the output below.
  ASSERT_EQ(tracks->size(), 1u);
  EXPECT_EQ(text(tracks->at(0), "codec"), "lpcm");
  EXPECT_EQ(test_support::decoder_complaints(out), "");
  const auto streams = test_support::probe(out);
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "nb_frames"), "5");
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "r_frame_rate"), "25/1");
  EXPECT_EQ(test_support::Streams::tag(streams.stream("video"), "timecode"), "10:00:00:00");
  EXPECT_EQ(test_support::Streams::text(streams.stream("audio"), "codec_name"), "pcm_s24le");
}

// A sound element is spoiled in the middle and then at the end: a missing one in the middle makes
// the recording damaged, while a missing last one still counts as whole.
TEST(RebuildProresCommand, InMxfEverySlotButTheLastNeedsItsSoundToBeWhole) {
  NEED_FFMPEG();
  ScratchDir dir;
  const std::string made = dir.file("prores.mxf");
  ASSERT_TRUE(run_tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=25", "-f", "lavfi",
                        "-i", "sine=frequency=440:sample_rate=48000", "-t", "0.2", "-c:v", "prores_aw", "-profile:v",
                        "3", "-pix_fmt", "yuv422p10le", "-c:a", "pcm_s24le", "-timecode", "10:00:00:00", "-f", "mxf",
                        made}));
  const Bytes mxf = read_all(made);
  // The keys of the sound elements: one beside every picture.
  static constexpr uint8_t kSoundKey[] = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x02, 0x01, 0x01,
                                          0x0D, 0x01, 0x03, 0x01, 0x16};
  // MXF keys are 16 bytes long. The first 13 are compared and the last three left open, and the
  // loop stops while a full 13 bytes remain, so the comparison does not run past the end.
  std::vector<uint64_t> sound;
  for (uint64_t at = 0; at + sizeof kSoundKey <= mxf.size(); ++at)
    if (std::equal(std::begin(kSoundKey), std::end(kSoundKey), mxf.begin() + static_cast<std::ptrdiff_t>(at)))
      sound.push_back(at);
  // One for each of the 5 pictures, which makes 2 the middle element and 4 the last in the cases
  // below.
  ASSERT_EQ(sound.size(), 5u);
  struct Case {
    std::optional<size_t> spoiled;
    std::string outcome;
  };
  const std::vector<Case> cases = {{std::nullopt, "whole"}, {2, "rebuilt"}, {4, "whole"}};
  int n = 0;
  for (const Case& c : cases) {
    // 99 stands for the undamaged case in the trace, as no element has that number.
    SCOPED_TRACE(c.spoiled.value_or(99));
    Bytes bytes = mxf;
    // Spoiling the first byte of the key is enough for the element not to be recognised as sound.
    // Nothing is moved, so the pictures stay where they were.
    if (c.spoiled) bytes[sound[*c.spoiled]] = 0;
    const std::string source = dir.write("s" + std::to_string(n) + ".mxf", bytes);
    const std::string out = dir.file("o" + std::to_string(n) + ".mov"), rep = dir.file("r" + std::to_string(n) + ".json");
    ++n;
    const auto run = run_engine(args({source, "--only-if-damaged", "--output", out, "--report", rep}));
    ASSERT_EQ(run.status, 0) << run.err;
    const json::Value report = report_of(rep);
    EXPECT_EQ(text(report, "outcome"), c.outcome);
    // The output must exist in exactly the rebuilt case: under --only-if-damaged a whole recording
    // gets a report and no file.
    EXPECT_EQ(std::filesystem::exists(out), c.outcome == "rebuilt");
    if (c.outcome == "rebuilt") {
      const auto* tracks = report.find("other_tracks")->as_array();
      ASSERT_EQ(tracks->size(), 1u);
      // The spoiled element's sound is given as silence, so the track is kept instead of being
      // dropped.
      EXPECT_GT(number(tracks->at(0), "silenced_bytes"), 0u);
    }
  }
}

}  // namespace rebuild_prores_command_cases
}  // namespace

#undef NEED_FFMPEG
