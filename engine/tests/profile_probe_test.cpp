// The BRAW profile probe: the document of a healthy clip (builder and FFmpeg-made), what a
// template may vary (timing runs, sound tracks, sample order, a link to it), and one refusal per
// damaged field, each ending the run with its message, status 1 and nothing on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/sources/source.h"
#include "engine/synthesis/profile_probe.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/json_round_trip.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "support/reference_template.h"
#include "support/scratch_dir.h"

namespace {
namespace profile_probe_cases {

namespace mb = movie_builder;
namespace pp = profile_probe;
using test_support::run_engine;
using test_support::ScratchDir;

common::Result<pp::ProbeReport> probe_bytes(const std::vector<uint8_t>& bytes) {
  const test_support::MemorySource source(bytes);
  // The callback is how the probe asks for the size again to notice a file that changed under it.
  // Here it answers the length of the same fixed bytes, so that check passes and a failure comes
  // from the content.
  return pp::probe(source, [&] { return common::Result<uint64_t>(source.len()); }, "clip.braw");
}

// The healthy builder clip: 24 pictures of 64 x 40 in 2 x 3 slices at 24000/1000, one in24
// track, a timecode track and identity metadata.
mb::Movie healthy(const std::function<void(mb::BrawMovieSpec&)>& edit = {}) {
  mb::BrawMovieSpec spec = mb::reference_clip({});
  // The edit has to run before the movie is built, because sizes and offsets are laid out from the
  // finished spec. An empty function tests false and leaves the clip as it is.
  if (edit) edit(spec);
  return mb::braw_movie(spec);
}

TEST(ProfileProbe, HealthyClipReportsItsRasterFramesTimingAndSound) {
  const mb::Movie movie = healthy();
  auto report = probe_bytes(movie.bytes);
  ASSERT_TRUE(report.ok()) << report.error().text();
  // Comparing the whole text pins key order, indentation and the final newline as well as the
  // values. The 40 coded lines need three slice rows of 16: two cover 32 lines and the third holds
  // the remaining 8.
  EXPECT_EQ(json::write_pretty(pp::to_json(*report)),
            "{\n"
            "  \"schema_version\": 1,\n"
            "  \"coded_width\": 64,\n"
            "  \"coded_height\": 40,\n"
            "  \"slice_columns\": 2,\n"
            "  \"slice_rows\": 3,\n"
            "  \"slice_height\": 16,\n"
            "  \"indexed_frame_count\": 24,\n"
            "  \"video_timescale\": 24000,\n"
            "  \"constant_sample_delta\": 1000,\n"
            "  \"constant_timing\": true,\n"
            "  \"sound_tracks\": 1,\n"
            "  \"first_frame_structurally_validated\": true,\n"
            "  \"all_frames_validated\": false,\n"
            "  \"source_writes_performed\": false,\n"
            "  \"source_path\": \"clip.braw\",\n"
            "  \"size_bytes\": " + std::to_string(movie.bytes.size()) + "\n"
            "}\n");
  test_support::expect_json_round_trip(*report);
  EXPECT_EQ(pp::text_line(*report),
            "Coded BRAW raster: 64 x 40; indexed frames: 24; first frame structurally validated (remaining frames unverified)");
}

// The probe reads the index and the first frame, never another sample's bytes.
TEST(ProfileProbe, ReadsNoMediaButTheFirstFrame) {
  const mb::Movie movie = healthy();
  // One byte inside the second frame, one at the start of the thirteenth and one inside the last;
  // the line below adds a byte 1000 into the first interleaved chunk. A probe that read any of
  // them would fail.
  std::vector<uint64_t> untouched = {movie.sample_offsets[1] + 8, movie.sample_offsets[12], movie.sample_offsets[23] + 4};
  untouched.push_back(movie.interleaved_offsets.front() + 1000);
  for (uint64_t offset : untouched) {
    test_support::MemorySource source(movie.bytes);
    source.failing_offset = offset;
    auto report = pp::probe(source, [&] { return common::Result<uint64_t>(source.len()); }, "clip.braw");
    EXPECT_TRUE(report.ok()) << offset << ": " << report.error().text();
  }
  // The counterpart of the loop: a failing byte that the probe does need must stop it. Without
  // this, the loop would also pass if failing_offset had no effect.
  test_support::MemorySource source(movie.bytes);
  source.failing_offset = movie.sample_offsets[0] + 8;  // the first metadata atom
  EXPECT_FALSE(pp::probe(source, [&] { return common::Result<uint64_t>(source.len()); }, "clip.braw").ok());
}

TEST(ProfileProbe, CollectKeepsNestedMatchesDepthFirst) {
  // udta(a) { free, udta(b) { udta(c) } }, then udta(d)
  const std::vector<uint8_t> bytes = mb::join(
      {mb::container("udta", {mb::atom("free"), mb::container("udta", {mb::container("udta", {})})}),
       mb::container("udta", {})});
  const test_support::MemorySource source(bytes);
  auto tree = container::parse_atoms(source, 12, 100);
  ASSERT_TRUE(tree.ok());
  std::vector<uint64_t> offsets;
  for (const auto* atom : pp::collect(tree->atoms, "udta")) offsets.push_back(atom->offset);
  // An atom header takes 8 bytes. The outer udta at 0 holds free at 8 and the next udta at 16,
  // which holds the innermost at 24; the outer one ends at 32, where the last begins. A parent
  // comes before its children, and a match does not end the search inside it.
  EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 16, 24, 32}));
}

