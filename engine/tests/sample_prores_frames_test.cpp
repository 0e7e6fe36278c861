// Frame samples: the choice of frames over a ProRes run (spread targets, damaged frames and
// other formats passed over, a shared read-ahead window counted through the source), the choice
// of key pictures of H.264 and H.265 recordings made by ffmpeg, the movies as ffmpeg decodes
// them, and the command's batch: its refusals, failures, report and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/json.h"
#include "engine/catalog/document.h"
#include "engine/cli/sample_prores_frames.h"
#include "engine/cli/sample_prores_frames_command.h"
#include "engine/quicktime/prores_rebuild.h"
#include "support/data_file.h"
#include "support/engine_process.h"
#include "support/exfat_image_builder.h"
#include "support/external_tool.h"
#include "support/media_probe.h"
#include "support/memory_source.h"
#include "support/prores_frames.h"
#include "support/scratch_dir.h"

namespace {
namespace sample_prores_frames_cases {

namespace fs = std::filesystem;
namespace spf = sample_prores_frames;
using test_support::MemorySource;
using test_support::ProResFrameSpec;
using test_support::ScratchDir;

using Bytes = std::vector<uint8_t>;

Bytes frame(uint8_t rate_code = 3, uint8_t matrix_value = 4) {
  ProResFrameSpec spec;
  spec.log2_slice_width = 0;  // 12 slices
  spec.frame_rate_code = rate_code;
  spec.matrix_value = matrix_value;
  return test_support::build_prores_frame(spec);
}

// A frame of the same size as frame() whose first slice is damaged.
Bytes damaged_frame() {
  ProResFrameSpec spec;
  spec.log2_slice_width = 0;
  Bytes f = test_support::build_prores_frame(spec);
  f[test_support::first_picture_offset(spec) + 8 + 2 * 12 + 1] = 0;  // quantization index 0
  return f;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

std::vector<uint64_t> offsets_of(const spf::ChosenFrames& chosen) {
  std::vector<uint64_t> out;
  for (const auto& f : chosen.frames) out.push_back(f.offset);
  return out;
}

std::vector<std::string> partial_files(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().find(".partial-") != std::string::npos) found.push_back(entry.path());
  return found;
}

TEST(SampleFrames, TargetsSpreadOverTheRunAndNoFrameIsTakenTwice) {
  const Bytes one = frame();
  const uint64_t s = one.size();
  Bytes run(37, 0x5A);  // a lead that is not a frame
  for (int i = 0; i < 30; ++i) append(run, one);
  MemorySource source(run);
  const uint64_t start = 37, end = run.size();

  for (const uint64_t n : {1u, 9u}) {
    auto chosen = spf::choose_frames(source, start, end, n);
    ASSERT_TRUE(chosen.ok()) << chosen.error().text();
    std::vector<uint64_t> expected;
    uint64_t resume = start;
    for (uint64_t i = 0; i < n; ++i) {
      const uint64_t target = std::max(start + i * (end - start) / n, resume);
      const uint64_t at = start + (target - start + s - 1) / s * s;  // the next frame start
      expected.push_back(at);
      resume = at + s;
    }
    EXPECT_EQ(offsets_of(*chosen), expected) << n;
  }
  // Three frames, nine targets: each target after the third finds the run used up.
  MemorySource three(Bytes(run.begin(), run.begin() + 37 + 3 * s));
  auto chosen = spf::choose_frames(three, 37, 37 + 3 * s, 9);
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(offsets_of(*chosen), (std::vector<uint64_t>{37, 37 + s, 37 + 2 * s}));
}

TEST(SampleFrames, DamagedFramesOtherFormatsAndFramesPastTheEndAreNotTaken) {
  const Bytes a = frame(), b = frame(3, 9), d = damaged_frame();
  const uint64_t s = a.size();
  ASSERT_EQ(b.size(), s);
  ASSERT_EQ(d.size(), s);
  // d d A B A A, the stretch ending one byte into the last frame's end.
  Bytes run;
  for (const Bytes* f : {&d, &d, &a, &b, &a, &a}) append(run, *f);
  MemorySource source(run);
  auto chosen = spf::choose_frames(source, 0, 6 * s - 1, 3);
  ASSERT_TRUE(chosen.ok()) << chosen.error().text();
  EXPECT_EQ(offsets_of(*chosen), (std::vector<uint64_t>{2 * s, 4 * s}));
  ASSERT_TRUE(chosen->format);
  EXPECT_EQ(chosen->format->luma_matrix->front(), 4);

  // Nothing whole at all.
  Bytes broken;
  for (int i = 0; i < 5; ++i) append(broken, d);
  MemorySource none(broken);
  chosen = spf::choose_frames(none, 0, broken.size(), 9);
  ASSERT_TRUE(chosen.ok());
  EXPECT_TRUE(chosen->frames.empty());
  EXPECT_FALSE(chosen->format);
}

// Every scan of a recording takes its bytes from one window: over a long stretch of small
// damaged frames, each byte is read once, where a window per scan would read 8 MiB for every
// three frames passed.
TEST(SampleFrames, SearchesOverSmallDamagedFramesReadEachByteOnce) {
  const Bytes d = damaged_frame(), whole = frame();
  Bytes run;
  while (run.size() < 9 * 1'048'576) append(run, d);  // more than one 8 MiB read-ahead
  const uint64_t whole_at = run.size();
  append(run, whole);
  MemorySource source(run);
  auto chosen = spf::choose_frames(source, 0, run.size(), 9);
  ASSERT_TRUE(chosen.ok());
  ASSERT_EQ(chosen->frames.size(), 1u);
  EXPECT_EQ(chosen->frames.front().offset, whole_at);
  EXPECT_LE(source.bytes_read, run.size());
}

TEST(SampleFrames, FrameRateIsTheCommonestCode) {
  struct Case {
    std::vector<uint8_t> codes;
    std::optional<prores_rebuild::Rate> rate;
  };
  const Case cases[] = {
      {{3, 3, 2}, prores_rebuild::Rate{25, 1}},
      {{2, 3}, prores_rebuild::Rate{25, 1}},  // a tie goes to the higher code
      {{1}, prores_rebuild::Rate{24000, 1001}},
      {{11, 11}, prores_rebuild::Rate{120, 1}},
      {{0, 0}, std::nullopt},
      {{12, 12, 3}, std::nullopt},  // a reserved code wins the tally: no rate
  };
  for (const Case& c : cases) {
    std::vector<spf::TakenFrame> frames;
    for (uint8_t code : c.codes) frames.push_back({0, 1, code});
    EXPECT_EQ(spf::frame_rate_of(frames), c.rate) << testing::PrintToString(c.codes);
  }
}

// --- Movies written, and what ffmpeg makes of them.

struct Probed {
  uint64_t frames = 0;
  std::string complaints;
};
Probed probe_movie(const std::string& path) {
  return {test_support::frames_read(path, "v:0"), test_support::decoder_complaints(path)};
}

// The bytes of `path` hold each taken piece unchanged.
void expect_holds(const std::string& path, const Bytes& source, const std::vector<uint64_t>& offsets,
                  const std::vector<uint64_t>& sizes) {
  const std::string movie = test_support::read_file(path);
  ASSERT_EQ(offsets.size(), sizes.size());
  uint64_t at = prores_rebuild::kMediaStart;
  for (size_t k = 0; k < offsets.size(); ++k) {
    EXPECT_EQ(movie.substr(at, sizes[k]),
              std::string(source.begin() + offsets[k], source.begin() + offsets[k] + sizes[k]))
        << k;
    at += sizes[k];
  }
}

TEST(SampleFrames, ProresRunBecomesAMovieOfOneSecondFrames) {
  ScratchDir dir;
  Bytes run(1000, 0x33);
  const Bytes d = damaged_frame(), a = frame(3);
  append(run, d);
  for (int i = 0; i < 20; ++i) append(run, a);
  MemorySource source(run);
  const std::string path = dir.file("run.samples.mov");
  auto sample = spf::sample_recording(source, {1000, run.size()}, 4, path);
  ASSERT_TRUE(sample.ok()) << sample.error().text();
  const auto& stills = std::get<spf::ProresStills>(sample->stills);
  EXPECT_EQ(stills.frame_offsets.size(), 4u);
  EXPECT_EQ(stills.frame_offsets.front(), 1000 + d.size());
  EXPECT_EQ(stills.frame_rate, (prores_rebuild::Rate{25, 1}));
  EXPECT_EQ(sample->output.frame_count, 4u);
  EXPECT_EQ(sample->output.duration_ms, 4000u);
  EXPECT_EQ(sample->output.size_bytes, fs::file_size(path));
  expect_holds(path, run, stills.frame_offsets, std::vector<uint64_t>(4, a.size()));
  EXPECT_TRUE(partial_files(dir.path()).empty());
}

// The recording as ffmpeg wrote it, with its stss turned into a free atom when `without_sync`.
Bytes h264_recording(bool without_sync) {
  Bytes mp4 = test_support::read_data_file("quicktime/h264_aac.mp4");
  if (without_sync) {
    const auto at = std::search(mp4.begin(), mp4.end(), std::begin("stss"), std::end("stss") - 1);
    EXPECT_NE(at, mp4.end());
    std::copy_n("free", 4, at);
  }
  return mp4;
}

// Two seconds of 64 x 48 pictures, a key picture every five, made by ffmpeg.
Bytes encoded(const ScratchDir& dir, const std::vector<std::string>& codec, const std::string& name) {
  std::vector<std::string> argv = {"ffmpeg", "-v",     "error", "-nostdin", "-y", "-f", "lavfi",
                                   "-i",     "testsrc=size=64x48:rate=25", "-t", "2"};
  argv.insert(argv.end(), codec.begin(), codec.end());
  argv.push_back(dir.file(name));
  if (!run_tool(argv)) return {};
  const std::string made = test_support::read_file(dir.file(name));
  return Bytes(made.begin(), made.end());
}

// The stss of a recording turned into a free atom: no sync-sample list.
Bytes without_sync(Bytes file) {
  const auto at = std::search(file.begin(), file.end(), std::begin("stss"), std::end("stss") - 1);
  EXPECT_NE(at, file.end());
  if (at != file.end()) std::copy_n("free", 4, at);
  return file;
}

TEST(SampleFrames, KeyPicturesOfH264AndH265Recordings) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  ScratchDir made;
  const Bytes h264 = encoded(made, {"-c:v", "libx264", "-g", "5"}, "h264.mp4");
  const Bytes hevc =
      encoded(made, {"-c:v", "libx265", "-tag:v", "hvc1", "-x265-params", "keyint=5:log-level=none"}, "hevc.mov");
  ASSERT_FALSE(h264.empty());
  ASSERT_FALSE(hevc.empty());
  struct Case {
    const char* name;
    Bytes file;
    h26x_rebuild::PictureCodec kind;
    std::vector<size_t> keys_taken;  // of the ten key pictures
  };
  // Nine targets over 50 pictures (0, 5, 11, 16, 22, 27, 33, 38, 44), a key picture every
  // five: with a sync-sample list each target takes the next key picture; without one the four
  // samples from the target are tried, and targets 11 and 16 find none among them. x265's
  // B-pictures put its key pictures at 0, 1, 6, 11, ... 41 in decode order, so target 5 takes
  // the third, and target 44 finds none after 41.
  const Case cases[] = {
      {"h264", h264, h26x_rebuild::PictureCodec::h264, {0, 1, 3, 4, 5, 6, 7, 8, 9}},
      {"h264 without stss", without_sync(h264), h26x_rebuild::PictureCodec::h264, {0, 1, 5, 6, 7, 8, 9}},
      {"h265", hevc, h26x_rebuild::PictureCodec::h265, {0, 2, 3, 4, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Bytes image(4096 + 7, 0xA5);  // the recording at a non-aligned offset of a larger source
    const uint64_t start = image.size();
    append(image, c.file);
    image.resize(image.size() + 999, 0xA5);
    MemorySource source(image);
    const spf::Stretch stretch{start, start + c.file.size()};

    // The key pictures the recording's own index names.
    const prores_rebuild::Region region(source, start, c.file.size());
    auto track = h26x_rebuild::read_picture_track(region);
    ASSERT_TRUE(track.ok() && *track);
    std::vector<uint64_t> key_offsets, key_sizes;
    for (size_t i = 0; i < (*track)->samples.size(); ++i) {
      const auto& s = (*track)->samples[i];
      Bytes bytes(s.size);
      ASSERT_TRUE(region.read_exact_at(s.offset, bytes).ok());
      // The sync samples (H.265 from x265 marks open-GOP intra pictures), else the IDR ones.
      const bool key = (*track)->sync ? bool((*(*track)->sync)[i])
                                      : h26x::assess_sample(bytes, (*track)->configuration, false).idr;
      if (key) {
        key_offsets.push_back(start + s.offset);
        key_sizes.push_back(s.size);
      }
    }
    ASSERT_GE(key_offsets.size(), 2u);

    ASSERT_EQ(key_offsets.size(), 10u);
    const std::string path = dir.file("rec.samples.mov");
    auto sample = spf::sample_recording(source, stretch, 9, path);
    ASSERT_TRUE(sample.ok()) << sample.error().text();
    const auto& stills = std::get<spf::PictureStills>(sample->stills);
    EXPECT_EQ(stills.kind, c.kind);
    std::vector<uint64_t> want_offsets, want_sizes;
    for (size_t k : c.keys_taken) {
      want_offsets.push_back(key_offsets[k]);
      want_sizes.push_back(key_sizes[k]);
    }
    EXPECT_EQ(stills.picture_offsets, want_offsets);
    EXPECT_EQ(sample->output.frame_count, want_offsets.size());
    expect_holds(path, image, want_offsets, want_sizes);
    const Probed p = probe_movie(path);
    EXPECT_EQ(p.complaints, "");
    EXPECT_EQ(p.frames, want_offsets.size());
  }
}

TEST(SampleFrames, KeySamplesThatCannotBeTakenGiveWayToTheNext) {
  const Bytes mp4 = h264_recording(false);
  MemorySource source(mp4);
  auto read = h26x_rebuild::read_picture_track(source);
  ASSERT_TRUE(read.ok() && *read);
  const h26x_rebuild::PictureTrack original = **read;
  std::vector<uint64_t> keys;
  for (size_t i = 0; i < original.samples.size(); ++i)
    if ((*original.sync)[i]) keys.push_back(i);
  ASSERT_GE(keys.size(), 2u);

  struct Case {
    const char* name;
    void (*change)(h26x_rebuild::PictureTrack&, uint64_t key);
    bool first_taken;
  };
  const Case cases[] = {
      {"as recorded", [](h26x_rebuild::PictureTrack&, uint64_t) {}, true},
      {"size 0", [](h26x_rebuild::PictureTrack& t, uint64_t k) { t.samples[k].size = 0; }, false},
      {"over 64 MiB", [](h26x_rebuild::PictureTrack& t, uint64_t k) { t.samples[k].size = 67'108'865; }, false},
      {"past the stretch", [](h26x_rebuild::PictureTrack& t, uint64_t k) { t.samples[k].offset = UINT64_MAX - 4; }, false},
      {"not a picture", [](h26x_rebuild::PictureTrack& t, uint64_t k) { t.samples[k].offset = 0; }, false},
  };
  for (const Case& c : cases) {
    h26x_rebuild::PictureTrack track = original;
    c.change(track, keys[0]);
    const auto taken = spf::choose_pictures(source, mp4.size(), track, 1);
    ASSERT_EQ(taken.size(), 1u) << c.name;
    EXPECT_EQ(taken[0].offset, original.samples[c.first_taken ? keys[0] : keys[1]].offset) << c.name;
  }
  // Four candidates spoilt: the target is given up.
  h26x_rebuild::PictureTrack track = original;
  for (size_t i = 0; i < track.samples.size(); ++i) track.samples[i].size = 0;
  EXPECT_TRUE(spf::choose_pictures(source, mp4.size(), track, 9).empty());
}

// Where the slices of the first picture of `frame` begin (a frame and what follows it).
std::vector<uint64_t> slice_starts(std::span<const uint8_t> frame) {
  auto start = prores::read_frame_start(frame);
  EXPECT_TRUE(start.ok());
  if (!start.ok()) return {};
  const uint64_t size = start->frame_size_bytes;
  auto states = prores::assess_frame(frame.first(std::min<uint64_t>(size, frame.size())), size, start->format);
  EXPECT_TRUE(states.ok());
  return states.ok() ? (*states)[0].layout.slice_boundaries : std::vector<uint64_t>{};
}

TEST(SampleFrames, ProresQuickTimeIsSampledThroughItsIndex) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  ScratchDir made;
  // One second of ProRes 422 HQ with its sound, as a camera writes it.
  const std::string mov = made.file("prores.mov");
  ASSERT_TRUE(run_tool({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v", "prores_ks",
                        "-profile:v", "3", "-pix_fmt", "yuv422p10le", "-c:a", "pcm_s16le", mov}));
  const std::string written = test_support::read_file(mov);
  const Bytes file(written.begin(), written.end());
  const auto packets = test_support::packet_hashes(mov, "pos");
  ASSERT_EQ(packets.size(), 25u);
  std::vector<uint64_t> positions;
  for (const auto& p : packets) positions.push_back(static_cast<uint64_t>(p.first));
  const uint64_t frame_bytes = positions[1] - positions[0];  // sound lies between the frames

  struct Case {
    const char* name;
    std::optional<size_t> spoiled;  // a frame whose first slice is damaged
    std::vector<size_t> taken;
  };
  // Three targets over 25 frames: 0, 8 and 16; a damaged frame gives way to the next.
  const Case cases[] = {{"whole", std::nullopt, {0, 8, 16}}, {"frame 8 damaged", 8, {0, 9, 16}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Bytes image(4096 + 3, 0x5A);  // the recording inside a larger source
    const uint64_t start = image.size();
    append(image, file);
    image.resize(image.size() + 512, 0x5A);
    if (c.spoiled) {
      const uint64_t at = start + positions[*c.spoiled];
      const auto slices = slice_starts(std::span(image).subspan(at, frame_bytes));
      ASSERT_FALSE(slices.empty());
      image[at + slices[0] + 1] = 0;  // quantization index 0
    }
    MemorySource source(image);
    const std::string path = dir.file("prores.samples.mov");
    auto sample = spf::sample_recording(source, {start, start + file.size()}, 3, path);
    ASSERT_TRUE(sample.ok()) << sample.error().text();
    const auto& stills = std::get<spf::ProresStills>(sample->stills);
    std::vector<uint64_t> want;
    for (size_t k : c.taken) want.push_back(start + positions[k]);
    EXPECT_EQ(stills.frame_offsets, want);
    EXPECT_EQ(stills.profile, prores::Profile::hq);
    EXPECT_EQ(stills.format.width, 64);
    EXPECT_EQ(sample->output.frame_count, 3u);
    std::vector<uint64_t> sizes;
    for (uint64_t o : want) {
      auto head = prores::read_frame_start(std::span(image).subspan(o, prores::kFullHeaderBytes));
      ASSERT_TRUE(head.ok());
      EXPECT_LE(head->frame_size_bytes, frame_bytes);
      sizes.push_back(head->frame_size_bytes);
    }
    expect_holds(path, image, want, sizes);
    const Probed p = probe_movie(path);
    EXPECT_EQ(p.complaints, "");
    EXPECT_EQ(p.frames, 3u);
  }
}

// A recording's profile is what its own sample description says, whatever its frames' sizes
// suggest: tiny pictures of every profile, each sampled through its index, keep their
// four-character code and their profile.
TEST(SampleFrames, ProresQuickTimeKeepsTheProfileItsDescriptionNames) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  struct Case {
    const char* ffmpeg_profile;
    const char* pixels;
    prores::Profile profile;
    const char* code;
  };
  const Case cases[] = {
      {"0", "yuv422p10le", prores::Profile::proxy, "apco"},
      {"1", "yuv422p10le", prores::Profile::lt, "apcs"},
      {"2", "yuv422p10le", prores::Profile::standard, "apcn"},
      {"3", "yuv422p10le", prores::Profile::hq, "apch"},
      {"4", "yuv444p10le", prores::Profile::four_four, "ap4h"},
      {"5", "yuv444p10le", prores::Profile::four_four_xq, "ap4x"},
  };
  auto code_of = [](const source::ReadAt& movie) {
    auto description = prores_rebuild::read_video_description(movie);
    if (!description.ok() || !description->has_value() || (*description)->sample_entry.size() < 8)
      return std::string("none");
    const Bytes& entry = (*description)->sample_entry;
    return std::string(entry.begin() + 4, entry.begin() + 8);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ScratchDir dir;
    const std::string mov = dir.file("source.mov");
    ASSERT_TRUE(run_tool({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=64x48:rate=25", "-t", "0.4", "-c:v", "prores_ks", "-profile:v",
                          c.ffmpeg_profile, "-pix_fmt", c.pixels, mov}));
    const std::string written = test_support::read_file(mov);
    MemorySource source(Bytes(written.begin(), written.end()));
    ASSERT_EQ(code_of(source), c.code);
    const std::string path = dir.file("source.samples.mov");
    auto sample = spf::sample_recording(source, {0, written.size()}, 3, path);
    ASSERT_TRUE(sample.ok()) << sample.error().text();
    EXPECT_EQ(std::get<spf::ProresStills>(sample->stills).profile, c.profile);
    const std::string out = test_support::read_file(path);
    EXPECT_EQ(code_of(MemorySource(Bytes(out.begin(), out.end()))), c.code);
  }
}

TEST(SampleFrames, FailuresLeaveNoFileBehind) {
  ScratchDir dir;
  Bytes broken;
  for (int i = 0; i < 4; ++i) append(broken, damaged_frame());
  const Bytes noise = test_support::pattern_bytes(4096);
  const Bytes mp4 = h264_recording(false);
  dir.write("taken.samples.mov", std::string("keep"));

  struct Case {
    const char* name;
    const Bytes* bytes;
    spf::Stretch stretch;
    uint64_t frames;
    const char* output;
    std::string error;  // the chain's last message
  };
  const Case cases[] = {
      {"no whole frame", &broken, {0, broken.size()}, 9, "a.samples.mov",
       "no frame of the recording is whole: there is nothing to rebuild it from"},
      {"no index", &noise, {0, noise.size()}, 9, "b.samples.mov",
       "no index that names H.264 or H.265 pictures was found"},
      {"past the source", &noise, {0, noise.size() + 1}, 9, "c.samples.mov",
       "the stretch to sample lies outside the source"},
      {"backwards", &noise, {10, 5}, 9, "d.samples.mov", "the stretch to sample lies outside the source"},
      {"no frames", &mp4, {0, mp4.size()}, 0, "e.samples.mov", "the stretch to sample lies outside the source"},
      {"existing output", &mp4, {0, mp4.size()}, 9, "taken.samples.mov", ""},
  };
  for (const Case& c : cases) {
    MemorySource source(*c.bytes);
    auto sample = spf::sample_recording(source, c.stretch, c.frames, dir.file(c.output));
    ASSERT_FALSE(sample.ok()) << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(sample.error().messages.back(), c.error) << c.name;
    }
  }
  EXPECT_EQ(test_support::read_file(dir.file("taken.samples.mov")), "keep");
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"taken.samples.mov"}));
}

