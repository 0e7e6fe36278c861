// Compact reference profiles built by the real engine of a test bundle, the frame validator's
// double answering for the new file (from a scenario in the temporary folder, one level above the
// work folder): the FFmpeg-made template with one sound track, builder clips without sound and
// with two tracks, a second build of the same clip, every failure (none leaves a work folder or
// anything new in the library), and a name taken while the profile is published.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <future>
#include <chrono>

#include "app/clients/engine/tests/client_tests.h"
#include "app/records/sessions/sound_summaries.h"
#include "app/work/references/compact_profile.h"
#include "app/tests/support/gz_file.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/sha256.h"
#include "support/bundle_builders.h"
#include "support/helper_report.h"
#include "support/movie_builder.h"
#include "support/reference_template.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"
#include "support/installed_sdk.h"

namespace {
namespace compact_profile_cases {

namespace fs = std::filesystem;
using app::BlackmagicRuntime;
using app::EngineClient;
using Case = app::EngineClientError::Case;
using app_test::onWorker;
using app_test::readBytes;
using app_test::writeBytes;

std::string sha256Of(const fs::path& file) { return common::sha256_hex(readBytes(file)); }

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

std::string describe(const app::CompactProfileFailure& failure) {
  if (const auto* engine = failure.engineFailure()) return app_test::describe(*engine);
  return failure.description().toStdString();
}

// A builder clip as a camera writes it, with these sound tracks, of 64 x 32 pictures in 2 x 2
// slices.
std::string builderClip(std::vector<movie_builder::SoundTrackSpec> sound, const braw_builder::FrameSpec& frame) {
  movie_builder::ReferenceClipSpec spec;
  spec.frames = std::vector<braw_builder::FrameSpec>(24, frame);
  spec.sound = std::move(sound);
  const movie_builder::Movie movie = movie_builder::braw_movie(movie_builder::reference_clip(spec));
  return std::string(movie.bytes.begin(), movie.bytes.end());
}

// A one-frame BRAW movie of `frame`'s geometry, without sound, as `file`; its SHA-256.
std::string writeOneFrameBraw(const fs::path& file, const braw_builder::FrameSpec& frame) {
  movie_builder::BrawMovieSpec spec;
  spec.frames = {frame};
  const auto movie = movie_builder::braw_movie(spec);
  writeBytes(file, std::string(movie.bytes.begin(), movie.bytes.end()));
  return sha256Of(file);
}

// A folder of its own on /dev/shm when that is another file system than the scratch folder's
// (the profile then crosses file systems on its way into the library), else in the scratch folder.
fs::path temporaryFolder(const fs::path& scratch) {
  struct stat shm {}, here {};
  if (::stat("/dev/shm", &shm) == 0 && ::stat(scratch.c_str(), &here) == 0 && shm.st_dev != here.st_dev) {
    std::string pattern = "/dev/shm/compact-profile-XXXXXX";
    if (::mkdtemp(pattern.data())) return pattern;
  }
  fs::create_directories(scratch / "tmp");
  return scratch / "tmp";
}

struct ProfileFixture {
  test_support::ScratchDir scratch;
  // The engine stand-in plays the verbs a test names and hands every other run to the real engine.
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b");
  EngineClient client{app_test::bundleOf(bundle), [] { return BlackmagicRuntime::statusOf(std::string("5.1")); },
                      [] { return std::optional<std::string>("5.1"); }};
  fs::path temporary = temporaryFolder(scratch.path());
  app_test::ScopedEnvironment tmpdir{"TMPDIR", temporary.string()};
  fs::path library = scratch.path() / "data" / "Dovrin" / "Reference Profiles";
  fs::path answer = scratch.path() / "answer.json";

  ProfileFixture() {
    fs::create_symlink(app_test::realEngine(), bundle.programs / "dovrin-real");
    bundle.scenario("");
    validatorAnswers(test_support::HelperReport(1));
  }
  ~ProfileFixture() {
    if (temporary.parent_path() == "/dev/shm") fs::remove_all(temporary);
  }