TEST(ProfileProbe, WhatATemplateMayVary) {
  struct Case {
    const char* what;
    // Runs before mb::reference_clip turns the clip into a movie spec, so sound tracks and
    // timecode are chosen here. Empty means the defaults stay.
    std::function<void(mb::ReferenceClipSpec&)> clip;
    // Runs on the movie spec made from the clip, for timing, offset width and edits of the video
    // track.
    std::function<void(mb::BrawMovieSpec&)> movie;
    // Empty when the timing runs differ, as with 1000 and 1001. The loop also derives the expected
    // constant_timing from whether this holds a value.
    std::optional<uint32_t> constant_delta;
    uint64_t sound_tracks;
  };
  const std::vector<Case> cases = {
      {"two timing runs of different deltas", {},
       [](mb::BrawMovieSpec& s) { s.video_timing = {{12, 1000}, {12, 1001}}; }, std::nullopt, 1},
      {"two sound tracks", [](mb::ReferenceClipSpec& c) { c.sound.push_back({}); }, {}, 1000, 2},
      {"64-bit chunk offsets and a 64-bit mdat header",
       [](mb::ReferenceClipSpec& c) { c.sound.front().wide_offsets = true; },
       [](mb::BrawMovieSpec& s) {
         s.wide_offsets = true;
         s.large_mdat = true;
       },
       1000, 1},
      {"no sound and no timecode", [](mb::ReferenceClipSpec& c) { c.sound.clear(); c.timecode = false; }, {}, 1000, 0},
      {"samples indexed out of file order",
       {},
       [](mb::BrawMovieSpec& s) {
         // Frames of one size, the index naming the second frame first: the samples still
         // tile the media without sharing a byte.
         s.edit_video_track = [](mb::TrackSpec& video, const mb::Movie& layout) {
           // The layout is passed in once the frames have their places, and it is const, so the
           // offsets are copied before they are changed.
           std::vector<uint64_t> offsets = layout.sample_offsets;
           std::swap(offsets[0], offsets[1]);
           // Tables are addressed by position: 1 is stsz, 2 is stsc and 3 holds the chunk offsets.
           // Each sample has a chunk of its own, so swapping two chunk offsets swaps two samples
           // in the index while the media bytes stay where they are.
           video.tables[3] = mb::chunk_offsets(offsets);
         };
       },
       1000, 1},
  };
  for (const auto& c : cases) {
    // Both specs are made anew for each row, so an edit cannot leak into the next one.
    mb::ReferenceClipSpec clip;
    if (c.clip) c.clip(clip);
    mb::BrawMovieSpec spec = mb::reference_clip(clip);
    if (c.movie) c.movie(spec);
    auto report = probe_bytes(mb::braw_movie(spec).bytes);
    ASSERT_TRUE(report.ok()) << c.what << ": " << report.error().text();
    EXPECT_EQ(report->constant_sample_delta, c.constant_delta) << c.what;
    EXPECT_EQ(report->constant_timing, c.constant_delta.has_value()) << c.what;
    EXPECT_EQ(report->sound_tracks, c.sound_tracks) << c.what;
    EXPECT_EQ(report->indexed_frame_count, 24u) << c.what;
  }
}