// --- The command.

// The frames of a ProRes movie made by ffmpeg, without their atoms.
std::vector<Bytes> frames_of_movie(const std::string& data_file) {
  const Bytes mov = test_support::read_data_file(data_file);
  MemorySource source(mov);
  auto description = prores_rebuild::read_video_description(source);
  EXPECT_TRUE(description.ok() && *description);
  std::vector<Bytes> frames;
  for (const uint64_t at : (*description)->frame_offsets) {
    const uint64_t size = uint64_t{mov[at]} << 24 | uint64_t{mov[at + 1]} << 16 | uint64_t{mov[at + 2]} << 8 | mov[at + 3];
    frames.emplace_back(mov.begin() + at, mov.begin() + at + size);
  }
  return frames;
}

// The frame with its first slice damaged.
Bytes damaged(Bytes f) {
  const auto start = prores::read_frame_start(f);
  auto states = prores::assess_frame(f, f.size(), start->format);
  EXPECT_TRUE(states.ok());
  f[states->at(0).layout.slice_boundaries[0] + 1] = 0;  // quantization index 0
  EXPECT_FALSE(prores::frame_is_whole(*prores::assess_frame(f, f.size(), start->format), start->format));
  return f;
}

// A noise image holding a ProRes run (two damaged frames first) and an H.264 recording, with a
// catalog that names the recording in one piece and in two, and a carve report of the run.
struct Image {
  ScratchDir dir;
  Bytes bytes;
  std::string path;
  uint64_t run_start = 0, run_end = 0, mp4_start = 0, mp4_end = 0, frame_bytes = 0;