  void validatorAnswers(const test_support::HelperReport& report) const {
    writeBytes(answer, report.text());
    writeBytes(temporary / "profile.braw.scenario", "print " + answer.string() + "\n");
  }
  fs::path clip(const std::string& name, const std::string& bytes) const {
    fs::create_directories(scratch.path() / "clips");
    writeBytes(scratch.path() / "clips" / name, bytes);
    return scratch.path() / "clips" / name;
  }
  fs::path ffmpegTemplate() const {
    return clip("A001_C002.mov", app_test::gunzipFile(std::string(DOVRIN_ENGINE_TEST_DATA) + "/" +
                                                      reference_template::fixture_path(reference_template::Sound::pcm24_48k)));
  }
  app::CompactProfileResult make(const fs::path& clip) {
    return onWorker([&] { return app::makeCompactProfile(clip, client, library); });
  }
  // What the temporary folder holds besides the validator's scenario.
  std::set<std::string> temporaryLeft() const {
    std::set<std::string> names = namesIn(temporary);
    names.erase("profile.braw.scenario");
    return names;
  }
};

// The record as it must be written: compact, keys sorted, every value a string.
std::string expectedRecord(const fs::path& clip, const fs::path& profile, const std::string& sound,
                           const std::optional<std::string>& lead) {
  json::Value record = json::Value::object();
  record.add("compact_sha256", sha256Of(profile));
  record.add("geometry", "64x32");
  record.add("learned_from", "intact clip on the recovery disk");
  record.add("purpose", "private_local_reference_profile");
  record.add("redistribution_authorized", "false");
  record.add("slices", "2x2");
  record.add("sound", sound);
  if (lead) record.add("sound_lead_pictures", *lead);
  record.add("source_name", clip.filename().string());
  record.add("source_sha256", sha256Of(clip));
  std::string text = json::write_compact(record);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

fs::path recordOf(const fs::path& profile) { return fs::path(profile).replace_extension("json"); }

TEST(CompactProfileTest, TheFfmpegTemplateGivesAProfileWithSilenceAndItsRecord) {
  ProfileFixture f;
  const fs::path clip = f.ffmpegTemplate();
  const auto made = f.make(clip);
  ASSERT_TRUE(made.ok()) << describe(made.error());
  const fs::path profile = *made;
  const std::string sha256 = sha256Of(profile);
  EXPECT_EQ(profile, f.library / ("64x32-2x2-" + sha256.substr(0, 12) + "-profile-compact.braw"));
  EXPECT_EQ(namesIn(f.library), (std::set<std::string>{profile.filename(), recordOf(profile).filename()}));
  // One frame of the clip's geometry, with the clip's one sound track kept as silence.
  const auto probe = onWorker([&] { return f.client.probeBrawProfile(profile); });
  ASSERT_TRUE(probe.ok()) << app_test::describe(probe.error());
  EXPECT_EQ(probe->indexedFrameCount, 1);
  EXPECT_EQ(probe->soundTracks, 1);
  const std::string record = readBytes(recordOf(profile));
  // The engine takes this template's sound lead as it stands, not read from it: no lead stated.
  EXPECT_EQ(record, expectedRecord(clip, profile, "described", std::nullopt)) << record;
  EXPECT_EQ(app::ProfileSound::statedLead(profile.string()), std::nullopt);
  // The folders made on the way are the user's alone; the work folder is gone.
  for (const fs::path& folder : {f.library, f.library.parent_path()})
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
  EXPECT_TRUE(f.temporaryLeft().empty());

  // A second build keeps the library's file and writes the record again.
  struct stat before {};
  ASSERT_EQ(::stat(profile.c_str(), &before), 0);
  writeBytes(recordOf(profile), "{}");
  const auto again = f.make(clip);
  ASSERT_TRUE(again.ok()) << describe(again.error());
  EXPECT_EQ(*again, profile);
  struct stat after {};
  ASSERT_EQ(::stat(profile.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(readBytes(recordOf(profile)), record);
  EXPECT_EQ(namesIn(f.library).size(), 2u);
  EXPECT_TRUE(f.temporaryLeft().empty());
}

// Video only: a clip without sound, and the template whose with-sound run fails (silently) or
// brings no silent track.
TEST(CompactProfileTest, ClipsWithoutOneUsableSoundTrackAreBuiltVideoOnly) {
  const std::string noSilence = R"({"schema_version":1,"strategy":"template","profile_template":"t",)"
                                R"("profile_template_sha256":")" + std::string(64, 'a') +
                                R"(","profile_frame_geometry_match":true,"output":"o","output_creation_mode":"created_new",)"
                                R"("video_frames":1,"audio_chunks":2,"output_bytes":1,"output_sha256":")" +
                                std::string(64, 'b') + R"(","sound":{"status":"rebuilt"}})";
  const struct {
    const char* name;
    std::function<fs::path(const ProfileFixture&)> clip;
    std::string scenario;
  } cases[] = {
      {"no sound track", [](const auto& f) { return f.clip("none.braw", builderClip({}, reference_template::frame_spec())); }, ""},
      {"with sound fails", [](const auto& f) { return f.ffmpegTemplate(); },
       "synthesize-with-sound\targs\t{ARGS}\nsynthesize-with-sound\tprint-err\tno sound\nsynthesize-with-sound\texit\t3\n"},
      {"no silent track", [](const auto& f) { return f.ffmpegTemplate(); },
       "synthesize-with-sound\tprint-out\t" + noSilence + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFixture f;
    const fs::path args = f.scratch.path() / "args";
    std::string scenario = c.scenario;
    if (const size_t at = scenario.find("{ARGS}"); at != std::string::npos) scenario.replace(at, 6, args.string());
    f.bundle.scenario(scenario);
    const fs::path clip = c.clip(f);
    const auto made = f.make(clip);
    ASSERT_TRUE(made.ok()) << describe(made.error());
    EXPECT_EQ(readBytes(recordOf(*made)), expectedRecord(clip, *made, "none", std::nullopt));
    EXPECT_EQ(app::ProfileSound::statedLead(made->string()), std::nullopt);
    const auto probe = onWorker([&] { return f.client.probeBrawProfile(*made); });
    ASSERT_TRUE(probe.ok()) << app_test::describe(probe.error());
    EXPECT_EQ(probe->soundTracks, 0);
    EXPECT_TRUE(f.temporaryLeft().empty());
    if (!fs::exists(args)) continue;
    // The silence was asked for from the work folder, with no lead given.
    const std::vector<std::string> asked = app_test::recordedArguments(args);
    ASSERT_GE(asked.size(), 2u);
    const fs::path work = fs::path(asked[1]).parent_path();
    EXPECT_EQ(work.parent_path(), f.temporary);
    EXPECT_TRUE(work.filename().string().starts_with("reelkeep-profile-"));
    EXPECT_EQ(asked, (std::vector<std::string>{"synthesize-with-sound", (work / "frame.bin").string(),
                                               "--profile-template", clip.string(), "--sound-pack",
                                               (work / "nothing.bin").string(), "--sound-manifest",
                                               (work / "nothing.json").string(), "--silence-when-none-found",
                                               "--output", (work / "profile.braw").string(), "--report",
                                               (work / "synthesis.json").string(), "--max-candidates",
                                               app::synthesisMaximumCandidates, "--format", "json"}));
  }
}

// A with-sound summary whose sound lead was read from the template: the record states it, and
// the synthesis that later reads the record takes it back.
TEST(CompactProfileTest, ASoundLeadReadFromTheTemplateIsRecorded) {
  ProfileFixture f;
  const fs::path built = f.scratch.path() / "built.braw";
  const std::string sha256 = writeOneFrameBraw(built, reference_template::frame_spec());
  const std::string silent =
      R"({"schema_version":1,"strategy":"template","profile_template":"t","profile_template_sha256":")" +
      std::string(64, 'a') +
      R"(","profile_frame_geometry_match":true,"output":"o","output_creation_mode":"created_new","video_frames":1,)"
      R"("audio_chunks":2,"output_bytes":1,"output_sha256":")" + sha256 +
      R"(","sound":{"status":"silent","profile":{"sample_rate":48000,"bytes_per_moment":6,"moments_per_picture":2000,)"
      R"("lead_pictures":-1,"lead_read_from_profile":true}}})";
  f.bundle.scenario("synthesize-with-sound\tcopy\t--output\t" + built.string() +
                    "\nsynthesize-with-sound\tprint-out\t" + silent + "\n");
  const fs::path clip = f.ffmpegTemplate();
  const auto made = f.make(clip);
  ASSERT_TRUE(made.ok()) << describe(made.error());
  const std::string record = readBytes(recordOf(*made));
  EXPECT_NE(record.find(R"("source_sha256":")" + std::string(64, 'a') + "\""), std::string::npos) << record;
  EXPECT_NE(record.find(R"("sound":"described","sound_lead_pictures":"-1")"), std::string::npos) << record;
  EXPECT_EQ(app::ProfileSound::statedLead(made->string()), -1);
  EXPECT_TRUE(f.temporaryLeft().empty());
}

