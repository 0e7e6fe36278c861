// A new BRAW file around a frame pack: the media-data header at its 32-bit edge, the size
// preflight, the whole file read back as QuickTime (its frames, its sound, its segments), the
// refusals of damaged inputs with nothing left behind, and the two commands with their report.
#include "engine/synthesis/synthesize.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/json.h"
#include "engine/cli/synthesis_command.h"
#include "engine/cli/synthesize_video_only_command.h"
#include "engine/cli/synthesize_with_sound_command.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "support/braw_builder.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/media_probe.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "support/sound_recording.h"
#include "support/sound_stretches.h"
#include "build_paths.h"

namespace {
namespace synthesize_cases {

namespace bb = braw_builder;
namespace mb = movie_builder;
using test_support::ScratchDir;

// ---------------------------------------------------------------------------------------
// Sizes.

TEST(SynthesisSizes, MediaDataHeaderAtItsEdges) {
  struct Case {
    uint64_t payload;
    std::vector<uint8_t> header;  // empty: refused with `error`
    std::string error;
  };
  const std::vector<Case> cases = {
      {0, {0, 0, 0, 8, 'm', 'd', 'a', 't'}, ""},
      {4'294'967'287, {0xFF, 0xFF, 0xFF, 0xFF, 'm', 'd', 'a', 't'}, ""},
      {4'294'967'288, {0, 0, 0, 1, 'm', 'd', 'a', 't', 0, 0, 0, 1, 0, 0, 0, 0x08}, ""},
      {UINT64_MAX - 16, {0, 0, 0, 1, 'm', 'd', 'a', 't', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {UINT64_MAX - 15, {}, "extended mdat size overflow"},
      {UINT64_MAX - 7, {}, "32-bit mdat size overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    auto header = synthesize::native_mdat_header(c.payload);
    if (c.header.empty()) {
      ASSERT_FALSE(header.ok());
      EXPECT_EQ(header.error().text(), c.error);
    } else {
      ASSERT_TRUE(header.ok()) << header.error().text();
      EXPECT_EQ(*header, c.header);
    }
  }
}

TEST(SynthesisSizes, CeilingEqualToTheSizePasses) {
  EXPECT_EQ(*synthesize::bounded_synthesized_output_size(8, 8, 100, 50, 166), 166u);
  EXPECT_EQ(*synthesize::bounded_synthesized_output_size(8, 8, 100, 50, std::nullopt), 166u);
  auto over = synthesize::bounded_synthesized_output_size(8, 8, 100, 50, 165);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().text(), "the synthesized output would be 166 bytes: more than its ceiling of 165 bytes");
  auto overflow = synthesize::bounded_synthesized_output_size(8, 16, UINT64_MAX - 20, 0, std::nullopt);
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().text(), "synthesized output size overflow");
}

TEST(SynthesisSizes, LayoutPutsEachChunkAfterItsFrame) {
  std::vector<synthesize::Frame> frames(3);
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i].source_offset = 1000 * i;
    frames[i].end_offset = 1000 * i + 100 + i;
  }
  const std::vector<synthesize::AudioMapEntry> audio = {
      {0, 0, 60, std::nullopt, std::nullopt, true, 0, false},
      {1, 0, 12, std::nullopt, std::nullopt, true, std::nullopt, true},
      {2, 2, 6, std::nullopt, std::nullopt, true, 60, false},
  };
  auto layout = synthesize::build_layout(16, frames, audio, 6);
  ASSERT_TRUE(layout.ok()) << layout.error().text();
  EXPECT_EQ(layout->video_chunk_offsets, (std::vector<uint64_t>{16, 188, 289}));
  EXPECT_EQ(layout->video_sample_sizes, (std::vector<uint32_t>{100, 101, 102}));
  EXPECT_EQ(layout->audio_chunk_offsets, (std::vector<uint64_t>{116, 176, 391}));
  EXPECT_EQ(layout->audio_chunk_sample_counts, (std::vector<uint32_t>{10, 2, 1}));
  EXPECT_EQ(layout->total_audio_samples, 13u);
  EXPECT_EQ(*synthesize::media_payload_size(frames, audio), 303u + 78u);

  frames[1].end_offset = 1000 + 4'294'967'296;
  auto big = synthesize::build_layout(16, frames, {}, 0);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().text(), "frame size exceeds u32");
  frames[1].source_offset.reset();
  EXPECT_EQ(synthesize::media_payload_size(frames, {}).error().text(), "validated frame lacks source offset");
}

// ---------------------------------------------------------------------------------------
// Fixtures: a template made by the movie builder, packs of builder frames.

// 25 pictures at 24 per second with one second of in24 sound after the first 24.
mb::ReferenceClipSpec clip_spec() {
  mb::ReferenceClipSpec spec;
  spec.frames.resize(25);
  spec.sound.front().pictures_per_chunk = 24;
  spec.sound.front().chunk_samples = {48'000};
  return spec;
}

std::vector<uint8_t> template_bytes(const std::function<void(mb::ReferenceClipSpec&)>& edit = {},
                                    const std::function<void(mb::BrawMovieSpec&)>& edit_movie = {}) {
  mb::ReferenceClipSpec spec = clip_spec();
  if (edit) edit(spec);
  mb::BrawMovieSpec movie = mb::reference_clip(spec);
  if (edit_movie) edit_movie(movie);
  return mb::braw_movie(movie).bytes;
}

// `count` frames, each with its own slice bytes.
constexpr auto pack_of = [](size_t count, const std::function<void(size_t, bb::FrameSpec&)>& edit = {}) {
  return bb::frame_pack(count, edit);
};

struct Inputs {
  ScratchDir dir;
  std::string pack;
  std::string templ;
  bb::Image image;
  explicit Inputs(bb::Image frames, const std::vector<uint8_t>& t = template_bytes()) : image(std::move(frames)) {
    pack = dir.write("pack.braw", image.bytes);
    templ = dir.write("template.braw", t);
  }
  std::string out(std::string_view name = "out.braw") const { return dir.file(name); }
};

synthesize::SynthesisOptions options() { return {}; }

std::string sha256_of(const std::string& path) {
  auto source = source::FileSource::open(path);
  EXPECT_TRUE(source.ok());
  return *analysis::sha256(*source);
}

// The output read back as QuickTime: its atoms and its tables.
struct ReadBack {
  std::string bytes;
  container::AtomReport atoms;
  sample_table::SampleTableReport tables;
  const sample_table::TrackSampleTable* track(std::string_view handler) const {
    for (const auto& t : tables.tracks)
      if (t.handler_type == handler) return &t;
    return nullptr;
  }
};
ReadBack read_back(const std::string& path) {
  ReadBack r;
  r.bytes = test_support::read_file(path);
  auto source = source::FileSource::open(path);
  EXPECT_TRUE(source.ok());
  r.atoms = *container::parse_atoms(*source, 12, 100'000);
  r.tables = *sample_table::parse_sample_tables(*source, r.atoms.atoms, 1'000'000);
  EXPECT_TRUE(r.atoms.issues.empty());
  EXPECT_TRUE(r.tables.issues.empty());
  return r;
}

void expect_segments_cover(const synthesize::SynthesisReport& report) {
  uint64_t at = 0;
  for (const auto& s : report.segments) {
    EXPECT_EQ(s.output_offset, at);
    at += s.length;
  }
  EXPECT_EQ(at, report.output_bytes);
}

// ---------------------------------------------------------------------------------------
// Video only.

TEST(SynthesisCore, VideoOnlyFileCarriesThePackByteForByte) {
  Inputs in(pack_of(5));
  auto report = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out(), options());
  ASSERT_TRUE(report.ok()) << report.error().text();
  const auto& r = *report;
  EXPECT_EQ(r.strategy, "profile_assisted_video_only_container_synthesis");
  EXPECT_EQ(r.video_frames, 5u);
  EXPECT_EQ(r.audio_chunks, 0u);
  EXPECT_EQ(r.output, std::filesystem::canonical(in.out()).string());
  EXPECT_EQ(r.damaged_source_sha256, sha256_of(in.pack));
  EXPECT_EQ(r.output_sha256, sha256_of(in.out()));
  EXPECT_EQ(r.output_bytes, std::filesystem::file_size(in.out()));
  EXPECT_EQ(r.damaged_video_bytes, in.image.bytes.size());
  // The template's sound track is described, not laid.
  EXPECT_EQ(r.timing.audio_sample_entry, "in24");
  EXPECT_EQ(r.timing.video_sample_entry, "brxq");
  EXPECT_EQ(r.timecode_track_status, "omitted because recording-specific timecode payload was not reconstructed");
  EXPECT_FALSE(r.sound);
  expect_segments_cover(r);

  const ReadBack back = read_back(in.out());
  EXPECT_EQ(back.bytes.substr(0, 8), std::string("\0\0\0\x08wide", 8));
  EXPECT_EQ(back.bytes.substr(12, 4), "mdat");
  EXPECT_EQ(back.bytes.substr(16, in.image.bytes.size()),
            std::string(in.image.bytes.begin(), in.image.bytes.end()));
  ASSERT_EQ(back.tables.tracks.size(), 1u);  // sound and timecode dropped
  const auto* video = back.track("vide");
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->samples.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(video->samples[i].offset, 16 + in.image.marker_offsets[i] - 4);
    EXPECT_EQ(r.segments[2 + i].source_offset, in.image.marker_offsets[i] - 4);
  }

  // Again into a new path: the same bytes. Into the same path: refused, file untouched.
  auto again = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out("b.braw"), options());
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(test_support::read_file(in.out("b.braw")), back.bytes);
  auto refused = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out(), options());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "refusing to overwrite existing output: " + r.output);
  EXPECT_EQ(test_support::read_file(in.out()), back.bytes);
}