// One row per refusal, each made by damaging one field of the healthy clip; run as the
// application runs the probe.
TEST(ProfileProbe, EachDamagedFieldRefusesWithItsOwnMessage) {
  using Edit = std::function<void(mb::BrawMovieSpec&, std::vector<uint8_t>&)>;
  // Wraps an edit of the video track as a row's Edit. It is only stored here and runs inside
  // mb::braw_movie, when sample offsets and sizes are known. The inner lambda holds its own copy
  // because it outlives this call.
  auto video = [](std::function<void(mb::TrackSpec&, const mb::Movie&)> edit) -> Edit {
    return [edit](mb::BrawMovieSpec& s, std::vector<uint8_t>&) { s.edit_video_track = edit; };
  };
  // Points one index entry elsewhere and leaves the media bytes alone. The index counts from zero,
  // so 7 is the eighth sample.
  auto offsets_with = [](const mb::Movie& layout, size_t index, uint64_t offset) {
    std::vector<uint64_t> offsets = layout.sample_offsets;
    offsets[index] = offset;
    return mb::chunk_offsets(offsets);
  };
  auto frame_sizes = [](const mb::Movie& layout) { return layout.sample_sizes; };
  struct Case {
    const char* damage;
    // Receives the movie spec and an empty byte vector; what it puts in the vector is appended
    // after the finished movie.
    Edit edit;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"three bytes after the movie atom",
       [](mb::BrawMovieSpec&, std::vector<uint8_t>& bytes) { bytes.insert(bytes.end(), 3, 0); },
       "reference profile requires complete, unambiguous container metadata"},
      {"100,001 atoms",
       [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) {
         // The atoms are well formed, 8 bytes each and about 800 KB together, so it is their
         // number that gets the clip refused.
         s.movie_children.push_back(mb::container("udta", std::vector<mb::Bytes>(100'001, mb::atom("free"))));
       },
       "reference profile requires complete, unambiguous container metadata"},
      // A track of any kind with two mdia refuses the whole clip.
      {"a second mdia in the sound track",
       [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) {
         // The original generator is copied before it is replaced. Calling s.interleaved_tracks
         // from inside the new function would call that function itself without end.
         auto made = s.interleaved_tracks;
         s.interleaved_tracks = [made](const std::vector<uint64_t>& offsets) {
           auto tracks = made(offsets);
           tracks.front().track_children.push_back(mb::container("mdia", {mb::hdlr("soun")}));
           return tracks;
         };
       },
       "reference track media metadata is ambiguous"},
      {"two hdlr in the video track's mdia",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.media_handler = mb::join({mb::hdlr("vide"), mb::hdlr("vide")}); }),
       "reference track handler metadata is ambiguous"},
      {"an hdlr of 11 payload bytes",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.media_handler = mb::full_atom("hdlr", 0, mb::Bytes(7, 0)); }),
       "reference track handler metadata is incomplete"},
      {"the video handler made soun", video([](mb::TrackSpec& v, const mb::Movie&) { v.handler = "soun"; }),
       "reference profile requires exactly one video track"},
      {"a second video track",
       [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) {
         // A default TrackSpec already counts as a video track, so nothing else has to be set for
         // the clip to have two.
         s.extra_tracks = [](uint64_t) { return std::vector<mb::TrackSpec>{mb::TrackSpec{}}; };
       },
       "reference profile requires exactly one video track"},
      {"stsc starting at chunk 2",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.tables[2] = mb::stsc({{2, 1, 1}}); }),
       "reference profile requires complete, bounded sample tables"},
      {"stsz declaring 1,000,001 samples",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.tables[1] = mb::stsz(0, 1'000'001); }),
       "reference profile requires complete, bounded sample tables"},
      // The sample tables already refuse a zero delta, so the probe stops before its own
      // timing check.
      {"a timing run of delta 0",
       [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) { s.video_timing = {{23, 1000}, {1, 0}}; },
       "reference profile requires complete, bounded sample tables"},
      {"stco and co64 in one stbl",
       video([](mb::TrackSpec& v, const mb::Movie& m) { v.tables.push_back(mb::chunk_offsets(m.sample_offsets, true)); }),
       "reference profile requires complete, bounded sample tables"},
      {"two sample entries",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.sample_entries.push_back(mb::visual_entry("brxq")); }),
       "reference profile requires exactly one BRAW video track and sample entry"},
      {"a ProRes entry", [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) { s.entry_type = "apch"; },
       "reference profile requires exactly one BRAW video track and sample entry"},
      {"timing covering 23 of 24 samples",
       [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) { s.video_timing = {{23, 1000}}; },
       "reference video indexing, sample extents or timing are incomplete"},
      {"a media duration unlike the timing total",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.media_header = mb::mdhd(24000, 23000); }),
       "reference video indexing, sample extents or timing are incomplete"},
      {"a sample of size 0",
       video([=](mb::TrackSpec& v, const mb::Movie& m) {
         auto sizes = frame_sizes(m);
         // The other samples keep their places, since each is found through its own chunk offset
         // and not by adding up the sizes before it.
         sizes[5] = 0;
         v.tables[1] = mb::stsz(0, 24, sizes);
       }),
       "reference video indexing, sample extents or timing are incomplete"},
      {"sample description index 2",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.tables[2] = mb::stsc({{1, 1, 2}}); }),
       "reference video indexing, sample extents or timing are incomplete"},
      {"a sample in the file header, outside the mdat",
       video([=](mb::TrackSpec& v, const mb::Movie& m) { v.tables[3] = offsets_with(m, 7, 0); }),
       "reference video indexing, sample extents or timing are incomplete"},
      {"media timescale 0", [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) { s.video_timescale = 0; },
       "reference video has no positive media timescale"},
      {"a second mdhd beside mdia",
       video([](mb::TrackSpec& v, const mb::Movie&) { v.track_children.push_back(v.media_header); }),
       "reference video must have exactly one mdhd atom"},
      {"two stsz", video([](mb::TrackSpec& v, const mb::Movie&) { v.tables.push_back(v.tables[1]); }),
       "reference video must have exactly one stsz atom"},
      {"stsd of version 1",
       video([](mb::TrackSpec& v, const mb::Movie&) {
         // The entry count of 1 and the brxq entry are what a sound stsd would hold; the version
         // is the one thing wrong.
         v.sample_description = mb::full_atom("stsd", 1, mb::join({mb::be32(1), mb::visual_entry("brxq")}));
       }),
       "reference sample description must declare one version-zero entry"},
      {"two stco", video([](mb::TrackSpec& v, const mb::Movie&) { v.tables.push_back(v.tables[3]); }),
       "reference video has ambiguous chunk offset tables"},
      {"a co64 beside mdia",
       video([](mb::TrackSpec& v, const mb::Movie& m) {
         // The same atom inside stbl is already refused with the sample tables. Beside mdia it
         // gets past them, and is caught because chunk offset atoms are counted over the whole
         // track.
         v.track_children.push_back(mb::chunk_offsets(m.sample_offsets, true));
       }),
       "reference video has ambiguous chunk offset tables"},
      {"the second sample sharing the first's last byte",
       video([=](mb::TrackSpec& v, const mb::Movie& m) {
         // A sample at 1000 of 500 bytes ends with byte 1499, and 1000 + 500 - 1 puts the second
         // sample exactly there. One shared byte is the smallest overlap; an offset of 1500 would
         // only touch.
         v.tables[3] = offsets_with(m, 1, m.sample_offsets[0] + m.sample_sizes[0] - 1);
       }),
       "reference video samples overlap"},
      {"no bmdf in the first frame",
       [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) { s.frames[0].marker = {'b', 'm', 'd', 'x'}; },
       "first indexed sample does not contain a BRAW metadata signature"},
      {"the first sample one byte short of its frame",
       video([=](mb::TrackSpec& v, const mb::Movie& m) {
         auto sizes = frame_sizes(m);
         // Only the index is shortened; the frame in the media keeps its length, so it runs one
         // byte past the extent the index gives it. The metadata signature is still found, which
         // lets the probe reach this later check.
         sizes[0] -= 1;
         v.tables[1] = mb::stsz(0, 24, sizes);
       }),
       "first indexed BRAW frame does not exactly match its validated extent"},
      {"a first frame whose picture is not validated",
       [](mb::BrawMovieSpec& s, std::vector<uint8_t>&) { s.frames[0].picture.slice_rows = 2; },
       "first indexed BRAW frame does not exactly match its validated extent"},
  };
  ScratchDir dir;
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    mb::BrawMovieSpec spec = mb::reference_clip({});
    std::vector<uint8_t> tail;
    // Must come before the build: edits of the video track are only registered here and take
    // effect in mb::braw_movie.
    c.edit(spec, tail);
    mb::Movie movie = mb::braw_movie(spec);
    // Appended after the build, so the extra bytes shift no offset inside the movie.
    movie.bytes.insert(movie.bytes.end(), tail.begin(), tail.end());
    const auto report = pp::probe_file(dir.write("case" + std::to_string(k) + ".braw", movie.bytes));
    // An assertion and not an expectation, because the lines below read the error, which exists
    // only when the probe failed.
    ASSERT_FALSE(report.ok()) << c.damage;
    EXPECT_EQ(report.error().text(), c.message) << c.damage;
    EXPECT_EQ(report.error().kind, common::ErrorKind::invalid_data) << c.damage;
  }
}