// A stop asked for while the silence is being built ends the work there: no video-only try, no
// work folder left.
TEST(CompactProfileTest, AStopDuringTheSilenceEndsTheWork) {
  ProfileFixture f;
  const fs::path args = f.scratch.path() / "video-only-args";
  f.bundle.scenario("synthesize-with-sound\tsleep\t20000\nsynthesize-video-only\targs\t" + args.string() + "\n");
  const fs::path clip = f.ffmpegTemplate();
  const app::CancellationToken token;
  auto running = std::async(std::launch::async, [&] { return app::makeCompactProfile(clip, f.client, f.library, token); });
  // Stopped once the work folder holds the silence's manifest, that is while the silence is built.
  for (int k = 0; k < 2000; ++k) {
    bool building = false;
    for (const auto& name : f.temporaryLeft())
      building = building || fs::exists(f.temporary / name / "nothing.json");
    if (building) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  token.cancel();
  const auto stopped = running.get();
  ASSERT_FALSE(stopped.ok());
  ASSERT_NE(stopped.error().engineFailure(), nullptr) << describe(stopped.error());
  EXPECT_TRUE(stopped.error().engineFailure()->cancelled()) << describe(stopped.error());
  EXPECT_FALSE(fs::exists(args));
  EXPECT_TRUE(f.temporaryLeft().empty());
  EXPECT_TRUE(namesIn(f.library).empty());
}

// A summary of the engine's one-frame file as the stand-in prints it.
std::string summary(int frames, bool geometryMatch, int audioChunks, const std::string& sha256) {
  return R"({"schema_version":1,"strategy":"template","profile_template":"t","profile_template_sha256":")" +
         std::string(64, 'a') + R"(","profile_frame_geometry_match":)" + (geometryMatch ? "true" : "false") +
         R"(,"output":"o","output_creation_mode":"created_new","video_frames":)" + std::to_string(frames) +
         R"(,"audio_chunks":)" + std::to_string(audioChunks) + R"(,"output_bytes":1,"output_sha256":")" + sha256 +
         R"("})";
}