// A frame of the default geometry whose picture carries a 32-byte picture table (every fourth
// byte 0) before slices of pseudo-random coded-looking bytes; `foreign` breaks one table byte.
std::vector<uint8_t> table_frame(uint32_t seed, bool foreign) {
  bb::FrameSpec spec;
  constexpr uint32_t kSlices = 6, kTable = 32, kSliceBytes = 256;
  constexpr uint32_t kFirst = 128 + 4 * kSlices + kTable + 16;
  std::vector<uint32_t> offsets;
  for (uint32_t k = 0; k < kSlices; ++k) offsets.push_back(kFirst + k * kSliceBytes);
  spec.picture.slice_offsets = offsets;
  std::vector<uint8_t> picture = bb::build_picture(spec.picture);
  picture.resize(kFirst + kSlices * kSliceBytes);
  bb::put_be32(picture, 4, static_cast<uint32_t>(picture.size()));
  const auto noise = test_support::pattern_bytes(picture.size() - kFirst, seed);
  std::copy(noise.begin(), noise.end(), picture.begin() + kFirst);
  for (uint32_t o : offsets) picture[o] |= 0x80;
  for (uint32_t i = 0; i < kTable; ++i)
    picture[128 + 4 * kSlices + i] = i % 4 == 0 ? 0 : static_cast<uint8_t>(i + 1);
  if (foreign) picture[128 + 4 * kSlices + 1] = 0;
  spec.picture.declared_size = static_cast<uint32_t>(picture.size());
  bb::BuiltFrame frame = bb::build_frame(spec);
  frame.bytes.resize(frame.picture_offset);
  frame.bytes.insert(frame.bytes.end(), picture.begin(), picture.end());
  return frame.bytes;
}

// Pictures 1 to 3 carry a broken picture table among healthy ones: each gets the table of the
// nearest healthy picture back, and only those bytes change.
// A clip as a camera writes it into its own file (the sample card's and the helper tests'
// recordings) serves as the template of frames of its geometry, and its rate is the output's.
TEST(SynthesisCore, AClipWrittenAsACameraWritesItIsATemplate) {
  bb::Image clip;
  mb::append_camera_movie(clip, 4, [](uint64_t) { return bb::FrameSpec{}; });
  Inputs in(pack_of(3), clip.bytes);
  auto r = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out(), options());
  ASSERT_TRUE(r.ok()) << r.error().text();
  const ReadBack back = read_back(in.out());
  const auto* video = back.track("vide");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->media_timescale, 24000u);
  EXPECT_EQ(video->timing_runs, (std::vector<sample_table::TimingRun>{{3, 1001}}));
}