// A refusal as the application meets it: status 1, the message on standard error, nothing on
// standard output.
TEST(ProfileProbe, RefusalPrintsOnlyTheErrorLine) {
  ScratchDir dir;
  mb::BrawMovieSpec spec = mb::reference_clip({});
  spec.frames[0].marker = {'b', 'm', 'd', 'x'};
  const std::string path = dir.write("clip.braw", mb::braw_movie(spec).bytes);
  // The format shapes only a successful report, so both must give the same plain error line and
  // leave standard output empty.
  for (const char* format : {"json", "text"}) {
    const auto run = run_engine({"probe-braw-profile", path, "--format", format});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: first indexed sample does not contain a BRAW metadata signature\n");
  }
}

TEST(ProfileProbe, AFileThatGrowsWhileProbedIsRefused) {
  ScratchDir dir;
  const std::string path = dir.write("clip.braw", healthy().bytes);
  auto source = source::FileSource::open(path);
  ASSERT_TRUE(source.ok());
  // The source is already open with its old length. The temporary stream closes at the end of this
  // statement, so the byte is in the file before the probe starts.
  std::ofstream(path, std::ios::binary | std::ios::app) << "x";
  // current_len asks for the size as it is now, one byte more than when the source was opened, and
  // that difference is what the probe refuses.
  auto report = pp::probe(*source, [&] { return source->current_len(); }, path);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error().text(), "reference changed size while reading its profile");
  // The same bytes as they now stand: the extra byte is an atom issue of its own.
  EXPECT_FALSE(pp::probe_file(path).ok());
}