std::string indexWithFirstSample(uint64_t offset, uint64_t size) {
  return R"({"schema_version":1,"path":"c","sample_tables":{"tracks":[{"track_id":1,"is_braw_video":true,)"
         R"("samples":[{"index":0,"offset":)" +
         std::to_string(offset) + R"(,"size":)" + std::to_string(size) + "}]}]}}";
}

TEST(CompactProfileTest, EveryFailureLeavesNoWorkFolderAndNothingNewInTheLibrary) {
  // A one-frame BRAW of another geometry (the default builder frame), and one of the clip's own.
  test_support::ScratchDir files;
  const fs::path other = files.path() / "other.braw";
  const fs::path same = files.path() / "same.braw";
  const std::string otherSha = writeOneFrameBraw(other, braw_builder::FrameSpec{});
  const std::string sameSha = writeOneFrameBraw(same, reference_template::frame_spec());
  const std::string clipBytes = builderClip({}, reference_template::frame_spec());
  // The engine takes no template with two sound tracks, not even for a video-only file.
  const std::string twoTracks = builderClip({{}, {}}, reference_template::frame_spec());
  const auto made = [](const fs::path& file, const std::string& printed) {
    return "synthesize-video-only\tcopy\t--output\t" + file.string() + "\nsynthesize-video-only\tprint-out\t" +
           printed + "\n";
  };
  const std::string refused = "\texit\t2\n";

  const struct {
    const char* name;
    std::string scenario;
    std::optional<test_support::HelperReport> validator;
    std::optional<Case> engineCase;  // else invalidAsset
    const std::string* clip = nullptr;  // else clipBytes
  } cases[] = {
      {"two sound tracks", "", {}, Case::commandFailed, &twoTracks},
      {"the probe fails", "probe-braw-profile\tprint-err\tnot a clip\nprobe-braw-profile" + refused, {}, Case::commandFailed},
      {"the index fails", "index" + refused, {}, Case::commandFailed},
      {"first sample past the end", "index\tprint-out\t" + indexWithFirstSample(clipBytes.size() - 100, 2048) + "\n", {}, {}},
      {"first sample far beyond the end", "index\tprint-out\t" + indexWithFirstSample(uint64_t(1) << 40, 268'435'456) + "\n",
       {}, {}},
      {"the synthesis fails", "synthesize-video-only" + refused, {}, Case::commandFailed},
      {"two frames", made(same, summary(2, true, 0, sameSha)), {}, {}},
      {"a geometry mismatch", made(same, summary(1, false, 0, sameSha)), {}, {}},
      {"sound chunks in a video-only profile", made(same, summary(1, true, 1, sameSha)), {}, {}},
      {"a digest that is not the file's", made(same, summary(1, true, 0, std::string(64, 'c'))), {}, {}},
      {"a digest that is no digest", made(same, summary(1, true, 0, "../../x")), {}, {}},
      {"frame 0 does not decode", "", test_support::HelperReport(1).set("decoded", "false"), {}},
      {"frame 0 is not processed", "", test_support::HelperReport(1).set("processed", "false"), {}},
      {"the profile has another geometry", made(other, summary(1, true, 0, otherSha)), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFixture f;
    const std::string& bytes = c.clip ? *c.clip : clipBytes;
    const fs::path clip = f.clip("clip.braw", bytes);
    fs::create_directories(f.library);
    writeBytes(f.library / "kept.braw", "braw");
    f.bundle.scenario(c.scenario);
    if (c.validator) f.validatorAnswers(*c.validator);
    const auto result = f.make(clip);
    ASSERT_FALSE(result.ok());
    if (c.engineCase) {
      ASSERT_NE(result.error().engineFailure(), nullptr) << describe(result.error());
      EXPECT_TRUE(result.error().engineFailure()->is(*c.engineCase)) << describe(result.error());
    } else {
      EXPECT_TRUE(result.error().invalidAsset()) << describe(result.error());
      EXPECT_EQ(result.error().description().toStdString(), "Een preview ontbreekt of is veranderd. Je scan blijft bewaard.");
    }
    EXPECT_TRUE(f.temporaryLeft().empty());
    EXPECT_EQ(namesIn(f.library), std::set<std::string>{"kept.braw"});
    EXPECT_EQ(readBytes(clip), bytes);
  }

  // A file where the library folder should be: the file system's error, before any work folder.
  ProfileFixture f;
  const fs::path clip = f.clip("clip.braw", clipBytes);
  fs::create_directories(f.library.parent_path());
  writeBytes(f.library, "a file");
  const auto blocked = f.make(clip);
  ASSERT_FALSE(blocked.ok());
  ASSERT_NE(blocked.error().engineFailure(), nullptr);
  ASSERT_NE(blocked.error().engineFailure()->systemError(), nullptr) << describe(blocked.error());
  EXPECT_EQ(blocked.error().engineFailure()->systemError()->os_error, EEXIST);
  EXPECT_TRUE(f.temporaryLeft().empty());
  EXPECT_EQ(readBytes(f.library), "a file");
}

// A profile of the same name published by another build while ours was being copied: theirs
// stays, ours and its partial copy go, and the record is written. A folder at the name is refused.
TEST(CompactProfileTest, ANameTakenWhilePublishingKeepsTheLibrarysFile) {
  ProfileFixture f;
  const fs::path clip = f.clip("clip.braw", builderClip({}, reference_template::frame_spec()));
  platform::TestFileSystem fileSystem;
  std::optional<fs::path> partial;
  fileSystem.after_create_exclusive = [&](const std::string& path) {
    partial = path;
    const std::string name = fs::path(path).filename().string();
    // ".<name>.partial-<UUID>": the name the profile is about to take.
    const std::string taken = name.substr(1, name.find(".partial-") - 1);
    writeBytes(fs::path(path).parent_path() / taken, "theirs");
  };
  const auto made = onWorker([&] { return app::makeCompactProfile(clip, f.client, f.library, {}, fileSystem); });
  ASSERT_TRUE(made.ok()) << describe(made.error());
  ASSERT_TRUE(partial.has_value());
  EXPECT_TRUE(fs::path(partial->filename()).string().starts_with("." + made->filename().string() + ".partial-"));
  EXPECT_EQ(readBytes(*made), "theirs");
  EXPECT_EQ(namesIn(f.library), (std::set<std::string>{made->filename(), recordOf(*made).filename()}));
  EXPECT_EQ(fileSystem.full_flushes, 1);
  EXPECT_TRUE(f.temporaryLeft().empty());

  // A folder under the profile's name is no profile: refused, left alone, nothing added.
  fs::remove(*made);
  fs::create_directory(*made);
  const auto refused = f.make(clip);
  ASSERT_FALSE(refused.ok());
  ASSERT_NE(refused.error().engineFailure(), nullptr);
  ASSERT_NE(refused.error().engineFailure()->systemError(), nullptr) << describe(refused.error());
  EXPECT_EQ(refused.error().engineFailure()->systemError()->os_error, EEXIST);
  EXPECT_TRUE(fs::is_directory(*made));
  EXPECT_EQ(namesIn(f.library), (std::set<std::string>{made->filename(), recordOf(*made).filename()}));
  EXPECT_TRUE(f.temporaryLeft().empty());
}

// The profile's frame decoded by the real 5.1 validator on the installed stand-in SDK, as root.
void profileThroughTheRealValidator() {
  ProfileFixture f;
  const fs::path validator = f.bundle.validator("5.1");
  fs::remove(validator);
  fs::copy_file(DOVRIN_FRAMEVERIFY_5_1, validator);
  fs::permissions(validator, fs::perms(0755));
  writeBytes(f.bundle.manifest(),
             app_test::sha256sums(f.bundle.programs, {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"}));
  fs::remove(f.temporary / "profile.braw.scenario");  // no double answers here
  const fs::path clip = f.ffmpegTemplate();
  const auto made = f.make(clip);
  ASSERT_TRUE(made.ok()) << describe(made.error());
  EXPECT_EQ(readBytes(recordOf(*made)), expectedRecord(clip, *made, "described", std::nullopt));
  EXPECT_TRUE(f.temporaryLeft().empty());
  // A frame the real validator cannot decode is refused: the profile's one frame is its only one.
  const auto beyond = onWorker([&] { return f.client.sdkFrameCheck(*made, 1, std::nullopt); });
  EXPECT_FALSE(beyond.ok());
}

TEST(CompactProfileTest, TheRealValidatorDecodesTheProfilesFrame) {
  if (const auto skipped = app_test::withInstalledStandInSdk(profileThroughTheRealValidator)) GTEST_SKIP() << *skipped;
}

}  // namespace compact_profile_cases
}  // namespace