TEST(SynthesisCore, BrokenPictureTablesAreRestored) {
  bb::Image image;
  for (uint32_t k = 0; k < 5; ++k) bb::append_bytes(image, table_frame(k + 1, k >= 1 && k <= 3));
  const auto templ = template_bytes({}, [](mb::BrawMovieSpec& m) {
    for (uint32_t k = 0; k < m.frames.size(); ++k) m.frame_bytes.push_back(table_frame(100 + k, false));
  });
  Inputs in(std::move(image), templ);
  auto r = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out(), options());
  ASSERT_TRUE(r.ok()) << r.error().text();
  ASSERT_TRUE(r->slice_damage);
  EXPECT_EQ(r->slice_damage->restored_picture_tables, (std::vector<uint64_t>{1, 2, 3}));
  std::vector<uint64_t> restored;
  for (const auto& s : r->segments)
    if (s.role == synthesize::SegmentRole::restored_picture_table) {
      restored.push_back(*s.item_index);
      EXPECT_EQ(s.length, 32u);
    }
  EXPECT_EQ(restored, (std::vector<uint64_t>{1, 2, 3}));
  expect_segments_cover(*r);
  // The output's media are the pack with the one broken byte of each of pictures 1 to 3 mended.
  std::string expected(in.image.bytes.begin(), in.image.bytes.end());
  const uint64_t frame_bytes = expected.size() / 5;
  const uint64_t header = table_frame(1, false).size() - (128 + 4 * 6 + 32 + 16 + 6 * 256);
  for (uint64_t k = 1; k <= 3; ++k) expected[k * frame_bytes + header + 128 + 24 + 1] = 2;
  EXPECT_EQ(read_back(in.out()).bytes.substr(16, expected.size()), expected);
}

// ---------------------------------------------------------------------------------------
// Refusals: each leaves no output and no temporary file.

TEST(SynthesisCore, DamagedInputsAreRefusedWithNothingLeftBehind) {
  struct Case {
    std::string name;
    std::function<bb::Image()> pack;
    std::function<std::vector<uint8_t>()> templ;
    std::function<void(synthesize::SynthesisOptions&)> limits;
    std::string error;
  };
  auto plain = [] { return pack_of(4); };
  auto good = [] { return template_bytes(); };
  const std::vector<Case> cases = {
      {"no frame", [] { bb::Image i; bb::append_filler(i, 4096, 7); return i; }, good, {},
       "damaged source contains no validated BRAW frame candidates"},
      {"candidate limit", plain, good, [](auto& o) { o.max_candidates = 3; }, "damaged-source candidate limit reached"},
      {"overlapping candidates",
       [] {
         // A frame whose declared picture runs over the next frame's start.
         bb::Image i;
         bb::FrameSpec spec;
         const auto whole = bb::build_frame(spec).bytes;
         spec.picture.declared_size = static_cast<uint32_t>(bb::build_picture(spec.picture).size() + 64);
         bb::FrameSpec filler_spec;
         auto first = bb::build_frame(spec).bytes;
         first.resize(whole.size());
         bb::append_bytes(i, first);
         bb::append_frame(i, filler_spec);
         bb::append_frame(i, filler_spec);
         return i;
       },
       good, {}, "damaged source contains overlapping validated frame candidates"},
      {"mixed profiles", [] { return pack_of(3, [](size_t k, bb::FrameSpec& s) { if (k == 2) s.picture.height = 48; }); },
       good, {}, "damaged source contains mixed frame profiles"},
      {"geometry mismatch", [] { return pack_of(3, [](size_t, bb::FrameSpec& s) { s.picture.width = 96; }); }, good, {},
       "profile template frame geometry does not match the damaged source"},
      {"two sound tracks", plain, [] { return template_bytes([](auto& s) { s.sound.push_back(s.sound.front()); }); }, {},
       "profile requires exactly one BRAW video track; audio-assisted synthesis also requires one audio track"},
      {"sowt sound, also video only", plain,
       [] { return template_bytes([](auto& s) { s.sound.front().entry = mb::SoundEntrySpec{}; }); }, {},
       "profile requires one BRAW sample entry and, when present, supported in24 audio"},
      {"variable timing", plain,
       [] {
         return template_bytes({}, [](mb::BrawMovieSpec& m) { m.video_timing = {{24, 1000}, {1, 2000}}; });
       },
       {}, "variable video sample timing is not yet supported for synthesis"},
      {"incomplete atom tree", plain, good, [](auto& o) { o.max_atoms = 5; }, "profile template has an incomplete atom tree"},
      {"incomplete tables", plain, good, [](auto& o) { o.max_indexed_samples = 3; },
       "profile template has incomplete or invalid sample tables"},
      {"ceiling one byte short", plain, good, [](auto& o) { o.max_output_bytes = 0; }, "more than its ceiling"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in(c.pack(), c.templ());
    synthesize::SynthesisOptions o = options();
    if (c.limits) c.limits(o);
    auto r = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out(), o);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text().find(c.error), std::string::npos) << r.error().text();
    EXPECT_EQ(test_support::list_dir(in.dir.path()), (std::vector<std::string>{"pack.braw", "template.braw"}));
  }
}

TEST(SynthesisCore, CeilingOfExactlyTheSizeIsAcceptedOneLessRefused) {
  Inputs in(pack_of(3));
  auto first = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out(), options());
  ASSERT_TRUE(first.ok()) << first.error().text();
  synthesize::SynthesisOptions o = options();
  o.max_output_bytes = first->output_bytes;
  EXPECT_TRUE(synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out("b"), o).ok());
  o.max_output_bytes = first->output_bytes - 1;
  auto short_one = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, in.out("c"), o);
  ASSERT_FALSE(short_one.ok());
  EXPECT_FALSE(std::filesystem::exists(in.out("c")));
  EXPECT_EQ(test_support::list_dir(in.dir.path()),
            (std::vector<std::string>{"b", "out.braw", "pack.braw", "template.braw"}));
}