TEST(ProfileProbe, PathIsResolvedAndOpenedThroughItsCanonicalForm) {
  ScratchDir dir;
  const std::string clip = dir.write("clip.braw", healthy().bytes);
  std::filesystem::create_directory(dir.path() / "links");
  std::filesystem::create_symlink(clip, dir.path() / "links" / "linked.braw");
  // Left unnormalized on purpose: the path goes through a parent step and a symbolic link, and
  // both must be gone from the reported path.
  const std::string through = (dir.path() / "links" / ".." / "links" / "linked.braw").string();
  auto report = pp::probe_file(through);
  ASSERT_TRUE(report.ok()) << report.error().text();
  // The expected path is made canonical too, because the scratch folder may itself lie behind a
  // link.
  EXPECT_EQ(report->source_path, std::filesystem::canonical(clip).string());
  EXPECT_EQ(report->size_bytes, std::filesystem::file_size(clip));

  // A path that does not resolve fails with the system's own message and no context.
  const auto missing = pp::probe_file(dir.file("missing.braw"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text(), "No such file or directory (os error 2)");
  // A folder resolves and is refused when it is opened.
  const auto folder = pp::probe_file(dir.path().string());
  ASSERT_FALSE(folder.ok());
  EXPECT_NE(folder.error().text().find("regular files only"), std::string::npos) << folder.error().text();
}

// What the application sees of the committed FFmpeg-made template.
TEST(ProfileProbe, CommittedTemplateAsTheApplicationRunsIt) {
  ScratchDir dir;
  // The engine runs as its own process and needs a real file, so the fixture is unpacked to disk.
  // The name ends in .mov, which shows that the probe does not depend on a .braw extension.
  const std::string path =
      dir.write("T.mov", load_gz_fixture(reference_template::fixture_path(reference_template::Sound::pcm24_48k)));
  const auto json_run = run_engine({"probe-braw-profile", path, "--format", "json"});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  auto doc = json::parse(json_run.out);
  ASSERT_TRUE(doc.ok());
  // Parsing the output and writing it again must give the same bytes, so the command prints
  // exactly the pretty form, with its key order and final newline.
  EXPECT_EQ(json::write_pretty(*doc), json_run.out);
  EXPECT_EQ(doc->find("schema_version")->as_u64(), 1u);
  EXPECT_EQ(doc->find("coded_width")->as_u64(), 64u);
  EXPECT_EQ(doc->find("coded_height")->as_u64(), 32u);
  EXPECT_EQ(doc->find("slice_columns")->as_u64(), 2u);
  EXPECT_EQ(doc->find("slice_rows")->as_u64(), 2u);
  EXPECT_EQ(doc->find("indexed_frame_count")->as_u64(), 24u);
  EXPECT_EQ(doc->find("constant_timing")->as_bool(), true);
  EXPECT_EQ(doc->find("sound_tracks")->as_u64(), 1u);
  EXPECT_EQ(*doc->find("source_path")->as_string(), std::filesystem::canonical(path).string());

  // Without --format the command prints the text line, so this run also pins the default.
  const auto text_run = run_engine({"probe-braw-profile", path});
  ASSERT_EQ(text_run.status, 0) << text_run.err;
  EXPECT_EQ(text_run.out,
            "Coded BRAW raster: 64 x 32; indexed frames: 24; first frame structurally validated (remaining frames "
            "unverified)\n");
}

// The committed templates are reproducible: FFmpeg and the conversion make them again, and
// they probe and profile as the committed ones do.
TEST(ReferenceTemplate, RemadeWithFfmpegAsCommitted) {
  // A missing tool skips the test instead of failing it, since the committed fixtures can be
  // tested without FFmpeg.
  if (!tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  ScratchDir dir;
  for (auto sound : {reference_template::Sound::pcm24_48k, reference_template::Sound::pcm16_44k}) {
    auto remade = reference_template::make(sound, dir.path().string());
    ASSERT_TRUE(remade.ok()) << remade.error().text();
    // Both versions are probed from memory under the same name, so source_path cannot make the two
    // reports differ.
    auto fresh = probe_bytes(*remade);
    auto committed = probe_bytes(load_gz_fixture(reference_template::fixture_path(sound)));
    ASSERT_TRUE(fresh.ok()) << fresh.error().text();
    ASSERT_TRUE(committed.ok()) << committed.error().text();
    // Only the size may differ: FFmpeg names its own version in the metadata.
    fresh->size_bytes = committed->size_bytes;
    EXPECT_EQ(json::write_pretty(pp::to_json(*fresh)), json::write_pretty(pp::to_json(*committed)));
  }
}

}  // namespace profile_probe_cases
}  // namespace
