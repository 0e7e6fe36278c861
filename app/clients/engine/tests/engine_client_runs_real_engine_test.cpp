// The single runs on the real engine of a test bundle: the index of built BRAW clips (a long
// sparse one among them), of FFmpeg-made movies without a BRAW track, the profile of the
// synthesis template reached through a link, the syntheses around built frame packs and the
// rebuilds of FFmpeg-made and built recordings. What the client decodes as the run prints it is
// held against the report file the engine wrote and against the file it made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/clients/engine/engine_client.h"
#include "app/records/export/rebuild_reports.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/tests/support/gz_file.h"
#include "build_paths.h"
#include "common/sha256.h"
#include "support/braw_builder.h"
#include "support/bundle_builders.h"
#include "support/camera_raw_pairs.h"
#include "support/indexed_movie.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "support/sound_stretches.h"

namespace {
namespace engine_client_runs_real_engine_cases {

namespace fs = std::filesystem;
using app::EngineClient;
using Case = app::EngineClientError::Case;

using app_test::describe;
using app_test::onWorker;

struct RealEngine {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b", "Resources", app_test::realEngine());
  EngineClient client{app::MainBundle::of(bundle.tree.executable)};
};

TEST(EngineClientRunsRealEngineTest, FirstVideoSampleOfBuiltAndFfmpegMovies) {
  RealEngine e;
  const movie_builder::Movie movie = movie_builder::braw_movie({});
  const fs::path clip = e.scratch.path() / "clip.braw";
  app_test::writeBytes(clip, std::string(movie.bytes.begin(), movie.bytes.end()));
  const auto found = onWorker([&] { return e.client.firstVideoSample(clip); });
  ASSERT_TRUE(found.ok()) << describe(found.error());
  EXPECT_EQ(found->offset, movie.sample_offsets.front());
  EXPECT_EQ(found->size, movie.sample_sizes.front());

  for (const char* name : {"prores_aac.mov", "h264_aac.mp4"}) {
    const fs::path file = fs::path(DOVRIN_ENGINE_TEST_DATA) / "quicktime" / name;
    const auto none = onWorker([&] { return e.client.firstVideoSample(file); });
    ASSERT_FALSE(none.ok()) << name;
    ASSERT_TRUE(none.error().is(Case::invalidJSON)) << name << ": " << describe(none.error());
    EXPECT_EQ(none.error().clientError()->message(), app::brawClipIndexText);
  }
}

// A million samples: the engine prints about 460 MB of index, of which only the first sample is
// kept (the whole index was once held within 16 MiB and refused).
TEST(EngineClientRunsRealEngineTest, FirstVideoSampleOfAMillionSampleClip) {
  RealEngine e;
  const fs::path clip = e.scratch.path() / "long.braw";
  ASSERT_TRUE(movie_builder::write_sparse_indexed_movie(clip.string(), 1'000'000));
  const auto found = onWorker([&] { return e.client.firstVideoSample(clip); });
  ASSERT_TRUE(found.ok()) << describe(found.error());
  EXPECT_GE(found->size, 1000u);
  EXPECT_LT(found->size, 2000u);
}

TEST(EngineClientRunsRealEngineTest, ProfileOfTheTemplateThroughALink) {
  RealEngine e;
  const fs::path clip = e.scratch.path() / "template_in24.mov";
  app_test::writeBytes(clip, app_test::gunzipFile(std::string(DOVRIN_ENGINE_TEST_DATA) + "/synthesis/template_in24.mov.gz"));
  const fs::path link = e.scratch.path() / "link.mov";
  fs::create_symlink(clip, link);
  for (const fs::path& asked : {clip, link}) {
    const auto probe = onWorker([&] { return e.client.probeBrawProfile(asked); });
    ASSERT_TRUE(probe.ok()) << asked << ": " << describe(probe.error());
    EXPECT_TRUE(probe->contractValid());
    EXPECT_EQ(probe->sizeBytes, fs::file_size(clip));
  }
  // Another kind of file: the engine refuses it, and its refusal is the failure.
  const auto other =
      onWorker([&] { return e.client.probeBrawProfile(fs::path(DOVRIN_ENGINE_TEST_DATA) / "quicktime" / "hevc.mov"); });
  ASSERT_FALSE(other.ok());
}

// ---------------------------------------------------------------------------------------
// Syntheses and rebuilds: the summary decoded as it arrived equals the report file decoded
// whole, and names the file the engine made.

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string fileSha256(const fs::path& file) { return common::sha256_hex(test_support::read_file(file.string())); }

// A template of 25 pictures at 24 a second with one second of in24 sound after the first 24.
std::string profileTemplate() {
  movie_builder::ReferenceClipSpec spec;
  spec.frames.resize(25);
  spec.sound.front().pictures_per_chunk = 24;
  spec.sound.front().chunk_samples = {48'000};
  return text(movie_builder::braw_movie(movie_builder::reference_clip(spec)).bytes);
}

void expectNamesItsOutput(const app::VideoOnlySynthesisSummary& summary, const fs::path& output) {
  EXPECT_EQ(summary.output, fs::canonical(output).string());
  EXPECT_EQ(summary.outputBytes, fs::file_size(output));
  EXPECT_EQ(summary.outputSha256, fileSha256(output));
}

TEST(EngineClientRunsRealEngineTest, SynthesesAroundABuiltFramePack) {
  RealEngine e;
  const fs::path folder = e.scratch.path();
  const fs::path profile = folder / "template.braw";
  app_test::writeBytes(profile, profileTemplate());

  // Video only, into the clip the preview names.
  const fs::path pack = folder / "pack.braw";
  app_test::writeBytes(pack, text(braw_builder::frame_pack(5).bytes));
  const app::DecodeClip clip = EngineClient::previewClip(folder, "video-only.braw");
  const fs::path report = folder / "video-only.json";
  const auto videoOnly = onWorker([&] { return e.client.synthesizeVideoOnly(pack, profile, clip, report); });
  ASSERT_TRUE(videoOnly.ok()) << describe(videoOnly.error());
  EXPECT_EQ(videoOnly->strategy, "profile_assisted_video_only_container_synthesis");
  EXPECT_EQ(videoOnly->videoFrames, 5);
  EXPECT_EQ(videoOnly->audioChunks, 0);
  EXPECT_TRUE(videoOnly->profileFrameGeometryMatch);
  EXPECT_EQ(videoOnly->profileTemplateSha256, fileSha256(profile));
  EXPECT_FALSE(videoOnly->sound.has_value());
  expectNamesItsOutput(*videoOnly, clip.named);
  const auto written = app::decodeEngineDocument<app::VideoOnlySynthesisSummary>(test_support::read_file(report));
  ASSERT_TRUE(written.ok()) << written.error().text();
  EXPECT_EQ(*written, *videoOnly);

  // Again into the same file: the engine refuses, its words reach the caller, the file stays.
  const auto again = onWorker([&] { return e.client.synthesizeVideoOnly(pack, profile, clip, folder / "again.json"); });
  ASSERT_FALSE(again.ok());
  ASSERT_TRUE(again.error().is(Case::commandFailed)) << describe(again.error());
  EXPECT_NE(again.error().clientError()->message().find("refusing to overwrite existing output"), std::string::npos)
      << again.error().clientError()->message();
  EXPECT_EQ(fileSha256(clip.named), videoOnly->outputSha256);

  // With sound: two chunks of 24 frames, a second of sound after the last frame of each.
  const fs::path frames = folder / "frames.pack";
  app_test::writeBytes(frames, text(braw_builder::frame_pack(48).bytes));
  test_support::SoundPack sound;
  sound.add(23, test_support::laid_on_a_card(test_support::sine_second(0)));
  sound.add(47, test_support::sine_second(1));
  const fs::path soundPack = folder / "found.sound", manifest = folder / "found.json";
  app_test::writeBytes(soundPack, text(sound.bytes));
  app_test::writeBytes(manifest, sound.manifest());
  const fs::path withSoundReport = folder / "with-sound.json";
  const auto command = app::engine_commands::SynthesizeWithSound{
      frames, profile, soundPack, manifest, std::nullopt, false, folder / "with-sound.braw", withSoundReport};
  const auto withSound = onWorker([&] { return e.client.synthesizeWithSound(command); });
  ASSERT_TRUE(withSound.ok()) << describe(withSound.error());
  EXPECT_EQ(withSound->videoFrames, 48);
  EXPECT_GT(withSound->audioChunks, 0);
  ASSERT_TRUE(withSound->sound.has_value());
  EXPECT_EQ(withSound->sound->status, "rebuilt");
  expectNamesItsOutput(*withSound, command.output);
  const auto writtenWithSound =
      app::decodeEngineDocument<app::VideoOnlySynthesisSummary>(test_support::read_file(withSoundReport));
  ASSERT_TRUE(writtenWithSound.ok()) << writtenWithSound.error().text();
  EXPECT_EQ(*writtenWithSound, *withSound);
}

uint32_t bigEndian32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}

// A movie without its index: the top-level "moov" cut off and the "mdat" sized to the end.
std::string withoutIndex(std::string movie) {
  size_t moov = std::string::npos, mdat = std::string::npos;
  for (size_t at = 0; at + 8 <= movie.size();) {
    const uint32_t size = bigEndian32(movie, at);
    if (movie.compare(at + 4, 4, "moov") == 0) moov = at;
    if (movie.compare(at + 4, 4, "mdat") == 0) mdat = at;
    if (size < 8) break;
    at += size;
  }
  EXPECT_NE(moov, std::string::npos);
  EXPECT_NE(mdat, std::string::npos);
  if (moov == std::string::npos || mdat == std::string::npos) return movie;
  movie.resize(moov);
  movie.replace(mdat, 4, std::string(4, '\0'));
  return movie;
}

// What every rebuild that wrote a file must say of it, and the report file it must equal.
template <typename Report>
void expectRebuilt(const Report& rebuilt, const fs::path& output, const fs::path& report,
                   common::Result<Report> (*read)(std::string_view)) {
  ASSERT_EQ(rebuilt.outcome, "rebuilt");
  ASSERT_TRUE(rebuilt.outputPath.has_value());
  EXPECT_EQ(fs::path(*rebuilt.outputPath), output);
  ASSERT_TRUE(rebuilt.output.has_value());
  EXPECT_EQ(rebuilt.output->sizeBytes, fs::file_size(output));
  EXPECT_EQ(rebuilt.output->sha256, fileSha256(output));
  const auto written = read(test_support::read_file(report.string()));
  ASSERT_TRUE(written.ok()) << written.error().text();
  EXPECT_EQ(*written, rebuilt);
}

TEST(EngineClientRunsRealEngineTest, RebuildsOfFfmpegMadeMovies) {
  RealEngine e;
  const fs::path folder = e.scratch.path();
  const fs::path data = DOVRIN_ENGINE_TEST_DATA;

  // ProRes with sound and timecode: whole as it stands, or rebuilt anew with both carried; without
  // its index, rebuilt in byte order.
  const std::string movie = test_support::read_file((data / "quicktime" / "prores_pcm_tc.mov").string());
  const fs::path whole = folder / "whole.mov", lost = folder / "lost.mov";
  app_test::writeBytes(whole, movie);
  app_test::writeBytes(lost, withoutIndex(movie));
  const auto untouched =
      onWorker([&] { return e.client.rebuildProRes({whole, folder / "w.mov", folder / "w.json", true}); });
  ASSERT_TRUE(untouched.ok()) << describe(untouched.error());
  EXPECT_EQ(untouched->outcome, "whole");
  EXPECT_FALSE(untouched->outputPath.has_value());
  EXPECT_FALSE(fs::exists(folder / "w.mov"));
  const auto anew = onWorker([&] { return e.client.rebuildProRes({whole, folder / "a.mov", folder / "a.json", false}); });
  ASSERT_TRUE(anew.ok()) << describe(anew.error());
  expectRebuilt<app::ProResRebuild>(*anew, folder / "a.mov", folder / "a.json", app::readProResRebuild);
  EXPECT_TRUE(anew->soundKept());
  EXPECT_FALSE(anew->soundSilenced());
  ASSERT_TRUE(anew->otherTracks.has_value());
  EXPECT_EQ(anew->otherTracks->size(), 2u);
  const auto prores = onWorker([&] { return e.client.rebuildProRes({lost, folder / "p.mov", folder / "p.json", false}); });
  ASSERT_TRUE(prores.ok()) << describe(prores.error());
  expectRebuilt<app::ProResRebuild>(*prores, folder / "p.mov", folder / "p.json", app::readProResRebuild);
  ASSERT_TRUE(prores->frames.has_value());
  EXPECT_EQ(prores->frames->found, 10u);
  EXPECT_EQ(prores->output->frameCount, 10u);

  // H.264 whose index is lost: it needs a reference, and with one it is rebuilt.
  const fs::path avc = folder / "lost-index.mov", reference = folder / "reference.mov";
  app_test::writeBytes(avc, app_test::gunzipFile((data / "lost_index" / "avc_pcm-lost.mov.gz").string()));
  app_test::writeBytes(reference, app_test::gunzipFile((data / "lost_index" / "avc_pcm.mov.gz").string()));
  const auto alone = onWorker(
      [&] { return e.client.rebuildPictures(avc, std::nullopt, folder / "alone.mov", folder / "alone.json", false); });
  ASSERT_TRUE(alone.ok()) << describe(alone.error());
  EXPECT_EQ(alone->outcome, "needs_reference");
  EXPECT_FALSE(fs::exists(folder / "alone.mov"));
  const auto pictures = onWorker(
      [&] { return e.client.rebuildPictures(avc, reference, folder / "h.mov", folder / "h.json", false); });
  ASSERT_TRUE(pictures.ok()) << describe(pictures.error());
  expectRebuilt<app::PictureRebuild>(*pictures, folder / "h.mov", folder / "h.json", app::readPictureRebuild);
  ASSERT_TRUE(pictures->pictures.has_value());
  EXPECT_EQ(pictures->pictures->found, 50u);
  EXPECT_EQ(pictures->output->frameCount, 50u);
}

// A camera-RAW recording of each family, damaged, with a whole one of the same camera to lend
// its header; the engine's rebuild is chosen by the extension, whatever its case.
TEST(EngineClientRunsRealEngineTest, RawRebuildsOfEachFamily) {
  RealEngine e;
  const std::map<std::string, std::pair<std::string, uint64_t>> named = {
      {"crm", {"A001.CRM", 12}}, {"nev", {"B002.Nev", 16}}, {"r3d", {"C003.R3D", 4}}};  // name, frames found
  for (const auto& pair : test_support::camera_raw_pairs()) {
    const auto& [name, found] = named.at(pair.family);
    SCOPED_TRACE(name);
    const fs::path folder = e.scratch.path() / pair.family;
    fs::create_directory(folder);
    const fs::path source = folder / name, reference = folder / ("whole" + pair.extension);
    app_test::writeBytes(source, text(pair.damaged));
    app_test::writeBytes(reference, text(pair.whole));
    const fs::path output = folder / ("out" + pair.extension), report = folder / "r.json";
    const auto rebuilt =
        onWorker([&] { return e.client.rebuildRaw(source, reference, output, report, false); });
    ASSERT_TRUE(rebuilt.ok()) << describe(rebuilt.error());
    expectRebuilt<app::RawRebuild>(*rebuilt, output, report, app::readRawRebuild);
    EXPECT_EQ(rebuilt->headerBasis, "reference");
    ASSERT_TRUE(rebuilt->frames.has_value());
    EXPECT_EQ(rebuilt->frames->found, found);

    // The whole recording asked to be rebuilt only if damaged: nothing written.
    const auto whole =
        onWorker([&] { return e.client.rebuildRaw(reference, std::nullopt, folder / "w.out", folder / "w.json", true); });
    ASSERT_TRUE(whole.ok()) << describe(whole.error());
    EXPECT_EQ(whole->outcome, "whole");
    EXPECT_FALSE(fs::exists(folder / "w.out"));
  }
}

}  // namespace engine_client_runs_real_engine_cases
}  // namespace