TEST(SynthesisCore, OutputPathRefusals) {
  Inputs in(pack_of(2));
  const std::string pack = std::filesystem::canonical(in.pack).string();
  // A folder link that makes the output name the pack: the pack exists, so it is refused first.
  std::filesystem::create_directory_symlink(in.dir.path(), in.dir.path() / "again");
  // A dangling link is an existing entry too.
  std::filesystem::create_symlink(in.dir.path() / "nowhere", in.dir.path() / "dangling.braw");
  struct Case {
    std::string output, error;
  };
  const std::vector<Case> cases = {
      {in.dir.file("again/pack.braw"), "refusing to overwrite existing output: " + pack},
      {in.dir.file("dangling.braw"),
       "refusing to overwrite existing output: " + std::filesystem::canonical(in.dir.path()).string() + "/dangling.braw"},
      {in.dir.file("out/.."), "output path must name a file"},
      {in.dir.file("missing/out.braw"), "No such file or directory"},
      {in.dir.file(std::string("bad\xff.braw")), "output filename is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    auto r = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, std::nullopt, c.output, options());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text().find(c.error), std::string::npos) << r.error().text();
  }
  EXPECT_EQ(test_support::list_dir(in.dir.path()),
            (std::vector<std::string>{"again", "dangling.braw", "pack.braw", "template.braw"}));

  // A bare file name lands in the current folder.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(in.dir.path());
  auto bare = synthesize::synthesize_profile_assisted_core("pack.braw", "template.braw", std::nullopt, "bare.braw", options());
  std::filesystem::current_path(before);
  ASSERT_TRUE(bare.ok()) << bare.error().text();
  EXPECT_TRUE(std::filesystem::exists(in.dir.path() / "bare.braw"));
}

// ---------------------------------------------------------------------------------------
// With sound found between the frames.

struct SoundInputs : Inputs {
  test_support::SoundPack sound;
  synthesize::SoundInput input;
  SoundInputs(test_support::SoundPack s, size_t frames) : Inputs(pack_of(frames)), sound(std::move(s)) {
    input.sound_pack = dir.write("sound.pack", sound.bytes);
    input.sound_manifest = dir.write("sound.json", sound.manifest());
  }
};

TEST(SynthesisCore, SoundIsLaidAfterItsFrames) {
  test_support::SoundPack pack;
  pack.add(23, test_support::laid_on_a_card(test_support::sine_second(0)));
  pack.add(47, test_support::sine_second(1));
  SoundInputs in(pack, 72);
  auto report = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, in.input, in.out(), options());
  ASSERT_TRUE(report.ok()) << report.error().text();
  const auto& r = *report;
  EXPECT_EQ(r.strategy, "standalone_neutral_identity_profile_container_synthesis");
  ASSERT_TRUE(r.sound);
  EXPECT_EQ(r.sound->status, synthesize::FoundSoundStatus::rebuilt);
  EXPECT_FALSE(r.slice_damage);
  EXPECT_EQ(r.audio_chunks, 3u);
  EXPECT_EQ(r.audio_samples, 3u * 48'000);
  EXPECT_EQ(r.damaged_audio_bytes, 3u * 288'000);
  EXPECT_EQ(r.audio_map, std::filesystem::canonical(in.input.sound_manifest).string());
  EXPECT_EQ(r.audio_map_sha256, sha256_of(in.input.sound_manifest));
  expect_segments_cover(r);

  const ReadBack back = read_back(in.out());
  const auto* sound = back.track("soun");
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->compact_chunks.size(), 3u);
  const auto second = test_support::sine_second(0);
  const auto third = test_support::sine_second(1);
  EXPECT_EQ(back.bytes.substr(sound->compact_chunks[0].offset, 288'000), std::string(second.begin(), second.end()));
  EXPECT_EQ(back.bytes.substr(sound->compact_chunks[1].offset, 288'000), std::string(third.begin(), third.end()));
  EXPECT_EQ(back.bytes.substr(sound->compact_chunks[2].offset, 288'000), std::string(288'000, '\0'));
  // Each chunk lies right after the frame it follows.
  const auto* video = back.track("vide");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(sound->compact_chunks[0].offset, video->samples[23].offset + video->samples[23].size);
  EXPECT_EQ(video->samples[24].offset, sound->compact_chunks[0].offset + 288'000);
}

// FFmpeg as the outside judge: one picture stream whose packets are exactly the pack's frames,
// and a sound stream whose bytes are exactly the laid sound and silence.
TEST(SynthesisCore, FfmpegReadsThePackAndTheSoundBack) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  test_support::SoundPack pack;
  pack.add(23, test_support::sine_second(0));
  SoundInputs in(pack, 48);
  auto r = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, in.input, in.out(), options());
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(test_support::packet_hashes(in.out(), "pos", "v:0").size(), 48u);
  auto stream_bytes = [&](const std::string& map) {
    return run_tool({"ffmpeg", "-v", "error", "-i", in.out(), "-map", map, "-c", "copy", "-f", "data", "-"});
  };
  const auto video = stream_bytes("0:v");
  ASSERT_TRUE(video);
  EXPECT_TRUE(*video == std::string(in.image.bytes.begin(), in.image.bytes.end()));
  const auto sound = stream_bytes("0:a");
  ASSERT_TRUE(sound);
  const auto second = test_support::sine_second(0);
  EXPECT_TRUE(*sound == std::string(second.begin(), second.end()) + std::string(288'000, '\0'));
  const auto streams = test_support::probe(in.out());
  EXPECT_NE(streams.stream("audio"), nullptr);
  EXPECT_EQ(test_support::Streams::text(streams.stream("video"), "codec_tag_string"), "brxq");
}

TEST(SynthesisCore, NoSoundFoundStaysVideoOnlyUnlessSilenceIsAsked) {
  test_support::SoundPack pack;
  pack.add(10, test_support::pattern_bytes(5000, 3));
  for (bool silence : {false, true}) {
    SCOPED_TRACE(silence);
    SoundInputs in(pack, 30);
    in.input.silence_when_none_found = silence;
    auto r = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, in.input, in.out(), options());
    ASSERT_TRUE(r.ok()) << r.error().text();
    ASSERT_TRUE(r->sound);
    EXPECT_EQ(r->sound->status, silence ? synthesize::FoundSoundStatus::silent : synthesize::FoundSoundStatus::none_found);
    EXPECT_EQ(r->strategy, silence ? "standalone_neutral_identity_profile_container_synthesis"
                                   : "profile_assisted_video_only_container_synthesis");
    EXPECT_EQ(r->slice_damage.has_value(), !silence);
    for (const auto& s : r->segments)
      if (s.role == synthesize::SegmentRole::silence) {
        EXPECT_FALSE(s.source_offset);
      }
  }
}

// The template's sound is judged whatever the input: with sound found between the frames, a
// template with two sound tracks or with sound other than in24 is refused as it is for video
// only, before anything is created.
TEST(SynthesisCore, TemplateSoundRefusalsHoldWithSoundToo) {
  struct Case {
    std::string name;
    std::function<void(mb::ReferenceClipSpec&)> edit;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"two sound tracks", [](mb::ReferenceClipSpec& s) { s.sound.push_back(s.sound.front()); },
       "profile requires exactly one BRAW video track; audio-assisted synthesis also requires one audio track"},
      {"sowt sound", [](mb::ReferenceClipSpec& s) { s.sound.front().entry = mb::SoundEntrySpec{}; },
       "profile requires one BRAW sample entry and, when present, supported in24 audio"},
  };
  test_support::SoundPack pack;
  pack.add(23, test_support::sine_second(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in(pack_of(48), template_bytes(c.edit));
    synthesize::SoundInput input;
    input.sound_pack = in.dir.write("sound.pack", pack.bytes);
    input.sound_manifest = in.dir.write("sound.json", pack.manifest());
    auto r = synthesize::synthesize_profile_assisted_core(in.pack, in.templ, input, in.out(), options());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), c.error);
    EXPECT_EQ(test_support::list_dir(in.dir.path()),
              (std::vector<std::string>{"pack.braw", "sound.json", "sound.pack", "template.braw"}));
  }
}

// ---------------------------------------------------------------------------------------
// The report and the commands.

std::vector<std::string> keys_of(const json::Value& object) {
  std::vector<std::string> keys;
  for (const auto& member : *object.as_object()) keys.push_back(member.first);
  return keys;
}

cli::SynthesizeVideoOnlyArgs video_args(const Inputs& in, const std::string& report) {
  cli::SynthesizeVideoOnlyArgs a;
  a.frame_pack = in.pack;
  a.profile_template = in.templ;
  a.output = in.out();
  a.report = report;
  a.max_candidates = 100'000;
  a.chunk_size = 8'388'608;
  a.max_depth = 12;
  a.max_atoms = 100'000;
  a.max_indexed_samples = 1'000'000;
  a.format = cli::OutputFormat::json;
  return a;
}

TEST(SynthesisCommands, JsonLineEqualsTheReportFile) {
  Inputs in(pack_of(3));
  std::string printed;
  auto print = [&](std::string_view piece) {
    printed.append(piece);
    return common::ok();
  };
  const std::string report = in.dir.file("report.json");
  ASSERT_TRUE(cli::synthesize_video_only(video_args(in, report), print).ok());
  ASSERT_EQ(printed.back(), '\n');
  EXPECT_EQ(printed.find('\n'), printed.size() - 1);
  EXPECT_EQ(printed.find(": "), std::string::npos);
  const std::string file = test_support::read_file(report);
  ASSERT_EQ(file.back(), '\n');
  EXPECT_NE(file.find("\n  \"strategy\": "), std::string::npos);
  const json::Value line = *json::parse(printed);
  EXPECT_EQ(line, *json::parse(file));
  const std::vector<std::string> keys = keys_of(line);
  ASSERT_EQ(keys.size(), 45u);  // slice_damage present, sound left out for video-only input
  EXPECT_EQ(keys.front(), "schema_version");
  EXPECT_EQ(keys[43], "segments");
  EXPECT_EQ(keys[44], "slice_damage");
  EXPECT_EQ(*line.find("output_sha256")->as_string(), sha256_of(in.out()));
  EXPECT_TRUE(line.find("frame_profile_inference_report")->is_null());

  // The text summary, and the report still written in full.
  cli::SynthesizeVideoOnlyArgs text = video_args(in, in.dir.file("r2.json"));
  text.output = in.dir.file("out2.braw");
  text.format = cli::OutputFormat::text;
  printed.clear();
  ASSERT_TRUE(cli::synthesize_video_only(text, print).ok());
  EXPECT_EQ(printed.substr(0, printed.find('\n')), "Reelkeep profile-assisted container synthesis");
  EXPECT_NE(printed.find("\nRecovered media: 3 video frame(s), 0 audio chunk(s), "), std::string::npos);
  EXPECT_EQ(*json::parse(test_support::read_file(in.dir.file("r2.json")))->find("output")->as_string(),
            std::filesystem::canonical(text.output).string());
}

TEST(SynthesisCommands, RefusalsBeforeAnyWork) {
  Inputs in(pack_of(2));
  const std::string taken = in.dir.write("taken.json", std::string("{}"));
  struct Case {
    std::string name;
    std::function<void(cli::SynthesizeWithSoundArgs&)> edit;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"chunk 0", [](auto& a) { a.chunk_size = 0; }, "chunk size must be between 1 byte and 1.00 GiB"},
      {"chunk 2 GiB", [](auto& a) { a.chunk_size = 2'147'483'648; }, "chunk size must be between 1 byte and 1.00 GiB"},
      {"candidates", [](auto& a) { a.max_candidates = 8'000'001; }, "maximum result count cannot exceed 8000000"},
      {"depth", [](auto& a) { a.max_depth = 65; }, "maximum parse depth cannot exceed 64"},
      {"atoms", [](auto& a) { a.max_atoms = 1'000'001; }, "maximum atom count cannot exceed 1000000"},
      {"samples", [](auto& a) { a.max_indexed_samples = 1'000'001; }, "maximum indexed samples cannot exceed 1000000"},
      {"no output", [](auto& a) { a.output.reset(); }, std::string(cli::kMissingSynthesisOutput)},
      {"report taken", [&](auto& a) { a.report = taken; },
       "refusing to overwrite existing output: " + std::filesystem::canonical(taken).string()},
      {"report is the output", [&](auto& a) { a.report = in.dir.file("./out.braw"); }, std::string(cli::kReportIsOutput)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cli::SynthesizeWithSoundArgs a;
    a.frame_pack = in.pack;
    a.profile_template = in.templ;
    a.sound_pack = in.dir.file("no-such-pack");  // never opened: every refusal comes first
    a.sound_manifest = in.dir.file("no-such-manifest");
    a.output = in.out();
    a.report = in.dir.file("report.json");
    a.max_candidates = 8'000'000;
    a.chunk_size = 1'073'741'824;
    a.max_depth = 64;
    a.max_atoms = 1'000'000;
    a.max_indexed_samples = 1'000'000;
    c.edit(a);
    auto st = cli::synthesize_with_sound(a, [](std::string_view) { return common::ok(); });
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), c.error);
    EXPECT_EQ(test_support::list_dir(in.dir.path()),
              (std::vector<std::string>{"pack.braw", "taken.json", "template.braw"}));
  }
}

TEST(SynthesisCommands, WithSoundReportsTheSoundObjectLast) {
  test_support::SoundPack pack;
  pack.add(23, test_support::sine_second(0));
  SoundInputs in(pack, 48);
  cli::SynthesizeWithSoundArgs a;
  a.frame_pack = in.pack;
  a.profile_template = in.templ;
  a.sound_pack = in.input.sound_pack;
  a.sound_manifest = in.input.sound_manifest;
  a.output = in.out();
  a.report = in.dir.file("report.json");
  a.max_candidates = 100'000;
  a.chunk_size = 4096;
  a.max_depth = 12;
  a.max_atoms = 100'000;
  a.max_indexed_samples = 1'000'000;
  a.format = cli::OutputFormat::json;
  std::string printed;
  auto st = cli::synthesize_with_sound(a, [&](std::string_view piece) {
    printed.append(piece);
    return common::ok();
  });
  ASSERT_TRUE(st.ok()) << st.error().text();
  const json::Value doc = *json::parse(printed);
  const auto keys = keys_of(doc);
  ASSERT_EQ(keys.size(), 45u);
  EXPECT_EQ(keys.back(), "sound");
  const json::Value& sound = *doc.find("sound");
  EXPECT_EQ(*sound.find("status")->as_string(), "rebuilt");
  EXPECT_EQ(*doc.find("audio_samples")->as_u64(), 2u * 48'000);
  const json::Array& pieces = *sound.find("plan")->find("pieces")->as_array();
  ASSERT_FALSE(pieces.empty());
  EXPECT_NE(pieces.front().find("source")->find("recorded")->find("pack_offset"), nullptr);
  EXPECT_EQ(*pieces.back().find("source")->as_string(), "silence");
}

// A recording far longer than a clip (100,000 frames: an hour at 28 fps) is wrapped by both
// commands of the built program with every limit left at its default, as the application runs
// them; the frames are small so that the pack is too.
TEST(SynthesisCommands, LongPackWithTheDefaultLimits) {
  constexpr size_t kFrames = 100'000;
  test_support::SoundPack sound;
  sound.add(23, test_support::sine_second(0));
  SoundInputs in(sound, kFrames);
  struct Case {
    std::string name;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"video only", {"synthesize-video-only", in.pack, "--profile-template", in.templ, "--output",
                      in.out("video.braw"), "--report", in.dir.file("video-report.json"), "--format", "json"}},
      {"with sound", {"synthesize-with-sound", in.pack, "--profile-template", in.templ, "--sound-pack",
                      in.input.sound_pack, "--sound-manifest", in.input.sound_manifest, "--output",
                      in.out("sound.braw"), "--report", in.dir.file("sound-report.json"), "--format", "json"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = test_support::run_engine(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto doc = json::parse(run.out);
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(*doc->find("video_frames")->as_u64(), kFrames);
  }
}


// ---------------------------------------------------------------------------------------
// The real road: the generated card with sound, attached read-only to a loop device, scanned,
// catalogued and a group extracted by the built program, then wrapped by the built program;
// FFmpeg judges the result from outside.

namespace road {

using test_support::LoopDevice;
using test_support::run_engine;

struct Group {
  uint64_t id = 0, frames = 0, start = 0, width = 0;
};

// The card, scanned and catalogued once for every test of this group.
struct Card {
  ScratchDir dir;
  std::optional<LoopDevice> loop;
  std::string why;  // set when the machine has no loop device for it
  std::string device, size, checkpoint, catalog;
  std::vector<Group> groups;  // in card order

  Card() {
    const std::string image = dir.file("card.img");
    if (!run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--size-mib", "8", "--sound"})) {
      ADD_FAILURE() << "dovrin-sample-image failed";
      return;
    }
    auto attached = LoopDevice::attach(image, why);
    if (!attached) return;
    loop.emplace(std::move(*attached));
    device = loop->path();
    size = std::to_string(std::filesystem::file_size(image));
    checkpoint = dir.file("checkpoint.json");
    catalog = dir.file("catalog.json");
    const auto scan = run_engine({"scan-device", device, "--device-size", size, "--report", dir.file("scan.json"),
                                  "--checkpoint", checkpoint, "--acknowledge-no-image",
                                  "--acknowledge-source-unmounted"});
    EXPECT_EQ(scan.status, 0) << scan.err;
    const auto catalogued = run_engine({"catalog-recovery-groups", dir.file("scan.json"), "--output", catalog});
    EXPECT_EQ(catalogued.status, 0) << catalogued.err;
    const auto doc = json::parse(test_support::read_file(catalog));
    if (!doc.ok()) return;
    for (const json::Value& g : *doc->find("groups")->as_array())
      groups.push_back({*g.find("group_id")->as_u64(), *g.find("frame_count")->as_u64(),
                        *g.find("start_offset")->as_u64(), *g.find("profile")->find("width")->as_u64()});
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.start < b.start; });
  }
  bool ready() const { return loop.has_value() && groups.size() == 3; }
};

const Card& card() {
  static const Card made;
  return made;
}

#define CARD_OR_SKIP(c)                                             \
  const Card& c = card();                                           \
  if (!c.why.empty()) GTEST_SKIP() << "no loop device: " << c.why; \
  ASSERT_TRUE(c.ready()) << "the card was not scanned and catalogued as made"

struct Extracted {
  std::string pack, manifest, sound;
};

// extract-device-group of one group into `out`, with what lies between its frames.
Extracted extract(const Card& c, const ScratchDir& out, uint64_t group, const std::string& range = "") {
  Extracted e{out.file("group.pack"), out.file("group.json"), out.file("group.sound")};
  std::vector<std::string> args = {"extract-device-group", c.device, "--device-size", c.size, "--checkpoint",
                                   c.checkpoint, "--catalog", c.catalog, "--group-id", std::to_string(group),
                                   "--output", e.pack, "--report", e.manifest, "--sound-output", e.sound,
                                   "--acknowledge-source-unmounted"};
  if (!range.empty()) args.insert(args.end(), {"--frame-range", range});
  const auto run = run_engine(args);
  EXPECT_EQ(run.status, 0) << run.err;
  return e;
}

std::vector<std::string> with_sound(const Extracted& e, const std::string& templ, const std::string& output,
                                    const std::string& report) {
  return {"synthesize-with-sound", e.pack, "--profile-template", templ, "--sound-pack", e.sound,
          "--sound-manifest", e.manifest, "--output", output, "--report", report, "--format", "json"};
}

// The one line printed, parsed, after checking that it is one line equal to the report file.
json::Value printed_report(const test_support::EngineRun& run, const std::string& report) {
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
  auto line = json::parse(run.out);
  auto file = json::parse(test_support::read_file(report));
  EXPECT_TRUE(line.ok() && file.ok());
  if (!line.ok() || !file.ok()) return json::Value();
  EXPECT_EQ(*line, *file);
  return *line;
}

// What ffprobe counts of each stream: its type, tag and packets read.
struct Probed {
  std::string type, tag;
  uint64_t packets = 0;
};
std::vector<Probed> counted_streams(const std::string& path) {
  std::vector<Probed> out;
  const auto text = run_tool({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                              "stream=codec_type,codec_tag_string,nb_read_packets", "-of", "json", path});
  EXPECT_TRUE(text.has_value());
  if (!text) return out;
  const auto doc = json::parse(*text);
  EXPECT_TRUE(doc.ok());
  if (!doc.ok()) return out;
  for (const json::Value& s : *doc->find("streams")->as_array())
    out.push_back({*s.find("codec_type")->as_string(), *s.find("codec_tag_string")->as_string(),
                   std::stoull(*s.find("nb_read_packets")->as_string())});
  return out;
}

std::optional<std::string> stream_bytes(const std::string& path, const std::string& map) {
  return run_tool({"ffmpeg", "-v", "error", "-i", path, "-map", map, "-c", "copy", "-f", "data", "-"});
}

void expect_segments_cover_the_file(const json::Value& doc) {
  uint64_t at = 0;
  for (const json::Value& s : *doc.find("segments")->as_array()) {
    EXPECT_EQ(*s.find("output_offset")->as_u64(), at);
    at += *s.find("length")->as_u64();
  }
  EXPECT_EQ(at, *doc.find("output_bytes")->as_u64());
}

// Whether FFmpeg is there to judge the files; says so when it is not.
bool ffmpeg_judges() {
  if (test_support::ffmpeg_present()) return true;
  std::printf("ffmpeg is not installed (scripts/setup installs it): the outside judge is left out\n");
  return false;
}

std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Both recordings with sound: one laid as a camera lays it (padded to 4 KiB boundaries), one
// without padding. Each second of the card's tone comes back after its frame, in order; FFmpeg
// reads one brxq stream of the pack's frames, byte for byte, and an in24 stream of exactly the
// laid sound and silence.
TEST(SynthesisRoad, SoundFromTheCardIsLaidBehindItsFrames) {
  CARD_OR_SKIP(c);
  for (const size_t recording : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE(recording);
    const Group& group = c.groups[recording];
    ASSERT_EQ(group.frames, 49u);
    ScratchDir out;
    const Extracted e = extract(c, out, group.id);
    const std::string templ = out.write("template.braw", template_bytes());
    const std::string output = out.file("out.braw"), report = out.file("report.json");
    const json::Value doc = printed_report(run_engine(with_sound(e, templ, output, report)), report);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(*doc.find("strategy")->as_string(), "standalone_neutral_identity_profile_container_synthesis");
    EXPECT_EQ(*doc.find("sound")->find("status")->as_string(), "rebuilt");
    EXPECT_EQ(*doc.find("video_frames")->as_u64(), 49u);
    EXPECT_EQ(doc.find("slice_damage"), nullptr);
    EXPECT_EQ(*doc.find("output_sha256")->as_string(), sha256_of(output));
    const std::string bytes = test_support::read_file(output);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\0\x08wide", 8));
    expect_segments_cover_the_file(doc);

    // The laid sound, piece by piece from the report: the card's seconds in order, then zeros.
    const std::string sound_pack = test_support::read_file(e.sound);
    std::string laid;
    std::vector<std::string> recorded;
    for (const json::Value& s : *doc.find("segments")->as_array()) {
      const std::string role = *s.find("source_role")->as_string();
      const uint64_t length = *s.find("length")->as_u64();
      if (role == "sound_found_between_frames") {
        recorded.push_back(sound_pack.substr(*s.find("source_offset")->as_u64(), length));
        laid += recorded.back();
      } else if (role == "silence_where_no_sound_was_found") {
        laid += std::string(length, '\0');
      }
    }
    EXPECT_EQ(recorded, (std::vector<std::string>{as_text(braw_builder::tone_second(0)),
                                                  as_text(braw_builder::tone_second(1))}));
    EXPECT_EQ(laid.size(), *doc.find("audio_samples")->as_u64() * 6);
    EXPECT_EQ(laid.size(), *doc.find("damaged_audio_bytes")->as_u64());

    if (!ffmpeg_judges()) continue;
    const auto streams = counted_streams(output);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].type, "video");
    EXPECT_EQ(streams[0].tag, "brxq");
    EXPECT_EQ(streams[0].packets, 49u);
    EXPECT_EQ(streams[1].type, "audio");
    EXPECT_EQ(streams[1].tag, "in24");
    const auto video = stream_bytes(output, "0:v");
    ASSERT_TRUE(video);
    EXPECT_TRUE(*video == test_support::read_file(e.pack));
    // The samples FFmpeg reads: its sound stream's bytes, two channels of three bytes each.
    const auto sound = stream_bytes(output, "0:a");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->size(), *doc.find("audio_samples")->as_u64() * 6);
    EXPECT_TRUE(*sound == laid);
  }
}

// A pack of the first twenty frames holds no sound between them: with the switch the sound
// track is laid as silence, without it the file is video only; both report the search.
TEST(SynthesisRoad, PackWithoutSoundIsSilentOnlyWhenAsked) {
  CARD_OR_SKIP(c);
  struct Case {
    bool silence;
    std::string strategy, status;
    size_t streams;
  };
  const std::vector<Case> cases = {
      {true, "standalone_neutral_identity_profile_container_synthesis", "silent", 2},
      {false, "profile_assisted_video_only_container_synthesis", "none_found", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.status);
    ScratchDir out;
    const Extracted e = extract(c, out, c.groups[0].id, "0:20");
    const std::string templ = out.write("template.braw", template_bytes());
    const std::string output = out.file("out.braw"), report = out.file("report.json");
    auto args = with_sound(e, templ, output, report);
    if (k.silence) args.push_back("--silence-when-none-found");
    const json::Value doc = printed_report(run_engine(args), report);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(*doc.find("strategy")->as_string(), k.strategy);
    EXPECT_EQ(*doc.find("sound")->find("status")->as_string(), k.status);
    EXPECT_EQ(*doc.find("video_frames")->as_u64(), 20u);
    EXPECT_EQ(*doc.find("damaged_video_bytes")->as_u64(), std::filesystem::file_size(e.pack));
    if (!ffmpeg_judges()) continue;
    EXPECT_EQ(counted_streams(output).size(), k.streams);
    const auto video = stream_bytes(output, "0:v");
    ASSERT_TRUE(video);
    EXPECT_TRUE(*video == test_support::read_file(e.pack));
    if (k.silence) {
      const auto sound = stream_bytes(output, "0:a");
      ASSERT_TRUE(sound);
      EXPECT_EQ(sound->size(), *doc.find("audio_samples")->as_u64() * 6);
      EXPECT_EQ(sound->find_first_not_of('\0'), std::string::npos);
    }
  }
}

// The first recording's pack wrapped video only: FFmpeg reads exactly the pack;
// a second run into the same output is refused with nothing touched, a run into new paths
// gives the same bytes; the recording of another width is refused for the template.
TEST(SynthesisRoad, VideoOnlyFromTheCard) {
  CARD_OR_SKIP(c);
  ScratchDir out;
  const Extracted e = extract(c, out, c.groups[0].id);
  const std::string templ = out.write("template.braw", template_bytes());
  auto video_only = [&](const std::string& pack, const std::string& output, const std::string& report) {
    return run_engine({"synthesize-video-only", pack, "--profile-template", templ, "--output", output, "--report",
                       report, "--format", "json"});
  };
  const std::string output = out.file("out.braw"), report = out.file("report.json");
  const json::Value doc = printed_report(video_only(e.pack, output, report), report);
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(*doc.find("strategy")->as_string(), "profile_assisted_video_only_container_synthesis");
  EXPECT_EQ(doc.find("sound"), nullptr);
  EXPECT_EQ(*doc.find("output_sha256")->as_string(), sha256_of(output));
  expect_segments_cover_the_file(doc);
  const std::string bytes = test_support::read_file(output);

  const auto again = video_only(e.pack, output, out.file("again.json"));
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "error: refusing to overwrite existing output: " + std::filesystem::canonical(output).string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(out.file("again.json")));
  EXPECT_EQ(test_support::read_file(output), bytes);
  const std::string second = out.file("second.braw");
  EXPECT_EQ(video_only(e.pack, second, out.file("second.json")).status, 0);
  EXPECT_EQ(test_support::read_file(second), bytes);

  ScratchDir wide;
  const Group& other = c.groups[1];
  ASSERT_EQ(other.width, 128u);
  const Extracted w = extract(c, wide, other.id);
  const auto refused = video_only(w.pack, wide.file("out.braw"), wide.file("report.json"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "error: profile template frame geometry does not match the damaged source\n");
  EXPECT_EQ(test_support::list_dir(wide.path()), (std::vector<std::string>{"group.json", "group.pack", "group.sound"}));

  if (!ffmpeg_judges()) return;
  const auto streams = counted_streams(output);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].tag, "brxq");
  EXPECT_EQ(streams[0].packets, c.groups[0].frames);
  const auto video = stream_bytes(output, "0:v");
  ASSERT_TRUE(video);
  EXPECT_TRUE(*video == test_support::read_file(e.pack));
}

}  // namespace road