  Image() {
    bytes = test_support::pattern_bytes(65'536 + 3);
    // ffmpeg's frames of one format, the first two damaged, one frame of another format among
    // them.
    const std::vector<Bytes> hq = frames_of_movie("quicktime/prores_pcm_tc.mov");
    const std::vector<Bytes> odd = frames_of_movie("quicktime/prores_odd.mov");
    run_start = bytes.size();
    for (size_t k = 0; k < hq.size() + 4; ++k) {
      if (k == 6) append(bytes, odd.at(0));
      append(bytes, k < 2 ? damaged(hq[k]) : hq[k % hq.size()]);
    }
    frame_bytes = hq.at(0).size();
    run_end = bytes.size();
    Bytes gap = test_support::pattern_bytes(5000, 9);
    append(bytes, gap);
    mp4_start = bytes.size();
    append(bytes, h264_recording(false));
    mp4_end = bytes.size();
    append(bytes, gap);
    path = dir.write("image.img", bytes);
  }

  std::string catalog(uint64_t source_bytes) const {
    file_catalog::FileCatalogReport r;
    r.source = {path, source_bytes};
    file_catalog::CatalogedFile whole;
    whole.file_name = "a.mp4";
    whole.data_length_bytes = mp4_end - mp4_start;
    whole.extents = {{mp4_start, mp4_end}};
    file_catalog::CatalogedFile pieces = whole;
    pieces.file_id = 1;
    pieces.extents = {{mp4_start, mp4_start + 4096}, {mp4_start + 4096, mp4_end}};
    file_catalog::CatalogedFile short_extent = whole;
    short_extent.file_id = 2;
    short_extent.extents = {{mp4_start, mp4_end - 1}};
    r.files = {whole, pieces, short_extent};
    return dir.write("catalog-" + std::to_string(source_bytes) + ".json", file_catalog::catalog_document_text(r));
  }

  cli::SampleProresFramesArgs args() const {
    cli::SampleProresFramesArgs a;
    a.source = path;
    a.frames = 9;
    a.output_root = dir.file("s");
    a.report = dir.file("r.json");
    a.sector_size = 512;
    return a;
  }
};

struct Ran {
  common::Status status;
  std::string out;
};
Ran run(const cli::SampleProresFramesArgs& args) {
  Ran r;
  r.status = cli::run_sample_prores_frames(args, [&](std::string_view piece) { return r.out.append(piece), common::ok(); });
  return r;
}

TEST(SampleFramesCommand, RefusalsBeforeAnythingIsWritten) {
  Image image;
  struct Case {
    const char* name;
    void (*change)(cli::SampleProresFramesArgs&, const Image&);
    std::string error;
  };
  const Case cases[] = {
      {"0 frames", [](cli::SampleProresFramesArgs& a, const Image&) { a.frames = 0; },
       "between 1 and 9 frames can be sampled"},
      {"10 frames", [](cli::SampleProresFramesArgs& a, const Image&) { a.frames = 10; },
       "between 1 and 9 frames can be sampled"},
      {"neither document", [](cli::SampleProresFramesArgs&, const Image&) {},
       "name a catalog with file ids, or a carve report with carve ids"},
      {"catalog of another source",
       [](cli::SampleProresFramesArgs& a, const Image& i) {
         a.catalog = i.catalog(i.bytes.size() + 1);
         a.file_id = {0};
       },
       "the catalog was built for a source of another size"},
  };
  for (const Case& c : cases) {
    auto args = image.args();
    c.change(args, image);
    const Ran r = run(args);
    ASSERT_FALSE(r.status.ok()) << c.name;
    EXPECT_EQ(r.status.error().text(), c.error) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_FALSE(fs::exists(args.output_root)) << c.name;
    EXPECT_FALSE(fs::exists(args.report)) << c.name;
  }
  // An existing report stops the run before any movie is written.
  auto args = image.args();
  args.catalog = image.catalog(image.bytes.size());
  args.file_id = {0};
  image.dir.write("r.json", std::string("{}"));
  EXPECT_FALSE(run(args).status.ok());
  EXPECT_FALSE(fs::exists(args.output_root));
  EXPECT_EQ(test_support::read_file(args.report), "{}");
}

TEST(SampleFramesCommand, CatalogFilesSampledFailuresListedAndCounted) {
  Image image;
  auto args = image.args();
  args.catalog = image.catalog(image.bytes.size());
  args.file_id = {0, 1, 2, 7};
  // The command line never pairs both; given both, the catalog is used.
  args.carve_report = image.dir.file("no-such-carve-report.json");
  args.carve_id = {0};
  const Ran r = run(args);
  ASSERT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.error().text(), "3 recording(s) could not be sampled");
  const std::string movie = args.output_root + "/file-0.samples.mov";
  EXPECT_EQ(r.out, "Reelkeep frame samples\n\n2 frame(s) -> " + movie + " (" +
                       std::to_string(fs::file_size(movie)) +
                       " bytes)\nfailed: file-1: not stored in one piece\nfailed: file-2: not stored in one "
                       "piece\nfailed: file-7: not in the catalog\nReport: " +
                       args.report + "\n");
  const json::Value report = json::parse(test_support::read_file(args.report)).value();
  const std::string text = test_support::read_file(args.report);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(*report.find("purpose")->as_string(), spf::kPurpose);
  EXPECT_EQ(report.find("frames_requested")->as_u64(), 9u);
  EXPECT_EQ(report.find("extracted")->as_u64(), 1u);
  EXPECT_EQ(report.find("passed_validation")->as_u64(), 1u);
  EXPECT_EQ(report.find("failures")->as_array()->size(), 3u);
  const json::Value& sample = report.find("samples")->as_array()->at(0);
  std::vector<std::string> keys;
  for (const auto& [k, v] : *sample.as_object()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"file_id", "output_path", "source_writes_performed", "kind",
                                            "picture_offsets", "output"}));
  EXPECT_EQ(*sample.find("kind")->as_string(), "h264");
  EXPECT_EQ(sample.find("picture_offsets")->as_array()->size(), 2u);
  EXPECT_EQ(sample.find("output")->find("frame_count")->as_u64(), 2u);
  EXPECT_EQ(sample.find("output")->find("duration_ms")->as_u64(), 2000u);
  EXPECT_EQ(test_support::list_dir(args.output_root), (std::vector<std::string>{"file-0.samples.mov"}));
}