// The sample card and what its tool writes beside it: every recording the manifest lists lies
// where it says, and the intact clip it names for the recording is one of the same camera, so
// that the recording's bytes rebuild around it into a clip of its frames, picture size and rate
// (a clip of another picture size is refused as a template, and the recording stays unplayable).
TEST(SynthesisRoad, TheSampleCardsIntactClipsFitEveryRecording) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"the demo's card", {"--size-mib", "8"}},
      {"recordings of one camera, each in its file", {"--recordings", "3", "--frames-per-recording", "4",
                                                      "--frame-width", "32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string image = dir.file("card.img");
    std::vector<std::string> made = {DOVRIN_SAMPLE_IMAGE_BINARY, image};
    made.insert(made.end(), c.options.begin(), c.options.end());
    ASSERT_TRUE(run_tool(made).has_value());
    const auto manifest = json::parse(test_support::read_file(image + ".manifest.json"));
    ASSERT_TRUE(manifest.ok());
    const std::string card = test_support::read_file(image);
    EXPECT_EQ(*manifest->find("image_bytes")->as_u64(), card.size());
    const json::Array& recordings = *manifest->find("recordings")->as_array();
    ASSERT_EQ(recordings.size(), 3u);
    for (const json::Value& r : recordings) {
      const std::string name = *r.find("name")->as_string();
      SCOPED_TRACE(name);
      const uint64_t start = *r.find("start")->as_u64(), bytes = *r.find("bytes")->as_u64();
      ASSERT_LE(start + bytes, card.size());
      const std::string pack = dir.write(name + ".pack", card.substr(start, bytes));
      const std::string output = dir.file(name + ".rebuilt.braw");
      const auto run = road::run_engine({"synthesize-video-only", pack, "--profile-template", *r.find("intact_clip")->as_string(),
                                   "--output", output, "--report", dir.file(name + ".json"), "--format", "json"});
      ASSERT_EQ(run.status, 0) << run.err;
      const auto report = json::parse(run.out);
      ASSERT_TRUE(report.ok()) << run.out;
      EXPECT_EQ(*report->find("video_frames")->as_u64(), *r.find("frames")->as_u64());
      if (!road::ffmpeg_judges()) continue;
      const auto probed = run_tool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                    "stream=width,height,r_frame_rate,nb_frames", "-of", "csv=p=0", output});
      ASSERT_TRUE(probed.has_value());
      EXPECT_EQ(*probed, std::to_string(*r.find("width")->as_u64()) + "," + std::to_string(*r.find("height")->as_u64()) +
                             "," + *r.find("frame_rate")->as_string() + "," +
                             std::to_string(*r.find("frames")->as_u64()) + "\n");
    }
  }
}

}  // namespace synthesize_cases
}  // namespace

#undef CARD_OR_SKIP