// A repeated id within one run is refused as before; a movie an earlier run made (killed before
// its report) is kept when the rerun makes the same bytes, and never replaced when it holds others.
TEST(SampleFramesCommand, RepeatedIdsAreRefusedAndAnEarlierRunsMovieIsKeptOnlyWhenTheSame) {
  Image image;
  auto args = image.args();
  args.catalog = image.catalog(image.bytes.size());
  args.file_id = {0, 0};
  const Ran twice = run(args);
  ASSERT_FALSE(twice.status.ok());
  const std::string movie = args.output_root + "/file-0.samples.mov";
  EXPECT_NE(twice.out.find("failed: file-0: refusing to overwrite existing samples made by this run: " + movie),
            std::string::npos)
      << twice.out;
  const std::string made = test_support::read_file(movie);

  args.file_id = {0};
  args.report = image.dir.file("again.json");
  const Ran again = run(args);
  ASSERT_TRUE(again.status.ok()) << again.status.error().text();
  EXPECT_EQ(test_support::read_file(movie), made);

  fs::create_directories(image.dir.file("out-other"));
  image.dir.write("out-other/file-0.samples.mov", std::string("not these samples"));
  args.output_root = image.dir.file("out-other");
  args.report = image.dir.file("other.json");
  const Ran other = run(args);
  ASSERT_FALSE(other.status.ok());
  EXPECT_NE(other.out.find("failed: file-0: refusing to overwrite existing picture samples: "), std::string::npos)
      << other.out;
  EXPECT_EQ(test_support::read_file(args.output_root + "/file-0.samples.mov"), "not these samples");
  EXPECT_EQ(test_support::list_dir(args.output_root), std::vector<std::string>{"file-0.samples.mov"});
}

TEST(SampleFramesCommand, EmptyListWritesAnEmptyReportAndSucceeds) {
  Image image;
  auto args = image.args();
  args.catalog = image.catalog(image.bytes.size());
  args.format = cli::OutputFormat::json;
  const Ran r = run(args);
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  // One compact line on standard output; the file is pretty.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  const json::Value printed = json::parse(r.out).value();
  EXPECT_EQ(printed.find("extracted")->as_u64(), 0u);
  EXPECT_TRUE(printed.find("failures")->as_array()->empty());
  EXPECT_TRUE(printed.find("samples")->as_array()->empty());
  EXPECT_EQ(json::parse(test_support::read_file(args.report)).value(), printed);
  EXPECT_EQ(test_support::read_file(args.report), json::write_pretty(printed));
}

// The run of the engine as the helper runs it: carve-files finds the ProRes run in the image,
// and sample-prores-frames samples it through the carve report.
TEST(SampleFramesCommand, CarvedProresRunThroughTheEngine) {
  Image image;
  const std::string carve = image.dir.file("carve.json");
  auto carved = test_support::run_engine({"carve-files", image.path, "--report", carve});
  ASSERT_EQ(carved.status, 0) << carved.err;
  const json::Value doc = json::parse(test_support::read_file(carve)).value();
  std::optional<uint64_t> id;
  for (const json::Value& f : *doc.find("files")->as_array())
    if (*f.find("format")->as_string() == "prores_frames") id = f.find("carve_id")->as_u64();
  ASSERT_TRUE(id) << test_support::read_file(carve);

  const std::string root = image.dir.file("s"), report = image.dir.file("r.json");
  auto r = test_support::run_engine({"sample-prores-frames", image.path, "--carve-report", carve, "--carve-id",
                                     std::to_string(*id), "99", "--frames", "9", "--output-root", root, "--report",
                                     report});
  EXPECT_EQ(r.status, 1);
  const std::string movie = root + "/carve-" + std::to_string(*id) + ".samples.mov";
  EXPECT_NE(r.out.find("9 frame(s) -> " + movie + " ("), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("failed: carve-99: not in the carve report\nReport: " + report + "\n"), std::string::npos);
  EXPECT_NE(r.err.find("1 recording(s) could not be sampled"), std::string::npos) << r.err;
  const json::Value written = json::parse(test_support::read_file(report)).value();
  const json::Value& sample = written.find("samples")->as_array()->at(0);
  EXPECT_EQ(sample.find("carve_id")->as_u64(), *id);
  EXPECT_EQ(*sample.find("profile")->as_string(), "hq");
  EXPECT_EQ(sample.find("format")->find("width")->as_u64(), 32u);
  EXPECT_TRUE(sample.find("frame_rate")->is_null());  // ffmpeg leaves the frame rate code 0
  const json::Array& offsets = *sample.find("frame_offsets")->as_array();
  ASSERT_EQ(offsets.size(), 9u);
  for (size_t k = 1; k < offsets.size(); ++k) EXPECT_LT(*offsets[k - 1].as_u64(), *offsets[k].as_u64());
  EXPECT_GT(*offsets[0].as_u64(), image.run_start);  // past the damaged frames
  EXPECT_TRUE(partial_files(image.dir.path()).empty());
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  const Probed p = probe_movie(movie);
  EXPECT_EQ(p.complaints, "");
  EXPECT_EQ(p.frames, 9u);
  // One frame per second.
  const auto streams = test_support::probe(movie);
  const json::Value* video = streams.stream("video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(test_support::Streams::text(video, "r_frame_rate"), "1/1");
  EXPECT_EQ(streams.duration(), "9.000000");
}

// An exFAT volume holding the MP4 once in one piece and once fragmented, catalogued by
// catalog-files: the first is sampled, the second refused, and the run fails after its report.
TEST(SampleFramesCommand, CatalogedRecordingsOfAnExfatVolume) {
  ScratchDir dir;
  const Bytes mp4 = test_support::read_data_file("quicktime/h264_aac.mp4");
  exfat_test::ExfatImage volume = exfat_test::make_exfat_image();
  exfat_test::ExfatTree tree(volume);
  const int whole = tree.file(-1, u"A001.mp4", mp4.size());
  const int split = tree.file(-1, u"A002.mp4", mp4.size());
  tree.node(split).no_fat_chain = false;
  tree.node(split).fragmented = true;
  tree.layout();
  for (const int n : {whole, split}) {  // the whole recording, cluster by cluster
    const auto& clusters = tree.node(n).clusters;
    for (size_t k = 0; k < clusters.size() && k * volume.cluster_size < mp4.size(); ++k) {
      const size_t from = k * volume.cluster_size, length = std::min<size_t>(volume.cluster_size, mp4.size() - from);
      std::copy_n(mp4.begin() + from, length, volume.bytes.begin() + exfat_test::cluster_offset(volume, clusters[k]));
    }
  }
  const std::string image = dir.write("card.img", volume.bytes);
  const std::string catalog = dir.file("catalog.json");
  ASSERT_EQ(test_support::run_engine({"catalog-files", image, "--report", catalog}).status, 0);
  const auto loaded = file_catalog::load_catalog(catalog);
  ASSERT_TRUE(loaded.ok());
  std::vector<std::string> ids(2);
  for (const auto& f : loaded->files) {
    if (f.file_name == "A001.mp4") ids[0] = std::to_string(f.file_id);
    if (f.file_name == "A002.mp4") ids[1] = std::to_string(f.file_id);
  }
  ASSERT_FALSE(ids[0].empty() || ids[1].empty());

  const std::string root = dir.file("s"), report = dir.file("r.json");
  auto r = test_support::run_engine({"sample-prores-frames", image, "--catalog", catalog, "--file-id", ids[0], ids[1],
                                     "--output-root", root, "--report", report});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: 1 recording(s) could not be sampled\n");
  EXPECT_NE(r.out.find("failed: file-" + ids[1] + ": not stored in one piece\n"), std::string::npos) << r.out;
  const json::Value written = json::parse(test_support::read_file(report)).value();
  const json::Array& samples = *written.find("samples")->as_array();
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(*samples[0].find("kind")->as_string(), "h264");
  EXPECT_EQ(samples[0].find("picture_offsets")->as_array()->size(), 2u);
  EXPECT_EQ(test_support::list_dir(root), (std::vector<std::string>{"file-" + ids[0] + ".samples.mov"}));
}

}  // namespace sample_prores_frames_cases
}  // namespace
